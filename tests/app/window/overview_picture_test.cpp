// The overview puts its kept picture back only while nothing it shows has changed: after
// every step a drafter takes (selections by menu, click and Shift click, marks set
// directly, layer switches, a line drawn, undo and redo, a nudge, colours, display
// switches, zoom) the overview as the program paints it equals the overview painted
// afresh, and a repaint with nothing changed reuses the picture.
#include <functional>

#include "app/commands/line/draw_command_fixture.h"
#include "app/window/render/render_shared.h"
#include "demo_drawing.h"
#include "files/kvd_loader.h"
#include "files/kvd_writer.h"
#include "model/environment/main_settings.h"
#include "platform/virtual_keys.h"

namespace kvtest {
namespace {

class OverviewPictureTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    TKvdDrawingStore s;
    FillDemoDrawing(s);
    const std::string path = Files.Path("demo.kvd");
    SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{});
    TKvdLoadArgs args;
    args.Drawing = W->DrawingRefs();
    args.PaintBox = W->DrawArea;
    LoadKvdFile(path, args);
    W->InvalidateElementIndex();
    W->ZoomToExtents();
    ASSERT_NE(Main->pntOver, nullptr);
    ASSERT_EQ(W->Views[2].PaintBox, Main->pntOver);
    SavedColors = ScreenSettings.Colors;
    SavedShared = RenderShared().DisplayColorMode;
  }
  void TearDown() override {
    ScreenSettings.Colors = SavedColors;
    RenderShared().DisplayColorMode = SavedShared;
    TDrawCommandTest::TearDown();
  }

  // The drawing area painted, as after any change, and the overview that follows it;
  // returns the overview as shown.
  QImage Shown() {
    QCoreApplication::processEvents();
    W->DrawArea->Repaint();
    Main->pntOver->Repaint();
    return Main->pntOver->BackBuffer().copy();
  }
  // The overview painted with nothing kept.
  QImage Fresh() {
    W->OverviewPicture.Drop();
    Main->pntOver->Repaint();
    return Main->pntOver->BackBuffer().copy();
  }

  std::array<std::int32_t, ScreenColorCount> SavedColors{};
  std::uint8_t SavedShared = 3;
};

TEST_F(OverviewPictureTest, TheKeptPictureIsPutBackOnlyWhileNothingShownChanged) {
  const auto clickAt = [&](double X, double Y, Qt::KeyboardModifiers M = Qt::NoModifier) {
    const QPoint p = PixelOf(X, Y);
    MouseMoveTo(p);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, M, p);
  };
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    bool Changes;  // the overview looks different afterwards
  };
  const TStep steps[] = {
      {"nothing", [] {}, false},
      {"select all", [&] { Main->PMK_SelAll->trigger(); }, true},
      {"select none", [&] { Main->PMK_SelNon->trigger(); }, true},
      {"pick a line",
       [&] {
         StartMode("SB_Mode99");
         clickAt(110, 260);
       },
       true},
      {"shift-pick another line", [&] { clickAt(110, 236, Qt::ShiftModifier); }, true},
      {"invert", [&] { Main->PMK_SelRev->trigger(); }, true},
      {"click empty paper", [&] { clickAt(300, 20); }, true},
      {"mark set directly", [&] { W->Elements[7].Attr.Tag = 1; }, true},
      {"mark cleared directly", [&] { W->Elements[7].Attr.Tag = 0; }, true},
      {"layer hidden",
       [&] {
         W->DrawData.Layers[0].Shown = false;
         W->DrawData.LayerStates[0] = LayerState::HiddenUnlocked;
       },
       true},
      {"layer shown",
       [&] {
         W->DrawData.Layers[0].Shown = true;
         W->DrawData.LayerStates[0] = LayerState::ShownEditable;
       },
       true},
      {"line drawn",
       [&] {
         StartMode("SB_Mode01");
         Main->SnapMask = SnapBit(cStVP_Abs);
         MouseClickAt(PixelOf(20, 20));
         MouseClickAt(PixelOf(400, 60));
       },
       true},
      {"line recoloured in place, as an edit ends",
       [&] {
         W->Elements[1].Attr.LineCol = 0x0000FF;
         W->InvalidateElementIndex();
       },
       true},
      {"undo", [&] { Main->SB_UndoClick(); }, true},
      {"redo", [&] { Main->SB_RedoClick(); }, true},
      {"nudge the selection",
       [&] {
         StartMode("SB_Mode99");
         clickAt(110, 248);
         QTest::keyClick(W->DrawArea, Qt::Key_Right);
       },
       true},
      {"selected colour", [&] { ScreenSettings.Colors[6] = 0x00FF8000; }, true},
      {"colours by pen", [&] { RenderShared().DisplayColorMode = 1; }, true},
      {"zoom in", [&] { W->DrawArea->ZoomArea(50, 100, 150, 200); }, false},
      {"nothing again", [] {}, false},
  };
  for (const TStep& s : steps) {
    // What the overview keeps is the settled state before the step.
    const QImage before = Shown();
    ASSERT_EQ(before, Fresh()) << s.Name;
    s.Act();
    const std::int64_t reused = W->OverviewPicture.Reuses();
    const QImage shown = Shown();
    const QImage fresh = Fresh();
    EXPECT_EQ(shown, fresh) << s.Name;
    if (s.Changes) EXPECT_NE(fresh, before) << s.Name;
    else EXPECT_GT(W->OverviewPicture.Reuses(), reused) << s.Name;
  }
}

}  // namespace
}  // namespace kvtest
