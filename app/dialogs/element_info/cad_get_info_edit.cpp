// "要素情報" while it is open: the marks of the changed rows (they decide what OK
// writes back), the rows that follow a changed row (colour and width sources, text
// styles, fill-pattern keys, a change of area), the opacity window, the colour and
// file dialogs, the question before a block's external reference is released, and
// the checks of OK.
#include <QColorDialog>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/dialogs/element_info/cad_get_info.h"
#include "app/dialogs/element_info/info_edit_rules.h"
#include "components/controls/prop_grid.h"
#include "components/controls/sa_num_edit.h"
#include "components/dialogs/ot_dialogs.h"
#include "model/environment/custom_colors.h"
#include "model/environment/data_folders.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {

// A Windows colour holds red in the lowest byte, then green, then blue, so 255 is pure red. QColor
// takes the three parts separately, and ToWindowsColour packs them again in the same order.
QColor FromWindowsColour(std::int32_t C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
std::int32_t ToWindowsColour(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

// The rows whose shown numbers are applied again when the area changes.
const char* const AreaCoordinateRows[] = {
    "PG_ModiX", "PG_ModiY", "PG_B_XPitch", "PG_B_YPitch", "PG_B_XScale", "PG_B_YScale", "PG_B_X",  "PG_B_Y",
    "PG_I_X",   "PG_I_Y",   "PG_I_W",      "PG_I_H",      "PG_P_X",      "PG_P_Y",      "PG_P_Z",  "PG_A_CX",
    "PG_A_CY",  "PG_A_CZ",  "PG_A_R",      "PG_L_X1",     "PG_L_Y1",     "PG_L_Z1",     "PG_L_X2", "PG_L_Y2",
    "PG_L_Z2",  "PG_D_X",   "PG_D_Y",      "PG_D_Z",      "PG_T_MKX",    "PG_T_MKY"};

// Row names are compared without regard to ASCII case.
bool Is(const std::string& Name, const char* Wanted) { return SameTextAscii(Name, Wanted); }

const char* const PictureFilter =
    "Windows OS/2 BitmapFile (*.bmp)|*.BMP|JPEGFile (*.jpeg,*.jpg)|*.jpeg;*.jpg|Portable Network Graphics "
    "(*.png)|*.png";
const char* const DrawingFilterWithDwg =
    "DXF File (*.dxf)|*.DXF|DWG File (*.dwg)|*.DWG|JW_CAD Win [V2.30-3.51] (*.jww)|*.JWW|JW_CAD Dos (*.jwc)|*.JWC";
const char* const DrawingFilter =
    "DXF File (*.dxf)|*.DXF|JW_CAD Win [V2.30-3.51] (*.jww)|*.JWW|JW_CAD Dos (*.jwc)|*.JWC";

}  // namespace

// --- Marks ---

void TFCad_GetInfo::ShowMark(TPropGridItem& R) {
  // The row's Tag is its index in FChanged. The call to at() throws on a Tag outside the array
  // instead of reading past it.
  const bool marked = FChanged.at(std::size_t(R.Tag));
  R.SetKeyFontColor(marked ? TColor(clRed) : TColor(clWindowText));
  R.SetValueFontColor(marked ? TColor(clRed) : TColor(clNavy));
}

void TFCad_GetInfo::MarkRow(TPropGridItem& R) {
  FChanged.at(std::size_t(R.Tag)) = true;
  ShowMark(R);
}

// --- Source routines ---

void TFCad_GetInfo::ApplySource(const char* Target, std::int32_t N, bool Width, bool Fill) {
  // Works out the row Target from source N: 0 the element's own value, 1 the pen, 2 the layer, 3
  // the block. Width chooses between the width and the colour of the pen or layer. The mark is a
  // reference into FChanged, so the cases set it directly and ShowMark at the end only has to
  // colour the row.
  TPropGridItem& t = Row(Target);
  bool& mark = FChanged.at(std::size_t(t.Tag));
  switch (N) {
    case 0:
      t.SetEnabled(true);
      // An empty row has no value to write back, so its mark is left as it was.
      if (!t.Value().empty()) mark = true;
      break;
    case 1:
    case 2: {
      t.SetEnabled(false);
      const bool same = N == 1 ? FPenSame : FLayerSame;
      // When the selection has differing pens or layers there is no single value to derive. The
      // row is then emptied and its mark taken away, so that OK does not write it.
      mark = same;
      if (!same) {
        t.SetValue("");
        break;
      }
      std::int32_t colour = 0;
      double width = 0;
      if (N == 1) {
        // The number is read from the pen row itself, so a caller that changes the pen must set
        // that row before it comes here. The same holds for the layer row below.
        const std::int32_t p = InfoPenNumber(Row("PG_PenNo").Value());
        // The number indexes the environment's table, so anything outside 0 to 255 empties the row
        // instead.
        if (p < 0 || p > 255) {
          t.SetValue("");
          break;
        }
        colour = FEnv.Pens[std::size_t(p)].Color;
        width = FEnv.Pens[std::size_t(p)].Width;
      } else {
        const std::int32_t l = InfoLeadNumber(Row("PG_LAYER").Value(), 3);
        if (l < 0 || l > 255) {
          t.SetValue("");
          break;
        }
        colour = FEnv.Layers[std::size_t(l)].Color;
        width = FEnv.Layers[std::size_t(l)].Width;
      }
      t.SetValue(Width ? FloatToStrGeneral(width) : FloatToStrGeneral(colour));
      break;
    }
    case 3:
      t.SetEnabled(false);
      // With the block as source, a fill colour is written as 0. The line colour and the width are
      // merely locked and keep what they show.
      if (Fill) {
        t.SetValue("0");
        mark = true;
      }
      break;
    default: break;
  }
  ShowMark(t);
}

void TFCad_GetInfo::ApplyWidthSource(std::int32_t N) { ApplySource("PG_LineWidth", N, true, false); }
void TFCad_GetInfo::ApplyLineColorSource(std::int32_t N) {
  // A selection of texts alone shows its colour in PG_TextCol, other selections in PG_LineCol.
  ApplySource(FOnlyText ? "PG_TextCol" : "PG_LineCol", N, false, false);
}
void TFCad_GetInfo::ApplyFillColorSource(std::int32_t N) { ApplySource("PG_FillCol", N, false, true); }
void TFCad_GetInfo::ApplyFill2ColorSource(std::int32_t N) { ApplySource("PG_Fill2Col", N, false, true); }

// Called after the pen (Source 1) or the layer (Source 2) has changed. It works out again just
// those colour and width rows whose source row names that Source.
void TFCad_GetInfo::RederiveSources(std::int32_t Source) {
  const struct {
    const char* Row;
    void (TFCad_GetInfo::*Apply)(std::int32_t);
  } sources[] = {{"PG_LineUseWidthSw", &TFCad_GetInfo::ApplyWidthSource},
                 {"PG_LineUseColSw", &TFCad_GetInfo::ApplyLineColorSource},
                 {"PG_FillUseColSw", &TFCad_GetInfo::ApplyFillColorSource},
                 {"PG_Fill2UseColSw", &TFCad_GetInfo::ApplyFill2ColorSource}};
  for (const auto& s : sources) {
    const std::string& v = Row(s.Row).Value();
    // An empty source row means that the selection differs there, so nothing is derived for it.
    if (!v.empty() && InfoLeadNumber(v, 2) == Source) (this->*s.Apply)(Source);
  }
}

// --- The value-change handler ---

void TFCad_GetInfo::PG_CadInfoValueChange(TPropGridItem& Sender, const std::string& Name,
                                          const std::string& BeforeValue, const std::string& AfterValue) {
  // Set before the focus test below, so a value committed by the click on OK still counts as
  // changed.
  FChanged.at(std::size_t(Sender.Tag)) = true;
  // A value committed because the editor lost the focus to OK or cancel: the dialog is
  // closing, and the dependent rows are not worked out.
  if (SB_Ok->hasFocus() || SB_Cancel->hasFocus()) return;
  if (Is(Name, "PG_LineUseColSw")) {
    const std::int32_t n = InfoLeadNumber(Sender.Value(), 2);
    Row("PG_LineCol").SetEnabled(n == 0);
    ApplyLineColorSource(n);
  } else if (Is(Name, "PG_T_TextIniID")) {
    const std::int32_t t = InfoLeadNumber(AfterValue, 3);
    // Text style 0 means that the text carries its own font, pitch, height and width, so these
    // rows can be edited. With another style they come from that style and are locked.
    for (const char* n : {"PG_T_Font", "PG_T_Pitch", "PG_T_Height", "PG_T_Width"}) Row(n).SetEnabled(t == 0);
    if (t > 0 && t <= 255) {
      TPropGridItem& pen = Row("PG_PenNo");
      // A text style brings its pen with it. The pen row and FPenSame have to be set before
      // RederiveSources, because ApplySource reads the pen number from the row and empties the
      // target while FPenSame is false.
      pen.SetValue(PenEntry(FEnv.Pens, FEnv.TextStyles[std::size_t(t)].PenNo));
      MarkRow(pen);
      FPenSame = true;
      RederiveSources(1);
    } else if (t == 0) {
      Row("PG_PenNo").SetEnabled(true);
    }
  } else if (Is(Name, "PG_LineUseWidthSw")) {
    // Only the width follows its source; the line colour keeps its own source.
    ApplyWidthSource(InfoLeadNumber(AfterValue, 2));
  } else if (Is(Name, "PG_FillUseColSw") || Is(Name, "PG_Fill2UseColSw")) {
    const bool first = Is(Name, "PG_FillUseColSw");
    const std::int32_t n = InfoLeadNumber(AfterValue, 2);
    MarkRow(Sender);
    Row(first ? "PG_FillCol" : "PG_Fill2Col").SetEnabled(n == 0);
    if (first) ApplyFillColorSource(n);
    else ApplyFill2ColorSource(n);
  } else if (Is(Name, "PG_LAYER")) {
    // One layer now holds for the whole selection. Without the flag, ApplySource would treat the
    // layers as differing and clear the rows that follow them.
    FLayerSame = true;
    RederiveSources(2);
  } else if (Is(Name, "PG_PenNo")) {
    FPenSame = true;
    RederiveSources(1);
  } else if (Is(Name, "PG_FillPtn")) {
    const std::size_t dot = AfterValue.find('.');
    if (dot != std::string::npos) {
      // The pattern number ends at the dot, so the dot's position is passed along: 1 for an entry
      // starting "7.", 2 for one starting "12.". An entry without a dot leaves the keys as they
      // are.
      const std::int32_t p = InfoLeadNumber(AfterValue, dot);
      if (p >= 0 && p <= 255) SetFillPatternKeys(std::uint8_t(p));
    }
  } else if (Is(Name, "PG_ParentNo") && !BeforeValue.empty()) {
    // The shown numbers are applied again in the new area. A row that shows nothing
    // (the selection differs there) has nothing to apply and stays unmarked.
    for (const char* n : AreaCoordinateRows) {
      // Rows hidden for this kind of selection are passed over, since only a marked row is written
      // back.
      TPropGridItem& r = Row(n);
      if (r.Visible() && !r.Value().empty()) MarkRow(r);
    }
  }
  // FChanged is already set for this row; this also gives it the changed colours.
  MarkRow(Sender);
}

// --- Opacity window ---

void TFCad_GetInfo::PG_CadInfoPG_AlphaNeedValue(TPropGridItem& /*Sender*/, std::string& Value, bool& Canceled) {
  std::int32_t v = 0;
  if (TryStrToInt(TrimSpacesSJ(Value), v)) {
    // The slider and the number field both start from the same value, limited to 0 to 100, so 150
    // opens as 100. Text that is not a whole number leaves both where they were.
    v = std::clamp(v, 0, 100);
    TrackBar1->setValue(v);
    E_Per->SetValue(v);
  }
  TB_AlphaBlend->show();
  TB_AlphaBlend->raise();
  // The row changes only through the window's OK.
  Canceled = true;
}

void TFCad_GetInfo::BB_OkClick() {
  TPropGridItem& alpha = Row("PG_Alpha");
  alpha.SetValue(FloatToStrGeneral(E_Per->Value()));
  // AlphaNeedValue cancelled the edit in the grid, so the value and the mark are both set by hand
  // here.
  MarkRow(alpha);
  TB_AlphaBlend->hide();
}

void TFCad_GetInfo::PG_CadInfoSelectRow() {
  // Moving to another row closes the opacity window without taking over its value.
  if (TB_AlphaBlend->isVisible()) TB_AlphaBlend->hide();
}

// --- Colour and file dialogs ---

void TFCad_GetInfo::PG_CadInfoItem3NeedValue(TPropGridItem& /*Sender*/, std::string& Value, bool& Canceled) {
  QColorDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ColorDialog1"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Qt keeps the custom colours for all colour dialogs together, so they are loaded from
  // CustomColors before showing and copied back after acceptance. A cancelled dialog leaves
  // CustomColors unchanged.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, FromWindowsColour(CustomColors[std::size_t(i)]));
  dialog.setCurrentColor(FromWindowsColour(ValInt(Value)));
  if (dialog.exec() != QDialog::Accepted) {
    Canceled = true;
    return;
  }
  Value = std::to_string(ToWindowsColour(dialog.selectedColor().isValid() ? dialog.selectedColor()
                                                                          : dialog.currentColor()));
  for (int i = 0; i < 16; ++i) CustomColors[std::size_t(i)] = ToWindowsColour(QColorDialog::customColor(i));
}

void TFCad_GetInfo::PG_CadInfoPG_I_FileNameNeedValue(TPropGridItem& Sender, std::string& Value, bool& Canceled) {
  // The picture row and the block's file row share this handler. The sender's name decides the
  // filter and the kind of extension accepted, 2 for pictures and 1 for drawings.
  const bool picture = Is(Sender.Name(), "PG_I_FileName");
  TOtOpenDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  // DWG files are offered only when a DWG converter is set.
  dialog.SetFilter(picture ? PictureFilter : DwgConverterKind != 0 ? DrawingFilterWithDwg : DrawingFilter);
  dialog.SetFileName(Value);
  if (!dialog.Execute()) {
    Canceled = true;
    return;
  }
  const std::string chosen = dialog.FileName();
  // The filter does not stop a name from being typed, so the extension is tested again. A refused
  // file cancels the edit and leaves Value alone.
  if (!IsSupportedFileExt(picture ? 2 : 1, chosen)) {
    CadMessageDlg("外部参照に対応していないファイルが選択されています", mtError, {mbOK}, 0, this);
    Canceled = true;
    return;
  }
  Value = chosen;
}

void TFCad_GetInfo::PG_CadInfoPG_B_FileNameValueChanging(TPropGridItem& /*Sender*/, std::string& Value,
                                                        bool& Update) {
  // The question concerns clearing a path that was there when the dialog was filled. Once answered
  // with yes it is not asked again; any other answer sets Update to false and so refuses the
  // change.
  if (!TrimSpacesSJ(Value).empty() || FOrgFilePath.empty() || FReleaseConfirmed) return;
  if (CadMessageDlg("外部参照を解除すると、実線以外の線種は点線になります。\r解除しますか？", mtWarning, mbYesNo, 0,
                    this) == mrYes)
    FReleaseConfirmed = true;
  else
    Update = false;
}

// --- OK ---

std::string TFCad_GetInfo::CheckValues() const {
  // Returns the text of the first check that fails, or whatever InvalidValuesMessage makes of the
  // number rows. SB_OkClick takes an empty string as permission to close. Rows that are hidden or
  // unchanged are not tested.
  const TPropGridItem& file = Row("PG_I_FileName");
  const std::string fileName = TrimSpacesSJ(file.Value());
  if (file.Visible() && FChanged[std::size_t(file.Tag)] && !fileName.empty()) {
    if (!FileExists(fileName)) return "指定された画像ファイルが存在しません";
    if (!IsInfoPictureExt(fileName)) return "指定されたファイルは読込に対応しておりません";
    // The picture is loaded as a trial and thrown away; a right extension does not prove that the
    // contents can be read.
    TPicture probe;
    if (!LoadInfoPicture(fileName, probe)) return "指定された画像ファイルを読み込めません";
  }
  const TPropGridItem& blockName = Row("PG_B_Name");
  if (blockName.Visible() && FChanged[std::size_t(blockName.Tag)]) {
    const std::string name = TrimSpacesSJ(blockName.Value());
    if (name.empty()) return "ブロック名称が入力されていません";
    // FBlocks is null unless FillGroupRows met a placed block. The name is compared, ignoring
    // ASCII case, with the other external blocks; the block's own entry is skipped, so changing
    // just the case of its name is allowed.
    if (FBlocks)
      for (std::int32_t i = 0; i < std::min(FBlockCount, std::int32_t(FBlocks->size())); ++i)
        if (i != FBlockIndex && (*FBlocks)[std::size_t(i)].External && SameTextAscii((*FBlocks)[std::size_t(i)].Name, name))
          return "すでに同じブロック名称が存在します";
  }
  TInfoList keys;
  for (const TInfoNumberRow& n : InfoNumberRows()) {
    const TPropGridItem& r = Row(n.Name);
    // A disabled row takes its value from a source or a style, so the user could not correct it
    // here.
    if (!r.Visible() || !r.Enabled() || !FChanged[std::size_t(r.Tag)]) continue;
    // The keys of all failing rows are collected, so one message can name them together.
    if (!InfoNumberFits(n, r.Value())) keys.push_back(r.Key());
  }
  return InvalidValuesMessage(keys);
}

void TFCad_GetInfo::SB_OkClick() {
  const std::string message = CheckValues();
  if (!message.empty()) {
    CadMessageDlg(message, mtInformation, {mbOK}, 0, this);
    // The dialog stays open with the entered values and marks intact.
    return;
  }
  done(QDialog::Accepted);
}

void TFCad_GetInfo::SB_TextBoxCancelClick() { done(QDialog::Rejected); }

// --- Pictures ---

bool IsInfoPictureExt(const std::string& FileName) {
  // Upper case makes ".jpg" and ".Jpg" match alike. A name without an extension matches none of
  // the entries and is refused.
  const std::string ext = UpperCaseAscii(ExtractFileExt(FileName));
  for (const char* e : {".BMP", ".JPEG", ".JPG", ".PNG", ".WMF", ".EMF", ".ICO"})
    if (ext == e) return true;
  return false;
}
