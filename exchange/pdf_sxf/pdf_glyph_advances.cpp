#include "exchange/pdf_sxf/pdf_glyph_advances.h"

#include <QFont>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/char_measurer.h"
#include "platform/font_map.h"

namespace {

struct TFace {
  std::unique_ptr<TCharMeasurer> Measurer;
  std::unordered_map<char16_t, double> Known;
};

// Drawings name few faces, but a damaged one may name thousands: past this many the
// cache starts again rather than holding a font for each.
constexpr std::size_t cMaxFaces = 64;

// Used on the user-interface thread only, like every part of the writer.
TFace& Face(const std::string& FaceName) {
  static std::map<std::string, TFace> faces;
  if (faces.size() >= cMaxFaces && faces.find(FaceName) == faces.end()) faces.clear();
  TFace& face = faces[FaceName];
  if (!face.Measurer) face.Measurer = CreateDesignFontMeasurer(QFont(QtFamilyForFaceName(FaceName)), PdfMeasureHeight);
  return face;
}

}  // namespace

double TPdfGlyphAdvances::Advance(const std::string& FaceName, char16_t Ch) {
  TFace& face = Face(FaceName);
  const auto known = face.Known.find(Ch);
  if (known != face.Known.end()) return known->second;
  const double advance = face.Measurer->CharWidth(Ch);
  face.Known.emplace(Ch, advance);
  return advance;
}
