/*
 * Applies either the print or the screen colour rule, reading the global settings at each call.
 */
#include "model/text/mtext_colour.h"

#include "model/environment/main_settings.h"

std::int32_t CorrectMTextPrintColour(std::int32_t Colour) {
  if (DrawingSettings.InvertPrintColor && (Colour & 0xFFFFFF) == 0xFFFFFF) return 0;
  return Colour;
}

std::int32_t CorrectMTextColour(std::int32_t Colour, bool Printing) {
  if (Printing) return CorrectMTextPrintColour(Colour);
  // The mask clears the top byte that ~ sets, so background 0 gives 0xFFFFFF.
  if (DrawingSettings.InvertBackgroundColor && Colour == ScreenSettings.Colors[0]) return ~Colour & 0xFFFFFF;
  return Colour;
}
