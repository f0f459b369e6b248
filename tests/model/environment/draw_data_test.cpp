/*
 * Checks the drawing environment record and the routines round it: copying it whole or table by
 * table, turning layer flags into states and back, filling and repairing the grid record, and
 * bringing text records in line with their styles. A new drawing takes its tables from the global
 * Ini tables and its grid from UISettings, so several tests change these globals first and then
 * call the routine. Further tests cover area outlines, the record ranges of blocks and the shared
 * point buffer.
 */
#include "model/environment/draw_data.h"

#include <cmath>
#include <gtest/gtest.h>

#include "model/environment/binary_settings.h"
#include "model/environment/environment_reset.h"
#include "model/environment/main_settings.h"
#include "model/records/string_pool.h"
#include "support/test_support.h"

namespace {

// The settings tables are global, so they are reset before each test and again after it, or
// changed values would leak into later tests.
class DrawDataTest : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override { ResetEnvironmentState(); }
};

}  // namespace

TEST_F(DrawDataTest, NewEnvironmentAndInputStateStartAsSpecified) {
  TDrawData d;
  EXPECT_EQ(d.DrawScale, 1.0);
  EXPECT_EQ(d.FrameShown, 1);
  EXPECT_EQ(d.LinePatCount, 0);
  EXPECT_EQ(d.LayerStates[LayerStateTexts], 0);  // set to 2 only when a drawing is filled
  EXPECT_EQ(d.LayerStates[LayerStateVectors], 0);
  TInpData in;
  EXPECT_EQ(in.PrintRate, 100);
  EXPECT_EQ(in.LStyle, 0);
  EXPECT_EQ(in.LineWidth, 0);
}

TEST_F(DrawDataTest, AssignCopiesEverythingAndRepairsAZeroScale) {
  TDrawData src;
  // The entries used lie at or near the ends of their tables, so a copy that stopped short would
  // show.
  src.Pens[255] = {0x123456, 0.7, 3};
  src.LayerStates[257] = 3;
  src.LinePatCount = 2;
  src.LinePats[1].DataName = "破線";
  src.LinePats[2].No = 7;
  src.Layers[200].Name = "躯体";
  src.TextStyles[9].FontName = "ＭＳ 明朝";
  src.Origin = {5, 6};
  src.OriginAux = 2.5;
  src.FileFlag2 = 1;
  src.GridRec.MainPitchX = 25;
  // A scale this close to zero counts as zero on either side of it and becomes 1.0 in the copy;
  // the 0.02 further down is kept.
  for (double scale : {0.0, 1e-9, -5e-9}) {
    src.DrawScale = scale;
    TDrawData dst;
    dst.LinePats[3].DataName = "keep";  // behind the copied count
    dst.Assign(&src);
    EXPECT_EQ(dst.DrawScale, 1.0) << scale;
    EXPECT_EQ(dst.Pens[255].Color, 0x123456);
    EXPECT_EQ(dst.Pens[255].LineType, 3);
    EXPECT_EQ(dst.LayerStates[257], 3);
    EXPECT_EQ(dst.LinePatCount, 2);
    EXPECT_EQ(dst.LinePats[1].DataName, "破線");
    EXPECT_EQ(dst.LinePats[2].No, 7);
    EXPECT_EQ(dst.LinePats[3].DataName, "keep");
    EXPECT_EQ(dst.Layers[200].Name, "躯体");
    EXPECT_EQ(dst.TextStyles[9].FontName, "ＭＳ 明朝");
    EXPECT_EQ(dst.Origin.X, 5);
    EXPECT_EQ(dst.OriginAux, 2.5);
    EXPECT_EQ(dst.FileFlag2, 1);
    EXPECT_EQ(dst.GridRec.MainPitchX, 25);
  }
  src.DrawScale = 0.02;
  TDrawData dst;
  dst.Assign(&src);
  EXPECT_EQ(dst.DrawScale, 0.02);
  dst.Assign(nullptr);  // nothing happens
  EXPECT_EQ(dst.DrawScale, 0.02);
}

TEST_F(DrawDataTest, ACountOfZeroCopiesNoPattern) {
  TDrawData src, dst;
  dst.LinePatCount = 1;
  dst.LinePats[1].DataName = "mine";
  src.LinePats[1].DataName = "theirs";
  dst.Assign(&src);
  EXPECT_EQ(dst.LinePatCount, 0);
  // The count is taken over but no entry is touched, so the old pattern stays in the table behind
  // the count.
  EXPECT_EQ(dst.LinePats[1].DataName, "mine");
  // A damaged count beyond the table is refused rather than read past the end.
  std::int32_t count = 0;
  EXPECT_THROW(CopyLinePatterns(251, src.LinePats, false, dst.LinePats, count), std::out_of_range);
}

TEST_F(DrawDataTest, CopyLinePatternsClearsTheTakeOverFlagOnRequest) {
  TLinePatTable src, dst;
  src[1].Flag = 1;
  src[2].Flag = 1;
  std::int32_t count = 0;
  CopyLinePatterns(2, src, false, dst, count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(dst[2].Flag, 1);
  CopyLinePatterns(2, src, true, dst, count);
  EXPECT_EQ(dst[1].Flag, 0);
  EXPECT_EQ(dst[2].Flag, 0);
  // The flag is cleared in the copy only; the source table keeps it.
  EXPECT_EQ(src[1].Flag, 1);
}

TEST_F(DrawDataTest, LayerStatesAndFlagsConvertBothWays) {
  // The state packs two flags into one number: 0 is hidden and locked, 1 shown and locked, 2 shown
  // and unlocked, 3 hidden and unlocked.
  struct Case { bool shown, locked; std::uint8_t state; } cases[] = {
      {false, true, 0}, {true, true, 1}, {true, false, 2}, {false, false, 3}};
  for (const auto& c : cases) {
    TLayerTable layers;
    layers[17].Shown = c.shown;
    layers[17].Locked = c.locked;
    TLayerStates states{};
    // The states have two entries more than there are layers, so the conversion from the layer
    // table must leave these two as they are.
    states[256] = 9;
    states[257] = 8;
    LayerFlagsToStates(layers, states);
    EXPECT_EQ(states[17], c.state);
    TLayerTable back;
    LayerStatesToFlags(states, back);
    EXPECT_EQ(back[17].Shown, c.shown) << int(c.state);
    EXPECT_EQ(back[17].Locked, c.locked) << int(c.state);
    TLayerStates again{};
    // Converting back once more shows that the two directions agree, so a state survives any
    // number of changes between the two forms.
    LayerFlagsToStates(back, again);
    EXPECT_EQ(again[17], c.state);
    EXPECT_EQ(states[256], 9);  // no layer setting behind entries 256 and 257
    EXPECT_EQ(states[257], 8);
  }
}

TEST_F(DrawDataTest, LayerGroupButtonsLookAtTheSixteenLayersOfTheGroup) {
  TLayerTable layers;
  // All layers start locked, so a single unlocked one is enough to turn the answer for its group.
  for (auto& l : layers) l.Locked = true;
  EXPECT_FALSE(AnyLayerInGroupShown(3, layers));
  EXPECT_TRUE(AllLayersInGroupLocked(3, layers));
  // Group 3 covers layers 48 to 63. Changing the last and the first of them tests both ends, and
  // groups 4 and 2 beside it must not notice.
  layers[3 * 16 + 15].Shown = true;
  layers[3 * 16].Locked = false;
  EXPECT_TRUE(AnyLayerInGroupShown(3, layers));
  EXPECT_FALSE(AnyLayerInGroupShown(4, layers));
  EXPECT_FALSE(AllLayersInGroupLocked(3, layers));
  EXPECT_TRUE(AllLayersInGroupLocked(2, layers));
  // Group 16 would begin at layer 256, behind the table, so the answer is false.
  EXPECT_FALSE(AnyLayerInGroupShown(16, layers));  // no such group
}

TEST_F(DrawDataTest, GridRecordComesFromTheUserInterfaceSettings) {
  // The settings 1, 2 and 3 become the shapes 0, 1 and 2; 0 and anything above 3 give shape 0.
  struct Case { std::uint8_t setting, shape; } shapes[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 0}, {255, 0}};
  for (const auto& c : shapes) {
    UISettings.GridShape = c.setting;
    UISettings.SubGridShape = c.setting;
    TGridRec g;
    InitGridRec(g);
    EXPECT_EQ(g.MainShape, c.shape) << int(c.setting);
    EXPECT_EQ(g.SubShape, c.shape) << int(c.setting);
  }
  // The loop left 255 in both shape settings, while the byte check below expects the shape that
  // the default setting gives.
  UISettings = TUISettings();
  UISettings.PickDistance = 25;
  UISettings.SubGridShown = true;
  UISettings.MainPitchX = 12.5;
  UISettings.SubBaseY = -3;
  UISettings.GridCoordSystem = 1;
  TGridRec g;
  // Set beforehand to show that InitGridRec clears the field rather than leaving it.
  g.Reserved = 7;
  InitGridRec(g);
  EXPECT_EQ(g.Kind, 1);
  EXPECT_EQ(g.MainShown, 1);
  EXPECT_EQ(g.SubShown, 1);
  EXPECT_EQ(g.Reserved, 0);
  EXPECT_EQ(g.PickDistance, 25.0);
  EXPECT_EQ(g.Constant, 10.0);
  EXPECT_EQ(g.CoordSystem, 1);
  EXPECT_EQ(g.MainMode, 2);
  EXPECT_EQ(g.SubMode, 2);
  EXPECT_EQ(g.MainPitchX, 12.5);
  EXPECT_EQ(g.SubBaseY, -3.0);

  TMemoryStream out;
  ASSERT_TRUE(WriteGridRec(out, g));
  ASSERT_EQ(out.Size(), GridRecBytes);
  const auto& b = out.Bytes();
  // The record starts with Kind, MainShown, SubShown and Reserved, one byte each, with the values
  // checked above.
  EXPECT_EQ(kvtest::ToHex(std::vector<std::uint8_t>(b.begin(), b.begin() + 4)), "01 01 01 00");
  EXPECT_EQ(kvtest::ToHex(std::vector<std::uint8_t>(b.begin() + 20, b.begin() + 23)), "01 02 02");  // system, shape, mode
  out.SetPosition(0);
  TGridRec back;
  ASSERT_TRUE(ReadGridRec(out, back));
  EXPECT_EQ(back.MainPitchX, 12.5);
  EXPECT_EQ(back.SubBaseY, -3.0);
  // One byte short of the fixed record size, so the read must report failure.
  TMemoryStream cut(out.Bytes().data(), GridRecBytes - 1);
  EXPECT_FALSE(ReadGridRec(cut, back));
}

TEST_F(DrawDataTest, NonPositivePitchesTakeTheSettings) {
  UISettings.MainPitchX = 3;
  UISettings.MainPitchY = 4;
  UISettings.SubPitchX = 5;
  UISettings.SubPitchY = 6;
  TGridRec g;
  g.MainPitchX = 0;
  g.MainPitchY = -1;
  g.SubPitchX = 2;
  // NaN is neither above zero nor below it, so the pitch has to be tested for being positive; a
  // test for zero or less would let it through.
  g.SubPitchY = std::nan("");
  FixGridRecPitches(g);
  EXPECT_EQ(g.MainPitchX, 3);
  EXPECT_EQ(g.MainPitchY, 4);
  EXPECT_EQ(g.SubPitchX, 2);
  EXPECT_EQ(g.SubPitchY, 6);

  UISettings.MainPitchX = 0;
  UISettings.MainPitchY = -2;
  UISettings.SubPitchX = 0;
  UISettings.SubPitchY = 7;
  // Here the settings themselves are repaired: main pitches fall back to 100 and sub pitches to
  // 10, while the valid 7 stays. FixGridRecPitches takes its replacements from these settings, so
  // they have to be positive themselves.
  FixGridPitchDefaults();
  EXPECT_EQ(UISettings.MainPitchX, 100.0);
  EXPECT_EQ(UISettings.MainPitchY, 100.0);
  EXPECT_EQ(UISettings.SubPitchX, 10.0);
  EXPECT_EQ(UISettings.SubPitchY, 7.0);
}

TEST_F(DrawDataTest, NewDrawingCopiesTheGlobalTables) {
  IniLinePatCount = 2;
  IniLinePats[2].DataName = "点線";
  IniPens[255].Width = 0.35;
  IniLayers[16].Name = "通り芯";
  IniMojiSyu[255].Height = 7;
  UISettings.MainPitchY = 33;
  TDrawData d;
  // A value left from earlier use, which InitNewDrawData must set back to zero.
  d.Origin = {1, 1};
  InitNewDrawData(d);
  EXPECT_EQ(d.LinePatCount, 2);
  EXPECT_EQ(d.LinePats[2].DataName, "点線");
  EXPECT_EQ(d.Pens[255].Width, 0.35);
  EXPECT_EQ(d.Layers[16].Name, "通り芯");
  EXPECT_EQ(d.TextStyles[255].Height, 7);
  EXPECT_EQ(d.GridRec.MainPitchY, 33);
  EXPECT_EQ(d.Origin.X, 0);

  TDrawData only;
  // Only the second of the four switches is on, so the layers are filled and the other tables keep
  // the values of a new record.
  GetEnvTables(only.LinePatCount, only.LinePats, only.Layers, only.Pens, only.TextStyles, false, true, false, false);
  EXPECT_EQ(only.LinePatCount, 0);
  EXPECT_EQ(only.Layers[16].Name, "通り芯");
  EXPECT_EQ(only.Pens[255].Width, 0);
  EXPECT_EQ(only.TextStyles[255].Height, 0);
}

TEST_F(DrawDataTest, AreaOutlineRunsRoundTheAreaAndEndsWithAZeroPoint) {
  TAry_CadCutArea areas(3);
  areas[2].OrgX = 10;
  areas[2].OrgY = 20;
  areas[2].Width = 30;
  areas[2].Height = 40;
  TAry_AreaPoly polys(1);
  MakeAreaPoly(2, areas, polys);
  // The array grew from one outline to three, as the outline is stored under the number of its
  // area.
  ASSERT_EQ(polys.size(), 3u);
  const TAreaPoly& p = polys[2];
  // The origin (10, 20) plus width 30 and height 40 gives the corners up to (40, 60); point 4
  // repeats the first to close the outline, and point 5 is the zero point behind it.
  const double expected[6][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}, {10, 20}, {0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p[i].X, expected[i][0]) << i;
    EXPECT_EQ(p[i].Y, expected[i][1]) << i;
  }
  polys[2][6] = {9, 9};
  MakeAreaPoly(2, areas, polys);
  EXPECT_EQ(polys[2][6].X, 9);  // point 6 is left as it was
  // Three areas have the numbers 0 to 2, so 3 is out of range.
  EXPECT_THROW(MakeAreaPoly(3, areas, polys), std::out_of_range);
}

TEST_F(DrawDataTest, BlockRangesFollowRunsOfOwners) {
  TAry_BlockG blocks(3);
  blocks[0].BHandle = 10;
  blocks[1].BHandle = 20;
  blocks[2].BHandle = 30;
  blocks[2].FirstRec = 77;  // no records: keeps its values
  blocks[2].LastRec = 78;
  TAry_CadRec recs;
  // Records count from 1: owner 10 has records 1 to 2 and again 6 to 8, owner 20 has record 5
  // alone, and no block belongs to owner 99.
  for (std::uint32_t owner : {10u, 10u, 99u, 99u, 20u, 10u, 10u, 10u}) recs.Append().OwnerBHandle = owner;
  SetBlockRecRanges(3, blocks, recs.Count(), recs);
  EXPECT_EQ(blocks[0].FirstRec, 6);  // its last run wins
  EXPECT_EQ(blocks[0].LastRec, 8);
  EXPECT_EQ(blocks[1].FirstRec, 5);
  EXPECT_EQ(blocks[1].LastRec, 5);
  EXPECT_EQ(blocks[2].FirstRec, 77);
  EXPECT_EQ(blocks[2].LastRec, 78);
  // Counts beyond the arrays are cut to them.
  SetBlockRecRanges(9, blocks, 100, recs);
  // 9 blocks and 100 records were asked for, but only the 3 and 8 that exist are used, with the
  // same result as before.
  EXPECT_EQ(blocks[0].LastRec, 8);
}

TEST_F(DrawDataTest, TextStylesAreAppliedAndChangedRecordsMarked) {
  TTextStyleTable styles;
  styles[3] = {1, "ＭＳ 明朝", 5.0, 4.0, 0.5};
  TStrPool pool;
  const std::int32_t gothic = StrPoolAdd(pool, "ＭＳ ゴシック");
  const std::int32_t mincho = StrPoolAdd(pool, "ＭＳ 明朝");
  TAry_CadRec recs;
  TCadRec& noStyle = recs.Append();
  noStyle.Kind = CadKind::Text;
  noStyle.Height = 1;
  // SrcIndex serves as the change mark here. Each record starts with another value than the one
  // expected, except for the styled one, which starts unmarked, so the check shows that the mark
  // is set anew.
  noStyle.Attr.SrcIndex = 5;
  TCadRec& styled = recs.Append();
  styled.Kind = CadKind::Text;
  styled.TextIniID = 3;
  styled.Height = 2.5;
  styled.Width = 4.0;
  styled.Pitch = 0.5;
  styled.FontId = gothic;
  styled.Box.BaseX = 11;
  styled.Box.BaseY = 12;
  TCadRec& inLine = recs.Append();
  inLine.Kind = CadKind::Text;
  inLine.TextIniID = 3;
  // Size, pitch and font already agree with style 3, so this record must come out unmarked and
  // must not be measured.
  inLine.Height = 5.0;
  inLine.Width = 4.0;
  inLine.Pitch = 0.5;
  inLine.FontId = mincho;
  inLine.Attr.SrcIndex = 9;
  TCadRec& line = recs.Append();
  line.Kind = CadKind::Line;
  line.Attr.SrcIndex = 4;

  int updates = 0;
  // The hook stands in for the text measuring. It runs once, for the one changed record, and
  // whatever it does to the base point is undone, while the new box width is kept.
  ApplyTextStylesToRecs(recs.Count(), recs, pool, styles, [&updates](TCadRec& R, TStrPool&) {
    ++updates;
    R.Box.BaseX = -1;  // the measuring moves the base point; it is put back
    R.Box.Width = 42;
  });
  EXPECT_EQ(recs[1].Attr.SrcIndex, 0);
  EXPECT_EQ(recs[1].Height, 1);
  EXPECT_EQ(recs[2].Attr.SrcIndex, 1);
  EXPECT_EQ(recs[2].Height, 5.0);
  EXPECT_EQ(recs[2].Box.BaseX, 11);
  EXPECT_EQ(recs[2].Box.Width, 42);
  std::int32_t id = recs[2].FontId;
  std::string font;
  StrPoolGet(pool, id, font);
  // The font is compared by name, so it does not matter whether the routine reused the pool entry
  // or added the name again.
  EXPECT_EQ(font, "ＭＳ 明朝");
  EXPECT_EQ(recs[3].Attr.SrcIndex, 0);
  EXPECT_EQ(recs[4].Attr.SrcIndex, 0);
  EXPECT_EQ(updates, 1);

  // Without a measuring hook the records are still brought in line and marked.
  recs[2].Height = 9;
  ApplyTextStylesToRecs(recs.Count(), recs, pool, styles, nullptr);
  EXPECT_EQ(recs[2].Height, 5.0);
  // The height was changed by hand, so the record differs from its style again and is marked even
  // without a hook.
  EXPECT_EQ(recs[2].Attr.SrcIndex, 1);
}

TEST_F(DrawDataTest, PointBufferGrowsOnlyWhenAsked) {
  PointBufferCapacity = 65535;
  PointBuffer.assign(65535, TPoint2D());
  EnsurePointBuffer(100);
  EXPECT_EQ(PointBuffer.size(), 65535u);
  // A request equal to the capacity already makes the buffer grow, so one point more than asked
  // for always fits.
  EnsurePointBuffer(65535);
  EXPECT_EQ(PointBufferCapacity, GrowCapacity(65535));
  EXPECT_EQ(PointBuffer.size(), static_cast<std::size_t>(GrowCapacity(65535)));

  const TDevicePoint pts[3] = {{1, 2}, {3, 4}, {5, 6}};
  TAry_Point out(9);
  PointsToArray(pts, 2, out);
  // The array is cut from 9 points to the 2 asked for, and a negative count empties it.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].Y, 4);
  PointsToArray(pts, -1, out);
  EXPECT_TRUE(out.empty());
}
