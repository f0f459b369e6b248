#pragma once
// The short sound with which a command refuses an input (a second point on the first,
// a pick that hits nothing, circles without a common tangent). It goes through the
// message beep of the platform layer, so a test reads it from SoundedBeeps().

void Beep();
