#pragma once
// The control on which every drawing is shown: the drawing window's views, the print
// panel, previews. It keeps the mapping between its pixel rectangle and a rectangle of
// world units, zooms, centres and fits, remembers a previous view and a fixed range,
// and tells its owner when to draw (OnPaint), when to show or hide the XOR overlay
// (OnPaintXor) and when to show the whole drawing (OnZoomAll).
//
// It also turns the mouse into what the commands need: click bits with modifiers
// (LastClick), the world position of the mouse, a dotted drag rectangle, a full-size
// cross-hair, and the view gestures that work in every view without the owner: both
// buttons pressed and moved to centre, zoom to a rectangle, show all, go back or fix
// the range; the middle button (or Ctrl and a button) to pan and zoom.
//
// Everything is drawn into a back buffer at any time; a repaint of the widget only
// copies the buffer out. So XOR feedback drawn twice restores the pixels exactly, and
// drawing never waits for a paint event.

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "components/controls/control_types.h"  // TMouseButton
#include "model/geometry/paint_box_view.h"
#include "platform/shift_state.h"

class TCanvas;
class QMimeData;

enum TJWfunc : std::uint8_t { cJWnone, cJWmove, cJWmove2, cJWzmin, cJWzall, cJWzfix, cJWprev };
enum TXorMode : std::uint8_t { cXmHide, cXmShow, cXmFlagHide, cXmFlagShow, cXmUpdate };

// The pen colour that, drawn in XOR mode over Background, shows Wanted.
std::int32_t XorColor(std::int32_t Background, std::int32_t Wanted);

class TQPaintBox : public QWidget, public TPaintBoxView {
public:
  using TNotifyEvent = std::function<void(TQPaintBox& Sender)>;
  using TQJWFuncEvent = std::function<void(TQPaintBox& Sender, bool& aCancel)>;
  using TQJWZoomFuncEvent = std::function<void(TQPaintBox& Sender, TJWfunc aJWZoom)>;
  using TQPaintXorEvent = std::function<void(TQPaintBox& Sender, TXorMode aMode)>;
  using TMouseEvent = std::function<void(TQPaintBox& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TQPaintBox& Sender, TShiftState Shift, int X, int Y)>;
  using TKeyEvent = std::function<void(TQPaintBox& Sender, std::uint16_t& Key, TShiftState Shift)>;
  using TKeyPressEvent = std::function<void(TQPaintBox& Sender, char& Key)>;
  using TMouseWheelEvent = std::function<void(TQPaintBox& Sender, TShiftState Shift, int WheelDelta, int X, int Y,
                                              bool& Handled)>;
  using TMouseWheelUpDownEvent =
      std::function<void(TQPaintBox& Sender, TShiftState Shift, int X, int Y, bool& Handled)>;
  using TContextPopupEvent = std::function<void(TQPaintBox& Sender, int X, int Y, bool& Handled)>;
  using TDragOverEvent = std::function<void(TQPaintBox& Sender, const QMimeData& Data, int X, int Y, bool& Accept)>;
  using TDragDropEvent = std::function<void(TQPaintBox& Sender, const QMimeData& Data, int X, int Y)>;

  explicit TQPaintBox(QWidget* Parent = nullptr);
  ~TQPaintBox() override;

  // --- TPaintBoxView ---
  TCanvas& GetCanvas() override;
  const TViewMapping& Mapping() const override { return View; }

  // --- Events ---
  TNotifyEvent OnZoomAll, OnJWFixed, OnQPDrag, OnQPDragEnd, OnEnter, OnExit, OnResize, OnPaint;
  TQJWFuncEvent OnJWFunc;
  TQJWZoomFuncEvent OnJWZoomFunc;
  TQPaintXorEvent OnPaintXor;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
  TContextPopupEvent OnContextPopup;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;

  // --- Settings ---
  bool JWZoomOn = true, JWZoom2On = false, JWZoom3On = false;
  bool JWZoom2CursorChange = false;
  std::int32_t JWZoom2MoveCursorResNo = 0;
  std::int32_t JWZoomDist = 20;
  bool EnableDblClick = true;
  std::int32_t QPDragDist = 20;
  bool QPDragDraw = true;
  bool QPDragKeep = false;
  bool NoEraseOnPaint = false;
  bool CLineCursor = false;
  std::string Version() const { return "2.1.6"; }
  void SetVersion(const std::string&) {}  // the version is fixed

  std::int32_t Color() const { return FColor; }
  void SetColor(std::int32_t Value);
  std::int32_t JWColor() const { return FJWColor; }
  void SetJWColor(std::int32_t Value);
  std::int32_t QPDragColor() const { return FQPDragColor; }
  void SetQPDragColor(std::int32_t Value);
  std::int32_t CLineColor() const { return FCLineColor; }
  void SetCLineColor(std::int32_t Value);
  bool AutoLocalSize() const { return FAutoLocalSize; }
  void SetAutoLocalSize(bool Value);
  double MinW() const { return FMinW; }
  void SetMinW(double Value);
  double MaxW() const { return FMaxW; }
  void SetMaxW(double Value);
  bool TabStop() const;
  void SetTabStop(bool Value);
  bool ReverseXSwitch() const { return View.ReverseX; }
  void SetReverseX(bool Value) { View.ReverseX = Value; }
  void SetReverseY(bool Value) { View.ReverseY = Value; }

  // --- View mapping and operations ---
  std::int32_t GetLocal(int Index) const;
  void SetLocal(int Index, std::int32_t Value);
  void SetLocalRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  double Scale() const { return View.Scale; }
  double LimitScale(double S) const;
  void SetScale(double S);
  void ZoomArea(double X1, double Y1, double X2, double Y2, bool Save = true);
  void SetCenter(double X, double Y);
  void ShiftWorld(double DX, double DY);
  virtual void ZoomAt(double X, double Y, double NewScale);
  virtual void DoZoomAll();
  virtual void ZoomDefault();
  bool JWFixed() const { return FJWFixed; }
  void SetJWFixed(bool Value);
  double PrevView[4] = {0, 0, 0, 0};
  double FixedRange[4] = {0, 0, 0, 0};

  // --- Display ---
  // The XOR overlay protocol: the overlay is never drawn twice or erased twice.
  virtual void PaintXor(TXorMode aMode);
  // Redraws the back buffer now (background, drag rectangle, OnPaint, the wanted
  // overlay, the cross-hair) and shows it.
  void Repaint();
  // Redraws the back buffer before the next time the widget is shown.
  void Invalidate();
  // Whether the back buffer waits for that redraw.
  bool PaintPending() const { return Dirty; }
  // Shows a rectangle of the back buffer that was drawn on directly.
  void ShowBufferRect(int X1, int Y1, int X2, int Y2);
  // Draws Picture over the whole back buffer as the buffer's canvas stretches it (not
  // shown yet). A picture of the buffer's size and format that the canvas would copy
  // unchanged becomes the buffer itself instead of being copied into it.
  void DrawWholeBuffer(QImage&& Picture);
  const QImage& BackBuffer() const { return Buffer; }
  // How many times the back buffer was drawn whole (what a full render costs is paid
  // once per count).
  std::int64_t PaintRuns() const { return FPaintRuns; }
  void SetFocusToView() { setFocus(Qt::OtherFocusReason); }

  // --- Mouse state (read by the commands) ---
  std::int32_t LastClick = 0;
  double MouseWorldX = 0, MouseWorldY = 0;
  double DragStartX = 0, DragStartY = 0, DragEndX = 0, DragEndY = 0;
  std::uint8_t DragState = 0;  // 0 none, 1 dragging, 2 dragging kept
  std::uint8_t TrackButton = 0;
  TJWfunc JWState = cJWnone;

  // The routines behind the mouse handlers, callable with synthetic input.
  bool HandleMouse(std::uint8_t Kind, TShiftState& Shift, int X, int Y);
  std::uint8_t TrackMouse(std::uint8_t Kind, TShiftState Shift, int X, int Y);
  void DoJWZoom(std::uint8_t& Kind, TShiftState& Shift, int X, int Y);
  void DrawDragRect();
  void DrawJWGuide();
  void DrawJWCaption(std::uint8_t Code);
  void DrawCLine();
  void MoveCLine(int X, int Y);

  // The view's own mouse operations (what the Qt events call).
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

private:
  void RunPaint();
  void ResizeBuffer();
  void RecomputeXorColors();
  void StoreWorldOf(int X, int Y, double& WX, double& WY) const;
  void PixelOfWorld(double WX, double WY, int& X, int& Y) const;
  void FinishGesture(int X, int Y);
  void ToggleGuide();
  void DrawXorRect(int X1, int Y1, int X2, int Y2, std::int32_t Colour, bool Dotted);
  void DrawXorLine(int X1, int Y1, int X2, int Y2, std::int32_t Colour);
  void MouseWheelUpDown(bool Down, TShiftState Shift, int X, int Y);

  TViewMapping View;
  QImage Buffer;
  std::unique_ptr<TCanvas> BufferCanvas;
  bool Dirty = true;
  std::int64_t FPaintRuns = 0;

  std::int32_t FColor = 0xFFFFFF;
  std::int32_t FJWColor = 0xFF0000;
  std::int32_t FQPDragColor = 0x808080;
  std::int32_t FCLineColor = 0x808080;
  std::int32_t DragXorColor = 0, GuideXorColor = 0, CLineXorColor = 0;
  bool FAutoLocalSize = true;
  double FMinW = 10.0;
  double FMaxW = 1e9;
  bool FJWFixed = false;

  int SavedCursor = 0;
  bool GuideShown = false;
  std::uint8_t DragRectShown = 0;
  bool DoubleClickPress = false;
  std::uint8_t OverlayShown = 0;
  std::uint8_t OverlayWanted = 0;
  bool CLineShown = false;
  int CLineX = 0, CLineY = 0;
  int WheelAccumulator = 0;
};
