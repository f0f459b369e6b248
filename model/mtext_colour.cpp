/*
 * While their settings are on, printing turns white (low 24 bits alone) into black, and the screen
 * inverts a colour equal to its background.
 */
#include "model/mtext_colour.h"

#include "model/mtext_settings.h"

std::int32_t CorrectMTextPrintColour(std::int32_t Colour) {
  if (MTextPrintWhiteAsBlack() && (Colour & 0xFFFFFF) == 0xFFFFFF) return 0;
  return Colour;
}

std::int32_t CorrectMTextColour(std::int32_t Colour, bool Printing) {
  if (Printing) return CorrectMTextPrintColour(Colour);
  if (MTextInvertBackgroundColour() && Colour == MTextScreenBackground()) return ~Colour & 0xFFFFFF;
  return Colour;
}
