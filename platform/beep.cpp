/*
 * Sounds the platform layer's default message beep.
 */
#include "platform/beep.h"

#include "platform/message_box.h"

void Beep() { PlatformMessageBeep(TBeepSound::Default); }
