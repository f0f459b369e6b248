#pragma once
// Character widths of a font at a fixed design height, for text laid out with explicit
// character advances: measured once at a large height, the widths do not depend on
// the small pixel sizes of a screen.

#include <memory>
#include <vector>

class QFont;

struct TKerningPair {
  char16_t First = 0;
  char16_t Second = 0;
  int Amount = 0;  // design units, added to the advance of First
};

class TCharMeasurer {
public:
  virtual ~TCharMeasurer() = default;
  // Advance width of a character in design units (a whole number, as the font system
  // reports it); characters the font lacks measure as its missing-glyph box.
  virtual double CharWidth(char32_t Ch) const = 0;
  // The font's kerning pairs between characters below U+0080.
  virtual std::vector<TKerningPair> AsciiKerningPairs() const = 0;
};

// Measures Font re-created with the character (em) height DesignHeight and its natural
// width; its other attributes (face, weight, italic) are kept.
std::unique_ptr<TCharMeasurer> CreateDesignFontMeasurer(const QFont& Font, int DesignHeight);
