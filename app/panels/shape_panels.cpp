/*
 * Ties the form numbers 7, 11 and 13 to functions that create the matching form for a given host,
 * so registering builds no form yet.
 */
#include "app/panels/shape_panels.h"

#include "app/panels/arc_panel.h"
#include "app/panels/fill_panel.h"
#include "app/panels/panel_host.h"
#include "app/panels/size_panel.h"
#include "app/panels/sub_panel_table.h"

void RegisterShapePanels() {
  RegisterSubPanelFactory(7, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS07(Host); });
  RegisterSubPanelFactory(13, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS13(Host); });
  RegisterSubPanelFactory(11, [](TPanelHost& Host) -> TFCadSubPanel* { return new TFCadSubS11(Host); });
}
