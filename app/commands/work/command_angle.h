#pragma once
// The command angle a finishing command leaves behind.

class TMainLink;

// No command angle and the fixed angle off at 0 (the angle panel's switch constrains the
// snap search through these).
void ClearCommandAngle(TMainLink& Main);
