// Selection values: select-all and invert with their filters, the status of pictures
// and runs, and the redraw that turns the selected look back to normal.
#include <gtest/gtest.h>

#include "app/window/selection/element_array_services.h"
#include "app/window/selection/selection_states.h"
#include "snap_scene.h"

using namespace kvtest;

namespace {

// Adds one line for each case and expects value 1 only where no filter refuses the element. Two
// runs are needed because a write area of 0 already refuses the invisible area, which would hide
// whether visibility itself is checked.
TEST(SelectionStates, SelectLikeSkipsWhatMayNotBeSelected) {
  TSnapScene s;
  const std::uint8_t other = s.AddArea(0, 0);
  const std::uint8_t hidden = s.AddArea(0, 0, false);
  struct Case {
    const char* Name;
    std::uint8_t Area;
    std::uint8_t Layer;
    std::uint16_t Style;
    std::int32_t Value;
  };
  s.Env.Layers[5].Locked = true;
  const Case cases[] = {
      {"plain line", 0, 0, LineStyle::Solid, 1},      {"other area", other, 0, LineStyle::Solid, 0},
      {"locked layer", 0, 5, LineStyle::Solid, 0},    {"auxiliary line", 0, 0, LineStyle::Auxiliary, 0},
      {"invisible area", hidden, 0, LineStyle::Solid, 0},
  };
  for (const Case& c : cases) {
    // Line takes only the area, so layer and style are set on the finished record; case k becomes
    // element k + 1.
    const std::int32_t i = s.Line(10, 10, 50, 10, c.Area);
    s.Elements[i].Attr.Layer = c.Layer;
    s.Elements[i].Attr.LStyle = c.Style;
  }
  RenderShared().ShowAuxLines = false;
  s.D.ShowAuxLines = false;
  s.D.WriteArea = 0;
  SelectLike(s.D, true, false, 0, 1);
  s.D.WriteArea = -1;  // the invisible area is refused by the filter alone
  SelectLike(s.D, true, false, 0, 1);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].Name);
    const std::int32_t expected = k == 1 ? 1 : cases[k].Value;  // the second run takes the other area
    EXPECT_EQ(s.Tag(std::int32_t(k) + 1), expected);
  }
  // The write area alone keeps the other area out.
  s.Elements[2].Attr.Tag = 0;
  s.D.WriteArea = 0;
  SelectLike(s.D, true, false, 0, 1);
  EXPECT_EQ(s.Tag(2), 0);
}

TEST(SelectionStates, HiddenLayersBySetting) {
  for (bool unselectable : {false, true}) {
    TSnapScene s;
    s.Line(10, 10, 50, 10);
    s.Env.Layers[0].Shown = false;
    // Set after the scene is built, because its constructor resets the settings.
    DrawingSettings.HiddenLayerUnselectable = unselectable;
    SelectLike(s.D, true, false, 0, 1);
    EXPECT_EQ(s.Tag(1), unselectable ? 0 : 1);
  }
  // The last pass leaves the setting on, and it would outlive the scene.
  ResetMainSettings();
}

TEST(SelectionStates, InvertClearsOutsideTheWriteAreaAndKeepsRoles) {
  TSnapScene s;
  const std::uint8_t other = s.AddArea(0, 0);
  const std::int32_t values[] = {11, 2, 1, 0};
  for (std::int32_t v : values) s.Elements[s.Line(10, 10, 50, 10)].Attr.Tag = v;
  for (std::int32_t v : {1, 11}) s.Elements[s.Line(10, 10, 50, 10, other)].Attr.Tag = v;
  InvertSelection(s.D, 1, 0);
  // In area 0 the values 11 and 2 stay while 1 and 0 change places; in the other area both 1 and
  // 11 fall to 0.
  const std::int32_t expected[] = {11, 2, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.Tag(i + 1), expected[i]) << i;
}

// SelectLike returns 1 when a lone picture is selected and 0 once a line is selected with it.
TEST(SelectionStates, OnePictureAndRunsCountOnce) {
  struct Case {
    bool Line;
    std::uint8_t OnePicture;
  };
  for (const Case c : {Case{false, 1}, Case{true, 0}}) {
    TSnapScene s;
    s.Picture(10, 10, 40, 40);
    if (c.Line) s.Line(60, 60, 80, 60);
    EXPECT_EQ(SelectLike(s.D, true, false, 0, 1), c.OnePicture);
  }
  TSnapScene s;
  s.Run({{50, 50}, {150, 50}, {150, 150}}, VertexFlag::LastOpen);
  SelectLike(s.D, true, false, 0, 1);
  // The run is three records, so it fails the single-selection check although the pick status
  // counts it as one.
  EXPECT_FALSE(HasSingleSelection(s.Elements));
  EXPECT_TRUE(HasSelection(s.Elements));
  s.Click(300, 230);  // nothing there: the status bytes still count the run once
  EXPECT_EQ(s.Status.SelOne, 1);
}

// The tags are set before the first drawing, so the buffer starts with the selected look. One call
// changes the pixels, a second identical call brings them back bit for bit, and the tags 1 and 11
// stay as they were.
TEST(SelectionStates, DrawSelectedAsNormalTwiceRestoresTheBuffer) {
  TSnapScene s;
  s.Line(20, 20, 200, 20);
  s.Arc(120, 120, 50);
  s.Elements[1].Attr.Tag = 1;
  s.Elements[2].Attr.Tag = 11;
  TDrawCadSource src;
  src.Pool = &s.Pool;
  src.Areas = &s.Areas;
  src.DrawData = &s.Env;
  src.Blocks = &s.Blocks;
  src.BlockRecs = &s.BlockRecs;
  src.AreaPolys = &s.Polys;
  for (std::int32_t i = 1; i <= 2; ++i) DrawCadRec(false, 0, false, s.Elements[i], src, s.Box, s.Canvas);
  s.Canvas.ReleaseDevice();
  const QImage before = s.Image.copy();
  const TSelectionCanvas c{&src, &s.Box, &s.Canvas, false};
  DrawSelectedAsNormal(2, s.Elements, c);
  EXPECT_NE(s.Image, before);
  DrawSelectedAsNormal(2, s.Elements, c);
  EXPECT_EQ(s.Image, before);
  EXPECT_EQ(s.Tag(1), 1);
  EXPECT_EQ(s.Tag(2), 11);
}

TEST(ElementArrayServices, OffsetRecsMovesValueOneOnly) {
  TSnapScene s;
  const std::int32_t values[] = {1, 2, -1, 11};
  for (std::int32_t v : values) s.Elements[s.Line(10, 10, 50, 10)].Attr.Tag = v;
  // Rectangle and oval use the same corner fields as a line, so changing Kind on a line record is
  // enough here.
  for (std::uint8_t kind : {CadKind::Rectangle, CadKind::Oval}) {
    const std::int32_t i = s.Line(10, 10, 50, 30);
    s.Elements[i].Kind = kind;
    s.Elements[i].Attr.Tag = 1;
  }
  // With the offset (5, 7) the first line goes from X1 = 10 to 15 and from Y2 = 10 to 17, the
  // rectangle from Y2 = 30 to 37, and the boxes move along.
  EXPECT_TRUE(OffsetRecs(false, s.Elements.Count(), s.Elements, 5, 7));
  const bool moved[] = {true, false, false, false, true, true};
  for (int k = 0; k < 6; ++k) {
    const TCadRec& r = s.Elements[k + 1];
    EXPECT_DOUBLE_EQ(r.X1, moved[k] ? 15 : 10) << k;
    EXPECT_DOUBLE_EQ(r.Y2, (k >= 4 ? 30 : 10) + (moved[k] ? 7 : 0)) << k;
    EXPECT_DOUBLE_EQ(r.Box.OrgX, moved[k] ? 15 : 10) << k;
  }
  TSnapScene none;
  none.Line(0, 0, 1, 1);
  EXPECT_FALSE(OffsetRecs(false, 1, none.Elements, 1, 1));
}

TEST(ElementArrayServices, ExtentsOfAFlatLineAreWidened) {
  TSnapScene s;
  s.Line(0, 5, 10, 5);
  double box[4];
  CalcRecsExtents(true, s.Box, box, s.Areas, s.Pool, s.Elements, s.Elements.Count());
  EXPECT_DOUBLE_EQ(box[0], 0);
  // The order is left, bottom, right, top. The line lies at y = 5 with no height, so the box is
  // opened by 1 on either side, to 4 and 6.
  EXPECT_DOUBLE_EQ(box[1], 4);
  EXPECT_DOUBLE_EQ(box[2], 10);
  EXPECT_DOUBLE_EQ(box[3], 6);
}

TEST(ElementArrayServices, GridShownBelowAHundredPitches) {
  struct Case {
    double Scale;
    bool Shown;
  };
  // 1000 pixels at scale 1.0 span 1000 mm, or 100 pitches of 10, and the grid is hidden; at 0.9999
  // they span 999.9 mm, 99.99 pitches, and it shows. The height gives only about 10 pitches, so
  // the width decides.
  for (const Case c : {Case{1.0, false}, Case{0.9999, true}}) {
    TSnapScene s(1000, 100, c.Scale);
    TGridRec& g = s.Env.GridRec;
    g.MainShown = 1;
    g.MainShape = 1;
    g.MainPitchX = g.MainPitchY = 10;
    EXPECT_EQ(CanShowGrid(s.D, false), c.Shown) << c.Scale;
  }
}

}  // namespace
