#pragma once
// Letting the application's events through while the program waits on the
// user-interface thread.

#include <cstdint>

// Handles the pending events once.
void ProcessPendingEvents();
// Handles events as they come, at least once, until more than Milliseconds have passed
// (a monotonic clock, so no wrap of a tick counter can end or stretch the wait). It
// sleeps while no event is pending instead of spinning.
void ProcessEventsFor(std::uint32_t Milliseconds);
