#include <algorithm>
#include <gtest/gtest.h>

#include "components/view/kv_ruler.h"

namespace {

std::vector<std::string> Expected(int From, int To, int Step) {
  std::vector<std::string> Out;
  for (int v = From; v <= To; v += Step) Out.push_back(std::to_string(v));
  return Out;
}

TEST(Ruler, StepsAndLabelsFollowTheSpan) {
  TKvRuler Ruler;
  Ruler.resize(600, 33);
  Ruler.PaintNow();
  EXPECT_EQ(TKvRuler::StepFor(600), 5);
  EXPECT_EQ(Ruler.Labels(), Expected(0, 550, 50));
  Ruler.SetRatio(10);
  EXPECT_EQ(TKvRuler::StepFor(6000), 100);
  EXPECT_EQ(Ruler.Labels(), Expected(0, 5000, 1000));
  Ruler.SetRatio(0);
  Ruler.SetRatio(-1);
  EXPECT_EQ(Ruler.Ratio(), 10);
  const struct {
    std::int64_t Span;
    double Step;
  } Steps[] = {{300, 1}, {301, 2}, {400, 2}, {1000, 5}, {2000, 10}, {5000, 50}, {10000, 100},
               {50000, 1000}, {100000, 5000}, {100001, 100000}};
  for (const auto& Case : Steps) EXPECT_EQ(TKvRuler::StepFor(Case.Span), Case.Step) << Case.Span;
}

TEST(Ruler, NegativeOffsetsAndHiddenMinus) {
  TKvRuler Ruler;
  Ruler.resize(600, 33);
  Ruler.SetOffset(-14);
  // Ticks run on multiples of the step from the first at or after the start (-10, -5, 0,
  // …), so labels fall on multiples of ten steps: the first is 0, not an odd value.
  ASSERT_FALSE(Ruler.Labels().empty());
  EXPECT_EQ(Ruler.Labels().front(), "0");
  EXPECT_EQ(Ruler.Labels()[1], "50");
  Ruler.SetOffset(-1.04);
  EXPECT_EQ(Ruler.Labels().front(), "0");
  Ruler.SetOffset(-100);
  EXPECT_EQ(Ruler.Labels().front(), "-100");
  EXPECT_EQ(Ruler.Labels()[1], "-50");
  Ruler.SetShowMinus(false);
  EXPECT_EQ(Ruler.Labels()[1], "50");
}

TEST(Ruler, DirectionUnitsAndFarOutViews) {
  TKvRuler Ruler;
  EXPECT_EQ(Ruler.width(), 200);
  Ruler.SetDirection(rdLeft);
  EXPECT_EQ(Ruler.width(), 33);
  EXPECT_EQ(Ruler.height(), 200);
  Ruler.SetUnits(ruMilli);
  Ruler.SetOffset(120);
  Ruler.SetUnits(ruCenti);
  EXPECT_DOUBLE_EQ(Ruler.Offset(), 12);
  // A view zoomed far out paints at once: never more ticks than pixels.
  Ruler.SetRatio(1e12);
  Ruler.SetOffset(1e15);
  EXPECT_LE(Ruler.Labels().size(), 402u);
}

TEST(Ruler, HairLineAndMouseMarkEraseThemselves) {
  TKvRuler Ruler;
  Ruler.resize(300, 33);
  Ruler.SetHairLine(true);
  Ruler.PaintNow();
  const QImage Clean = Ruler.Buffer().copy();
  Ruler.SetHairLinePos(40);
  EXPECT_NE(Ruler.Buffer(), Clean);
  Ruler.SetHairLinePos(41);
  Ruler.SetHairLinePos(-1);
  EXPECT_EQ(Ruler.Buffer(), Clean);

  Ruler.MoveMouseMark(70, 5);
  const QImage At70 = Ruler.Buffer().copy();
  EXPECT_NE(At70, Clean);
  Ruler.MoveMouseMark(90, 5);
  Ruler.MoveMouseMark(70, 5);
  EXPECT_EQ(Ruler.Buffer(), At70);
}

TEST(RulerCorner, UnitTexts) {
  TKvRulerCorner Corner;
  EXPECT_EQ(Corner.UnitText(), "cm");
  const struct {
    TRulerUnit Unit;
    const char* Text;
    const char* Hint;
  } Cases[] = {{ruMilli, "mm", "millimeter"}, {ruInch, "in", "inch"}, {ruPixel, "px", "pixel"},
               {ruNone, "", ""}, {ruCenti, "cm", "centimeter"}};
  for (const auto& Case : Cases) {
    Corner.SetUnits(Case.Unit);
    EXPECT_EQ(Corner.UnitText(), Case.Text);
    EXPECT_EQ(Corner.Hint(), Case.Hint);
  }
}

}  // namespace

// The labels of a ruler never run into one another, whatever the zoom and the numbers'
// length: the drawing window's zooms of 70.5, 92.9 and 200 % (26 world units per 100
// pixels are 100 %) and a sweep from far out to far in, along both directions.
TEST(Ruler, LabelsNeverOverlapAtAnyZoom) {
  std::vector<double> ratios = {26 / 70.5, 26 / 92.9, 26 / 200.0};
  for (double r = 0.01; r < 200; r *= 1.37) ratios.push_back(r);
  std::size_t labelled = 0;
  for (TRulerDir dir : {rdTop, rdLeft}) {
    TKvRuler Ruler;
    Ruler.SetDirection(dir);
    if (dir == rdTop) Ruler.resize(881, 33);
    else Ruler.resize(33, 681);
    for (double ratio : ratios)
      for (double offset : {-1234.5, -3.0, 0.0, 97.3, 123456.0}) {
        Ruler.SetRatio(ratio);
        Ruler.SetOffset(offset);
        Ruler.PaintNow();
        auto spans = Ruler.LabelSpans();
        ASSERT_EQ(spans.size(), Ruler.Labels().size());
        labelled += spans.size() > 1;
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i)
          EXPECT_GT(spans[i].first, spans[i - 1].second)
              << "direction " << dir << ", ratio " << ratio << ", offset " << offset << ", label " << i;
      }
  }
  EXPECT_GT(labelled, ratios.size());  // most views carry several labels to compare
}
