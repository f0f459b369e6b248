// Menu items that start a command in a variant, the edit menu's and the selection
// popup's enabling, the edit buttons during a paste, the edit shortcuts of an option
// panel's edit, and exploding selected polylines.
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/main/mode_palettes.h"
#include "app/main/selected_curves.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/painting/curve_flattening.h"

using kvtest::TAppTest;

// The first tests run menu handlers and actions of the main window on its one drawing W, then
// check which command starts and which items and buttons are enabled. Enabling is worked out when
// a handler such as PMK_HenClick or PM_SelPopup runs, so a test changes the state first and calls
// the handler after. The later tests explode polylines, which are runs of vertex records sharing a
// handle, and compare the one-pass routine with a simple reference that replaces one run at a
// time.
class CommandMenusTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
  }
  TFCadMDI* W = nullptr;
};

TEST_F(CommandMenusTest, ThePolygonItemStartsItsVariantAndALaterClickThePalettes) {
  std::vector<int> subModes;
  TQopeItem probe;
  probe.OnInit = [&](TQopeItem&) { subModes.push_back(Main->OpeSubMode); };
  // The probe takes the place of command 6 and notes the sub-mode at each start. The last line of
  // the test puts the real item back, because the table would otherwise point to a local object
  // that is gone.
  W->OpeItems[6] = &probe;
  ASSERT_EQ(Main->DDForms[8]->ChosenRow(), 0);  // the palette shows the rectangle (22)
  Main->PMK_PolyPolygon->trigger();
  EXPECT_EQ(Main->OpeType, 6);
  EXPECT_EQ(subModes, (std::vector<int>{23}));
  EXPECT_EQ(Main->SubModePreset, 1);
  // The menu item chose 23 for one start and left the palette on its row, so the button starts the
  // command with the palette's 22 again.
  QTest::mouseClick(Main->FindModeButton("SB_Mode02"), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(subModes, (std::vector<int>{23, 22}));
  W->OpeItems[6] = FCadSub->Item(6);
}

TEST_F(CommandMenusTest, OnlyAPictureOrTextOnTheClipboardEnablesItsPaste) {
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  // Runs what opening the edit menu does, which looks at the desktop clipboard anew. It is called
  // again after each change of the clipboard below.
  Main->PMK_HenClick();
  EXPECT_FALSE(Main->PMK_ComGraPaste->isEnabled());
  // The clipboard takes ownership of the data object in setMimeData, so the test must not delete
  // it.
  auto* other = new QMimeData;
  other->setData(QStringLiteral("application/x-kivado-test"), QByteArray("x"));
  clip->setMimeData(other);
  Main->PMK_HenClick();
  EXPECT_FALSE(Main->PMK_ComGraPaste->isEnabled());
  clip->setText(QStringLiteral("abc"));
  Main->PMK_HenClick();
  EXPECT_TRUE(Main->PMK_ComGraPaste->isEnabled());
  // The desktop clipboard belongs to the whole process and outlives this window, so the text is
  // not left for later tests.
  clip->clear();
}

TEST_F(CommandMenusTest, TheSelectionPopupFollowsWhatIsSelected) {
  // The flags make three kinds of block: External off is a group, External on without a file name
  // is a block, and with a file name it is an external reference.
  TBlockG group, block, xref;
  group.BHandle = 1;
  block.BHandle = 2;
  block.External = true;
  xref.BHandle = 3;
  xref.External = true;
  xref.FileName = "C:\\parts\\a.kvd";
  W->Blocks = {group, block, xref};
  for (std::uint32_t b : {1u, 2u, 3u}) {
    TCadRec& r = W->Elements.Append();
    r.Kind = CadKind::Insert;
    r.BHandle = b;
  }
  // Any stands for the two items that make a block or group, Group and Block for the items that
  // release one. An external reference counts as a selection but can be released by neither.
  struct Case {
    const char* What;
    std::vector<int> Selected;  // element indexes
    bool Any, Group, Block;
  } cases[] = {
      {"nothing", {}, false, false, false},
      {"a group", {1}, true, true, false},
      {"a block", {2}, true, false, true},
      {"only an external reference", {3}, true, false, false},
  };
  for (const Case& c : cases) {
    W->ClearAllSelection();
    for (int i : c.Selected) W->Elements[i].Attr.Tag = 1;
    Main->PM_SelPopup();
    EXPECT_EQ(Main->PMK_Sel_BlockOk->isEnabled(), c.Any) << c.What;
    EXPECT_EQ(Main->PMK_Sel_GroupOk->isEnabled(), c.Any) << c.What;
    EXPECT_EQ(Main->PMK_Sel_GroupRelease->isEnabled(), c.Group) << c.What;
    EXPECT_EQ(Main->PMK_Sel_BlockRelease->isEnabled(), c.Block) << c.What;
    EXPECT_EQ(Main->PMK_Sel_BlockAllRelease->isEnabled(), c.Block) << c.What;
    // The properties item stays on even with nothing selected; what turns it off is a selection
    // over several areas, tested below.
    EXPECT_TRUE(Main->PMK_Sel_SelProp->isEnabled()) << c.What;
  }
  // Selected elements of two areas: no properties.
  W->Elements[1].Attr.Tag = 1;
  W->Elements[2].Attr.Tag = 1;
  // Moves one selected insert to area 1 while the others stay in area 0.
  W->Elements[2].Attr.ParentNo = 1;
  Main->PM_SelPopup();
  EXPECT_FALSE(Main->PMK_Sel_SelProp->isEnabled());
}

TEST_F(CommandMenusTest, EditButtonsGoOffDuringAPasteAndFollowTheUndoRingAfter) {
  Main->SetEditButtons(false);
  const std::vector<QWidget*> buttons = {Main->SB_Undo, Main->SB_Redo, Main->SB_Save, Main->SB_Open, Main->SB_ins};
  const std::vector<QAction*> items = {Main->PMK_Undo, Main->PMK_Redo,   Main->PMK_SAVE,
                                       Main->PMK_OPEN, Main->PMK_DXF, Main->PMK_IMPORT};
  for (QWidget* b : buttons) EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QAction* a : items) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  // Gives the undo ring one step to go back to and none to go forward, so that undo and redo must
  // differ once the buttons return.
  W->OpeUndo.Save();
  // Switching on does not enable everything: undo and redo follow the ring, while save, open and
  // the import items come back in any case.
  Main->SetEditButtons(true);
  EXPECT_TRUE(Main->SB_Undo->isEnabled());
  EXPECT_TRUE(Main->PMK_Undo->isEnabled());
  EXPECT_FALSE(Main->SB_Redo->isEnabled());
  EXPECT_FALSE(Main->PMK_Redo->isEnabled());
  for (QWidget* b : {Main->SB_Save, Main->SB_Open, Main->SB_ins}) EXPECT_TRUE(b->isEnabled());
  for (QAction* a : {Main->PMK_SAVE, Main->PMK_OPEN, Main->PMK_DXF, Main->PMK_IMPORT}) EXPECT_TRUE(a->isEnabled());
}

TEST_F(CommandMenusTest, AnOptionPanelEditTakesCtrlCWhileItHasTheFocus) {
  auto* edit = qobject_cast<QLineEdit*>(Main->CadSub->Panels().Control("EB_FocusDumy"));
  ASSERT_NE(edit, nullptr);
  int copies = 0;
  QObject::connect(Main->PMK_ComCopy, &QAction::triggered, [&] { ++copies; });
  Main->activateWindow();
  // Qt gives the keyboard focus only to a widget in the active window, so without this the wait
  // for the edit's focus could time out.
  QApplication::setActiveWindow(Main.get());
  edit->show();
  edit->setText(QStringLiteral("12.5"));
  edit->selectAll();
  edit->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
  ::kvtest::SettleEvents();
  // While the edit has the focus the copy action gives up its shortcut, which leaves Ctrl+C to the
  // edit's own text copy.
  EXPECT_TRUE(Main->PMK_ComCopy->shortcut().isEmpty());
  // Emptied first, so that the text found afterwards can have come only from the key press.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.5"));
  EXPECT_EQ(copies, 0);
  // Moving the focus to the drawing must hand the shortcut back, and the same key then triggers
  // the copy action once.
  W->DrawArea->setFocus();
  ASSERT_TRUE(WaitUntil([this] { return W->DrawArea->hasFocus(); }));
  ::kvtest::SettleEvents();
  EXPECT_EQ(Main->PMK_ComCopy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  QTest::keyClick(W->DrawArea, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(copies, 1);
}

TEST_F(CommandMenusTest, StartPasteModeSwitchesToThePasteCommand) {
  Main->StartPasteMode();
  EXPECT_EQ(Main->OpeType, 3);
  EXPECT_TRUE(Main->SB_Mode101->Down());
  EXPECT_EQ(Main->LastOpeButton, Main->OpeButtons[3]);
}

namespace {
// A closed polyline of five vertices at (0,0) (10,0) (10,10) (5,15) (0,10), straight.
void AddPentagon(TAry_CadRec& Recs, std::uint32_t Handle) {
  const double xy[5][2] = {{0, 0}, {10, 0}, {10, 10}, {5, 15}, {0, 10}};
  for (int k = 0; k < 5; ++k) {
    TCadRec& r = Recs.Append();
    r.Kind = CadKind::Vertex;
    r.Handle = Handle;
    // With both control points on the vertex itself the sides are straight; AddRun moves them away
    // to bend the sides.
    r.X = r.InX = r.OutX = xy[k][0];
    r.Y = r.InY = r.OutY = xy[k][1];
    r.PointFlag = k == 0 ? VertexFlag::First : k == 4 ? VertexFlag::LastClosed : VertexFlag::Middle;
  }
}
}  // namespace

TEST_F(CommandMenusTest, ExplodingASelectedPolylineRecordsOneUndoGeneration) {
  AddPentagon(W->Elements, 7);
  TCadRec& tail = W->Elements.Append();
  tail.Kind = CadKind::Line;
  tail.Handle = 8;
  // Appending records by hand does not move the id counter, so it is set to the highest handle in
  // use. The five new lines then take 9 to 13.
  W->Ids.LastEntityId = 8;
  const int before = W->OpeUndo.UndoSteps();
  Main->PMK_PolyBunClick();  // nothing selected
  // An explode that finds nothing to do must not leave an empty undo step.
  EXPECT_EQ(W->OpeUndo.UndoSteps(), before);
  EXPECT_EQ(W->Elements.Count(), 6);

  // One selected vertex is enough to explode the whole run it belongs to.
  W->Elements[3].Attr.Tag = 1;  // one vertex in the middle of the run
  Main->PMK_PolyBunClick();
  EXPECT_EQ(W->OpeUndo.UndoSteps(), before + 1);
  ASSERT_EQ(W->Elements.Count(), 6);  // five sides and the line after them
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(W->Elements[i].Kind, CadKind::Line) << i;
    EXPECT_GT(W->Elements[i].Handle, 8u) << i;
  }
  EXPECT_EQ(W->Elements[6].Handle, 8u);
  // The fourth side starts at the fourth vertex, (5, 15), so the lines follow the order of the
  // vertices.
  EXPECT_DOUBLE_EQ(W->Elements[4].X1, 5);
  EXPECT_DOUBLE_EQ(W->Elements[4].Y1, 15);
  EXPECT_EQ(W->Ids.LastEntityId, 13);
}

namespace {
// A run of five vertices: closed and straight, open and straight (one line fewer), or
// open with curved segments (many lines more).
enum class TRun { Closed, Open, Curved };
// The pentagon is always added closed and then altered. Its five records are the last ones in the
// array, from last - 4 to last. Open drops the closing side and gives four lines for five
// vertices.
void AddRun(TAry_CadRec& Recs, std::uint32_t Handle, TRun Kind) {
  AddPentagon(Recs, Handle);
  const std::int32_t last = Recs.Count();
  if (Kind != TRun::Closed) Recs[last].PointFlag = VertexFlag::LastOpen;
  if (Kind == TRun::Curved)
    for (std::int32_t i = last - 4; i <= last; ++i) {
      Recs[i].OutX = Recs[i].X + 3;
      Recs[i].InY = Recs[i].Y - 3;
    }
}

// The explode as the drawing once did it: every run shifts the rest of the array.
void ExplodeRunByRun(TAry_CadRec& Recs, std::uint32_t& NextId, const TAry_CadCutArea& Areas) {
  // The index moves on only past records that need no work. After a replacement the same position
  // is looked at again; it may now hold a new line, which is skipped because it is not a vertex.
  for (std::int32_t i = 1; i <= Recs.Count();) {
    if (Recs[i].Attr.Tag == 0 || Recs[i].Kind != CadKind::Vertex) {
      ++i;
      continue;
    }
    std::int32_t last = i;
    // The selected vertex may lie anywhere in the run, so the call returns the first index and
    // sets last to the final one.
    const std::int32_t first = FindPolylineRun(i, Recs[i].Handle, Recs, last);
    TAry_CadRec lines, out;
    CurveRunToLines(first, last, NextId, lines, Recs, Areas);
    // Joins the part before the run, the new lines and the part after it into a fresh array.
    // Copying the whole array for each run is slow but simple, which suits a reference.
    for (std::int32_t k = 1; k < first; ++k) out.Append(Recs[k]);
    for (const TCadRec& l : lines) out.Append(l);
    for (std::int32_t k = last + 1; k <= Recs.Count(); ++k) out.Append(Recs[k]);
    Recs = std::move(out);
  }
}
}  // namespace

TEST(ExplodeSelectedCurveRuns, OnePassGivesWhatRunByRunGave) {
  const TAry_CadCutArea areas(1);
  struct Case {
    const char* What;
    std::vector<TRun> Runs;
    std::vector<bool> Selected;
  } cases[] = {
      {"shrinking only", {TRun::Open, TRun::Closed, TRun::Open}, {true, true, true}},
      {"growing only", {TRun::Curved, TRun::Open, TRun::Curved}, {true, false, true}},
      {"shrinking, then growing", {TRun::Open, TRun::Curved, TRun::Open}, {true, true, false}},
      {"growing, then shrinking", {TRun::Curved, TRun::Open, TRun::Open, TRun::Open}, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    TAry_CadRec recs;
    std::uint32_t handle = 0;
    for (std::size_t r = 0; r < c.Runs.size(); ++r) {
      // A plain line before each run shows whether records between the runs survive in their
      // places. Line and run get handles of their own.
      TCadRec& line = recs.Append();
      line.Kind = CadKind::Line;
      line.Handle = ++handle;
      AddRun(recs, ++handle, c.Runs[r]);
      // Counting back two from the end gives the third of the five vertices, so the run must be
      // found from its middle.
      if (c.Selected[r]) recs[recs.Count() - 2].Attr.Tag = 1;
    }
    TAry_CadRec expected = recs;
    // Both counters start at the same number above the handles in use, so equal results mean equal
    // ids, given out in the same order.
    std::uint32_t nextOne = 100, nextRef = 100;
    ExplodeRunByRun(expected, nextRef, areas);
    ASSERT_TRUE(ExplodeSelectedCurveRuns(recs, nextOne, areas)) << c.What;
    EXPECT_EQ(nextOne, nextRef) << c.What;
    ASSERT_EQ(recs.Count(), expected.Count()) << c.What;
    for (std::int32_t i = 1; i <= recs.Count(); ++i) {
      EXPECT_EQ(recs[i].Kind, expected[i].Kind) << c.What << " " << i;
      EXPECT_EQ(recs[i].Handle, expected[i].Handle) << c.What << " " << i;
      EXPECT_EQ(recs[i].X1, expected[i].X1) << c.What << " " << i;
      EXPECT_EQ(recs[i].Y2, expected[i].Y2) << c.What << " " << i;
    }
  }
}

TEST(ExplodeSelectedCurveRuns, EveryRunIsReplacedInOnePass) {
  TAry_CadCutArea areas(1);
  TAry_CadRec recs;
  for (std::uint32_t h = 1; h <= 4; ++h) {
    AddPentagon(recs, h);
    // The last vertex is used here as the selected one, where the test above uses the middle one.
    if (h % 2 == 1) recs[recs.Count()].Attr.Tag = 1;  // runs 1 and 3, by their last vertex
  }
  std::uint32_t next = 100;
  ASSERT_TRUE(ExplodeSelectedCurveRuns(recs, next, areas));
  // Each closed run gives five sides for its five vertices, so the total stays 4 * 5 = 20 and run
  // r (from 0) still begins at record r * 5 + 1.
  ASSERT_EQ(recs.Count(), 20);
  const std::uint8_t kinds[4] = {CadKind::Line, CadKind::Vertex, CadKind::Line, CadKind::Vertex};
  for (int run = 0; run < 4; ++run)
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(recs[run * 5 + k].Kind, kinds[run]) << run << " " << k;
  // Two exploded runs take ten ids, 100 to 109. Record 6 is then the first vertex of the untouched
  // second run, still with handle 2.
  EXPECT_EQ(next, 110u);
  EXPECT_EQ(recs[6].Handle, 2u);
  std::uint32_t unused = 0;
  // The remaining runs are not selected, so a second call finds nothing to explode and reports
  // false.
  EXPECT_FALSE(ExplodeSelectedCurveRuns(recs, unused, areas));
}
