// The plain geometry of placing: constraints and typed positions, the scale of a paste
// between areas, the numbers of taken-over line styles and the desktop clipboard's text.
#include <gtest/gtest.h>

#include <cmath>

#include "app/commands/paste/placement_append.h"
#include "app/commands/work/placement_geometry.h"
#include "app/window/clipboard/paste_preparation.h"
#include "model/text/clipboard_text.h"
#include "model/entities/entity_extents.h"

namespace {

// PlacementOffset turns the base point C and the cursor P into a shift, so DX and DY are distances
// from C and not positions. With Shift the larger component wins: at 30 degrees 17.32 across beats
// 10 up, and at exactly 45 degrees the vertical one is kept.
TEST(PlacementGeometry, ConstraintsShiftLatchAndTypedPositions) {
  const TPoint2D c{10, 10};
  auto at = [&](double Deg, double Len) {
    return TPoint2D{c.X + Len * std::cos(Deg * M_PI / 180), c.Y + Len * std::sin(Deg * M_PI / 180)};
  };
  // Relative and absolute rows put the cursor at (99, 99) to show that it has no influence there.
  struct Case {
    const char* Name;
    TPoint2D P;
    int Move;
    bool Shift;
    bool Numeric;
    int Pos;
    double DX, DY;
  } cases[] = {
      {"any", {30, 25}, PlaceMoveMode::Any, false, false, 0, 20, 15},
      {"X axis keeps Y", {30, 25}, PlaceMoveMode::XAxis, false, false, 0, 20, 0},
      {"Y axis keeps X", {30, 25}, PlaceMoveMode::YAxis, false, false, 0, 0, 15},
      {"nearer axis", {30, 12}, PlaceMoveMode::NearerAxis, false, false, 0, 20, 0},
      {"Shift 30 degrees horizontal", at(30, 20), PlaceMoveMode::Any, true, false, 0, at(30, 20).X - 10, 0},
      {"Shift 45 degrees vertical", at(45, 20), PlaceMoveMode::Any, true, false, 0, 0, at(45, 20).Y - 10},
      {"Shift 60 degrees vertical", at(60, 20), PlaceMoveMode::Any, true, false, 0, 0, at(60, 20).Y - 10},
      {"Shift 200 degrees horizontal", at(200, 20), PlaceMoveMode::Any, true, false, 0, at(200, 20).X - 10, 0},
      {"relative", {99, 99}, PlaceMoveMode::Any, false, true, PlacePosMode::Relative, 5, -1},
      {"absolute", {99, 99}, PlaceMoveMode::Any, false, true, PlacePosMode::Absolute, 5 + 100 - 10, -1 + 200 - 10},
      {"cursor plus offset", {30, 25}, PlaceMoveMode::Any, false, true, PlacePosMode::CursorOffset, 25, 14},
  };
  // The typed position and the write corner are the same in every row, so the rows with Numeric
  // off also prove that they are ignored. Typed 500 and -100 times the ratio 0.01 give 5 and -1.
  // Absolute counts from the write corner and takes C off again: 5 + 100 - 10 = 95. The cursor
  // offset adds to the drag: 30 - 10 + 5 = 25.
  for (const Case& k : cases) {
    TPlacementInput in;
    in.C = c;
    in.P = k.P;
    in.AreaRatio = 0.01;  // 1/100: typed model units become sheet units
    in.PosX = 500, in.PosY = -100;
    in.WriteCorner = {100, 200};
    in.MoveMode = k.Move;
    in.ShiftHeld = k.Shift;
    in.NumericOn = k.Numeric;
    in.PosMode = k.Pos;
    const TPoint2D d = PlacementOffset(in);
    EXPECT_NEAR(d.X, k.DX, 1e-9) << k.Name;
    EXPECT_NEAR(d.Y, k.DY, 1e-9) << k.Name;
  }
}

// The result is A plus the part of the cursor's distance that is perpendicular to AB, so moving
// the cursor along the line changes nothing. For the oblique row the normal is (-1, 1) / sqrt 2,
// the cursor (0, 10) lies 7.07 along it, and the point becomes (-5, 5).
TEST(PlacementGeometry, DimensionLineFollowsTheCursorAlongItsNormal) {
  struct Case {
    TPoint2D A, B, Cursor, Expected;
  } cases[] = {
      {{0, 10}, {40, 10}, {13, 25}, {0, 25}},    // above a line to the right
      {{0, 10}, {40, 10}, {55, -5}, {0, -5}},    // below it, past its end
      {{40, 10}, {0, 10}, {13, 25}, {40, 25}},   // the same line the other way round
      {{0, 0}, {10, 10}, {0, 10}, {-5, 5}},      // oblique: the normal through A
      {{0, 0}, {10, 10}, {5, 5}, {0, 0}},        // on the line itself
  };
  for (const Case& c : cases) {
    // No row expects (-1, -1), so a point that was never written fails the comparison.
    TPoint2D p{-1, -1};
    ASSERT_TRUE(DimensionOffsetPoint(c.A, c.B, c.Cursor, p));
    EXPECT_NEAR(p.X, c.Expected.X, 1e-12) << c.Cursor.X << "," << c.Cursor.Y;
    EXPECT_NEAR(p.Y, c.Expected.Y, 1e-12) << c.Cursor.X << "," << c.Cursor.Y;
  }
  TPoint2D p{7, 7};
  // Without a direction there is no normal: the function returns false and the caller's X keeps
  // its 7.
  EXPECT_FALSE(DimensionOffsetPoint({3, 3}, {3, 3}, {9, 9}, p));  // a line of no length
  EXPECT_EQ(p.X, 7);
}

// The radius grows from 20 to 30, so each moved record goes 10 outwards on the ray from the centre
// (10, 0) through it. The angle of 30 degrees turns the arc and the circle's slant, but does not
// swing lines or texts round the centre.
TEST(PlacementGeometry, CircularPlacementMovesEverythingAlongItsRay) {
  TAry_CadRec src;
  TCadRec& arc = src.Append();  // the dimension arc about (10, 0), radius 20
  arc.Kind = CadKind::Arc;
  arc.CX = 10, arc.R = 20, arc.SA = 0, arc.EA = M_PI / 2, arc.FlatRatio = 1;
  UpdateArcExtents(arc);
  TCadRec& ext = src.Append();  // an extension line along the X axis
  ext.Kind = CadKind::Line;
  ext.X1 = 32, ext.X2 = 35;
  TCadRec& text = src.Append();
  text.Kind = CadKind::Text;
  // Straight above the centre, so its ray is vertical: MKY goes from 25 to 35 and MKX must not
  // change.
  text.MKX = 10, text.MKY = 25;
  TCadRec& mark = src.Append();  // the centre mark stays on the centre
  mark.Kind = CadKind::Circle;
  mark.CX = 10, mark.R = 1, mark.FlatRatio = 1;
  // Off the centre on purpose: were it treated like the line or the text, X would no longer be 40.
  TCadRec& run = src.Append();
  run.Kind = CadKind::Vertex;
  run.X = 40, run.Y = 40;
  TAry_CadRec out;
  CircularPlacementCopies(src, out, {10, 0}, 30, M_PI / 6);
  ASSERT_EQ(out.Count(), 5);
  EXPECT_DOUBLE_EQ(out[1].R, 30);
  EXPECT_DOUBLE_EQ(out[1].CX, 10);
  EXPECT_NEAR(out[1].SA, M_PI / 6, 1e-12);  // a circular arc turns with the angle
  EXPECT_NEAR(out[1].EA, 2 * M_PI / 3, 1e-12);
  EXPECT_DOUBLE_EQ(out[2].X1, 42);  // both ends 10 further out
  EXPECT_DOUBLE_EQ(out[2].X2, 45);
  EXPECT_DOUBLE_EQ(out[3].MKY, 35);
  EXPECT_DOUBLE_EQ(out[3].MKX, 10);
  EXPECT_DOUBLE_EQ(out[4].CX, 10);
  EXPECT_NEAR(out[4].Slant, M_PI / 6, 1e-12);
  EXPECT_DOUBLE_EQ(out[5].X, 40);  // vertex runs stay
  for (const TCadRec& c : out) EXPECT_EQ(c.Attr.Tag, -1);
  // An elliptic arc keeps its angles but becomes a circular arc of the new radius.
  src[1].FlatRatio = 0.5;
  src[1].Slant = 0.3;
  // The list still holds the five copies of the first run. The checks at index 1 therefore also
  // need the call to refill it; with appended records, out[1].SA would still be 30 degrees.
  CircularPlacementCopies(src, out, {10, 0}, 30, M_PI / 6);
  EXPECT_DOUBLE_EQ(out[1].SA, 0);
  EXPECT_DOUBLE_EQ(out[1].FlatRatio, 1);
  EXPECT_DOUBLE_EQ(out[1].Slant, 0);
  EXPECT_DOUBLE_EQ(out[1].R, 30);
}

// The search for a gap starts at 7, which is why the first row gives 8 although 6 is free as well.
// 99 is skipped, so a full 1..98 leads to 100. Once a number in 250..299 is in use the next one is
// 300, and a drawing with nothing but 1..5 also starts at 300.
TEST(PlacementGeometry, NewLineStyleNumbers) {
  // Holds 99 too, so the whole range has no gap. The row with 260 works on a copy and leaves this
  // vector as it is.
  std::vector<std::int32_t> to249;
  for (int n = 1; n <= 249; ++n) to249.push_back(n);
  struct Case {
    const char* Name;
    std::vector<std::int32_t> Used;
    std::int32_t Expect;
  } cases[] = {
      {"a gap", {1, 2, 3, 4, 5, 7, 9}, 8},
      {"98 highest gives 100", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68,
                                 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
                                 91, 92, 93, 94, 95, 96, 97, 98},
       100},
      {"249 without gaps gives 250", to249, 250},
      {"highest in 250..299 gives 300", [&] { auto u = to249; u.push_back(260); return u; }(), 300},
      {"only the standard ones", {1, 2, 3, 4, 5}, 300},
      {"99 is never a gap", {1, 2, 3, 4, 5, 6, 7, 8, 100}, 9},
  };
  // "98 highest": fill 7..98 fully so that the only candidate is 99.
  for (const Case& k : cases) EXPECT_EQ(NewLineStyleNumber(k.Used), k.Expect) << k.Name;
}

// Numbers differ between drawings, so a record's style is looked up by name: 8 is DOT in the
// source, matches "dot" regardless of case and becomes 12. NEW has no match and is added to the
// target's table.
TEST(PlacementGeometry, StylesMapByNameAndNewOnesAreTakenOver) {
  TLinePatTable from;
  from[1].No = 8, from[1].DataName = "DOT";
  from[2].No = 9, from[2].DataName = "NEW";
  from[3].No = 10, from[3].DataName = "ref|DASH";
  TDrawData to;
  to.LinePatCount = 2;
  to.LinePats[1].No = 12, to.LinePats[1].DataName = "dot";
  to.LinePats[2].No = 98, to.LinePats[2].DataName = "X";
  TAry_CadRec recs;
  for (std::uint16_t s : {8, 9, 10, 1}) recs.Append().Attr.LStyle = s;
  MapPlacedLineStyles(recs, 1, 3, from, to, false);
  EXPECT_EQ(recs[1].Attr.LStyle, 12);
  EXPECT_EQ(recs[2].Attr.LStyle, 7);  // the first free number from 7
  EXPECT_EQ(recs[3].Attr.LStyle, 3);
  EXPECT_EQ(recs[4].Attr.LStyle, 1);
  // The count grows from 2 to 3 for NEW alone; "ref|DASH" became style 3 without an entry of its
  // own.
  ASSERT_EQ(to.LinePatCount, 3);
  EXPECT_EQ(to.LinePats[3].DataName, "NEW");
}

TEST(PlacementGeometry, ClipboardTextBecomesFormattedText) {
  // Escaping byte by byte would double the second byte and break the character, so the conversion
  // has to step over such pairs as a whole.
  const std::string zen = "\x95\x5c";  // a double-byte character whose trail byte is "\"
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"A{b}", "A\\{b\\}"},
      {"a\r\nb", "a\\Pb"},
      {"a\r\n\r\nb", "a\\P\\Pb"},
      {"a\rb", "a\\Pb"},
      {"a\nb", "a\\Pb"},
      {"a\r\n", "a\\P"},
      {"c:\\x", "c:\\\\x"},
      {zen, zen},
      {"x\r\n" + zen, "x\\P" + zen},
      {"ab\x82", "ab"},  // a lead byte without its trail byte is dropped
  };
  // Braces and backslashes get a backslash in front. A carriage return with its line feed counts
  // as one break, while either of them alone is a break too, so "\r\n\r\n" gives two and not four.
  for (const Case& k : cases) EXPECT_EQ(ClipboardTextToFormatted(k.In), k.Out) << k.In;
  // 378 pixels make 100 mm, or 3.78 to the millimetre; 95 pixels would be 25.13 and come out as
  // the whole number 25.
  EXPECT_EQ(PixelsToMillimetres(378), 100);
  EXPECT_EQ(PixelsToMillimetres(189), 50);
  EXPECT_EQ(PixelsToMillimetres(95), 25);
}

// The factor is the target scale over the source scale: 1/100 over 1/50 is 0.5. Positions, radii,
// insert pitches and the base point are all halved.
TEST(PlacementGeometry, MenuPasteScalesOnceBetweenAreas) {
  TClipSets s;
  s.ClipAreas[0].Scale = 1, s.ClipAreas[0].ScaleDen = 50;
  TCadRec& l = s.ClipRecs.Append();
  l.Kind = CadKind::Line, l.X1 = 10, l.Y1 = 20, l.X2 = 30, l.Y2 = 40;
  UpdateLineExtents(l);
  TCadRec& c = s.ClipRecs.Append();
  c.Kind = CadKind::Circle, c.CX = 8, c.CY = 6, c.R = 4, c.FlatRatio = 1, c.EA = 2 * M_PI;
  TCadRec& t = s.ClipRecs.Append();
  t.Kind = CadKind::Text, t.MKX = 10, t.MKY = 10, t.Height = 3, t.Width = 3;
  t.Box.BaseX = 10, t.Box.BaseY = 10, t.Box.OrgX = 10, t.Box.OrgY = 9, t.Box.Width = 12, t.Box.Height = 3;
  TCadRec& ins = s.ClipRecs.Append();
  ins.Kind = CadKind::Insert, ins.BX = 20, ins.BY = 20, ins.XScale = 1, ins.YScale = 1, ins.XPitch = 10,
  ins.YPitch = 6;
  s.ClipBaseX = 20, s.ClipBaseY = 30;
  TPasteTarget target;
  target.WriteArea.Scale = 1, target.WriteArea.ScaleDen = 100;
  // Results go to PlaceRecs and the clip records stay as copied. The later calls rely on this,
  // because each starts again from X1 = 10.
  PreparePlacementSet(s, target);
  const TAry_CadRec& p = s.PlaceRecs;
  EXPECT_DOUBLE_EQ(p[1].X1, 5);
  EXPECT_DOUBLE_EQ(p[1].Y2, 20);
  EXPECT_DOUBLE_EQ(p[1].Box.Width, 10);
  EXPECT_DOUBLE_EQ(p[2].R, 2);
  EXPECT_DOUBLE_EQ(p[2].CX, 4);
  EXPECT_DOUBLE_EQ(p[3].MKX, 5);
  EXPECT_DOUBLE_EQ(p[3].Height, 3);     // texts keep their size by default
  EXPECT_DOUBLE_EQ(p[3].Box.Width, 12);
  // The box's base moves from 10 to 5, but its origin keeps the unscaled distance of -1 from it: 5
  // - 1 = 4. Scaling the origin itself would give 4.5.
  EXPECT_DOUBLE_EQ(p[3].Box.OrgY, 4);
  EXPECT_DOUBLE_EQ(p[4].XPitch, 5);
  EXPECT_DOUBLE_EQ(p[4].YPitch, 3);
  EXPECT_DOUBLE_EQ(p[4].BX, 10);
  EXPECT_DOUBLE_EQ(s.PlaceBaseX, 10);
  // Texts follow with the setting; a denominator past 16 bits converts right.
  target.TextFollowsScale = true;
  // The factor is now 50 / 100000 = 0.0005, so X1 becomes 0.005 and the text height 0.0015.
  target.WriteArea.ScaleDen = 100000;
  PreparePlacementSet(s, target);
  EXPECT_DOUBLE_EQ(s.PlaceRecs[1].X1, 10 * 50.0 / 100000);
  EXPECT_DOUBLE_EQ(s.PlaceRecs[3].Height, 3 * 50.0 / 100000);
  EXPECT_EQ(s.PlaceRecs[3].TextIniID, 0);
  // Into a sub-area, not from the paste menus: nothing changes.
  target.ViaMenu = false;
  // The target still has the scale 1/100000, so a conversion done by mistake would show as 0.005
  // instead of 10.
  target.WriteAreaNo = 1;
  PreparePlacementSet(s, target);
  EXPECT_DOUBLE_EQ(s.PlaceRecs[1].X1, 10);
  EXPECT_DOUBLE_EQ(s.PlaceRecs[2].R, 4);
}

}  // namespace
