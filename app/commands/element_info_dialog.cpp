// "要素情報" behind the launcher's contract: filled from the drawing's arrays and
// environment, shown modally, and after OK the marked rows written back into the
// records, blocks, pictures and line patterns of the drawing.
#include "app/commands/dialog_launchers.h"
#include "app/dialogs/element_info/cad_get_info.h"
#include "app/window/undo_snapshot.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_read_context.h"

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
  bool ApplyEntityInfo(TQPaintBox* Surface, std::int32_t Index, TElementInfoArrays& Data) override {
    if (!Form.HasEditedRows()) return false;
    TDrawData scratch;
    TKvdIdCounters ids;
    if (Data.Ids) {
      ids.LastEntityId = Data.Ids->LastEntityId;
      ids.LastGroupNo = Data.Ids->LastGroupId;
      ids.LastBlockId = Data.Ids->LastBlockId;
      ids.LastPictureId = Data.Ids->LastPictureId;
    }
    TInfoApplyTarget target{Surface,      Data.Env ? *Data.Env : scratch, Data.Pool,   Data.Areas, Data.Pictures,
                            Data.BlockRecs, Data.Blocks,                  Data.Elements, &ids,     Data.Owner};
    Form.ApplyEntityInfo(Index, target);
    if (Data.Ids) {
      Data.Ids->LastEntityId = ids.LastEntityId;
      Data.Ids->LastGroupId = ids.LastGroupNo;
      Data.Ids->LastBlockId = ids.LastBlockId;
      Data.Ids->LastPictureId = ids.LastPictureId;
    }
    return true;
  }
  int ShowModal() override { return Form.ShowModal() == 1 ? mrDialogOk : mrDialogCancel; }

  // Made without an owner, as a dialog of its own in the screen's centre.
  TFCad_GetInfo Form;
};

}  // namespace

void InstallElementInfoDialog() {
  ParamDialogFactories().ElementInfo = [] { return std::make_unique<TElementInfoDialog>(); };
}
