#pragma once
// The program's windows that stay above all others (floating palettes, progress
// windows) would hide a message box shown meanwhile. While one of these objects lives,
// every such window that is shown is an ordinary window; at its end they stay above
// the others again.

#include <QPointer>
#include <cstddef>
#include <vector>

class QWidget;

class TTopWindowsLowered {
public:
  TTopWindowsLowered();
  ~TTopWindowsLowered();
  TTopWindowsLowered(const TTopWindowsLowered&) = delete;
  TTopWindowsLowered& operator=(const TTopWindowsLowered&) = delete;

  // How many windows were lowered.
  std::size_t Count() const { return Lowered.size(); }

private:
  std::vector<QPointer<QWidget>> Lowered;
};
