#include "platform/canvas_font.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/font_map.h"

namespace {

// Design metrics are read at this pixel size and scaled; QRawFont reports them
// unhinted, so the scaled values are exact.
constexpr int ReferencePixels = 1000;
// A logical height of 0 asks for the system's default size.
constexpr std::int32_t DefaultCellHeight = 16;
constexpr std::size_t CacheCapacity = 64;

std::int32_t RoundToUnit(double X) { return static_cast<std::int32_t>(std::lround(X)); }

std::unordered_map<const TRealFont*, std::unordered_map<char16_t, std::int32_t>>& AdvanceTables() {
  static thread_local std::unordered_map<const TRealFont*, std::unordered_map<char16_t, std::int32_t>> tables;
  return tables;
}

// The IPA faces stand in for the Windows Japanese faces, whose cell is their em square
// (a character height of 10 gives full-width characters 10 high); the IPA faces report
// a taller cell for their Latin descenders, so their cell is taken as the em square.
bool UsesEmSquareCell(const QString& Family) {
  for (QStringView ipa : {IpaGothicFamily, IpaPGothicFamily, IpaMinchoFamily, IpaPMinchoFamily})
    if (Family.compare(ipa, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// The installed face at the reference size, one per family and style. The faces, the
// realised fonts and their advances are kept per thread: a font realised and measured
// on one thread is never touched by another (the file browser reads drawings on a
// worker thread while the interface thread draws), and each thread's faces come from
// the font system on that thread.
struct TFaceKey {
  QString Family;
  int Weight;
  bool Italic;
  bool operator<(const TFaceKey& O) const {
    return std::tie(Family, Weight, Italic) < std::tie(O.Family, O.Weight, O.Italic);
  }
};

struct TFace {
  QRawFont Raw;  // at ReferencePixels
  double AscentPerEm = 0.8;
  double DescentPerEm = 0.2;
  double AveCharPerEm = 0.5;
  double MaxCharPerEm = 1.0;
};

const TFace& FaceFor(const std::string& FaceName, int Weight, bool Italic) {
  static thread_local std::map<TFaceKey, TFace> faces;
  TFaceKey key{QtFamilyForFaceName(FaceName), Weight, Italic};
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;

  QFont font(key.Family);
  font.setPixelSize(ReferencePixels);
  font.setWeight(static_cast<QFont::Weight>(Weight));
  font.setItalic(Italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  // No glyphs from other faces: what a face lacks measures as its missing-glyph box,
  // as it does on Windows, and does not depend on what else is installed.
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoFontMerging | QFont::PreferOutline));
  TFace face;
  face.Raw = QRawFont::fromFont(font);
  if (!face.Raw.isValid()) {
    font.setFamily(IpaGothicFamily.toString());
    face.Raw = QRawFont::fromFont(font);
  }
  if (face.Raw.isValid()) {
    const double px = face.Raw.pixelSize();
    face.AscentPerEm = face.Raw.ascent() / px;
    face.DescentPerEm = UsesEmSquareCell(key.Family) ? 1.0 - face.AscentPerEm : face.Raw.descent() / px;
    face.AveCharPerEm = face.Raw.averageCharWidth() / px;
    face.MaxCharPerEm = face.Raw.maxCharWidth() / px;
  }
  return faces.emplace(std::move(key), std::move(face)).first->second;
}

int NormalWeight(std::int32_t Weight) { return Weight <= 0 ? 400 : std::min<std::int32_t>(Weight, 1000); }

std::int64_t& RealisedCounter() {
  static thread_local std::int64_t count = 0;
  return count;
}

}  // namespace

bool TLogFont::operator==(const TLogFont& O) const {
  return Height == O.Height && Width == O.Width && Escapement == O.Escapement && Orientation == O.Orientation &&
         Weight == O.Weight && Italic == O.Italic && Underline == O.Underline && StrikeOut == O.StrikeOut &&
         CharSet == O.CharSet && OutPrecision == O.OutPrecision && ClipPrecision == O.ClipPrecision &&
         Quality == O.Quality && PitchAndFamily == O.PitchAndFamily && FaceName == O.FaceName;
}

TRealFont::TRealFont(const TLogFont& Font) : Vertical(IsVerticalFaceName(Font.FaceName)) {
  for (std::int32_t& a : AsciiAdvance) a = -1;
  const int weight = NormalWeight(Font.Weight);
  const TFace& face = FaceFor(Font.FaceName, weight, Font.Italic);
  const double cellPerEm = face.AscentPerEm + face.DescentPerEm;
  const std::int32_t height = Font.Height == 0 ? DefaultCellHeight : Font.Height;
  Em = height > 0 ? height / cellPerEm : -static_cast<double>(height);
  AscentPx = face.AscentPerEm * Em;
  CellPx = cellPerEm * Em;

  const double naturalAve = face.AveCharPerEm * Em;
  const std::int32_t width = Font.Width < 0 ? -Font.Width : Font.Width;
  if (width != 0 && naturalAve > 0) Stretch = width / naturalAve;

  RawFont = face.Raw;
  if (RawFont.isValid()) {
    RawFont.setPixelSize(Em);
    if (weight >= 600 && RawFont.weight() < 600) Embolden = std::max(1.0, Em / 30.0);
  }

  TM.Ascent = RoundToUnit(AscentPx);
  TM.Height = height > 0 ? height : RoundToUnit(CellPx);
  TM.Descent = TM.Height - TM.Ascent;
  TM.InternalLeading = TM.Height - RoundToUnit(Em);
  TM.AveCharWidth = width != 0 ? width : RoundToUnit(naturalAve);
  TM.MaxCharWidth = RoundToUnit(face.MaxCharPerEm * Em * Stretch);
  TM.Weight = weight;
  TM.Italic = Font.Italic;
  TM.Underlined = Font.Underline;
  TM.StruckOut = Font.StrikeOut;
}

quint32 TRealFont::GlyphIndex(char16_t Ch) const {
  if (!RawFont.isValid()) return 0;
  const QChar c(Ch);
  quint32 glyph = 0;
  int n = 1;
  if (!RawFont.glyphIndexesForChars(&c, 1, &glyph, &n) || n != 1) return 0;
  return glyph;
}

namespace {
std::unordered_map<char16_t, std::int32_t>* KnownAdvances(const TRealFont* Font);
}  // namespace

std::int32_t TRealFont::CharAdvance(char16_t Ch) const {
  if (Ch < 128 && AsciiAdvance[Ch] >= 0) return AsciiAdvance[Ch];
  std::unordered_map<char16_t, std::int32_t>* known = Ch < 128 ? nullptr : KnownAdvances(this);
  if (known) {
    const auto it = known->find(Ch);
    if (it != known->end()) return it->second;
  }
  std::int32_t advance = 0;
  if (RawFont.isValid()) {
    const quint32 glyph = GlyphIndex(Ch);
    QPointF design;
    if (RawFont.advancesForGlyphIndexes(&glyph, &design, 1, QRawFont::UseDesignMetrics))
      advance = RoundToUnit(design.x() * Stretch);
  }
  if (Ch < 128) AsciiAdvance[Ch] = advance;
  else if (known) known->emplace(Ch, advance);
  return advance;
}

namespace {

struct TFontCache {
  using TKey = std::tuple<std::string, std::int32_t, std::int32_t, int, bool>;
  struct TKeyHash {
    std::size_t operator()(const TKey& K) const {
      std::size_t h = std::hash<std::string>()(std::get<0>(K));
      for (std::size_t v : {std::size_t(std::uint32_t(std::get<1>(K))), std::size_t(std::uint32_t(std::get<2>(K))),
                            std::size_t(std::get<3>(K)), std::size_t(std::get<4>(K))})
        h = h * 1000003u ^ v;
      return h;
    }
  };
  // Most recently used first.
  std::list<std::pair<TKey, std::shared_ptr<const TRealFont>>> Order;
  std::unordered_map<TKey, decltype(Order)::iterator, TKeyHash> Index;
};

TFontCache& Cache() {
  static thread_local TFontCache cache;
  return cache;
}

}  // namespace

namespace {

// The advances beyond ASCII measured so far, per font while the cache holds it: asking
// the face loads the glyph each time, which made measuring Japanese texts the larger
// part of an export. The cache's reference keeps each listed font alive, so an address
// here is never that of another font; a font dropped from the cache (still alive in a
// canvas) measures as before.
std::unordered_map<char16_t, std::int32_t>* KnownAdvances(const TRealFont* Font) {
  auto& tables = AdvanceTables();
  const auto it = tables.find(Font);
  return it == tables.end() ? nullptr : &it->second;
}

}  // namespace

std::shared_ptr<const TRealFont> RealiseFont(const TLogFont& Font) {
  TFontCache& cache = Cache();
  // Only what changes the metrics is in the key; escapement, underline and the like
  // are read from the logical font when drawing.
  const TFontCache::TKey key{Font.FaceName, Font.Height, Font.Width, NormalWeight(Font.Weight), Font.Italic};
  auto it = cache.Index.find(key);
  if (it != cache.Index.end()) {
    cache.Order.splice(cache.Order.begin(), cache.Order, it->second);
    return it->second->second;
  }
  auto font = std::make_shared<const TRealFont>(Font);
  ++RealisedCounter();
  cache.Order.emplace_front(key, font);
  cache.Index[key] = cache.Order.begin();
  AdvanceTables()[font.get()];
  if (cache.Order.size() > CacheCapacity) {
    AdvanceTables().erase(cache.Order.back().second.get());
    cache.Index.erase(cache.Order.back().first);
    cache.Order.pop_back();
  }
  return font;
}

std::int64_t RealisedFontCount() { return RealisedCounter(); }

void ResetRealisedFontCache() {
  AdvanceTables().clear();
  Cache().Order.clear();
  Cache().Index.clear();
  RealisedCounter() = 0;
}
