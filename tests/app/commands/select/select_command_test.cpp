// The selection commands through the real main window: picking by click, Shift click
// and rectangle, the keys of the pick step, grips and drags, the sub-modes of the menu,
// the right-click menus, the in-place text edit, the element information pick, pruning
// after a layer switch, auto-scroll and the rule for repeated errors.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <cmath>

#include "app/commands/change/change_command.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/text/text_panel.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/selection_input.h"
#include "app/panels/panel_values.h"
#include "components/controls/rx_switch.h"
#include "components/rich_edit/s_rich_edit.h"
#include "app/window/selection/selection_pruning.h"
#include "model/entities/entity_builders.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/records/string_pool.h"
#include "platform/cursors.h"

namespace kvtest {
namespace {

// An element information dialog that answers OK or Cancel and moves the element's
// layer on OK.
struct TAnsweringInfo : TElementInfoDialogContract {
  static inline int Answer = mrDialogOk;
  static inline int Shown = 0;
  int ShowModal() override {
    ++Shown;
    return Answer;
  }
  void LoadEntityInfo(TQPaintBox*, std::int32_t, TElementInfoArrays&) override {}
  bool ApplyEntityInfo(TQPaintBox*, std::int32_t Index, TElementInfoArrays& Data) override {
    Data.Elements[Index].Attr.Layer = 3;
    return true;
  }
};

class SelectCommandTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    W->DrawArea->ZoomArea(-50, -50, 150, 100);
    for (int n = 0; n < 16; ++n) W->DrawData.Layers[std::size_t(n)].Shown = true;
  }
  void TearDown() override {
    ParamDialogFactories() = TParamDialogFactories{};
    UISettings.ClickDragDistance = 20;
    TDrawCommandTest::TearDown();
  }

  void StartSelect() { StartMode("SB_Mode99"); }
  std::int32_t Tag(int I) const { return W->Elements[I].Attr.Tag; }
  TShineSpeedButton* HostButton(const char* Name) const {
    return dynamic_cast<TShineSpeedButton*>(Sub->PanelControl(0, Name));
  }
  int DrawCursor() const { return WidgetCursorId(W->DrawArea); }

  void Press(const QPoint& P, Qt::KeyboardModifiers M = Qt::NoModifier) {
    MouseMoveTo(P);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, M, P);
  }
  void DragTo(const QPoint& P, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QMouseEvent move(QEvent::MouseMove, QPointF(P), W->DrawArea->mapToGlobal(QPointF(P)), Qt::NoButton,
                     Qt::LeftButton, M);
    QApplication::sendEvent(W->DrawArea, &move);
  }
  void Release(const QPoint& P, Qt::KeyboardModifiers M = Qt::NoModifier) {
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, M, P);
  }
  // A drag as a hand makes it: a first move just past the click-or-drag distance,
  // then on in a few steps.
  void Drag(const QPoint& From, const QPoint& To, Qt::KeyboardModifiers M = Qt::NoModifier) {
    Press(From, M);
    const QPointF d = QPointF(To - From);
    const double len = std::hypot(d.x(), d.y());
    if (len > 24) DragTo(From + (d * (22.0 / len)).toPoint(), M);
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) DragTo(From + (To - From) * i / steps, M);
    Release(To, M);
  }
  // A double click as the window system delivers it: press, release, press, double
  // click, release.
  void DoubleClick(const QPoint& P) {
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, Qt::NoModifier, P);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, P);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(P), W->DrawArea->mapToGlobal(QPointF(P)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W->DrawArea, &dbl);
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, P);
  }
  // A line of an entity of its own (the pick counts entities by their ids).
  TCadRec& Line(double X1, double Y1, double X2, double Y2) {
    TCadRec& r = AddLine(X1, Y1, X2, Y2);
    r.Handle = std::uint32_t(W->Elements.Count());
    return r;
  }
  void ClickAtWorld(double X, double Y, Qt::KeyboardModifiers M = Qt::NoModifier) {
    const QPoint p = PixelOf(X, Y);
    MouseMoveTo(p);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, M, p);
  }
};

TEST_F(SelectCommandTest, ClickShiftClickAndEmptyPaper) {
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  StartSelect();
  ASSERT_EQ(Main->OpeType, 1);
  EXPECT_EQ(Sub->Step, cStepPick);
  TShineSpeedButton* copy = HostButton("SC_Select_SB_Copy");
  EXPECT_FALSE(copy->isEnabled());
  ClickAtWorld(20, 0);
  EXPECT_EQ(Tag(1), 1);
  EXPECT_EQ(Tag(2), 0);
  EXPECT_TRUE(copy->isEnabled());
  EXPECT_TRUE(W->SelExists);
  EXPECT_TRUE(W->SelSingleBox);
  ClickAtWorld(20, 20, Qt::ShiftModifier);
  EXPECT_EQ(Tag(1), 1);
  EXPECT_EQ(Tag(2), 1);
  ClickAtWorld(20, 0, Qt::ShiftModifier);  // toggles the first off, keeps the second
  EXPECT_EQ(Tag(1), 0);
  EXPECT_EQ(Tag(2), 1);
  EXPECT_NEAR(W->SelFrame.OrgY + W->SelFrame.Height / 2, 20, 1e-9);
  ClickAtWorld(20, 60);  // empty paper
  EXPECT_EQ(Tag(2), 0);
  EXPECT_FALSE(W->SelExists);
  EXPECT_FALSE(copy->isEnabled());
  EXPECT_EQ(UndoSteps(), 0);  // picking records nothing
}

TEST_F(SelectCommandTest, RectangleOutsideAndShiftAcrossAreas) {
  Line(0, 0, 10, 0);
  Line(50, 0, 60, 0);
  Line(100, 0, 110, 0);
  StartSelect();
  auto* outside = qobject_cast<QAbstractButton*>(Sub->PanelControl(0, "SI_Select_CHB_SelRevRange"));
  ASSERT_NE(outside, nullptr);
  outside->setChecked(true);
  Drag(PixelOf(-5, -5), PixelOf(15, 5));
  EXPECT_EQ(Tag(1), 0);
  EXPECT_EQ(Tag(2), 1);
  EXPECT_EQ(Tag(3), 1);
  EXPECT_TRUE(W->SelMultiple);
  outside->setChecked(false);
  Drag(PixelOf(-5, -5), PixelOf(15, 5));  // a plain rectangle replaces the selection
  EXPECT_EQ(Tag(1), 1);
  EXPECT_EQ(Tag(2), 0);
  // A Shift rectangle keeps the current area's selection and drops the others'.
  W->Elements[3].Attr.Tag = 1;
  W->Elements[3].Attr.ParentNo = 1;
  W->InvalidateElementIndex();
  Drag(PixelOf(45, -5), PixelOf(65, 5), Qt::ShiftModifier);
  EXPECT_EQ(Tag(1), 1);
  EXPECT_EQ(Tag(2), 1);
  EXPECT_EQ(Tag(3), 0);
}

TEST_F(SelectCommandTest, DeleteKeyIsOneGenerationAndUndoRestores) {
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  W->OpeUndo.Save();  // the drawing as it stands is a generation
  StartSelect();
  ClickAtWorld(20, 0);
  const std::int32_t before = UndoSteps();
  QTest::keyClick(W->DrawArea, Qt::Key_Delete);
  EXPECT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(UndoSteps(), before + 1);
  EXPECT_FALSE(HostButton("SC_Select_SB_Copy")->isEnabled());
  EXPECT_EQ(Sub->Step, cStepPick);
  Main->PMK_Undo->trigger();
  EXPECT_EQ(W->Elements.Count(), 2);
}

TEST_F(SelectCommandTest, ArrowKeysMoveTheSelection) {
  Line(0, 0, 40, 0);
  TCadCutArea& base = W->Areas[0];
  base.Scale = 1;
  base.ScaleDen = 100;
  StartSelect();
  const double px = W->DrawArea->Scale();
  struct Case {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers M;
    double DX, DY;
  } cases[] = {
      {"plain", Qt::Key_Right, Qt::NoModifier, 10 * px, 0},
      {"Shift", Qt::Key_Up, Qt::ShiftModifier, 0, 1.0},
      {"Alt", Qt::Key_Left, Qt::AltModifier, -0.01, 0},
      {"Shift and Alt", Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier, 0, -1.01},
  };
  // Nothing selected: nothing moves, no generation.
  QTest::keyClick(W->DrawArea, Qt::Key_Right);
  EXPECT_EQ(W->Elements[1].X1, 0);
  EXPECT_EQ(UndoSteps(), 0);
  ClickAtWorld(20, 0);
  for (const Case& c : cases) {
    const double x = W->Elements[1].X1, y = W->Elements[1].Y1;
    QTest::keyClick(W->DrawArea, c.Key, c.M);
    EXPECT_NEAR(W->Elements[1].X1 - x, c.DX, 1e-9) << c.Name;
    EXPECT_NEAR(W->Elements[1].Y1 - y, c.DY, 1e-9) << c.Name;
  }
  EXPECT_EQ(UndoSteps(), 5);  // Shift and Alt together move twice
}

// A nudge of a selection that marks most of the view is drawn whole by the next paint,
// one paint for the keys that came before it; the picture is the whole repaint's and
// each key is a generation of its own. Lines over the whole view, more of them than
// are marked one by one.
TEST_F(SelectCommandTest, NudgesOfMostOfTheViewShareTheNextWholePaint) {
  for (int i = 0; i < 2100; ++i) {
    const double x = -45 + (i % 60) * 3.2, y = -45 + (i / 60) * 4;
    Line(x, y, x + 2, y + 1);
  }
  W->InvalidateElementIndex();
  StartSelect();
  Main->PMK_SelAll->trigger();
  QCoreApplication::processEvents();
  const std::int64_t paints = W->DrawArea->PaintRuns();
  const std::int32_t steps = UndoSteps();
  const double first = W->Elements[1].X1, last = W->Elements[2100].X1, px = W->DrawArea->Scale();
  QTest::keyClick(W->DrawArea, Qt::Key_Right);
  QTest::keyClick(W->DrawArea, Qt::Key_Right);
  QCoreApplication::processEvents();
  EXPECT_EQ(W->DrawArea->PaintRuns(), paints + 1);
  EXPECT_NEAR(W->Elements[1].X1 - first, 20 * px, 1e-9);
  EXPECT_NEAR(W->Elements[2100].X1 - last, 20 * px, 1e-9);
  EXPECT_EQ(UndoSteps(), steps + 2);
  EXPECT_TRUE(W->MarkedAreaCells().Empty());
  const QImage area = W->DrawArea->BackBuffer().copy();
  W->DrawArea->Repaint();
  EXPECT_EQ(area, W->DrawArea->BackBuffer());
}

TEST_F(SelectCommandTest, CursorOverASelectedElementAndDragMove) {
  Line(0, 0, 40, 0);
  Line(0, 30, 40, 30);
  StartSelect();
  ClickAtWorld(20, 0);
  MouseMoveTo(PixelOf(20, 0));
  EXPECT_EQ(DrawCursor(), 28);
  QMouseEvent alt(QEvent::MouseMove, QPointF(PixelOf(21, 0)), W->DrawArea->mapToGlobal(QPointF(PixelOf(21, 0))),
                  Qt::NoButton, Qt::NoButton, Qt::AltModifier);
  QApplication::sendEvent(W->DrawArea, &alt);
  EXPECT_EQ(DrawCursor(), 27);
  MouseMoveTo(PixelOf(20, 60));
  EXPECT_EQ(DrawCursor(), 0);
  // A drag on it leaves for the paste placement with the copy and the press point.
  Main->ClipSets.ClipRecs.Clear();
  const QPoint from = PixelOf(20, 0);
  Press(from);
  for (int i = 1; i <= 5; ++i) DragTo(from + QPoint(8 * i, -8 * i));
  EXPECT_EQ(Main->OpeType, 3);
  ASSERT_EQ(Main->ClipSets.ClipRecs.Count(), 1);
  EXPECT_EQ(Main->ClipSets.ClipRecs[1].Attr.SrcIndex, 1);
  EXPECT_NEAR(Main->SelCenterX, 20, W->DrawArea->Scale());  // the press point
  EXPECT_NEAR(Main->SelCenterY, 0, W->DrawArea->Scale());
  EXPECT_TRUE(Sub->Selection().PasteReplacesSource);
  Release(from + QPoint(40, -40));
}

TEST_F(SelectCommandTest, CtrlDragMovesTheSharedEndOfTwoLines) {
  Line(0, 0, 40, 0);
  Line(40, 0, 40, 40);
  Line(37, -30, 47, 30);  // passes near the shared end
  StartSelect();
  Drag(PixelOf(-5, -5), PixelOf(45, 45));  // takes the first two only
  ASSERT_EQ(Tag(1), 1);
  ASSERT_EQ(Tag(2), 1);
  ASSERT_EQ(Tag(3), 0);
  const QPoint end = PixelOf(40, 0);
  const QPoint to = PixelOf(60, -20);
  Press(end, Qt::ControlModifier);
  for (int i = 1; i <= 6; ++i) DragTo(end + (to - end) * i / 6, Qt::ControlModifier);
  EXPECT_EQ(Sub->Step, 101);
  Release(to, Qt::ControlModifier);
  const double x = W->DrawArea->LocalToWorldX(to.x()), y = W->DrawArea->LocalToWorldY(to.y());
  EXPECT_NEAR(W->Elements[1].X2, x, 1e-9);
  EXPECT_NEAR(W->Elements[1].Y2, y, 1e-9);
  EXPECT_NEAR(W->Elements[2].X1, x, 1e-9);
  EXPECT_NEAR(W->Elements[2].Y1, y, 1e-9);
  EXPECT_EQ(W->Elements[1].X1, 0);
  EXPECT_EQ(W->Elements[3].X1, 37);  // the third line stays
  EXPECT_EQ(Sub->Step, cStepPick);
  EXPECT_EQ(Main->OpeType, 1);
}

TEST_F(SelectCommandTest, EndDragReleasedOnItsStartBeeps) {
  Line(0, 0, 40, 0);
  StartSelect();
  ClickAtWorld(20, 0);
  const QPoint end = PixelOf(40, 0);
  Press(end, Qt::ControlModifier);
  for (int i = 1; i <= 4; ++i) DragTo(end + QPoint(8 * i, 8 * i), Qt::ControlModifier);
  ASSERT_EQ(Sub->Step, 101);
  // Back onto the end that stays.
  const std::size_t beeps = Beeps();
  DragTo(PixelOf(0, 0), Qt::ControlModifier);
  Release(PixelOf(0, 0), Qt::ControlModifier);
  EXPECT_GT(Beeps(), beeps);
  EXPECT_EQ(W->Elements[1].X2, 40);
  EXPECT_EQ(W->Elements[1].X1, 0);
}

TEST_F(SelectCommandTest, ShiftWhileDraggingAnEndKeepsItOnFortyFiveDegreeSteps) {
  // The end (40, 0) Ctrl-dragged towards a point; Shift pressed once the drag runs.
  struct TShiftCase {
    const char* Name;
    double ToX, ToY;
    bool Shift;
    double Degrees;  // the direction the end takes from where it started
  } cases[] = {
      {"nearly along X", 70, 4, true, 0},      {"nearly along Y", 43, 30, true, 90},
      {"between, nearer 315", 84, -28, true, 315}, {"up and left", 4, 32, true, 135},
      {"no Shift: free", 84, -28, false, -1},
  };
  for (const TShiftCase& c : cases) {
    W->Elements.Clear();
    Line(0, 0, 40, 0);
    W->InvalidateElementIndex();
    StartSelect();
    ClickAtWorld(20, 0);
    const QPoint end = PixelOf(40, 0), to = PixelOf(c.ToX, c.ToY);
    Press(end, Qt::ControlModifier);
    for (int i = 1; i <= 3; ++i) DragTo(end + (to - end) * i / 6, Qt::ControlModifier);
    ASSERT_EQ(Sub->Step, 101) << c.Name;
    const Qt::KeyboardModifiers m = c.Shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    if (c.Shift) QTest::keyPress(W->DrawArea, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    for (int i = 4; i <= 6; ++i) DragTo(end + (to - end) * i / 6, m);
    Release(to, m);
    if (c.Shift) QTest::keyRelease(W->DrawArea, Qt::Key_Shift, Qt::ControlModifier);
    const TCadRec& r = W->Elements[1];
    const double cx = W->DrawArea->LocalToWorldX(to.x()), cy = W->DrawArea->LocalToWorldY(to.y());
    EXPECT_EQ(r.X1, 0) << c.Name;  // the other end stays
    if (c.Degrees < 0) {
      EXPECT_NEAR(r.X2, cx, 1e-9) << c.Name;
      EXPECT_NEAR(r.Y2, cy, 1e-9) << c.Name;
    } else {
      // On the ray from the start, as far out as the cursor.
      const double len = std::hypot(cx - 40, cy), a = c.Degrees * M_PI / 180;
      EXPECT_NEAR(r.X2, 40 + len * std::cos(a), 1e-9) << c.Name;
      EXPECT_NEAR(r.Y2, len * std::sin(a), 1e-9) << c.Name;
    }
    // The angle step is the drag's alone.
    EXPECT_FALSE(Main->InputConstraints.AngleStepOn) << c.Name;
    EXPECT_EQ(Sub->Step, cStepPick) << c.Name;
  }
}

TEST_F(SelectCommandTest, ShiftLetGoInTheMiddleOfADragFreesTheEnd) {
  Line(0, 0, 40, 0);
  Main->InputConstraints.AngleStep = 15;  // a step of the user's own comes back after
  StartSelect();
  ClickAtWorld(20, 0);
  const QPoint end = PixelOf(40, 0), to = PixelOf(63, -11);
  Press(end, Qt::ControlModifier);
  for (int i = 1; i <= 3; ++i) DragTo(end + QPoint(6 * i, -3 * i), Qt::ControlModifier);
  ASSERT_EQ(Sub->Step, 101);
  QTest::keyPress(W->DrawArea, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  DragTo(to, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(Main->InputConstraints.AngleStepOn);
  EXPECT_EQ(Main->InputConstraints.AngleStep, 45);
  QTest::keyRelease(W->DrawArea, Qt::Key_Shift, Qt::ControlModifier);
  DragTo(to, Qt::ControlModifier);
  EXPECT_FALSE(Main->InputConstraints.AngleStepOn);
  EXPECT_EQ(Main->InputConstraints.AngleStep, 15);
  Release(to, Qt::ControlModifier);
  EXPECT_NEAR(W->Elements[1].X2, W->DrawArea->LocalToWorldX(to.x()), 1e-9);
  EXPECT_NEAR(W->Elements[1].Y2, W->DrawArea->LocalToWorldY(to.y()), 1e-9);
}

TEST_F(SelectCommandTest, AnEndDragTakesThePastePanelsConstraintAndTypedPosition) {
  auto* mode = qobject_cast<QComboBox*>(Sub->PanelControl(0, "SI_Select2_CB_MMode"));
  ASSERT_NE(mode, nullptr);
  ASSERT_EQ(mode->count(), 4);  // filled when the host starts, before any paste
  struct TModeCase {
    const char* Name;
    int Mode;
    bool Typed;
    double ExpectDX, ExpectDY;  // NAN: as the cursor moved
  } cases[] = {
      {"any direction", 0, false, NAN, NAN},
      {"X axis", 1, false, NAN, 0},
      {"Y axis", 2, false, 0, NAN},
      {"nearer axis (X)", 3, false, NAN, 0},
      {"typed, relative", 0, true, 2.5, 1},  // 5 and 2 in the area's units of 1:2
  };
  W->Areas[0].Scale = 1;
  W->Areas[0].ScaleDen = 2;
  for (const TModeCase& c : cases) {
    W->Elements.Clear();
    Line(0, 0, 40, 0);
    W->InvalidateElementIndex();
    StartSelect();
    mode->setCurrentIndex(c.Mode);
    Sub->SI_Select2_SW_Pos->SetStateOn(c.Typed);
    Main->PastePosX = 5;
    Main->PastePosY = 2;
    ClickAtWorld(20, 0);
    const QPoint end = PixelOf(40, 0), to = PixelOf(66, -9);
    Press(end, Qt::ControlModifier);
    for (int i = 1; i <= 6; ++i) DragTo(end + (to - end) * i / 6, Qt::ControlModifier);
    ASSERT_EQ(Sub->Step, 101) << c.Name;
    Release(to, Qt::ControlModifier);
    const double cx = W->DrawArea->LocalToWorldX(to.x()) - 40, cy = W->DrawArea->LocalToWorldY(to.y());
    EXPECT_NEAR(W->Elements[1].X2 - 40, std::isnan(c.ExpectDX) ? cx : c.ExpectDX, 1e-9) << c.Name;
    EXPECT_NEAR(W->Elements[1].Y2, std::isnan(c.ExpectDY) ? cy : c.ExpectDY, 1e-9) << c.Name;
  }
  Sub->SI_Select2_SW_Pos->SetStateOn(false);
  mode->setCurrentIndex(0);
}

TEST_F(SelectCommandTest, ResizeGripScalesTheSelection) {
  UISettings.ClickDragDistance = 3;
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  StartSelect();
  HostButton("SB_SelSnap_Mod")->Click();
  Drag(PixelOf(-5, -5), PixelOf(45, 25));
  ASSERT_TRUE(W->SelMultiple);
  // Grip 4, the right-top corner, dragged to (80, 40): the frame doubles.
  const QPoint corner = PixelOf(40, 20);
  MouseMoveTo(corner);
  EXPECT_EQ(Sub->Sel.GripKind, 4);
  Drag(corner, PixelOf(80, 40));
  EXPECT_EQ(Sub->Step, cStepPick);
  EXPECT_NEAR(W->Elements[1].X2, 80, 2 * W->DrawArea->Scale());
  EXPECT_NEAR(W->Elements[2].Y1, 40, 2 * W->DrawArea->Scale());
  EXPECT_EQ(UndoSteps(), 1);
}

// With KV_SELECT_SHOT naming a folder, pictures of the drawing surface before, during
// and after a rectangle selection of two lines and after a drag-move are saved there
// (for looking at them under Xvfb; nothing is compared).
TEST_F(SelectCommandTest, SelectionPicturesWhenAsked) {
  const QByteArray shot = qgetenv("KV_SELECT_SHOT");
  if (shot.isEmpty()) GTEST_SKIP() << "KV_SELECT_SHOT not set";
  const QString dir = QString::fromLocal8Bit(shot);
  const auto save = [&](const char* Name) {
    QApplication::processEvents();
    W->DrawArea->grab().save(dir + QStringLiteral("/") + QString::fromLatin1(Name));
  };
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  StartSelect();
  W->DrawArea->Repaint();
  save("select_0_before.png");
  Press(PixelOf(-5, -5));
  DragTo(PixelOf(10, 5));
  DragTo(PixelOf(45, 25));
  save("select_1_rubber_band.png");
  Release(PixelOf(45, 25));
  save("select_2_selected.png");
  MouseMoveTo(PixelOf(60, 40));
  save("select_3_moved_away.png");
}

TEST_F(SelectCommandTest, RotationWithAltAddsATurnedCopy) {
  UISettings.ClickDragDistance = 3;
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  StartSelect();
  HostButton("SB_SelSnap_Rot")->Click();
  Drag(PixelOf(-5, -5), PixelOf(45, 25));
  // 12 pixels outside the right-top corner: a rotation zone.
  const QPoint zone = PixelOf(40, 20) + QPoint(9, -8);
  MouseMoveTo(zone);
  ASSERT_TRUE(IsRotationZone(Sub->Sel.GripKind)) << int(Sub->Sel.GripKind);
  EXPECT_EQ(DrawCursor(), 38);
  Drag(zone, PixelOf(-20, 40), Qt::AltModifier);
  ASSERT_EQ(W->Elements.Count(), 4);
  EXPECT_EQ(W->Elements[1].X2, 40);  // the sources stay
  EXPECT_EQ(W->Elements[2].Y2, 20);
  EXPECT_GT(std::fabs(W->Elements[3].Y2 - W->Elements[3].Y1), 1);  // the copy is turned
}

TEST_F(SelectCommandTest, ObliqueBlockInsertRefusesTheResize) {
  UISettings.ClickDragDistance = 3;
  Line(0, 0, 40, 0);
  TBlockG b;
  b.BHandle = 7;
  b.External = true;  // a named block
  W->Blocks.push_back(b);
  TCadRec& ins = W->Elements.Append();
  ins.Kind = CadKind::Insert;
  ins.BHandle = 7;
  ins.Box.Angle = 30 * M_PI / 180;
  ins.Box.Width = 10, ins.Box.Height = 10;
  ins.Attr.Tag = 1;
  W->Elements[1].Attr.Tag = 1;
  W->InvalidateElementIndex();
  StartSelect();
  HostButton("SB_SelSnap_Mod")->Click();
  W->SelFrame.OrgX = 0, W->SelFrame.OrgY = 0, W->SelFrame.Width = 40, W->SelFrame.Height = 20;
  W->SelMultiple = 1, W->SelExists = 1;
  PushQueuedMessageBoxAnswer(mrOk);
  const std::size_t shown = ShownMessageBoxes().size();
  const QPoint corner = PixelOf(40, 20);
  MouseMoveTo(corner);
  ASSERT_EQ(Sub->Sel.GripKind, 4);
  Drag(corner, PixelOf(60, 40));
  ASSERT_GT(ShownMessageBoxes().size(), shown);
  EXPECT_EQ(ShownMessageBoxes()[shown].Request.Text, "複数選択時に回転角度が斜めのブロックを含む場合は回転できません！");
  EXPECT_EQ(Tag(1), 0);
  EXPECT_EQ(W->Elements[1].X2, 40);
}

TEST_F(SelectCommandTest, HandleDragMovesItsTwinOppositeAndCtrlAltPullsIn) {
  TCadRec& a = W->Elements.Append();
  a.Kind = CadKind::Vertex, a.Handle = 5, a.PointFlag = VertexFlag::First, a.X = 0, a.Y = 0;
  a.InX = -10, a.InY = 0, a.OutX = 10, a.OutY = 10;
  TCadRec& v = W->Elements.Append();
  v.Kind = CadKind::Vertex, v.Handle = 5, v.PointFlag = VertexFlag::LastOpen, v.X = 40, v.Y = 0;
  v.InX = 30, v.InY = 10, v.OutX = 50, v.OutY = -10;
  W->UpdateAllExtents();
  W->Elements[1].Attr.Tag = W->Elements[2].Attr.Tag = 1;
  W->InvalidateElementIndex();
  Main->SnapMask = SnapBit(cStEP) | SnapBit(cStHP);
  StartSelect();
  W->SelMultiple = 1, W->SelExists = 1;
  // The outgoing handle of the last vertex, Ctrl-dragged by (5, -5).
  const QPoint h = PixelOf(50, -10);
  Press(h, Qt::ControlModifier);
  for (int i = 1; i <= 10; ++i) DragTo(h + QPoint(6 * i, 0), Qt::ControlModifier);
  ASSERT_EQ(Sub->Step, 101);
  EXPECT_EQ(Tag(2), 14);
  Release(h + QPoint(60, 0), Qt::ControlModifier);
  const double dx = 60 * W->DrawArea->Scale();
  EXPECT_NEAR(W->Elements[2].OutX, 50 + dx, 2 * W->DrawArea->Scale());
  EXPECT_NEAR(W->Elements[2].InX, 30 - dx, 2 * W->DrawArea->Scale());
  // Ctrl+Alt click on the vertex: of it and the vertex before, the one with the nearer
  // handle (now the first: the drag took the last one's handles away) gets both handles
  // pulled onto itself, one generation.
  const std::int32_t before = UndoSteps();
  MouseMoveTo(PixelOf(40, 0));
  QTest::mouseClick(W->DrawArea, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, PixelOf(40, 0));
  EXPECT_EQ(W->Elements[1].InX, 0);
  EXPECT_EQ(W->Elements[1].OutX, 0);
  EXPECT_EQ(W->Elements[1].OutY, 0);
  EXPECT_NEAR(W->Elements[2].OutX, 50 + dx, 2 * W->DrawArea->Scale());  // the other keeps its own
  EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(SelectCommandTest, MenuSubModesSelectAllNoneAndInvert) {
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  Main->PMK_SelAll->trigger();
  EXPECT_EQ(Main->OpeType, 1);
  EXPECT_EQ(Tag(1), 1);
  EXPECT_EQ(Tag(2), 1);
  Main->PMK_SelNon->trigger();
  EXPECT_EQ(Tag(1), 0);
  EXPECT_EQ(Tag(2), 0);
  W->Elements[1].Attr.Tag = 1;
  W->SelectionSummary.Invalidate();
  Main->PMK_SelRev->trigger();
  EXPECT_EQ(Tag(1), 0);
  EXPECT_EQ(Tag(2), 1);
  StartSelect();  // the plain button: free mode
  EXPECT_EQ(Main->OpeSubMode, 1);
}

TEST_F(SelectCommandTest, LineModeOfMoveStartsThePasteAtTheClick) {
  Line(0, 0, 40, 0);
  StartMode("SB_Mode20", 2);
  ASSERT_EQ(Main->OpeType, 12);
  ClickAtWorld(20, 0);
  EXPECT_EQ(Main->OpeType, 3);
  ASSERT_EQ(Main->ClipSets.ClipRecs.Count(), 1);
  EXPECT_NEAR(Main->SelCenterX, 20, W->DrawArea->Scale());
  EXPECT_NEAR(Main->SelCenterY, 0, W->DrawArea->Scale());
}

TEST_F(SelectCommandTest, RightClickMenusOfDeleteAndMove) {
  Line(0, 0, 40, 0);
  auto visible = [&](const char* Name) {
    for (QAction* a : Sub->Selection().PM_CP->actions())
      if (a->objectName() == QLatin1String(Name)) return a->isVisible();
    ADD_FAILURE() << Name;
    return false;
  };
  StartMode("SB_Mode22");
  Send(cIeRight, 20, 60);
  EXPECT_TRUE(visible("PMK_CP_NonDel"));
  EXPECT_TRUE(visible("PMK_CP_SelDel"));
  EXPECT_FALSE(visible("PMK_CP_Ok"));
  Sub->Selection().PM_CP->hide();
  StartMode("SB_Mode20");
  Send(cIeRight, 20, 60);
  EXPECT_FALSE(visible("PMK_CP_NonDel"));
  EXPECT_TRUE(visible("PMK_CP_Ok"));
  Sub->Selection().PM_CP->hide();
}

TEST_F(SelectCommandTest, DeleteInLineModeRemovesAtOnce) {
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  StartMode("SB_Mode22", 2);
  ClickAtWorld(20, 0);
  EXPECT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Sub->Step, cStepPick);
}

TEST_F(SelectCommandTest, DoubleClickEditsATextInPlace) {
  TCadRec& t = W->Elements.Append();
  t.Kind = CadKind::Text;
  t.MKX = 10, t.MKY = 10, t.Height = 5, t.Width = 5, t.Posi = 1;
  t.Angle = 30.25 * M_PI / 180;
  t.Attr.LineUseColSw = 1;
  t.TextId = StrPoolAdd(W->Pool, "abc");
  t.FontId = StrPoolAdd(W->Pool, "@ＭＳ 明朝");
  W->UpdateAllExtents();
  StartSelect();
  const TCadBox& b = W->Elements[1].Box;
  const double cx = b.OrgX + b.Width / 2, cy = b.OrgY + b.Height / 2;
  ClickAtWorld(cx, cy);
  ASSERT_TRUE(W->SelSingleBox);
  MouseMoveTo(PixelOf(cx, cy));
  DoubleClick(PixelOf(cx, cy));
  auto* box = dynamic_cast<TSRichEdit*>(Sub->PanelControl(0, "CB_MTextBox"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  EXPECT_EQ(box->GetText(), "abc");
  EXPECT_EQ(box->property("Angle").toInt(), 30);
  EXPECT_TRUE(box->property("Vertical").toBool());
  EXPECT_EQ(box->property("ColourMode").toInt(), 2);
  const std::int32_t before = UndoSteps();
  box->SetText("abcd");
  ClickAtWorld(100, 80);
  EXPECT_EQ(*W->Pool.Find(W->Elements[1].TextId), "abcd");
  EXPECT_EQ(UndoSteps(), before + 1);
  EXPECT_FALSE(box->isVisible());
  // Opened again and left unchanged: no generation.
  ClickAtWorld(cx, cy);
  MouseMoveTo(PixelOf(cx, cy));
  DoubleClick(PixelOf(cx, cy));
  ClickAtWorld(100, 80);
  EXPECT_EQ(UndoSteps(), before + 1);
}

TEST_F(SelectCommandTest, InfoPickOkRecordsOneGenerationCancelNone) {
  Line(0, 0, 40, 0);
  ParamDialogFactories().ElementInfo = [] { return std::make_unique<TAnsweringInfo>(); };
  StartMode("SB_Mode53");
  ASSERT_EQ(Main->OpeType, 16);
  EXPECT_EQ(DrawCursor(), 24);
  TAnsweringInfo::Shown = 0;
  TAnsweringInfo::Answer = mrDialogCancel;
  ClickAtWorld(20, 0);
  EXPECT_EQ(TAnsweringInfo::Shown, 1);
  EXPECT_EQ(UndoSteps(), 0);
  EXPECT_EQ(Tag(1), 0);
  TAnsweringInfo::Answer = mrDialogOk;
  ClickAtWorld(20, 0);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(W->Elements[1].Attr.Layer, 3);
  ClickAtWorld(20, 60);  // empty paper opens nothing
  EXPECT_EQ(TAnsweringInfo::Shown, 2);
}

TEST(SelectionPruning, IsRecSelectableTable) {
  TDrawData d;
  d.LayerStates.fill(2);
  TAry_CadCutArea areas(2);
  areas[0].Visible = true;
  areas[1].Visible = false;
  d.Layers[1].Locked = true;
  d.Layers[2].Shown = false;
  d.Layers[0].Shown = true;
  struct Case {
    const char* Name;
    bool Setting;
    std::uint8_t Kind, Layer, Area, TextState;
    bool Selectable;
  } cases[] = {
      {"plain line", false, 1, 0, 0, 2, true},
      {"hidden area", false, 1, 0, 1, 2, false},
      {"locked layer", false, 1, 1, 0, 2, false},
      {"hidden layer, setting off", false, 1, 2, 0, 2, true},
      {"hidden layer, setting on", true, 1, 2, 0, 2, false},
      {"hidden texts, setting off", false, 4, 0, 0, 3, true},
      {"hidden texts, setting on", true, 4, 0, 0, 3, false},
      {"locked texts", false, 4, 0, 0, 1, false},
      {"locked hidden texts", false, 4, 0, 0, 0, false},
      {"a line beside locked texts", false, 1, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    d.LayerStates[LayerStateTexts] = c.TextState;
    EXPECT_EQ(IsRecSelectable(d, areas, c.Setting, c.Kind, c.Layer, c.Area), c.Selectable) << c.Name;
  }
}

TEST_F(SelectCommandTest, LockingTheLayerOfASelectedLineDropsIt) {
  Line(0, 0, 40, 0);
  StartSelect();
  ClickAtWorld(20, 0);
  ASSERT_TRUE(HostButton("SC_Select_SB_Copy")->isEnabled());
  W->DrawData.Layers[0].Locked = true;
  Sub->Selection().PruneSelection();
  EXPECT_EQ(Tag(1), 0);
  EXPECT_FALSE(W->SelExists);
  EXPECT_FALSE(HostButton("SC_Select_SB_Copy")->isEnabled());
  EXPECT_FALSE(HostButton("SC_Select_SB_Delete")->isEnabled());
  // In the line command the selection is left alone.
  W->DrawData.Layers[0].Locked = false;
  W->Elements[1].Attr.Tag = 1;
  StartMode("SB_Mode01");
  W->Elements[1].Attr.Tag = 1;
  W->DrawData.Layers[0].Locked = true;
  Sub->Selection().PruneSelection();
  EXPECT_EQ(Tag(1), 1);
}

TEST_F(SelectCommandTest, InputGuardAllowsStepsZeroAndPickOnly) {
  StartSelect();
  EXPECT_FALSE(Sub->Selection().RefuseWhileInputting(0));
  StartMode("SB_Mode01");
  EXPECT_FALSE(Sub->Selection().RefuseWhileInputting(0));
  Click(0, 0);  // the line command now waits for its end point
  ASSERT_NE(Sub->Step, 0);
  PushQueuedMessageBoxAnswer(mrOk);
  EXPECT_TRUE(Sub->Selection().RefuseWhileInputting(2));
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "入力中は現在データのレイヤ設定は出来ません。");
}

TEST_F(SelectCommandTest, AutoScrollNearAnEdgeWhileDraggingARectangle) {
  StartSelect();
  TQPaintBox& box = *W->DrawArea;
  const double step = box.LocalToWorldLen(50);
  const QPoint start(box.width() / 2, box.height() / 2);
  Press(start);
  DragTo(start + QPoint(-30, 0));
  DragTo(QPoint(50, box.height() / 2));
  ASSERT_TRUE(W->MousePressed);
  ASSERT_TRUE(Sub->Selection().SelTimer->isActive());
  EXPECT_EQ(Sub->Selection().SelTimer->interval(), 500);
  const double x = box.GetWorld(0), y = box.GetWorld(1);
  Sub->Selection().SelTimerTimer();
  EXPECT_NEAR(box.GetWorld(0), x - step, 1e-6);
  EXPECT_NEAR(box.GetWorld(1), y, 1e-6);
  EXPECT_NEAR(box.DragEndX, box.MouseWorldX, 1e-9);
  DragTo(QPoint(51, box.height() / 2));
  const double x2 = box.GetWorld(0);
  Sub->Selection().SelTimerTimer();
  EXPECT_NEAR(box.GetWorld(0), x2, 1e-9);  // 51 pixels: no scroll
  DragTo(QPoint(box.width() - 10, 10));
  const double x3 = box.GetWorld(0), y3 = box.GetWorld(1);
  Sub->Selection().SelTimerTimer();
  EXPECT_NEAR(box.GetWorld(0), x3 + step, 1e-6);  // a corner scrolls diagonally
  EXPECT_NEAR(box.GetWorld(1), y3 + step, 1e-6);
  Release(QPoint(box.width() - 10, 10));
  Sub->Selection().SelTimerTimer();
  EXPECT_FALSE(Sub->Selection().SelTimer->isActive());
}

TEST_F(SelectCommandTest, ASecondErrorWithinFiveSecondsAsksToEndTheCommand) {
  Line(0, 0, 40, 0);
  Line(0, 20, 40, 20);
  // The change command applies its panel to a picked line at once; here that fails.
  Sub->Command<TChangeCommand>().OnApplyTextPanel = [] { throw std::runtime_error("panel failed"); };
  StartMode("SB_Mode23", 2);
  ASSERT_EQ(Main->OpeType, 15);
  Sub->Preview().ErrorTicks.clear();
  PushQueuedMessageBoxAnswer(mrOk);
  ClickAtWorld(20, 0);
  QTRY_VERIFY(!Sub->Preview().ErrorQuestionQueued);
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "panel failed");
  // The second within five seconds: the question, asked after the handler returned;
  // Yes ends the command for the element selection.
  EXPECT_EQ(Main->OpeType, 15);
  PushQueuedMessageBoxAnswer(mrYes);
  ClickAtWorld(20, 20);
  EXPECT_EQ(Main->OpeType, 15);
  QTRY_VERIFY(!Sub->Preview().ErrorQuestionQueued);
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "エラーが連続して発生しました。選択中のコマンドを中止しますか？");
  EXPECT_EQ(Main->OpeType, 1);
  Sub->Command<TChangeCommand>().OnApplyTextPanel = nullptr;
}

// The change command in its text mode, with the text panel: a pick loads the picked
// texts' style (and a single text's content) into the panel and the text box.
class ChangeTextLoadTest : public SelectCommandTest {
protected:
  void SetUp() override {
    SelectCommandTest::SetUp();
    RegisterTextPanel();
    TIni_MojiSyu& s = W->DrawData.TextStyles[3];
    s.FontName = "ＭＳ 明朝";
    s.Height = 8;
    s.Width = 6;
    s.Spacing = 1.5;
  }
  void TearDown() override {
    IniMojiSyu[0] = KeptFreeSize;
    SelectCommandTest::TearDown();
  }
  void AddTypedText(double X, double Y, const char* Content, std::uint8_t Type, const char* Face = "ＭＳ ゴシック") {
    TCadRec& t = W->Elements.Append();
    t.Kind = CadKind::Text;
    t.MKX = X, t.MKY = Y, t.Height = 4, t.Width = 3, t.Pitch = 0.5, t.Posi = 1;
    t.TextIniID = Type;
    t.Handle = std::uint32_t(W->Elements.Count());
    t.TextId = StrPoolAdd(W->Pool, Content);
    t.FontId = StrPoolAdd(W->Pool, Face);
    W->UpdateAllExtents();
  }
  QPoint CentreOf(int I) const {
    const TCadBox& b = W->Elements[I].Box;
    return PixelOf(b.OrgX + b.Width / 2, b.OrgY + b.Height / 2);
  }
  QWidget* Panel(const char* Name) const { return Sub->PanelControl(8, Name); }
  TSRichEdit* Box() const { return dynamic_cast<TSRichEdit*>(Sub->PanelControl(0, "CB_MTextBox")); }
  void StartChange() {
    StartMode("SB_Mode23", 3);
    ASSERT_EQ(Main->OpeType, 15);
    ASSERT_TRUE(ControlChecked(Panel("SC_Update_CHB_Text")));
    ASSERT_NE(Box(), nullptr);
  }
  TIni_MojiSyu KeptFreeSize = IniMojiSyu[0];
};

// A rectangle round texts of one type loads that type into the panel; only a single
// text brings its string; mixed types grey the font controls and load nothing.
TEST_F(ChangeTextLoadTest, ARectangleLoadsTheSharedTypeOrGreysTheFontControls) {
  const struct {
    const char* Name;
    std::uint8_t First, Second;  // 255: no second text
    bool Loaded;
    const char* BoxText;
  } cases[] = {
      {"two texts of type 3", 3, 3, true, ""},
      {"one text of type 3", 3, 255, true, "abc"},
      {"types 0 and 3", 0, 3, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.Clear();
    AddTypedText(0, 0, "abc", c.First);
    if (c.Second != 255) AddTypedText(0, 20, "de", c.Second);
    Main->TextType = 0;
    StartChange();
    Sub->Panels().EnableFontControls(true);
    const std::string heightBefore = ControlText(Panel("EB_FontH"));
    Box()->SetText("old");
    Drag(PixelOf(-10, -10), PixelOf(60, 40));
    ASSERT_TRUE(W->SelExists);
    EXPECT_FALSE(Panel("CB_Font")->isEnabled());
    EXPECT_FALSE(Panel("EB_FontH")->isEnabled());
    if (c.Loaded) {
      EXPECT_EQ(Sub->Sel.PendingTextType, 3);
      EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontH")), 8);
      EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontW")), 6);
      EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontP")), 1.5);
      EXPECT_EQ(Box()->GetText(), c.BoxText);
      EXPECT_DOUBLE_EQ(Box()->UnitsPerPixel, 20.0 / 8);
      EXPECT_FALSE(Box()->isHidden());
      // The box types in the first text's style.
      EXPECT_DOUBLE_EQ(Box()->GetCurCellInfo().Height, 4);
      EXPECT_EQ(Box()->GetCurCellInfo().FontName, "ＭＳ ゴシック");
    } else {
      EXPECT_EQ(ControlText(Panel("EB_FontH")), heightBefore);
      EXPECT_EQ(Box()->GetText(), "old");
    }
    EXPECT_EQ(UndoSteps(), 0);  // loading is no change yet
  }
}

// A click on a free text loads its formatted string, its writing direction and its
// sizes as the free size; the panel's button then writes it back as it was.
TEST_F(ChangeTextLoadTest, AClickedFreeTextLoadsItsRunsAndTheFreeSize) {
  AddTypedText(0, 0, "{\\fMS Gothic|b1;ab}cd", 0, "@ＭＳ ゴシック");
  AddTypedText(0, 30, "xyz", 3);
  StartChange();
  const auto clickOn = [this](int I) {
    MouseMoveTo(CentreOf(I));
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, Qt::NoModifier, CentreOf(I));
  };
  clickOn(2);  // horizontal first, so that the vertical one has to switch it
  EXPECT_TRUE(ControlChecked(Panel("RB_FontYoko")));
  EXPECT_EQ(Box()->GetText(), "xyz");
  EXPECT_FALSE(Panel("EB_FontH")->isEnabled());
  clickOn(1);
  EXPECT_TRUE(ControlChecked(Panel("RB_FontTate")));
  EXPECT_FALSE(ControlChecked(Panel("RB_FontYoko")));
  EXPECT_EQ(Sub->Sel.PendingTextType, 0);
  EXPECT_EQ(Box()->GetText(), "abcd");
  EXPECT_TRUE(Panel("EB_FontH")->isEnabled());
  EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontH")), 4);
  EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontW")), 3);
  EXPECT_DOUBLE_EQ(ControlValue(Panel("EB_FontP")), 0.5);
  for (const TIni_MojiSyu* free : {&W->DrawData.TextStyles[0], &IniMojiSyu[0]}) {
    EXPECT_EQ(free->FontName, "@ＭＳ ゴシック");
    EXPECT_DOUBLE_EQ(free->Height, 4);
    EXPECT_DOUBLE_EQ(free->Width, 3);
    EXPECT_DOUBLE_EQ(free->Spacing, 0.5);
  }
  // The panel's button writes it back: the bold run survived the load.
  auto* ok = dynamic_cast<TShineSpeedButton*>(Panel("SC_Update_Ok"));
  ASSERT_TRUE(ok && ok->OnClick);
  ok->OnClick(*ok);
  const std::string back = *W->Pool.Find(W->Elements[1].TextId);
  EXPECT_EQ(back.rfind("{\\f@MS Gothic|b1;ab\\f", 0), 0u) << back;
  EXPECT_EQ(back.substr(back.size() - 6), "b0;cd}") << back;
  EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
}  // namespace kvtest
