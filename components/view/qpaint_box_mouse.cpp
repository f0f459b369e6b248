// Mouse tracking of the drawing surface: click bits, the drag rectangle, the view
// gestures and the cross-hair. Feedback is drawn in XOR mode into the back buffer, so
// drawing it a second time erases it.
#include <cmath>

#include "components/view/qpaint_box.h"
#include "platform/canvas.h"
#include "platform/cursors.h"

namespace {

constexpr int CaptionStripHeight = 30;
constexpr int GuideArm = 20;

// True when every bit of Bits is set, so Has(Shift, ssLeft | ssRight) needs both buttons down; a
// bare & would accept either.
bool Has(TShiftState Shift, TShiftState Bits) { return (Shift & Bits) == Bits; }

const char* CaptionOf(std::uint8_t Code, bool Fixed) {
  switch (Code) {
    case cJWmove: return "□ 中央移動 □";
    case cJWzmin: return "□ 画面拡大 □";
    case cJWzall: return Fixed ? "□ 固定範囲表示 □" : "□ 全体表示 □";
    case cJWzfix: return Fixed ? "□ 範囲固定解除 □" : "□ 範囲固定 □";
    case cJWprev: return "□ 前画面 □";
    default: return "";
  }
}

TLogFont CaptionFont() {
  TLogFont Font;
  Font.FaceName = "ＭＳ ゴシック";
  Font.Height = -19;  // 14 points at 96 dots per inch
  return Font;
}

}  // namespace

void TQPaintBox::StoreWorldOf(int X, int Y, double& WX, double& WY) const {
  WX = LocalToWorldX(X);
  WY = LocalToWorldY(Y);
}

void TQPaintBox::PixelOfWorld(double WX, double WY, int& X, int& Y) const {
  X = WorldToLocalX(WX);
  Y = WorldToLocalY(WY);
}

// Returns true when no view gesture is running after the event. DoJWZoom takes Kind and Shift by
// reference and zeroes them when it starts or ends a gesture, so TrackMouse then yields no click.
// The world position is stored last, in the view as the gesture left it.
bool TQPaintBox::HandleMouse(std::uint8_t Kind, TShiftState& Shift, int X, int Y) {
  bool Result = true;
  if (JWZoomOn || JWZoom2On || JWZoom3On) {
    DoJWZoom(Kind, Shift, X, Y);
    Result = JWState == cJWnone;
  }
  LastClick = TrackMouse(Kind, Shift, X, Y);
  StoreWorldOf(X, Y, MouseWorldX, MouseWorldY);
  return Result;
}

std::uint8_t TQPaintBox::TrackMouse(std::uint8_t Kind, TShiftState Shift, int X, int Y) {
  switch (Kind) {
    case 1: {
      if (TrackButton != 0) {
        // Qt sends the second press of a double click before the double click itself:
        // the press already under way becomes the double click's.
        if ((Shift & ssDouble) && EnableDblClick) DoubleClickPress = true;
        return 0;  // a second button is ignored
      }
      // Left wins when both are down. With neither, TrackButton stays 0, and the later moves and
      // the release are ignored.
      if (Shift & ssLeft) TrackButton = 1;
      else if (Shift & ssRight) TrackButton = 2;
      DoubleClickPress = (Shift & ssDouble) && EnableDblClick;
      DragState = 0;
      StoreWorldOf(X, Y, DragStartX, DragStartY);
      DragEndX = DragStartX;
      DragEndY = DragStartY;
      DragRectShown = 0;
      GetCanvas().SetBrushStyle(bsClear);
      return 0;
    }
    case 2: {
      if (TrackButton == 0) return 0;
      // Erasing needs the end point that was drawn, so this comes before DragEndX and DragEndY
      // change and before the early return.
      if (DragRectShown && QPDragDraw) DrawDragRect();
      if (!(Shift & (ssLeft | ssRight))) {
        TrackButton = 0;  // released outside the view
        return 0;
      }
      StoreWorldOf(X, Y, DragEndX, DragEndY);
      int SX, SY, EX, EY;
      PixelOfWorld(DragStartX, DragStartY, SX, SY);
      PixelOfWorld(DragEndX, DragEndY, EX, EY);
      const double Distance = std::hypot(double(EX) - SX, double(EY) - SY);
      // With QPDragDist 5, moving to 3, 8 and then 2 pixels from the start gives DragState 0, 1,
      // then 2 with QPDragKeep or 0 without. OnQPDrag fires on leaving 0, so without QPDragKeep
      // one press can fire it again.
      if (Distance < QPDragDist) {
        DragState = (DragState != 0 && QPDragKeep) ? 2 : 0;
      } else {
        if (DragState == 0 && OnQPDrag) OnQPDrag(*this);
        DragState = 1;
      }
      DragRectShown = DragState != 0 ? 255 : 0;
      if (DragRectShown && QPDragDraw) DrawDragRect();
      return 0;
    }
    case 3: {
      if (TrackButton == 0) return 0;
      if (DragRectShown && QPDragDraw) DrawDragRect();
      DragRectShown = 0;
      // DrawXorRect leaves a dotted XOR pen on the canvas; drawing done with it in OnQPDragEnd
      // would invert pixels instead of setting them.
      TCanvasPen Pen = GetCanvas().Pen();
      Pen.Color = FColor;
      Pen.Mode = pmCopy;
      Pen.Style = psSolid;
      GetCanvas().SetPen(Pen);
      StoreWorldOf(X, Y, DragEndX, DragEndY);
      if (DragState != 0 && OnQPDragEnd) OnQPDragEnd(*this);
      // A plain left click returns 1; a right drag with Ctrl returns 3 + 4 + 32 = 39.
      std::uint8_t Bits = TrackButton == 1 ? 1 : 3;
      if (DragState != 0) Bits += 4;
      if (Shift & ssShift) Bits += 8;
      if (DoubleClickPress) Bits += 16;
      if (Shift & ssCtrl) Bits += 32;
      if (Shift & ssAlt) Bits += 64;
      TrackButton = 0;
      DoubleClickPress = false;
      return Bits;
    }
    default: return 0;
  }
}

void TQPaintBox::DrawXorRect(int X1, int Y1, int X2, int Y2, std::int32_t Colour, bool Dotted) {
  TCanvas& Canvas = GetCanvas();
  TCanvasPen Pen = Canvas.Pen();
  Pen.Color = Colour;
  Pen.Mode = pmXor;
  Pen.Style = Dotted ? psDot : psSolid;
  Pen.Width = 1;
  Canvas.SetPen(Pen);
  Canvas.SetBrushStyle(bsClear);
  Canvas.Rectangle(X1, Y1, X2, Y2);
  ShowBufferRect(X1 - 1, Y1 - 1, X2 + 1, Y2 + 1);
}

void TQPaintBox::DrawXorLine(int X1, int Y1, int X2, int Y2, std::int32_t Colour) {
  TCanvas& Canvas = GetCanvas();
  TCanvasPen Pen = Canvas.Pen();
  Pen.Color = Colour;
  Pen.Mode = pmXor;
  Pen.Style = psSolid;
  Pen.Width = 1;
  Canvas.SetPen(Pen);
  Canvas.MoveTo(X1, Y1);
  Canvas.LineTo(X2, Y2);
  ShowBufferRect(X1 - 1, Y1 - 1, X2 + 1, Y2 + 1);
}

void TQPaintBox::DrawDragRect() {
  if (!QPDragDraw) return;
  int SX, SY, EX, EY;
  PixelOfWorld(DragStartX, DragStartY, SX, SY);
  PixelOfWorld(DragEndX, DragEndY, EX, EY);
  DrawXorRect(SX, SY, EX, EY, DragXorColor, true);
}

// Toggles the guide of the current JWState. To erase it, the state, both points and the view must
// be as they were when it was drawn. cJWmove2 and cJWzfix draw nothing.
void TQPaintBox::DrawJWGuide() {
  int SX, SY, EX, EY;
  PixelOfWorld(DragStartX, DragStartY, SX, SY);
  PixelOfWorld(DragEndX, DragEndY, EX, EY);
  switch (JWState) {
    case cJWmove:
      DrawXorLine(SX - GuideArm, SY, SX + GuideArm, SY, GuideXorColor);
      DrawXorLine(SX, SY - GuideArm, SX, SY + GuideArm, GuideXorColor);
      break;
    case cJWzmin: DrawXorRect(SX, SY, EX, EY, GuideXorColor, false); break;
    case cJWzall:
      // From an anchor at 100,100 the box runs from 100,68 to 133,101: up and right, the side on
      // which this state is chosen. The cJWprev box lies up and left in the same way.
      DrawXorLine(SX + 1, SY - 31, SX + 32, SY, GuideXorColor);
      DrawXorLine(SX + 1, SY - 1, SX + 32, SY - 32, GuideXorColor);
      DrawXorRect(SX, SY - 32, SX + 33, SY + 1, GuideXorColor, false);
      break;
    case cJWprev: DrawXorRect(SX - 20, SY - 20, SX + 1, SY + 1, GuideXorColor, false); break;
    default: break;
  }
}

void TQPaintBox::DrawJWCaption(std::uint8_t Code) {
  TCanvas& Canvas = GetCanvas();
  Canvas.SetFont(CaptionFont());
  Canvas.SetFontColor(FJWColor);
  const TCanvasRect Strip{0, 0, View.Local[2], CaptionStripHeight};
  // The strip is overwritten, not XORed, so a code without a caption simply clears it.
  Canvas.FillRect(Strip, FColor);
  const std::string Caption = CaptionOf(Code % 128, FJWFixed);
  if (!Caption.empty()) {
    const TCanvasSize Size = Canvas.TextExtent(Caption);
    Canvas.TextOut((View.Local[2] - Size.cx) / 2, (CaptionStripHeight - Size.cy) / 2, Caption);
  }
  ShowBufferRect(0, 0, View.Local[2], CaptionStripHeight);
}

void TQPaintBox::ToggleGuide() {
  // With no guide shown this merely records one as shown, because the callers draw the new guide
  // right afterwards.
  if (GuideShown) DrawJWGuide();
  else GuideShown = true;
}

void TQPaintBox::DoJWZoom(std::uint8_t& Kind, TShiftState& Shift, int X, int Y) {
  if (JWState == cJWnone) {
    const bool TwoButtons = JWZoomOn && Has(Shift, ssLeft | ssRight);
    const bool Middle = JWZoom2On && (Shift & ssMiddle);
    const bool CtrlButton = JWZoom3On && (Shift & ssCtrl) && (Shift & (ssLeft | ssRight));
    if (!TwoButtons && !Middle && !CtrlButton) return;
    bool Cancel = false;
    // The handler can refuse before anything has changed; the event then reaches TrackMouse
    // intact.
    if (OnJWFunc) OnJWFunc(*this, Cancel);
    if (Cancel) return;
    SavedCursor = WidgetCursorId(this);
    if ((Shift & ssMiddle) && JWZoom2CursorChange) SetWidgetCursor(this, JWZoom2MoveCursorResNo);
    TrackButton = 0;  // a pending press is abandoned
    Kind = 0;
    StoreWorldOf(X, Y, DragStartX, DragStartY);
    DragEndX = DragStartX;
    DragEndY = DragStartY;
    // Reads Shift before it is cleared below. The middle button or Ctrl gives the live pan and
    // zoom of cJWmove2, two plain buttons the guided choice.
    JWState = ((JWZoom2On && (Shift & ssMiddle)) || (JWZoom3On && (Shift & ssCtrl))) ? cJWmove2 : cJWmove;
    Shift = 0;
    DrawJWGuide();
    GuideShown = true;
    if (JWZoomOn) DrawJWCaption(JWState);
    if (OnJWZoomFunc) OnJWZoomFunc(*this, JWState);
    return;
  }

  const TJWfunc Before = JWState;
  if (JWZoomOn && Has(Shift, ssLeft | ssRight) && JWState != cJWmove2) {
    Shift = 0;
    Kind = 0;
    int SX, SY, EX, EY;
    PixelOfWorld(DragStartX, DragStartY, SX, SY);
    PixelOfWorld(DragEndX, DragEndY, EX, EY);
    const double Distance = std::hypot(double(X) - SX, double(Y) - SY);
    TJWfunc State = cJWmove;
    if (Distance >= JWZoomDist) {
      // Pixel Y grows downwards, so negative angles lie above the anchor. 40 right and 40 down is
      // 45 degrees, cJWzmin; 40 left and 40 up is -135, cJWprev; straight left is 180, cJWzfix.
      const double Degrees = std::atan2(double(Y) - SY, double(X) - SX) * 180.0 / M_PI;
      if (Degrees < -90) State = cJWprev;
      else if (Degrees < 0) State = cJWzall;
      else if (Degrees < 90) State = cJWzmin;
      else State = cJWzfix;
    }
    if (X != EX || Y != EY) {
      if (State != JWState) {
        // The old guide goes first, while JWState and the end point still describe it.
        ToggleGuide();
        StoreWorldOf(X, Y, DragEndX, DragEndY);
        JWState = State;
        DrawJWGuide();
        DrawJWCaption(JWState);
      } else if (State == cJWzmin) {
        // This guide alone depends on the end point; the others hang on the anchor and need no
        // redraw while the state stays.
        ToggleGuide();
        StoreWorldOf(X, Y, DragEndX, DragEndY);
        DrawJWGuide();
      }
    }
    if (JWState != Before && OnJWZoomFunc) OnJWZoomFunc(*this, JWState);
    return;
  }
  if (JWState == cJWmove2 && (((Shift & ssMiddle) && JWZoom2On) || (Has(Shift, ssCtrl | ssRight) && JWZoom3On))) {
    double CX, CY;
    StoreWorldOf(X, Y, CX, CY);
    // Keeps the grabbed world point under the pointer: with the start at 10 and the pointer
    // reading 14, the centre moves by -4 and the pointer reads 10 again.
    SetCenter((View.World[0] + View.World[2]) / 2 + DragStartX - CX,
              (View.World[1] + View.World[3]) / 2 + DragStartY - CY);
    StoreWorldOf(X, Y, DragStartX, DragStartY);
    Repaint();
    return;
  }
  if (JWState == cJWmove2 && Has(Shift, ssCtrl | ssLeft) && JWZoom3On) {
    // Each side moves by DY. A range of 100 by 80 with DY 5 becomes 110 by 90; ZoomArea takes the
    // larger ratio, 90/80, so the scale grows 1.125 times, within its limits.
    const double DY = DragStartY - LocalToWorldY(Y);
    ZoomArea(View.World[0] - DY, View.World[1] - DY, View.World[2] + DY, View.World[3] + DY, false);
    StoreWorldOf(X, Y, DragStartX, DragStartY);
    Repaint();
    return;
  }
  // Clearing Kind below keeps the release that ends the gesture from counting as a click.
  SetWidgetCursor(this, SavedCursor);
  Shift = 0;
  Kind = 0;
  FinishGesture(X, Y);
}

// The buttons no longer match the running gesture: its final state acts.
void TQPaintBox::FinishGesture(int X, int Y) {
  // Erased before the view changes, because the guide's pixels are computed from world points.
  if (GuideShown) {
    DrawJWGuide();
    GuideShown = false;
  }
  if (JWZoomOn) DrawJWCaption(0);
  switch (JWState) {
    case cJWmove:
      // Saved before the view moves, so that cJWprev can return to it.
      std::copy(View.World, View.World + 4, PrevView);
      SetCenter(DragStartX, DragStartY);
      break;
    case cJWmove2: std::copy(View.World, View.World + 4, PrevView); break;
    case cJWzmin:
      std::copy(View.World, View.World + 4, PrevView);
      ZoomArea(DragStartX, DragStartY, LocalToWorldX(X), LocalToWorldY(Y), false);
      break;
    case cJWzall: ZoomDefault(); break;
    case cJWzfix: SetJWFixed(!FJWFixed); break;
    case cJWprev:
      // Swapping lets a second cJWprev undo the first. ZoomArea then derives View.Scale from the
      // corners, which the swap alone would leave stale.
      for (int i = 0; i < 4; ++i) std::swap(View.World[i], PrevView[i]);
      ZoomArea(View.World[0], View.World[1], View.World[2], View.World[3], false);
      break;
    default: break;
  }
  Repaint();
  JWState = cJWnone;
  if (OnJWZoomFunc) OnJWZoomFunc(*this, cJWnone);
}

void TQPaintBox::DrawCLine() {
  if (!CLineCursor) return;
  CLineShown = true;
  DrawXorLine(0, CLineY, width(), CLineY, CLineXorColor);
  DrawXorLine(CLineX, 0, CLineX, height(), CLineXorColor);
}

void TQPaintBox::MoveCLine(int X, int Y) {
  if (!CLineCursor) return;
  // Erases the lines at the old position, so it must precede the new coordinates.
  if (CLineShown) DrawCLine();
  CLineX = X;
  CLineY = Y;
  DrawCLine();
}
