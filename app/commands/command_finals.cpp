// The finishing work the host lends the commands: the named controls of a form given
// back to it and the form freed (each command's own finishing handler lives in its
// family's folder).
#include "app/commands/cad_sub.h"

void TFCadSub::ReturnControls(int N, const std::vector<std::string>& Names) {
  GiveBack(N, Names);
  FreeSubPanel(N);
}
