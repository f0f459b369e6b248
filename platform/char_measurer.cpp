/*
 * Measures the characters of one font at a chosen design height, giving widths and the kerning
 * between ASCII characters. The factory builds a measurer that resolves the font once, in its
 * constructor, and both queries then read that raw font. Widths come from Qt's design advances,
 * while kerning is parsed from the bytes of the font's kern table and scaled from font units to
 * the design height.
 */
#include "platform/char_measurer.h"

#include <QFont>
#include <QRawFont>
#include <cmath>
#include <map>

namespace {

// Reads high byte first and checks no bounds, so callers must make sure that At + 1 lies inside
// the array. The bytes FF EC give 65516, which the cast to a signed 16-bit value at the kerning
// field turns into -20.
std::uint16_t BE16(const QByteArray& B, qsizetype At) {
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(B[At]) << 8) | static_cast<std::uint8_t>(B[At + 1]));
}

// Pairs of glyph ids with their kerning in font units, from the horizontal format-0
// subtables of a Microsoft 'kern' table (the kerning the system's text output uses).
// Values of several subtables add up.
std::map<std::pair<quint32, quint32>, int> KernTablePairs(const QByteArray& Kern) {
  std::map<std::pair<quint32, quint32>, int> pairs;
  if (Kern.size() < 4 || BE16(Kern, 0) != 0) return pairs;  // absent, or Apple's format
  const unsigned tables = BE16(Kern, 2);
  qsizetype at = 4;
  for (unsigned t = 0; t < tables && at + 6 <= Kern.size(); ++t) {
    const std::uint16_t coverage = BE16(Kern, at + 4);
    const bool format0 = (coverage >> 8) == 0;
    if (!format0) {
      const std::uint16_t length = BE16(Kern, at + 2);  // all that other formats offer
      // A length below the 6-byte header would not carry the position past that header.
      if (length < 6) break;
      at += length;
      continue;
    }
    if (at + 14 > Kern.size()) break;
    // For example, 11,000 pairs take 14 + 66,000 = 66,014 bytes, which a 16-bit length holds as
    // 478.
    const unsigned count = BE16(Kern, at + 6);
    const qsizetype first = at + 14;
    // The 16-bit length of a big subtable overflows; the pair count is what holds.
    const qsizetype end = first + 6 * static_cast<qsizetype>(count);
    // Minimum values are limits and cross-stream values move glyphs across the line, so neither
    // may be added to horizontal kerning.
    const bool horizontal = (coverage & 1) != 0, minimum = (coverage & 2) != 0, crossStream = (coverage & 4) != 0;
    if (horizontal && !minimum && !crossStream)
      for (qsizetype p = first; p + 6 <= end && p + 6 <= Kern.size(); p += 6)
        pairs[{BE16(Kern, p), BE16(Kern, p + 2)}] += static_cast<std::int16_t>(BE16(Kern, p + 4));
    at = end;
  }
  return pairs;
}

class TRawFontMeasurer : public TCharMeasurer {
public:
  TRawFontMeasurer(const QFont& Font, int DesignHeight) : Height(DesignHeight) {
    QFont design(Font);
    design.setPixelSize(DesignHeight);
    design.setStretch(QFont::Unstretched);
    design.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    design.setWordSpacing(0);
    Raw = QRawFont::fromFont(design);
  }

  double CharWidth(char32_t Ch) const override {
    if (!Raw.isValid()) return 0;
    const char32_t text[] = {Ch};
    const QList<quint32> glyphs = Raw.glyphIndexesForString(QString::fromUcs4(text, 1));
    if (glyphs.isEmpty()) return 0;
    const QList<QPointF> advances = Raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    return advances.isEmpty() ? 0 : std::round(advances.first().x());
  }

  std::vector<TKerningPair> AsciiKerningPairs() const override {
    std::vector<TKerningPair> out;
    if (!Raw.isValid() || Raw.unitsPerEm() <= 0) return out;
    const auto pairs = KernTablePairs(Raw.fontTable("kern"));
    if (pairs.empty()) return out;
    // Glyph id -> the ASCII characters drawn with it.
    std::multimap<quint32, char16_t> chars;
    for (char16_t c = 0x20; c < 0x80; ++c) {
      const QList<quint32> g = Raw.glyphIndexesForString(QString(QChar(c)));
      // Glyph 0 stands for a missing character; keeping it would give its kerning to every
      // character the font lacks.
      if (!g.isEmpty() && g.first() != 0) chars.emplace(g.first(), c);
    }
    // At height 100 with 2048 units per em, -150 units become -7.32 and are rounded to -7.
    const double scale = Height / Raw.unitsPerEm();
    for (const auto& [glyphs, units] : pairs) {
      const auto firsts = chars.equal_range(glyphs.first);
      const auto seconds = chars.equal_range(glyphs.second);
      for (auto f = firsts.first; f != firsts.second; ++f)
        for (auto s = seconds.first; s != seconds.second; ++s)
          out.push_back(TKerningPair{f->second, s->second, static_cast<int>(std::lround(units * scale))});
    }
    return out;
  }

private:
  double Height;
  QRawFont Raw;
};

}  // namespace

std::unique_ptr<TCharMeasurer> CreateDesignFontMeasurer(const QFont& Font, int DesignHeight) {
  return std::make_unique<TRawFontMeasurer>(Font, DesignHeight);
}
