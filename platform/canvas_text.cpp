// Text output of the canvas: measuring, drawing, and character outlines added to an
// open path.
#include <QGlyphRun>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/canvas.h"
#include "platform/canvas_state.h"
#include "platform/codepage.h"

using namespace canvas_detail;

namespace {

// Qt's raster engine takes a glyph from its cache of rendered glyphs whenever the font's
// size times the square root of the transform's determinant is under 64 pixels, also
// when a stretch makes the glyph long and flat (3 pixels high and 1,356 wide in a
// damaged file): FreeType's rasteriser then overflows and Qt copies from a null bitmap.
// Glyphs longer than this along either axis are filled as outlines instead; Qt draws
// every glyph that large as outlines itself unless it is stretched some 16 times over,
// which ordinary text never is.
constexpr double MaxRenderedGlyphPixels = 256;

bool GlyphTooLargeToRender(const QRawFont& Raw, const QTransform& M) {
  const double axis = std::max(std::hypot(M.m11(), M.m12()), std::hypot(M.m21(), M.m22()));
  return !(Raw.pixelSize() * axis <= MaxRenderedGlyphPixels);
}

// Draws the glyphs at their positions under the painter's transform, as cached glyphs
// or, when too large for that, as filled outlines.
void DrawGlyphs(QPainter& Painter, const QRawFont& Raw, const QVector<quint32>& Glyphs,
                const QVector<QPointF>& Positions, double Embolden) {
  if (!GlyphTooLargeToRender(Raw, Painter.transform())) {
    QGlyphRun run;
    run.setRawFont(Raw);
    run.setGlyphIndexes(Glyphs);
    run.setPositions(Positions);
    Painter.drawGlyphRun(QPointF(0, 0), run);
    if (Embolden > 0) Painter.drawGlyphRun(QPointF(Embolden, 0), run);
    return;
  }
  QPainterPath outlines;
  for (qsizetype i = 0; i < Glyphs.size(); ++i) outlines.addPath(Raw.pathForGlyph(Glyphs[i]).translated(Positions[i]));
  Painter.fillPath(outlines, Painter.brush());
  if (Embolden > 0) Painter.fillPath(outlines.translated(Embolden, 0), Painter.brush());
}


bool IsLead932(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

// One character of a Shift-JIS text: its UTF-16 unit, and where its bytes are.
struct TTextChar {
  char16_t Ch;
  std::uint32_t Offset;
  std::uint8_t Bytes;
};

// Visits the characters of Text in order, cut as the code-page conversion cuts them,
// so that each character's bytes and its decoded unit stay together. Nothing is kept:
// measuring a text visits each character once.
template <typename F>
void ForEachTextChar(const std::string& Text, F Visit) {
  const std::u16string decoded = CodePageToUtf16(cpShiftJis, Text);
  const auto bytesAt = [&Text](std::size_t I) -> std::uint8_t {
    const unsigned char b = static_cast<unsigned char>(Text[I]);
    return (IsLead932(b) && I + 1 < Text.size() && Text[I + 1] != 0) ? 2 : 1;
  };
  std::size_t count = 0;
  for (std::size_t i = 0; i < Text.size(); ++count) i += bytesAt(i);
  const bool whole = decoded.size() == count;
  for (std::size_t i = 0, k = 0; i < Text.size(); ++k) {
    const std::uint8_t n = bytesAt(i);
    char16_t ch = 0;
    if (whole) {
      ch = decoded[k];
    } else {
      const std::u16string one = CodePageToUtf16(cpShiftJis, std::string_view(Text).substr(i, n));
      ch = one.empty() ? u'\u30FB' : one[0];
    }
    Visit(TTextChar{ch, std::uint32_t(i), n});
    i += n;
  }
}

std::vector<TTextChar> SplitChars(const std::string& Text) {
  std::vector<TTextChar> chars;
  chars.reserve(Text.size());
  ForEachTextChar(Text, [&chars](const TTextChar& C) { chars.push_back(C); });
  return chars;
}

// Where each glyph of a text line stands: the transform from the glyph's own units
// (origin on the baseline) to device pixels, and the run's underline box.
// Upright glyphs also keep their position in the stretched line frame, so that they
// are drawn as one run.
struct TGlyphPlace {
  quint32 Glyph;
  QTransform Map;
  bool Upright;
  QPointF Position;
};
struct TTextLayout {
  std::vector<TGlyphPlace> Glyphs;
  QTransform Line;       // the line's own frame: origin at the first cell's top left
  QTransform Stretched;  // the line frame with the font's horizontal stretch
  double Length = 0;     // the sum of the advances
};

TTextLayout LayOutText(const TRealFont& Font, const TLogFont& Log, std::int32_t CharExtra, double X, double Y,
                       const std::string& Text, const std::int32_t* Dx) {
  TTextLayout layout;
  const double stretch = Font.XScale();
  const double ascent = Font.AscentF();
  const double cell = Font.CellHeightF();
  // Device y runs downwards, so a counter-clockwise escapement is a negative turn. The
  // escapement is reduced to one turn first: any 32-bit value (the lowest one too) may
  // come from a file, and negating that would overflow.
  layout.Line.translate(X, Y);
  layout.Line.rotate(-(Log.Escapement % 3600) / 10.0);
  layout.Stretched = layout.Line;
  layout.Stretched.scale(stretch, 1.0);
  double x = 0;
  for (const TTextChar& c : SplitChars(Text)) {
    const std::int32_t natural = Font.CharAdvance(c.Ch);
    std::int32_t advance = natural + CharExtra;
    if (Dx) advance = c.Bytes == 2 ? Dx[c.Offset] + Dx[c.Offset + 1] : Dx[c.Offset];
    const quint32 glyph = Font.GlyphIndex(c.Ch);
    if (Font.VerticalForm() && c.Bytes == 2) {
      // A vertical face stands its double-byte characters turned a quarter to the left
      // in their cells, so that the line turned downwards shows them upright.
      QTransform t = layout.Line;
      t.translate(x + natural / 2.0, cell / 2.0);
      t.rotate(-90);
      t.scale(stretch, 1.0);
      t.translate(-natural / stretch / 2.0, ascent - cell / 2.0);
      layout.Glyphs.push_back({glyph, t, false, QPointF()});
    } else {
      const QPointF at(x / stretch, ascent);
      layout.Glyphs.push_back({glyph, QTransform::fromTranslate(at.x(), at.y()) * layout.Stretched, true, at});
    }
    x += advance;
  }
  layout.Length = x;
  return layout;
}

// The underline and strike-out bars of a laid-out line, in the line's frame.
std::vector<QRectF> TextBars(const TRealFont& Font, const TLogFont& Log, double Length) {
  std::vector<QRectF> bars;
  const QRawFont& raw = Font.Raw();
  const double thickness = std::max(1.0, raw.lineThickness());
  const double ascent = Font.AscentF();
  if (Log.Underline) bars.push_back(QRectF(0, ascent + raw.underlinePosition(), Length, thickness));
  if (Log.StrikeOut) bars.push_back(QRectF(0, ascent - raw.xHeight() / 2.0 - thickness / 2.0, Length, thickness));
  return bars;
}

}  // namespace

TCanvasSize TCanvas::TextExtent(const std::string& Text) const {
  const TRealFont& font = RealFont();
  TCanvasSize size;
  size.cy = font.Metrics().Height;
  if (Text.empty()) return size;
  std::int64_t width = 0;
  ForEachTextChar(Text, [&](const TTextChar& C) { width += font.CharAdvance(C.Ch) + CharExtra; });
  size.cx = static_cast<std::int32_t>(std::clamp<std::int64_t>(width, INT32_MIN, INT32_MAX));
  return size;
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) {
  if (PathOpen)
    AddTextToPath(X, Y, Text, nullptr);
  else
    DrawText(X, Y, Text, nullptr);
}

bool TCanvas::ExtTextOut(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx) {
  if (PathOpen) {
    AddTextToPath(X, Y, Text, Dx);
    return true;
  }
  if (!Device) return false;
  DrawText(X, Y, Text, Dx);
  return true;
}

bool ExtTextOutDx(TCanvas& Canvas, std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx) {
  return Canvas.ExtTextOut(X, Y, Text, Dx);
}

void TCanvas::DrawText(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx) {
  if (Text.empty()) return;
  const TRealFont& font = RealFont();
  const QRawFont& raw = font.Raw();
  if (!raw.isValid()) return;
  QPainter* painter = Painter();
  if (!painter) return;
  const TTextLayout layout =
      LayOutText(font, Font, CharExtra, double(X) - WindowOrg.X, double(Y) - WindowOrg.Y, Text, Dx);

  // Text is drawn in the font colour whatever the pen's mix mode, smoothed.
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setRenderHint(QPainter::Antialiasing);
  const QColor colour = ToQColor(Color);
  painter->setPen(colour);
  painter->setBrush(colour);
  const double embolden = font.EmboldenOffset() / font.XScale();
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  for (const TGlyphPlace& g : layout.Glyphs) {
    if (g.Upright) {
      glyphs.push_back(g.Glyph);
      positions.push_back(g.Position);
      continue;
    }
    painter->setTransform(g.Map);
    DrawGlyphs(*painter, raw, {g.Glyph}, {QPointF(0, 0)}, embolden);
  }
  if (!glyphs.isEmpty()) {
    painter->setTransform(layout.Stretched);
    DrawGlyphs(*painter, raw, glyphs, positions, embolden);
  }
  painter->setTransform(layout.Line);
  painter->setPen(Qt::NoPen);
  for (const QRectF& bar : TextBars(font, Font, layout.Length)) painter->drawRect(bar);
  painter->restore();
}

void TCanvas::AddTextToPath(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx) {
  if (Text.empty()) return;
  const TRealFont& font = RealFont();
  const QRawFont& raw = font.Raw();
  if (!raw.isValid()) return;
  // The path keeps logical coordinates.
  const TTextLayout layout = LayOutText(font, Font, CharExtra, X, Y, Text, Dx);
  QPainterPath outline;
  for (const TGlyphPlace& g : layout.Glyphs) outline.addPath(g.Map.map(raw.pathForGlyph(g.Glyph)));
  for (const QRectF& bar : TextBars(font, Font, layout.Length)) {
    QPainterPath box;
    box.addRect(bar);
    outline.addPath(layout.Line.map(box));
  }
  RecordClosedFigures(outline);
}
