// What a JWW header sets in the drawing environment.
#include <gtest/gtest.h>

#include <cmath>

#include "jww_test_support.h"
#include "model/environment/binary_settings.h"

using namespace kvtest;

namespace {

class JwwHeaderApplyTest : public JwwReadTest {
protected:
  void ReadHeader(const TJwwHeaderSpec& H) {
    TJwwWriter w(H);
    w.Count(0);
    w.Count(0);
    if (H.Version >= 700) w.Pictures({});
    Read(w.Bytes());
    ASSERT_EQ(Failed, 0);
  }
};

TEST_F(JwwHeaderApplyTest, LayerStatesGiveShownAndLocked) {
  TJwwHeaderSpec h;
  h.LayerStates[0] = 0;   // hidden
  h.LayerStates[1] = 1;   // display only
  h.LayerStates[2] = 2;   // editable
  h.LayerStates[37] = 3;  // the write layer: editable too
  ReadHeader(h);
  EXPECT_FALSE(Env.Layers[0].Shown);
  EXPECT_TRUE(Env.Layers[0].Locked);
  EXPECT_TRUE(Env.Layers[1].Shown);
  EXPECT_TRUE(Env.Layers[1].Locked);
  EXPECT_TRUE(Env.Layers[2].Shown);
  EXPECT_FALSE(Env.Layers[2].Locked);
  EXPECT_TRUE(Env.Layers[37].Shown);
  EXPECT_FALSE(Env.Layers[37].Locked);
  EXPECT_EQ(Env.LayerStates[1], LayerState::ShownLocked);
  EXPECT_EQ(Env.LayerStates[2], LayerState::ShownEditable);
}

TEST_F(JwwHeaderApplyTest, LayerNamesByMode) {
  for (int n = 0; n < 256; ++n) IniLayers[static_cast<std::size_t>(n)].InName = "D" + std::to_string(n);
  TJwwHeaderSpec h;
  h.LayerStates[5] = 0;
  struct {
    std::uint8_t Mode;
    const char* Name5;
    bool StatesRead;
  } const cases[] = {{1, "L5", true}, {2, "D5", false}, {0, "D5", true}, {3, "D5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    Env = TDrawData();
    Env.Layers[5].Shown = true;
    Options.LayerNameMode = c.Mode;
    ReadHeader(h);
    EXPECT_EQ(Env.Layers[5].Name, c.Name5);
    EXPECT_EQ(Env.Layers[5].Shown, !c.StatesRead);
    // Text styles and pen colours whatever the mode.
    EXPECT_EQ(Env.TextStyles[4].Height, 4);
    EXPECT_EQ(Env.TextStyles[4].PenNo, 4);
    EXPECT_EQ(Env.Pens[9].Color, 0x090909);
  }
}

TEST_F(JwwHeaderApplyTest, GridModeDigits) {
  struct {
    std::uint32_t Mode;
    std::uint8_t Main, Sub, Coord;
    double SubPitch;
  } const cases[] = {
      {10, 0, 0, 1, 0},   // no division: no grid
      {11, 1, 0, 1, 0},
      {14, 1, 1, 1, 2.5},  // 4 divisions of pitch 10
      // The tens digit picks the paper or the drawing's scale, never whether it shows.
      {4, 1, 1, 0, 2.5},
      {1, 1, 0, 0, 0},
      {static_cast<std::uint32_t>(-12), 1, 1, 1, 5},  // negative: a grid that snaps nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    Env = TDrawData();
    TJwwHeaderSpec h;
    h.GridMode = c.Mode;
    h.GridPitchX = h.GridPitchY = 10;
    h.GridOriginX = 3;
    ReadHeader(h);
    EXPECT_EQ(Env.GridRec.MainShown, c.Main);
    EXPECT_EQ(Env.GridRec.SubShown, c.Sub);
    EXPECT_EQ(Env.GridRec.CoordSystem, c.Coord);
    EXPECT_EQ(Env.GridRec.MainPitchX, 10);
    EXPECT_EQ(Env.GridRec.MainBaseX, 3);
    if (c.Sub) {
      EXPECT_EQ(Env.GridRec.SubPitchY, c.SubPitch);
      EXPECT_EQ(Env.GridRec.SubBaseX, 3);  // one origin for both grids
    }
  }
  // A pitch no grid can have, or an origin that is no number, is not taken.
  Env = TDrawData();
  TJwwHeaderSpec h;
  h.GridMode = 1;
  h.GridPitchX = 0;
  h.GridPitchY = std::nan("");
  h.GridOriginX = HUGE_VAL;
  ReadHeader(h);
  EXPECT_EQ(Env.GridRec.MainPitchX, UISettings.MainPitchX);
  EXPECT_EQ(Env.GridRec.MainPitchY, UISettings.MainPitchY);
  EXPECT_EQ(Env.GridRec.MainBaseX, 0);
}

TEST_F(JwwHeaderApplyTest, AnUnacceptedFileChangesNothing) {
  Env.Layers[3].Name = "keep";
  TJwwHeaderSpec h;
  h.Version = 500;
  EXPECT_EQ(Read(JwwHeaderBytes(h)), 0);
  EXPECT_EQ(Failed, 1);
  EXPECT_EQ(Env.Layers[3].Name, "keep");
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

}  // namespace
