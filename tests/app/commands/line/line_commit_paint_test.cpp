// A line the line command commits is drawn over the picture the drawing area keeps,
// since it is the drawing's last element: the area then shows exactly what a whole
// repaint shows, across elements of every kind and in the looks a line can take. Where
// drawing it over the picture would not give that (a mark drawn above the elements lies
// under it, the element is drawn in exclusive or or with smoothed edges), its region is
// drawn again instead.
#include <algorithm>
#include <functional>

#include "app/commands/line/draw_command_fixture.h"
#include "app/window/render/render_shared.h"
#include "model/environment/main_settings.h"

namespace kvtest {
namespace {

class LineCommitPaintTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    OpenDemoDrawing();
    W->DrawArea->Repaint();
    ThickLines = RenderShared().ShowThickLines;
  }
  void TearDown() override {
    RenderShared().ShowThickLines = ThickLines;
    TDrawCommandTest::TearDown();
  }
  // The area's picture without the command's preview.
  QImage Shown() {
    W->SetXorPreview(1, 0);
    return BackBuffer();
  }
  // The area's picture after a whole repaint, without the preview.
  QImage Whole() {
    W->DrawArea->Repaint();
    return Shown();
  }
  // Every pixel that differs between A and B lies in R (left, top, right, bottom).
  static bool ChangedOnlyIn(const QImage& A, const QImage& B, const std::array<std::int32_t, 4>& R) {
    for (int y = 0; y < A.height(); ++y)
      for (int x = 0; x < A.width(); ++x)
        if (A.pixel(x, y) != B.pixel(x, y) && (x < R[0] || x >= R[2] || y < R[1] || y >= R[3])) return false;
    return true;
  }
  bool ThickLines = false;
};

TEST_F(LineCommitPaintTest, ACommittedLineShowsAsAWholeRepaintDoesInEveryLook) {
  struct TCase {
    const char* Name;
    double X1, Y1, X2, Y2;
    std::function<void(TFCadMDI&)> Look;
    bool DrawnOver;  // else its box and 45 pixels are drawn again
  };
  const TCase cases[] = {
      {"across lines of every type, the filled and the hatched circle and the polygon", 10, 250, 410, 120,
       [](TFCadMDI&) {}, true},
      {"dashed, in its own colour, across the text and the inserts", 15, 10, 390, 75,
       [](TFCadMDI& D) {
         D.InpData.LStyle = 2;
         D.InpData.LineCol = 0x3060FF;
         D.InpData.LineUseColSw = UseSw::Own;
       },
       true},
      {"three pixels wide and more, with thick lines shown", 60, 280, 250, 30,
       [](TFCadMDI& D) {
         RenderShared().ShowThickLines = true;
         D.InpData.LineWidth = 2.5;
         D.InpData.LineUseWidthSw = UseSw::Own;
       },
       true},
      {"through the origin mark, which a repaint draws over it", -20, -10, 40, 20, [](TFCadMDI&) {}, false},
  };
  ASSERT_TRUE(ScreenSettings.ShowOrigin);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Look(*W);
    StartMode("SB_Mode01");
    Main->SnapMask = 0;
    const QImage before = Shown();
    const std::int32_t count = W->Elements.Count();
    Click(c.X1, c.Y1);
    Click(c.X2, c.Y2);
    ASSERT_EQ(W->Elements.Count(), count + 1);
    const std::array<std::int32_t, 4> r = W->LastInvalidatedRect;
    const QImage after = Shown();
    EXPECT_EQ(after, Whole());
    EXPECT_TRUE(ChangedOnlyIn(before, after, r));
    const QPoint a = PixelOf(c.X1, c.Y1), b = PixelOf(c.X2, c.Y2);
    const std::array<std::int32_t, 4> box{std::min(a.x(), b.x()) - 45, std::min(a.y(), b.y()) - 45,
                                          std::max(a.x(), b.x()) + 46, std::max(a.y(), b.y()) + 46};
    if (c.DrawnOver) {
      // Its own pixels only: well inside its box and 45 pixels.
      EXPECT_GT(r[0], box[0] + 30);
      EXPECT_GT(r[1], box[1] + 30);
      EXPECT_LT(r[2], box[2] - 30);
      EXPECT_LT(r[3], box[3] - 30);
    } else {
      std::array<std::int32_t, 4> clipped = box;
      clipped[0] = std::max(clipped[0], 0), clipped[1] = std::max(clipped[1], 0);
      clipped[2] = std::min(clipped[2], W->DrawArea->width()), clipped[3] = std::min(clipped[3], W->DrawArea->height());
      EXPECT_EQ(r, clipped);
    }
  }
}

// Elements added at the end whose pixels depend on what lies beneath are drawn again
// with the drawing in their region.
TEST_F(LineCommitPaintTest, AddedElementsThatMixWithWhatLiesBeneathAreDrawnWithTheDrawing) {
  const TCadRec* text = nullptr;
  for (std::int32_t i = 1; i <= W->Elements.Count(); ++i)
    if (W->Elements[i].Kind == CadKind::Text) text = &W->Elements[i];
  ASSERT_NE(text, nullptr);
  TCadRec overText = *text;
  overText.MKX -= 100, overText.MKY += 80, overText.Box.OrgX -= 100, overText.Box.OrgY += 80;
  TCadRec exclusiveOr = LineRec(10, 240, 400, 110);
  exclusiveOr.Attr.Tag = -1;
  const struct {
    const char* Name;
    TCadRec Rec;
    bool DrawnOver;
  } cases[] = {
      {"a plain line", LineRec(10, 110, 400, 240), true},
      {"a text, its glyphs' edges smoothed", overText, false},
      {"a line in the exclusive-or look", exclusiveOr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    W->DrawArea->Repaint();
    W->Elements.Append(c.Rec);
    W->InvalidateElementIndex();
    const TCadRec& r = W->Elements[W->Elements.Count()];
    const double x1 = r.Kind == CadKind::Text ? r.Box.OrgX : std::min(r.X1, r.X2);
    const double y1 = r.Kind == CadKind::Text ? r.Box.OrgY : std::min(r.Y1, r.Y2);
    const double x2 = r.Kind == CadKind::Text ? r.Box.OrgX + r.Box.Width : std::max(r.X1, r.X2);
    const double y2 = r.Kind == CadKind::Text ? r.Box.OrgY + r.Box.Height : std::max(r.Y1, r.Y2);
    EXPECT_EQ(W->DrawAddedElements(W->Elements.Count(), x1, y1, x2, y2, 45), c.DrawnOver);
    const QImage after = Shown();
    EXPECT_EQ(after, Whole());
  }
}

}  // namespace
}  // namespace kvtest
