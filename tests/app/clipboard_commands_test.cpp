// Copy, cut, delete and paste over the internal clipboard between drawings, with the
// picture the copy puts on the desktop clipboard.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/window/clipboard/paste_preparation.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/records/string_pool.h"
#include "platform/file_system.h"
#include "platform/scratch_folder.h"

namespace kvtest::clipboard_commands_test {  // own namespace: the test sources are compiled several to a unit

using kvtest::TAppTest;

namespace {
// The tests call the main window's copy, cut, delete and paste handlers directly, then read the
// two sets those fill: the clipboard (ClipRecs and its blocks) and the placement set (PlaceRecs
// and its blocks). A copy fills both. A paste builds the placement set again from the clipboard,
// so the tests edit the drawing or switch windows between the two calls. The builders here make
// records that are already selected (Tag 1), except those inside a block. Record arrays are
// indexed from 1, Areas and Blocks from 0.
TCadRec Line(double X1, double Y1, double X2, double Y2, int Area = 0) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.X1 = X1;
  r.Y1 = Y1;
  r.X2 = X2;
  r.Y2 = Y2;
  r.Attr.ParentNo = static_cast<std::uint8_t>(Area);
  r.Box.AreaNo = r.Attr.ParentNo;
  r.Attr.PenNo = 1;
  r.Attr.LStyle = 1;
  r.Attr.Tag = 1;
  return r;
}

// The insert finds its block by handle, so AddBlock must have given the drawing a block with the
// same number. Its own Handle stays at the default unless a test sets it.
TCadRec Insert(std::uint32_t Block) {
  TCadRec r;
  r.Kind = CadKind::Insert;
  r.BHandle = Block;
  r.Attr.Tag = 1;
  return r;
}

// A block of one line of Length.
void AddBlock(TFCadMDI& W, std::uint32_t Id, const std::string& Name, double Length) {
  TCadRec r = Line(0, 0, Length, 0);
  // Line marks its record as selected, but this one belongs to a block and is not a selectable
  // element, so the mark is taken off.
  r.Attr.Tag = 0;
  r.OwnerBHandle = Id;
  r.Handle = 100 + Id;
  W.BlockRecs.Append(r);
  TBlockG b;
  b.BHandle = Id;
  b.Name = Name;
  // The range is inclusive and counts from 1, so the count just after the append is the index of
  // the new record. The second block added to an empty drawing gets 2 to 2.
  b.FirstRec = b.LastRec = W.BlockRecs.Count();
  W.Blocks.push_back(b);
}

TCadCutArea Area(std::int32_t Id, double Scale, std::int32_t Den) {
  TCadCutArea a;
  a.AreaId = Id;
  a.Scale = Scale;
  a.ScaleDen = Den;
  a.Width = a.Height = 100;
  return a;
}
}  // namespace

class ClipboardCommandsTest : public TAppTest {
protected:
  // The base set-up must come first because it creates Main. Start then opens the first drawing
  // window, which becomes A.
  void SetUp() override {
    TAppTest::SetUp();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    A = Windows()[0];
    // State 2 lets the records of a layer be copied; the table test below sets a single layer to 1
    // to lock it. Without this fill the results would depend on the layer states of a new drawing.
    for (TFCadMDI* w : {A}) w->DrawData.LayerStates.fill(2);
  }
  // Opens a further drawing with the same layer states as A. Tests that paste into it call
  // SelectDrawing first, so that it is the current drawing whatever the opening did.
  TFCadMDI* Second() {
    TFCadMDI* w = NewWindow();
    w->DrawData.LayerStates.fill(2);
    return w;
  }
  // The sets belong to the main window, not to a drawing, which is how a copy made in A can be
  // pasted into B. Being a reference, the result shows the state after the latest handler.
  TClipSets& Sets() { return Main->ClipSets; }
  TFCadMDI* A = nullptr;
};

TEST_F(ClipboardCommandsTest, ASelectionOverTwoAreasIsRefusedAndTheCutDeletesNothing) {
  // The drawing starts with one area at index 0; this adds the second one, which the line with
  // area number 1 lies in.
  A->Areas.push_back(Area(1, 1, 1));
  A->Elements.Append(Line(0, 0, 10, 0));
  Main->PMK_ComCopyClick();  // one area: the clipboard holds the line
  ASSERT_EQ(Sets().ClipRecCount(), 1);
  A->Elements.Append(Line(0, 5, 10, 5, 1));
  for (auto handler : {&TFCadMain::PMK_ComCopyClick, &TFCadMain::PMK_ComCutClick}) {
    // The refusal opens a message box, and the queued answer closes it. One answer is queued for
    // each handler because each shows its own box.
    PushQueuedMessageBoxAnswer(mrOk);
    // The list of shown boxes keeps growing through the loop, so the test compares with the count
    // before the call instead of with 1.
    const std::size_t shown = ShownMessageBoxes().size();
    (Main.get()->*handler)();
    ASSERT_EQ(ShownMessageBoxes().size(), shown + 1);
    EXPECT_EQ(ShownMessageBoxes().back().Request.Text, "同一エリアのデータを選択してください。");
    EXPECT_EQ(A->Elements.Count(), 2);
    EXPECT_EQ(Sets().ClipRecCount(), 1);
    // Y1 tells the lines apart: 0 is the line of the first copy, 5 would be the one added later.
    // The refused commands have left the earlier clipboard in place.
    EXPECT_EQ(Sets().ClipRecs[1].Y1, 0);
  }
}

// The placement set and the clipboard hold the selected records that may be copied
// (not on a locked layer), in the drawing's order, each with its index in the drawing,
// whatever share of the drawing is copied and however long the sets were before; with
// the dimension command's sub-mode its leading record comes first in the placement set.
TEST_F(ClipboardCommandsTest, TheCopyTakesTheCopyableRecordsInOrderWithTheirIndices) {
  // X1 and the layer both equal the index of the record. X1 thus identifies a record after it has
  // been moved, and locking layer 3 locks exactly record 3.
  for (int i = 1; i <= 10; ++i) {
    TCadRec r = Line(i, 0, i, 5);
    r.Attr.Layer = std::uint8_t(i);
    A->Elements.Append(r);
  }
  // No insert refers to these two blocks, yet their records are expected in both sets below: the
  // copy takes block records whether or not they are used.
  AddBlock(*A, 1, "P", 1);
  AddBlock(*A, 2, "Q", 2);
  // Indices start at 1, so 0 in LockedLayer or Lead means that there is none.
  struct Case {
    const char* Name;
    std::vector<int> Selected;  // empty: all
    int LockedLayer, Lead;
    std::vector<int> Place, Clip;
  };
  // The lead trades places with the first record and does not push the others along: with lead 6
  // the placement order is 6, 2, 3, 4, 5, 1, 7 and so on, while the clipboard keeps 1 to 10. A
  // lead on a locked layer is not copied at all, so the order then stays as drawn.
  const Case cases[] = {
      {"all", {}, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"two", {4, 9}, 0, 0, {4, 9}, {4, 9}},
      {"most, one locked", {1, 3, 4, 5, 6, 8, 9, 10}, 3, 0, {1, 4, 5, 6, 8, 9, 10}, {1, 4, 5, 6, 8, 9, 10}},
      {"half", {2, 4, 6, 8, 10}, 0, 0, {2, 4, 6, 8, 10}, {2, 4, 6, 8, 10}},
      {"all, a dimension's lead", {}, 0, 6, {6, 2, 3, 4, 5, 1, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"most, the lead locked", {}, 6, 6, {1, 2, 3, 4, 5, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    for (int i = 1; i <= 10; ++i) {
      TCadRec& r = A->Elements[i];
      // An empty selection list selects all ten records. The conditional applies to the whole "or"
      // expression, so a record gets 1 in either case.
      r.Attr.Tag = c.Selected.empty() || std::count(c.Selected.begin(), c.Selected.end(), i) ? 1 : 0;
      r.Attr.GeAttr1 = i == c.Lead ? 1 : 0;
      A->DrawData.LayerStates[std::size_t(i)] = i == c.LockedLayer ? 1 : 2;
    }
    // Sub-mode 4 together with a record whose GeAttr1 is 1 makes the copy move that record to the
    // front; the other cases run with 0.
    Main->SubMode = c.Lead ? 4 : 0;
    Main->PMK_ComCopyClick();
    // Reads a set either by the stored source index or by X1. Both must give the same list, which
    // proves that each index belongs to the record it came with.
    const auto sources = [](const TAry_CadRec& Recs, bool Index) {
      std::vector<int> out;
      for (const TCadRec& r : Recs) out.push_back(Index ? r.Attr.SrcIndex : int(r.X1));
      return out;
    };
    EXPECT_EQ(sources(Sets().PlaceRecs, true), c.Place) << c.Name;
    EXPECT_EQ(sources(Sets().PlaceRecs, false), c.Place) << c.Name;
    EXPECT_EQ(sources(Sets().ClipRecs, true), c.Clip) << c.Name;
    EXPECT_EQ(sources(Sets().ClipRecs, false), c.Clip) << c.Name;
    EXPECT_EQ(Sets().PlaceBlockRecs.Count(), 2) << c.Name;
    EXPECT_EQ(Sets().ClipBlockRecs.Count(), 2) << c.Name;
    // From here on the expected list is Clip, not Place: the set is refilled from the clipboard,
    // where the lead was never moved.
    Main->PrepareOnePaste();
    EXPECT_EQ(sources(Sets().PlaceRecs, false), c.Clip) << c.Name << ": the paste places the clipboard";
  }
  Main->SubMode = 0;
}

// Whenever the placement set a copy made is first used (by the paste mode of the copy
// and move commands, at once, or later), it is the set of the copy: what happened to the
// drawing or to the clipboard after the copy does not show in it.
TEST_F(ClipboardCommandsTest, ThePlacementSetUsedAfterOtherChangesIsTheCopys) {
  // Builds the same drawing from nothing for each case, since the cases delete or alter it. The
  // elements are the frame line (1), the title (2), the dimension's lead (3) and the insert (4).
  const auto fill = [&] {
    A->Elements.Clear();
    A->BlockRecs.Clear();
    A->Blocks.clear();
    AddBlock(*A, 1, "P", 3);
    TCadRec frame = Line(1, 0, 1, 5);
    frame.Attr.GeAttr1 = 10;  // a drawing-frame line: an ordinary line in the clipboard
    A->Elements.Append(frame);
    TCadRec title = Line(2, 0, 2, 5);
    title.Kind = CadKind::Text;
    title.Attr.GeAttr1 = 20;
    title.TextId = StrPoolAdd(A->Pool, "title");
    A->Elements.Append(title);
    TCadRec lead = Line(3, 0, 3, 5);
    lead.Attr.GeAttr1 = 1;  // the dimension's lead: first in the placement set
    A->Elements.Append(lead);
    A->Elements.Append(Insert(1));
  };
  // What a reader of the placement set sees.
  const auto seen = [&] {
    std::vector<std::string> out;
    for (const TCadRec& r : Sets().PlaceRecs) {
      std::string text;
      std::int32_t id = r.TextId;
      // The title is looked up in the texts of the placement set, not in the drawing's pool, so
      // this also checks that the text came along with its record.
      if (r.Kind == CadKind::Text) StrPoolGet(Sets().PlaceTexts, id, text);
      out.push_back(std::to_string(r.Kind) + " x" + std::to_string(r.X1) + " from " +
                    std::to_string(r.Attr.SrcIndex) + " role " + std::to_string(r.Attr.GeAttr1) + " " + text);
    }
    for (const TCadRec& r : Sets().PlaceBlockRecs) out.push_back("block record x" + std::to_string(r.X2));
    for (const TBlockG& b : Sets().PlaceBlocks) out.push_back("block " + b.Name);
    return out;
  };
  struct Case {
    const char* Name;
    std::function<void()> After;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"the copied elements deleted", [&] { A->DeleteSelection(); }},
      {"the drawing edited", [&] {
         // Each value differs from what fill sets, so a placement set that still looked into the
         // drawing would show x50, a block record at x7 or a block named Q.
         A->Elements[1].X1 = 50;
         A->BlockRecs[1].X2 = 7;
         A->Blocks[0].Name = "Q";
       }},
      {"a desktop paste with nothing to paste, which keeps the clipboard", [&] {
         const std::int32_t copied = Sets().ClipRecCount();
         QGuiApplication::clipboard()->clear();
         Main->PMK_ComGraPasteClick();
         ASSERT_EQ(Sets().ClipRecCount(), copied);
       }},
  };
  Main->SubMode = 4;
  fill();
  Main->PMK_ComCopyClick();
  // Read straight after the copy, this is the reference that the later reads in the loop must
  // equal.
  const std::vector<std::string> atOnce = seen();
  // Six entries: four elements, one block record and one block.
  ASSERT_EQ(atOnce.size(), 6u);
  EXPECT_EQ(atOnce[0], std::to_string(CadKind::Line) + " x3.000000 from 3 role 1 ");
  EXPECT_EQ(atOnce[1], std::to_string(CadKind::Text) + " x2.000000 from 2 role 20 title");
  EXPECT_EQ(atOnce[2], std::to_string(CadKind::Line) + " x1.000000 from 1 role 10 ");
  for (const Case& c : cases) {
    fill();
    Main->PMK_ComCopyClick();
    c.After();
    EXPECT_EQ(seen(), atOnce) << c.Name;
  }
  Main->SubMode = 0;
}

// An insert exploded by a paste into another drawing becomes elements whose ids follow
// the largest of the clipboard, its block records included.
TEST_F(ClipboardCommandsTest, ExplodedInsertsTakeIdsAboveTheClipboards) {
  AddBlock(*A, 1, "ABC", 10);  // its line's id is 101
  // The largest id among the copied elements is 5, but the block's line has 101. Counting on from
  // the elements alone would give 6 and fail the last check.
  TCadRec ins = Insert(1);
  ins.Handle = 5;
  A->Elements.Append(ins);
  Main->PMK_ComCopyClick();
  TFCadMDI* B = Second();
  // The name clashes with ABC although the case differs, and the clash is what makes the paste
  // explode the insert.
  AddBlock(*B, 7, "abc", 99);
  Main->SelectDrawing(B);
  Main->PMK_ComPasteClick();
  ASSERT_EQ(Sets().PlaceRecCount(), 1);
  EXPECT_EQ(Sets().PlaceRecs[1].Kind, CadKind::Line);
  EXPECT_GT(Sets().PlaceRecs[1].Handle, 101u);
}

TEST_F(ClipboardCommandsTest, CopiedFramePartsBecomeOrdinaryElements) {
  struct Case {
    std::uint8_t Kind, Role, Kept;
  };
  // Whether a role is dropped depends on the kind as well as the number: 11 becomes 0 on a text
  // but stays 11 on a line.
  const Case cases[] = {{CadKind::Line, 10, 0}, {CadKind::Text, 11, 0}, {CadKind::Text, 60, 0},
                        {CadKind::Line, 11, 11}, {CadKind::Text, 61, 61}, {CadKind::Line, 1, 1}};
  for (const Case& c : cases) {
    TCadRec r = Line(0, 0, 1, 1);
    r.Kind = c.Kind;
    r.Attr.GeAttr1 = c.Role;
    A->Elements.Append(r);
  }
  Main->PMK_ComCopyClick();
  ASSERT_EQ(Sets().ClipRecCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Sets().ClipRecs[i + 1].Attr.GeAttr1, cases[i].Kept) << i;
    EXPECT_EQ(A->Elements[i + 1].Attr.GeAttr1, cases[i].Role) << "the drawing keeps its roles";
  }
}

TEST_F(ClipboardCommandsTest, ACutRecordsAGenerationInAnyOperationAndDeleteAlways) {
  // A precondition: the cut must record its generation while an operation other than 1 is running.
  ASSERT_NE(Main->OpeType, 1);
  A->Elements.Append(Line(0, 0, 10, 0));
  A->Elements.Append(Line(0, 5, 10, 5));
  // With the second line deselected, the cut removes one element and leaves one, which is also
  // unselected for the delete further down.
  A->Elements[2].Attr.Tag = 0;
  const std::int64_t before = A->GenerationCounter;
  Main->PMK_ComCutClick();
  EXPECT_EQ(A->Elements.Count(), 1);
  EXPECT_GT(A->GenerationCounter, before) << "a cut that deleted something is an undo generation";
  EXPECT_TRUE(A->IsModified());
  EXPECT_EQ(Sets().ClipRecCount(), 1);
  EXPECT_TRUE(Main->PMK_ComPaste->isEnabled());

  const std::int64_t beforeDelete = A->GenerationCounter;
  Main->PMK_ComDelClick();  // nothing selected
  EXPECT_EQ(A->Elements.Count(), 1);
  // The counter rises although nothing was removed, unlike a check that looks for deleted records
  // first.
  EXPECT_GT(A->GenerationCounter, beforeDelete);
  EXPECT_EQ(Sets().ClipRecCount(), 1) << "delete leaves the clipboard alone";
}

TEST_F(ClipboardCommandsTest, APasteIntoAnotherDrawingExplodesClashingBlocksOnly) {
  AddBlock(*A, 1, "ABC", 10);
  AddBlock(*A, 2, "XYZ", 20);
  AddBlock(*A, 3, "unused", 30);
  A->Elements.Append(Insert(1));
  A->Elements.Append(Insert(2));
  Main->PMK_ComCopyClick();
  // The copy takes all three blocks, even the one without an insert; leaving it out is the work of
  // the paste.
  ASSERT_EQ(Sets().ClipBlocks.size(), 3u);

  // Into the same drawing: nothing explodes and line types are not mapped.
  Main->PMK_ComPasteClick();
  ASSERT_EQ(Sets().PlaceRecCount(), 2);
  EXPECT_EQ(Sets().PlaceRecs[1].Kind, CadKind::Insert);
  EXPECT_EQ(Sets().PlaceRecs[2].Kind, CadKind::Insert);
  EXPECT_EQ(Sets().PlaceLineTypeCount, 0);
  EXPECT_EQ(Sets().PlaceBlocks.size(), 2u) << "the unused block stays behind";

  TFCadMDI* B = Second();
  // Matches ABC without regard to case but not XYZ, so one of the two inserts explodes and the
  // other stays an insert.
  AddBlock(*B, 7, "abc", 99);
  Main->SelectDrawing(B);
  ASSERT_EQ(Main->CurrentDrawing, B);
  Main->PMK_ComPasteClick();
  int lines = 0, inserts = 0;
  for (const TCadRec& r : Sets().PlaceRecs) {
    lines += r.Kind == CadKind::Line;
    inserts += r.Kind == CadKind::Insert;
    EXPECT_EQ(r.Attr.Tag, 1);
  }
  EXPECT_EQ(lines, 1) << "the insert of ABC arrives as its line";
  EXPECT_EQ(inserts, 1);
  ASSERT_EQ(Sets().PlaceBlocks.size(), 1u);
  EXPECT_EQ(Sets().PlaceBlocks[0].Name, "XYZ");
  // XYZ held record 2 in the source drawing. With the records of the other blocks gone one record
  // is left, so the range must have been renumbered to 1 to 1 and must still lead to records owned
  // by this block.
  const TBlockG& kept = Sets().PlaceBlocks[0];
  ASSERT_GT(kept.FirstRec, 0);
  for (std::int32_t i = kept.FirstRec; i <= kept.LastRec; ++i)
    EXPECT_EQ(Sets().PlaceBlockRecs[i].OwnerBHandle, kept.BHandle);
  EXPECT_EQ(Sets().PlaceBlockRecs.Count(), 1);
  EXPECT_EQ(Sets().ClipRecCount(), 2) << "the clipboard is unchanged";
  // A paste into another drawing brings the line patterns of the source with it, so the count
  // equals that of A; in the same drawing it was 0 above.
  EXPECT_EQ(Sets().PlaceLineTypeCount, A->DrawData.LinePatCount);
}

TEST_F(ClipboardCommandsTest, AWindowNumberGivenAgainIsNotTheSource) {
  AddBlock(*A, 1, "ABC", 10);
  A->Elements.Append(Insert(1));
  Main->PMK_ComCopyClick();
  TFCadMDI* B = Second();
  B->WindowNo = A->WindowNo;  // a later window may carry a closed one's number
  AddBlock(*B, 5, "abc", 1);
  Main->SelectDrawing(B);
  Main->PMK_ComPasteClick();
  ASSERT_EQ(Sets().PlaceRecCount(), 1);
  // If the equal number made B pass for the source, the paste would keep the insert as it does
  // within one drawing. Its arrival as a line shows that B was taken as another drawing.
  EXPECT_EQ(Sets().PlaceRecs[1].Kind, CadKind::Line);
}

TEST_F(ClipboardCommandsTest, APasteScalesOnceFromTheSourceAreaToTheWriteArea) {
  A->Areas[0].Scale = 1;
  A->Areas[0].ScaleDen = 100;
  A->Elements.Append(Line(1, 2, 3, 4));
  A->SelFrame.BaseX = 5;
  A->SelFrame.BaseY = 6;
  Main->PMK_ComCopyClick();
  Main->CadSub->StoreClipAreaScale();
  EXPECT_EQ(Sets().ClipAreaScaleDen, 100);
  // The same area serves as source and target: its scale was stored at 1/100 and is now 1/50. The
  // factor is 100 / 50 = 2, so X1 goes from 1 to 2, Y2 from 4 to 8 and the base point from (5, 6)
  // to (10, 12).
  A->Areas[0].ScaleDen = 50;
  std::vector<int> started;
  TQopeItem probe;
  probe.OnInit = [&](TQopeItem&) { started.push_back(Main->OpeType); };
  // The probe stands in for command 3 to note that the paste starts it. The table holds a plain
  // pointer to this local object, so the real item must be put back before the test ends.
  A->OpeItems[3] = &probe;
  Main->PMK_ComPasteClick();
  A->OpeItems[3] = FCadSub->Item(3);
  EXPECT_EQ(started, std::vector<int>{3});
  EXPECT_TRUE(Sets().PlacePending);
  ASSERT_EQ(Sets().PlaceRecCount(), 1);
  const TCadRec& r = Sets().PlaceRecs[1];
  EXPECT_DOUBLE_EQ(r.X1, 2);
  EXPECT_DOUBLE_EQ(r.Y2, 8);
  EXPECT_DOUBLE_EQ(Sets().PlaceBaseX, 10);
  EXPECT_DOUBLE_EQ(Sets().PlaceBaseY, 12);
  EXPECT_DOUBLE_EQ(Sets().ClipRecs[1].X1, 1) << "the clipboard keeps its scale";
  // A second paste starts from the clipboard again: still a factor of 2, not 4.
  Main->PMK_ComPasteClick();
  EXPECT_DOUBLE_EQ(Sets().PlaceRecs[1].X1, 2);
}

TEST_F(ClipboardCommandsTest, AnEmptyClipboardGivesFullScaleAndNoOffset) {
  A->Areas[0].Scale = 1;
  A->Areas[0].ScaleDen = 100;
  // An area that does not begin at 0 gives the stored origin offset a value other than 0, so the
  // reset below can be seen.
  A->Areas[0].Left = 40;
  A->Elements.Append(Line(1, 2, 3, 4));
  Main->PMK_ComCopyClick();
  Main->CadSub->StoreClipAreaScale();
  EXPECT_EQ(Sets().ClipAreaScaleDen, 100);
  EXPECT_NE(Sets().ClipOriginOffsetX, 0);
  A->Elements[1].Attr.Tag = 0;
  // The copy alone must reset the scale and offset: StoreClipAreaScale is not called again before
  // the checks.
  Main->PMK_ComCopyClick();  // nothing selected: an empty clipboard
  EXPECT_EQ(Sets().ClipRecCount(), 0);
  EXPECT_EQ(Sets().ClipAreaScale, 1.0);
  EXPECT_EQ(Sets().ClipAreaScaleDen, 1);
  EXPECT_EQ(Sets().ClipOriginOffsetX, 0);
  Main->PMK_ComPasteClick();
  EXPECT_EQ(Sets().PlaceRecCount(), 0);
  // A paste of nothing still enters the pending state, with an empty placement set.
  EXPECT_TRUE(Sets().PlacePending);
}

TEST_F(ClipboardCommandsTest, TheCopyPutsAnSvgInMillimetresAndAPngOnTheDesktopClipboard) {
  QClipboard* clip = QGuiApplication::clipboard();
  clip->clear();
  A->Elements.Append(Line(10, 20, 70, 50));
  Main->PMK_ComCopyClick();
  const QMimeData* data = clip->mimeData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
  ASSERT_TRUE(data->hasFormat(QStringLiteral("image/png")));
  const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
  const QRegularExpression size(QStringLiteral("width=\"([0-9.]+)mm\" height=\"([0-9.]+)mm\""));
  const QRegularExpressionMatch m = size.match(QString::fromUtf8(svg));
  ASSERT_TRUE(m.hasMatch()) << svg.left(300).toStdString();
  // The line spans 60 by 30 mm, and the picture is 2 mm larger in each direction, so about 62 by
  // 32 is expected.
  EXPECT_NEAR(m.captured(1).toDouble(), 60 + 2, 0.3);
  EXPECT_NEAR(m.captured(2).toDouble(), 30 + 2, 0.3);
  TScratchFolder dir;
  const QString svgFile = QString::fromStdString(dir.Os("copy.svg"));
  const QString pngFile = QString::fromStdString(dir.Os("copy.png"));
  QFile f(svgFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(svg);
  f.close();
  QFile g(pngFile);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(data->data(QStringLiteral("image/png")));
  g.close();
  // The exit code is 0 only if the tool was found and could parse the file, so xmllint must be
  // installed where the tests run, as must identify below.
  EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svgFile}), 0);
  QProcess identify;
  identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"), pngFile});
  ASSERT_TRUE(identify.waitForFinished(20000));
  EXPECT_EQ(identify.exitCode(), 0);
  const QStringList info = QString::fromLatin1(identify.readAllStandardOutput()).split(QLatin1Char(' '));
  ASSERT_EQ(info.size(), 3);
  EXPECT_EQ(info[0], QStringLiteral("PNG"));
  // Qt decodes the same bytes, so the width read by the outside tool is checked against a second
  // reader.
  const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
  EXPECT_EQ(info[1].toInt(), png.width());
  // The line shows: some pixel is not white.
  bool drawn = false;
  for (int y = 0; y < png.height() && !drawn; ++y)
    for (int x = 0; x < png.width() && !drawn; ++x) drawn = png.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(drawn);

  // Past 4,000,000 pixels only the internal clipboard is filled.
  A->Elements.Append(Line(0, 0, 3000, 3000));
  Main->PMK_ComCopyClick();
  EXPECT_EQ(Sets().ClipRecCount(), 2);
  const QMimeData* after = clip->mimeData();
  // A missing data object and one without formats both count as empty. The picture of the first
  // copy must be gone too, or the desktop clipboard would disagree with the internal one.
  EXPECT_TRUE(!after || after->formats().isEmpty());
}

}  // namespace kvtest::clipboard_commands_test
