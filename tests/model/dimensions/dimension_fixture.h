/*
 * Gives dimension tests one shared drawing state and short ways to read back what a builder made.
 * Build hands the fixture's counters, tables and record list to a TDimBuild, so a build shows up
 * in Recs, NextId and Added. The lookup helpers then search Recs by the part code in GeAttr1 or
 * gather the option in GeAttr2. The font table lasts for the whole suite, while the settings are
 * reset around each test.
 */
#pragma once
// A drawing to build dimensions into: a base area at full scale, text type 4 of a known
// size, one value item, the entity-id and group counters, and the drawing settings the
// builders read, reset for every test.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/dimensions/dimension_builders.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/font_table.h"
#include "platform/canvas.h"

namespace kvtest {

constexpr double DimPi = 3.14159265358979323846;
inline double DegToRad(double D) { return D * DimPi / 180; }

class DimensionFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFontTable(); }
  static void TearDownTestSuite() { ResetFontTable(); }
  void SetUp() override {
    ResetCanvasFontState();
    // Must come before the assignments below, which override the defaults it restores.
    ResetMainSettings();
    DrawingSettings.DimTextLift = 0.2;
    DrawingSettings.DimAutoLeaderSw = 0;
    DrawingSettings.LeaderDistance = 5.0;
    DrawingSettings.DimStopKind = 3;
    DrawingSettings.DimArrowSize = 1.0;
    DrawingSettings.DimCircleSize = 0.25;
    DrawingSettings.LineEndSizeScaleFixed = true;
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1.0;
    Areas.push_back(base);
    Styles[4].FontName = "ＭＳ ゴシック";
    Styles[4].Height = 2.5;
    Styles[4].Width = 4;
    Styles[4].Spacing = 0;
    Attr.GeAttr1 = 2;
    Attr.LStyle = 7;
    Items[1].ValueText = "10";
  }
  void TearDown() override { ResetMainSettings(); }

  // The common parameters, as the command passes them.
  TDimBuild Build() {
    TDimBuild b(View, NextId, Added, Items, Areas, Styles, Pool, Recs);
    b.Attr = Attr;
    b.TextStyle = 4;
    b.EndKind1 = 5;
    b.EndKind2 = 5;
    // Kind 5 is a circle, which the builders draw at twice its size, so a finished line carries
    // 0.25 * 2 = 0.5.
    b.EndSize1 = 0.25;
    b.EndSize2 = 0.25;
    b.UseIni = false;
    // Incremented before use, so the first build gets group 41 and GroupNo afterwards still equals
    // the group of the latest build.
    b.GroupNo = ++GroupNo;
    return b;
  }

  std::vector<int> Parts() const {
    std::vector<int> p;
    for (const TCadRec& r : Recs) p.push_back(r.Attr.GeAttr1);
    return p;
  }
  std::vector<int> Options() const {
    std::vector<int> p;
    for (const TCadRec& r : Recs) p.push_back(r.Attr.GeAttr2);
    return p;
  }
  // The first record with the part code; fails the test when there is none.
  const TCadRec& Part(int Code, int Nth = 0) const {
    // Nth counts from 0 and drops only on a record whose code matches, because && skips the
    // decrement otherwise; Part(Code, 1) is the second match.
    for (const TCadRec& r : Recs)
      if (r.Attr.GeAttr1 == Code && Nth-- == 0) return r;
    ADD_FAILURE() << "no record with part code " << Code;
    return Missing;
  }
  bool HasPart(int Code) const {
    for (const TCadRec& r : Recs)
      if (r.Attr.GeAttr1 == Code) return true;
    return false;
  }
  std::string TextOf(const TCadRec& R) const {
    std::int32_t id = R.TextId;
    std::string s;
    StrPoolGet(Pool, id, s);
    return s;
  }

  TCanvas Canvas;
  TPlainPaintBoxView View{Canvas, 0.1};
  TStrPool Pool;
  TAry_CadRec Recs;
  TAry_CadCutArea Areas;
  TTextStyleTable Styles{};
  TSunpoItems Items{};
  TCadAttr Attr;
  std::uint32_t NextId = 100;
  std::int32_t Added = -1;
  std::int32_t GroupNo = 40;
  TCadRec Missing;
};

}  // namespace kvtest

// Compares the ends in order, so a line drawn the other way round fails. R is evaluated five times
// and must have no side effects; the do/while makes the macro one statement, usable after an if
// without braces.
#define EXPECT_LINE(R, AX, AY, BX, BY)                                               \
  do {                                                                                \
    EXPECT_EQ((R).Kind, CadKind::Line);                                               \
    EXPECT_NEAR((R).X1, AX, 1e-9);                                                    \
    EXPECT_NEAR((R).Y1, AY, 1e-9);                                                    \
    EXPECT_NEAR((R).X2, BX, 1e-9);                                                    \
    EXPECT_NEAR((R).Y2, BY, 1e-9);                                                    \
  } while (0)
