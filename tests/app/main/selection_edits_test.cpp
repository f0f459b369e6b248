// The selection popup's edits through the real main window: turning, moving and
// scaling by dialog (small dialogs closed by a QTest click on their buttons), groups
// and blocks, the display order, the stacked selection, the internal block insert and
// the paste of a picture or a text from the desktop clipboard.
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "app/commands/dialog_launchers.h"
#include "app/commands/work/selection_input.h"
#include "app/dialogs/file_browser/cad_thum.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "app/main/file_dialog_driver.h"
#include "app/main/save_dialog_panels.h"
#include "components/dialogs/ot_save_dialog.h"
#include "model/environment/settings_folder.h"
#include "model/environment/main_settings.h"
#include "app/window/render/render_shared.h"
#include "app/commands/paste/paste_test_fixture.h"
#include "app/dialogs/block_dialog_contracts.h"
#include "model/entities/block_content.h"
#include "model/records/string_pool.h"
#include "platform/message_box.h"

namespace kvtest {
namespace {

// A dialog with the two buttons of the transform dialogs; a QTest click on the chosen
// one closes it once it runs.
struct TClickedDialog : QDialog {
  // Both buttons are children of the dialog, so Qt deletes them with it. The member initialisers
  // run before the constructor body, which can therefore lay them out and connect them straight
  // away.
  QPushButton* Ok = new QPushButton(QStringLiteral("OK"), this);
  QPushButton* Copy = new QPushButton(SjisToQString("コピー"), this);
  TClickedDialog() {
    auto* row = new QHBoxLayout(this);
    row->addWidget(Ok);
    row->addWidget(Copy);
    QObject::connect(Ok, &QPushButton::clicked, this, [this] { done(mrDialogOk); });
    // The result 6 is what tells the copy button from OK: it comes back from exec() and goes
    // through ShowModal unchanged to the command that opened the dialog.
    QObject::connect(Copy, &QPushButton::clicked, this, [this] { done(6); });
  }
  // The click is queued before exec() because exec() blocks until the dialog closes. The zero
  // timer fires inside the dialog's own event loop, and with the button as its context it is
  // dropped if the button is gone.
  int Run(bool ByCopy) {
    QPushButton* b = ByCopy ? Copy : Ok;
    QTimer::singleShot(0, b, [b] { QTest::mouseClick(b, Qt::LeftButton); });
    return exec();
  }
};

struct TDialogValues {
  static inline bool ByCopy = false;
  static inline std::uint8_t Mode = 1;
  static inline double Angle = 0, DX = 0, DY = 0, Ratio = 1;
  static inline std::int32_t Count = 1;
};

// Ignores the parameters it is offered and answers from TDialogValues, so the outcome depends on
// what the test has set and not on the command's defaults.
struct TTestRotate : TRotateDialogContract {
  TClickedDialog D;
  void SetParams(std::uint8_t, std::int32_t, double) override {}
  void GetParams(std::uint8_t& Mode, std::int32_t& Count, double& Angle) override {
    Mode = TDialogValues::Mode, Count = TDialogValues::Count, Angle = TDialogValues::Angle;
  }
  int ShowModal() override { return D.Run(TDialogValues::ByCopy); }
};
struct TTestMove : TMoveDialogContract {
  TClickedDialog D;
  void SetParams(std::int32_t, double, double, double, double) override {}
  // DY comes before DX in this contract. The two unnamed values are left as the caller passed
  // them.
  void GetParams(std::int32_t& Count, double&, double&, double& DY, double& DX) override {
    Count = TDialogValues::Count, DX = TDialogValues::DX, DY = TDialogValues::DY;
  }
  int ShowModal() override { return D.Run(TDialogValues::ByCopy); }
};
struct TTestScale : TScaleDialogContract {
  TClickedDialog D;
  void SetParams(std::uint8_t, std::int32_t, double, double, double) override {}
  void GetParams(std::uint8_t& Mode, std::int32_t& Count, double& Y, double& X, double& R) override {
    // Mode is fixed at 1 here, so a TDialogValues::Mode left over from an earlier turn has no
    // effect on a scale. One ratio serves both axes and R.
    Mode = 1, Count = TDialogValues::Count, Y = X = R = TDialogValues::Ratio;
  }
  int ShowModal() override { return D.Run(TDialogValues::ByCopy); }
};
// Answers "B1" without opening a window, but still puts the name through BlockNameRefusal. An
// empty refusal text counts as accepted; with any other text the dialog reports a cancel.
struct TTestBlockName : TBlockNameDialogContract {
  int ShowModal() override {
    Name = "B1";
    return BlockNameRefusal(Name, Names).empty() ? mrBlockOk : mrBlockCancel;
  }
};
// Chooses the block at index 0 as an array of 3 columns and 2 rows with pitches of 10 and 20. The
// insert tests below rely on these numbers.
struct TTestBlockInsert : TBlockInsertDialogContract {
  int ShowModal() override {
    Block = 0, XCount = 3, YCount = 2, XPitch = 10, YPitch = 20;
    return mrBlockOk;
  }
};

// The block management stand-in: OK renames the drawing's first block and reports a
// change, the other button closes it unchanged.
struct TTestBlockDel : TBlockDelDialogContract {
  TClickedDialog D;
  int ShowModal() override {
    const int r = D.Run(TDialogValues::ByCopy);
    // With no drawing or no blocks OK still returns mrDialogOk, but Changed is not set.
    if (r == mrDialogOk && Drawing && !Drawing->Blocks.empty()) {
      Drawing->Blocks[0].Name = "RENAMED";
      Changed = true;
    }
    return r;
  }
};

class SelectionEditsTest : public TPasteTest {
protected:
  void SetUp() override {
    TPasteTest::SetUp();
    ParamDialogFactories().Rotate = [] { return std::make_unique<TTestRotate>(); };
    ParamDialogFactories().Move = [] { return std::make_unique<TTestMove>(); };
    ParamDialogFactories().Scale = [] { return std::make_unique<TTestScale>(); };
    BlockDialogFactories().BlockName = [] { return std::make_unique<TTestBlockName>(); };
    BlockDialogFactories().BlockInsert = [] { return std::make_unique<TTestBlockInsert>(); };
    BlockDialogFactories().BlockDel = [] { return std::make_unique<TTestBlockDel>(); };
    TDialogValues::ByCopy = false, TDialogValues::Mode = 1, TDialogValues::Count = 1;
    TDialogValues::Angle = TDialogValues::DX = TDialogValues::DY = 0, TDialogValues::Ratio = 1;
  }
  void TearDown() override {
    ParamDialogFactories() = TParamDialogFactories{};
    BlockDialogFactories() = TBlockDialogFactories{};
    // Line width mode and thick line display live in shared render state, which would otherwise
    // carry over from the line width test.
    ResetRenderShared();
    TPasteTest::TearDown();
  }
  // Enters the selection mode first, then uses its own select-all button, so the selection frame
  // and tags come about as they do for a user.
  void SelectAll() {
    StartMode("SB_Mode99");
    Sub->Selection().SI_Select_SB_SelAllClick();
  }
  // A definition (group or named block) holding one line, with an insert of it.
  std::uint32_t AddBlockWithInsert(bool Named, double X) {
    TBlockG b;
    // Taking the next number from the drawing's own counter keeps this id apart from those of
    // blocks the commands create later.
    b.BHandle = std::uint32_t(++W->Ids.LastBlockId);
    b.External = Named;
    b.Name = Named ? "N" + std::to_string(b.BHandle) : "";
    b.Loaded = true;
    TCadRec& c = W->BlockRecs.Append();
    // The line runs from 0 to 5 along x. OwnerBHandle ties it to its definition, and 900 plus the
    // block id gives each definition's line a different handle.
    c.Kind = CadKind::Line, c.Attr.LStyle = 1, c.X2 = 5, c.OwnerBHandle = b.BHandle, c.Handle = 900 + b.BHandle;
    UpdateLineExtents(c);
    W->Blocks.push_back(b);
    // Runs after both the record and the block are in their lists, since it works out from the two
    // together which records belong to which block.
    RecomputeBlockRanges(W->BlockRecs, W->Blocks);
    TCadRec& ins = W->Elements.Append();
    ins.Kind = CadKind::Insert, ins.Attr.LStyle = 1, ins.BHandle = b.BHandle, ins.BX = X, ins.XScale = ins.YScale = 1;
    ins.XLine = ins.YLine = 1;
    ins.Handle = std::uint32_t(++W->Ids.LastEntityId);
    // The box is filled in by hand to match the line of length 5, because the insert is appended
    // directly and not made by a command.
    ins.Box.OrgX = X, ins.Box.Width = 5, ins.Box.Height = 1, ins.Box.BaseX = X, ins.Box.BaseType = 5;
    // The element list was changed behind the drawing's back, so its index has to be rebuilt
    // before anything looks elements up.
    W->InvalidateElementIndex();
    return b.BHandle;
  }
};

TEST_F(SelectionEditsTest, TurnMoveMirrorAndScaleByDialog) {
  // Ends at 10 and 20 put the frame's centre, the pivot of the turns below, at x = 15. Element
  // numbers start at 1, so this line is Elements[1].
  Line(10, 0, 20, 0);
  W->OpeUndo.Save();
  SelectAll();
  ASSERT_NEAR(W->SelFrame.BaseX, 15, 1e-9);
  TDialogValues::Mode = 4, TDialogValues::Count = 3;  // left 90 degrees, three times
  Main->PMK_Sel_Modi_RotClick();
  ASSERT_EQ(W->Elements.Count(), 1);
  // The first point lies 5 left of the pivot (15, 0). Three left turns of 90 degrees carry it to
  // (15, -5), (20, 0) and then (15, 5); without copying just the last position remains.
  EXPECT_NEAR(W->Elements[1].X1, 15, 1e-9);  // 270 degrees in all
  EXPECT_NEAR(W->Elements[1].Y1, 5, 1e-9);
  Main->PMK_Undo->trigger();
  SelectAll();
  TDialogValues::ByCopy = true;
  Main->PMK_Sel_Modi_RotClick();
  // The original plus three copies, one for each turn.
  ASSERT_EQ(W->Elements.Count(), 4);
  const double ends[3][2] = {{15, -5}, {20, 0}, {15, 5}};  // the first point at 90, 180, 270
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(W->Elements[2 + k].X1, ends[k][0], 1e-9) << k;
    EXPECT_NEAR(W->Elements[2 + k].Y1, ends[k][1], 1e-9) << k;
  }
  EXPECT_EQ(W->Elements[1].Attr.Tag, 0);
  EXPECT_EQ(W->Elements[4].Attr.Tag, 1);  // the last copies are the selection
  // Moving by 100 in an area of 1/100 moves by 1 on the sheet.
  Main->PMK_Undo->trigger();
  // Set before the move, which converts the distance entered by the area's scale: 100 * 1 / 100 =
  // 1, so x goes from 10 to 11.
  W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 100;
  SelectAll();
  TDialogValues::ByCopy = false, TDialogValues::Count = 1, TDialogValues::DX = 100;
  const std::int32_t undo = UndoSteps();
  Main->PMK_Sel_Modi_MovClick();
  EXPECT_NEAR(W->Elements[1].X1, 11, 1e-9);
  EXPECT_EQ(UndoSteps(), undo + 1);
  // "左右反転" about the frame centre's vertical; by the copy button twice: one copy.
  TDialogValues::Mode = 2;
  SelectAll();
  Main->PMK_Sel_Modi_RotClick();
  // The line now runs from 11 to 21 with its centre at 16, so the mirror swaps the ends: 2 * 16 -
  // 11 = 21 and 2 * 16 - 21 = 11.
  EXPECT_NEAR(W->Elements[1].X1, 21, 1e-9);
  EXPECT_NEAR(W->Elements[1].X2, 11, 1e-9);
  TDialogValues::ByCopy = true, TDialogValues::Count = 2;
  SelectAll();
  Main->PMK_Sel_Modi_RotClick();
  EXPECT_EQ(W->Elements.Count(), 2);
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(W->Elements[i].Attr.Tag, 0);
  // Scale by 2 about the frame's centre.
  TDialogValues::ByCopy = false, TDialogValues::Count = 1, TDialogValues::Ratio = 2;
  // Drops the mirrored copy directly, which again calls for a new index. One line of length 10 is
  // left to be scaled to 20.
  W->Elements.SetLength(1);
  W->InvalidateElementIndex();
  SelectAll();
  Main->PMK_Sel_Modi_SSClick();
  // The mirror may have left X1 greater than X2, so the length is compared without its sign.
  EXPECT_NEAR(std::fabs(W->Elements[1].X1 - W->Elements[1].X2), 20, 1e-9);
}

TEST_F(SelectionEditsTest, CopiesOfAGroupInsertGetTheirOwnDefinitionAndObliqueBlocksStopTheScale) {
  const std::uint32_t group = AddBlockWithInsert(false, 0);
  const std::uint32_t named = AddBlockWithInsert(true, 20);
  SelectAll();
  TDialogValues::ByCopy = true, TDialogValues::DX = 50;
  Main->PMK_Sel_Modi_MovClick();
  ASSERT_EQ(W->Elements.Count(), 4);
  // Elements 3 and 4 are the copies of the group's and the named block's inserts. The group's copy
  // points to a definition of its own, while the named block stays shared, hence three blocks and
  // not four.
  EXPECT_NE(W->Elements[3].BHandle, group);
  EXPECT_EQ(W->Elements[4].BHandle, named);
  EXPECT_EQ(W->Blocks.size(), 3u);
  // An oblique named block among the selection: the warning and nothing scaled.
  W->Elements[2].Box.Angle = M_PI / 6;
  SelectAll();
  const double x = W->Elements[1].BX;
  TDialogValues::ByCopy = false, TDialogValues::Ratio = 2;
  // The answer is queued first because the warning comes up while the click is still running.
  PushQueuedMessageBoxAnswer(mrOk);
  Main->PMK_Sel_Modi_SSClick();
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text,
            "複数選択時に回転角度が斜めのブロックを含む場合は回転できません！");
  // Compared exactly, as a refused scale must not have touched the value at all. The refusal also
  // clears the selection, which the loop checks.
  EXPECT_EQ(W->Elements[1].BX, x);
  for (const TCadRec& r : W->Elements) EXPECT_EQ(r.Attr.Tag, 0);
}

TEST_F(SelectionEditsTest, BlocksFromTheSelection) {
  // Two areas: refused.
  W->Areas.resize(2);
  Line(0, 0, 2, 0);
  Line(0, 5, 2, 5).Attr.ParentNo = 1;
  SelectAll();
  // Tags the line of area 1 directly, so the selection spans both areas whatever the select-all
  // took.
  W->Elements[2].Attr.Tag = 1;
  PushQueuedMessageBoxAnswer(mrOk);
  Main->PMK_Sel_GroupOkClick();
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "同一エリアのデータを選択してください。");
  EXPECT_TRUE(W->Blocks.empty());
  // A 2-unit line at 1/50 is stored 100 long, inserted at 1/50.
  W->Elements.SetLength(1);
  W->Areas.resize(1);
  W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 50;
  W->InvalidateElementIndex();
  const std::uint32_t group = AddBlockWithInsert(false, 10);
  const std::uint32_t named = AddBlockWithInsert(true, 20);
  SelectAll();
  Main->PMK_Sel_BlockOkClick();
  ASSERT_EQ(W->Elements.Count(), 1);
  const TCadRec& ins = W->Elements[1];
  ASSERT_EQ(ins.Kind, CadKind::Insert);
  // The block's contents are stored at full size and the insert brings them back to the sheet: 2 *
  // 50 = 100 in the block, 100 / 50 = 2 on the sheet.
  EXPECT_NEAR(ins.XScale, 1.0 / 50, 1e-12);
  const std::int32_t made = FindBlockIndex(W->Blocks, ins.BHandle);
  ASSERT_GE(made, 0);
  EXPECT_EQ(W->Blocks[std::size_t(made)].Name, "B1");
  // A negative index means that no block has this id.
  EXPECT_LT(FindBlockIndex(W->Blocks, group), 0);  // the group dissolved into the block
  const TBlockRun run = FindBlockContent(W->Blocks[std::size_t(made)], W->BlockRecs);
  int lines = 0, nested = 0;
  // The run's Last is included.
  for (std::int32_t i = run.First; i <= run.Last; ++i) {
    const TCadRec& c = W->BlockRecs[i];
    if (c.Kind == CadKind::Line) ++lines;
    if (c.Kind == CadKind::Insert && c.BHandle == named) ++nested;
    if (c.Kind == CadKind::Line && c.Y1 == c.Y2 && c.X1 <= 0 && std::fabs(c.X2 - c.X1 - 100) < 1e-9) lines += 10;
  }
  EXPECT_EQ(nested, 1);
  EXPECT_GE(lines, 12);  // the 2-unit line as 100, and the group's line
  // Released again: one level.
  SelectAll();
  Main->PMK_Sel_BlockReleaseClick(1);
  // The 2-unit line, the group's line and the insert of the named block, which one level of
  // release leaves whole.
  EXPECT_GE(W->Elements.Count(), 3);
}

TEST_F(SelectionEditsTest, ReleaseReportsAngledBlocksLeftAndABlockExportsAsItsLines) {
  // An insert scaled unevenly whose block holds an insert at 30 degrees stays whole.
  TBlockG inner, outer;
  inner.BHandle = std::uint32_t(++W->Ids.LastBlockId);
  inner.External = true, inner.Name = "IN", inner.Loaded = true;
  outer.BHandle = std::uint32_t(++W->Ids.LastBlockId);
  outer.External = true, outer.Name = "OUT", outer.Loaded = true;
  TCadRec& c = W->BlockRecs.Append();
  c.Kind = CadKind::Line, c.Attr.LStyle = 1, c.X2 = 5, c.OwnerBHandle = inner.BHandle, c.Handle = 901;
  UpdateLineExtents(c);
  // The outer block holds nothing but this insert of the inner one, turned by 30 degrees. Together
  // with the uneven scale of 2 by 1 below it makes the release impossible.
  TCadRec& n = W->BlockRecs.Append();
  n.Kind = CadKind::Insert, n.Attr.LStyle = 1, n.BHandle = inner.BHandle, n.OwnerBHandle = outer.BHandle;
  n.XScale = n.YScale = 1, n.XLine = n.YLine = 1, n.Box.Angle = M_PI / 6, n.Handle = 902;
  W->Blocks.push_back(inner);
  W->Blocks.push_back(outer);
  RecomputeBlockRanges(W->BlockRecs, W->Blocks);
  TCadRec& ins = W->Elements.Append();
  ins.Kind = CadKind::Insert, ins.Attr.LStyle = 1, ins.BHandle = outer.BHandle, ins.XScale = 2, ins.YScale = 1;
  ins.XLine = ins.YLine = 1, ins.Handle = std::uint32_t(++W->Ids.LastEntityId);
  ins.Box.Width = 10, ins.Box.Height = 3, ins.Box.BaseType = 5;
  W->InvalidateElementIndex();
  SelectAll();
  PushQueuedMessageBoxAnswer(mrOk);
  Main->PMK_Sel_BlockReleaseClick(1);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "1個の要素は角度付きﾌﾞﾛｯｸが含まれるため分解できませんでした");
  // The refused element must still be there as the same single insert, not half taken apart.
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(W->Elements[1].Kind, CadKind::Insert);

  // A block made of two lines exports as a block whose insert gives those lines again.
  W->Elements.SetLength(0);
  // Elements, blocks and block records go together, since inserts refer to blocks by id and blocks
  // to ranges of the records.
  W->Blocks.clear();
  W->BlockRecs.SetLength(0);
  W->InvalidateElementIndex();
  Line(0, 0, 2, 0);
  Line(1, 5, 4, 9);
  SelectAll();
  Main->PMK_Sel_BlockOkClick();
  ASSERT_EQ(W->Elements.Count(), 1);
  ASSERT_EQ(W->Elements[1].Kind, CadKind::Insert);
  QDir().mkpath(QString::fromStdString(Files.Os("out")));
  // The test types a bare file name, so the folder comes from this setting and the extension from
  // the export.
  DataFolders.Dxf = Files.Path("out") + "\\";
  UseLastPath = false;
  // Registered before OUTClick, which does not return until the dialog has been accepted.
  WhenDialogShows<TOtSaveDialog>([this](TOtSaveDialog& D) {
    Main->SavePanels->SetOutBlockChoice(1);  // blocks as blocks
    TypeFileName(D, QStringLiteral("blocks"));
    D.accept();
  });
  Main->OUTClick(2);
  ASSERT_TRUE(Files.Exists("out/blocks.DXF")) << Files.Entries("out").join(QLatin1Char(' ')).toStdString();
  QProcess py;
  // Reads the file back with ezdxf, independently of the program's own reader. virtual_entities()
  // yields the block's contents with the insert's position and scale applied, and sorting by start
  // x fixes the order of the output. The test needs Python 3 with ezdxf at this path.
  py.start(QStringLiteral("/usr/bin/python3"),
           {QStringLiteral("-c"),
            QStringLiteral("import ezdxf, sys\n"
                           "d = ezdxf.readfile(sys.argv[1])\n"
                           "ins = d.modelspace().query('INSERT')\n"
                           "print(len(ins), len(d.modelspace().query('LINE')))\n"
                           "for e in sorted(ins[0].virtual_entities(), key=lambda e: e.dxf.start.x):\n"
                           "    s, t = e.dxf.start, e.dxf.end\n"
                           "    print('%s %.6f %.6f %.6f %.6f' % (e.dxftype(), s.x, s.y, t.x, t.y))"),
            QString::fromStdString(Files.Os("out/blocks.DXF"))});
  // The limit is in milliseconds, two minutes. A process that cannot be started also fails here.
  ASSERT_TRUE(py.waitForFinished(120000));
  const std::string out = py.readAllStandardOutput().toStdString();
  // The first line means one INSERT and no loose LINE in the model space; the rest are the two
  // lines at their original coordinates.
  EXPECT_EQ(out,
            "1 0\n"
            "LINE 0.000000 0.000000 2.000000 0.000000\n"
            "LINE 1.000000 5.000000 4.000000 9.000000\n")
      << py.readAllStandardError().toStdString();
}

TEST_F(SelectionEditsTest, DisplayOrderAndStackedSelection) {
  // Writes the list order as letters, handle 1 as A, 2 as B and 3 as C.
  auto order = [&] {
    std::string s;
    for (const TCadRec& r : W->Elements) s += char('A' + r.Handle - 1);
    return s;
  };
  // B, the middle one of A, B, C, is moved each time. 1 and 3 bring it to the end of the list, 2
  // and 4 to the start; from the middle, one step and the whole way give the same order.
  struct Case {
    int Tag;
    const char* Expect;
  } cases[] = {{3, "ACB"}, {4, "BAC"}, {1, "ACB"}, {2, "BAC"}};
  for (const Case& k : cases) {
    W->Elements.SetLength(0);
    // Starting the ids again gives the three lines the handles 1 to 3 in every round, which the
    // letters depend on.
    W->Ids.LastEntityId = 0;
    Line(0, 0, 1, 0), Line(0, 1, 1, 1), Line(0, 2, 1, 2);
    SelectAll();
    // Select-all is there to set up the selection mode; the tags are then cut down to B alone.
    for (TCadRec& r : W->Elements) r.Attr.Tag = r.Handle == 2 ? 1 : 0;
    if (k.Tag <= 2) Main->PMK_Sel_DspOrder5Click(k.Tag);
    else Main->PMK_Sel_DspOrder6Click(k.Tag);
    EXPECT_EQ(order(), k.Expect) << k.Tag;
  }
  W->Elements.SetLength(0);
  // Three lines on the same spot, so that the command has a stack to step through. From element 2,
  // argument 1 selects element 3 and argument 3 selects element 1.
  for (int i = 0; i < 3; ++i) Line(0, 0, 10, 0);
  W->InvalidateElementIndex();
  W->Elements[2].Attr.Tag = 1;
  Main->PMK_Sel_SelClick(1);
  EXPECT_EQ(W->Elements[3].Attr.Tag, 1);
  EXPECT_EQ(W->Elements[2].Attr.Tag, 0);
  W->Elements[3].Attr.Tag = 0, W->Elements[2].Attr.Tag = 1;
  Main->PMK_Sel_SelClick(3);
  EXPECT_EQ(W->Elements[1].Attr.Tag, 1);
  W->Elements[1].Attr.Tag = 0, W->Elements[3].Attr.Tag = 1;
  // With the last element of the stack already selected, argument 2 leaves the selection there.
  Main->PMK_Sel_SelClick(2);
  EXPECT_EQ(W->Elements[3].Attr.Tag, 1);
}

TEST_F(SelectionEditsTest, InternalBlockArrayInsertWidensByThePitches) {
  AddBlockWithInsert(true, 0);
  // Removes the insert but keeps the definition, which is all the insert dialog needs to offer a
  // block.
  W->Elements.SetLength(0);
  W->InvalidateElementIndex();
  Main->N16Click();
  ASSERT_EQ(Main->OpeType, 3);
  // The array is one insert record carrying its column and row counts, not six separate inserts.
  ASSERT_EQ(Sets().ClipRecCount(), 1);
  const TCadRec& r = Sets().ClipRecs[1];
  EXPECT_EQ(r.XLine, 3);
  EXPECT_EQ(r.YLine, 2);
  const double cw = 5, ch = 2;  // a horizontal content line widens to a side of 2
  // The pitches count between the copies: (3 - 1) * 10 = 20 is added to the width and (2 - 1) * 20
  // = 20 to the height, giving 25 by 22.
  EXPECT_NEAR(r.Box.Width, cw + 20, 1e-9);
  EXPECT_NEAR(r.Box.Height, ch + 20, 1e-9);
  Click(30, 30);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(W->Elements[1].Kind, CadKind::Insert);
}

TEST_F(SelectionEditsTest, BlockInsertItemsOfTheInsertMenuAndThePopupAndBlockManagement) {
  AddBlockWithInsert(true, 0);
  W->Elements.SetLength(0);
  W->InvalidateElementIndex();
  ASSERT_TRUE(Main->N20 && Main->N21 && Main->MK_BDel);
  EXPECT_TRUE(Main->PM_Insert->actions().contains(Main->N20));
  EXPECT_TRUE(Main->PM_Sel->actions().contains(Main->N21));
  for (QAction* item : {Main->N20, Main->N21}) {
    StartMode("SB_Mode99");
    item->trigger();
    EXPECT_EQ(Main->OpeType, 3) << item->objectName().toStdString();
    ASSERT_EQ(Sets().ClipRecCount(), 1);
    EXPECT_EQ(Sets().ClipRecs[1].XLine, 3);
    // Ends the pending placement so that the second item starts from a clean selection mode.
    Key(VK_ESCAPE);
  }
  // Block management: a change is one undo generation, a close without one none.
  StartMode("SB_Mode99");
  std::int32_t undo = UndoSteps();
  TDialogValues::ByCopy = true;
  Main->MK_BDel->trigger();
  EXPECT_EQ(UndoSteps(), undo);
  EXPECT_NE(W->Blocks[0].Name, "RENAMED");
  TDialogValues::ByCopy = false;
  Main->MK_BDel->trigger();
  EXPECT_EQ(W->Blocks[0].Name, "RENAMED");
  EXPECT_EQ(UndoSteps(), undo + 1);
  // Without the dialog installed the user is told so.
  BlockDialogFactories().BlockDel = nullptr;
  PushQueuedMessageBoxAnswer(mrOk);
  Main->MK_BDel->trigger();
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_NE(ShownMessageBoxes().back().Request.Text.find("ブロックデータの削除と名称変更"), std::string::npos);
  EXPECT_EQ(UndoSteps(), undo + 1);
}

TEST_F(SelectionEditsTest, ExternalReferenceItemsInsertWithTheLinkSwitchOn) {
  ASSERT_TRUE(Main->N15 && Main->N19 && Main->N56);
  const bool link = ThumLinkFile;
  for (QAction* item : {Main->N15, Main->N19, Main->N56}) {
    bool shown = false, linkOn = false, refMode = false;
    // The switches are sampled while the browser is open, because both are put back once it
    // closes. Escape leaves it without choosing a file; the captured locals stay valid because
    // trigger() returns after the dialog has closed.
    WhenDialogShows<TFCadThum>([&](TFCadThum& D) {
      shown = true;
      linkOn = ThumLinkFile;
      refMode = Main->ExternalRefMode;
      QTest::keyClick(&D, Qt::Key_Escape);
    });
    item->trigger();
    EXPECT_TRUE(shown) << item->objectName().toStdString();
    EXPECT_TRUE(linkOn);
    EXPECT_TRUE(refMode);
    EXPECT_FALSE(Main->ExternalRefMode);
    EXPECT_EQ(ThumLinkFile, link);  // the browser's own switch comes back
  }
}

TEST_F(SelectionEditsTest, LineWidthMenuChoosesTheScreenWidths) {
  ASSERT_TRUE(Main->PMK_TLineData && Main->PMK_TLinePen && Main->PMK_TLineLay);
  struct Case {
    QAction* Item;
    std::uint8_t Mode;
  } cases[] = {{Main->PMK_TLinePen, 1}, {Main->PMK_TLineLay, 2}, {Main->PMK_TLineData, 3}};
  for (const Case& c : cases) {
    c.Item->trigger();
    EXPECT_EQ(RenderShared().DisplayWidthMode, c.Mode);
    // Comparing addresses makes this an exclusive check: the item just triggered is ticked and the
    // other two are not.
    for (const Case& o : cases) EXPECT_EQ(o.Item->isChecked(), &o == &c) << int(c.Mode);
  }
  // A thick pen shows a thin line thick only while the widths come from the pens.
  RenderShared().ShowThickLines = true;
  // A pen of 2.0 against the line's own width of 0.1 makes the two modes clearly different on
  // screen.
  W->DrawData.Pens[1].Width = 2.0;
  TCadRec& l = Line(0, 0, 100, 0);
  l.Attr.LineUseWidthSw = UseSw::Own;
  l.Attr.LineWidth = 0.1;
  // Counts the pixels that differ from the background in a column through the middle of the line,
  // 20 up and 20 down. The background is sampled 30 pixels above, outside that range, so even a
  // thick line does not reach it.
  auto thickness = [&] {
    W->SetXorPreview(1, 0);
    W->DrawArea->Repaint();
    const QImage img = BackBuffer();
    const QPoint p = PixelOf(50, 0);
    const QRgb bg = img.pixel(p.x(), p.y() - 30);
    int n = 0;
    for (int dy = -20; dy <= 20; ++dy)
      if (img.pixel(p.x(), p.y() + dy) != bg) ++n;
    return n;
  };
  Main->PMK_TLinePen->trigger();
  const int byPen = thickness();
  Main->PMK_TLineData->trigger();
  const int own = thickness();
  // Only the relation is checked, since the number of pixels depends on the zoom.
  EXPECT_GT(byPen, own);
}

TEST_F(SelectionEditsTest, DesktopClipboardPictureAndText) {
  QImage image(378, 189, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QGuiApplication::clipboard()->setImage(image);
  Main->PMK_ComGraPasteClick();
  ASSERT_EQ(Main->OpeType, 3);
  ASSERT_EQ(Sets().PlaceRecCount(), 1);
  const TCadRec& pic = Sets().PlaceRecs[1];
  EXPECT_EQ(pic.Kind, CadKind::Image);
  // The 378 x 189 pixels become 100 x 50 units, and the base point is the middle of the picture,
  // 50 and 25.
  EXPECT_DOUBLE_EQ(pic.Box.Width, 100);
  EXPECT_DOUBLE_EQ(pic.Box.Height, 50);
  EXPECT_DOUBLE_EQ(pic.Box.BaseX, 50);
  EXPECT_DOUBLE_EQ(pic.Box.BaseY, 25);
  Click(50, 25);
  ASSERT_EQ(W->Elements.Count(), 1);
  EXPECT_EQ(W->Elements[1].Kind, CadKind::Image);
  EXPECT_EQ(W->Pictures.Count(), 1);
  // Ends the picture placement before the text is pasted.
  QTest::keyClick(W->DrawArea, Qt::Key_Escape);
  // Text alone: a text element of text style 3, and the popup's picture item stays off.
  TIni_MojiSyu& style = W->DrawData.TextStyles[3];
  // Values chosen to differ from one another, so a mixed-up field would show in the checks below.
  style.PenNo = 7, style.Height = 5, style.Width = 4, style.Spacing = 1;
  Main->TextType = 3;
  // Setting the text replaces the picture on the clipboard, so the paste finds text alone.
  QGuiApplication::clipboard()->setText(QStringLiteral("A{b}\r\nc"));
  Main->PMK_ComGraPasteClick();
  ASSERT_EQ(Sets().PlaceRecCount(), 1);
  const TCadRec& t = Sets().PlaceRecs[1];
  ASSERT_EQ(t.Kind, CadKind::Text);
  EXPECT_EQ(t.Attr.PenNo, 7);
  EXPECT_DOUBLE_EQ(t.Height, 5);
  EXPECT_DOUBLE_EQ(t.Width, 4);
  std::string s;
  std::int32_t id = t.TextId;
  StrPoolGet(Sets().PlaceTexts, id, s);
  // Braces are escaped with a backslash and the CR LF pair becomes a single \P, so the two lines
  // stay one text element.
  EXPECT_EQ(s, "A\\{b\\}\\Pc");
  QMenu* cp = Sub->Selection().PM_CP;
  ASSERT_NE(cp, nullptr);
  QAction* gra = cp->findChild<QAction*>(QStringLiteral("PMK_CP_GraPaste"));
  ASSERT_NE(gra, nullptr);
  // The popup works out which items are enabled when it is about to show, so emitting the signal
  // is enough to refresh the state without opening the menu.
  emit cp->aboutToShow();
  EXPECT_FALSE(gra->isEnabled());
  QGuiApplication::clipboard()->setImage(image);
  emit cp->aboutToShow();
  EXPECT_TRUE(gra->isEnabled());
  Main->TextType = 0;
}

}  // namespace
}  // namespace kvtest
