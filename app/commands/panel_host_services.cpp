// The layer marks refreshed after an edit, and the host's entries in the option forms'
// hooks.

#include "app/commands/cad_sub.h"
#include "app/commands/panel_hooks_install.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/fill_colours.h"
#include "app/panels/panel_hooks.h"
#include "app/window/main_link.h"

void TFCadSub::RefreshLayerGrid() {
  // The layer grid marks the layers that hold elements: they may have changed.
  Main.RefreshLayerMarks();
}

void InstallCommandPanelHooks(TFCadSub& Sub) {
  TCommandPanelHooks& h = CommandPanelHooks(Sub);
  h.RelayoutCommandPanels = [&Sub] { Sub.Panels().ShowCommandPanelsAgain(Sub.Main.OpeType); };
  h.UpdateFillColorControls = [&Sub] { UpdateFillColorControls(Sub); };
}
