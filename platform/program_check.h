#pragma once
// Always-on checks of the program's own invariants (a control looked up by a name that
// no form created, and the like). A failed check is a programming error: it is written
// to the standard error stream, naming what was wrong, and the program stops, in every
// build, so that the fault is found at once instead of a command silently doing nothing.

#include <string>

// Writes What (Shift-JIS) and stops the program.
[[noreturn]] void ProgramCheckFailed(const std::string& What);

inline void ProgramCheck(bool Holds, const char* What) {
  if (!Holds) ProgramCheckFailed(What);
}
