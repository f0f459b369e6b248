// The handlers of the line command bound to their operation items, and the
// popups of the chains the line and polygon commands enter.
#include "app/commands/cad_sub.h"
#include "app/window/operation_slot.h"

void TFCadSub::BindDrawingCommands() {
  if (TQopeItem* line = Item(OpeSlot::Line)) {
    line->OnInit = [this](TQopeItem&) { QoiLineInit(); };
    line->OnInput = [this](TQopeItem&) { QoiLineInput(); };
    line->OnFinal = [this](TQopeItem&) { QoiLineFinal(); };
  }
  BuildChainPopups();
  BindLineEditingCommands();
}
