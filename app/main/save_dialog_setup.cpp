// The main window's save dialog: its creation with the two lent panels, the file-type
// filter, the options that follow the chosen type, the refusal of a name another open
// drawing uses, and the DXF options panel borrowed from the export-options form.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/main/attribute_combos.h"
#include "app/main/cad_dialog01.h"
#include "app/main/cad_main.h"
#include "app/main/main_data_sets.h"
#include "app/main/save_dialog_panels.h"
#include "app/main/save_filter.h"
#include "app/window/cad_mdi.h"
#include "components/dialogs/ot_save_dialog.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"

namespace {
// Letters compared without case, byte by byte outside double-byte characters.
bool SameFileName(const std::string& A, const std::string& B) {
  // Both names are decoded from Shift-JIS before the compare, so case is folded on whole
  // characters and a trail byte that happens to equal an ASCII letter is not taken for one.
  return SjisToQString(A).compare(SjisToQString(B), Qt::CaseInsensitive) == 0;
}
}  // namespace

void TFCadMain::SetupFileTypes() {
  if (!TempSet) TempSet = std::make_unique<TMainDataSet>();
  if (!BlockSet) BlockSet = std::make_unique<TMainDataSet>();
  TempSet->ClearAreas();
  BlockSet->ClearAreas();
  // The masks and the dialog's filter come from the same text, so a filter index means the same
  // type in both: index 3 is DWG with a converter and p21 without. Before the dialog exists only
  // the masks are set.
  const std::string filter = GetSaveFilter(IsDwgConverterReady2());
  SaveMasks = ParseSaveFilter(filter);
  if (OtSaveDialog) OtSaveDialog->SetFilter(filter);
}

TOtSaveDialog& TFCadMain::SaveDialog() {
  if (OtSaveDialog) return *OtSaveDialog;
  // The member is set before the handlers are installed, so a handler that calls SaveDialog() gets
  // this dialog instead of building another, and SetupFileTypes below finds it to hand it the
  // filter.
  OtSaveDialog = new TOtSaveDialog(this);
  OtSaveDialog->setObjectName(QStringLiteral("OtSaveDialog"));
  OtSaveDialog->Tag = 2;
  OtSaveDialog->SetDefaultExt("kvf");
  SavePanels = std::make_unique<TSaveDialogPanels>(OtSaveDialog);
  OtSaveDialog->SetPanels(SavePanels->pnl_ComDlg, SavePanels->pnl_ComDlg_R);
  SavePanels->pnl_ComDlg->show();
  SavePanels->pnl_ComDlg_R->show();
  OtSaveDialog->OnShow = [this] { OtSaveDialogShow(); };
  OtSaveDialog->OnTypeChange = [this] { OtOpenDialogTypeChange(); };
  OtSaveDialog->OnSelectionChange = [this] { OtOpenDialogSelectionChange(); };
  OtSaveDialog->OnCanClose = [this](bool& CanClose) { OtSaveDialogCanClose(CanClose); };
  TQPaintBox& preview = *SavePanels->Pnt_Dlg;
  preview.OnPaint = [this](TQPaintBox& Sender) { Pnt_DlgPaint(Sender); };
  preview.OnZoomAll = [this](TQPaintBox& Sender) { Pnt_DlgZoomAll(Sender); };
  preview.OnMouseDown = [this](TQPaintBox& Sender, TMouseButton, TShiftState, int, int) { pntMouseUp(Sender); };
  preview.OnMouseUp = preview.OnMouseDown;
  preview.OnMouseMove = [this](TQPaintBox& Sender, TShiftState, int X, int Y) { pntMouseMove(Sender, X, Y); };
  InitMainViews();
  // setChecked does not emit clicked, so presetting Ck_PDFCol in OtOpenDialogTypeChange does not
  // read the preview again. The dialog as context object ends these connections when it is
  // destroyed.
  QObject::connect(SavePanels->CHB_Dlg, &QCheckBox::clicked, OtSaveDialog, [this] { CHB_DlgClick(); });
  QObject::connect(SavePanels->Ck_PDFCol, &QCheckBox::clicked, OtSaveDialog, [this] { CHB_DlgClick(); });
  QObject::connect(SavePanels->CB_JWWVer, &QComboBox::currentIndexChanged, OtSaveDialog, [this] { CB_JWWVerChange(); });
  SetupFileTypes();
  TMainAttributes::Of(*this).ApplyExportChoices();
  return *OtSaveDialog;
}

void TFCadMain::OtOpenDialogTypeChange() {
  TOtSaveDialog& d = SaveDialog();
  // Tag 3 fixes the type to the parts file whatever the filter says. An index outside the masks
  // gives "", which must not reach substr(1) and leaves the dialog without a default extension.
  const std::string type = d.Tag == 3 ? ".KVP" : MaskType(SaveMasks, d.FilterIndex());
  d.SetDefaultExt(type.empty() ? std::string() : type.substr(1));
  if (type == ".PDF") SavePanels->Ck_PDFCol->setChecked(DrawingSettings.ColorOutput);
  SavePanels->ArrangeForType(type, FCadDialog01 ? FCadDialog01->pnl_DXF : nullptr, IsDwgConverterReady2());
  if (type == ".DXF" || type == ".DWG" || type == ".P21" || type == ".SFC" || type == ".JWW" || type == ".JWC")
    TempSet->ClearAreas();
}

void TFCadMain::OtSaveDialogCanClose(bool& CanClose) {
  const std::string name = SaveDialog().FileName();
  for (TFCadMDI* w : DrawingWindows()) {
    if (w->DrawingName.empty() || !SameFileName(w->DrawingName, name)) continue;
    // The first window with the same name decides: the current drawing may be saved under its own
    // name, another window's name is refused. Without a match CanClose keeps the value it came
    // with.
    CanClose = w == CurrentDrawing;
    break;
  }
  if (!CanClose)
    CadMessageDlg("開いている図面と同じファイル名で保存することは出来ません。\r\r別のファイル名を指定してください",
                  mtWarning, {mbOK}, 0, this);
}

void TFCadMain::AttachDxfOptions() {
  // Called for its effect: it creates SavePanels on first use, which AttachDxfPanel below needs.
  SaveDialog();
  FCadDialog01 = new TFCadDialog01(this);
  FCadDialog01->SetRoundMode(DxfRoundMode);
  // The digits chosen last time, as the save dispatcher kept them.
  FCadDialog01->CB_Keta->setCurrentIndex(DxfDigits <= 16 ? DxfDigits : 5);
  FCadDialog01->SetSplitVertical(DxfSplitVertical);
  FCadDialog01->SetOutVersion(DxfVersion != 0);
  SavePanels->AttachDxfPanel(FCadDialog01->pnl_DXF);
  FCadDialog01->SetRoundFlag(DxfRound);
}

void TFCadMain::DetachDxfOptions() {
  if (!FCadDialog01) return;
  // The panel is lent to the save dialog, so it is taken back before its form is deleted. The null
  // pointer then makes a later type change pass no DXF panel.
  FCadDialog01->TakeBackPanel();
  delete FCadDialog01;
  FCadDialog01 = nullptr;
}
