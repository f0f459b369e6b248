#pragma once
// The family of option panel forms, as data: one row per form 1..18 (there is no 5)
// with its class name, its design caption, the factory that builds it and the names
// of the controls the command host looks up on it. A panel's factory is registered by
// the code that designs the panel; a form without one is never created, and every
// routine that names its controls skips them.

#include <functional>
#include <string>
#include <vector>

class TPanelHost;
class TFCadSubPanel;

constexpr int SubPanelLast = 18;

using TSubPanelFactory = std::function<TFCadSubPanel*(TPanelHost& Host)>;

struct TSubPanelInfo {
  int Number = 0;
  const char* ClassName = "";
  const char* Caption = "";
  // Every control the host's routines reach on this form by name.
  std::vector<const char*> Controls;
};

// The row of form N; nullptr for 5 and numbers outside 1..18.
const TSubPanelInfo* SubPanelInfo(int N);

// The factory of form N (an empty one clears it).
void RegisterSubPanelFactory(int N, TSubPanelFactory Factory);
const TSubPanelFactory& SubPanelFactory(int N);

// The names of the row that the panel lacks: a panel's own test lists what it still
// has to provide.
std::vector<std::string> MissingSubPanelControls(const TFCadSubPanel& Panel);
