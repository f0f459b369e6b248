/*
 * Turns Qt events into the calls an owner sets, and keeps the picture between them in an
 * off-screen image. Mouse input runs from the Qt event through MouseDown, MouseMove or MouseUp to
 * HandleMouse, and reaches the owner only if that returns true. Changes mark the image Dirty;
 * RunPaint then rebuilds it, either at once through Repaint or in the next paintEvent.
 * BufferCanvas holds a painter on Buffer, so it has to release the image before that is replaced,
 * swapped or copied to the widget.
 */
#include "components/view/qpaint_box.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/system_colors.h"
#include "platform/virtual_keys.h"

namespace {

// Qt gives wheel turns in eighths of a degree; a usual notch is 15 degrees, thus 120.
constexpr int WheelDelta = 120;

// With KIVADO_PAINT_LOG naming a file, every input a paint box receives and every
// picture it hands to the window system are written there, one line each with the
// monotonic time and the interface thread's processor time in milliseconds, so that
// the time from an input to what it shows can be read off the running program.
// Without it nothing is written.
std::FILE* PaintLogFile() {
  // The variable is read and the file opened once, at the first call. An unset or empty name, or a
  // failed open, leaves null and so turns the log off for the whole run.
  static std::FILE* file = [] {
    const char* name = std::getenv("KIVADO_PAINT_LOG");
    return name && *name ? std::fopen(name, "a") : nullptr;
  }();
  return file;
}

void PaintLog(const QWidget& Box, const char* What, const QRect& Rect = QRect()) {
  std::FILE* f = PaintLogFile();
  if (!f) return;
  timespec t{}, cpu{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  const auto ms = [](const timespec& T) { return double(T.tv_sec) * 1e3 + double(T.tv_nsec) * 1e-6; };
  const QPoint at = Box.mapToGlobal(QPoint(0, 0));
  std::fprintf(f, "%.3f %s %s %d,%d %dx%d rect %d,%d %dx%d cpu %.3f\n", ms(t), What, Box.objectName().toUtf8().constData(),
               at.x(), at.y(), Box.width(), Box.height(), Rect.x(), Rect.y(), Rect.width(), Rect.height(), ms(cpu));
  // Flushed after each line so that the log can be followed while the program runs.
  std::fflush(f);
}

TShiftState ShiftOf(const QMouseEvent& Event) { return ShiftStateFromQt(Event.modifiers(), Event.buttons()); }

// Buttons without a case, such as back and forward, count as the left one, though PressShift adds
// no button bit for them.
TMouseButton ButtonOf(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return mbLeft;
  }
}

// The state of the other buttons and keys at a press or release, with the button
// itself for a press, as the program's mouse handlers expect it.
TShiftState PressShift(const QMouseEvent& Event) {
  TShiftState Shift = ShiftOf(Event);
  switch (Event.button()) {
    case Qt::LeftButton: Shift |= ssLeft; break;
    case Qt::RightButton: Shift |= ssRight; break;
    case Qt::MiddleButton: Shift |= ssMiddle; break;
    default: break;
  }
  return Shift;
}

int PixelX(const QMouseEvent& Event) { return static_cast<int>(Event.position().x()); }
int PixelY(const QMouseEvent& Event) { return static_cast<int>(Event.position().y()); }

}  // namespace

// XOR undoes itself: Background ^ (Background ^ Wanted) is Wanted. With white 0xFFFFFF and grey
// 0x808080 the pen is 0x7F7F7F; the first stroke on white gives 0x808080, the second gives white
// again. Over pixels of another colour the stroke shows another colour, but still erases itself.
std::int32_t XorColor(std::int32_t Background, std::int32_t Wanted) {
  return (SystemColorToRgb(Background) ^ SystemColorToRgb(Wanted)) & 0xFFFFFF;
}

TQPaintBox::TQPaintBox(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // paintEvent covers the exposed area from the buffer, so Qt need not clear it first, which would
  // flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  View.Local[2] = width();
  View.Local[3] = height();
  View.World[2] = width();
  View.World[3] = height();
  RecomputeXorColors();
  ResizeBuffer();
}

// Defined here because destroying the unique_ptr needs the complete TCanvas, which the header only
// declares.
TQPaintBox::~TQPaintBox() = default;

// The reference holds only until the next resize, because ResizeBuffer makes a new canvas.
TCanvas& TQPaintBox::GetCanvas() { return *BufferCanvas; }

void TQPaintBox::ResizeBuffer() {
  // The painter must end and the canvas go before the image they point to is replaced. Clip
  // region, origin and other state set on the old canvas are lost with it.
  if (BufferCanvas) BufferCanvas->ReleaseDevice();
  BufferCanvas.reset();
  // At least 1x1, since a QImage without width or height is null and cannot be painted on.
  Buffer = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  Buffer.fill(Qt::white);
  BufferCanvas = std::make_unique<TCanvas>(&Buffer);
  Dirty = true;
}

// Each pen depends on the background too, so a change of FColor alters all three.
void TQPaintBox::RecomputeXorColors() {
  DragXorColor = XorColor(FColor, FQPDragColor);
  GuideXorColor = XorColor(FColor, FJWColor);
  CLineXorColor = XorColor(FColor, FCLineColor);
}

void TQPaintBox::SetColor(std::int32_t Value) {
  if (Value == FColor) return;
  FColor = Value;
  RecomputeXorColors();
  Invalidate();
}

void TQPaintBox::SetJWColor(std::int32_t Value) {
  FJWColor = Value;
  RecomputeXorColors();
}

void TQPaintBox::SetQPDragColor(std::int32_t Value) {
  FQPDragColor = Value;
  RecomputeXorColors();
}

void TQPaintBox::SetCLineColor(std::int32_t Value) {
  FCLineColor = Value;
  RecomputeXorColors();
}

bool TQPaintBox::TabStop() const { return focusPolicy() == Qt::StrongFocus; }

// Without the tab stop the box still takes the focus by a click.
void TQPaintBox::SetTabStop(bool Value) { setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus); }

void TQPaintBox::Invalidate() {
  Dirty = true;
  update();
}

// RunPaint clears Dirty, so the paintEvent that follows only copies. The buffer is redrawn even
// while the widget is hidden and repaint does nothing.
void TQPaintBox::Repaint() {
  RunPaint();
  repaint();
}

void TQPaintBox::ShowBufferRect(int X1, int Y1, int X2, int Y2) {
  // The corners may come in any order and both belong to the rectangle: 5 and 3 give pixels 3 to
  // 5, a width of 3. If a redraw is pending, paintEvent runs it first and what was drawn directly
  // is replaced.
  update(QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2), std::max(Y1, Y2))));
}

void TQPaintBox::DrawWholeBuffer(QImage&& Picture) {
  TCanvas& canvas = *BufferCanvas;
  const TCanvasPoint origin = canvas.GetWindowOrg();
  const bool plainCopy = !canvas.HasClipRegion() && origin.X == 0 && origin.Y == 0 &&
                         canvas.MappingMode() == mmText && canvas.CopyMode() == SRCCOPY;
  if (plainCopy && Picture.size() == Buffer.size() && Picture.format() == Buffer.format() &&
      Picture.devicePixelRatio() == Buffer.devicePixelRatio()) {
    // The canvas's painter is open on the buffer's pixels: it lets go of them first.
    canvas.ReleaseDevice();
    // The canvas points to the Buffer object, not to its pixels, so it stays valid after the swap.
    // The caller's Picture now holds the old pixels.
    Buffer.swap(Picture);
    return;
  }
  canvas.StretchDraw(TCanvasRect{0, 0, Buffer.width(), Buffer.height()}, Picture);
}

// The repaint of the back buffer: it wipes the guide and the cross-hair, so their flags
// go down first; an overlay that was wanted is drawn again after the owner's drawing.
void TQPaintBox::RunPaint() {
  // Cleared before the owner draws, so that an Invalidate from within OnPaint is kept for another
  // redraw.
  Dirty = false;
  ++FPaintRuns;
  GuideShown = false;
  CLineShown = false;
  TCanvas& Canvas = *BufferCanvas;
  Canvas.SetBrushColor(FColor);
  Canvas.SetBrushStyle(bsSolid);
  if (!NoEraseOnPaint) Canvas.FillRect(TCanvasRect{0, 0, Buffer.width(), Buffer.height()}, FColor);
  if (DragState == 1 && TrackButton != 0 && QPDragDraw) DrawDragRect();
  // The overlay went with the old picture; PaintXor must find it marked as not shown to draw it
  // again.
  OverlayShown = 0;
  if (OnPaint) OnPaint(*this);
  PaintXor(cXmUpdate);
  if (CLineCursor) DrawCLine();
}

void TQPaintBox::paintEvent(QPaintEvent* Event) {
  if (Dirty) RunPaint();
  BufferCanvas->ReleaseDevice();
  QPainter Painter(this);
  Painter.drawImage(Event->rect(), Buffer, Event->rect());
  PaintLog(*this, "shown", Event->rect());
}

void TQPaintBox::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  ResizeBuffer();
  // A view collapsed to no width or height keeps its last mapping.
  if (FAutoLocalSize && width() > 0 && height() > 0) SetLocalRect(0, 0, width(), height());
  if (OnResize) OnResize(*this);
}

void TQPaintBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  SetFocusToView();
  // HandleMouse takes Shift by reference, so the owner gets the state as it left it. The kinds are
  // 1 for a press, 2 for a move and 3 for a release.
  if (HandleMouse(1, Shift, X, Y) && OnMouseDown) OnMouseDown(*this, Button, Shift, X, Y);
}

void TQPaintBox::MouseMove(TShiftState Shift, int X, int Y) {
  // The cross-hair follows even those moves that HandleMouse keeps from the owner.
  MoveCLine(X, Y);
  if (HandleMouse(2, Shift, X, Y) && OnMouseMove) OnMouseMove(*this, Shift, X, Y);
}

void TQPaintBox::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (HandleMouse(3, Shift, X, Y) && OnMouseUp) OnMouseUp(*this, Button, Shift, X, Y);
}

void TQPaintBox::mousePressEvent(QMouseEvent* Event) {
  PaintLog(*this, "input");
  MouseDown(ButtonOf(Event->button()), PressShift(*Event), PixelX(*Event), PixelY(*Event));
}

void TQPaintBox::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Qt sends this event in place of the second press, so it has to run as a press itself.
  MouseDown(ButtonOf(Event->button()), PressShift(*Event) | ssDouble, PixelX(*Event), PixelY(*Event));
}

void TQPaintBox::mouseMoveEvent(QMouseEvent* Event) { MouseMove(ShiftOf(*Event), PixelX(*Event), PixelY(*Event)); }

void TQPaintBox::mouseReleaseEvent(QMouseEvent* Event) {
  PaintLog(*this, "input");
  MouseUp(ButtonOf(Event->button()), ShiftOf(*Event), PixelX(*Event), PixelY(*Event));
}

void TQPaintBox::leaveEvent(QEvent* Event) {
  QWidget::leaveEvent(Event);
  // A click from before the mouse left is no longer there for a command to read.
  LastClick = 0;
}

void TQPaintBox::keyPressEvent(QKeyEvent* Event) {
  PaintLog(*this, "input");
  const TShiftState Shift = ShiftStateFromQt(Event->modifiers(), Qt::NoButton);
  std::uint16_t Key = static_cast<std::uint16_t>(VirtualKeyFromQtKey(Event->key(), Event->modifiers()));
  if (Key != 0 && OnKeyDown) OnKeyDown(*this, Key, Shift);
  const std::string Text = QStringToSjis(Event->text());
  // The converted text goes out byte by byte, so a two-byte character makes two OnKeyPress calls.
  // Handlers get copies: clearing Key in OnKeyDown does not hold back the text.
  for (char Byte : Text) {
    char Char = Byte;
    if (Char != 0 && OnKeyPress) OnKeyPress(*this, Char);
  }
}

void TQPaintBox::keyReleaseEvent(QKeyEvent* Event) {
  std::uint16_t Key = static_cast<std::uint16_t>(VirtualKeyFromQtKey(Event->key(), Event->modifiers()));
  if (Key != 0 && OnKeyUp) OnKeyUp(*this, Key, ShiftStateFromQt(Event->modifiers(), Qt::NoButton));
}

void TQPaintBox::focusInEvent(QFocusEvent* Event) {
  QWidget::focusInEvent(Event);
  if (OnEnter) OnEnter(*this);
}

void TQPaintBox::focusOutEvent(QFocusEvent* Event) {
  QWidget::focusOutEvent(Event);
  if (OnExit) OnExit(*this);
}

// The owner may take the turn whole; otherwise every full notch of the accumulated
// delta is one wheel-down or wheel-up step, as the platform's wheel handling gives.
void TQPaintBox::wheelEvent(QWheelEvent* Event) {
  PaintLog(*this, "input");
  const TShiftState Shift = ShiftStateFromQt(Event->modifiers(), Event->buttons());
  const int X = static_cast<int>(Event->position().x());
  const int Y = static_cast<int>(Event->position().y());
  const int Delta = Event->angleDelta().y();
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(*this, Shift, Delta, X, Y, Handled);
  if (Handled) return;
  WheelAccumulator += Delta;
  while (std::abs(WheelAccumulator) >= WheelDelta) {
    const bool Down = WheelAccumulator < 0;
    // Works on the size and then restores the sign. From -300 come two steps down, leaving -180
    // and then -60; the -60 waits for the next turn, where +120 makes it 60 and no step follows.
    WheelAccumulator = std::abs(WheelAccumulator) - WheelDelta;
    if (Down && WheelAccumulator != 0) WheelAccumulator = -WheelAccumulator;
    MouseWheelUpDown(Down, Shift, X, Y);
  }
}

void TQPaintBox::MouseWheelUpDown(bool Down, TShiftState Shift, int X, int Y) {
  bool Handled = false;
  const TMouseWheelUpDownEvent& Handler = Down ? OnMouseWheelDown : OnMouseWheelUp;
  if (Handler) Handler(*this, Shift, X, Y, Handled);
}

void TQPaintBox::contextMenuEvent(QContextMenuEvent* Event) {
  bool Handled = false;
  if (OnContextPopup) OnContextPopup(*this, Event->pos().x(), Event->pos().y(), Handled);
  if (!Handled) QWidget::contextMenuEvent(Event);
}

void TQPaintBox::dragEnterEvent(QDragEnterEvent* Event) {
  // Unless the enter event is accepted, Qt sends no further moves or drop.
  if (OnDragOver || OnDragDrop) Event->acceptProposedAction();
}

void TQPaintBox::dragMoveEvent(QDragMoveEvent* Event) {
  const int X = static_cast<int>(Event->position().x());
  const int Y = static_cast<int>(Event->position().y());
  // Ordinary mouse moves do not arrive during a drag, so the world position is updated here before
  // the handler may read it.
  StoreWorldOf(X, Y, MouseWorldX, MouseWorldY);
  bool Accept = false;
  if (OnDragOver) OnDragOver(*this, *Event->mimeData(), X, Y, Accept);
  if (Accept) Event->acceptProposedAction();
  else Event->ignore();
}

void TQPaintBox::dropEvent(QDropEvent* Event) {
  const int X = static_cast<int>(Event->position().x());
  const int Y = static_cast<int>(Event->position().y());
  StoreWorldOf(X, Y, MouseWorldX, MouseWorldY);
  if (OnDragDrop) OnDragDrop(*this, *Event->mimeData(), X, Y);
  Event->acceptProposedAction();
}
