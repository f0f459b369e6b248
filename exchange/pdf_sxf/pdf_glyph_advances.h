#pragma once
// Glyph advances of the faces a PDF document writes with, measured with the installed
// font that stands in for each face at a design height of 10000 pixels: the IPA faces
// give 5000 for half-width and 10000 for full-width characters. Each face and each
// character is measured once in the life of the program: the installed fonts do not
// change under it, and making a face's measurer costs more than writing a page.

#include <string>

constexpr int PdfMeasureHeight = 10000;

class TPdfGlyphAdvances {
public:
  // The advance of one UTF-16 code unit in the face (Shift-JIS name, "@" allowed), in
  // pixels at PdfMeasureHeight.
  double Advance(const std::string& FaceName, char16_t Ch);
};
