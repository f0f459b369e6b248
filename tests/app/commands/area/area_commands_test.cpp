// The drawing-area commands driven through the main window as the user drives them:
// adding an area by two clicks with the panel's scale and name, resizing it by a grip,
// moving it by its inside, deleting it after the question, lining it up with another
// area's line, each undone with Ctrl+Z.
#include <QComboBox>
#include <QTableWidget>
#include <QToolBar>

#include "app/commands/area/area_command.h"
#include "app/commands/area/area_edit.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/panels/panel_values.h"
#include "app/panels/command_panels.h"
#include "app/panels/shape_panels.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/grid_cells.h"
#include "app/window/operation_slot.h"
#include "model/environment/scale_list.h"
#include "platform/cursors.h"

namespace {

// The fixture gives each test a drawing that holds only the base area, a two-entry scale list and
// a single snap kind. Tests put areas and lines straight into the tables of W, start a command by
// its button name, send real mouse and key events to the drawing widget, and then read the tables,
// the grid and the command's step. Area numbers index Areas and AreaPolys alike, with 0 for the
// base area, so the first PutArea makes area 1. Elements count from 1.
class AreaCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    // Entries start at index 1 here: 1/1, then 1/100. The add test relies on both, for the count
    // of its combo box and for the text it looks up.
    IniScaleCount = 2;
    IniScaleDens[1] = 1, IniScaleFactors[1] = 1;
    IniScaleDens[2] = 100, IniScaleFactors[2] = 1;
    RegisterShapePanels();
    RegisterCommandPanels();
    Main->SnapMask = SnapBit(cStVP_Abs);
    // Both tables grow together, because an area and its outline are found by the same index.
    W->Areas.resize(1);
    W->AreaPolys.resize(1);
    W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 1, W->Areas[0].Visible = true;
  }
  void TearDown() override {
    kvtest::TDrawCommandTest::TearDown();
    // The scale list is global and outlives the window, so it has to be put back or later tests
    // would see these two entries.
    ResetScaleList();
  }
  // An area straight into the drawing, as a file would bring it.
  void PutArea(double X1, double Y1, double X2, double Y2) {
    // This bypasses the commands and so their undo steps, which is why tests save the undo state
    // after setting up.
    AppendArea(W->Areas, W->AreaPolys, {X1, Y1}, {X2, Y2}, "n", "1/1");
    Main->LoadAreaRows(W);
  }
  TCadRec& LineIn(std::uint8_t Area, double X1, double Y1, double X2, double Y2) {
    TCadRec& r = AddLine(X1, Y1, X2, Y2);
    r.Attr.ParentNo = r.Box.AreaNo = Area;
    // AddLine has already appended the record, so the count is this line's own index.
    r.Handle = std::uint32_t(W->Elements.Count());
    return r;
  }
  // Sheet start point of element I.
  TPoint2D SheetStart(std::int32_t I) const {
    const TCadRec& r = W->Elements[I];
    double ox = 0, oy = 0;
    // Adding the area's origin gives the place on the sheet, so a test can check where a line
    // appears without caring whether an edit changed the line or its area.
    AreaOrigin(r.Attr.ParentNo, ox, oy, W->Areas);
    return {r.X1 + ox, r.Y1 + oy};
  }
  int DrawCursor() const { return WidgetCursorId(W->DrawArea); }
  void Press(const QPoint& P) {
    // The move comes first so that the command has seen the cursor at P before the button goes
    // down.
    MouseMoveTo(P);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, P);
  }
  void DragTo(const QPoint& P) {
    // A move event names no button as its cause; the held left button appears only in the button
    // state, which is what makes this a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(P), W->DrawArea->mapToGlobal(QPointF(P)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W->DrawArea, &move);
  }
  void Drag(const QPoint& From, const QPoint& To) {
    Press(From);
    const QPointF d = QPointF(To - From);
    const double len = std::hypot(d.x(), d.y());
    // Long drags get an extra first move 22 pixels from the start. The length test also keeps a
    // zero-length drag from dividing by zero.
    if (len > 24) DragTo(From + (d * (22.0 / len)).toPoint());
    // Five even steps, the last exactly at To, so the release happens where the final move ended.
    for (int i = 1; i <= 5; ++i) DragTo(From + (To - From) * i / 5);
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, To);
  }
  void Undo() { QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier); }
  void ExpectRect(std::int32_t Area, double X1, double Y1, double X2, double Y2, double Tol) const {
    // A failed ASSERT leaves only this helper, which is enough to keep the lookups below within
    // the table.
    ASSERT_LT(std::size_t(Area), W->Areas.size());
    const TCadCutArea& a = W->Areas[std::size_t(Area)];
    EXPECT_NEAR(a.OrgX, X1, Tol);
    EXPECT_NEAR(a.OrgY, Y1, Tol);
    EXPECT_NEAR(a.OrgX + a.Width, X2, Tol);
    EXPECT_NEAR(a.OrgY + a.Height, Y2, Tol);
    // Corner 2 is the upper-right one, so it shows a change of origin as well as of size.
    const TAreaPoly& p = W->AreaPolys[std::size_t(Area)];
    EXPECT_NEAR(p[2].X, X2, Tol);  // the outline follows
    EXPECT_NEAR(p[2].Y, Y2, Tol);
  }
  // One and a half pixels in sheet units, the slack for points that went through whole mouse
  // pixels. Values that must be kept or restored exactly are compared to 1e-9 instead.
  double Px() const { return W->DrawArea->GetScale() * 1.5; }
};

TEST_F(AreaCommandTest, AddingAnAreaByTwoClicksWithScaleAndName) {
  W->OpeUndo.Save();
  StartMode("SB_Mode64");
  ASSERT_EQ(Main->OpeType, OpeSlot::AreaAdd);
  EXPECT_TRUE(StatusShows(0, "エリア追加"));
  EXPECT_EQ(DrawCursor(), 30);
  auto* scale = qobject_cast<QComboBox*>(Sub->PanelControl(14, "Area_Add_CB_Scale"));
  QWidget* name = Sub->PanelControl(14, "Area_Add_CB_Name");
  ASSERT_TRUE(scale && name);
  EXPECT_TRUE(scale->isVisible());
  EXPECT_EQ(scale->count(), 2);
  scale->setCurrentIndex(scale->findText(QStringLiteral("1/100")));
  SetControlText(name, "図面,平面,一階");
  const std::int32_t undo0 = UndoSteps();
  // The upper-right corner is clicked first and the lower-left second; the rectangle must still
  // come out as (10, 0) to (60, 40).
  MouseClickAt(PixelOf(60, 40));
  EXPECT_EQ(DrawCursor(), 31);
  MouseMoveTo(PixelOf(10, 0));
  MouseClickAt(PixelOf(10, 0));
  ASSERT_EQ(W->Areas.size(), 2u);
  ExpectRect(1, 10, 0, 60, 40, Px());
  EXPECT_EQ(W->Areas[1].ScaleDen, 100);
  // The grid row is the area number plus one. The name cell shows only the third comma-separated
  // part of the full name.
  EXPECT_EQ(GridText(*Main->SG_Area, 2, 2), "1/100");
  EXPECT_EQ(GridText(*Main->SG_Area, 2, 3), "一階");
  // Both clicks together make one undo step, and the cursor returns to its first shape, ready for
  // another area.
  EXPECT_EQ(UndoSteps(), undo0 + 1);
  EXPECT_EQ(DrawCursor(), 30);
  Undo();
  EXPECT_EQ(W->Areas.size(), 1u);
}

TEST_F(AreaCommandTest, ResizeByACornerGripKeepsTheElementsWhereTheyAre) {
  PutArea(0, 0, 40, 30);
  LineIn(1, 5, 5, 20, 5);
  W->OpeUndo.Save();
  StartMode("SB_Mode60");
  ASSERT_EQ(Main->OpeType, 17);
  MouseMoveTo(PixelOf(40, 30));
  EXPECT_EQ(Sub->Command<TAreaCommand>().AreaIndex, 1);
  // Grips 1 to 4 are the corners, and 4 is the upper right.
  EXPECT_EQ(Sub->Command<TAreaCommand>().AreaHandle, 4);
  EXPECT_EQ(DrawCursor(), crSizeNESW);
  Drag(PixelOf(40, 30), PixelOf(80, 60));
  ExpectRect(1, 0, 0, 80, 60, Px());
  // The line has to stay at (5, 5) on the sheet although its area has grown.
  const TPoint2D s = SheetStart(1);
  EXPECT_NEAR(s.X, 5, 1e-9);
  EXPECT_NEAR(s.Y, 5, 1e-9);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(Sub->AreaFrame[0], -999999.0);
  // Past the opposite corner: the last valid rectangle applies.
  Drag(PixelOf(80, 60), PixelOf(-20, -20));
  EXPECT_GE(W->Areas[1].Width, MinAreaSide);
  EXPECT_GE(W->Areas[1].Height, MinAreaSide);
  // Each drag made its own step, so two undos lead back to the first size.
  Undo();
  Undo();
  ExpectRect(1, 0, 0, 40, 30, 1e-9);
}

TEST_F(AreaCommandTest, MoveCarriesTheElementsAndTwoClicksWithoutAMoveDoNothing) {
  PutArea(0, 0, 40, 30);
  PutArea(60, 0, 100, 30);
  LineIn(1, 5, 5, 20, 5);
  W->OpeUndo.Save();
  StartMode("SB_Mode61");
  ASSERT_EQ(Main->OpeType, 18);
  Drag(PixelOf(20, 15), PixelOf(30, 45));
  // The area started at (0, 0), so its new origin is the shift really applied. Reading it back
  // removes the pixel rounding from the exact checks below.
  const double dx = W->Areas[1].OrgX, dy = W->Areas[1].OrgY;
  EXPECT_NEAR(dx, 10, Px());
  EXPECT_NEAR(dy, 30, Px());
  const TPoint2D s = SheetStart(1);
  EXPECT_NEAR(s.X, 5 + dx, 1e-9);
  EXPECT_NEAR(s.Y, 5 + dy, 1e-9);
  ExpectRect(1, dx, dy, dx + 40, dy + 30, 1e-9);
  // Two clicks in one place never apply a rectangle of an earlier edit.
  const std::int32_t undo = UndoSteps();
  MouseClickAt(PixelOf(80, 15));
  // A click without a drag picks the area up and waits in step 2 for the click that places it.
  ASSERT_EQ(Sub->Step, 2);
  MouseClickAt(PixelOf(80, 15));
  EXPECT_EQ(Sub->Step, 0);
  ExpectRect(2, 60, 0, 100, 30, 1e-9);
  EXPECT_EQ(UndoSteps(), undo);
  // The two clicks added no step, so a single undo already takes back the drag.
  Undo();
  ExpectRect(1, 0, 0, 40, 30, 1e-9);
  EXPECT_NEAR(SheetStart(1).X, 5, 1e-9);
}

TEST_F(AreaCommandTest, AnInsertedAreaFollowsTheCursorUntilAClick) {
  PutArea(0, 0, 40, 30);
  W->PlaceNewArea = true;
  StartMode("SB_Mode61");
  // With PlaceNewArea set, the command starts in step 2 with the area already held, so one click
  // places it.
  EXPECT_EQ(Sub->Step, 2);
  EXPECT_EQ(Sub->Command<TAreaCommand>().AreaIndex, 1);
  EXPECT_EQ(DrawCursor(), 6);
  MouseMoveTo(PixelOf(50, 50));
  MouseClickAt(PixelOf(50, 50));
  EXPECT_FALSE(W->PlaceNewArea);
  // The lower-left corner lands on the click: (50, 50) plus 40 by 30 gives (90, 80).
  ExpectRect(1, 50, 50, 90, 80, Px());
}

TEST_F(AreaCommandTest, DeleteAsksAndTakesTheAreaWithItsElements) {
  PutArea(0, 0, 40, 30);
  PutArea(50, 0, 90, 30);
  PutArea(100, 0, 140, 30);
  LineIn(1, 1, 1, 2, 2);
  LineIn(2, 1, 1, 2, 2);
  LineIn(3, 7, 7, 8, 8);
  W->Elements[3].Box.OrgX = 7;
  W->OpeUndo.Save();
  StartMode("SB_Mode62");
  ASSERT_EQ(Main->OpeType, 19);
  EXPECT_EQ(DrawCursor(), 7);
  // The answer is queued beforehand because the click itself opens the question.
  PushQueuedMessageBoxAnswer(mrNo);
  MouseClickAt(PixelOf(70, 15));
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "選択エリアを削除してもよろしいか？");
  EXPECT_EQ(W->Areas.size(), 4u);
  // Refusing keeps the area, but the click has still made it the write area.
  EXPECT_EQ(W->WriteArea, 2);
  PushQueuedMessageBoxAnswer(mrYes);
  MouseClickAt(PixelOf(70, 15));
  ASSERT_EQ(W->Areas.size(), 3u);
  ASSERT_EQ(W->Elements.Count(), 2);
  // The line of area 3 moves up to index 2 and its area number drops from 3 to 2; X1 of 7 proves
  // that it is the same line.
  EXPECT_EQ(W->Elements[2].Attr.ParentNo, 2);
  EXPECT_EQ(W->Elements[2].Box.AreaNo, 2);
  EXPECT_EQ(W->Elements[2].X1, 7);
  ExpectRect(2, 100, 0, 140, 30, 1e-9);
  EXPECT_EQ(W->WriteArea, 1);
  // Row 4 belonged to area 3, which is now area 2, so the row must be empty.
  EXPECT_EQ(GridText(*Main->SG_Area, 4, 2), "");
  EXPECT_EQ(Sub->AreaFrame[0], -999999.0);
  // Outside every area: only the base area becomes the write area.
  MouseClickAt(PixelOf(-30, 80));
  EXPECT_EQ(W->WriteArea, 0);
  EXPECT_EQ(W->Areas.size(), 3u);
  // One undo restores the area and its line, so the click outside added no step of its own.
  Undo();
  EXPECT_EQ(W->Areas.size(), 4u);
  EXPECT_EQ(W->Elements.Count(), 3);
}

TEST_F(AreaCommandTest, AlignmentMakesParallelLinesCollinear) {
  PutArea(0, 0, 40, 30);
  PutArea(50, 0, 90, 30);
  LineIn(1, 0, 10, 40, 10);
  // A new area's local coordinates are its sheet coordinates.
  LineIn(2, 55, 20, 80, 20);
  LineIn(2, 60, 0, 60, 25);  // vertical
  LineIn(0, -40, 60, -10, 60);
  W->OpeUndo.Save();
  StartMode("SB_Mode63");
  ASSERT_EQ(Main->OpeType, 20);
  // A base-area reference does nothing.
  Click(-30, 60);
  EXPECT_EQ(Sub->Step, 0);
  Click(20, 10);
  ASSERT_EQ(Sub->Step, 1);
  EXPECT_TRUE(Main->CommandMarks.HasRefSegment);
  // A line of the reference's own area and a line not parallel do nothing.
  Click(10, 10);
  EXPECT_EQ(Sub->Step, 1);
  Click(60, 15);
  EXPECT_EQ(Sub->Step, 1);
  const std::int32_t undo = UndoSteps();
  Click(70, 20);
  EXPECT_EQ(Sub->Step, 0);
  // The reference lies at y = 10 and the picked line at y = 20, so area 2 shifts by -10 with its
  // outline. X stays, as both lines are horizontal.
  EXPECT_NEAR(SheetStart(2).Y, 10, 1e-9);
  EXPECT_NEAR(SheetStart(2).X, 55, 1e-9);
  EXPECT_NEAR(W->Areas[2].OrgY, -10, 1e-9);
  EXPECT_NEAR(W->AreaPolys[2][0].Y, -10, 1e-9);
  EXPECT_FALSE(Main->CommandMarks.HasRefSegment);
  EXPECT_EQ(UndoSteps(), undo + 1);
  Undo();
  EXPECT_NEAR(SheetStart(2).Y, 20, 1e-9);
}

TEST_F(AreaCommandTest, NeighbourStartsSetUpTheirCommands) {
  const struct {
    std::uint8_t Kind;
    const char* Pressed;
    // -1 skips the check, for kinds 2 and 3. Kinds 0 and 1 share one button, as do 4 and 5, and
    // differ only in this state.
    int Circle;  // 1 pressed, 0 released
    const char* Disabled;
  } kinds[] = {{0, "SB_Measure1", 0, "SB_Measure1"}, {1, "SB_Measure1", 1, "SB_Measure1"},
               {2, "SB_Measure2", -1, "SB_Measure2"}, {3, "SB_Measure3", -1, "SB_Measure3"},
               {4, "SB_Measure4", 0, "SB_Measure4"}, {5, "SB_Measure4", 1, "SB_Measure4"}};
  for (const auto& k : kinds) {
    StartMode("SB_Mode99");
    Main->MeasureKind = k.Kind;
    // A value other than 0, so that the check after DoInit shows a real reset.
    W->InpData.FillPtn = 5;
    Main->MenuPickCount = 1;  // a start from the menu enables the four buttons first
    Sub->Item(37)->DoInit();
    EXPECT_EQ(W->InpData.FillPtn, 0);
    TFCadSubPanel* s18 = Sub->SubPanel(18);
    ASSERT_TRUE(s18);
    for (const char* b : {"SB_Measure1", "SB_Measure2", "SB_Measure3", "SB_Measure4"})
      EXPECT_EQ(s18->Get<TShineSpeedButton>(b)->Down(), std::string(b) == k.Pressed) << int(k.Kind) << b;
    if (k.Circle >= 0) {
      EXPECT_EQ(s18->Get<TShineSpeedButton>("SB_MeasureInpEn")->Down(), k.Circle == 1) << int(k.Kind);
    }
    for (const char* b : {"SB_Measure1", "SB_Measure2", "SB_Measure3", "SB_Measure4"})
      if (auto* m = Main->findChild<QWidget*>(QStringLiteral("FCad_DDForm5"))->findChild<TShineSpeedButton*>(QString::fromLatin1(b))) {
        EXPECT_EQ(m->isEnabled(), std::string(b) != k.Disabled) << b;
      }
    EXPECT_EQ(Main->TB_SubMText->height(), 81);
    Sub->Item(37)->DoFinal();
  }
  StartMode("SB_Mode54");
  EXPECT_EQ(Main->OpeType, 38);
  EXPECT_EQ(DrawCursor(), 8);
  EXPECT_TRUE(StatusShows(1, "方位記号挿入位置をマウスで指示してください"));
  Main->Set_OpeType(23);
  EXPECT_EQ(Main->OpeType, 23);
  EXPECT_EQ(DrawCursor(), 8);
  Main->Set_OpeType(32);
  // The drag state is set by hand, so that the mode change below has something to clear.
  W->LeftDragging = true;
  W->DrawArea->setCursor(Qt::ClosedHandCursor);
  StartMode("SB_Mode99");
  EXPECT_FALSE(W->LeftDragging);
}

}  // namespace
