// The main window's save commands: the overwrite save, save as, the export menu, and
// the dispatcher that shows the save dialog and writes the drawing in the chosen type.
// A drawing is renamed, listed among the recent files and marked saved only after its
// file was written whole; a picture or PDF export never counts as saving it.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <cerrno>

#include "app/main/cad_dialog01.h"
#include "app/main/cad_main.h"
#include "app/main/drawing_files.h"
#include "app/main/hourglass.h"
#include "app/main/jw_export.h"
#include "app/main/main_data_sets.h"
#include "app/main/main_input_block.h"
#include "app/main/main_services.h"
#include "app/main/pdf_export.h"
#include "app/main/picture_export.h"
#include "app/main/progress_window.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/save_filter.h"
#include "app/window/cad_mdi.h"
#include "app/window/render/render_shared.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "exchange/pdf_sxf/sxf_bridge.h"
#include "files/converter_drawing.h"
#include "files/parts_file.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

namespace {
std::string LineEditText(const QLineEdit* E) { return QStringToSjis(E->text()); }

void ReportSaveFailure(QWidget* Owner, const std::string& FileName, const std::string& Cause) {
  CadMessageDlg("ファイル \"" + FileName + "\" を保存できませんでした。\r\r" + Cause, mtError, {mbOK}, 0, Owner);
}

std::string CauseOf(const std::exception& E) {
  if (const auto* io = dynamic_cast<const EInOutError*>(&E)) return FileErrorText(io->ErrorCode);
  return FileErrorText(0);
}

// Writes the window's drawing as a native file; false (reported) when it was not written.
bool WriteNativeFile(QWidget* Owner, TFCadMDI& D, const std::string& FileName) {
  D.AreaTitle = AreaNameForFile(D.Areas, static_cast<std::int32_t>(D.Areas.size()) - 1);
  try {
    WriteKvdFromWindow(FileName, D);
    return true;
  } catch (const std::exception& e) {
    ReportSaveFailure(Owner, FileName, CauseOf(e));
    return false;
  }
}
// Writes the window's selected elements as a parts file whose origin is (BaseX, BaseY);
// false (reported) when it was not written. The drawing itself is left as it is.
bool WritePartsFile(QWidget* Owner, TFCadMDI& D, const std::string& FileName, double BaseX, double BaseY,
                    const std::string& Memo) {
  std::uint32_t nextId = std::uint32_t(std::max(0, D.Ids.LastEntityId));
  std::uint32_t nextPic = std::uint32_t(std::max(0, D.Ids.LastPictureId));
  std::int32_t nextGroup = D.Ids.LastGroupId;
  TPartsSource s;
  s.PaintBox = D.DrawArea;
  s.Areas = &D.Areas;
  s.BaseX = BaseX, s.BaseY = BaseY;
  s.Memo = Memo;
  s.DrawingName = ChangeFileExt(ExtractFileName(FileName), "");
  s.NextId = &nextId, s.NextPicId = &nextPic, s.NextGroup = &nextGroup;
  s.Pool = &D.Pool, s.Pictures = &D.Pictures, s.Blocks = &D.Blocks, s.BlockRecs = &D.BlockRecs;
  s.Elements = &D.Elements;
  try {
    SavePartsFile(FileName, s);
    return true;
  } catch (const std::exception& e) {
    ReportSaveFailure(Owner, FileName, CauseOf(e));
    return false;
  }
}

// Writes the window's drawing as DXF; false (reported) when it was not written.
bool WriteDxfSave(QWidget* Owner, TFCadMDI& D, const std::string& FileName, const TDxfSaveChoices& Choices) {
  try {
    WriteDxfFromWindow(FileName, D, Choices);
    return true;
  } catch (const std::exception& e) {
    // A failed write's message names its cause (a full disk among them).
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, Owner);
    return false;
  }
}
// The drawing written for the converter as "~temp.kvd" of the work folder, then turned
// into the SXF file by the bridge with the settings' and the save panel's options.
bool ExportSxfFile(TFCadMain& M, TFCadMDI& D, const std::string& FileName, bool P21) {
  TSxfConverterBridge* bridge = GetSxfConverterBridge();
  if (!bridge) {
    CadMessageDlg(P21 ? "DLLの読込に失敗しました" : "DLLのロードに失敗しました", mtError, {mbOK}, 0, &M);
    return false;
  }
  TSxfExportArgs a;
  a.FileName = FileName;
  a.KvdFileName = ConverterDrawingPath();
  try {
    M.WriteKvdForConverter(a.KvdFileName, D);
  } catch (const std::exception& e) {
    ReportSaveFailure(&M, a.KvdFileName, CauseOf(e));
    return false;
  }
  const TDrawingSettings& s = DrawingSettings;
  a.Hidden = s.HiddenAttrOutput ? 1 : 0;
  a.Auxiliary = s.DxfAuxLineOutput ? 1 : 0;
  a.AllLayers = s.LayerTableSaveMode == 1 ? 1 : 0;
  a.BlockMode = static_cast<std::uint8_t>(s.OutputBlockMode);
  a.ScaleMode = static_cast<std::uint8_t>(s.OutputScaleMode);
  a.LayerNameMode = static_cast<std::uint8_t>(s.OutputLayerNameTable);
  a.ColourMode = RenderShared().DisplayColorMode;
  a.WidthMode = RenderShared().DisplayWidthMode;
  a.KeepAreaScale = M.SavePanels->CB_SXFScale->isChecked();
  a.MoveAreas = M.SavePanels->CB_SXFMove->isChecked();
  return P21 ? bridge->ExportP21(a) : bridge->ExportSfc(a);
}

}  // namespace

// The drawing now is the file just written: its name and caption, re-read enabled, and
// not modified.
void TFCadMain::RenameToSavedFile(TFCadMDI& D, const std::string& FileName) {
  D.DrawingName = FileName;
  D.SetCaption(FileName);
  PMK_REOPEN->setEnabled(true);
  D.NoteSavedToFile();
  NoteDrawingChanged();
}

void TFCadMain::SB_SaveClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  const std::string name = d.DrawingName;
  // A drawing never saved has no name and so no type: it goes to save as.
  if (FileTypeOf(name) != ".KVD" || !FileExists(name)) {
    PMK_SAVEASClick();
    return;
  }
  ShowProgressWindow();
  bool written = false;
  {
    const TMainInputBlock block(*this);
    written = WriteNativeFile(this, d, name);
  }
  HideProgressWindow();
  if (!written) return;
  d.NoteSavedToFile();
  d.SavedFlag = 1;
  NoteDrawingChanged();
  AddFileHistory(name);
}

bool TFCadMain::PMK_SAVEASClick() {
  if (NoActiveDrawing()) {
    SaveNameOverride.clear();
    return false;
  }
  if (!HasSaveName) SaveNameOverride = NameLessExtension(CurrentDrawing->DrawingName);
  CurrentDrawing->SavedFlag = 0;
  SaveDialog().SetFilterIndex(1);
  SaveAsMode = true;
  SaveDrawingFile();
  SaveAsMode = false;
  return CurrentDrawing && CurrentDrawing->SavedFlag != 0;
}

void TFCadMain::ExportSelectedParts(double BaseX, double BaseY) {
  if (NoActiveDrawing()) return;
  TOtSaveDialog& dlg = SaveDialog();
  PartsBaseX = BaseX, PartsBaseY = BaseY;
  dlg.SetFilter("Kivado Parts(*.kvp)|*.KVP");
  dlg.SetFilterIndex(3);
  dlg.Tag = 3;
  SaveDrawingFile();
  dlg.Tag = 2;
  dlg.SetFilter(GetSaveFilter(IsDwgConverterReady2()));
  dlg.SetFilterIndex(2);
}

void TFCadMain::OUTClick(std::int32_t Tag) {
  SaveDialog().SetFilterIndex(ExportTagToFilterIndex(Tag));
  SaveDrawingFile();
}

void TFCadMain::SaveDrawingFile() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  TOtSaveDialog& dlg = SaveDialog();
  if (!HasSaveName) SaveNameOverride = NameLessExtension(d.DrawingName);
  dlg.SetTitle("デ－タの保存");
  const std::string maskType = dlg.Tag == 3 ? std::string(".KVP") : MaskType(SaveMasks, dlg.FilterIndex());
  const std::string folder = DataPathForFile(SaveNameOverride + (maskType.empty() ? ".KVD" : maskType));
  const std::uint8_t savedOpe = OpeType;
  OpeType = 0;
  dlg.SetInitialDir(folder);
  dlg.SetFileName(SaveNameOverride.empty() ? std::string()
                                           : IncludeTrailingPathDelimiter(folder) + ExtractFileName(SaveNameOverride));
  AttachDxfOptions();
  OtOpenDialogTypeChange();
  TempSet->Elements.Clear();
  TempSet->Pictures.Clear();
  SavePanels->EB_Dlg01->setText(SjisToQString(d.Title));
  SavePanels->EB_Dlg02->setText(SjisToQString(d.Memo));
  if (dlg.Execute()) {
    DxfVersion = FCadDialog01->VersionCode();
    DxfSplitVertical = FCadDialog01->SplitVertical();
    DxfRound = FCadDialog01->GetRoundFlag();
    DxfRoundMode = FCadDialog01->RoundMode();
    DxfDigits = FCadDialog01->Digits();
    FCadDialog01->TakeBackPanel();
    DrawingSettings.OutputScaleMode = static_cast<std::uint8_t>(SavePanels->GetOutScaleChoice());
    DrawingSettings.OutputBlockMode = static_cast<std::uint8_t>(SavePanels->GetOutBlockChoice());
    const std::string chosen = dlg.FileName();
    LastPath = ExtractFilePath(chosen);
    // The parts save shows the dialog with the parts type alone (Tag 3).
    std::string type = dlg.Tag == 3 ? std::string(".KVP") : MaskType(SaveMasks, dlg.FilterIndex());
    if (type.empty()) {
      ShowMessage("出力形式が認識出来ないためKVD形式で出力します");
      type = ".KVD";
    }
    THourglass hourglass;
    SaveInType(d, WithFileType(chosen, type), type);
    LastPath = ExtractFilePath(chosen);
  }
  DetachDxfOptions();
  TempSet->Blocks.clear();
  TempSet->BlockRecs.Clear();
  OpeType = savedOpe;
}

void TFCadMain::SaveInType(TFCadMDI& D, const std::string& FileName, const std::string& Type) {
  TPictureType picture;
  if (Type == ".KVD") {
    D.Title = LineEditText(SavePanels->EB_Dlg01);
    D.Memo = LineEditText(SavePanels->EB_Dlg02);
    NoteDrawingChanged();
    if (!WriteNativeFile(this, D, FileName)) return;
    RenameToSavedFile(D, FileName);
    D.RefreshNameTabs();
    AddFileHistory(FileName);
    D.SavedFlag = 1;
    NoteDrawingChanged();
  } else if (Type == ".KVP") {
    // Parts are cut out of the drawing, which keeps its name and its modified state.
    if (!WritePartsFile(this, D, FileName, PartsBaseX, PartsBaseY, LineEditText(SavePanels->EB_Dlg02))) return;
  } else if (Type == ".DXF") {
    const TDxfSaveChoices choices{DxfVersion, DxfSplitVertical, DxfRound, DxfRoundMode, DxfDigits};
    if (!WriteDxfSave(this, D, FileName, choices)) return;
    // Only a save as makes the DXF file the drawing's own; an export leaves the drawing
    // under its name and as modified as it was.
    if (SaveAsMode) RenameToSavedFile(D, FileName);
    AddFileHistory(FileName);
    D.SavedFlag = 1;
  } else if (Type == ".DWG") {
    const TDxfSaveChoices choices{DxfVersion, DxfSplitVertical, DxfRound, DxfRoundMode, DxfDigits};
    if (!WriteDwgFromWindow(FileName, D, choices, this)) return;
    if (SaveAsMode) RenameToSavedFile(D, FileName);
    AddFileHistory(FileName);
    D.SavedFlag = 1;
  } else if (Type == ".JWW" || Type == ".JWC") {
    D.Memo = LineEditText(SavePanels->EB_Dlg02);
    const bool written =
        Type == ".JWW"
            ? SaveJwwFromWindow(this, D, FileName, static_cast<std::uint32_t>(SavePanels->JwwVersion()),
                                SavePanels->Ck_JWWImage->isChecked())
            : SaveJwcFromWindow(this, D, FileName);
    if (!written) return;
    if (SaveAsMode) RenameToSavedFile(D, FileName);
    AddFileHistory(FileName);
    D.SavedFlag = 1;
  } else if (Type == ".P21" || Type == ".SFC") {
    if (!ExportSxfFile(*this, D, FileName, Type == ".P21")) return;
    if (SaveAsMode) RenameToSavedFile(D, FileName);
    AddFileHistory(FileName);
    D.SavedFlag = 1;
  } else if (PictureTypeOf(Type, picture)) {
    std::string cause;
    if (!ExportDrawingPicture(D, FileName, picture, cause)) ReportSaveFailure(this, FileName, cause);
  } else if (Type == ".PDF") {
    DrawingSettings.ColorOutput = SavePanels->Ck_PDFCol->isChecked();
    std::string cause;
    if (!ExportDrawingPdf(D, FileName, LineEditText(SavePanels->EB_Dlg01), cause))
      ReportSaveFailure(this, FileName, cause);
  } else {
    // No writer of this type is part of the program yet: nothing is written or renamed.
    CadMessageDlg(Type.substr(1) + "形式での保存には対応していません。\r\r" + FileName + " は作成されませんでした。",
                  mtWarning, {mbOK}, 0, this);
  }
}

void TFCadMain::BuildExportMenu(QMenu* Menu) {
  struct TItem {
    const char* Caption;
    std::int32_t Tag;
  };
  KVPOUT = Menu->addAction(SjisToQString("KVP ﾌｧｲﾙ(&S)"));
  KVPOUT->setObjectName(QStringLiteral("KVPOUT"));
  QObject::connect(KVPOUT, &QAction::triggered, this, [this] { KVPOUTClick(); });
  static const TItem items[] = {{"DXF ﾌｧｲﾙ(&D)", 2},      {"DWG ﾌｧｲﾙ(&G)", 12},  {"SXF(p21) ﾌｧｲﾙ(&P)", 3},
                                {"SXF(sfc) ﾌｧｲﾙ(&F)", 4}, {"JWW ﾌｧｲﾙ(&L)", 5},   {"JWC ﾌｧｲﾙ(&C)", 6},
                                {"BMP ﾌｧｲﾙ(&B)", 7},      {"JPEG ﾌｧｲﾙ(&E)", 8},  {"PNG ﾌｧｲﾙ(&N)", 9},
                                {"GIF ﾌｧｲﾙ(&G)", 10},     {"PDF ﾌｧｲﾙ(&O)", 11}};
  for (const TItem& i : items) {
    const std::int32_t tag = i.Tag;
    QAction* a = Menu->addAction(SjisToQString(i.Caption));
    QObject::connect(a, &QAction::triggered, this, [this, tag] { OUTClick(tag); });
    if (tag == 12) {
      PMK_DWGOUT = a;
      a->setVisible(IsDwgConverterReady() && IsDwgConverterReady2());
    }
  }
}
