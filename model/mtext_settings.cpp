#include "model/mtext_settings.h"

// Until the settings readers are in, the settings file's defaults hold.
bool MTextInvertBackgroundColour() { return true; }
bool MTextPrintWhiteAsBlack() { return true; }
std::int32_t MTextScreenBackground() { return 0x000000; }
