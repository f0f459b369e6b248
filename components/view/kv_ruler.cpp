/*
 * Draws a ruler with ticks and numbers, and the corner piece that shows the unit, into an
 * off-screen image that the paint event merely copies to the screen. Setters store a value and
 * call PaintNow, which has the derived class redraw the whole image through PaintRuler; a resize
 * only marks the image as outdated until the next paint. The ruler's hair line and mouse mark are
 * laid over the finished image by inverting or XOR, so drawing one again at the same place removes
 * it. A full repaint wipes both out and therefore also resets their stored positions.
 */
#include "components/view/kv_ruler.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <cmath>

#include "foundation/tolerance.h"
#include "platform/canvas.h"
#include "platform/system_colors.h"

namespace {

constexpr std::int32_t LongTick = 10;
constexpr std::int32_t ShortTick = 6;
constexpr std::int32_t MouseMarkLength = 20;
// Marks that no mouse mark is drawn. The value lies far from any real coordinate, whereas a small
// negative number could come from a mouse outside the widget.
constexpr std::int32_t NoMark = static_cast<std::int32_t>(0x80000002u);
constexpr double ScreenPixelsPerInch = 96.0;

std::int64_t Round(double V) { return RoundHalfAwayFromZero(V); }

// Gives the number of units in one millimetre, with a pixel taken as 1/96 inch whatever the
// screen. An unknown unit counts as millimetres.
double UnitFactor(TRulerUnit Unit) {
  switch (Unit) {
    case ruCenti: return 0.1;
    case ruMilli: return 1.0;
    case ruInch: return 0.03937007874015748;
    case ruPixel: return ScreenPixelsPerInch / 25.4;
    default: return 1.0;
  }
}

}  // namespace

// --- Common part ---

TKvBaseRuler::TKvBaseRuler(QWidget* Parent)
    : QWidget(Parent), FScaleColor(clWindow), FTickSColor(clWindowText), FTickLColor(clWindowText),
      FColor(clBtnFace), FFont(DefaultCanvasFont()) {
  // Qt then does not clear the background before painting. This relies on paintEvent covering its
  // whole area, which it does because the image is as large as the widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

TKvBaseRuler::~TKvBaseRuler() = default;

void TKvBaseRuler::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  PaintNow();
}

void TKvBaseRuler::SetScaleColor(std::int32_t Value) {
  if (Value == FScaleColor) return;
  FScaleColor = Value;
  PaintNow();
}

void TKvBaseRuler::SetTickSColor(std::int32_t Value) {
  if (Value == FTickSColor) return;
  FTickSColor = Value;
  PaintNow();
}

void TKvBaseRuler::SetTickLColor(std::int32_t Value) {
  if (Value == FTickLColor) return;
  FTickLColor = Value;
  PaintNow();
}

void TKvBaseRuler::SetColor(std::int32_t Value) {
  if (Value == FColor) return;
  FColor = Value;
  PaintNow();
}

void TKvBaseRuler::SetFont(const TLogFont& Value, std::int32_t Colour) {
  FFont = Value;
  FFontColor = Colour;
  // The three derived fonts are rebuilt by the next PaintCommon, not here.
  FontsNeeded = true;
  PaintNow();
}

// Derives the upright font and the two turned ones from FFont. Angles are in tenths of a degree,
// so 900 is a quarter turn; escapement and orientation are set together to turn the line and its
// letters alike. The weight is reduced to bold or default.
void TKvBaseRuler::BuildFonts() {
  TLogFont Base;
  Base.FaceName = FFont.FaceName;
  Base.Height = -FFont.Height;
  Base.Weight = FFont.Weight >= 700 ? 700 : 0;
  Base.Italic = FFont.Italic;
  UprightFont = Base;
  Font90 = Base;
  Font90.Escapement = Font90.Orientation = 900;
  Font270 = Base;
  Font270.Escapement = Font270.Orientation = 2700;
  FontsNeeded = false;
}

TCanvas& TKvBaseRuler::BufferCanvas() {
  // The image follows the widget's size but never gets smaller than 1 by 1, as an empty QImage
  // cannot be painted on. The canvas points to FBuffer, so it has to go before the image is
  // replaced.
  if (!FCanvas || FBuffer.width() != std::max(width(), 1) || FBuffer.height() != std::max(height(), 1)) {
    if (FCanvas) FCanvas->ReleaseDevice();
    FCanvas.reset();
    FBuffer = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    FCanvas = std::make_unique<TCanvas>(&FBuffer);
  }
  return *FCanvas;
}

// Must come first in each PaintRuler: it clears the image, rebuilds the fonts if needed and sets
// TH, the height of a digit, from which the bands and label positions are worked out.
void TKvBaseRuler::PaintCommon(TCanvas& Canvas) {
  Canvas.FillRect(TCanvasRect{0, 0, width(), height()}, FColor);
  if (FontsNeeded) BuildFonts();
  Canvas.SetFont(UprightFont);
  Canvas.SetFontColor(FFontColor);
  TH = Canvas.TextExtent("0").cy;
}

void TKvBaseRuler::DrawRaisedEdge(TCanvas& Canvas) {
  const std::int32_t W = width(), H = height();
  Canvas.FillRect(TCanvasRect{0, 0, W, 1}, clBtnHighlight);
  Canvas.FillRect(TCanvasRect{0, 0, 1, H}, clBtnHighlight);
  // The shadow is drawn after the highlight and so takes the corner pixels at the bottom left and
  // top right.
  Canvas.FillRect(TCanvasRect{0, H - 1, W, H}, clBtnShadow);
  Canvas.FillRect(TCanvasRect{W - 1, 0, W, H}, clBtnShadow);
}

void TKvBaseRuler::PaintNow() {
  TCanvas& Canvas = BufferCanvas();
  PaintRuler(Canvas);
  FPainted = true;
  update();
}

void TKvBaseRuler::paintEvent(QPaintEvent* Event) {
  // FPainted is set only after a canvas was made, so FCanvas exists from here on.
  if (!FPainted) PaintNow();
  FCanvas->ReleaseDevice();
  QPainter Painter(this);
  Painter.drawImage(Event->rect(), FBuffer, Event->rect());
}

void TKvBaseRuler::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  // Nothing is drawn yet, so several resizes in a row cost one drawing.
  FPainted = false;
  update();
}

// --- Ruler ---

TKvRuler::TKvRuler(QWidget* Parent) : TKvBaseRuler(Parent) { resize(200, 33); }

void TKvRuler::SetDirection(TRulerDir Value) {
  if (Value == FDirection) return;
  const bool WasHorizontal = Horizontal();
  FDirection = Value;
  // A change between lying and standing swaps the sides, so a ruler of 200 by 33 becomes 33 by
  // 200.
  if (WasHorizontal != Horizontal()) resize(height(), width());
  PaintNow();
}

void TKvRuler::SetScale(double Value) {
  if (!(Value > 0) || Value == FScale) return;
  FScale = Value;
  PaintNow();
}

void TKvRuler::SetRatio(double Value) {
  // The ratio is the number of units per pixel and is divided by in PixelOf and LabelEvery, so it
  // must be above zero. Written this way round, the test turns away NaN as well.
  if (!(Value > 0) || Value == FRatio) return;
  FRatio = Value;
  PaintNow();
}

void TKvRuler::SetOffset(double Value) {
  if (Value == FOffset) return;
  FOffset = Value;
  PaintNow();
}

void TKvRuler::SetShowMinus(bool Value) {
  if (Value == FShowMinus) return;
  FShowMinus = Value;
  PaintNow();
}

void TKvRuler::SetHairLine(bool Value) {
  if (Value == FHairLine) return;
  FHairLine = Value;
  PaintNow();
}

void TKvRuler::SetHairLineStyle(THairLineStyle Value) {
  if (Value == FHairLineStyle) return;
  FHairLineStyle = Value;
  PaintNow();
}

void TKvRuler::SetUnits(TRulerUnit Value) {
  // The offset is converted by way of millimetres so that the ruler starts at the same place: 25.4
  // mm become 25.4 / 1 * 0.03937, which is 1 inch.
  FOffset = FOffset / UnitFactor(FUnits) * UnitFactor(Value);
  FUnits = Value;
  PaintNow();
}

// Chooses the distance between ticks, in units, from the number of units the ruler shows. A span
// of 350 units gets a tick every 2 units, which makes about 175 ticks.
double TKvRuler::StepFor(std::int64_t b) {
  if (b <= 300) return 1;
  if (b <= 400) return 2;
  if (b <= 1000) return 5;
  if (b <= 2000) return 10;
  if (b <= 5000) return 50;
  if (b <= 10000) return 100;
  if (b <= 50000) return 1000;
  if (b <= 100000) return 5000;
  return 100000;
}

std::int32_t TKvRuler::PixelOf(double V) const {
  // Upright rulers count from the bottom up. With a ratio of 0.5, an offset of 0 and a height of
  // 100, the value 10 lies at pixel 20 on a horizontal ruler but at (50 - 10) / 0.5 = 80 on an
  // upright one.
  const double P = Horizontal() ? (V - FOffset) / FRatio : (height() * FRatio + FOffset - V) / FRatio;
  const std::int64_t Rounded = Round(P);
  // The limit keeps far-off values inside 32 bits and leaves room for the small amounts added when
  // labels are placed.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Rounded, -(1 << 30), 1 << 30));
}

// Ticks start at the edge opposite to the side named by the direction: a ruler at the top has them
// along its bottom edge.
void TKvRuler::DrawTick(TCanvas& Canvas, std::int32_t P, bool Long) {
  const std::int32_t Len = Long ? LongTick : ShortTick;
  Canvas.SetPenColor(Long ? TickLColor() : TickSColor());
  const std::int32_t W = width(), H = height();
  switch (FDirection) {
    case rdTop: Canvas.MoveTo(P, H - 1); Canvas.LineTo(P, H - Len); break;
    case rdBottom: Canvas.MoveTo(P, 0); Canvas.LineTo(P, Len - 1); break;
    case rdLeft: Canvas.MoveTo(W - 1, P); Canvas.LineTo(W - Len, P); break;
    case rdRight: Canvas.MoveTo(0, P); Canvas.LineTo(Len - 1, P); break;
  }
}

std::string TKvRuler::LabelText(double V) const {
  std::int64_t Value = Round(V);
  // Without minus signs, values left of zero are shown by their amount, so the numbers rise on
  // both sides of zero.
  if (!FShowMinus && Value < 0) Value = -Value;
  return std::to_string(Value);
}

// The table's step puts a label on every tenth tick, which leaves too little room for
// long numbers on a short ruler: the labels then go to every 20th, 50th, 100th … tick
// so that the widest number of the ruler, with a small gap, fits between two of them.
std::int64_t TKvRuler::LabelEvery(TCanvas& Canvas, double Step, std::int64_t B) const {
  constexpr std::int32_t Gap = 6;
  std::int32_t widest = 0;
  // The start, the end and the middle of the range stand in for all labels when the widest one is
  // looked for.
  for (double v : {FOffset, FOffset + double(B), FOffset + double(B) / 2})
    widest = std::max(widest, Canvas.TextExtent(LabelText(v)).cx);
  const double pixelsPerStep = Step / FRatio;
  static const std::int64_t Mantissas[3] = {1, 2, 5};
  std::int64_t every = 10;
  // Tries 10, 20, 50, 100, 200 and so on; the power grows only when the mantissa is back at 1.
  // With one pixel per step and a widest label of 18, 24 pixels are needed, so 10 and 20 fail and
  // 50 is taken. The result is always even, which the half-way ticks need.
  for (std::int64_t power = 1, i = 0; power <= 1000000000; i = (i + 1) % 3, power *= i == 0 ? 10 : 1) {
    every = 10 * Mantissas[i] * power;
    if (every * pixelsPerStep >= widest + Gap) break;
  }
  return every;
}

void TKvRuler::DrawLabelOrMidTick(TCanvas& Canvas, double V, std::int64_t N, std::int32_t P) {
  const std::int32_t W = width(), H = height();
  // N counts steps from zero, not from the ruler's edge, so labels stay on the same values while
  // the view scrolls. With a label every 20 steps, 40 gets a number and 30 the short tick between.
  if (N % FLabelEvery == 0) {
    const std::string Text = LabelText(V);
    FLabels.push_back(Text);
    const std::int32_t TW = Canvas.TextExtent(Text).cx;
    // Records the first and last pixel of the label along the ruler. On the left ruler the text
    // runs upwards from its starting point, so the span is counted back from there: a label 20
    // wide at 100 covers 91 to 110 instead of 90 to 109.
    if (Horizontal() || FDirection == rdRight) FLabelSpans.push_back({P - TW / 2, P - TW / 2 + TW - 1});
    else FLabelSpans.push_back({P + TW / 2 - TW + 1, P + TW / 2});
    switch (FDirection) {
      case rdTop: Canvas.TextOut(P - TW / 2, H - TH - 8, Text); break;
      case rdBottom: Canvas.TextOut(P - TW / 2, 8, Text); break;
      case rdLeft: Canvas.TextOut(W - TH - 7, P + TW / 2, Text); break;
      case rdRight: Canvas.TextOut(TH + 7, P - TW / 2, Text); break;
    }
    return;
  }
  // Half-way between two labels, where the room is sure to be free.
  if (N % (FLabelEvery / 2) != 0) return;
  const std::int32_t C = (TH + 14) / 2;
  Canvas.SetPenColor(TickSColor());
  switch (FDirection) {
    case rdTop: Canvas.MoveTo(P, H - C - 2); Canvas.LineTo(P, H - C + 1); break;
    case rdBottom: Canvas.MoveTo(P, C - 1); Canvas.LineTo(P, C + 2); break;
    case rdLeft: Canvas.MoveTo(W - C - 2, P); Canvas.LineTo(W - C + 1, P); break;
    case rdRight: Canvas.MoveTo(C - 1, P); Canvas.LineTo(C + 2, P); break;
  }
}

void TKvRuler::PaintRuler(TCanvas& Canvas) {
  PaintCommon(Canvas);
  // The fresh image holds no hair line. Keeping the old position would make the next move invert a
  // place where none is drawn and so leave a stray line.
  FHairLinePos = -1;
  FLabels.clear();
  FLabelSpans.clear();
  if (!Flat()) DrawRaisedEdge(Canvas);
  const std::int32_t W = width(), H = height(), M = Margin(), L = BandHeight();
  // The font is chosen together with the band, because LabelEvery below measures the labels with
  // the font set on the canvas.
  TCanvasRect Band;
  switch (FDirection) {
    case rdTop: Band = {M, H - L - 1, W - M, H - 8}; Canvas.SetFont(UprightFont); break;
    case rdBottom: Band = {M, 8, W - M, TH + 7}; Canvas.SetFont(UprightFont); break;
    case rdLeft: Band = {W - L, M, W - 8, H - M}; Canvas.SetFont(Font90); break;
    case rdRight: Band = {8, M, L, H - M}; Canvas.SetFont(Font270); break;
  }
  Canvas.FillRect(Band, ScaleColor());
  Canvas.SetBkMode(TRANSPARENT);
  TCanvasPen Pen;
  Pen.Width = 1;
  Canvas.SetPen(Pen);

  // The span in units: units per pixel times the ruler's length in pixels.
  const std::int64_t B = Round(FRatio * Length());
  const double Step = StepFor(B);
  FLabelEvery = LabelEvery(Canvas, Step, B);
  // Ticks and labels sit on whole multiples of the step, counted from the first one at or
  // after the ruler's start, so a view that starts at -1.04 still reads 0, 20, 40 and not
  // -1, 19, 39. Negative values are reached by the same run, so no second pass is needed.
  // Never more ticks than the ruler has pixels to show, however far out the view is.
  const double First = std::ceil(FOffset / Step) * Step;
  const std::int64_t MaxTicks = 2 * static_cast<std::int64_t>(std::max(Length(), 1)) + 2;
  for (std::int64_t k = 0; k < MaxTicks; ++k) {
    const double V = First + k * Step;
    if (!(V < FOffset + B)) break;
    // Every fifth step gets a long tick, counted from zero like the labels.
    DrawTick(Canvas, PixelOf(static_cast<double>(Round(V))), Round(V / Step) % 5 == 0);
  }
  for (std::int64_t k = 0; k < MaxTicks; ++k) {
    const double V = First + k * Step;
    if (!(V < FOffset + B)) break;
    DrawLabelOrMidTick(Canvas, V, Round(V / Step), PixelOf(static_cast<double>(Round(V))));
  }
  Canvas.SetBkMode(OPAQUE);
  Canvas.SetFont(UprightFont);
  MouseMark = NoMark;
}

// Inverts the hair line at FHairLinePos; a second call at the same position restores the image.
// The line style covers one pixel, from P - 1 to P, the other style a bar from the start of the
// ruler up to P. A position of -1 means there is none.
void TKvRuler::InvertHairLine() {
  if (!FHairLine || FHairLinePos == -1) return;
  TCanvas& Canvas = BufferCanvas();
  const std::int32_t W = width(), H = height(), L = BandHeight(), P = FHairLinePos;
  const std::int32_t From = FHairLineStyle == hlsLine ? P - 1 : 1;
  TCanvasRect R;
  switch (FDirection) {
    case rdTop: R = {From, H - L - 1, P, H - 8}; break;
    case rdBottom: R = FHairLineStyle == hlsLine ? TCanvasRect{P - 1, 8, P, L} : TCanvasRect{1, 8, P, TH + 7}; break;
    case rdLeft: R = {W - L, From, W - 8, P}; break;
    case rdRight: R = {8, From, L, P}; break;
  }
  Canvas.InvertRect(R);
  update();
}

void TKvRuler::SetHairLinePos(std::int32_t Value) {
  if (Value == FHairLinePos) return;
  // An outdated image is redrawn first. This sets the position to -1, so the call that would
  // remove the old line then does nothing.
  if (!Painted()) PaintNow();
  InvertHairLine();
  FHairLinePos = Value;
  InvertHairLine();
}

void TKvRuler::DrawMouseMark(std::int32_t Position) {
  TCanvas& Canvas = BufferCanvas();
  TCanvasPen Pen;
  Pen.Color = clYellow;
  // With XOR the same stroke drawn twice gives back the pixels below, which is how MoveMouseMark
  // removes the old mark.
  Pen.Mode = pmXor;
  Canvas.SetPen(Pen);
  const std::int32_t W = width(), H = height();
  switch (FDirection) {
    case rdTop: Canvas.MoveTo(Position, H - 1); Canvas.LineTo(Position, H - MouseMarkLength); break;
    case rdBottom: Canvas.MoveTo(Position, 0); Canvas.LineTo(Position, MouseMarkLength - 1); break;
    case rdLeft: Canvas.MoveTo(W - 1, Position); Canvas.LineTo(W - MouseMarkLength, Position); break;
    case rdRight: Canvas.MoveTo(0, Position); Canvas.LineTo(MouseMarkLength - 1, Position); break;
  }
  update();
}

void TKvRuler::MoveMouseMark(std::int32_t X, std::int32_t Y) {
  // A repaint also sets MouseMark to NoMark, so this must come before the test for an old mark.
  if (!Painted()) PaintNow();
  if (MouseMark != NoMark) DrawMouseMark(MouseMark);
  MouseMark = Horizontal() ? X : Y;
  DrawMouseMark(MouseMark);
}

// --- Corner ---

TKvRulerCorner::TKvRulerCorner(QWidget* Parent) : TKvBaseRuler(Parent) { resize(24, 24); }

void TKvRulerCorner::SetPosition(TCornerPos Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  PaintNow();
}

void TKvRulerCorner::SetUnits(TRulerUnit Value) {
  // There is no early return for an unchanged unit, so a call with the current one still fills in
  // the text and the hint.
  FUnits = Value;
  switch (Value) {
    case ruCenti: FUnitText = "cm"; FHint = "centimeter"; break;
    case ruMilli: FUnitText = "mm"; FHint = "millimeter"; break;
    case ruInch: FUnitText = "in"; FHint = "inch"; break;
    case ruPixel: FUnitText = "px"; FHint = "pixel"; break;
    default: FUnitText.clear(); FHint.clear(); break;
  }
  PaintNow();
}

void TKvRulerCorner::PaintRuler(TCanvas& Canvas) {
  PaintCommon(Canvas);
  if (!Flat()) DrawRaisedEdge(Canvas);
  Canvas.SetBkMode(TRANSPARENT);
  const std::int32_t W = width(), H = height(), M = Margin(), B = BandHeight();
  const std::int32_t TW = Canvas.TextExtent(FUnitText).cx;
  // The two rectangles form an L that carries on the bands of the adjoining rulers: for the left
  // top corner, First has the heights of the top ruler's band and Second the horizontal limits of
  // the left ruler's band.
  TCanvasRect First, Second;
  std::int32_t TX = 0, TY = 0;
  switch (FPosition) {
    case cpLeftTop:
      First = {W - B, H - B - 1, W - M, H - 8};
      Second = {W - B, H - B, W - 8, H - M};
      // Centres the unit text in a width of TH + 4. With a digit height of 12 and a text 16 wide
      // nothing is left over, and the text begins one pixel inside the band.
      TX = W - B + (TH + 4 - TW) / 2 + 1;
      TY = H - B - 1;
      break;
    case cpRightTop:
      First = {M, H - B - 1, B, H - 8};
      Second = {8, H - B, B, H - M};
      TX = (B - TW) / 2 + 2;
      TY = H - B;
      break;
    case cpLeftBottom:
      First = {W - B, 8, W - M, TH + 7};
      Second = {W - B, M, W - 8, B};
      TX = W - B + 1 + (TH + 4 - TW) / 2;
      TY = 8;
      break;
    case cpRightBottom:
      First = {M, 8, B, TH + 7};
      Second = {8, M, B, B};
      TX = (B - TW) / 2 + 2;
      TY = 8;
      break;
  }
  Canvas.FillRect(First, ScaleColor());
  Canvas.FillRect(Second, ScaleColor());
  Canvas.TextOut(TX, TY, FUnitText);
  Canvas.SetBkMode(OPAQUE);
}
