// The overview puts its kept picture back only while nothing it shows has changed: after
// every step a drafter takes (selections by menu, click and Shift click, marks set
// directly, layer switches, a line drawn, undo and redo, a nudge, colours, display
// switches, zoom) the overview as the program paints it equals the overview painted
// afresh, and a repaint with nothing changed reuses the picture.
#include <array>
#include <functional>
#include <vector>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/cad_sub.h"
#include "app/window/drawing_painter.h"
#include "app/window/render/render_shared.h"
#include "components/controls/shine_speed_button.h"
#include "demo_drawing.h"
#include "files/kvd_loader.h"
#include "files/kvd_writer.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/virtual_keys.h"

namespace kvtest {
namespace {

class OverviewPictureTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    OpenDemoDrawing();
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

  // The drawing area painted, as after any change, and the overview that follows it
  // (to the end of a patch painted in steps, which a pick starts too); returns the
  // overview as shown.
  QImage Shown() {
    QCoreApplication::processEvents();
    for (int i = 0; i < 100000 && W->OverviewFollowing(); ++i) QCoreApplication::processEvents();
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

  // Elements picked in the selection command, the first by a click, the others added
  // by Shift clicks.
  void Pick(const std::vector<std::array<double, 2>>& At) {
    StartMode("SB_Mode99");
    for (std::size_t k = 0; k < At.size(); ++k) {
      const QPoint p = PixelOf(At[k][0], At[k][1]);
      MouseMoveTo(p);
      QTest::mouseClick(W->DrawArea, Qt::LeftButton, k == 0 ? Qt::NoModifier : Qt::ShiftModifier, p);
    }
  }
  // The overview's patch painted in steps after every edit, one element a step.
  void FollowInSteps() {
    W->OverviewFollowMinElements = 0;
    W->OverviewFollowStepSeconds = 0;
  }
  // Lets the overview's patch paint to its end, the overview and the drawing (on a
  // picture of its own, with the thread's renderer state) painted between its steps;
  // every picture the overview shows meanwhile is Kept.
  void FollowToTheEnd(const QImage& Kept, const char* Name) {
    QImage other(W->DrawArea->width(), W->DrawArea->height(), QImage::Format_RGB32);
    TDrawingPaintData d;
    d.Elements = &W->Elements;
    d.Areas = &W->Areas;
    d.Blocks = &W->Blocks;
    d.Pool = &W->Pool;
    d.DrawData = &W->DrawData;
    d.Pictures = &W->Pictures;
    for (int i = 0; i < 100000 && W->OverviewFollowing(); ++i) {
      QCoreApplication::processEvents();
      if (!W->OverviewFollowing()) break;
      Main->pntOver->Repaint();
      EXPECT_EQ(Main->pntOver->BackBuffer(), Kept) << Name;
      TCanvas c(&other);
      TPlainPaintBoxView v(c, W->DrawArea->GetScale());
      v.View = W->DrawArea->Mapping();
      PaintDrawing(v, d);
      c.ReleaseDevice();
    }
    EXPECT_FALSE(W->OverviewFollowing()) << Name;
  }
  void EditsLookAsTheWholeRepaint(bool Stepped);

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

// Marks written with the values they hold (a record made or a selection cleared writes
// them) leave the overview as it was: its picture is put back. A mark changed is not.
TEST_F(OverviewPictureTest, MarksWrittenWithTheirValuesKeepThePicture) {
  Shown();
  const std::int64_t reused = W->OverviewPicture.Reuses();
  W->Elements[7].Attr.Tag = 0;
  W->Elements[3].Attr.Tag = std::int32_t(W->Elements[3].Attr.Tag);
  Main->pntOver->Repaint();
  EXPECT_EQ(W->OverviewPicture.Reuses(), reused + 1);
  const QImage kept = Main->pntOver->BackBuffer().copy();
  EXPECT_EQ(kept, Fresh());
  Shown();
  const std::int64_t reusedAgain = W->OverviewPicture.Reuses();
  W->Elements[7].Attr.Tag = 1;
  Main->pntOver->Repaint();
  EXPECT_EQ(W->OverviewPicture.Reuses(), reusedAgain);
  EXPECT_NE(Main->pntOver->BackBuffer(), kept);
}

// An edit of a few elements (a line drawn, a nudge) draws the overview again only where
// the drawing changed, over its kept picture; the result equals the overview painted
// afresh. A change of what else the overview shows (the command, the selection) has it
// drawn whole.
TEST_F(OverviewPictureTest, EditsDrawTheOverviewAgainOnlyWhereTheyChanged) {
  const auto clickAt = [&](double X, double Y) {
    const QPoint p = PixelOf(X, Y);
    MouseMoveTo(p);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, Qt::NoModifier, p);
  };
  struct TStep {
    const char* Name;
    std::function<void()> Act;
    bool Patched;
  };
  const TStep steps[] = {
      {"line command", [&] {
         StartMode("SB_Mode01");
         Main->SnapMask = SnapBit(cStVP_Abs);
         MouseClickAt(PixelOf(100, 100));
       }, false},
      {"line drawn inside the drawing", [&] { MouseClickAt(PixelOf(150, 120)); }, true},
      {"a line picked", [&] {
         StartMode("SB_Mode99");
         clickAt(110, 248);
       }, false},
      {"nudged", [&] { QTest::keyClick(W->DrawArea, Qt::Key_Right); }, true},
      {"nudged again", [&] { QTest::keyClick(W->DrawArea, Qt::Key_Up); }, true},
      {"nudged past the view", [&] {
         for (int i = 0; i < 3; ++i) QTest::keyClick(W->DrawArea, Qt::Key_Left, Qt::ShiftModifier);
       }, true},
      // A delete draws again where the deleted element was: its selection went with it.
      {"deleted", [&] { QTest::keyClick(W->DrawArea, Qt::Key_Delete); }, true},
      // An undo draws again where the two generations differ.
      {"undo", [&] { Main->SB_UndoClick(); }, true},
  };
  for (const TStep& s : steps) {
    // The overview as the program leaves it after the step's input.
    Shown();
    s.Act();
    const std::int64_t patched = W->OverviewPicture.Patches();
    QCoreApplication::processEvents();
    Main->pntOver->Repaint();
    const QImage shown = Main->pntOver->BackBuffer().copy();
    EXPECT_EQ(W->OverviewPicture.Patches() > patched, s.Patched) << s.Name;
    EXPECT_EQ(shown, Fresh()) << s.Name;
    // The drawing area, drawn again in part, equals its whole repaint too.
    const QImage area = W->DrawArea->BackBuffer().copy();
    W->DrawArea->Repaint();
    EXPECT_EQ(area, W->DrawArea->BackBuffer()) << s.Name;
  }
}

// A Delete draws the drawing area and the overview again only where the deleted
// elements and their selection marks were (no whole paint of either), and both equal
// their whole repaints: one element alone (its frame's marks on show), and a few, one
// of them at the origin.
TEST_F(OverviewPictureTest, ADeleteDrawsAgainOnlyWhereTheDeletedElementsWere) {
  TCadAttr attr = W->Elements[1].Attr;
  attr.Tag = 0;
  std::uint32_t next = 900000;
  AddLineRec(true, next, 0, 0, 0, 30, 30, 0, 0, 0, 0, attr, W->Elements, W->Areas);
  const auto clickAt = [&](double X, double Y, Qt::KeyboardModifiers M) {
    const QPoint p = PixelOf(X, Y);
    MouseMoveTo(p);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, M, p);
  };
  struct TCase {
    const char* Name;
    std::vector<std::array<double, 2>> Picks;
    // The line away from the origin, picked, has its frame emptied: the selection then
    // draws the frame's marks round the origin, far from the line.
    bool EmptyFrame;
  };
  const TCase cases[] = {
      {"one element, its selection marks on show", {{300, 20}}, false},
      {"one element, its selection marks at the origin", {{300, 20}}, true},
      {"a few, one at the origin", {{15, 15}, {110, 260}, {110, 236}}, false},
  };
  for (const TCase& c : cases) {
    const std::int32_t away = AddLineRec(true, next, 0, 280, 20, 320, 20, 0, 0, 0, 0, attr, W->Elements, W->Areas);
    W->InvalidateElementIndex();
    StartMode("SB_Mode99");
    const std::int32_t count = W->Elements.Count();
    for (std::size_t k = 0; k < c.Picks.size(); ++k)
      clickAt(c.Picks[k][0], c.Picks[k][1], k == 0 ? Qt::NoModifier : Qt::ShiftModifier);
    if (c.EmptyFrame) W->Elements[away].Box = TCadBox();
    Shown();
    const std::int64_t areaPaints = W->DrawArea->PaintRuns(), patched = W->OverviewPicture.Patches();
    QTest::keyClick(W->DrawArea, Qt::Key_Delete);
    QCoreApplication::processEvents();
    Main->pntOver->Repaint();
    ASSERT_EQ(W->Elements.Count(), count - std::int32_t(c.Picks.size())) << c.Name;
    EXPECT_EQ(W->DrawArea->PaintRuns(), areaPaints) << c.Name;
    EXPECT_GT(W->OverviewPicture.Patches(), patched) << c.Name;
    const QImage overview = Main->pntOver->BackBuffer().copy();
    EXPECT_EQ(overview, Fresh()) << c.Name;
    const QImage area = W->DrawArea->BackBuffer().copy();
    W->DrawArea->Repaint();
    EXPECT_EQ(area, W->DrawArea->BackBuffer()) << c.Name;
  }
}

// Every edit of a few elements draws the drawing area again only where its pixels
// changed, over the picture kept of the rest (no whole repaint of the area), and the
// overview only there too; each result equals the whole repaint byte for byte: a line
// drawn, a nudge of one element and of several (their frame on show), the Delete key,
// the selection bar's delete button and the menu's delete, an undo and a redo of each
// kind of change, an undo that clears a selection.
void OverviewPictureTest::EditsLookAsTheWholeRepaint(bool Stepped) {
  if (Stepped) FollowInSteps();
  const auto clickAt = [&](double X, double Y, Qt::KeyboardModifiers M = Qt::NoModifier) {
    const QPoint p = PixelOf(X, Y);
    MouseMoveTo(p);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, M, p);
  };
  const auto pick = [&](std::vector<std::array<double, 2>> At) {
    StartMode("SB_Mode99");
    for (std::size_t k = 0; k < At.size(); ++k) clickAt(At[k][0], At[k][1], k == 0 ? Qt::NoModifier : Qt::ShiftModifier);
  };
  const auto button = [&](const char* Name) {
    auto* b = dynamic_cast<TShineSpeedButton*>(Main->CadSub->PanelControl(0, Name));
    ASSERT_NE(b, nullptr) << Name;
    b->Click();
  };
  struct TStep {
    const char* Name;
    std::function<void()> Before;  // not timed: the command chosen, a pick
    std::function<void()> Edit;
  };
  const TStep steps[] = {
      {"line drawn", [&] {
         StartMode("SB_Mode01");
         Main->SnapMask = SnapBit(cStVP_Abs);
         MouseClickAt(PixelOf(100, 100));
       }, [&] { MouseClickAt(PixelOf(150, 120)); }},
      {"undo of the line", [] {}, [&] { Main->SB_UndoClick(); }},
      {"redo of the line", [] {}, [&] { Main->SB_RedoClick(); }},
      {"one element nudged", [&] { pick({{110, 248}}); }, [&] { QTest::keyClick(W->DrawArea, Qt::Key_Right); }},
      {"undo of the nudge, its selection cleared", [] {}, [&] { Main->SB_UndoClick(); }},
      {"several nudged, their frame on show", [&] { pick({{110, 248}, {110, 236}, {15, 15}}); },
       [&] { QTest::keyClick(W->DrawArea, Qt::Key_Down); }},
      {"Delete key", [] {}, [&] { QTest::keyClick(W->DrawArea, Qt::Key_Delete); }},
      {"undo of the delete", [] {}, [&] { Main->SB_UndoClick(); }},
      {"redo of the delete", [] {}, [&] { Main->SB_RedoClick(); }},
      {"delete button", [&] { pick({{110, 236}}); }, [&] { button("SC_Select_SB_Delete"); }},
      {"menu delete of several", [&] { pick({{150, 120}, {300, 20}}); }, [&] { Main->PMK_ComDel->trigger(); }},
      {"undo of the menu delete", [] {}, [&] { Main->SB_UndoClick(); }},
  };
  TCadAttr attr = W->Elements[1].Attr;
  attr.Tag = 0;
  std::uint32_t next = 900000;
  AddLineRec(true, next, 0, 0, 0, 30, 30, 0, 0, 0, 0, attr, W->Elements, W->Areas);
  AddLineRec(true, next, 0, 280, 20, 320, 20, 0, 0, 0, 0, attr, W->Elements, W->Areas);
  W->InvalidateElementIndex();
  // The drawing as read is the first generation, as the program keeps it after an open.
  W->SaveReadGeneration();
  W->SettleSnapshotWrite();
  for (const TStep& s : steps) {
    s.Before();
    const QImage before = Shown();
    // Records and undo steps: each edit changes their sum (an undo takes one of each).
    const std::int64_t state = W->Elements.Count() * 1000 + W->OpeUndo.UndoSteps();
    const std::int64_t areaPaints = W->DrawArea->PaintRuns(), patched = W->OverviewPicture.Patches();
    const std::int64_t followed = W->OverviewPicture.Follows();
    s.Edit();
    QCoreApplication::processEvents();
    // Until its patch is done the overview shows the picture from before the edit.
    if (Stepped) {
      FollowToTheEnd(before, s.Name);
      EXPECT_GT(W->OverviewPicture.Follows(), followed) << s.Name;
    }
    Main->pntOver->Repaint();
    EXPECT_NE(W->Elements.Count() * 1000 + W->OpeUndo.UndoSteps(), state) << s.Name;
    EXPECT_EQ(W->DrawArea->PaintRuns(), areaPaints) << s.Name;
    EXPECT_GT(W->OverviewPicture.Patches(), patched) << s.Name;
    EXPECT_EQ(Main->pntOver->BackBuffer().copy(), Fresh()) << s.Name;
    const QImage area = W->DrawArea->BackBuffer().copy();
    W->DrawArea->Repaint();
    EXPECT_EQ(area, W->DrawArea->BackBuffer()) << s.Name;
  }
}

TEST_F(OverviewPictureTest, EditsRepaintOnlyTheirPixelsAndLookAsTheWholeRepaint) { EditsLookAsTheWholeRepaint(false); }

// The same edits with the overview's patch painted in steps after each edit, the
// drawing area and the overview painted between the steps: the overview shows the
// picture from before the edit until the patch is done, then the whole repaint's.
TEST_F(OverviewPictureTest, EditsFollowedInStepsLookAsTheWholeRepaint) { EditsLookAsTheWholeRepaint(true); }

// A click pick changes the selection marks, which the overview shows too, and no
// element: the overview follows it (drawing again only the frames' boxes), so that the
// arrow key's move after it finds the overview's picture up to date and has it drawn
// again only where the move changed (at once, or in steps).
TEST_F(OverviewPictureTest, APickIsFollowedByTheOverviewAndTheMoveAfterItPatchesIt) {
  StartMode("SB_Mode99");
  for (const bool stepped : {false, true}) {
    const char* name = stepped ? "in steps" : "at once";
    if (stepped) FollowInSteps();
    Shown();
    const std::int64_t areaPaints = W->DrawArea->PaintRuns(), patched = W->OverviewPicture.Patches();
    const QPoint p = stepped ? PixelOf(110, 236) : PixelOf(110, 248);
    MouseMoveTo(p);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
    ASSERT_EQ(W->SelectedElementList().size(), 1u) << name;
    if (stepped) FollowToTheEnd(Main->pntOver->BackBuffer().copy(), name);
    const QImage picked = Main->pntOver->BackBuffer().copy();
    EXPECT_GT(W->OverviewPicture.Patches(), patched) << name;
    EXPECT_EQ(picked, Fresh()) << name;
    const std::int64_t afterPick = W->OverviewPicture.Patches();
    QTest::keyClick(W->DrawArea, Qt::Key_Right);
    QCoreApplication::processEvents();
    if (stepped) FollowToTheEnd(picked, name);
    Main->pntOver->Repaint();
    EXPECT_EQ(W->DrawArea->PaintRuns(), areaPaints) << name;
    EXPECT_GT(W->OverviewPicture.Patches(), afterPick) << name;
    EXPECT_EQ(Main->pntOver->BackBuffer().copy(), Fresh()) << name;
    const QImage area = W->DrawArea->BackBuffer().copy();
    W->DrawArea->Repaint();
    EXPECT_EQ(area, W->DrawArea->BackBuffer()) << name;
  }
}

// Edits that come faster than the overview's patch paints: each drops the patch under
// way, the overview keeps showing the last whole picture, and the patch painted after
// the last edit shows every edit, as the whole repaint does.
TEST_F(OverviewPictureTest, EditsWhileTheOverviewFollowsAreNoneOfThemLost) {
  FollowInSteps();
  // Long lines across the drawing: every patch crosses many, painted one a step.
  TCadAttr attr = W->Elements[1].Attr;
  attr.Tag = 0;
  std::uint32_t next = 900000;
  for (int i = 0; i < 150; ++i) AddLineRec(true, next, 0, 2.0 * i, 0, 300 - 2.0 * i, 280, 0, 0, 0, 0, attr, W->Elements, W->Areas);
  W->InvalidateElementIndex();
  W->SaveReadGeneration();
  W->SettleSnapshotWrite();
  Pick({{110, 248}});
  const QImage before = Shown();
  const std::int64_t patched = W->OverviewPicture.Patches();
  const std::int32_t count = W->Elements.Count();
  const struct {
    const char* Name;
    std::function<void()> Edit;
  } edits[] = {
      {"nudged", [&] { QTest::keyClick(W->DrawArea, Qt::Key_Right); }},
      {"nudged again", [&] { QTest::keyClick(W->DrawArea, Qt::Key_Up); }},
      {"deleted", [&] { QTest::keyClick(W->DrawArea, Qt::Key_Delete); }},
      {"delete undone", [&] { Main->SB_UndoClick(); }},
  };
  for (const auto& e : edits) {
    e.Edit();
    QCoreApplication::processEvents();
    ASSERT_TRUE(W->OverviewFollowing()) << e.Name;
    Main->pntOver->Repaint();
    EXPECT_EQ(Main->pntOver->BackBuffer(), before) << e.Name;
  }
  FollowToTheEnd(before, "last edit");
  EXPECT_EQ(W->Elements.Count(), count);
  EXPECT_EQ(W->OverviewPicture.Patches(), patched + 1);
  Main->pntOver->Repaint();
  EXPECT_EQ(Main->pntOver->BackBuffer().copy(), Fresh());
  const QImage area = W->DrawArea->BackBuffer().copy();
  W->DrawArea->Repaint();
  EXPECT_EQ(area, W->DrawArea->BackBuffer());
}

}  // namespace
}  // namespace kvtest
