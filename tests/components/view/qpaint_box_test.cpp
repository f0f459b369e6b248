/*
 * Drives a TQPaintBox with real Qt mouse events and with direct calls, and checks what it maps,
 * fires and paints. The fixture shows the box and zooms it so that one pixel is one world unit,
 * which lets expected world values be read off the pixel positions. Callback tests record each
 * firing in a counter or list and compare the whole record, so a missing, extra or misplaced call
 * shows up. Painting tests copy the back buffer, let the box draw and erase, and demand the same
 * pixels again. World Y runs upward while pixel Y runs down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <vector>

#include "components/view/qpaint_box.h"
#include "platform/canvas.h"

namespace {

// A 200 x 200 view showing world (0,0)-(200,200) at one unit per pixel.
class PaintBoxTest : public ::testing::Test {
protected:
  // The zoom comes last because the scale follows from the pixel size: 200 world units over 200
  // pixels give 1.
  void SetUp() override {
    Box.resize(200, 200);
    Box.show();  // a hidden widget gets its resize only when shown
    Box.ZoomArea(0, 0, 200, 200);
  }

  // Sends a real Qt mouse event with the given buttons held (after the event).
  void Send(QEvent::Type Type, int X, int Y, Qt::MouseButton Button, Qt::MouseButtons Held,
            Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    // Held must describe the state after the event, as Qt reports it: a press includes its own
    // button, a release no longer does. sendEvent delivers at once, so checks may follow directly.
    QMouseEvent Event(Type, QPointF(X, Y), Box.mapToGlobal(QPointF(X, Y)), Button, Held, Keys);
    QApplication::sendEvent(&Box, &Event);
  }
  void Click(int X, int Y, Qt::MouseButton Button, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, X, Y, Button, Button, Keys);
    Send(QEvent::MouseButtonRelease, X, Y, Button, Qt::NoButton, Keys);
  }

  TQPaintBox Box;
};

TEST_F(PaintBoxTest, MappingRoundsHalvesAwayAndKeepsYUp) {
  const TViewMapping& M = Box.Mapping();
  // World indexes run left, bottom, right, top, while Local[1] is the upper pixel edge, so world
  // top 3 meets pixel edge 1.
  EXPECT_EQ(Box.WorldToLocalY(Box.GetWorld(3)), M.Local[1]);
  EXPECT_EQ(Box.WorldToLocalY(Box.GetWorld(1)), M.Local[3]);
  // Rounding to even would give 2 and -2 here; halves away from zero give 3 and -3.
  EXPECT_EQ(Box.WorldToLocalX(2.5), 3);
  EXPECT_EQ(Box.WorldToLocalX(-2.5), -3);
  EXPECT_EQ(Box.WorldToLocalLen(-2.5), -3);
  EXPECT_DOUBLE_EQ(Box.LocalToWorldLen(2.5), 2.5);
  // Far-off points are held at ±2^30 so the painters' pixel arithmetic cannot overflow.
  EXPECT_EQ(Box.WorldToLocalX(1e300), MaxViewPixel);
  EXPECT_EQ(Box.WorldToLocalX(-1e300), -MaxViewPixel);
  EXPECT_THROW(Box.GetWorld(4), std::out_of_range);
  Box.SetReverseX(true);
  // Once X is reversed, the right world edge lies on the left pixel edge, and the inverse mapping
  // must agree.
  EXPECT_EQ(Box.WorldToLocalX(Box.GetWorld(2)), M.Local[0]);
  EXPECT_DOUBLE_EQ(Box.LocalToWorldX(M.Local[0]), Box.GetWorld(2));
}

TEST_F(PaintBoxTest, ZoomAreaFitsTheLongerSideAndLimitsHold) {
  // The sides need 100 / 200 = 0.5 and 10 / 200 = 0.05 units per pixel; the larger wins so that
  // the whole area fits, centred on (50, 5).
  Box.ZoomArea(0, 0, 100, 10);
  EXPECT_DOUBLE_EQ(Box.Scale(), 0.5);
  EXPECT_DOUBLE_EQ((Box.GetWorld(0) + Box.GetWorld(2)) / 2, 50);
  EXPECT_DOUBLE_EQ((Box.GetWorld(1) + Box.GetWorld(3)) / 2, 5);
  EXPECT_DOUBLE_EQ(Box.PrevView[0], Box.GetWorld(0));

  Box.ZoomArea(7, 7, 7, 7);  // a point: the scale stays, the view centres
  EXPECT_DOUBLE_EQ(Box.Scale(), 0.5);
  // At scale 0.5 the view is 100 units wide, so centring on 7 puts its left edge at -43.
  EXPECT_DOUBLE_EQ(Box.GetWorld(0), 7 - 50);

  // Scales out of range are clamped, not refused: a view 200 pixels wide spans at least 10 and at
  // most 1e9 world units.
  Box.SetScale(0);
  EXPECT_DOUBLE_EQ(Box.Scale(), 10.0 / 200);
  Box.SetScale(1e300);
  EXPECT_DOUBLE_EQ(Box.Scale(), 1e9 / 200);
  // Takes both limits and a value between them; the spans are 10, 600 and 1e9 units.
  for (double Scale : {0.05, 3.0, 5e6}) {
    Box.SetScale(Scale);
    EXPECT_DOUBLE_EQ(Box.GetWorld(2) - Box.GetWorld(0), 200 * Box.Scale());
  }
}

TEST_F(PaintBoxTest, EmptyPixelRectangleIsRefusedAndZoomAtKeepsThePoint) {
  const double Left = Box.GetWorld(0);
  // Moving the right pixel edge onto the left one would leave no width to divide by, so both the
  // edge and the view stay.
  Box.SetLocal(2, Box.GetLocal(0));
  EXPECT_EQ(Box.GetLocal(2), 200);
  EXPECT_DOUBLE_EQ(Box.GetWorld(0), Left);
  // World 30 sits at pixel 30; at 0.25 units per pixel the left edge has to move to 30 - 30 * 0.25
  // = 22.5 to keep it there.
  const int Before = Box.WorldToLocalX(30);
  Box.ZoomAt(30, 40, 0.25);
  EXPECT_DOUBLE_EQ(Box.Scale(), 0.25);
  EXPECT_EQ(Box.WorldToLocalX(30), Before);
}

TEST_F(PaintBoxTest, FixedRangeComesBackOnZoomDefault) {
  int Fixed = 0, All = 0;
  Box.OnJWFixed = [&](TQPaintBox&) { ++Fixed; };
  Box.OnZoomAll = [&](TQPaintBox&) { ++All; };
  Box.ZoomArea(10, 10, 60, 60);
  // Fixing remembers the current view of 10 to 60, which ZoomDefault restores without asking the
  // owner.
  Box.SetJWFixed(true);
  Box.ZoomArea(0, 0, 1000, 1000);
  Box.ZoomDefault();
  EXPECT_DOUBLE_EQ(Box.GetWorld(0), 10);
  EXPECT_DOUBLE_EQ(Box.GetWorld(3), 60);
  Box.SetJWFixed(false);
  Box.ZoomDefault();
  // OnJWFixed fires for switching on and for switching off. OnZoomAll fires just for the second
  // ZoomDefault, when no fixed range is left to return to.
  EXPECT_EQ(Fixed, 2);
  EXPECT_EQ(All, 1);
}

TEST_F(PaintBoxTest, OverlayIsNeverDrawnOrErasedTwice) {
  std::vector<int> Fired;
  Box.OnPaintXor = [&](TQPaintBox&, TXorMode Mode) { Fired.push_back(Mode); };
  Box.PaintXor(cXmShow);
  Box.PaintXor(cXmShow);
  EXPECT_EQ(Fired, (std::vector<int>{cXmShow}));
  Box.Repaint();  // the repaint wiped the overlay; it was wanted, so it comes back
  EXPECT_EQ(Fired, (std::vector<int>{cXmShow, cXmShow}));
  Box.PaintXor(cXmHide);
  Fired.clear();
  // The flag mode marks the overlay as shown without drawing it. The following show therefore does
  // nothing, while the hide has something to erase and fires.
  Box.PaintXor(cXmFlagShow);
  Box.PaintXor(cXmShow);
  EXPECT_TRUE(Fired.empty());
  Box.PaintXor(cXmHide);
  EXPECT_EQ(Fired, (std::vector<int>{cXmHide}));
  // A hidden overlay is not wanted any more, so this repaint must not bring it back.
  Box.Repaint();
  EXPECT_EQ(Fired, (std::vector<int>{cXmHide}));
  EXPECT_EQ(Box.Version(), "2.1.6");
}

TEST_F(PaintBoxTest, ClickBitsFromRealEvents) {
  Box.Repaint();
  Click(50, 50, Qt::LeftButton);
  EXPECT_EQ(Box.LastClick, 1);
  Click(50, 50, Qt::LeftButton, Qt::ShiftModifier);
  // Shift adds 8 to the 1 of a plain left click.
  EXPECT_EQ(Box.LastClick, 9);
  // Qt sends a double click in place of a second press, so the sequence is this event and then a
  // release.
  Send(QEvent::MouseButtonDblClick, 50, 50, Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  Send(QEvent::MouseButtonRelease, 50, 50, Qt::RightButton, Qt::NoButton, Qt::ControlModifier);
  EXPECT_EQ(Box.LastClick, 51);
  Click(50, 50, Qt::MiddleButton);  // not tracked
  // The 51 of the click before must not linger: an untracked button resets the code.
  EXPECT_EQ(Box.LastClick, 0);
  EXPECT_DOUBLE_EQ(Box.MouseWorldX, 50);
  // Pixel row 50 from the top is world 200 - 50 = 150.
  EXPECT_DOUBLE_EQ(Box.MouseWorldY, 150);
}

TEST_F(PaintBoxTest, DragRectangleFiresOnceAndLeavesTheBufferAsItWas) {
  Box.Repaint();
  const QImage Before = Box.BackBuffer().copy();
  std::vector<std::string> Events;
  Box.OnQPDrag = [&](TQPaintBox&) { Events.push_back("drag"); };
  Box.OnQPDragEnd = [&](TQPaintBox&) { Events.push_back("end"); };
  // Recording LastClick inside the handler proves that the click code is complete before the owner
  // hears of the release.
  Box.OnMouseUp = [&](TQPaintBox& B, TMouseButton, TShiftState, int, int) {
    Events.push_back("up" + std::to_string(B.LastClick));
  };
  Send(QEvent::MouseButtonPress, 50, 50, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, 70, 65, Qt::NoButton, Qt::LeftButton);
  EXPECT_NE(Box.BackBuffer(), Before) << "the dotted rectangle shows";
  Send(QEvent::MouseMove, 80, 60, Qt::NoButton, Qt::LeftButton);
  // This release names no button, so the box has to conclude from the empty held set that the left
  // one went up.
  Send(QEvent::MouseButtonRelease, 80, 60, Qt::NoButton, Qt::NoButton);
  // The second move fires no further drag. A drag adds 4 to the left click's 1, hence 5.
  EXPECT_EQ(Events, (std::vector<std::string>{"drag", "end", "up5"}));
  Box.GetCanvas().ReleaseDevice();
  EXPECT_EQ(Box.BackBuffer(), Before);

  // Back inside the drag distance the drag is dropped unless it is kept.
  for (bool Keep : {false, true}) {
    // The moves lie 25, 5, 30 and 5 pixels from the press. Without keeping, the drag starts,
    // drops, starts again and drops, giving two firings and a plain click; with it, one drag lasts
    // until the release.
    Box.QPDragKeep = Keep;
    Events.clear();
    Send(QEvent::MouseButtonPress, 50, 50, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, 75, 50, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, 55, 50, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, 80, 50, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, 55, 50, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, 55, 50, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Box.LastClick, Keep ? 5 : 1);
    EXPECT_EQ(std::count(Events.begin(), Events.end(), "drag"), Keep ? 1 : 2);
  }
}

struct TGestureCase {
  const char* Name;
  int DX, DY;
};

TEST_F(PaintBoxTest, TwoButtonGestures) {
  const int X0 = 100, Y0 = 100;
  bool FixedFired = false;
  int AllFired = 0;
  std::vector<int> States;
  Box.OnJWFixed = [&](TQPaintBox&) { FixedFired = true; };
  Box.OnZoomAll = [&](TQPaintBox& B) {
    ++AllFired;
    B.ZoomArea(0, 0, 400, 400);
  };
  Box.OnJWZoomFunc = [&](TQPaintBox&, TJWfunc State) { States.push_back(State); };
  // Starts non-zero so that the 0 expected later can come from nothing but the handler.
  TShiftState OwnerShift = 0xFF;
  int OwnerUps = 0;
  Box.OnMouseUp = [&](TQPaintBox&, TMouseButton, TShiftState Shift, int, int) {
    OwnerShift = Shift;
    ++OwnerUps;
  };
  // Both buttons go down at the centre, the move picks the direction, and the right button's
  // release ends the gesture while the left is still held. The last release must not count as a
  // click.
  auto Gesture = [&](int DX, int DY) {
    Send(QEvent::MouseButtonPress, X0, Y0, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonPress, X0, Y0, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Send(QEvent::MouseMove, X0 + DX, Y0 + DY, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    Send(QEvent::MouseButtonRelease, X0 + DX, Y0 + DY, Qt::RightButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, X0 + DX, Y0 + DY, Qt::LeftButton, Qt::NoButton);
  };

  // Pixels (100, 100) to (150, 150) span world X 100 to 150, a 50 by 50 square that fills the view
  // exactly.
  Gesture(50, 50);  // lower right: zoom to the spanned rectangle
  EXPECT_NEAR(Box.GetWorld(0), 100, 1e-9);
  EXPECT_NEAR(Box.GetWorld(2), 150, 1e-9);
  EXPECT_EQ(States, (std::vector<int>{cJWmove, cJWzmin, cJWnone}));
  EXPECT_EQ(Box.LastClick, 0);
  EXPECT_EQ(OwnerShift, 0) << "the event that ends a gesture reaches the owner empty";

  Gesture(-50, -50);  // upper left: back to the previous view
  EXPECT_NEAR(Box.GetWorld(0), 0, 1e-9);
  // Going back swaps the current and the previous view, so repeating it alternates between the
  // two.
  Gesture(-50, -50);  // and once more: where the first went back from
  EXPECT_NEAR(Box.GetWorld(0), 100, 1e-9);

  // The box does not know the drawing's extent; the owner's OnZoomAll handler sets the view.
  Gesture(50, -50);  // upper right: the whole drawing
  EXPECT_EQ(AllFired, 1);
  Gesture(-50, 50);  // lower left: the fixed range switches
  EXPECT_TRUE(FixedFired);
  EXPECT_TRUE(Box.JWFixed());

  // Pressed and released in place: the view centres on the press point.
  Box.ZoomArea(0, 0, 200, 200);
  Gesture(0, 0);
  EXPECT_NEAR((Box.GetWorld(0) + Box.GetWorld(2)) / 2, 100, 1e-9);
}

TEST_F(PaintBoxTest, GestureCaptionsAndCancel) {
  Box.Repaint();
  TShiftState Shift = ssLeft | ssRight;
  std::uint8_t Kind = 1;
  // Kind and Shift are passed as variables because the call changes them: a gesture that takes the
  // event sets Kind to 0, so nobody else handles it.
  Box.DoJWZoom(Kind, Shift, 100, 100);
  EXPECT_EQ(Kind, 0);
  EXPECT_EQ(Box.JWState, cJWmove);
  // The caption strip shows ink in the gesture colour.
  auto StripHasInk = [&] {
    Box.GetCanvas().ReleaseDevice();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 200; ++x)
        if (Box.BackBuffer().pixel(x, y) != 0xFFFFFFFFu) return true;
    return false;
  };
  EXPECT_TRUE(StripHasInk());
  Shift = 0;
  Kind = 3;
  Box.DoJWZoom(Kind, Shift, 100, 100);
  EXPECT_EQ(Box.JWState, cJWnone);
  EXPECT_FALSE(StripHasInk());

  // An owner that cancels keeps the gesture from starting, and Kind stays 1 so the press is still
  // handled as an ordinary one.
  Box.OnJWFunc = [](TQPaintBox&, bool& Cancel) { Cancel = true; };
  Shift = ssLeft | ssRight;
  Kind = 1;
  Box.DoJWZoom(Kind, Shift, 100, 100);
  EXPECT_EQ(Kind, 1);
  EXPECT_EQ(Box.JWState, cJWnone);
}

TEST_F(PaintBoxTest, CrossHairFollowsAndErasesItself) {
  Box.Repaint();
  Box.CLineCursor = true;
  Box.Repaint();
  Box.GetCanvas().ReleaseDevice();
  Box.MoveCLine(30, 40);
  Box.GetCanvas().ReleaseDevice();
  const QImage At30 = Box.BackBuffer().copy();
  // Row 40 and column 30 are sampled away from their crossing, so each line is proved by itself.
  EXPECT_NE(At30.pixel(100, 40), 0xFFFFFFFFu);
  EXPECT_NE(At30.pixel(30, 100), 0xFFFFFFFFu);
  // Going away and back gives the same picture only if each move erases the old lines completely.
  Box.MoveCLine(60, 70);
  Box.MoveCLine(30, 40);
  Box.GetCanvas().ReleaseDevice();
  EXPECT_EQ(Box.BackBuffer(), At30);
}

}  // namespace

namespace {

// A whole-view picture drawn over the buffer: taken as the buffer where that gives the
// canvas's own copy, drawn through the canvas (stretched, clipped) otherwise.
TEST_F(PaintBoxTest, WholeBufferPictureEqualsTheCanvasCopy) {
  QImage picture(200, 200, QImage::Format_RGB32);
  // The colour depends on both coordinates, so a shifted, flipped or wrongly scaled copy cannot
  // pass.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) picture.setPixel(x, y, qRgb(x, y, (x * y) % 256));
  struct TCase {
    const char* Name;
    QImage Picture;
    bool Clip;
  } cases[] = {{"same size", picture, false},
               {"other size", picture.scaled(100, 50), false},
               {"other format", picture.convertToFormat(QImage::Format_ARGB32), false},
               {"clipped", picture, true}};
  for (TCase& c : cases) {
    // A fresh box per case serves as the reference and takes the plain StretchDraw path.
    TQPaintBox expected;
    expected.resize(200, 200);
    expected.show();
    for (TQPaintBox* b : {&Box, &expected}) {
      b->Repaint();
      if (c.Clip) b->GetCanvas().IntersectClipRect(10, 20, 120, 90);
    }
    expected.GetCanvas().StretchDraw(TCanvasRect{0, 0, 200, 200}, c.Picture);
    // Hands over a separate QImage, so the case keeps its own picture whatever the box does with
    // the one it gets.
    Box.DrawWholeBuffer(QImage(c.Picture));
    // The buffer's canvas still draws on the buffer afterwards.
    for (TQPaintBox* b : {&Box, &expected}) {
      b->GetCanvas().SetPixel(5, 5, 0x0000FF);
      b->GetCanvas().ReleaseDevice();
    }
    EXPECT_EQ(Box.BackBuffer(), expected.BackBuffer()) << c.Name;
    // Box lives on into the next case, so its clip has to go.
    if (c.Clip) Box.GetCanvas().SelectClipRgn(nullptr);
  }
}

}  // namespace
