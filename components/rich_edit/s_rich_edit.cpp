/*
 * Shows Shift-JIS text in a box that can be turned to an angle and set horizontally or vertically,
 * and handles its caret, mouse and focus. Setters store a value, then move the window through
 * UpdatePlacement or mark the picture stale through Repaint. Paint later draws background, text,
 * selection, composition and caret into an off-screen image, which paintEvent copies to the
 * screen. MeasureCell works out the advances that drawing, caret placing, hit testing and
 * auto-sizing read, so these agree as long as Cells and LineHeights match Lines. The cell for the
 * byte at column n has index n + 1.
 */
#include "components/rich_edit/s_rich_edit.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/sjis_string.h"
#include "model/text/vertical_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/system_colors.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
double Radians(double Degrees) { return Degrees * Pi / 180.0; }

// Round half to even, as the editor rounds everywhere; out of range is a range error.
std::int32_t RoundInt(double X) {
  // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  const double r = std::nearbyint(X);
  // The test is written as a negated range so that NaN, which fails both comparisons, throws as
  // well.
  if (!(r >= double(std::numeric_limits<std::int32_t>::min()) && r <= double(std::numeric_limits<std::int32_t>::max())))
    throw std::range_error("Range check error");
  return static_cast<std::int32_t>(r);
}

// Trunc that saturates instead of overflowing (a size typed as 1e300 is no crash).
std::int32_t TruncInt(double X) {
  // NaN is the one value unequal to itself; clamp would let it through, and casting it to an
  // integer is undefined.
  if (!(X == X)) return 0;
  // The clamp comes before the cast because casting a value beyond 32 bits is undefined; 1e300
  // ends as 1000000000.
  return static_cast<std::int32_t>(std::clamp<double>(std::trunc(X), -1e9, 1e9));
}

std::int32_t Len(const std::string& S) { return static_cast<std::int32_t>(S.size()); }

bool SameFace(const std::string& A, const std::string& B) {
  // Bytes in the range a to z are folded to capitals and others must match exactly, so "Arial"
  // equals "ARIAL".
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// A half-width kana followed by the sound mark that joins it, at byte I.
bool JoinedPair(const std::string& Line, const std::vector<std::uint8_t>& Map, std::size_t I) {
  // The byte types alone do not settle it: the conversion to full width must also turn the two
  // bytes into one character. A mark after a kana it cannot join stays a unit of its own.
  return I + 1 < Line.size() && I + 1 < Map.size() && Map[I] == tcSingleByte &&
         (Map[I + 1] == tcVoicedMark || Map[I + 1] == tcSemiVoicedMark) && LengthMB(HanToZen(Line.substr(I, 2))) == 1;
}

// Restores PlacementReady when placement leaves, also through an exception.
class TPlacementGuard {
public:
  // While the flag is down, the resize and move handlers and the size setters return early, so the
  // geometry change made by placement is not taken for one from outside. In the body Flag is the
  // parameter, which refers to the same bool as the member.
  explicit TPlacementGuard(bool& Flag) : Flag(Flag) { Flag = false; }
  // The flag is raised without regard to its earlier value, so a guard may be made only while the
  // flag is true; UpdatePlacement tests that first.
  ~TPlacementGuard() { Flag = true; }
  TPlacementGuard(const TPlacementGuard&) = delete;
  TPlacementGuard& operator=(const TPlacementGuard&) = delete;

private:
  bool& Flag;
};

}  // namespace

// Goes Length from P in the direction Angle and rounds to a whole pixel: from X 10 at angle 0 a
// length of 2.5 gives 12. Chained calls round at every leg, so shapes that must meet have to take
// the same legs in the same order.
TCanvasPoint PolarToPixel(TCanvasPoint P, double Angle, double Length) {
  return {RoundInt(P.X + Length * std::cos(Angle)), RoundInt(P.Y + Length * std::sin(Angle))};
}

void RotateAbout(double& X, double& Y, double PX, double PY, double CX, double CY, double Angle) {
  // Without a turn the point is copied as it is, free of any rounding from sine and cosine.
  if (Angle == 0) {
    X = PX;
    Y = PY;
    return;
  }
  const double c = std::cos(Angle), s = std::sin(Angle);
  X = CX + (PX - CX) * c - (PY - CY) * s;
  Y = CY + (PX - CX) * s + (PY - CY) * c;
}

// A negative A is a system colour and is looked up first. With B as 0 the function just resolves a
// colour to its 24-bit RGB value, which is how the methods here use it.
std::int32_t XorPixelColor(std::int32_t A, std::int32_t B) {
  // A 32-bit device realises every colour exactly; system colours become their RGB.
  const std::int32_t a = A < 0 ? (SystemColorToRgb(A) & 0xFFFFFF) : (A & 0xFFFFFF);
  return a ^ (B & 0xFFFFFF);
}

std::string TypedTextToSjis(const QString& Text) {
  std::string out;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text.at(i);
    // A surrogate pair is one character beyond the 16-bit range and costs a single question mark;
    // the second half is skipped with it.
    if (c.isHighSurrogate() && i + 1 < n && Text.at(i + 1).isLowSurrogate()) {
      out += '?';
      ++i;
      continue;
    }
    // Half a pair standing alone becomes a question mark too, while a zero character is dropped
    // and leaves nothing.
    if (c.isSurrogate() || c.unicode() == 0) {
      if (c.unicode() != 0) out += '?';
      continue;
    }
    // Characters are converted one at a time, so one that yields no bytes is replaced by itself
    // and its neighbours survive.
    const std::string bytes = QStringToSjis(QString(c));
    out += bytes.empty() ? std::string("?") : bytes;
  }
  return out;
}

TSRichEdit::TSRichEdit(QWidget* AParent) : QWidget(AParent), TCustomSRichEdit(AParent) {
  setAttribute(Qt::WA_InputMethodEnabled);
  // Qt need not erase the background first, because paintEvent covers the whole widget with the
  // buffer image.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  BlinkTimer = new QTimer(this);
  connect(BlinkTimer, &QTimer::timeout, this, [this] { BlinkTimerTick(); });
  PixelsPerInch = 96;
  // Points per pixel: 72 / 96 is 0.75, so a 9 point cell is 9 / 0.75 = 12 pixels high.
  UnitsPerPixel = 72.0 / PixelsPerInch;
  PenColor = LayerColor = 0;
  AutoLocalMode = true;
  Left = x();
  Top = y();
  // The caret format starts from the control's font: 9 points of the default face.
  CaretFormat.OnChange = nullptr;
  const double size = 9;
  CaretFormat.Width = CaretFormat.Height = size;
  CaretFormat.PixelWidth = CaretFormat.PixelHeight = TruncInt(std::ceil(size / UnitsPerPixel));
  CaretFormat.FontName = "ＭＳ ゴシック";
  // The handler is attached after the first values are in, so filling the format does not call
  // CurCellChanged on a half-built editor.
  CaretFormat.OnChange = [this](TCellInfo&, TCellChanges Changes) { CurCellChanged(Changes); };
  SetColor(0xFFFFFF);
  ScrollBar = new QScrollBar(Qt::Vertical, this);
  ScrollBar->hide();
  ScrollBar->setFocusPolicy(Qt::NoFocus);
  ScrollBar->setSingleStep(1);
  connect(ScrollBar, &QScrollBar::valueChanged, this, [this] { ScrollBarChange(); });
  // The scroll bar has to exist by now: the first placement can bring a resize event, and
  // resizeEvent moves the bar without testing the pointer.
  EnsureBuffer();
  UpdatePlacement();
}

TSRichEdit::~TSRichEdit() { BlinkTimer->stop(); }

// --- Properties ---

void TSRichEdit::SetBorderStyle(TBorderStyle Value) {
  if (Value == BorderStyle) return;
  BorderStyle = Value;
  Repaint();
}

void TSRichEdit::SetScrollBars(TScrollStyle Value) {
  if (Value == ScrollBars) return;
  ScrollBars = Value;
  Repaint();
}

void TSRichEdit::ScrollBarChange() {
  // The highest position that still leaves a full page in view: with a maximum of 20 and a page of
  // 5 it is 16, so 18 is set back to 16. A page size of 0 switches the limit off.
  const std::int32_t last = ScrollBar->maximum() - ScrollPageSize + 1;
  if (ScrollPageSize > 0 && ScrollBar->value() > last) {
    ScrollBar->setValue(last);  // comes back here once more with the clamped position
    return;
  }
  FirstVisibleLine = ScrollBar->value();
}

// Left and Top are the parent coordinates of the base point that KitenPos picks on the box. They
// equal the window's corner only when that point happens to fall there.
void TSRichEdit::SetLeft(std::int32_t Value) {
  if (Value == Left) return;
  Left = Value;
  UpdatePlacement();
}

void TSRichEdit::SetTop(std::int32_t Value) {
  if (Value == Top) return;
  Top = Value;
  UpdatePlacement();
}

// Takes both coordinates in one placement; SetLeft followed by SetTop would place the window
// twice.
void TSRichEdit::SetPosition(std::int32_t X, std::int32_t Y) {
  if (X == Left && Y == Top) return;
  Left = X;
  Top = Y;
  UpdatePlacement();
}

void TSRichEdit::SetWidth(std::int32_t Value) {
  // A change that arrives while placement is running is dropped, not kept for later.
  if (!PlacementReady || Value == Width) return;
  Width = Value;
  UpdatePlacement();
}

void TSRichEdit::SetHeight(std::int32_t Value) {
  if (!PlacementReady || Value == Height) return;
  Height = Value;
  UpdatePlacement();
}

void TSRichEdit::SetAngle(double Value) {
  if (!std::isfinite(Value)) return;
  // fmod keeps the sign of its argument, so negative angles get a full turn added: -90 becomes
  // 270, and 720 becomes 0.
  double a = std::fmod(Value, 360.0);
  if (a < 0) a += 360.0;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which has to wrap to 0 to
  // stay below a full turn.
  if (a >= 360.0) a -= 360.0;
  if (a == Angle) return;
  Angle = a;
  UpdatePlacement();
  Repaint();
}

void TSRichEdit::SetKitenPos(TSRichPos Value) {
  KitenPos = Value;
  UpdatePlacement();
}

void TSRichEdit::SetColor(std::int32_t Value) {
  Color = Value;
  // The caret and the selection are drawn by XOR with this value. A colour XORed with itself is 0,
  // so the background turns black under them; on a black background XOR with 0 would change
  // nothing, hence white there.
  CaretXorColor = Value != 0 ? XorPixelColor(Value, 0) : 0xFFFFFF;
  Repaint();
}

// No cell needs changing here, since DrawnColor reads BlockColor directly for cells of mode 3.
void TSRichEdit::SetBlockColor(std::int32_t Value) {
  if (Value == BlockColor) return;
  BlockColor = Value;
  Repaint();
}

void TSRichEdit::SetLayerColor(std::int32_t Value) {
  if (Value == LayerColor) return;
  LayerColor = Value;
  RefreshModeColors(1);
  Repaint();
}

void TSRichEdit::SetPenColor(std::int32_t Value) {
  if (Value == PenColor) return;
  PenColor = Value;
  RefreshModeColors(2);
  Repaint();
}

// Cells of mode 1 follow the layer colour and those of mode 2 the pen colour. The new colour is
// also stored in the cells themselves, because DrawLine compares the stored colours when it joins
// underlines and strike-outs.
void TSRichEdit::RefreshModeColors(std::int32_t Mode) {
  if (Mode != 1 && Mode != 2) return;
  const std::int32_t colour = Mode == 1 ? LayerColor : PenColor;
  for (std::int32_t i = 0; i < Cells.Count(); ++i)
    if (TCellItem* item = Cells.Items(i))
      for (std::int32_t k = 0; k < item->Count(); ++k)
        if (item->Items(k).ColorMode == Mode) item->Items(k).SetColor(colour);
}

void TSRichEdit::SetMinWidth(std::int32_t Value) {
  if (Value == MinWidth) return;
  MinWidth = Value;
  ContentChanged = true;
  // Without AutoSize this returns at once and the new minimum is just kept for later.
  AutoSizeToContent();
}

void TSRichEdit::SetMinHeight(std::int32_t Value) {
  if (Value == MinHeight) return;
  MinHeight = Value;
  ContentChanged = true;
  AutoSizeToContent();
}

void TSRichEdit::SetRgnMinWidth(std::int32_t Value) {
  // The sign is dropped, but the lowest 32-bit number has no positive counterpart and abs would
  // overflow on it, so it becomes the highest number.
  Value = Value == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : std::abs(Value);
  if (Value == RgnMinWidth) return;
  RgnMinWidth = Value;
  UpdatePlacement();
}

void TSRichEdit::SetRgnMinHeight(std::int32_t Value) {
  Value = Value == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : std::abs(Value);
  if (Value == RgnMinHeight) return;
  RgnMinHeight = Value;
  UpdatePlacement();
}

void TSRichEdit::SetAutoSize(bool Value) {
  if (Value == AutoSize) return;
  AutoSize = Value;
  if (!Value) return;
  // AutoSize and an alignment exclude each other: switching AutoSize on clears Align here, and
  // SetAlign refuses a new one while it is on. Switching it off leaves the box at its present
  // size.
  Align = alNone;
  AutoSizeToContent();
  ContentChanged = true;
  DoChange();
}

void TSRichEdit::SetAlign(TAlign Value) {
  if (!AutoSize) {
    Align = Value;
    return;
  }
  // Asking for no alignment already agrees with AutoSize, so it passes without a message. For
  // other values Align stays unchanged after the message.
  if (Value == alNone) return;
  TMessageBoxRequest box;
  box.Title = "Kivado";
  box.Text = "AutoSizeの状態でAlignを設定することは出来ません";
  box.IconId = idiMessageError;
  box.Buttons = {{"OK", IDOK}};
  box.Owner = this;
  ShowPlatformMessageBox(box);
}

void TSRichEdit::SetLines(const TCustomStrings* Value) {
  if (!Value) return;
  // The strings are copied before Clear because Value may be this editor's own Lines, which would
  // otherwise be emptied before being read.
  const std::vector<std::string> copy = Value->Items();
  Lines.Clear();
  for (const std::string& s : copy) Lines.Add(s);
  SelectionChanged();
  Repaint();
}

void TSRichEdit::setVisible(bool Visible) {
  // Both base classes have a visibility of their own. The old state is read before Qt's call, so
  // that the second base is told only of a real change.
  const bool changed = Visible != GetVisible();
  QWidget::setVisible(Visible);
  if (changed) TCustomSRichEdit::SetVisible(Visible);
}

// --- Placement ---

std::array<TCanvasPoint, 5> TSRichEdit::BoxOutline(std::int32_t Inset) const {
  // Y grows downwards on the canvas, so the negated angle makes a positive Angle turn the box
  // anticlockwise on the screen.
  const double a = -Radians(Angle);
  const double w = Width, h = Height, i = Inset;
  const double corners[5][2] = {{i, i}, {w - i, i}, {w - i, h - i}, {i, h - i}, {i, i}};
  const double outer[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
  std::array<TCanvasPoint, 5> p{}, o{};
  for (int k = 0; k < 5; ++k) {
    double x = 0, y = 0;
    RotateAbout(x, y, corners[k][0], corners[k][1], 0, 0, a);
    p[std::size_t(k)] = {RoundInt(x), RoundInt(y)};
    RotateAbout(x, y, outer[k][0], outer[k][1], 0, 0, a);
    o[std::size_t(k)] = {RoundInt(x), RoundInt(y)};
  }
  // The shift that puts the whole box at the window's corner moves the inset outline
  // with it, so every inset corner lies inside the box whatever the angle.
  std::int32_t minX = o[0].X, minY = o[0].Y;
  // Example: a box 100 wide and 50 high at 90 degrees has its first corner at (0, 0) and its
  // second at (0, -100). The lowest Y is -100, so the shift puts the first corner at (0, 100).
  // Point 0 thus stays the corner where the text begins, wherever it lands in the window.
  for (const TCanvasPoint& q : o) {
    minX = std::min(minX, q.X);
    minY = std::min(minY, q.Y);
  }
  for (TCanvasPoint& q : p) {
    q.X -= minX;
    q.Y -= minY;
  }
  return p;
}

TCanvasRect TSRichEdit::TextRect() const {
  TCanvasRect r{0, 0, width(), height()};
  if (BorderStyle != bsNone) r = {2, 2, width() - 2, height() - 2};
  // A shown vertical bar takes the right 17 pixels (its 16 and a gap).
  const bool barShown = (ScrollBars == ssVertical || ScrollBars == ssBoth) && ScrollBar && !ScrollBar->isHidden();
  // The bar's own hidden flag was asked, as isVisible would also be false while a parent window is
  // not shown.
  if (barShown) r.Right = width() - 17;
  return r;
}

void TSRichEdit::UpdatePlacement() {
  // Placement sets the geometry, which can lead back here through events; the inner call ends at
  // once.
  if (!PlacementReady) return;
  QRect placed;
  {
    TPlacementGuard guard(PlacementReady);
    const double a = -Radians(Angle);
    // The nine base points are numbered column by column: the quotient picks left, centre or right
    // and the remainder top, middle or bottom. For 5 these are 1 and 2, the middle of the bottom
    // edge.
    const std::int32_t column = KitenPos / 3, row = KitenPos % 3;
    const double bx = column == 0 ? 0 : column == 1 ? Width / 2 : Width;
    const double by = row == 0 ? 0 : row == 1 ? Height / 2 : Height;
    const double corners[5][2] = {{0, 0}, {double(Width), 0}, {double(Width), double(Height)}, {0, double(Height)}, {0, 0}};
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 5; ++k) {
      double x = 0, y = 0;
      // The corners are turned about the base point, so their extremes are offsets from Left and
      // Top. Unturned, with Left 200, Width 101 and a centre column, the base is 50 from the left
      // edge and the window starts at 150.
      RotateAbout(x, y, corners[k][0] - bx, corners[k][1] - by, 0, 0, a);
      const std::int32_t px = RoundInt(x), py = RoundInt(y);
      if (k == 0) {
        minX = maxX = px;
        minY = maxY = py;
      }
      minX = std::min<std::int64_t>(minX, px);
      maxX = std::max<std::int64_t>(maxX, px);
      minY = std::min<std::int64_t>(minY, py);
      maxY = std::max<std::int64_t>(maxY, py);
    }
    // Qt windows stay far inside 32 bits; larger boxes are cut to what a window can be.
    static constexpr std::int64_t limit = 1 << 24;
    const auto fit = [](std::int64_t V) { return static_cast<int>(std::clamp<std::int64_t>(V, -limit, limit)); };
    // The sums are taken in 64 bits, since two 32-bit corners can lie further apart than 32 bits
    // hold. The region minimums widen the window only; its mask still follows the box.
    placed = QRect(fit(Left + minX), fit(Top + minY), fit(std::max<std::int64_t>(RgnMinWidth, maxX - minX)),
                   fit(std::max<std::int64_t>(RgnMinHeight, maxY - minY)));
    // Stored before the call, because Qt may deliver the resize and move events of a hidden widget
    // later, when PlacementReady is true again. The handlers then know the geometry as their own
    // by comparing it with this one.
    PlacedGeometry = placed;
    setGeometry(placed);
    EnsureBuffer();
    const std::array<TCanvasPoint, 5> outline = BoxOutline(0);
    QPolygon polygon;
    for (int k = 0; k < 4; ++k) polygon << QPoint(outline[std::size_t(k)].X, outline[std::size_t(k)].Y);
    // The mask cuts the window to the turned box, so the corners around it neither show nor take
    // mouse clicks.
    const QRegion region(polygon, Qt::WindingFill);
    // An empty box would unmask the whole window; a one-pixel mask keeps it hidden.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
  }
  Repaint();
}

void TSRichEdit::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ScrollBar->setGeometry(width() - 16, 0, 16, height());
  // The buffer follows any size change, including those placement made itself, which leave at the
  // next test.
  EnsureBuffer();
  if (!PlacementReady || Event->size() == PlacedGeometry.size()) return;
  // Sized from outside (a layout): the box takes the window's size.
  try {
    PlacedGeometry.setSize(Event->size());
    // Written directly: SetWidth would place the window before the new height is known.
    Width = Event->size().width();
    Height = Event->size().height();
    MeasureLineHeights();
    UpdatePlacement();
  } catch (const std::exception&) {
    // The size the window was given stays; a box too large to place is no failure.
  }
}

void TSRichEdit::moveEvent(QMoveEvent* Event) {
  QWidget::moveEvent(Event);
  if (!PlacementReady || pos() == PlacedGeometry.topLeft()) return;
  // Moved from outside: the base point moves with the window.
  const QPoint delta = pos() - PlacedGeometry.topLeft();
  PlacedGeometry.moveTopLeft(pos());
  // The distance from the window's corner to the base point does not change in a move, so the same
  // shift fits any angle and base point: from (10, 10) to (30, 15) adds 20 and 5.
  Left += delta.x();
  Top += delta.y();
}

void TSRichEdit::GetCaretPoint(std::int32_t& X, std::int32_t& Y) {
  X = Y = 0;
  double adv = 0, length = 0;
  if (Lines.Count() > 0 && CaretLine >= 0 && CaretLine < Lines.Count()) {
    // The caret column may lie beyond the end of the line; the caret then shows after the last
    // character.
    const std::int32_t n = std::min(Len(Lines[CaretLine]), CaretCol);
    adv = AdvanceBefore(CaretLine, n);
    length = LineAdvance(CaretLine);
  }
  const std::int32_t column = KitenPos / 3;
  const double align = column == 0 ? 0 : column == 1 ? (Width - length) / 2 : Width - length;
  X = RoundInt(align + adv);
  // Keeps the caret inside the right edge: in a box 100 wide, 99 becomes 98. Vertical text moves
  // it by 3 more afterwards, which is why the upper limit is tested again below.
  if (X >= Width - 1) X = Width - 2;
  Y = RoundInt(TextHeightBefore(CaretLine));
  if (Vertical) X += 3;
  if (X > Width) X = Width - 1;
  if (Y > Height) Y = Height - 1;
  const TCanvasPoint o = BoxOutline(2)[0];
  // X and Y are still distances along and across the text. The two legs turn them into window
  // pixels, starting at the box corner moved in by 2 pixels; 90 - Angle is the direction from one
  // line to the next.
  TCanvasPoint p = PolarToPixel(o, -Radians(Angle), X);
  p = PolarToPixel(p, Radians(90 - Angle), Y);
  X = std::max(p.X, 0);
  Y = std::max(p.Y, 0);
}

void TSRichEdit::ToggleCaret() {
  // The XOR must meet a current picture, because a later full repaint would wipe the caret while
  // CaretDrawn still counted it as shown.
  if (Dirty) Paint();
  CaretDrawn = !CaretDrawn;
  TCanvas& c = *BufferCanvas;
  TCanvasPen pen;
  pen.Color = CaretXorColor;
  pen.Width = 2;
  // Drawing the same line twice by XOR restores the pixels, so one method both shows and removes
  // the caret. This holds only while CaretPoint, CaretLength and the angle are unchanged between
  // the two calls.
  pen.Mode = pmXor;
  pen.Style = psSolid;
  c.SetPen(pen);
  const TCanvasPoint end = PolarToPixel(CaretPoint, Radians(90 - Angle), CaretLength);
  c.MoveTo(CaretPoint.X, CaretPoint.Y);
  c.LineTo(end.X, end.Y);
  c.SetPenMode(pmCopy);
  update();
}

// --- Measuring ---

TCellInfo TSRichEdit::MeasureCell(const std::string& Text, const TCellInfo& Template) {
  TCellInfo c(Template);
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(Text, map);
  // Taken from the text as given and used to choose the font. The later singleText is taken after
  // the conversion to full width and decides the advance, so the two can differ for rotated
  // vertical text.
  bool single = Text.empty() || map[0] != tcLeadByte || Text.size() < 2;
  std::string text = Text;
  if (single && Vertical && VerticalRotate) text = HanToZen(Text);
  if (AutoLocalMode) {
    // Sizes are cut, not rounded, to whole pixels: 10 points at 0.75 points per pixel are 13.33
    // and give 13.
    c.PixelWidth = TruncInt(c.Width / UnitsPerPixel);
    c.PixelHeight = TruncInt(c.Height / UnitsPerPixel);
    c.PixelSpace = TruncInt(c.Space / UnitsPerPixel);
  } else if (OnPixelSize) {
    OnPixelSize(*this, c.Width, c.PixelWidth);
    OnPixelSize(*this, c.Height, c.PixelHeight);
    OnPixelSize(*this, c.Space, c.PixelSpace);
  } else {
    c.PixelWidth = TruncInt(c.Width * PixelsPerUnit);
    c.PixelHeight = TruncInt(c.Height * PixelsPerUnit);
    c.PixelSpace = TruncInt(c.Space * PixelsPerUnit);
  }
  // While the editor is not visible just the pixel sizes are renewed; advances and text sizes stay
  // as the template had them.
  if (!GetVisible()) return c;
  MakeByteTypeMap(text, map);
  const bool singleText = text.empty() || map[0] != tcLeadByte || text.size() < 2;
  // A cell already marked as measured keeps its reference figures and has just the scaling below
  // redone.
  if (!c.Measured) {
    c.Measured = true;
    // The reference metrics depend on the face, the styles and the text alone; a text
    // measured once is not measured on the canvas again.
    const TReferenceKey key{c.FontName, c.Styles, single, text, MeasureSize};
    auto known = ReferenceMetrics.find(key);
    if (known == ReferenceMetrics.end()) {
      // The cache is emptied as a whole once it holds more than 4096 entries, which bounds its
      // memory at the price of measuring again.
      if (ReferenceMetrics.size() > 4096) ReferenceMetrics.clear();
      ++GlyphMeasureCount;
      TCellInfo t;
      t.FontName = c.FontName;
      t.Styles = c.Styles;
      t.PixelWidth = 0;
      const std::int32_t reference = std::max(MeasureSize, 1);
      TReference m;
      // Some sizes may yield no width, so smaller ones are tried until one does: from 1000 the
      // sizes are 1000, 500, 333 and so on down to 111. The size that worked is kept in RefSize,
      // by which the figures are divided later.
      for (std::int32_t i = 1; i <= 9; ++i) {
        m.Size = std::max(reference / i, 1);
        t.PixelHeight = m.Size;
        SelectCellFont(t, single);
        m.Proportional = t.Proportional;
        const TCanvasSize extent = BufferCanvas->TextExtent(text);
        m.Width = extent.cx;
        m.Height = extent.cy;
        if (m.Width != 0 || text.empty()) break;
      }
      known = ReferenceMetrics.emplace(key, m).first;
    }
    c.Proportional = known->second.Proportional;
    c.RefTextWidth = known->second.Width;
    c.RefTextHeight = known->second.Height;
    c.RefSize = known->second.Size;
  }
  const double rs = c.RefSize > 0 ? c.RefSize : 1;
  // A Width of 0 means no width of its own: the height then sets the scale in both directions.
  const double w = c.Width != 0 ? c.Width : c.Height;
  const double upp = UnitsPerPixel != 0 ? UnitsPerPixel : 1;
  const auto clampInt = [](double X) { return TruncInt(std::nearbyint(X)); };
  if (AutoLocalMode) {
    // The reference figure is scaled to the cell: 500 wide at size 1000, for 9 points at 0.75
    // points per pixel, gives 500 / 1000 * 9 / 0.75 = 6 pixels.
    c.PixelAdvance = clampInt(c.RefTextWidth / rs * w / upp);
    c.PixelTextHeight = clampInt(c.RefTextHeight / rs * c.Height / upp);
    c.BoxHeight = c.RefTextHeight / rs * c.Height / upp;
  } else {
    c.PixelAdvance = clampInt(c.RefTextWidth / rs * w * PixelsPerUnit);
    c.PixelTextHeight = clampInt(c.RefTextHeight / rs * c.Height * PixelsPerUnit);
    c.BoxHeight = c.PixelHeight;
  }
  if (c.Proportional) {
    c.Advance = AutoLocalMode ? c.RefTextWidth / rs * w / upp
                              : c.RefTextWidth / rs * (c.Width != 0 ? c.PixelWidth : c.PixelHeight);
  } else if (c.Width == 0) {
    // In a fixed-pitch face the advance comes from the box height and not from the glyph: full
    // height for a double-byte character, half for a single byte.
    c.Advance = singleText ? c.BoxHeight / 2 : c.BoxHeight;
  } else {
    // With Width 18, Height 9 and a box height of 12 the advance is 24 for a double-byte character
    // and 12 for a single byte.
    c.Advance = c.Height != 0 ? c.Width / c.Height * c.BoxHeight : 0;
    if (singleText) c.Advance /= 2;
  }
  // Advances and heights are summed over lines and end in RoundInt, which throws on infinity and
  // NaN; 0 keeps such a cell harmless to its line.
  if (!std::isfinite(c.Advance)) c.Advance = 0;
  if (!std::isfinite(c.BoxHeight)) c.BoxHeight = 0;
  return c;
}

bool TSRichEdit::SelectCellFont(TCellInfo& Cell, bool SingleByte) {
  // Returns true when the canvas already has the wanted font. The cache stands for the font last
  // set on BufferCanvas, so code that sets another one there must go through this method or clear
  // FontCache.Valid, as EnsureBuffer does for a new canvas.
  if (FontCache.Valid && SameFace(FontCache.Face, Cell.FontName) && FontCache.Styles == Cell.Styles &&
      FontCache.PixelWidth == Cell.PixelWidth && FontCache.PixelHeight == Cell.PixelHeight &&
      FontCache.Angle == Angle && FontCache.Turned == (SingleByte && VerticalRotate && Vertical)) {
    Cell.Proportional = FontCache.Proportional;
    return true;
  }
  FontCache.Valid = true;
  FontCache.Face = Cell.FontName;
  FontCache.Styles = Cell.Styles;
  FontCache.PixelWidth = Cell.PixelWidth;
  FontCache.PixelHeight = Cell.PixelHeight;
  FontCache.Angle = Angle;
  const bool turned = SingleByte && VerticalRotate && Vertical;
  FontCache.Turned = turned;
  std::int32_t h = Cell.PixelHeight != 0 ? Cell.PixelHeight : 1;
  std::int32_t w = Cell.PixelWidth;
  TCanvas& canvas = *BufferCanvas;
  TLogFont probe;
  // The pitch is tested on a plain font, without turn, width or style, so the answer belongs to
  // the face alone.
  probe.Height = std::min(std::abs(h), 20000);
  probe.FaceName = Cell.FontName;
  canvas.SetFont(probe);
  // A face of fixed pitch gives the narrow and the wide letter one advance.
  const auto variablePitch = [&canvas] {
    const TRealFont& f = canvas.RealFont();
    return f.CharAdvance(u'i') != f.CharAdvance(u'W');
  };
  const bool proportional = variablePitch();
  const auto build = [&](std::int32_t Height, std::int32_t WidthSource) {
    TLogFont f;
    f.Height = std::clamp(Height, -20000, 20000);
    // The font's width is that of an average narrow letter, half a full-width cell: a cell 24
    // pixels wide asks for 12. Zero lets the font keep its natural width.
    f.Width = WidthSource >= 1 ? std::min(WidthSource / 2, 20000) : 0;
    // Font angles are in tenths of a degree, so 45.5 degrees is 455 and a quarter turn adds 900.
    f.Escapement = f.Orientation = TruncInt(Angle * 10) + (turned ? 900 : 0);
    f.Weight = (Cell.Styles & csBold) ? 700 : 400;
    f.Italic = (Cell.Styles & csItalic) != 0;
    f.FaceName = Cell.FontName;
    canvas.SetFont(f);
  };
  build(h, proportional ? 0 : w);
  if (proportional && w != 0) {
    const TTextMetrics tm = canvas.GetTextMetrics();
    // A proportional face is stretched from its natural average width. With height 12, average 5
    // and a cell width of 24, this gives 2 * 5 / 12 * 24 = 20, which build halves to 10: twice the
    // natural width, as 24 is twice 12.
    w = TruncInt(std::nearbyint(2.0 * tm.AveCharWidth / h * w));
    if (turned) std::swap(h, w);
    build(h, w);
  }
  Cell.Proportional = FontCache.Proportional = proportional;
  return false;
}

// --- Units and advances ---

std::vector<TSRichEdit::TUnit> TSRichEdit::Units(std::int32_t Line) const {
  // Cuts a line into the steps that drawing and hit testing treat as one: a double-byte character,
  // a kana with its joined mark, or a single byte. A double-byte character followed by A gives a
  // unit at column 0 of size 2 and one at column 2 of size 1; columns count bytes.
  std::vector<TUnit> units;
  if (Line < 0 || Line >= Lines.Count()) return units;
  const std::string& line = Lines[Line];
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(line, map);
  for (std::size_t i = 0; i < line.size();) {
    TUnit u;
    u.Col = std::int32_t(i);
    // A lead byte at the very end of the line has no second byte and counts as a single one, which
    // keeps the substrings inside the line.
    if (map[i] == tcLeadByte && i + 1 < line.size()) {
      u.Size = 2;
      u.Double = true;
    } else if (JoinedPair(line, map, i)) {
      u.Size = 2;
      u.Pair = true;
    }
    units.push_back(u);
    i += std::size_t(u.Size);
  }
  return units;
}

double TSRichEdit::UnitAdvance(std::int32_t Line, const TUnit& U) const {
  const TCellItem* item = Line < Cells.Count() ? Cells.Items(Line) : nullptr;
  // A unit whose cell does not exist yet takes no room, so a line and its cells may differ in
  // length for a while.
  if (!item || U.Col + 1 >= item->Count()) return 0;
  const TCellInfo& first = item->Items(U.Col + 1);
  // Kana and mark are two glyphs side by side and share one space, the one after the mark. In
  // rotated vertical text they merge into one full-width character, and the first cell counts
  // alone.
  if (U.Pair && !(Vertical && VerticalRotate) && U.Col + 2 < item->Count()) {
    const TCellInfo& second = item->Items(U.Col + 2);
    return first.Advance + second.Advance + second.PixelSpace;
  }
  return first.Advance + first.PixelSpace;
}

double TSRichEdit::AdvanceBefore(std::int32_t Line, std::int32_t Col) const {
  double adv = 0;
  for (const TUnit& u : Units(Line)) {
    // A unit counts when it ends at or before Col: with a double-byte character at column 0, Col 1
    // still gives 0 and Col 2 gives its whole advance.
    if (u.Col + u.Size > Col) break;
    adv += UnitAdvance(Line, u);
  }
  return adv;
}

double TSRichEdit::LineAdvance(std::int32_t Line) const {
  double adv = 0;
  for (const TUnit& u : Units(Line)) adv += UnitAdvance(Line, u);
  return adv;
}

double TSRichEdit::TextHeightBefore(std::int32_t Line) const {
  double total = 0;
  // Both bounds are tested, so a negative line gives 0 and one past the end gives the height of
  // the whole text.
  for (std::int32_t i = 0; i < Line && i < LineHeights.Count(); ++i) total += LineHeights.Items(i).Get(0);
  return total;
}

// --- Drawing ---

std::int32_t TSRichEdit::DrawnColor(const TCellInfo& Cell) const {
  std::int32_t colour = Cell.Color;
  switch (Cell.ColorMode) {
    case 1: colour = LayerColor; break;
    case 2: colour = PenColor; break;
    case 3: colour = BlockColor; break;
    default: break;
  }
  const std::int32_t background = XorPixelColor(Color, 0);
  const std::int32_t rgb = XorPixelColor(colour, 0);
  // Text in the colour of the background would vanish, so it takes the complement: white on white
  // becomes black.
  return rgb == background ? (rgb ^ 0xFFFFFF) : rgb;
}

void TSRichEdit::DrawBand(TCanvasPoint S, TCanvasPoint E, double A, double B, std::int32_t Colour, bool Outline) {
  const double n = Radians(90 - Angle);
  // S and E lie on the line's top edge and A and B are depths below it, so the band turns with the
  // box.
  const TCanvasPoint quad[4] = {PolarToPixel(S, n, A), PolarToPixel(E, n, A), PolarToPixel(E, n, B),
                                PolarToPixel(S, n, B)};
  TCanvas& c = *BufferCanvas;
  c.SetBrush({Colour, bsSolid});
  TCanvasPen pen;
  pen.Color = Colour;
  pen.Style = Outline ? psSolid : psClear;
  c.SetPen(pen);
  c.Polygon(quad, 4);
  c.SetBrushStyle(bsClear);
}

void TSRichEdit::DrawLine(std::int32_t Index) {
  if (Index < 0 || Index >= Lines.Count() || Index >= Cells.Count() || !Cells.Items(Index)) return;
  TCellItem& item = *Cells.Items(Index);
  const std::string& line = Lines[Index];
  const std::vector<TUnit> units = Units(Index);
  const TCanvasRect r = TextRect();
  const double d = -Radians(Angle), n = Radians(90 - Angle);
  const double l = Index < LineHeights.Count() ? LineHeights.Items(Index).Get(0) : 0;
  const double lineTop = TextHeightBefore(Index);
  const double length = LineAdvance(Index);
  const std::int32_t column = KitenPos / 3;
  TCanvasPoint o = BoxOutline(0)[0];
  // This shift must match the one in GetCaretPoint, DrawSelection and PointToCharPos; otherwise
  // caret, selection and clicks would miss the drawn characters.
  if (column == 1) o = PolarToPixel(o, d, (Width - length) / 2);
  if (column == 2) o = PolarToPixel(o, d, Width - length);
  const auto along = [&](double X, double Down) { return PolarToPixel(PolarToPixel(o, d, X), n, Down); };
  const auto lineTopAt = [&](double X) {
    return Vertical ? along(r.Top + X, r.Left + lineTop) : along(r.Left + X, r.Top + lineTop);
  };
  TCanvas& c = *BufferCanvas;
  c.SetBrushStyle(bsClear);
  c.SetPenMode(pmCopy);
  c.SetPenStyle(psClear);
  c.SetBkMode(TRANSPARENT);

  // A band that may span several units. Colour is the drawn colour and Own the cell's stored one;
  // Cell is the last unit covered, whose height sets the band's thickness and depth.
  struct TRun {
    bool Open = false;
    std::int32_t Colour = 0, Own = 0;
    TCanvasPoint Start;
    std::int32_t Cell = 0;
  } runs[2];  // strike-out, underline
  const std::uint8_t bits[2] = {csStrikeOut, csUnderline};
  const auto band = [&](const TRun& Run, TCanvasPoint End, int Which) {
    const TCellInfo& cell = item.Items(Run.Cell);
    const double h = cell.PixelHeight;
    // One pixel per inch of cell height, rounded, and at least 1: 12 pixels give 1 and 200 pixels
    // at 96 per inch give 2.
    const double t = std::max<std::int32_t>(1, TruncInt(std::nearbyint(h / PixelsPerInch)));
    const double third = std::nearbyint(h / 3);
    double a = 0, b = 0;
    if (!Vertical) {
      // With line and cell both 12 high, the strike-out runs from depth 8 up to 7 and the
      // underline from 12 up to 11.
      a = Which == 0 ? l - third : l;
      b = a - t;
    } else {
      const double base = l - cell.BoxHeight - 2;
      a = Which == 0 ? base + h - third : base + h;
      b = a - t;
    }
    DrawBand(Run.Start, End, a, b, Run.Colour, Which == 0);
  };

  double adv = 0;
  for (std::size_t ui = 0; ui < units.size(); ++ui) {
    const TUnit& u = units[ui];
    const std::int32_t k = u.Col + 1;
    // Cells can be fewer than bytes; drawing stops there instead of reading past them.
    if (k >= item.Count()) break;
    TCellInfo& cell = item.Items(k);
    std::string text = line.substr(std::size_t(u.Col), std::size_t(u.Size));
    const bool last = ui + 1 == units.size();
    // Thickness and depth come from the cell height, so a band has to end where the height
    // changes.
    const bool heightBreak =
        !last && units[ui + 1].Col + 1 < item.Count() && item.Items(units[ui + 1].Col + 1).PixelHeight != cell.PixelHeight;
    const std::int32_t colour = DrawnColor(cell);
    TCanvasPoint g;
    if (!Vertical) {
      SelectCellFont(cell, false);
      g = along(r.Left + adv, r.Top + lineTop + l - cell.BoxHeight);
    } else {
      double down = r.Left + lineTop + l - cell.PixelHeight - 2;
      if (u.Double) {
        SelectCellFont(cell, false);
      } else if (!VerticalRotate) {
        SelectCellFont(cell, true);
      } else {
        text = HanToZen(text);
        const std::int32_t saved = cell.PixelHeight;
        // The halved height is for choosing the font only. The cell is a reference into Cells, so
        // its height has to be put back for the band and the later measurements.
        cell.PixelHeight = saved / 2;
        SelectCellFont(cell, false);
        cell.PixelHeight = saved;
        down += l / 4;
      }
      g = along(r.Top + adv, down);
    }
    c.SetFontColor(colour);
    c.TextOut(g.X, g.Y, text);
    const double before = adv;
    adv += UnitAdvance(Index, u);
    for (int which = 0; which < 2; ++which) {
      TRun& run = runs[which];
      const bool has = (cell.Styles & bits[which]) != 0;
      // A run ends where the style stops or a colour changes, at the left edge of the present
      // unit; the same pass can then open the next run at that very point.
      if (run.Open && !(has && cell.Color == run.Own && colour == run.Colour)) {
        band(run, lineTopAt(before), which);
        run.Open = false;
      }
      if (!has) continue;
      if (!run.Open) {
        run = {true, colour, cell.Color, lineTopAt(before), k};
      }
      run.Cell = k;
      if (last || heightBreak) {
        band(run, lineTopAt(adv), which);
        run.Open = false;
      }
    }
  }

  // The selection inverts pixels already drawn, so it comes after the line's text and bands.
  DrawSelection(Index);
}

void TSRichEdit::DrawSelection(std::int32_t Index) {
  // SelFrom and SelTo are read as ordered, the first not after the second.
  if (GetSelLength() <= 0 || Index < SelFrom.Line || Index > SelTo.Line || Index >= Lines.Count()) return;
  const TCanvasRect r = TextRect();
  const double d = -Radians(Angle), n = Radians(90 - Angle);
  const double l = Index < LineHeights.Count() ? LineHeights.Items(Index).Get(0) : 0;
  const double lineTop = TextHeightBefore(Index);
  const double length = LineAdvance(Index);
  const std::int32_t column = KitenPos / 3;
  TCanvasPoint o = BoxOutline(0)[0];
  if (column == 1) o = PolarToPixel(o, d, (Width - length) / 2);
  if (column == 2) o = PolarToPixel(o, d, Width - length);
  TCanvas& c = *BufferCanvas;
  double s = 0, e = 0;
  if (SelFrom.Line == SelTo.Line) {
    s = AdvanceBefore(Index, SelFrom.Col);
    e = AdvanceBefore(Index, SelTo.Col);
  } else if (Index == SelFrom.Line) {
    s = AdvanceBefore(Index, SelFrom.Col);
    e = length;
  } else if (Index == SelTo.Line) {
    e = AdvanceBefore(Index, SelTo.Col);
  } else {
    e = length;
  }
  const TCanvasPoint q = PolarToPixel(o, n, Vertical ? lineTop + 2 : lineTop);
  const TCanvasPoint a = PolarToPixel(q, d, r.Left + s), b = PolarToPixel(q, d, r.Left + e);
  const TCanvasPoint quad[4] = {a, b, PolarToPixel(b, n, l), PolarToPixel(a, n, l)};
  TCanvasPen pen;
  pen.Style = psClear;
  // XOR turns the background black and, on white, black letters white, so the text stays readable
  // without being drawn again.
  pen.Mode = pmXor;
  c.SetPen(pen);
  c.SetBrush({CaretXorColor, bsSolid});
  c.Polygon(quad, 4);
  c.SetPenMode(pmCopy);
  c.SetBrushStyle(bsClear);
  update();
}

void TSRichEdit::DrawPreedit() {
  if (Preedit.isEmpty()) return;
  // A blank in the caret's format supplies the font and the box height for the composition, which
  // has no cells of its own.
  TCellInfo cell = MeasureCell(" ", CaretFormat);
  SelectCellFont(cell, false);
  TCanvas& c = *BufferCanvas;
  const std::string text = TypedTextToSjis(Preedit);
  c.SetBkMode(TRANSPARENT);
  c.SetFontColor(DrawnColor(cell));
  const double n = Radians(90 - Angle), d = -Radians(Angle);
  const double l = CaretLength;
  // The composition stands on the bottom of the caret's line. It is drawn over whatever follows
  // the caret, as DrawLine leaves no gap for it.
  const TCanvasPoint g = PolarToPixel(CaretPoint, n, l - cell.BoxHeight);
  c.TextOut(g.X, g.Y, text);
  // The composition is underlined along its whole width.
  const TCanvasPoint s = PolarToPixel(CaretPoint, n, l - 1);
  const TCanvasPoint e = PolarToPixel(s, d, c.TextWidth(text));
  TCanvasPen pen;
  pen.Color = DrawnColor(cell);
  c.SetPen(pen);
  c.MoveTo(s.X, s.Y);
  c.LineTo(e.X, e.Y);
}

double TSRichEdit::PreeditAdvance() {
  if (Preedit.isEmpty() || !BufferCanvas) return 0;
  TCellInfo cell = MeasureCell(" ", CaretFormat);
  // The same font choice as in DrawPreedit, so the width reserved is the width drawn.
  SelectCellFont(cell, false);
  return BufferCanvas->TextWidth(TypedTextToSjis(Preedit));
}

void TSRichEdit::EnsureBuffer() {
  // At least one pixel each way, since a painter cannot work on an empty image.
  const QSize size(std::max(1, width()), std::max(1, height()));
  if (BufferCanvas && Buffer.size() == size) return;
  // The canvas was made on the old image, so it has to go before that image is replaced.
  BufferCanvas.reset();
  Buffer = QImage(size, QImage::Format_RGB32);
  // Colours hold red in the lowest byte, so 0x0000FF is pure red.
  Buffer.fill(QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF));
  BufferCanvas = std::make_unique<TCanvas>(&Buffer);
  BufferCanvas->SetPixelsPerInch(PixelsPerInch);
  // The new canvas has neither the cached font nor a drawn caret, and its picture is blank, so all
  // three states start afresh.
  FontCache.Valid = false;
  CaretDrawn = false;
  Dirty = true;
}

void TSRichEdit::Paint() {
  // Dirty stays set here, so the painting is made up for once placement is over.
  if (!PlacementReady) return;
  EnsureBuffer();
  // Cleared before drawing, because ToggleCaret below calls Paint while Dirty is set and the two
  // would call each other without end.
  Dirty = false;
  CaretDrawn = false;
  const std::array<TCanvasPoint, 5> points = BoxOutline(0);
  TCanvas& c = *BufferCanvas;
  const std::int32_t background = XorPixelColor(Color, 0);
  c.SetBrush({background, bsSolid});
  TCanvasPen pen;
  pen.Color = background;
  c.SetPen(pen);
  c.Polygon(points.data(), 4);
  for (std::int32_t i = 0; i < Lines.Count(); ++i) DrawLine(i);
  DrawPreedit();
  if (CaretRedrawPending && BlinkTimer->isActive()) {
    CaretRedrawPending = false;
    // The text may have changed from outside since the caret was placed.
    PlaceCaret();
    ToggleCaret();
  }
  update();
}

const QImage& TSRichEdit::BackBuffer() {
  // Pending changes are painted first, so the image is current even if no paint event has come
  // yet.
  if (Dirty) Paint();
  return Buffer;
}

void TSRichEdit::Repaint() {
  // Nothing is drawn now: several changes in a row cost one painting, at the next paint event.
  Dirty = true;
  CaretRedrawPending = true;
  update();
}

void TSRichEdit::paintEvent(QPaintEvent*) {
  if (Dirty) Paint();
  QPainter p(this);
  p.drawImage(0, 0, Buffer);
}

// --- Caret ---

void TSRichEdit::SetCaretActive(bool On) {
  // Without the focus a request to show the caret acts like one to hide it.
  if (!On || !hasFocus()) {
    BlinkTimer->stop();
    if (CaretDrawn) ToggleCaret();
    BlinkPhase = false;
    return;
  }
  PlaceCaret();
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  // The flash time covers a full cycle, so 1000 gives an interval of 500 ms. Zero means no
  // blinking in Qt, and here it gives 500 ms too; 50 ms is the shortest interval.
  BlinkTimer->start(std::max(flash > 0 ? flash / 2 : 500, 50));
  BlinkPhase = true;
  // The caret is not drawn here but at the end of the next Paint, over finished text.
  CaretRedrawPending = true;
  Dirty = true;
  update();
  UpdateInputMethod();
}

void TSRichEdit::PlaceCaret() {
  std::int32_t x = 0, y = 0;
  GetCaretPoint(x, y);
  CaretPoint = {x, y};
  // A line without a height, as in an empty text, gives the caret the height of its format.
  CaretLength = CaretLine >= 0 && CaretLine < LineHeights.Count() ? LineHeights.Items(CaretLine).Get(0)
                                                                  : CaretFormat.PixelHeight;
}

void TSRichEdit::BlinkTimerTick() {
  BlinkPhase = !BlinkPhase;
  // Every second tick toggles: at an interval of 500 ms the caret changes once a second.
  if (BlinkPhase) ToggleCaret();
}

void TSRichEdit::focusInEvent(QFocusEvent* Event) {
  QWidget::focusInEvent(Event);
  Repaint();
  SetCaretActive(true);
}

void TSRichEdit::focusOutEvent(QFocusEvent* Event) {
  BlinkTimer->stop();
  if (CaretDrawn) ToggleCaret();
  QWidget::focusOutEvent(Event);
  Dirty = true;
  // Keeps the next painting from bringing the caret back after the focus is gone.
  CaretRedrawPending = false;
  update();
}

// --- Hit testing ---

void TSRichEdit::PointToCharPos(std::int32_t X, std::int32_t Y, std::int32_t& Col, std::int32_t& Line) {
  Col = Line = 0;
  if (Lines.Count() == 0) return;
  const TCanvasRect r = TextRect();
  if (Angle != 0) {
    const TCanvasPoint p0 = BoxOutline(0)[0];
    double x = 0, y = 0;
    // Turning by the positive angle undoes the turn of the drawing. In a box 100 by 50 at 90
    // degrees the text starts at (0, 100); a click at (0, 60) becomes (40, 0), which is 40 pixels
    // along the first line.
    RotateAbout(x, y, X, Y, p0.X, p0.Y, Radians(Angle));
    X = RoundInt(x) - p0.X;
    Y = RoundInt(y) - p0.Y;
  }
  const std::int32_t lines = std::min(Lines.Count(), LineHeights.Count());
  double acc = 0;
  std::int32_t found = -1;
  for (std::int32_t i = 0; i < lines; ++i) {
    acc += LineHeights.Items(i).Get(0);
    // A point above the text falls into the first line.
    if (Y - r.Top < acc) {
      found = i;
      break;
    }
  }
  if (found < 0) {
    // A point below the last line goes to the end of the text, whatever its X.
    Line = Lines.Count() - 1;
    Col = Len(Lines[Line]);
    return;
  }
  Line = found;
  const double total = LineAdvance(Line);
  const std::int32_t column = KitenPos / 3;
  const double offset = column == 0 ? 0 : column == 1 ? (Width - total) / 2 : Width - total;
  const double dd = X - r.Left;
  double s = offset;
  for (const TUnit& u : Units(Line)) {
    const double w = UnitAdvance(Line, u);
    // The nearer side of the unit wins: in one 10 wide, a click up to 5 stays before it and one at
    // 6 goes past it. Col moves by whole units, so the caret cannot land inside a double-byte
    // character.
    if (dd < s || dd <= s + std::nearbyint(w / 2)) break;
    s += w;
    Col = u.Col + u.Size;
  }
}

void TSRichEdit::mousePressEvent(QMouseEvent* Event) {
  QWidget::mousePressEvent(Event);
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  if (Event->button() != Qt::LeftButton) return;
  // The old caret is removed by drawing it again at its old place, so this has to come before the
  // position changes.
  SetCaretActive(false);
  std::int32_t col = 0, line = 0;
  const QPoint p = Event->position().toPoint();
  PointToCharPos(p.x(), p.y(), col, line);
  SetCaretLine(std::max(line, 0));
  SetCaretCol(std::max(col, 0));
  if (Event->modifiers() & Qt::ShiftModifier)
    ExtendSelection();
  else
    CollapseSelection();
  MouseSelecting = true;
  SetCaretActive(true);
  Repaint();
}

void TSRichEdit::mouseMoveEvent(QMouseEvent* Event) {
  QWidget::mouseMoveEvent(Event);
  if (!(Event->buttons() & Qt::LeftButton) || !MouseSelecting) return;
  // The old ends are kept so that a move within the same character neither restarts the blinking
  // nor repaints.
  const TSRichPosition anchor = Anchor, active = ActiveEnd;
  std::int32_t col = 0, line = 0;
  const QPoint p = Event->position().toPoint();
  PointToCharPos(p.x(), p.y(), col, line);
  SetCaretCol(std::max(col, 0));
  SetCaretLine(line);
  ExtendSelection();
  if (Anchor != anchor || ActiveEnd != active) {
    SetCaretActive(false);
    SetCaretActive(true);
    Repaint();
  }
}

void TSRichEdit::mouseReleaseEvent(QMouseEvent* Event) {
  QWidget::mouseReleaseEvent(Event);
  if (Event->button() == Qt::LeftButton) SetCaretActive(true);
  MouseSelecting = false;
}

void TSRichEdit::wheelEvent(QWheelEvent* Event) {
  const TShiftState shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
  const int delta = Event->angleDelta().y();
  const QPoint pos = Event->position().toPoint();
  bool handled = false;
  // The general handler comes first and the one for the direction follows only if the event is
  // still unhandled. A delta of 0 reaches the general one alone.
  if (OnMouseWheel) OnMouseWheel(*this, shift, delta, pos, handled);
  if (!handled && delta < 0 && OnMouseWheelDown) OnMouseWheelDown(*this, shift, pos, handled);
  if (!handled && delta > 0 && OnMouseWheelUp) OnMouseWheelUp(*this, shift, pos, handled);
  // An event left unhandled is ignored, and Qt then offers it to the parent widget.
  Event->setAccepted(handled);
}

// --- Metrics and text access ---

void TSRichEdit::AutoSizeToContent() {
  if (!AutoSize) return;
  double widest = 0;
  for (std::int32_t i = 0; i < Lines.Count() && i < Cells.Count(); ++i) {
    const TCellItem* item = Cells.Items(i);
    if (!item) continue;
    double w = 0;
    for (const TUnit& u : Units(i)) {
      if (u.Col + 1 >= item->Count()) break;
      const TCellInfo& first = item->Items(u.Col + 1);
      w += first.Advance + first.PixelSpace;
      if (u.Pair && !(Vertical && VerticalRotate) && u.Col + 2 < item->Count())
        w += item->Items(u.Col + 2).Advance + item->Items(u.Col + 2).PixelSpace;
    }
    // The composition sits in the caret's line while it lasts: a box sized to its
    // content grows with it, or its window region would cut it off.
    if (i == CaretLine && !Vertical) w += PreeditAdvance();
    widest = std::max(widest, w);
  }
  double total = 0;
  for (std::int32_t i = 0; i < LineHeights.Count(); ++i) total += LineHeights.Items(i).Get(0);
  // With a widest line of 50.4 this gives 52 + 1 = 53. The caret after the last character, at 50,
  // then stays below the limit GetCaretPoint sets at the right edge.
  SetWidth(RoundInt(std::max<double>(MinWidth, widest + 2)) + 1);
  SetHeight(RoundInt(std::max<double>(MinHeight, total + 2)));
}

void TSRichEdit::ApplyCellInfo(const TCellInfo& Info) {
  for (std::int32_t i = 0; i < Cells.Count(); ++i)
    if (TCellItem* item = Cells.Items(i))
      for (std::int32_t k = 0; k < item->Count(); ++k) item->Items(k).Assign(Info);
  // Runs once, after the last cell has its new format, and not for each cell.
  Relayout();
}

std::string TSRichEdit::GetText() const {
  std::string text;
  for (std::int32_t i = 0; i < Lines.Count(); ++i) {
    // Breaks stand between lines, with none after the last: a and b give "a\r\nb". No lines and
    // one empty line both give an empty string.
    if (i > 0) text += "\r\n";
    text += Lines[i];
  }
  return text;
}

void TSRichEdit::SetText(const std::string& S) {
  Lines.Clear();
  InsertText(S);
  Repaint();
}
