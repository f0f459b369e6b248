// "要素情報" behind the launcher's contract: filled from the drawing's arrays and
// environment, shown modally. OK writes nothing back yet: the rows are shown for
// reading, and edits made in them are dropped.
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/element_info/cad_get_info.h"

namespace {

class TElementInfoDialog : public TElementInfoDialogContract {
public:
  void LoadEntityInfo(TQPaintBox* /*Surface*/, std::int32_t Index, TElementInfoArrays& Data) override {
    static const TDrawData none;
    const TDrawData& env = Data.Env ? *Data.Env : none;
    Form.LoadEntityInfo(Index, Data.Elements.Count(), env, Data.Areas, std::int32_t(Data.Areas.size()) - 1, Data.Pool,
                        Data.Pictures, Data.Pictures.Count(), Data.Blocks, std::int32_t(Data.Blocks.size()),
                        Data.Elements);
  }
  void ApplyEntityInfo(TQPaintBox* /*Surface*/, std::int32_t /*Index*/, TElementInfoArrays& /*Data*/) override {}
  int ShowModal() override { return Form.ShowModal() == 1 ? mrDialogOk : mrDialogCancel; }

  // Made without an owner, as a dialog of its own in the screen's centre.
  TFCad_GetInfo Form;
};

}  // namespace

void InstallElementInfoDialog() {
  ParamDialogFactories().ElementInfo = [] { return std::make_unique<TElementInfoDialog>(); };
}
