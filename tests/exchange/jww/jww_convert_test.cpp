// JWW objects as entity records: attributes, line types, coordinates and the element
// conversions of each class.
#include <gtest/gtest.h>

#include "foundation/geometry2d.h"
#include "jww_test_support.h"
#include "model/environment/main_settings.h"
#include "model/text/font_table.h"

using namespace kvtest;

namespace {

// Each test builds a file image in memory, has the inherited Read turn it into records and then
// looks at Recs, which is numbered from 1: the first object's record is Recs[1], not Recs[0].
class JwwConvertTest : public JwwReadTest {
protected:
  // Reads the objects Write puts into a file of Version (count given).
  template <typename F>
  std::int32_t ReadObjects(std::uint32_t Count, F Write, TJwwHeaderSpec H = TJwwHeaderSpec()) {
    // The same H goes to the writer and decides the trailing parts below, so the header, the
    // object fields and the tail agree on one version. Count is written before Write runs and
    // nothing compares the two, so it must equal the number of objects Write adds.
    TJwwWriter w(H);
    w.Count(Count);
    Write(w);
    // The count of 0 stands for an empty list after the objects. From version 700 a picture count
    // follows it, and Pictures({}) writes that as a 32-bit 0.
    w.Count(0);
    if (H.Version >= 700) w.Pictures({});
    return Read(w.Bytes());
  }
  static TJwwHeaderSpec Version(std::uint32_t V) {
    TJwwHeaderSpec h;
    h.Version = V;
    return h;
  }
};

// Several styles share one line type (3 and 4 give 2, 5 and 6 give 4, 7 and 8 give 5), and style 9
// becomes 99, the auxiliary line. Styles without a mapping of their own, such as 0, 11 and 16,
// fall back to 1. So does 31, because this header defines no SXF line type for it.
TEST_F(JwwConvertTest, PenStylesMapToLineTypes) {
  struct {
    std::uint8_t Style;
    std::uint16_t LineType;
  } const cases[] = {{1, 1}, {2, 3}, {3, 2}, {4, 2}, {5, 4}, {6, 4}, {7, 5}, {8, 5}, {9, 99},
                     {11, 1}, {16, 1}, {31, 1}, {0, 1}};
  ReadObjects(std::size(cases), [&](TJwwWriter& w) {
    for (const auto& c : cases) {
      TJwwAttrSpec a;
      a.PenStyle = c.Style;
      w.Line(a, 0, 0, 1, 1);
    }
  });
  ASSERT_EQ(Recs.Count(), static_cast<std::int32_t>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Recs[static_cast<std::int32_t>(i + 1)].Attr.LStyle, cases[i].LineType) << int(cases[i].Style);
}

// Pen style 30 + n stands for SXF line type n, so styles 31, 32 and 33 use the entries with Index
// 1, 2 and 3.
TEST_F(JwwConvertTest, SxfLineTypesReuseAMatchingPatternOrTakeTheNextFreeNumber) {
  // The table is set by hand and numbered from 1. Its highest number apart from 99 is 98, which
  // makes the next free number collide with 99 and forces the step to 100.
  Env.LinePatCount = 3;
  Env.LinePats[1].No = 2;
  Env.LinePats[2].No = 98;
  Env.LinePats[2].DXFName = "DASHED";
  Env.LinePats[3].No = 99;  // the auxiliary line: left out of the numbering
  TJwwHeaderSpec h = Version(420);
  h.SxfLineTypes = {{1, 0x1234, 0, "dashed", {1.0, 0.5}},
                    {2, 0x1234, 16, "MYLINE", {2.0, 0.25, 0.5}},
                    {3, 0xFFFFFFFFu, 0, "SOLIDLOOK", {1.0}},  // all bits: no pattern
                    {4, 0x1234, 0, "", {1.0}}};
  ReadObjects(3, [](TJwwWriter& w) {
    for (std::uint8_t style : {31, 32, 33}) {
      TJwwAttrSpec a;
      a.PenStyle = style;
      w.Line(a, 0, 0, 1, 1);
    }
  }, h);
  EXPECT_EQ(Recs[1].Attr.LStyle, 98);   // "dashed" matches the DXF name without case
  EXPECT_EQ(Recs[2].Attr.LStyle, 100);  // 98 + 1 would be the auxiliary line's 99
  EXPECT_EQ(Recs[3].Attr.LStyle, 1);
  // Three patterns became four: the match by name and the entry without a pattern add nothing.
  ASSERT_EQ(Env.LinePatCount, 4);
  const TLPat& p = Env.LinePats[4];
  EXPECT_EQ(p.No, 100);
  EXPECT_EQ(p.DataName, "MYLINE");
  EXPECT_EQ(p.DXFName, "MYLINE");
  EXPECT_EQ(p.Flag, 1);
  // Segment lengths are stored times 1000: 2.0, 0.25 and 0.5 become 2000, 250 and 500, and the
  // unused P4 stays 0.
  EXPECT_EQ(p.P1, 2000);
  EXPECT_EQ(p.P2, 250);
  EXPECT_EQ(p.P3, 500);
  EXPECT_EQ(p.P4, 0);
  EXPECT_EQ(p.Stroke, 1375);  // 2750 / (32 / 16)
}

// The highest number in the table is 2, so counting on would give 3; the result is raised to 7.
// Pen style 35 picks the SXF entry with Index 5.
TEST_F(JwwConvertTest, ANewSxfPatternNumberIsAtLeastSeven) {
  Env.LinePatCount = 1;
  Env.LinePats[1].No = 2;
  TJwwHeaderSpec h = Version(600);
  h.SxfLineTypes = {{5, 0x1, 0, "X", {1.0}}};
  TJwwAttrSpec a;
  a.PenStyle = 35;
  ReadObjects(1, [&](TJwwWriter& w) { w.Line(a, 0, 0, 1, 1); }, h);
  EXPECT_EQ(Recs[1].Attr.LStyle, 7);
}

TEST_F(JwwConvertTest, PointCodesMinusTenAndNineGiveTheSameArrowHead) {
  TJwwAttrSpec a;
  // The writer adds code, angle and scale only for pen style 100. With another style the code
  // under test would never reach the file.
  a.PenStyle = 100;
  ReadObjects(2, [&](TJwwWriter& w) {
    w.Point(a, 10, 20, 9, Deg(90), 2);
    w.Point(a, 10, 20, -10, Deg(90), 2);
  });
  // Each point becomes two lines that start at the point itself, so two points give four records.
  ASSERT_EQ(Recs.Count(), 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(Recs[i].Kind, CadKind::Line);
    EXPECT_EQ(Recs[i].X1, 10);
    EXPECT_EQ(Recs[i].Y1, 20);
  }
  // 2.5 * scale back along the direction, 30 degrees to either side.
  double x = 0, y = 0;
  // With scale 2 each stroke is 2.5 * 2 = 5 long. The direction of 90 degrees gives strokes at 120
  // and 60 degrees, and the negative length turns them back from the tip.
  PolarPoint(10, 20, Deg(120), -5, x, y);
  EXPECT_NEAR(Recs[1].X2, x, 1e-12);
  EXPECT_NEAR(Recs[1].Y2, y, 1e-12);
  PolarPoint(10, 20, Deg(60), -5, x, y);
  EXPECT_NEAR(Recs[2].X2, x, 1e-12);
  // Records 1 and 2 come from code 9, records 3 and 4 from code -10. They are compared exactly,
  // without a tolerance, so both codes have to give the same numbers.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(Recs[1 + k].X2, Recs[3 + k].X2);
    EXPECT_EQ(Recs[1 + k].Y2, Recs[3 + k].Y2);
  }
}

TEST_F(JwwConvertTest, PointCodesSelectMarkers) {
  const std::int32_t codes[] = {0, 1, 2, 3, 6, 7, -1, -2};
  // Read in step with codes: entry i is the marker expected for code i. Codes 2 and 7 give 0, and
  // -1 and -2 give the same markers as 0 and 1.
  const std::uint8_t markers[] = {1, 2, 0, 3, 6, 0, 1, 2};
  TJwwAttrSpec a;
  a.PenStyle = 100;
  ReadObjects(std::size(codes), [&](TJwwWriter& w) {
    for (std::int32_t c : codes) w.Point(a, 1, 2, c, 0.25, 4);
  });
  ASSERT_EQ(Recs.Count(), static_cast<std::int32_t>(std::size(codes)));
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    const TCadRec& r = Recs[static_cast<std::int32_t>(i + 1)];
    EXPECT_EQ(r.DotType, markers[i]) << codes[i];
    // The size is 2.5 times the point's scale, here 2.5 * 4 = 10, while the angle passes through
    // unchanged.
    EXPECT_EQ(r.DotSize, 10);
    EXPECT_EQ(r.DotAngle, 0.25);
  }
}

// A solid becomes a closed chain of vertex records that share one handle, with the outline
// invisible and the colour in the fill. The colour comes from the object itself for pen colour 10
// and from the header's pen table otherwise.
TEST_F(JwwConvertTest, ASolidWithPenColourTenCarriesItsOwnColour) {
  TJwwHeaderSpec h;
  h.ScreenPens[2] = 0x00AA00;
  TJwwAttrSpec own, pen;
  own.PenColor = 10;
  pen.PenColor = 2;
  ReadObjects(3, [&](TJwwWriter& w) {
    w.Solid(own, {0, 0, 10, 0, 10, 10, 0, 10}, 0x123456);
    w.Solid(pen, {0, 0, 10, 0, 10, 10, 0, 0});  // the fourth corner on the first
    w.Line(TJwwAttrSpec(), 1, 2, 3, 4);
  }, h);
  // Four vertices for the first solid, three for the second, whose repeated corner is dropped, and
  // one for the line. The second solid therefore starts at Recs[5] and ends at Recs[7].
  ASSERT_EQ(Recs.Count(), 4 + 3 + 1);
  const std::uint8_t flags[] = {VertexFlag::First, VertexFlag::Middle, VertexFlag::Middle, VertexFlag::LastClosed};
  for (int i = 1; i <= 4; ++i) {
    const TCadRec& r = Recs[i];
    EXPECT_EQ(r.Kind, CadKind::Vertex);
    EXPECT_EQ(r.PointFlag, flags[i - 1]);
    EXPECT_EQ(r.Handle, Recs[1].Handle);
    EXPECT_EQ(r.Attr.LineCol, 0x123456);
    EXPECT_EQ(r.Attr.FillCol, 0x123456);
    EXPECT_EQ(r.Attr.FillUseColSw, UseSw::Own);
    EXPECT_EQ(r.Attr.FillPtn, FillPattern::Solid);
    EXPECT_EQ(r.Attr.LStyle, LineStyle::Invisible);
    // The control points lie on the vertex, so the edges are straight.
    EXPECT_EQ(r.InX, r.X);
    EXPECT_EQ(r.OutY, r.Y);
  }
  EXPECT_EQ(Recs[7].PointFlag, VertexFlag::LastClosed);
  EXPECT_EQ(Recs[5].Attr.LineCol, 0x00AA00);
  // Only a solid with its own colour switches the fill to Own; one coloured by its pen leaves the
  // switch at Layer.
  EXPECT_EQ(Recs[5].Attr.FillUseColSw, UseSw::Layer);
  // Each solid gets a group of its own, or the two outlines would hang together.
  EXPECT_NE(Recs[5].Attr.Group, Recs[1].Attr.Group);
  // The line after the solids sits where it should: the four colour bytes were read.
  EXPECT_EQ(Recs[8].Kind, CadKind::Line);
  EXPECT_EQ(Recs[8].Y2, 4);
}

// With these pen styles the eight numbers are no corners but centre, radius, flatness, tilt,
// start, sweep and one more value. Flatness and tilt come before the angles here, while an arc
// object has them after.
TEST_F(JwwConvertTest, CircleSolidsByPenStyle) {
  TJwwAttrSpec filled, arc, ring;
  filled.PenStyle = 101;
  arc.PenStyle = 101;
  ring.PenStyle = 105;
  ReadObjects(3, [&](TJwwWriter& w) {
    w.Solid(filled, {5, 6, 3, 1, 0, 0, 2 * Pi, 0});
    w.Solid(arc, {5, 6, 3, 1, 0, Deg(10), Deg(80), -1});
    w.Solid(ring, {5, 6, 3, 0.5, Deg(30), 0, 2 * Pi, 0});
  });
  ASSERT_EQ(Recs.Count(), 3);
  EXPECT_EQ(Recs[1].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[1].Attr.FillPtn, FillPattern::Solid);
  EXPECT_EQ(Recs[1].Attr.LStyle, LineStyle::Invisible);
  EXPECT_EQ(Recs[2].Kind, CadKind::Arc);
  // The second solid has the same pen style as the first but sweeps only 80 degrees and ends in
  // -1. It becomes an open arc with a visible line and no fill.
  EXPECT_EQ(Recs[2].Attr.FillPtn, FillPattern::None);
  EXPECT_EQ(Recs[2].Attr.LStyle, LineStyle::Solid);
  EXPECT_NEAR(Recs[2].SA, Deg(10), 1e-12);
  // The file holds start and sweep, the record start and end: 10 + 80 = 90 degrees.
  EXPECT_NEAR(Recs[2].EA, Deg(90), 1e-12);
  EXPECT_EQ(Recs[3].Attr.FillPtn, FillPattern::None);
  EXPECT_EQ(Recs[3].FlatRatio, 0.5);
  EXPECT_NEAR(Recs[3].Slant, Deg(30), 1e-12);
}

TEST_F(JwwConvertTest, CirclesAndArcs) {
  ReadObjects(5, [](TJwwWriter& w) {
    const TJwwAttrSpec a;
    w.Arc(a, 1, 2, 3, 0, 2 * Pi);               // flag 0 but 0 to 360 degrees
    w.Arc(a, 1, 2, 3, Deg(30), Deg(60), 0, 1, 1);  // the flag makes it whole
    w.Arc(a, 1, 2, 3, Deg(90), Deg(-45));       // clockwise: start and end trade places
    w.Arc(a, 1, 2, 1e-12, 0, Pi);               // no radius: no record
    w.Arc(a, 1, 2, 4, Deg(10), Deg(20), Deg(15), 0.5);
  });
  // Five objects give four records because the one without a radius is skipped, so the last arc is
  // Recs[4].
  ASSERT_EQ(Recs.Count(), 4);
  EXPECT_EQ(Recs[1].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[1].SA, 0);
  EXPECT_EQ(Recs[1].EA, 2 * Pi);
  EXPECT_EQ(Recs[2].Kind, CadKind::Circle);
  EXPECT_EQ(Recs[3].Kind, CadKind::Arc);
  // Start 90 with sweep -45 runs from 90 down to 45. The record holds the same curve
  // counterclockwise, from 45 to 90.
  EXPECT_NEAR(Recs[3].SA, Deg(45), 1e-12);
  EXPECT_NEAR(Recs[3].EA, Deg(90), 1e-12);
  EXPECT_EQ(Recs[4].Kind, CadKind::Arc);
  EXPECT_EQ(Recs[4].FlatRatio, 0.5);
  EXPECT_NEAR(Recs[4].Slant, Deg(15), 1e-12);
  EXPECT_NEAR(Recs[4].EA - Recs[4].SA, Deg(20), 1e-12);
}

// The style number carries two flags: 10000 for italic and 20000 for bold. 30001 is therefore
// bold, italic and style 1. Without either flag the text gets no font wrapper, as style 4 shows.
TEST_F(JwwConvertTest, TextStyleBitsWrapTheTextInTheFontsEnglishFamily) {
  const std::string face = "ＭＳ 明朝";
  TFontTable entry;
  entry.FaceName = face;
  entry.EnglishName = "MS Mincho";
  // The installed table outlives this test, which is why ResetFontTable ends it; the English name
  // in the wrapper is looked up there by face name.
  InstallFontTable({entry});
  DrawingSettings.InputTextStyleExpand = 1;
  struct {
    std::uint32_t Style;
    double Height;
    const char* Text;
    std::uint8_t StyleNo;
  } const cases[] = {
      {30001, 1, "{\\fMS Mincho|b1|i1;\\{a\\}b\\\\Lc}", 1},
      {10002, 2, "{\\fMS Mincho|i1;\\{a\\}b\\\\Lc}", 2},
      {20003, 3, "{\\fMS Mincho|b1;\\{a\\}b\\\\Lc}", 3},
      {4, 4, "\\{a\\}b\\\\Lc", 4},
      {30001, 9, "{\\fMS Mincho|b1|i1;\\{a\\}b\\\\Lc}", 0},  // sizes differ from style 1: no style
      {11, 11, "\\{a\\}b\\\\Lc", 0},                          // no style 11
  };
  // Jw_cad texts are plain: the braces and the backslash are escaped, never dropped.
  ReadObjects(std::size(cases), [&](TJwwWriter& w) {
    // Width and height are both c.Height and the spacing is 0.5, just as the header defines style
    // n as {n, n, 0.5}. A case thus matches its style exactly when Height equals the style number.
    for (const auto& c : cases) w.Text(TJwwAttrSpec(), 0, 0, 10, 0, "{a}b\\Lc", c.Style, c.Height, c.Height, 0.5, face);
  });
  ASSERT_EQ(Recs.Count(), static_cast<std::int32_t>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const TCadRec& r = Recs[static_cast<std::int32_t>(i + 1)];
    EXPECT_EQ(Text(r), cases[i].Text) << cases[i].Style;
    EXPECT_EQ(r.TextIniID, cases[i].StyleNo) << cases[i].Style;
    EXPECT_EQ(Font(r), face);
  }
  ResetFontTable();
}

// Positions use the group scale times Options.Scale, 100 * 2 = 200, and then the origin is added.
// Sizes use the group scale times TextScale, 100 * 0.5 = 50, so Options.Scale has no part in them.
TEST_F(JwwConvertTest, TextsTakeTheirBaseLineAndScaledSizes) {
  TJwwHeaderSpec h;
  h.GroupScales[1] = 100;
  Options.Scale = 2;
  Options.TextScale = 0.5;
  Options.OriginX = 1000;
  TJwwAttrSpec a;
  a.LayerGroup = 1;
  a.Flags = 0x20;  // vertical writing
  ReadObjects(1, [&](TJwwWriter& w) { w.Text(a, 1, 1, 1, 11, "縦", 1, 3, 4, 0.5); }, h);
  const TCadRec& r = Recs[1];
  EXPECT_EQ(r.Kind, CadKind::Text);
  EXPECT_EQ(r.Attr.LStyle, LineStyle::Solid);
  EXPECT_EQ(r.MKX, 1 * 200 + 1000);
  EXPECT_EQ(r.MKY2, 11 * 200);
  EXPECT_EQ(r.Posi, 3);
  EXPECT_EQ(r.Width, 3 * 50);
  EXPECT_EQ(r.Height, 4 * 50);
  EXPECT_EQ(r.Pitch, 0.5 * 50);
  // The base line runs from (1, 1) to (1, 11), straight up, which gives the angle.
  EXPECT_NEAR(r.Angle, Pi / 2, 1e-15);
  // Vertical writing shows in the leading @, the Windows mark for a font with turned glyphs.
  EXPECT_EQ(Font(r), "@ＭＳ ゴシック");
}

TEST_F(JwwConvertTest, CoordinatesFollowGroupScalesUnlessIgnored) {
  TJwwHeaderSpec h;
  h.GroupScales[3] = 50;
  TJwwAttrSpec a;
  a.LayerGroup = 3;
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    // The loop reads twice within one test, so the reader state and the records of the first pass
    // must go, or Recs[1] would still be the old line.
    ResetJwwReaderState();
    Recs.Clear();
    Options.IgnoreGroupScales = ignore;
    Options.Scale = -3;  // not above 0: taken as 1
    ReadObjects(2, [&](TJwwWriter& w) {
      w.Line(a, 1, 2, 3, 4);
      w.Arc(a, 1, 1, 2, 0, Pi);
    }, h);
    const double g = ignore ? 1 : 50;
    EXPECT_EQ(Recs[1].X1, 1 * g);
    EXPECT_EQ(Recs[1].Y2, 4 * g);
    EXPECT_EQ(Recs[2].R, 2 * g);
    // The layer number is group * 16 + layer, 3 * 16 + 0 = 48, and does not depend on whether
    // scales are ignored.
    EXPECT_EQ(Recs[1].Attr.Layer, 48);
  }
}

// Version 420 brings the SXF colour table, so the same four pen colours are read once with and
// once without it. The colours are chosen to hit the basic table, the SXF range, number 10 and a
// number past both tables.
TEST_F(JwwConvertTest, PenColoursComeFromTheHeadersTables) {
  TJwwHeaderSpec v420 = Version(420), v351 = Version(351);
  v420.ScreenPens[5] = 0x050505;
  v420.SxfScreenPens[103] = 0x103103;
  v351.ScreenPens[5] = 0x050505;
  for (const TJwwHeaderSpec& h : {v420, v351}) {
    SCOPED_TRACE(h.Version);
    ResetJwwReaderState();
    Recs.Clear();
    ReadObjects(4, [](TJwwWriter& w) {
      for (std::uint16_t c : {5, 103, 10, 400}) {
        TJwwAttrSpec a;
        a.PenColor = c;
        w.Line(a, 0, 0, 1, 1);
      }
    }, h);
    EXPECT_EQ(Recs[1].Attr.LineCol, 0x050505);
    EXPECT_EQ(Recs[1].Attr.PenNo, 5);
    // Below 420 pen colours 101..116 have fixed colours: 103 is green.
    EXPECT_EQ(Recs[2].Attr.LineCol, h.Version >= 420 ? 0x103103 : 0x00FF00);
    // A pen colour outside the basic range keeps its colour but is given pen number 1.
    EXPECT_EQ(Recs[2].Attr.PenNo, 1);
    EXPECT_EQ(Recs[3].Attr.PenNo, 10);
    EXPECT_EQ(Recs[4].Attr.LineCol, 0x010101);  // beyond the table: pen 1's colour
    EXPECT_EQ(Recs[4].Attr.PenNo, 1);
  }
}

TEST_F(JwwConvertTest, ALayerBeyond255EndsTheListWithAMessage) {
  TJwwAttrSpec bad;
  bad.LayerGroup = 15;
  // 15 * 16 + 16 = 256, one more than the highest layer number, 15 * 16 + 15 = 255.
  bad.Layer = 16;
  ReadObjects(3, [&](TJwwWriter& w) {
    w.Line(TJwwAttrSpec(), 0, 0, 1, 1);
    w.Line(bad, 0, 0, 1, 1);
    w.Line(TJwwAttrSpec(), 0, 0, 1, 1);
  });
  EXPECT_EQ(Result, 1);
  EXPECT_EQ(Failed, 0);  // the list ends, the read itself goes on
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("レイヤ番号"), std::string::npos);
}

// A pen width of 50 is in hundredths and becomes 0.5 with the switch on Own. Without a width in
// the object, the template's 0.7 and its switch stay. The fill switch is set to Own although the
// template says Pen.
TEST_F(JwwConvertTest, CommonAttributesStartFromTheTemplate) {
  Options.AttrTemplate.LineWidth = 0.7;
  Options.AttrTemplate.LineUseWidthSw = UseSw::Layer;
  Options.AttrTemplate.Alpha = 40;
  Options.AttrTemplate.Group = 5;
  Options.AttrTemplate.FillUseColSw = UseSw::Pen;
  Options.WidthMode = 0;
  TJwwAttrSpec wide;
  wide.PenWidth = 50;
  ReadObjects(2, [&](TJwwWriter& w) {
    w.Line(TJwwAttrSpec(), 0, 0, 1, 1);
    w.Line(wide, 0, 0, 1, 1);
  });
  EXPECT_EQ(Recs[1].Attr.LineWidth, 0.7);
  EXPECT_EQ(Recs[1].Attr.LineUseWidthSw, UseSw::Layer);
  EXPECT_EQ(Recs[1].Attr.Alpha, 40);
  EXPECT_EQ(Recs[1].Attr.FillUseColSw, UseSw::Own);
  EXPECT_EQ(Recs[2].Attr.LineWidth, 0.5);
  EXPECT_EQ(Recs[2].Attr.LineUseWidthSw, UseSw::Own);
  EXPECT_EQ(Recs[1].Handle, 1u);
  EXPECT_EQ(Recs[2].Handle, 2u);
  // Handles count up from 1 with each record, and EntityId ends at the last one given out.
  EXPECT_EQ(EntityId, 2u);
}

// With WidthMode 0 a pen width of 50 would set the switch to Own; any other mode, here 3, goes
// into the switch instead.
TEST_F(JwwConvertTest, AWidthModeGoesIntoEveryRecord) {
  Options.WidthMode = 3;
  ReadObjects(1, [](TJwwWriter& w) { w.Line(TJwwAttrSpec{0, 1, 1, 50}, 0, 0, 1, 1); });
  EXPECT_EQ(Recs[1].Attr.LineUseWidthSw, 3);
}

}  // namespace
