/*
 * Ties panel numbers to the forms that serve them, so that the panel table can create a form from
 * its number alone.
 */
#include "app/panels/line_panels.h"

#include "app/panels/panel_host.h"
#include "app/panels/sub_panel_table.h"
#include "app/panels/angle_panel.h"
#include "app/panels/distance_panel.h"
#include "app/panels/double_line_panel.h"
#include "app/panels/end_symbol_panel.h"
#include "app/panels/line_input_panel.h"
#include "app/panels/measure_panel.h"
#include "app/panels/point_entry_panel.h"
#include "app/panels/point_marker_panel.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"

namespace {
// N has to be the number the form's constructor hands to TFCadSubPanel, as 17 for TFCadSubS17. The
// form is made with new at each call of the factory, not at registration.
template <class TForm>
void Register(int N) {
  RegisterSubPanelFactory(N, [](TPanelHost& Host) -> TFCadSubPanel* { return new TForm(Host); });
}
}  // namespace

void RegisterLinePanels() {
  Register<TFCadSubS01>(1);
  Register<TFCadSubS02>(2);
  Register<TFCadSubS03>(3);
  Register<TFCadSubS04>(4);
  Register<TFCadSubS06>(6);
  RegisterDoubleLinePanel();
  Register<TFCadSubS17>(17);
  Register<TFCadSubS18>(18);
}
