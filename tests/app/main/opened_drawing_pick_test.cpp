// What an opened DXF drawing shows can be picked: a click inside a text's box selects a
// text there, as in a drawing made here.
#include "app/app_test_env.h"
#include "app/window/cad_mdi.h"
#include "app/window/pick/pick_search.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/text_layout.h"
#include "support/sample_files.h"

namespace kvtest {
namespace {

class OpenedDrawingPickTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
  }
  TFCadMDI* Open(const std::string& FileName) {
    Main->FileToOpen = FileName;
    Main->OpeningGivenFiles = true;
    Main->SB_OpenClick();
    Main->OpeningGivenFiles = false;
    for (TFCadMDI* w : Windows())
      if (w->DrawingName == FileName) return w;
    return nullptr;
  }
};

TEST_F(OpenedDrawingPickTest, ClickInsideATextsBoxPicksATextThere) {
  for (const char* file : {"dxf/text.dxf", "dxf/mtext_complex_inline_codes.dxf"}) {
    SCOPED_TRACE(file);
    const std::string source = SamplePath(file);
    if (source.empty()) GTEST_SKIP() << "no shared samples folder (set KV_SHARED_DIR)";
    TFCadMDI* w = Open(source);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->Areas.empty());
    EXPECT_TRUE(w->Areas[0].Visible);
    const TPaintBoxView& view = *w->SnapDrawing().View;
    int tried = 0, picked = 0;
    for (std::int32_t i = 1; i <= w->Elements.Count() && tried < 20; ++i) {
      const TCadRec& r = w->Elements[i];
      if (r.Kind != CadKind::Text || r.Attr.ParentNo != 0 || r.OwnerBHandle != 0) continue;
      TTextFramePoints f;
      CalcTextRecFrame(r, *w->SnapDrawing().Pool, false, f);
      const double cx = (f[0].X + f[2].X) / 2, cy = (f[0].Y + f[2].Y) / 2;
      // Only texts well inside the view and a few pixels large stand for a click.
      if (cx < view.GetWorld(0) || cx > view.GetWorld(2) || cy < view.GetWorld(1) || cy > view.GetWorld(3) ||
          view.WorldToLocalLen(r.Box.Width) < 8 || view.WorldToLocalLen(r.Box.Height) < 8)
        continue;
      ++tried;
      TPickQuery q;
      q.X1 = q.X2 = cx;
      q.Y1 = q.Y2 = cy;
      q.PixelSize = view.GetScale();  // world units a pixel
      w->PickRecAt(q);
      bool text = false;
      for (std::int32_t k : w->PickList) text |= w->Elements[k].Kind == CadKind::Text;
      picked += text;
      for (std::int32_t j = 1; j <= w->Elements.Count(); ++j) w->Elements[j].Attr.Tag = 0;
    }
    EXPECT_GT(tried, 0);
    EXPECT_EQ(picked, tried);
    w->close();
  }
}

}  // namespace
}  // namespace kvtest
