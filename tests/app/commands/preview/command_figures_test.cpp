// What the shared preview draws for the commands: every figure shown and removed again
// by a second drawing, the size label, the area frames, and drawing on after errors.
#include <gtest/gtest.h>

#include "app/commands/preview/command_figures.h"
#include "app/commands/preview/size_label.h"
#include "app/window/snap/snap_types.h"
#include "components/view/qpaint_box.h"
#include "model/environment/draw_data.h"
#include "preview_scene.h"

using namespace kvtest;

namespace {

// Shows the preview, checks that a hide removes it bit for bit, and returns what the
// show drew.
QImage ShowAndHide(TPreviewScene& S) {
  // A hide draws the same figure a second time over the first, so it only restores the picture if
  // both passes produce exactly the same pixels. The scene is clean again on return; callers
  // compare the returned image with a snapshot they took before.
  const QImage before = S.Snapshot();
  S.Draw(XorMode::Show);
  const QImage shown = S.Snapshot();
  S.Draw(XorMode::Hide);
  EXPECT_EQ(S.Snapshot(), before) << "drawn twice";
  return shown;
}

// The end point goes into V4 and V5, the pair that the Shift test reads back.
void Segment(TPreviewScene& S, double X1, double Y1, double X2, double Y2) {
  SetXorShape(kXorShapeSegment, S.State.PreviewShape, X1, Y1, 0, X2, Y2, 0, 0, 0);
}
// The radius is the fourth value and the angles are in radians; without them the arc is a full
// circle.
void Circle(TXorShape& Shape, double X, double Y, double R, double Start = 0, double End = 2 * M_PI) {
  SetXorShape(kXorShapeArc, Shape, X, Y, 0, R, 0, 1, Start, End);
}

}  // namespace

// The band is 100 wide and 30 high; the longer side decides, so the corner moves from (200, 130)
// to (200, 200). The draw writes it back into the preview shape, where the next stage of the
// command can find it and the hide uses the same corner.
TEST(CommandFiguresTest, ShiftSquaresTheRectangleAndStoresTheCorner) {
  TPreviewScene s;
  s.Command.OpeType = 6, s.Command.OpeSubMode = 22, s.Command.Step = 1, s.Command.ShiftLatch = true;
  Segment(s, 100, 100, 200, 130);
  const QImage before = s.Snapshot();
  ShowAndHide(s);
  EXPECT_DOUBLE_EQ(s.State.PreviewShape.V4, 200);
  EXPECT_DOUBLE_EQ(s.State.PreviewShape.V5, 200);
  s.Draw(XorMode::Show);
  const QRect box = DiffBox(before, s.Snapshot());
  EXPECT_NEAR(box.width(), box.height(), 2) << "a square";
  // This point lies on the far side of the square; the unsquared rectangle would end at 130 and
  // leave it untouched.
  EXPECT_TRUE(Changed(before, s.Snapshot(), s.Pixel(150, 200)));
}

// In modes 1 and 3 the corners lie on the circle: a hexagon is 100 pixels to each side and 100 *
// cos 30 = 86.6 up and down. In mode 2 the sides touch the circle, so the corners move out to 100
// / cos 30 = 115.47. Fewer than three corners draw nothing at all.
TEST(CommandFiguresTest, RegularPolygonsAndTooFewCorners) {
  struct Row {
    std::uint8_t Corners, Mode;
    double HalfWidth, HalfHeight;  // pixels; 0: nothing
  } rows[] = {
      {6, 1, 100, 86.6}, {6, 2, 115.47, 100}, {6, 3, 100, 86.6}, {2, 1, 0, 0}, {1, 2, 0, 0}, {0, 2, 0, 0},
  };
  for (const Row& r : rows) {
    TPreviewScene s(0.1);  // 10 pixels a millimetre: radius 10 is 100 pixels
    s.Command.OpeType = 6, s.Command.OpeSubMode = 23, s.Command.Step = 2, s.Command.PolygonMode = r.Mode;
    Circle(s.State.PreviewShape, 20, 15, 10);
    // The shape's Flag carries the number of corners.
    s.State.PreviewShape.Flag = r.Corners;
    const QImage before = s.Snapshot();
    const QImage shown = ShowAndHide(s);
    const QRect box = DiffBox(before, shown);
    if (r.HalfWidth == 0) {
      EXPECT_TRUE(box.isNull()) << int(r.Corners);
      continue;
    }
    EXPECT_NEAR(box.width() / 2.0, r.HalfWidth, 1.5) << int(r.Corners) << " mode " << int(r.Mode);
    EXPECT_NEAR(box.height() / 2.0, r.HalfHeight, 1.5) << int(r.Corners) << " mode " << int(r.Mode);
  }
}

// The typed text is the number of circles: "4" divides the radius of 100 pixels into rings at 25,
// 50, 75 and 100. Text that is not a whole number leaves just the outer circle.
TEST(CommandFiguresTest, MultipleCirclesAndTheirCount) {
  struct Row {
    const char* AnyR;
    bool Inner;
  } rows[] = {{"4", true}, {"4.5", false}, {"abc", false}, {"", false}};
  for (const Row& r : rows) {
    TPreviewScene s(0.2);  // radius 20 is 100 pixels
    s.Command.OpeType = 7, s.Command.Step = 1, s.Command.AnyR = r.AnyR;
    Circle(s.State.PreviewShape, 40, 30, 20);
    const QImage before = s.Snapshot();
    const QImage shown = ShowAndHide(s);
    const QPoint c = s.Pixel(40, 30);
    for (int ring : {25, 50, 75}) EXPECT_EQ(ChangedNear(before, shown, c + QPoint(ring, 0), 1), r.Inner) << r.AnyR << ring;
    EXPECT_TRUE(ChangedNear(before, shown, c + QPoint(100, 0), 1)) << r.AnyR;
    // 37 lies between the rings at 25 and 50, so a filled disc or a wrong spacing is noticed.
    EXPECT_FALSE(ChangedNear(before, shown, c + QPoint(37, 0), 2)) << r.AnyR;
  }
}

// The shape runs from 0 to 270 degrees, but the preview shows the remaining 90 degrees from 270 to
// 360. Pixel rows count downwards, so the offset (35, 35) is at 315 degrees, and its distance of
// 49.5 is on the arc of radius 50.
TEST(CommandFiguresTest, AnAngleOver180ShowsTheSmallerArc) {
  TPreviewScene s;
  s.Command.OpeType = 37, s.Command.MeasureKind = 2, s.Command.Step = 2;
  Circle(s.State.PreviewShape, 200, 150, 50, 0, 1.5 * M_PI);
  const QImage before = s.Snapshot();
  const QImage shown = ShowAndHide(s);
  const QPoint c = s.Pixel(200, 150);
  EXPECT_TRUE(ChangedNear(before, shown, c + QPoint(35, 35), 1)) << "315 degrees";
  EXPECT_FALSE(ChangedNear(before, shown, c + QPoint(-35, -35), 3)) << "135 degrees";
  EXPECT_TRUE(Changed(before, shown, c + QPoint(57, 0))) << "the radial line 10 pixels past the arc";
  // The radial line ends at 50 + 10 = 60 pixels, between the two probes at 57 and 63.
  EXPECT_FALSE(Changed(before, shown, c + QPoint(63, 0)));
}

TEST(CommandFiguresTest, StartCrossClosingLineAndDoubleLineCopies) {
  TPreviewScene s;
  s.Command.OpeType = 4, s.Command.Step = 1;
  s.State.FirstPoint = {100, 100};
  Segment(s, 100, 100, 300, 200);
  QImage before = s.Snapshot();
  QImage shown = ShowAndHide(s);
  const QPoint f = s.Pixel(100, 100);
  // The difference of the two pictures at this pixel gives the pen colour itself. The mask keeps
  // the 24 colour bits.
  EXPECT_EQ(Diff(before, shown, f.x() - 7, f.y()), CanvasColorToPixel(XorColor(0, 0x0000FF)) & 0xFFFFFF);
  EXPECT_TRUE(Changed(before, shown, f + QPoint(0, 7)));
  EXPECT_FALSE(Changed(before, shown, f + QPoint(-9, 0)));

  // A polygon being entered: a dotted line back to its first point plus the area origin.
  TPreviewScene p;
  p.Command.OpeType = 6, p.Command.OpeSubMode = 23, p.Command.PolygonMode = 4, p.Command.Step = 2;
  TAry_CadRec points;
  TCadRec first;
  first.X = 40, first.Y = 50;
  points.Append(first);
  // The command holds a pointer to the local list, so the list has to live until the last draw;
  // the number of valid points is passed separately.
  p.Command.InputPoints = &points;
  p.Command.InputPointCount = 1;
  p.Command.WriteOrgX = 10, p.Command.WriteOrgY = 20;
  Segment(p, 200, 200, 300, 200);
  before = p.Snapshot();
  shown = ShowAndHide(p);
  // The first point (40, 50) plus the origin (10, 20) is (50, 70). The line from there to the
  // cursor at (300, 200) passes (175, 135) at its middle. The tolerance of 2 pixels bridges the
  // gaps between the dots.
  EXPECT_TRUE(ChangedNear(before, shown, p.Pixel(52, 72), 2));
  EXPECT_TRUE(ChangedNear(before, shown, p.Pixel(175, 135), 2));
  EXPECT_FALSE(ChangedNear(before, shown, p.Pixel(40, 50), 3)) << "the point without the origin";

  // Double line: core to outside 2 to the right, width 5 (3 to the left), ratio 1.
  TPreviewScene d(0.1);
  d.Command.OpeType = 24, d.Command.Step = 2, d.Command.DoubleLineCore = 2, d.Command.DoubleLineWidth = 5;
  Segment(d, 10, 15, 30, 15);
  before = d.Snapshot();
  shown = ShowAndHide(d);
  // The segment runs to the right at Y = 15, so its right side is below: 15 - 2 = 13, and the left
  // copy is at 15 + (5 - 2) = 18. At 10 pixels a millimetre the probes at 12 and 17 are 10 pixels
  // off the copies.
  EXPECT_TRUE(ChangedNear(before, shown, d.Pixel(20, 13), 0)) << "right";
  EXPECT_TRUE(ChangedNear(before, shown, d.Pixel(20, 18), 0)) << "left";
  EXPECT_FALSE(ChangedNear(before, shown, d.Pixel(20, 12), 3));
  EXPECT_FALSE(ChangedNear(before, shown, d.Pixel(20, 17), 3));
}

// The element under the cursor is drawn highlighted from a copy. Its Tag must still be 0
// afterwards, or the preview would have changed the drawing itself.
TEST(CommandFiguresTest, TheTrimPreviewDrawsCopiesAndLeavesTheDrawingUnmarked) {
  TPreviewScene s;
  TDrawData env;
  env.LayerStates.fill(2);
  TAry_CadCutArea areas(1);
  areas[0].Visible = true;
  TAry_CadRec elements;
  TCadRec line;
  line.Kind = CadKind::Line;
  line.X1 = 50, line.Y1 = 50, line.X2 = 350, line.Y2 = 250;
  line.Attr.LStyle = 1, line.Attr.LineCol = 0xFFFFFF;
  elements.Append(line);
  s.Command.Elements = &elements;
  s.Command.Source.DrawData = &env;
  s.Command.Source.Areas = &areas;
  s.Command.OpeType = 27, s.Command.OpeSubMode = 20, s.Command.Step = 0;
  s.State.SnapHits.Count = 1;
  // Hits are indices into the element list, which counts from 1.
  s.State.SnapHits.Indices = {1};
  const QImage before = s.Snapshot();
  const QImage shown = ShowAndHide(s);
  // (200, 150) is the middle of the line; its own colour is 0xFFFFFF, so the expected value can't
  // come from an ordinary draw of it.
  EXPECT_EQ(Diff(before, shown, s.Pixel(200, 150).x(), s.Pixel(200, 150).y()),
            CanvasColorToPixel(XorColor(0, 0x6060FF)) & 0xFFFFFF)
      << "in the selected colour";
  EXPECT_EQ(std::int32_t(elements[1].Attr.Tag), 0);
}

// The label has two parts separated by a carriage return, the length and the angle. Lengths are
// divided by the area ratio: 1234.5 / 0.01 = 123450.00.
TEST(CommandFiguresTest, TheSizeLabel) {
  TPreviewScene s;
  s.Settings.SizeLabel = true;
  s.Command.OpeType = 4, s.Command.Step = 1, s.Command.AreaRatio = 0.01;
  Segment(s, 0, 0, 1234.5, 0);
  TSizeLabel label;
  TPreviewFrame f = s.Frame();
  ASSERT_TRUE(BuildSizeLabel(f, label));
  EXPECT_EQ(label.Text, "123450.00\x87\x6F\r0.0000\xDF");
  EXPECT_EQ(label.Code, 2);
  // For a line to the right the anchor sits 41 units past the end point, at a scale of 1.
  EXPECT_NEAR(label.AnchorX, 1234.5 + 41, 1e-9);

  struct { double Degrees; std::uint8_t Code; } codes[] = {{180, 8}, {22.5, 3}, {-22.5, 2}, {90, 6}, {-90, 4}, {-135, 7}};
  // The code picks one of the directions around the end point. 22.5 degrees already belongs to the
  // next sector while -22.5 still has the code of 0 degrees, so a limit counts to the sector above
  // it.
  for (const auto& c : codes) EXPECT_EQ(SizeLabelCode(c.Degrees * M_PI / 180), c.Code) << c.Degrees;
  Segment(s, 10, 0, 0, 0);
  BuildSizeLabel(s.Frame(), label);
  // Only the angle is compared here; it has to be 180 and not -180.
  EXPECT_EQ(label.Text.substr(label.Text.find('\r')), "\r180.0000\xDF") << "straight left";

  // A rectangle of fixed size shows the typed width and height wherever the cursor is.
  s.Command.OpeType = 6, s.Command.OpeSubMode = 22, s.Command.FixedValueOn = true;
  // The typed 30 and 20 must appear, not the 77 by 3 of the segment.
  s.Command.PastePosX = 30, s.Command.PastePosY = 20, s.Command.AreaRatio = 1;
  Segment(s, 0, 0, 77, 3);
  BuildSizeLabel(s.Frame(), label);
  EXPECT_EQ(label.Text, "(W:30.00mm, H:20.00mm)\r0.0000\xDF");

  // Only the first row wants a label. The last one differs from it in the setting alone, the
  // others in the command, its sub-mode or its step.
  struct { std::uint8_t Ope, Sub, Step; bool Setting, Wanted; } when[] = {
      {4, 0, 1, true, true}, {16, 0, 1, true, false}, {5, 0, 1, true, false}, {7, 0, 1, true, false},
      {4, 10, 1, true, false}, {27, 20, 1, true, false}, {9, 0, 2, true, false}, {4, 0, 1, false, false},
  };
  for (const auto& w : when) {
    TPreviewScene t;
    t.Settings.SizeLabel = w.Setting;
    t.Command.OpeType = w.Ope, t.Command.OpeSubMode = w.Sub, t.Command.Step = w.Step;
    Segment(t, 100, 100, 200, 150);
    EXPECT_EQ(SizeLabelWanted(t.Frame()), w.Wanted) << int(w.Ope) << " " << int(w.Sub);
  }
  // Drawn and removed again.
  TPreviewScene d;
  d.Settings.SizeLabel = true;
  d.Command.OpeType = 4, d.Command.Step = 1;
  Segment(d, 100, 100, 200, 150);
  const QImage before = d.Snapshot();
  const QImage shown = ShowAndHide(d);
  EXPECT_TRUE(ChangedNear(before, shown, d.Pixel(200, 150) + QPoint(60, -40), 30)) << "beyond the end";
}

// The resize preview also draws the frame's diagonals: between (50, 50) and (250, 150) they pass X
// = 100 at Y = 75 and Y = 125, the two points probed below.
TEST(CommandFiguresTest, AreaFrames) {
  TPreviewScene s;
  const double frame[4] = {50, 50, 250, 150};
  std::copy(frame, frame + 4, s.State.AreaFrame);
  s.CursorAt(250, 150);
  s.State.SnapKind = cStEP;
  QImage before = s.Snapshot();
  s.AreaResize(XorMode::Show);
  const QImage resized = s.Snapshot();
  s.AreaResize(XorMode::Hide);
  EXPECT_EQ(s.Snapshot(), before);
  EXPECT_TRUE(ChangedNear(before, resized, s.Pixel(100, 75), 1));
  EXPECT_TRUE(ChangedNear(before, resized, s.Pixel(100, 125), 1));
  // Four pixels left and two up is clear of the frame's sides and of the diagonal that ends in
  // this corner, so only the snap mark can have changed it.
  EXPECT_TRUE(Changed(before, resized, s.Pixel(250, 150) + QPoint(-4, -2))) << "the end point's square";

  // Delete: width 3 and the same figure for a hide and a show.
  before = s.Snapshot();
  // There is no mode to pass: the first call shows the figure and the second removes it.
  s.AreaDelete();
  const QImage deleted = s.Snapshot();
  // At X = 80 the nearest diagonal is 15 pixels below the top side, outside the nine rows counted,
  // so the 3 is the width of the side alone.
  const QPoint top = s.Pixel(80, 150);
  int thick = 0;
  for (int dy = -4; dy <= 4; ++dy) thick += Changed(before, deleted, top + QPoint(0, dy));
  EXPECT_EQ(thick, 3);
  s.AreaDelete();
  EXPECT_EQ(s.Snapshot(), before);
}

// The hook throws in the first stage. The draw catches it, counts it, keeps its text in the
// returned frame and still runs the later stages.
TEST(CommandFiguresTest, AFailingStageIsNotedAndTheDrawingGoesOn) {
  TPreviewScene s;
  s.Command.OpeType = 4, s.Command.Step = 5;  // a drag step: the dragged elements come first
  s.CursorAt(300, 200);
  s.State.SnapKind = cStEP;
  Segment(s, 100, 100, 200, 150);
  TPreviewHooks hooks;
  int calls = 0;
  hooks.DraggedElements = [&](TPreviewFrame&, std::int32_t) {
    ++calls;
    throw std::runtime_error("broken element");
  };
  const QImage before = s.Snapshot();
  TPreviewFrame f = s.Draw(XorMode::Show, hooks);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.ErrorCount, 1);
  EXPECT_EQ(f.FirstError, "broken element");
  const QImage shown = s.Snapshot();
  EXPECT_TRUE(ChangedNear(before, shown, s.Pixel(150, 125), 1)) << "the rubber band";
  EXPECT_TRUE(ChangedNear(before, shown, s.Pixel(300, 200) + QPoint(-3, -3), 1)) << "the mark";
  // The hide meets the same error again, and the picture is restored all the same because both
  // passes leave out the same stage.
  s.Draw(XorMode::Hide, hooks);
  EXPECT_EQ(s.Snapshot(), before);
}
