#pragma once
// Glyph advances of the faces a PDF document writes with, measured with the installed
// font that stands in for each face at a design height of 10000 pixels: the IPA faces
// give 5000 for half-width and 10000 for full-width characters. Each face and each
// character is measured once per document.

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/char_measurer.h"

constexpr int PdfMeasureHeight = 10000;

class TPdfGlyphAdvances {
public:
  TPdfGlyphAdvances();
  ~TPdfGlyphAdvances();
  TPdfGlyphAdvances(const TPdfGlyphAdvances&) = delete;
  TPdfGlyphAdvances& operator=(const TPdfGlyphAdvances&) = delete;

  // The advance of one UTF-16 code unit in the face (Shift-JIS name, "@" allowed), in
  // pixels at PdfMeasureHeight.
  double Advance(const std::string& FaceName, char16_t Ch);

private:
  struct TFace {
    std::unique_ptr<TCharMeasurer> Measurer;
    std::unordered_map<char16_t, double> Known;
  };
  TFace& Face(const std::string& FaceName);
  std::map<std::string, TFace> Faces;
};
