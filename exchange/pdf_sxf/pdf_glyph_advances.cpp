#include "exchange/pdf_sxf/pdf_glyph_advances.h"

#include <QFont>

#include "platform/font_map.h"

TPdfGlyphAdvances::TPdfGlyphAdvances() = default;
TPdfGlyphAdvances::~TPdfGlyphAdvances() = default;

TPdfGlyphAdvances::TFace& TPdfGlyphAdvances::Face(const std::string& FaceName) {
  TFace& face = Faces[FaceName];
  if (!face.Measurer) face.Measurer = CreateDesignFontMeasurer(QFont(QtFamilyForFaceName(FaceName)), PdfMeasureHeight);
  return face;
}

double TPdfGlyphAdvances::Advance(const std::string& FaceName, char16_t Ch) {
  TFace& face = Face(FaceName);
  const auto known = face.Known.find(Ch);
  if (known != face.Known.end()) return known->second;
  const double advance = face.Measurer->CharWidth(Ch);
  face.Known.emplace(Ch, advance);
  return advance;
}
