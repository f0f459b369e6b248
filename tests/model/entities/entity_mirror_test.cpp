/*
 * Mirrors one record at a time through MirrorRec and checks the geometry, boxes, flags and
 * numbering that come out. The fixture holds the arrays and the counters that MirrorRec draws
 * from, so numbers run on from one call to the next within a test. In place, the record at the
 * given index changes; otherwise a mirrored copy is appended and the original stays.
 */
#include "model/entities/entity_mirror.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/text/font_table.h"
#include "entity_fixtures.h"
#include "model/text/canvas_font.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace kvtest::entity_mirror_test {  // own namespace: the test sources are compiled several to a unit

using namespace kvtest;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180;

class EntityMirrorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override {
    // Canvas font state and settings outlive a test. Some tests here switch MirrorTextFlip on, so
    // the settings are reset both before and after each one.
    ResetCanvasFontState();
    ResetMainSettings();
  }
  void TearDown() override { ResetMainSettings(); }

  void Mirror(std::int32_t Index, double Angle, bool InPlace = true) {
    // The mirror line passes through the origin at Angle degrees: 90 negates X, 0 negates Y.
    MirrorRec(View, InPlace, Index, Angle, 0, 0, 0, 0, NextId, NextGroup, Recs, Pics, NextPicId, Pool, Areas);
  }
  std::int32_t AddText(double X, double Y, std::uint8_t Posi) {
    return AddTextRec(View, true, NextId, X, Y, 0, Posi, 0, 4, 4, 0, "ＭＳ ゴシック", "ABC", 0, 0, 0, 0, 0, false, false,
                      false, TCadAttr(), Recs, Pool, Areas);
  }

  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
  TAry_CadRec Recs;
  TAry_PicRec Pics;
  TAry_CadCutArea Areas;
  // The counters hold the last number used: the first copy gets handle 21, picture 6 and, for a
  // run, group 8.
  std::uint32_t NextId = 20, NextPicId = 5;
  std::int32_t NextGroup = 7;
};

TEST_F(EntityMirrorTest, PointsAndLinesAreReflected) {
  Recs.Append(PointRec(3, 1));
  Recs.Append(LineRec(1, 0, 2, 5));
  Mirror(1, 90);
  Mirror(2, 90);
  EXPECT_NEAR(Recs[1].X, -3, 1e-12);
  EXPECT_NEAR(Recs[1].Y, 1, 1e-12);
  EXPECT_NEAR(Recs[2].X1, -1, 1e-12);
  EXPECT_NEAR(Recs[2].Y1, 0, 1e-12);
  EXPECT_NEAR(Recs[2].X2, -2, 1e-12);
  EXPECT_NEAR(Recs[2].Y2, 5, 1e-12);
  EXPECT_NEAR(Recs[1].Box.OrgX, -4, 1e-12);  // the box follows in place

  double x = 2, y = 0;
  // A line at 45 degrees swaps the coordinates, so (2, 0) becomes (0, 2).
  MirrorPoint(45, 0, 0, x, y);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
}

TEST_F(EntityMirrorTest, ArcsExchangeTheirEnds) {
  TCadRec arc;
  arc.Kind = CadKind::Arc;
  arc.R = 5;
  arc.FlatRatio = 1;
  // The arc runs from 0 to 90 degrees. The mirror sends an angle a to 180 - a, giving 180 and 90,
  // and the ends are exchanged so that it still runs counter-clockwise from SA to EA.
  arc.EA = Pi / 2;
  arc.Edge2 = 4;
  Recs.Append(arc);
  Mirror(1, 90);
  EXPECT_NEAR(Recs[1].SA, 90 * Deg, 1e-12);
  EXPECT_NEAR(Recs[1].EA, 180 * Deg, 1e-12);
  EXPECT_EQ(Recs[1].Edge1, 4);  // the end shape stays at its point, now the start

  Mirror(1, 90, false);  // a copy goes through the arc builder
  ASSERT_EQ(Recs.Count(), 2);
  EXPECT_NEAR(Recs[2].SA, 0, 1e-9);  // mirrored back to where it was
  EXPECT_NEAR(Recs[2].EA, 90 * Deg, 1e-9);
  EXPECT_EQ(Recs[2].Edge2, 4);
  EXPECT_EQ(Recs[2].Handle, 21u);
}

TEST_F(EntityMirrorTest, InsertsTakeANegativeXScaleAndAHalfTurn) {
  TCadRec ins = InsertRec(1, 5, 2, 2, 1);
  ins.XLine = 2;
  ins.XPitch = 10;
  ins.Box.OrgX = 5;
  ins.Box.OrgY = 2;
  ins.Box.Width = 6;
  ins.Box.Height = 3;
  Recs.Append(ins);
  Mirror(1, 0);
  const TCadRec& m = Recs[1];
  // Negating Y is the same as negating X and then turning by 180 degrees, so the sign goes into
  // XScale and the pitch, and the box takes the half turn.
  EXPECT_EQ(m.XScale, -2);
  EXPECT_EQ(m.XPitch, -10);
  EXPECT_NEAR(m.Box.Angle, Pi, 1e-12);
  EXPECT_NEAR(m.BY, -2, 1e-12);
  // From (11, -2) the half-turned box runs back to X 5 and down to Y -5, the image of its old span
  // from 2 to 5.
  EXPECT_NEAR(m.Box.OrgX, 11, 1e-12);  // the reflected right-bottom corner
  EXPECT_NEAR(m.Box.OrgY, -2, 1e-12);
  Mirror(1, 0, false);
  EXPECT_EQ(Recs[2].Handle, 21u);
  EXPECT_EQ(Recs[2].XScale, 2);
}

TEST_F(EntityMirrorTest, TextsStayReadableUnlessMirroredTextIsAsked) {
  std::int32_t i = AddText(10, 0, 3);
  const double w = Recs[i].Box.Width;
  ASSERT_GT(w, 0);
  TCadRec original = Recs[i];
  Mirror(i, 90);
  EXPECT_NEAR(Recs[i].Angle, 0, 1e-12);
  // The text covered X 10 to 10 + w, so its image covers -10 - w to -10. To read forwards it must
  // start at the left end of that span.
  EXPECT_NEAR(Recs[i].MKX, -10 - w, 1e-9);
  EXPECT_NEAR(Recs[i].MKY, 0, 1e-9);
  EXPECT_FALSE(Recs[i].Horizontal);
  EXPECT_NEAR(Recs[i].Box.OrgX, -10 - w, 1e-9);

  // Both settings are tried on the same starting text, not on the result of the first mirror.
  Recs[i] = original;
  DrawingSettings.MirrorTextFlip = true;
  Mirror(i, 90);
  EXPECT_TRUE(Recs[i].Horizontal);
  EXPECT_FALSE(Recs[i].Vertical);
}

TEST_F(EntityMirrorTest, ATextMirroredUpsideDownIsTurnedBack) {
  for (bool flip : {false, true}) {
    DrawingSettings.MirrorTextFlip = flip;
    Recs.Clear();
    std::int32_t i = AddText(10, 5, 3);
    const double h = Recs[i].Box.Height;
    Mirror(i, 0);
    // The remainder accepts a whole turn as well as 0.
    EXPECT_NEAR(std::remainder(Recs[i].Angle, 2 * Pi), 0, 1e-12) << flip;
    EXPECT_NEAR(Recs[i].MKX, 10, 1e-9) << flip;
    // The image covers Y -5 - h to -5, and the upright text is anchored at the lower bound. Only
    // the Vertical flag depends on the setting.
    EXPECT_NEAR(Recs[i].MKY, -5 - h, 1e-9) << flip;
    EXPECT_EQ(Recs[i].Vertical, flip);
    EXPECT_FALSE(Recs[i].Horizontal);
  }
}

TEST_F(EntityMirrorTest, ACopiedRunGetsOneNewHandleAndGroup) {
  Recs.Append(VertexRec(1, 0, VertexFlag::First, 3));
  Recs.Append(VertexRec(2, 0, VertexFlag::Middle, 3));
  Recs.Append(VertexRec(2, 4, VertexFlag::LastOpen, 3));
  // Each vertex is a call of its own, yet the copies must stay one run: a handle drawn per vertex
  // would give 21, 22 and 23.
  for (int i = 1; i <= 3; ++i) Mirror(i, 90, false);
  ASSERT_EQ(Recs.Count(), 6);
  for (int i = 4; i <= 6; ++i) {
    EXPECT_EQ(Recs[i].Handle, 21u);
    EXPECT_EQ(Recs[i].Attr.Group, 8);
  }
  EXPECT_NEAR(Recs[6].X, -2, 1e-12);
  // No box was set on the originals, so this height is measured from the copied run, Y 0 to 4.
  EXPECT_NEAR(Recs[6].Box.Height, 4, 1e-9);
  EXPECT_EQ(Recs[3].Handle, 3u);  // the originals stay
}

TEST_F(EntityMirrorTest, CopiesLoseFrameMarksAndKeepTheirKind) {
  TCadRec frameLine = LineRec(0, 0, 1, 0);
  frameLine.Attr.GeAttr1 = 10;
  TCadRec rect = LineRec(0, 0, 2, 1);
  rect.Kind = CadKind::Rectangle;
  rect.Attr.GeAttr1 = 20;
  Recs.Append(frameLine);
  Recs.Append(rect);
  std::int32_t t = AddText(0, 0, 3);
  Recs[t].Attr.GeAttr1 = 30;
  // Copies are appended in call order, so records 4, 5 and 6 belong to the line, the rectangle and
  // the text.
  Mirror(1, 90, false);
  Mirror(2, 90, false);
  Mirror(t, 90, false);
  ASSERT_EQ(Recs.Count(), 6);
  EXPECT_EQ(Recs[4].Attr.GeAttr1, 0);
  EXPECT_EQ(Recs[5].Kind, CadKind::Rectangle);
  EXPECT_EQ(Recs[5].Attr.GeAttr1, 20);  // a non-text keeps a title-block value
  EXPECT_EQ(Recs[6].Attr.GeAttr1, 0);
  EXPECT_EQ(Recs[6].Kind, CadKind::Text);
}

TEST_F(EntityMirrorTest, ImagesAreTurnedNotMirrored) {
  TCadRec image;
  image.Kind = CadKind::Image;
  image.PicId = 2;
  image.Box.OrgX = 1;
  image.Box.Width = 4;
  image.Box.Height = 2;
  Recs.Append(image);
  Mirror(1, 90, false);  // no picture entry 2: nothing is appended
  EXPECT_EQ(Recs.Count(), 1);
  EXPECT_EQ(CopyPicRec(true, image, NextPicId, Pics, NextId, Recs), 0u);
  // A failed copy uses up no picture number.
  EXPECT_EQ(NextPicId, 5u);

  TPicRec pic;
  pic.Id = 2;
  pic.FileName = "x.bmp";
  Pics.Append(pic);
  Mirror(1, 90, false);
  ASSERT_EQ(Recs.Count(), 2);
  // The copy gets a picture entry of its own, with the same file name, instead of sharing entry 2.
  EXPECT_EQ(Recs[2].PicId, 6u);
  EXPECT_EQ(Pics.Count(), 2);
  EXPECT_EQ(Pics[2].FileName, "x.bmp");
  // The image covered X 1 to 5 and now covers -5 to -1, at angle 0.
  EXPECT_NEAR(Recs[2].Box.OrgX, -5, 1e-12);
  EXPECT_NEAR(Recs[2].Box.Angle, 0, 1e-12);
  // Still the first new handle: the failed attempts above took none.
  EXPECT_EQ(Recs[2].Handle, 21u);
}

TEST_F(EntityMirrorTest, OtherKindsAreLeftAlone) {
  TCadRec odd;
  odd.Kind = CadKind::Kind11;
  odd.Kind11X = 3;
  Recs.Append(odd);
  // Copying must append nothing, and mirroring in place must leave Kind11X at 3 rather than -3.
  Mirror(1, 90, false);
  Mirror(1, 90, true);
  EXPECT_EQ(Recs.Count(), 1);
  EXPECT_EQ(Recs[1].Kind11X, 3);
}

}  // namespace

}  // namespace kvtest::entity_mirror_test
