// The command host: its creation, the slot table it fills, switching operations, the
// current-drawing rule, and the event codes real mouse and key events arrive as.
#include <QMdiArea>
#include <QTableWidget>
#include <QTest>
#include <cfenv>
#include <cmath>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/operation_slots.h"
#include "app/commands/work/command_panels.h"
#include "app/window/operation_slot.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"

using kvtest::TAppTest;

// Fixture that starts the program and hands each test its one drawing window and its command host.
// W and Sub are borrowed from the running program: the fixture never deletes them, and they are
// looked up again for every test.
class CadSubTest : public TAppTest {
protected:
  // The base set-up has to run before Start. The size check guards the [0] below it, and a failed
  // ASSERT here makes GoogleTest skip the test body, so the tests use W and Sub without null
  // checks.
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_NE(Sub, nullptr);
  }
  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
};

// A plain QWidget as owner must make the constructor throw. The checks after the catch look for
// side effects: no child left on the refused owner, and the global FCadSub still pointing at the
// first host.
TEST_F(CadSubTest, OnlyTheMainWindowCanCreateTheHost) {
  QWidget other;
  try {
    TFCadSub host(&other);
    FAIL() << "created";
  } catch (const TCadSubCreateError& e) {
    EXPECT_STREQ(e.what(), "UcadSub Create Error");
  }
  EXPECT_TRUE(other.children().isEmpty());
  EXPECT_EQ(FCadSub, Sub);  // the program's host is untouched
  EXPECT_EQ(Main->OpeItems[1], Sub->Item(1));
}

// Compares sample rows of the main window's item and button tables. The rows include the irregular
// cases: slots 12 and 39 share Tag 20 but have different buttons, slots 23 and 40 have an item but
// no button, and slot 44 has neither.
TEST_F(CadSubTest, TheSlotTableNamesItemsTagsAndButtons) {
  struct Row {
    int Slot;
    const char* Item;  // nullptr: none
    int Tag;
    const char* Button;  // nullptr: none
  } rows[] = {
      {1, "QoiSelect", 99, "SB_Mode99"},       {2, "QoiDirectSelect", 98, "SB_Mode98"},
      {3, "QoiSelect2", 101, "SB_Mode101Sub"}, {4, "QoiLine", 1, "SB_Mode01"},
      {12, "QoiMove", 20, "SB_Mode20"},        {23, "QoiSunCP", 12, nullptr},
      {39, "QoiKVPSave", 20, "SB_Save"},       {40, "QoiSelect", 99, nullptr},
      {43, "QoiPrint", 48, "SB_Mode48"},       {44, nullptr, 0, nullptr},
  };
  for (const Row& r : rows) {
    TQopeItem* item = Main->OpeItems[std::size_t(r.Slot)];
    if (r.Item) {
      ASSERT_NE(item, nullptr) << r.Slot;
      EXPECT_EQ(item->Name, r.Item) << r.Slot;
      EXPECT_EQ(item->Tag, r.Tag) << r.Slot;
    } else {
      EXPECT_EQ(item, nullptr) << r.Slot;
    }
    TShineSpeedButton* b = Main->OpeButtons[std::size_t(r.Slot)];
    if (r.Button) {
      ASSERT_NE(b, nullptr) << r.Slot;
      EXPECT_EQ(b->objectName().toStdString(), r.Button) << r.Slot;
    } else {
      EXPECT_EQ(b, nullptr) << r.Slot;
    }
  }
  // Compares pointers, not names: slot 40 holds the very same item object as slot 1, so a handler
  // set on one is seen through the other.
  EXPECT_EQ(Main->OpeItems[40], Main->OpeItems[1]);
  // Every item but the dimension-on-line one repaints through the host.
  for (int slot = 1; slot <= 43; ++slot) EXPECT_EQ(bool(Sub->Item(slot)->OnPaint), slot != 23) << slot;
  // The drawing window runs the host's items.
  EXPECT_EQ(W->OpeItems[4], Sub->Item(4));
}

TEST_F(CadSubTest, TheSlotTablesButtonIsPressedNotTheOneTheTagNames) {
  // The parts save's Tag 20 is also the move button's number.
  Sub->Set_OpeType(39);
  EXPECT_TRUE(Main->SB_Save->Down());
  EXPECT_FALSE(Main->FindModeButton("SB_Mode20")->Down());
  // Going from 39 to 12 keeps the Tag at 20, yet the pressed button must change. A lookup by Tag
  // could not tell these two slots apart.
  Sub->Set_OpeType(12);
  EXPECT_FALSE(Main->SB_Save->Down());
  EXPECT_TRUE(Main->FindModeButton("SB_Mode20")->Down());
}

// A probe item that logs its init and final calls stands in for slot 4, so the log shows which
// calls a switch makes and in what order.
TEST_F(CadSubTest, SwitchingRestartsTheSameSlotAndLeavesNextOpeType) {
  std::vector<std::string> calls;
  TQopeItem probe;
  probe.OnInit = [&](TQopeItem&) { calls.push_back("init"); };
  probe.OnFinal = [&](TQopeItem&) { calls.push_back("final"); };
  // Only the window's table entry is replaced; the host keeps its own item. The probe is a local,
  // so the entry must be put back before the test returns or the window would hold a dangling
  // pointer.
  W->OpeItems[4] = &probe;
  Sub->Set_OpeType(4);
  Main->NextOpeType = 7;
  // Drops the init logged by the first switch, leaving only what the second one causes.
  calls.clear();
  Sub->Set_OpeType(4);
  // Choosing the running slot again is a full restart: the old run is ended before the new one
  // begins.
  EXPECT_EQ(calls, (std::vector<std::string>{"final", "init"}));
  EXPECT_TRUE(Main->OpeButtons[4]->Down());
  EXPECT_EQ(Main->NextOpeType, 7);
  // Slot 40 has no button: the old one goes up, none goes down.
  Sub->Set_OpeType(40);
  EXPECT_EQ(Main->OpeType, 40);
  // The table holds null for slots without a button, hence the test of b before Down.
  for (TShineSpeedButton* b : Main->OpeButtons) EXPECT_FALSE(b && b->Down()) << b->objectName().toStdString();
  // Slot 44 runs nothing.
  calls.clear();
  // OpeType takes the value 44 even though that slot has no item. The empty log shows that the
  // probe, already left for slot 40, is not called again.
  Sub->Set_OpeType(44);
  EXPECT_EQ(Main->OpeType, 44);
  EXPECT_TRUE(calls.empty());
  W->OpeItems[4] = Sub->Item(4);
}

// While KeepCurrentDrawing is set, activating another window leaves CurrentDrawing at W. Once it
// is cleared, CurrentDrawing is the other window with no further activation. NoActiveDrawing is
// called before each read of CurrentDrawing; keep that order.
TEST_F(CadSubTest, KeepCurrentDrawingHoldsTheDrawingWhileAnotherIsActivated) {
  TFCadMDI* other = NewWindow();
  Main->MdiArea->setActiveSubWindow(W);
  Main->SelectDrawing(W);
  ASSERT_FALSE(Sub->NoActiveDrawing());
  EXPECT_EQ(Sub->CurrentDrawing, W);
  Sub->KeepCurrentDrawing = true;
  Main->MdiArea->setActiveSubWindow(other);
  Main->SelectDrawing(other);
  EXPECT_FALSE(Sub->NoActiveDrawing());
  EXPECT_EQ(Sub->CurrentDrawing, W);
  Sub->KeepCurrentDrawing = false;
  EXPECT_FALSE(Sub->NoActiveDrawing());
  EXPECT_EQ(Sub->CurrentDrawing, other);
}

TEST_F(CadSubTest, TheHostStartsACommandAtStepZeroWithItsPrompt) {
  // Leftovers from an earlier command, so that the 0 expected below can only come from the start
  // itself.
  Sub->Step = 5;
  Main->OpeSubMode = 32;
  Main->Sel_OpeBtn(Main->OpeButtons[4]);
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_NE(Main->StatusTexts[0].find("直線入力"), std::string::npos);
  EXPECT_NE(Main->StatusTexts[1].find("始点をマウスで指示してください"), std::string::npos);
  // The host's controls wait hidden in the main window's bars.
  QWidget* selOk = Sub->Panels().Control("SC_Select_SB_SelOk");
  ASSERT_NE(selOk, nullptr);
  EXPECT_EQ(selOk->parentWidget(), Main->Pnl_SubCmd);
  EXPECT_TRUE(selOk->isHidden());
  EXPECT_EQ(Sub->Panels().Control("EB_FocusDumy")->parentWidget(), Main->pnl_SubInp);
  EXPECT_EQ(Sub->Panels().SC_Offs_SG_Mode->rowCount(), 2);
  EXPECT_EQ(Sub->Panels().SC_Offs_SG_Mode->currentRow(), 0);
  // At the end the offset grid goes home to the host.
  Sub->FormCloseQuery();
  // Qt deletes a widget together with its parent, so this parent decides who destroys the grid.
  EXPECT_EQ(Sub->Panels().SC_Offs_SG_Mode->parentWidget(), Sub->Panels().SubCmd_Arc.data());
}

namespace {
// Builds the move by hand to set the held buttons and modifier keys exactly. The button argument
// is NoButton because no button causes a move; those held go in Buttons. sendEvent delivers at
// once and does not take ownership, so the event can live on the stack.
void MoveWith(QWidget* Box, QPoint At, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys) {
  QMouseEvent move(QEvent::MouseMove, QPointF(At), Box->mapToGlobal(QPointF(At)), Qt::NoButton, Buttons, Keys);
  QApplication::sendEvent(Box, &move);
}
// What the window system sends for a double click: press, release, double click, release.
void DoubleClick(QWidget* Box, QPoint At) {
  // The sequence has two releases, which is why the double click cases below expect two codes.
  QTest::mousePress(Box, Qt::LeftButton, Qt::NoModifier, At);
  QTest::mouseRelease(Box, Qt::LeftButton, Qt::NoModifier, At);
  QTest::mouseDClick(Box, Qt::LeftButton, Qt::NoModifier, At);
  QTest::mouseRelease(Box, Qt::LeftButton, Qt::NoModifier, At);
}
}  // namespace

TEST_F(CadSubTest, RealEventsArriveAsTheirEventCodes) {
  std::vector<std::int32_t> events;
  TQPaintBox* box = W->DrawArea;
  const QPoint p(200, 150);
  // Notes the code the window holds at the moment the item is called, since the next event may
  // change it.
  auto record = [&](TQopeItem&) { events.push_back(W->Input.Event); };
  for (int slot : {1, 4}) Sub->Item(slot)->OnInput = record;
  struct Case {
    const char* What;
    int Slot;
    std::function<void()> Do;
    std::vector<std::int32_t> Releases;  // the events other than 0 (moves and presses)
  } cases[] = {
      {"19-pixel drag", 4,
       [&] {
         QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, p);
         // One pixel under the limit: the release still arrives as 1, a click.
         MoveWith(box, p + QPoint(19, 0), Qt::LeftButton, Qt::NoModifier);
         QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, p + QPoint(19, 0));
       },
       {1}},
      {"20-pixel drag", 4,
       [&] {
         QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, p);
         // The distance is measured in a straight line: 12 across and 16 down give sqrt(144 + 256)
         // = 20, which counts as a drag (code 5) although neither axis alone reaches 19.
         MoveWith(box, p + QPoint(12, 16), Qt::LeftButton, Qt::NoModifier);
         QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, p + QPoint(12, 16));
       },
       {5}},
      {"Ctrl+Alt move", 4, [&] { MoveWith(box, p, Qt::NoButton, Qt::ControlModifier | Qt::AltModifier); }, {96}},
      {"double click selecting", 1, [&] { DoubleClick(box, p); }, {1, 17}},
      {"double click drawing a line", 4, [&] { DoubleClick(box, p); }, {1, 1}},
      {"Shift+Esc", 4, [&] { QTest::keyClick(box, Qt::Key_Escape, Qt::ShiftModifier); }, {cKeyEsc}},
      {"Ctrl+Alt+Enter", 4, [&] { QTest::keyClick(box, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier); },
       {cKeyEnter}},
  };
  for (const Case& c : cases) {
    // Starting the command anew keeps one case's state out of the next. The log is cleared after
    // the start, so only events from Do are compared.
    Main->Sel_OpeBtn(Main->OpeButtons[std::size_t(c.Slot)]);
    ASSERT_EQ(Main->OpeType, c.Slot) << c.What;
    events.clear();
    c.Do();
    // QTest sends the modifier keys as key events of their own, so Shift+Esc would otherwise list
    // Shift too. Zeros are dropped, and so are the Shift, Ctrl and Alt codes, but only from cIeKey
    // up, where key codes begin.
    std::vector<std::int32_t> releases;
    for (std::int32_t e : events)
      if (e != 0 && !(e >= cIeKey && (e == cKeyShift || e == cKeyCtrl || e == cKeyAlt))) releases.push_back(e);
    EXPECT_EQ(releases, c.Releases) << c.What;
  }
  // The handlers refer to the local events vector and the items outlive this test, so they must be
  // removed before it returns.
  for (int slot : {1, 4}) Sub->Item(slot)->OnInput = nullptr;
}

// The slot names the commands use index the item each names in the slot table.
TEST(OperationSlotNames, EachNameIndexesItsItemInTheSlotTable) {
  using namespace OpeSlot;
  const std::pair<int, const char*> names[] = {
      {None, "QoiNone"}, {Select, "QoiSelect"}, {DirectSelect, "QoiDirectSelect"}, {Paste, "QoiSelect2"},
      {Line, "QoiLine"}, {Curve, "QoiCurve"}, {Rect, "QoiRect"}, {Circle, "QoiCircle"}, {MultiText, "QoiText"},
      {LeaderText, "QoiText2"}, {SingleText, "QoiText3"}, {Point, "QoiDot"}, {Move, "QoiMove"},
      {Copy, "QoiCopy"}, {Delete, "QoiDelete"}, {Change, "QoiChange"}, {Info, "QoiGetInfo"},
      {AreaResize, "QoiAreaResize"}, {AreaMove, "QoiAreaMove"}, {AreaDelete, "QoiAreaDelete"},
      {AreaSort, "QoiAreaSort"}, {AreaAdd, "QoiAreaAdd"}, {Dimension, "QoiSun3P"}, {SunCP, "QoiSunCP"},
      {DoubleLine, "Qoi2Line"}, {CentreLine, "QoiCenterLine"}, {Offset, "QoiDoubleTrack"},
      {Trim, "QoiTrimStretch"}, {Fillet, "QoiFilleting"}, {Corner, "QoiCorner"}, {LineCut, "QoiLineCut"},
      {Division, "QoiDivision"}, {ViewMove, "QoiViewMove"}, {Hatch, "QoiHatch"}, {Stretch, "QoiParam"},
      {Envelope, "QoiHouraku"}, {Overlap, "QoiOverlap"}, {Measure, "QoiMeasure"},
      {Compass, "QoiCompassMark"}, {PartsSave, "QoiKVPSave"}, {BlockBase, "QoiSelect"},
      {Trace, "QoiImageTrace"}, {Origin, "QoiStPoint"}, {Print, "QoiPrint"}, {Empty, nullptr},
  };
  // Both sizes must equal Count, so a slot added to the table without a row above fails here. The
  // size check also has to pass before the loop may index the table.
  const std::vector<TOperationSlot>& table = OperationSlots();
  ASSERT_EQ(table.size(), std::size_t(Count));
  ASSERT_EQ(std::size(names), std::size_t(Count));
  for (const auto& [slot, item] : names) {
    ASSERT_LT(slot, Count);
    // A row's own number must equal its position, which is what lets a slot name be used directly
    // as an index.
    EXPECT_EQ(table[std::size_t(slot)].Slot, slot);
    // EXPECT_STREQ accepts two null pointers as equal, so the Empty row passes only if the table
    // has no item name there.
    EXPECT_STREQ(table[std::size_t(slot)].Item, item) << slot;
  }
}

TEST(FloatingPoint, ExceptionsStayMaskedSoADivisionByZeroGivesInfinity) {
  // fegetexcept returns the set of floating-point exceptions that trap; 0 means none does, so a
  // division by zero yields a value instead of a signal.
  EXPECT_EQ(fegetexcept(), 0);
  // volatile keeps the compiler from working out the divisions itself, so they run under the real
  // floating-point state.
  volatile double zero = 0;
  EXPECT_TRUE(std::isinf(1.0 / zero));
  EXPECT_TRUE(std::isnan(zero / zero));
}
