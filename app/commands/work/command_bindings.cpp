// The host's own bindings of the drawing commands: the popups of the chains the line,
// polygon and double line commands enter, and the typed points.
#include "app/commands/cad_sub.h"

void TFCadSub::BindDrawingCommands() {
  BuildChainPopups();
  BindLineEditingCommands();
}
