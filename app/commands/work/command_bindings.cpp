// The host's own bindings of the drawing commands: the popups of the chains the line,
// polygon and double line commands enter, the typed points, and the handlers of the
// commands that have no family of their own yet.
#include "app/commands/cad_sub.h"

void TFCadSub::BindDrawingCommands() {
  BuildChainPopups();
  BindLineEditingCommands();
}
