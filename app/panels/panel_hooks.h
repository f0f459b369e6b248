#pragma once
// What the hatch, fill, divide and chamfer forms need of the running commands beyond
// TPanelHost, and the values those forms keep for their commands: a record per command
// host, filled by the host when it is created (the hatch and curve commands set their
// own parts), read by the forms. Unset hooks do nothing.

#include <array>
#include <cstdint>
#include <functional>

class TPanelHost;

struct TCommandPanelHooks {
  // Hides the command panels and shows those of the running command and step again.
  std::function<void()> RelayoutCommandPanels;
  // Shows the fill colour combos that the drawing's fill pattern needs.
  std::function<void()> UpdateFillColorControls;

  // The previous boundary entry's start and the newest entry's far end (area
  // coordinates), as the automatic boundary leaves them.
  std::array<double, 4> HcTrace{};
  // The divide command's base distance.
  double DivisionPitch = 0.0;
};

// The record of Host, made on first use and dropped with the host.
TCommandPanelHooks& CommandPanelHooks(const TPanelHost& Host);
void DropCommandPanelHooks(const TPanelHost& Host);

// Calls Hook when it is set.
inline void CallHook(const std::function<void()>& Hook) {
  if (Hook) Hook();
}
