#pragma once
// The three settings of the main settings file that the text colour rules read.

#include <cstdint>

bool MTextInvertBackgroundColour();    // "背景色反転表示フラグ"
bool MTextPrintWhiteAsBlack();         // "白黒反転印刷フラグ"
std::int32_t MTextScreenBackground();  // screen colour 0, "背景色"
