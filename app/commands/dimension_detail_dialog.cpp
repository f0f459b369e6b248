// The dimension detail dialog behind the launcher's contract: the launcher's value
// lock and text types go to the form before it is filled.
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/dimension/cad_sun.h"

namespace {

class TDimDetailDialog : public TDimDetailDialogContract {
public:
  void SetDimData(std::int32_t Style, const TDimDetailRec& Rec) override {
    Form.ValueLocked = Mode;
    Form.TextStyles = TextStyles;
    Form.SetDimData(static_cast<std::uint8_t>(Style), Rec);
  }
  void GetDimData(TDimDetailRec& Rec) override { Form.GetDimData(Rec); }
  int ShowModal() override { return Form.ShowModal() == 1 ? mrDialogOk : mrDialogCancel; }

private:
  TFCad_Sun Form;
};

}  // namespace

void InstallDimDetailDialog() {
  ParamDialogFactories().DimDetail = [] { return std::make_unique<TDimDetailDialog>(); };
}
