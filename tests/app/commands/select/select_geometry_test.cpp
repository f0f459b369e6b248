// The plain geometry of the selection commands: grips, sizing cursors, the resize
// rectangle, arrow steps, auto-scroll steps, text-box values and the input guard.
#include <gtest/gtest.h>

#include <cmath>

#include "app/commands/work/input_guard.h"
#include "app/commands/work/select_work.h"
#include "model/environment/message_box.h"
#include "model/text/vertical_text.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"

namespace {

// Builds one grip query from the distances a case cares about. Slots that are not passed in stay
// at NoDistance, so they cannot be the reason a grip is found.
TGripQuery Query(int Corner, int Edge, int Handle, bool Mod, bool Rot, int ClickDrag = 3) {
  TGripQuery q;
  // The fill has to come first, because the three slots set below would otherwise be overwritten.
  q.Dist.fill(NoDistance);
  q.Dist[0] = Corner;  // frame point 3, left-bottom
  q.Dist[4] = Edge;    // frame point 4, centre-top
  q.Dist[8] = Handle;
  q.Mod = Mod;
  q.Rot = Rot;
  q.ClickDrag = ClickDrag;
  return q;
}

// The limits are tested in pairs on both sides of each edge: 6 catches the corner and 7 does not,
// while 11 to 17 catch the rotation zone and 10 and 18 do not. Slot 0 yields kind 1 or, with Rot,
// kind 11; slot 4 yields 5 and slot 8 yields 10.
TEST(SelectGrips, DistancesChooseTheGrip) {
  struct Case {
    const char* Name;
    TGripQuery Q;
    std::uint8_t Kind;
  } cases[] = {
      {"corner within 6 px", Query(6, NoDistance, NoDistance, true, false), 1},
      {"corner at 7 px", Query(7, NoDistance, NoDistance, true, false), 0},
      {"rotation zone at 10 px is not caught", Query(10, NoDistance, NoDistance, false, true), 0},
      {"rotation zone from 11 px", Query(11, NoDistance, NoDistance, false, true), 11},
      {"rotation zone up to 17 px", Query(17, NoDistance, NoDistance, false, true), 11},
      {"rotation zone not at 18 px", Query(18, NoDistance, NoDistance, false, true), 0},
      {"edge middle after the corner at a tie", Query(5, 5, NoDistance, true, false), 5},
      {"the handle last at a tie", Query(5, 5, 5, true, false), 10},
      {"the handle without the resize mode", Query(2, 2, 4, false, false), 10},
      // The default click-or-drag distance of 20 still lets the grips be caught.
      {"default setting", Query(6, NoDistance, NoDistance, true, false, 20), 1},
      {"default setting rotation", Query(15, NoDistance, NoDistance, false, true, 20), 11},
  };
  for (const Case& c : cases) EXPECT_EQ(FindGripKind(c.Q), c.Kind) << c.Name;
  // Distance 15 lies within the 11 to 17 band accepted above, so the 0 expected here comes from
  // the drag fields and not from the distance.
  TGripQuery dragging = Query(15, NoDistance, NoDistance, false, true);
  dragging.Dragging = true;
  dragging.PressDist = 33;  // beyond pick distance + 5 - t
  EXPECT_EQ(FindGripKind(dragging), 0);
}

// A cursor shows an axis and not a sense, so 0 and 180 degrees share one and so do 90 and 270. The
// upright cursor covers a narrow band: 80 and 91.05 degrees both give crSizeNESW.
TEST(SelectGrips, HandleDirectionsGiveTheSizingCursors) {
  struct Case {
    double Degrees;
    int Cursor;
  } cases[] = {{90, crSizeNS}, {80, crSizeNESW}, {91.05, crSizeNESW}, {0, crSizeWE},
               {45, crSizeNESW}, {135, crSizeNWSE}, {180, crSizeWE}, {270, crSizeNS}};
  for (const Case& c : cases)
    EXPECT_EQ(DirectionToSizeCursor(HandleDirection(c.Degrees * M_PI / 180)), c.Cursor) << c.Degrees;
}

TEST(SelectGrips, GripsFollowTheirFramePoints) {
  // A frame 40 wide and 10 high: the left-bottom corner grip (1) points south-west,
  // the centre-top grip (5) north, the right-middle grip (8) east.
  TCadBox b;
  // From the centre the corner of this flat frame lies only about 14 degrees off the horizontal,
  // yet a diagonal cursor is expected. The proportions of the frame must not turn a corner cursor
  // into crSizeWE.
  b.Width = 40, b.Height = 10;
  EXPECT_EQ(ResizeGripCursor(1, b), crSizeNESW);
  EXPECT_EQ(ResizeGripCursor(5, b), crSizeNS);
  EXPECT_EQ(ResizeGripCursor(8, b), crSizeWE);
  EXPECT_EQ(ResizeGripCursor(3, b), crSizeNWSE);
}

TEST(SelectGrips, ResizeRectangles) {
  TCadBox f;
  f.OrgX = 0, f.OrgY = 0, f.Width = 20, f.Height = 10;
  const TPoint2D o{0, 0};
  // Grip 4 (right-top) dragged to (30, 30): the left-bottom corner stays.
  TResizeRect r = ResizeRectFor(4, f, o, {30, 30}, false);
  // The factors are new size over old size: 30 / 20 = 1.5 across and 30 / 10 = 3 up.
  EXPECT_DOUBLE_EQ(r.SX, 1.5);
  EXPECT_DOUBLE_EQ(r.SY, 3.0);
  EXPECT_DOUBLE_EQ(r.Corner.X, 0);
  EXPECT_DOUBLE_EQ(r.Corner.Y, 0);
  // With Shift the corner keeps the proportions.
  r = ResizeRectFor(4, f, o, {30, 30}, true);
  // Which of the two factors wins is left open; the test fixes that they are equal and that the 20
  // to 10 ratio survives.
  EXPECT_DOUBLE_EQ(r.SX, r.SY);
  EXPECT_DOUBLE_EQ(r.Width / r.Height, 2.0);
  // Grip 5 (centre-top) with Shift grows both edges about the middle.
  r = ResizeRectFor(5, f, o, {10, 15}, true);
  // The top goes from 10 to 15, so the bottom goes from 0 to -5 and the height becomes 20 about
  // the pivot at Y 5. An edge grip leaves the width alone, hence SX 1.
  EXPECT_DOUBLE_EQ(r.SX, 1);
  EXPECT_DOUBLE_EQ(r.Height, 20);
  EXPECT_DOUBLE_EQ(r.Corner.Y, -5);
  EXPECT_DOUBLE_EQ(r.Pivot.Y, 5);
  // Past the corner that stays the rectangle mirrors and is laid out positive.
  r = ResizeRectFor(4, f, o, {-10, 10}, false);
  // The sign of the factor carries the mirroring (-10 / 20 = -0.5), while Width stays positive and
  // Corner moves to the left end at -10.
  EXPECT_DOUBLE_EQ(r.SX, -0.5);
  EXPECT_DOUBLE_EQ(r.Width, 10);
  EXPECT_DOUBLE_EQ(r.Corner.X, -10);
}

TEST(SelectKeys, ArrowMovesByModifier) {
  struct Case {
    const char* Name;
    int Key;
    bool Shift, Ctrl, Alt;
    // The expected moves in order; Shift with Alt gives two separate moves and not one sum.
    std::vector<TPoint2D> Moves;
  } cases[] = {
      {"plain: 10 pixels", VK_LEFT, false, false, false, {{-5, 0}}},
      {"Shift: 1.0", VK_UP, true, false, false, {{0, 1}}},
      {"Alt: the scale step", VK_RIGHT, false, false, true, {{0.01, 0}}},
      {"Shift and Alt: both", VK_DOWN, true, false, true, {{0, -1}, {0, -0.01}}},
      {"Ctrl: nothing", VK_LEFT, false, true, false, {}},
  };
  for (const Case& c : cases) {
    // The 0.5 is the drawing length of one pixel, so 10 pixels make the 5 of the plain case; the
    // 0.01 is the scale step used with Alt.
    const std::vector<TPoint2D> m = ArrowMoves(c.Key, c.Shift, c.Ctrl, c.Alt, 0.5, 0.01);
    // The sizes must agree before the loop, which indexes both lists with the same i.
    ASSERT_EQ(m.size(), c.Moves.size()) << c.Name;
    for (std::size_t i = 0; i < m.size(); ++i) {
      EXPECT_DOUBLE_EQ(m[i].X, c.Moves[i].X) << c.Name;
      EXPECT_DOUBLE_EQ(m[i].Y, c.Moves[i].Y) << c.Name;
    }
  }
}

// The view is 800 by 600 and the step 2. The bands include their limit, so 50 and 750 scroll while
// 51 and 749 do not. Y changes sign between view and drawing: a cursor near the top (small Y)
// gives +2.
TEST(SelectAutoScroll, FiftyPixelBandsAndCorners) {
  struct Case {
    int X, Y;
    double DX, DY;
  } cases[] = {{50, 300, -2, 0}, {51, 300, 0, 0}, {749, 300, 0, 0}, {750, 300, 2, 0},
               {400, 50, 0, 2}, {400, 550, 0, -2}, {760, 10, 2, 2}, {10, 590, -2, -2}};
  for (const Case& c : cases) {
    const TPoint2D d = AutoScrollShift(c.X, c.Y, 800, 600, 2);
    EXPECT_EQ(d.X, c.DX) << c.X << "," << c.Y;
    EXPECT_EQ(d.Y, c.DY) << c.X << "," << c.Y;
  }
}

TEST(SelectTextBox, AnglesFacesAndColourModes) {
  // The angle comes in as radians and goes out as the nearest whole degree: 30.25 gives 30 and
  // 30.75 gives 31.
  EXPECT_EQ(TextBoxAngle(30.25 * M_PI / 180), 30);
  EXPECT_EQ(TextBoxAngle(30.75 * M_PI / 180), 31);

  EXPECT_TRUE(IsVerticalFontName("@ＭＳ 明朝"));
  EXPECT_FALSE(IsVerticalFontName("ＭＳ 明朝"));
  EXPECT_FALSE(IsVerticalFontName(""));
  EXPECT_FALSE(IsVerticalFontName(std::string("\x81@", 2)));  // a lead byte, not "@"
  // Modes 1 and 2 change places, and 0 stays 0. The second argument is the fallback for a mode
  // that is not known, as with 7 below.
  EXPECT_EQ(CaretColourMode(1, 9), 2);  // pen
  EXPECT_EQ(CaretColourMode(2, 9), 1);  // layer
  EXPECT_EQ(CaretColourMode(0, 9), 0);
  EXPECT_EQ(CaretColourMode(7, 9), 9);
}

TEST(InputGuard, RefusesOnlyInTheMiddleOfAnInput) {
  struct Case {
    const char* Name;
    // Filled by position in the table, so reordering the fields of TInputState would silently
    // change what the cases mean.
    TInputState S;
    bool Busy;
  } cases[] = {
      {"line at step 0", {4, 0, 0, 0, 0, false}, false},
      {"line at step 1", {4, 1, 0, 0, 0, false}, true},
      {"select while picking", {1, 100, 0, 0, 0, false}, false},
      {"select while dragging", {1, 101, 0, 0, 0, false}, true},
      {"curve with points", {5, 0, 0, 2, 0, false}, true},
      {"curve without points", {5, 3, 0, 0, 0, false}, false},
      {"hatching with input points", {33, 100, 1, 0, 0, false}, true},
      {"parametric with a selection", {34, 0, 0, 0, 0, true}, true},
      {"element information never", {16, 10, 0, 0, 0, false}, false},
  };
  // What counts as busy depends on the command: the line goes by its step, but the curve by its
  // points, so step 3 without points is still free.
  for (const Case& c : cases) EXPECT_EQ(IsInputInProgress(c.S), c.Busy) << c.Name;
}

TEST(InputGuard, TheFourRefusalTexts) {
  EXPECT_EQ(RefusalText(1), "入力中はエリアの表示の切り替えは出来ません。");
  EXPECT_EQ(RefusalText(2), "入力中は現在データのレイヤ設定は出来ません。");
  EXPECT_EQ(RefusalText(3), "入力中は指定初期値を現在データに適用は出来ません。");
  EXPECT_EQ(RefusalText(0), "入力中はレイヤのロック、表示状態の切り替えは出来ません。");
  // An unknown number falls back to the text of 0.
  EXPECT_EQ(RefusalText(9), RefusalText(0));
  // The list of shown boxes may already hold entries, so the test compares against this count and
  // not against zero.
  const std::size_t before = ShownMessageBoxes().size();
  // The answer has to be queued before the call, since the box is asked and answered inside it.
  PushQueuedMessageBoxAnswer(mrOk);
  EXPECT_TRUE(RefuseWhileInputting({4, 2, 0, 0, 0, false}, 1));
  ASSERT_EQ(ShownMessageBoxes().size(), before + 1);
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, RefusalText(1));
  // At step 0 nothing is refused, and the unchanged count below proves that no box came up either.
  EXPECT_FALSE(RefuseWhileInputting({4, 0, 0, 0, 0, false}, 1));
  EXPECT_EQ(ShownMessageBoxes().size(), before + 1);
}

}  // namespace
