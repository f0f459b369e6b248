#pragma once
// Test hook of the platform message box: Probe runs with every request just before it
// is answered, queued or shown, so a test sees the program's state while a message is
// up. ResetMessageBoxTestState clears it.

#include <functional>

#include "platform/message_box.h"

void SetMessageBoxProbe(std::function<void(const TMessageBoxRequest&)> Probe);
