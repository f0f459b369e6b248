#pragma once
// The modifiers of the key that the drawing area is handing to the running command, so
// that a command reads the modifiers of the key event itself rather than asking the
// keyboard afterwards.

#include "platform/shift_state.h"

// -1 while no key is being handed over.
int CurrentKeyShift();

class TKeyShiftScope {
public:
  explicit TKeyShiftScope(TShiftState Shift);
  ~TKeyShiftScope();
  TKeyShiftScope(const TKeyShiftScope&) = delete;
  TKeyShiftScope& operator=(const TKeyShiftScope&) = delete;

private:
  int Before;
};
