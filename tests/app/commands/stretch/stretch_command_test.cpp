// The parametric stretch in the real main window: a range caught with the mouse, the
// range confirmed, the base point and the drag, each placement one undo generation; a
// right click during the drag puts everything back, also where the copy is refused or
// the undo ring holds nothing; block inserts keep their (nested) definitions; Shift
// toggles a click pick and adds a range.
#include <QMenu>
#include <QComboBox>
#include <QProcess>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/stretch/stretch_geometry.h"
#include "app/commands/area/area_edit.h"
#include "app/window/main_link.h"
#include "components/controls/shine_speed_button.h"

namespace {

// The values of Sub->Step in the order the command passes them: catching the range, picking the
// base point, dragging. A placement or a right click leads back to CatchStep.
constexpr std::uint8_t CatchStep = 100, BaseStep = 101, DragStep = 105;

// Drives the command on two levels: Send, SendDrag and Click hand events to it directly, while
// MouseDrag and the other mouse helpers go through the drawing widget. Results are read back from
// W->Elements by tag or by handle.
class StretchCommandTest : public kvtest::TDrawCommandTest {
protected:
  // The base set-up comes first because it provides W. Afterwards area 0 exists, is visible and
  // has scale 1 to 1, and AreaPolys has an entry to go with it.
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 1, W->Areas[0].Visible = true;
    if (W->AreaPolys.empty()) W->AreaPolys.resize(1);
  }
  // An ASSERT in a helper leaves just the helper, so a test goes on after a failed start and shows
  // further failures that follow from it.
  void Start() {
    StartMode("SB_Mode55");
    ASSERT_EQ(Main->OpeType, 34);
    ASSERT_EQ(Sub->Step, CatchStep);
  }
  // The four sides of the rectangle (0, 0)-(40, 20), counter-clockwise from the bottom.
  void Rectangle() {
    // The handles are set by hand so that a side can be found again after a placement, whatever
    // its position in the list.
    AddLine(0, 0, 40, 0).Handle = 1;
    AddLine(40, 0, 40, 20).Handle = 2;
    AddLine(40, 20, 0, 20).Handle = 3;
    AddLine(0, 20, 0, 0).Handle = 4;
    // Puts the last id above the handles that the tests assign themselves, which go up to 9.
    W->Ids.LastEntityId = 10;
  }
  // The two corners must be in W->Input before the event is sent. Event 0 moves the cursor to the
  // end corner first; 5 is then a plain drag and 13 one with Shift.
  void SendDrag(std::int32_t Event, double X1, double Y1, double X2, double Y2) {
    W->Input.DragStartX = X1, W->Input.DragStartY = Y1;
    W->Input.DragEndX = X2, W->Input.DragEndY = Y2;
    Send(0, X2, Y2);
    Send(Event, X2, Y2);
  }
  void ClickOk() {
    auto* ok = dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(0, "SC_Param_Ok"));
    ASSERT_TRUE(ok);
    ok->Click();
  }
  // A move has no button of its own, so the first button argument is NoButton; the held left
  // button goes into the second, which is what makes the move part of a drag.
  void DragTo(const QPoint& P) {
    QMouseEvent move(QEvent::MouseMove, QPointF(P), W->DrawArea->mapToGlobal(QPointF(P)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W->DrawArea, &move);
  }
  void MouseDrag(const QPoint& From, const QPoint& To) {
    MouseMoveTo(From);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, From);
    // Multiplying before dividing makes the sixth step land exactly on To, where the release
    // follows.
    for (int i = 1; i <= 6; ++i) DragTo(From + (To - From) * i / 6);
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, To);
  }
  // The marks in list order: 0 not caught, 1 wholly, 11 at the start, 12 at the end.
  std::vector<std::int32_t> Tags() const {
    std::vector<std::int32_t> t;
    for (const TCadRec& r : W->Elements) t.push_back(r.Attr.Tag);
    return t;
  }
  // The result points into W->Elements, so use it at once and look it up again after a step that
  // changes the list.
  const TCadRec* ByHandle(std::uint32_t H) const {
    for (const TCadRec& r : W->Elements)
      if (r.Handle == H) return &r;
    return nullptr;
  }
  void ExpectLine(std::uint32_t H, double X1, double Y1, double X2, double Y2) const {
    const TCadRec* r = ByHandle(H);
    ASSERT_TRUE(r) << "handle " << H;
    EXPECT_NEAR(r->X1, X1, 1e-9) << H;
    EXPECT_NEAR(r->Y1, Y1, 1e-9) << H;
    EXPECT_NEAR(r->X2, X2, 1e-9) << H;
    EXPECT_NEAR(r->Y2, Y2, 1e-9) << H;
  }
  // Checks the count as well as the four lines, so a copy left behind by a cancelled drag is
  // noticed too.
  void ExpectOriginalRectangle() const {
    ASSERT_EQ(W->Elements.Count(), 4);
    ExpectLine(1, 0, 0, 40, 0);
    ExpectLine(2, 40, 0, 40, 20);
    ExpectLine(3, 40, 20, 0, 20);
    ExpectLine(4, 0, 20, 0, 0);
  }
};

TEST_F(StretchCommandTest, ARangeOverTheRightHalfDraggedTenToTheRightMakesTheRectangleTenWider) {
  Rectangle();
  // The target point: the end of a line outside the range, snapped; the X-axis
  // constraint keeps the drag horizontal.
  AddLine(50, -5, 50, -15).Handle = 5;
  Main->SnapMask = SnapBit(cStEP);
  W->OpeUndo.Save();
  // The value is copied now, because the element is taken out and put back later.
  const double box0 = ByHandle(2)->Box.OrgX;
  Start();
  EXPECT_TRUE(StatusShows(0, "ﾊﾟﾗﾒﾄﾘｯｸ変形"));
  EXPECT_TRUE(StatusShows(1, "変形範囲をマウス指示してください。"));
  EXPECT_FALSE(Sub->PanelControl(0, "SC_Param_Ok")->isEnabled());
  MouseDrag(PixelOf(20, -2), PixelOf(46, 25));
  // Caught wholly, at the end only, at the start only, not at all.
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{12, 1, 11, 0, 0}));
  EXPECT_TRUE(Sub->PanelControl(0, "SC_Param_Ok")->isEnabled());
  ClickOk();
  ASSERT_EQ(Sub->Step, BaseStep);
  EXPECT_TRUE(StatusShows(1, "変形基点をマウス指示してください。"));
  // Taken before the base point, so the comparison after the placement covers the removal of the
  // caught elements as well as their return.
  const std::int32_t undo = UndoSteps();
  MouseClickAt(PixelOf(40, 0));
  ASSERT_EQ(Sub->Step, DragStep);
  // While they follow the cursor the caught elements are out of the drawing.
  EXPECT_EQ(W->Elements.Count(), 2);
  auto* mode = qobject_cast<QComboBox*>(Sub->PanelControl(0, "SI_Select2_CB_MMode"));
  ASSERT_TRUE(mode && mode->count() > 1);
  // Entry 1 is the X-axis constraint. From the base (40, 0) to the target (50, -5) the move would
  // be (10, -5); the constraint reduces it to (10, 0).
  mode->setCurrentIndex(1);
  MouseMoveTo(PixelOf(45, -3));
  MouseClickAt(PixelOf(50, -5));
  EXPECT_EQ(Sub->Step, CatchStep);
  EXPECT_EQ(UndoSteps(), undo + 1);
  ASSERT_EQ(W->Elements.Count(), 5);
  ExpectLine(1, 0, 0, 50, 0);
  ExpectLine(2, 50, 0, 50, 20);
  ExpectLine(3, 50, 20, 0, 20);
  ExpectLine(4, 0, 20, 0, 0);
  for (const TCadRec& r : W->Elements) EXPECT_EQ(r.Attr.Tag, 0);
  EXPECT_NEAR(ByHandle(2)->Box.OrgX, box0 + 10, 1e-9);  // the extents follow
  // One undo has to bring back the removal and the placement together, since both belong to a
  // single generation.
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(W->Elements.Count(), 5);
  ExpectLine(1, 0, 0, 40, 0);
  ExpectLine(2, 40, 0, 40, 20);
  ExpectLine(3, 40, 20, 0, 20);
}

TEST_F(StretchCommandTest, ARightClickOrAnEndDuringTheDragPutsEverythingBack) {
  struct TCase {
    const char* Name;
    bool SavedBefore;  // the undo ring holds the drawing before the command
    int How;           // 0 right click, 1 the re-select button, 2 another command
  };
  const TCase cases[] = {{"right click", true, 0},
                         {"right click, empty undo ring", false, 0},
                         {"re-select", false, 1},
                         {"command ended", true, 2}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one window, so each starts from an emptied list and a new rectangle.
    W->Elements.SetLength(0);
    Rectangle();
    if (c.SavedBefore) W->OpeUndo.Save();
    // Counted after the optional save, so that save does not look like a step made by the command.
    const std::int32_t undo = UndoSteps();
    Start();
    SendDrag(5, 20, -2, 46, 25);
    ClickOk();
    Click(40, 0);
    ASSERT_EQ(Sub->Step, DragStep);
    Move(52, 3);
    if (c.How == 0) {
      // Event 3 is the right click.
      Send(3, 52, 3);
      EXPECT_EQ(Sub->Step, CatchStep);
    } else if (c.How == 1) {
      dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(0, "SC_Param_ReSel"))->Click();
      EXPECT_EQ(Sub->Step, CatchStep);
    } else {
      // Starting another command ends this one in the middle of the drag. Sub->Step is not checked
      // here because it no longer belongs to the stretch.
      StartMode("SB_Mode01");
    }
    ExpectOriginalRectangle();
    // Cancelling must neither add an undo generation nor use one up.
    EXPECT_EQ(UndoSteps(), undo);
    for (const TCadRec& r : W->Elements) EXPECT_EQ(r.Attr.Tag, 0);
  }
}

// At this step nothing has been taken out of the drawing yet, so a right click goes back one step
// with the marks intact, unlike one during the drag, which clears them.
TEST_F(StretchCommandTest, ARightClickAtTheBasePointStepKeepsTheSelection) {
  Rectangle();
  Start();
  SendDrag(5, 20, -2, 46, 25);
  ClickOk();
  ASSERT_EQ(Sub->Step, BaseStep);
  Send(3, 40, 0);
  EXPECT_EQ(Sub->Step, CatchStep);
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{12, 1, 11, 0}));
}

TEST_F(StretchCommandTest, ASelectionOverTwoAreasIsRefusedWithNothingTaken) {
  Rectangle();
  AppendArea(W->Areas, W->AreaPolys, {60, 0}, {100, 40}, "n", "1/1");
  W->Areas[1].Visible = true;
  TCadRec& other = AddLine(5, 5, 15, 5);
  // The area number is kept in two places, the attributes and the extents, and both must name area
  // 1.
  other.Attr.ParentNo = other.Box.AreaNo = 1;
  other.Handle = 9;
  // The line was changed after AddLine had put it in the list, so an index built earlier must not
  // be used.
  W->InvalidateElementIndex();
  Start();
  // A selection over both areas (a pick stays in one area; select-all does not).
  W->Elements[1].Attr.Tag = 1;
  W->Elements[5].Attr.Tag = 1;
  // The tags above were written straight into the elements, so the cached summary has to be
  // dropped for the command to see them.
  W->SelectionSummary.Invalidate();
  ASSERT_EQ(Tags(), (std::vector<std::int32_t>{1, 0, 0, 0, 1}));
  ClickOk();
  // The OK button accepts the mixed selection; the refusal comes with the base point click, so its
  // answer is queued just before that.
  PushQueuedMessageBoxAnswer(mrOk);
  Click(40, 0);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "同一エリアのデータを選択してください。");
  EXPECT_EQ(Sub->Step, CatchStep);
  EXPECT_EQ(W->Elements.Count(), 5);
  // The refusal leaves the selection marked, and the count above shows that no element was taken
  // out.
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{1, 0, 0, 0, 1}));
}

TEST_F(StretchCommandTest, ShiftClickTogglesAndShiftDragAdds) {
  Rectangle();
  Start();
  Click(20, 0);
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{1, 0, 0, 0}));
  Click(0, 10);  // a plain click picks anew
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{0, 0, 0, 1}));
  // A move to the point goes before the click. Event 9 is a click with Shift.
  Send(0, 20, 0);
  Send(9, 20, 0);  // Shift adds
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{1, 0, 0, 1}));
  Send(9, 20, 0);  // and toggles off again
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{0, 0, 0, 1}));
  SendDrag(13, 30, -2, 46, 25);  // Shift drag adds the range's marks
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{12, 1, 11, 1}));
  SendDrag(5, 30, -2, 46, 25);   // a plain drag starts over
  EXPECT_EQ(Tags(), (std::vector<std::int32_t>{12, 1, 11, 0}));
  // Picking alone must not put anything on the clipboard.
  EXPECT_FALSE(Main->ClipSets.ClipRecCount() > 0);
}

TEST_F(StretchCommandTest, TheClipboardIsLeftAsTheUserHadIt) {
  Rectangle();
  // The clipboard gets one line with X2 = 7 and a base X of 3, values that the stretch below would
  // not produce, so an overwritten clipboard shows up.
  Main->ClipSets.ClipRecs.SetLength(0);
  TCadRec mine;
  mine.Kind = CadKind::Line;
  mine.X2 = 7;
  Main->ClipSets.ClipRecs.Append(mine);
  Main->ClipSets.ClipBaseX = 3;
  Start();
  SendDrag(5, 20, -2, 46, 25);
  ClickOk();
  Click(40, 0);
  Click(45, 0);
  // Leaving the command is part of the test: the clipboard is checked after both the placement and
  // the end of the command.
  StartMode("SB_Mode01");
  ASSERT_EQ(Main->ClipSets.ClipRecCount(), 1);
  EXPECT_EQ(Main->ClipSets.ClipRecs[1].X2, 7);
  EXPECT_EQ(Main->ClipSets.ClipBaseX, 3);
}

TEST_F(StretchCommandTest, ACaughtBlockInsertComesBackWithItsNestedDefinitions) {
  // Block 2: one line; block 1: a line and an insert of block 2.
  auto content = [&](std::uint32_t Owner, TCadRec R) {
    // R is a copy, so the same line can be handed in for both blocks with a different owner each
    // time.
    R.OwnerBHandle = Owner;
    W->BlockRecs.Append(R);
  };
  TCadRec l;
  l.Kind = CadKind::Line;
  l.Attr.LStyle = 1, l.Attr.PenNo = 1;
  l.X2 = 4;
  UpdateLineExtents(l);
  // The order of these calls fixes the record numbers, which count from 1: record 1 belongs to
  // block 2, records 2 and 3 to block 1. FirstRec and LastRec below rely on it.
  content(2, l);
  content(1, l);
  TCadRec inner;
  inner.Kind = CadKind::Insert;
  inner.BHandle = 2;
  inner.XScale = inner.YScale = 1;
  inner.XLine = inner.YLine = 1;
  inner.BY = 2;
  content(1, inner);
  TBlockG b2;
  b2.BHandle = 2, b2.Name = "INNER", b2.FirstRec = 1, b2.LastRec = 1;
  TBlockG b1;
  b1.BHandle = 1, b1.Name = "OUTER", b1.FirstRec = 2, b1.LastRec = 3;
  W->Blocks = {b2, b1};
  W->Ids.LastBlockId = 2;
  TCadRec& ins = W->Elements.Append();
  ins.Kind = CadKind::Insert;
  ins.BHandle = 1;
  ins.BX = 10, ins.BY = 10;
  ins.XScale = ins.YScale = 1;
  ins.XLine = ins.YLine = 1;
  ins.Attr.LStyle = 1;
  ins.Handle = 3;
  ins.Box.OrgX = 10, ins.Box.OrgY = 10, ins.Box.Width = 4, ins.Box.Height = 2;
  W->InvalidateElementIndex();
  W->OpeUndo.Save();
  Main->SnapMask = SnapBit(cStVP_Abs);
  Start();
  SendDrag(5, 5, 5, 20, 20);
  ASSERT_EQ(Tags(), (std::vector<std::int32_t>{1}));
  ClickOk();
  Click(10, 10);
  ASSERT_EQ(Sub->Step, DragStep);
  // From the base (10, 10) to (15, 13) the insert moves by (5, 3).
  Click(15, 13);
  ASSERT_EQ(W->Elements.Count(), 1);
  const TCadRec& moved = W->Elements[1];
  EXPECT_EQ(moved.Kind, CadKind::Insert);
  EXPECT_NEAR(moved.BX, 15, 1e-9);
  EXPECT_NEAR(moved.BY, 13, 1e-9);
  ASSERT_EQ(W->Blocks.size(), 2u);
  // Each block must still own a run of records that is not empty and holds its own content alone;
  // a wrong FirstRec or LastRec would mix the two definitions.
  for (const TBlockG& b : W->Blocks) {
    EXPECT_LE(b.FirstRec, b.LastRec);
    for (std::int32_t k = b.FirstRec; k <= b.LastRec; ++k) EXPECT_EQ(W->BlockRecs[k].OwnerBHandle, b.BHandle);
  }
  bool innerFound = false;
  // The outer block must still contain its insert of block 2, or the inner line would vanish from
  // the drawing.
  for (const TCadRec& r : W->BlockRecs) innerFound = innerFound || (r.Kind == CadKind::Insert && r.BHandle == 2);
  EXPECT_TRUE(innerFound);
  EXPECT_EQ(moved.BHandle, 1u);
}

TEST(StretchGeometry, EachMarkMovesWhatItSays) {
  struct TCase {
    const char* Name;
    std::int32_t Mark;
    std::uint8_t Kind;
    double X1, Y1, X2, Y2;  // expected after a move of (3, -2)
  };
  // The line runs from (0, 0) to (10, 5) and the point sits at (0, 0). Moving just the end by (3,
  // -2) gives (13, 3) and leaves the start alone. For points the X2 and Y2 columns are not
  // compared.
  const TCase cases[] = {
      {"whole line", 1, CadKind::Line, 3, -2, 13, 3},
      {"line start", 11, CadKind::Line, 3, -2, 10, 5},
      {"line end", 12, CadKind::Line, 0, 0, 13, 3},
      {"point at its start", 11, CadKind::Point, 3, -2, 0, 0},
      {"point marked at its end stays", 12, CadKind::Point, 0, 0, 0, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAry_CadRec src, out;
    TCadRec& r = src.Append();
    r.Kind = c.Kind;
    if (c.Kind == CadKind::Line) r.X2 = 10, r.Y2 = 5, UpdateLineExtents(r);
    r.Attr.Tag = c.Mark;
    StretchCopies(src, out, {3, -2});
    ASSERT_EQ(out.Count(), 1);
    // Copies carry the tag -1, which sets them apart from the marks 1, 11 and 12 of the source.
    EXPECT_EQ(out[1].Attr.Tag, -1);
    const bool line = c.Kind == CadKind::Line;
    // A point keeps its position in X and Y, a line its start in X1 and Y1.
    EXPECT_NEAR(line ? out[1].X1 : out[1].X, c.X1, 1e-12);
    EXPECT_NEAR(line ? out[1].Y1 : out[1].Y, c.Y1, 1e-12);
    if (line) {
      EXPECT_NEAR(out[1].X2, c.X2, 1e-12);
      EXPECT_NEAR(out[1].Y2, c.Y2, 1e-12);
      // The extents must be worked out anew after the move: with the start moved to 3 and the end
      // left at 10, the left edge is 3.
      EXPECT_NEAR(out[1].Box.OrgX, std::min(c.X1, c.X2), 1e-12);
    }
    EXPECT_EQ(src[1].Attr.Tag, c.Mark);  // the source keeps its marks
  }
}

}  // namespace

namespace {

// With KV_STRETCH_SHOT naming a folder (and a real X server, KV_TEST_PLATFORM=xcb),
// pictures of the screen are taken there: the caught range, the stretched rectangle
// following the cursor, and the result (for looking at; nothing is compared).
TEST_F(StretchCommandTest, ScreenshotsWhenAsked) {
  const QByteArray dir = qgetenv("KV_STRETCH_SHOT");
  // The skip also leaves the test, so no window is enlarged in a normal run.
  if (dir.isEmpty()) GTEST_SKIP() << "KV_STRETCH_SHOT not set";
  Main->showMaximized();
  QApplication::processEvents();
  W->showMaximized();
  W->DrawArea->ZoomArea(-20, -20, 80, 50);
  Rectangle();
  // This slanting line has its end (30, 15) inside the range and its start outside, so the
  // pictures also show a line that changes its direction.
  AddLine(10, 5, 30, 15).Handle = 6;
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  auto shot = [&](const char* Name) {
    // Several rounds, because handling one event can post others, such as repaints, that must be
    // done before the picture.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // The call waits until the program has ended, so the next step cannot change the screen too
    // early. Its result is ignored: without the program the pictures are missing but the test
    // still passes.
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(dir + "/" + Name)});
  };
  Main->SnapMask = SnapBit(cStEP) | SnapBit(cStVP_Abs);
  Start();
  MouseDrag(PixelOf(20, -2), PixelOf(46, 25));
  shot("stretch_1_caught.png");
  ClickOk();
  MouseClickAt(PixelOf(40, 0));
  MouseMoveTo(PixelOf(47, 4));
  MouseMoveTo(PixelOf(50, 0));
  shot("stretch_2_drag.png");
  MouseClickAt(PixelOf(50, 0));
  shot("stretch_3_placed.png");
  SUCCEED();
}

}  // namespace
