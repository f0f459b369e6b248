/*
 * Runs the modal dialogs of the commands: a launcher takes a dialog from its factory, hands it the
 * caller's values, shows it and takes the values back unless the user backed out. The factories
 * sit in one shared table that must be filled beforehand; an empty entry shows a message and ends
 * like a cancelled dialog. Rotate, scale and move return the dialog's result code, the other
 * launchers a bool.
 */
#include "app/commands/dialog_launchers.h"

#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"
#include "model/environment/message_box.h"

TParamDialogFactories& ParamDialogFactories() {
  // Built on the first call, so entries can be registered even during static initialisation.
  // Callers assign through the returned reference.
  static TParamDialogFactories factories;
  return factories;
}

namespace {
// The dialog from its factory. A dialog that is not built yet says so, naming itself,
// so that its command does not look as if it had done something.
template <class T>
std::unique_ptr<T> Make(const std::function<std::unique_ptr<T>()>& Factory, const char* Title) {
  // The caller owns the dialog, which is destroyed when the launcher returns, so values must be
  // fetched before that. A null from the factory itself is passed on without a message.
  if (Factory) return Factory();
  CadMessageDlg(DialogNotReadyMessage(Title), mtInformation, {mbOK});
  return nullptr;
}
}  // namespace

std::string DialogNotReadyMessage(const std::string& Title) {
  return "「" + Title + "」ダイアログはまだ用意されていません";
}

bool ExecGridDialog() {
  if (!FCadSub || FCadSub->NoActiveDrawing()) return false;
  auto dialog = Make(ParamDialogFactories().Grid, "グリッドピッチ調整");
  if (!dialog) return false;
  // A reference into the drawing, so StoreToDrawing changes the drawing itself. It must stay valid
  // while the dialog is open.
  TGridRec& grid = FCadSub->CurrentDrawing->DrawData.GridRec;
  dialog->LoadFromDrawing(grid);
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->StoreToDrawing(grid);
  return true;
}

bool ExecElementInfoDialog(TQPaintBox* Surface, std::int32_t Index, TElementInfoArrays& Data) {
  if (Index == 0) return false;
  auto dialog = Make(ParamDialogFactories().ElementInfo, "要素情報");
  if (!dialog) return false;
  dialog->LoadEntityInfo(Surface, Index, Data);
  if (dialog->ShowModal() != mrDialogOk) return false;
  // OK alone is not success here: the result is whatever applying the data reports.
  return dialog->ApplyEntityInfo(Surface, Index, Data);
}

int ExecRotateDialog(std::uint8_t& Mode, double& Angle, std::int32_t& CopyCount) {
  auto dialog = Make(ParamDialogFactories().Rotate, "回転");
  if (!dialog) return mrDialogCancel;
  dialog->SetParams(Mode, CopyCount, Angle);
  const int result = dialog->ShowModal();
  // Every result except cancel writes the values back, and the code is returned so that the caller
  // can tell the closing buttons apart. A missing dialog also returns cancel, with the arguments
  // untouched.
  if (result != mrDialogCancel) dialog->GetParams(Mode, CopyCount, Angle);
  return result;
}

int ExecScaleDialog(std::uint8_t& Mode, double& Ratio, double& XRatio, double& YRatio, std::int32_t& CopyCount) {
  auto dialog = Make(ParamDialogFactories().Scale, "拡大・縮小");
  if (!dialog) return mrDialogCancel;
  // The dialog takes the ratios in the reverse of this function's order. All three are doubles, so
  // a swap would compile unnoticed.
  dialog->SetParams(Mode, CopyCount, YRatio, XRatio, Ratio);
  const int result = dialog->ShowModal();
  if (result != mrDialogCancel) dialog->GetParams(Mode, CopyCount, YRatio, XRatio, Ratio);
  return result;
}

int ExecMoveDialog(double& DX, double& DY, double& Dist, double& Angle, std::int32_t& CopyCount) {
  auto dialog = Make(ParamDialogFactories().Move, "移動");
  if (!dialog) return mrDialogCancel;
  // Here too the doubles run in reverse, DY before DX.
  dialog->SetParams(CopyCount, Angle, Dist, DY, DX);
  const int result = dialog->ShowModal();
  if (result != mrDialogCancel) dialog->GetParams(CopyCount, Angle, Dist, DY, DX);
  return result;
}

bool ExecDimDetailDialog(std::uint8_t Mode, std::int32_t Style, TDimDetailRec& DimRec) {
  auto dialog = Make(ParamDialogFactories().DimDetail, "寸法詳細");
  if (!dialog) return false;
  dialog->Mode = Mode;
  // The dialog gets its own copy of the drawing's text styles before the dimension data is set.
  // With no drawing open it keeps the styles it was created with.
  if (FCadSub && !FCadSub->NoActiveDrawing())
    CopyIniMojiSyu(FCadSub->CurrentDrawing->DrawData.TextStyles, dialog->TextStyles);
  dialog->SetDimData(Style, DimRec);
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->GetDimData(DimRec);
  return true;
}

bool ExecCompassDialog(double& Angle, double& Diameter, std::uint8_t& Kind) {
  auto dialog = Make(ParamDialogFactories().Compass, "方位記号");
  if (!dialog) return false;
  dialog->SetCompassData(Kind, Diameter, Angle);
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->GetCompassData(Kind, Diameter, Angle);
  return true;
}

bool ExecInFileDialog(TFCadMDI* Drawing) {
  if (Drawing == nullptr) return false;
  auto dialog = Make(ParamDialogFactories().InFile, "外部参照ファイル管理");
  if (!dialog) return false;
  dialog->SetDrawing(Drawing);
  // The dialog works on the drawing directly, so nothing is copied back. OK without a change
  // returns false and adds no undo step.
  if (dialog->ShowModal() != mrDialogOk || !dialog->Changed()) return false;
  Drawing->OpeUndo.Save();
  return true;
}

bool ExecToolCustomDialog(TToolBarFlags& Visible, bool& Remember) {
  auto dialog = Make(ParamDialogFactories().ToolCustom, "ﾂｰﾙﾊﾟﾚｯﾄ表示設定");
  if (!dialog) return false;
  dialog->SetToolFlags(Visible, Remember);
  // Visible and Remember keep their values unless the dialog ends with OK.
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->GetToolFlags(Visible, Remember);
  return true;
}
