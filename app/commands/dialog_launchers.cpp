#include "app/commands/dialog_launchers.h"

#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"

TParamDialogFactories& ParamDialogFactories() {
  static TParamDialogFactories factories;
  return factories;
}

namespace {
// The dialog from its factory, or none.
template <class T>
std::unique_ptr<T> Make(const std::function<std::unique_ptr<T>()>& Factory) {
  return Factory ? Factory() : nullptr;
}
}  // namespace

bool ExecGridDialog() {
  if (!FCadSub || FCadSub->NoActiveDrawing()) return false;
  auto dialog = Make(ParamDialogFactories().Grid);
  if (!dialog) return false;
  TGridRec& grid = FCadSub->CurrentDrawing->DrawData.GridRec;
  dialog->LoadFromDrawing(grid);
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->StoreToDrawing(grid);
  return true;
}

bool ExecElementInfoDialog(TQPaintBox* Surface, std::int32_t Index, TElementInfoArrays& Data) {
  if (Index == 0) return false;
  auto dialog = Make(ParamDialogFactories().ElementInfo);
  if (!dialog) return false;
  dialog->LoadEntityInfo(Surface, Index, Data);
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->ApplyEntityInfo(Surface, Index, Data);
  return true;
}

int ExecRotateDialog(std::uint8_t& Mode, double& Angle, std::int32_t& CopyCount) {
  auto dialog = Make(ParamDialogFactories().Rotate);
  if (!dialog) return mrDialogCancel;
  dialog->SetParams(Mode, CopyCount, Angle);
  const int result = dialog->ShowModal();
  if (result != mrDialogCancel) dialog->GetParams(Mode, CopyCount, Angle);
  return result;
}

int ExecScaleDialog(std::uint8_t& Mode, double& Ratio, double& XRatio, double& YRatio, std::int32_t& CopyCount) {
  auto dialog = Make(ParamDialogFactories().Scale);
  if (!dialog) return mrDialogCancel;
  dialog->SetParams(Mode, CopyCount, YRatio, XRatio, Ratio);
  const int result = dialog->ShowModal();
  if (result != mrDialogCancel) dialog->GetParams(Mode, CopyCount, YRatio, XRatio, Ratio);
  return result;
}

int ExecMoveDialog(double& DX, double& DY, double& Dist, double& Angle, std::int32_t& CopyCount) {
  auto dialog = Make(ParamDialogFactories().Move);
  if (!dialog) return mrDialogCancel;
  dialog->SetParams(CopyCount, Angle, Dist, DY, DX);
  const int result = dialog->ShowModal();
  if (result != mrDialogCancel) dialog->GetParams(CopyCount, Angle, Dist, DY, DX);
  return result;
}

bool ExecDimDetailDialog(std::uint8_t Mode, std::int32_t Style, TDimDetailRec& DimRec) {
  auto dialog = Make(ParamDialogFactories().DimDetail);
  if (!dialog) return false;
  dialog->Mode = Mode;
  if (FCadSub && !FCadSub->NoActiveDrawing())
    CopyIniMojiSyu(FCadSub->CurrentDrawing->DrawData.TextStyles, dialog->TextStyles);
  dialog->SetDimData(Style, DimRec);
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->GetDimData(DimRec);
  return true;
}

bool ExecCompassDialog(double& Angle, double& Diameter, std::uint8_t& Kind) {
  auto dialog = Make(ParamDialogFactories().Compass);
  if (!dialog) return false;
  dialog->SetCompassData(Kind, Diameter, Angle);
  if (dialog->ShowModal() != mrDialogOk) return false;
  dialog->GetCompassData(Kind, Diameter, Angle);
  return true;
}
