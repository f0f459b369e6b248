// What the host does for the line, point-entry and measuring panel forms: the events
// their controls hand over.

#include "app/commands/cad_sub.h"
#include "app/commands/panel_hooks_install.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/panel_hooks.h"
#include "app/panels/point_entry_panel.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"

void TFCadSub::Zz1EnableChange(bool On) { EnablePointEntryRow(*this, true, On); }
void TFCadSub::Zz2EnableChange(bool On) { EnablePointEntryRow(*this, false, On); }

void TFCadSub::SB_Zz1Click() {
  if (OnTakeStartPoint) OnTakeStartPoint();
}

void TFCadSub::SB_Zz2Click() {
  if (OnTakeEndPoint) OnTakeEndPoint();
}

void TFCadSub::SI_Line_SW_DistClick() {
  if (NoActiveDrawing()) return;
  CurrentDrawing->SetXorPreview(1, 0);
}

// The commit of the continuous line and the layer marks come with their commands;
// until then these do nothing.
void TFCadSub::PMK_OC2_OkClick() {
  if (OnCommitPolyline) OnCommitPolyline();
}

void TFCadSub::RefreshLayerGrid() {
  // The layer grid marks the layers that hold elements: they may have changed.
  Main.RefreshLayerMarks();
}

void InstallCommandPanelHooks(TFCadSub& Sub) {
  TCommandPanelHooks& h = CommandPanelHooks(Sub);
  h.RelayoutCommandPanels = [&Sub] { Sub.Panels().ShowCommandPanelsAgain(Sub.Main.OpeType); };
  h.UpdateFillColorControls = [&Sub] { Sub.UpdateFillColorControls(); };
}
