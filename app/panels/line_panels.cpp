#include "app/panels/line_panels.h"

#include "app/commands/cad_sub.h"
#include "app/commands/sub_panel_table.h"
#include "app/panels/angle_panel.h"
#include "app/panels/distance_panel.h"
#include "app/panels/end_symbol_panel.h"
#include "app/panels/line_input_panel.h"
#include "app/panels/measure_panel.h"
#include "app/panels/point_entry_panel.h"
#include "app/panels/point_marker_panel.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"

namespace {
template <class TForm>
void Register(int N) {
  RegisterSubPanelFactory(N, [](TFCadSub& Host) -> TFCadSubPanel* { return new TForm(Host); });
}
}  // namespace

void RegisterLinePanels() {
  Register<TFCadSubS01>(1);
  Register<TFCadSubS02>(2);
  Register<TFCadSubS03>(3);
  Register<TFCadSubS04>(4);
  Register<TFCadSubS06>(6);
  Register<TFCadSubS17>(17);
  Register<TFCadSubS18>(18);
}

// --- What the host does for these forms ---

void TFCadSub::SI_Line_SW_DistClick() {
  if (NoActiveDrawing()) return;
  CurrentDrawing->SetXorPreview(1, 0);
}

// The commit of the continuous line, the restart of measuring, the measuring results
// and the layer marks come with their commands; until then these do nothing.
void TFCadSub::PMK_OC2_OkClick() {
  if (OnCommitPolyline) OnCommitPolyline();
}

void TFCadSub::StartMeasure() {
  if (OnStartMeasure) OnStartMeasure();
}

void TFCadSub::ShowMeasureResult() {}

void TFCadSub::RefreshLayerGrid() {}
