#include "platform/canvas.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <vector>

#include "platform/codepage.h"

namespace {

QColor ToQColor(std::int32_t Colour) {
  const auto c = static_cast<std::uint32_t>(Colour);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Windows colour value <-> the 0xAARRGGBB pixels of the image.
QRgb ToPixel(std::int32_t Colour) { return ToQColor(Colour).rgb(); }
std::int32_t FromPixel(QRgb P) { return std::int32_t(qRed(P) | (qGreen(P) << 8) | (qBlue(P) << 16)); }

// Pixels of 32-bit images are read and written in place; other formats go through
// QImage's conversion.
QRgb PixelValue(const QImage& Image, int X, int Y) {
  if (Image.depth() == 32) return reinterpret_cast<const QRgb*>(Image.constScanLine(Y))[X] | 0xFF000000u;
  return Image.pixel(X, Y);
}
void SetPixelValue(QImage& Image, int X, int Y, QRgb Value) {
  if (Image.depth() == 32)
    reinterpret_cast<QRgb*>(Image.scanLine(Y))[X] = Value | 0xFF000000u;
  else
    Image.setPixel(X, Y, Value);
}

bool IsLead932(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

// One character of a Shift-JIS text: its UTF-16 unit, and where its bytes are.
struct TTextChar {
  char16_t Ch;
  std::uint32_t Offset;
  std::uint8_t Bytes;
};

// The characters of Text, cut as the code-page conversion cuts them, so that each
// character's bytes and its decoded unit stay together.
std::vector<TTextChar> SplitChars(const std::string& Text) {
  std::vector<TTextChar> chars;
  chars.reserve(Text.size());
  const QString decoded = SjisToQString(Text);
  std::size_t i = 0;
  while (i < Text.size()) {
    const unsigned char b = static_cast<unsigned char>(Text[i]);
    const std::uint8_t n = (IsLead932(b) && i + 1 < Text.size() && Text[i + 1] != 0) ? 2 : 1;
    chars.push_back({0, std::uint32_t(i), n});
    i += n;
  }
  if (static_cast<std::size_t>(decoded.size()) == chars.size()) {
    for (std::size_t k = 0; k < chars.size(); ++k) chars[k].Ch = decoded[qsizetype(k)].unicode();
  } else {
    for (TTextChar& c : chars) {
      const QString one = SjisToQString(std::string_view(Text).substr(c.Offset, c.Bytes));
      c.Ch = one.isEmpty() ? u'\u30FB' : one[0].unicode();
    }
  }
  return chars;
}

}  // namespace

TLogFont DefaultCanvasFont() {
  TLogFont font;
  font.Height = -12;
  font.FaceName = "ＭＳ Ｐゴシック";
  return font;
}

TCanvas::TCanvas() : Font(DefaultCanvasFont()) {}

TCanvas::TCanvas(QImage* Image) : Target(Image), Font(DefaultCanvasFont()) {}

TCanvas::TCanvas(std::int32_t Width, std::int32_t Height) : Font(DefaultCanvasFont()) { SetSize(Width, Height); }

TCanvas::~TCanvas() = default;

void TCanvas::SetFont(const TLogFont& Value) {
  if (Real && Value == Font) return;
  Font = Value;
  Real.reset();
}

const TRealFont& TCanvas::RealFont() const {
  if (!Real) Real = RealiseFont(Font);
  return *Real;
}

TTextMetrics TCanvas::GetTextMetrics() const {
  TTextMetrics tm = RealFont().Metrics();
  tm.Underlined = Font.Underline;
  tm.StruckOut = Font.StrikeOut;
  return tm;
}

std::int32_t TCanvas::SetTextCharacterExtra(std::int32_t Extra) {
  const std::int32_t old = CharExtra;
  CharExtra = Extra;
  return old;
}

TCanvasSize TCanvas::TextExtent(const std::string& Text) const {
  const TRealFont& font = RealFont();
  TCanvasSize size;
  size.cy = font.Metrics().Height;
  if (Text.empty()) return size;
  std::int64_t width = 0;
  for (const TTextChar& c : SplitChars(Text)) width += font.CharAdvance(c.Ch) + CharExtra;
  size.cx = static_cast<std::int32_t>(std::clamp<std::int64_t>(width, INT32_MIN, INT32_MAX));
  return size;
}

void TCanvas::TextOut(std::int32_t X, std::int32_t Y, const std::string& Text) { DrawText(X, Y, Text, nullptr); }

bool TCanvas::ExtTextOut(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx) {
  if (!Target) return false;
  DrawText(X, Y, Text, Dx);
  return true;
}

bool ExtTextOutDx(TCanvas& Canvas, std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx) {
  return Canvas.ExtTextOut(X, Y, Text, Dx);
}

void TCanvas::DrawText(std::int32_t X, std::int32_t Y, const std::string& Text, const std::int32_t* Dx) {
  if (!Target || Text.empty()) return;
  const TRealFont& font = RealFont();
  const QRawFont& raw = font.Raw();
  if (!raw.isValid()) return;
  const double stretch = font.XScale();
  const double ascent = font.AscentF();
  const double cell = font.CellHeightF();

  QPainter painter(Target);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(ToQColor(Color));
  painter.setBrush(ToQColor(Color));
  // Device y runs downwards, so a counter-clockwise escapement is a negative turn.
  QTransform line;
  line.translate(X, Y);
  line.rotate(-Font.Escapement / 10.0);

  QGlyphRun upright;
  upright.setRawFont(raw);
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  double x = 0;
  for (const TTextChar& c : SplitChars(Text)) {
    const std::int32_t natural = font.CharAdvance(c.Ch);
    std::int32_t advance = natural + CharExtra;
    if (Dx) advance = c.Bytes == 2 ? Dx[c.Offset] + Dx[c.Offset + 1] : Dx[c.Offset];
    const quint32 glyph = font.GlyphIndex(c.Ch);
    if (font.VerticalForm() && c.Bytes == 2) {
      // A vertical face stands its double-byte characters turned a quarter to the left
      // in their cells, so that the line turned downwards shows them upright.
      QTransform t = line;
      t.translate(x + natural / 2.0, cell / 2.0);
      t.rotate(-90);
      t.scale(stretch, 1.0);
      t.translate(-natural / stretch / 2.0, ascent - cell / 2.0);
      painter.setTransform(t);
      QGlyphRun one;
      one.setRawFont(raw);
      one.setGlyphIndexes({glyph});
      one.setPositions({QPointF(0, 0)});
      painter.drawGlyphRun(QPointF(0, 0), one);
      if (font.EmboldenOffset() > 0) painter.drawGlyphRun(QPointF(font.EmboldenOffset() / stretch, 0), one);
    } else {
      glyphs.push_back(glyph);
      positions.push_back(QPointF(x / stretch, ascent));
    }
    x += advance;
  }
  QTransform stretched = line;
  stretched.scale(stretch, 1.0);
  painter.setTransform(stretched);
  if (!glyphs.isEmpty()) {
    upright.setGlyphIndexes(glyphs);
    upright.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), upright);
    if (font.EmboldenOffset() > 0) painter.drawGlyphRun(QPointF(font.EmboldenOffset() / stretch, 0), upright);
  }
  if (Font.Underline || Font.StrikeOut) {
    painter.setTransform(line);
    painter.setPen(Qt::NoPen);
    const double thickness = std::max(1.0, raw.lineThickness());
    if (Font.Underline) painter.drawRect(QRectF(0, ascent + raw.underlinePosition(), x, thickness));
    if (Font.StrikeOut) painter.drawRect(QRectF(0, ascent - raw.xHeight() / 2.0 - thickness / 2.0, x, thickness));
  }
}

std::int32_t TCanvas::Width() const { return Target ? Target->width() : 0; }
std::int32_t TCanvas::Height() const { return Target ? Target->height() : 0; }

void TCanvas::SetSize(std::int32_t W, std::int32_t H) {
  if (Target && !Owned) return;
  Owned = std::make_unique<QImage>(std::max(W, 0), std::max(H, 0), QImage::Format_RGB32);
  Owned->fill(0xFF000000u);
  Target = Owned.get();
}

void TCanvas::FillRect(const TCanvasRect& Rect, std::int32_t Colour, bool Xor) {
  if (!Target) return;
  const int left = std::max(Rect.Left, 0), right = std::min(Rect.Right, Width());
  const int top = std::max(Rect.Top, 0), bottom = std::min(Rect.Bottom, Height());
  const QRgb pixel = ToPixel(Colour);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) SetPixelValue(*Target, x, y, Xor ? (PixelValue(*Target, x, y) ^ (pixel & 0xFFFFFFu)) : pixel);
}

void TCanvas::CopyInvert(std::int32_t X, std::int32_t Y, const TCanvas& Source) {
  if (!Target || !Source.Target) return;
  const int left = std::max(X, 0), right = std::min(X + Source.Width(), Width());
  const int top = std::max(Y, 0), bottom = std::min(Y + Source.Height(), Height());
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      SetPixelValue(*Target, x, y, PixelValue(*Target, x, y) ^ (PixelValue(*Source.Target, x - X, y - Y) & 0xFFFFFFu));
}

std::int32_t TCanvas::Pixel(std::int32_t X, std::int32_t Y) const {
  if (!Target || X < 0 || Y < 0 || X >= Width() || Y >= Height()) return -1;
  return FromPixel(Target->pixel(X, Y));
}
