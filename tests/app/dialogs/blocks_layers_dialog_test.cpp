// The block dialogs (insert, management, name) and the layer view with its move and
// copy, on a drawing window of the real main window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include "app/commands/line/draw_command_fixture.h"
#include "app/dialogs/blocks/block_dialogs.h"
#include "app/dialogs/blocks/block_list.h"
#include "app/dialogs/layers/layer_practice_rules.h"
#include "app/dialogs/layers/layer_view.h"
#include "app/dialogs/tool_bars/tool_custom.h"
#include "platform/picture.h"
#include <QTableWidget>
#include <set>
#include "model/environment/draw_data.h"

namespace kvtest::blocks_layers_dialog_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Texts read from the dialogs are compared as the bytes QStringToSjis gives, so an expected
// literal matches only when it is stored in the same encoding.
std::string S(const QString& Q) { return QStringToSjis(Q); }

class BlockLayerTest : public kvtest::TDrawCommandTest {
protected:
  // A block definition of Count lines (Named: a block, else a group) at the end of
  // the block contents.
  TBlockG& AddBlock(std::uint32_t Id, const char* Name, int Count, bool Named = true, const char* File = "") {
    // External is set for a block and cleared for a group. A file name on top of it makes the
    // block one that ListBlocks leaves out. Use the returned reference before adding another
    // block, because it points at the current last entry of W->Blocks.
    TBlockG b;
    b.BHandle = Id;
    b.Name = Name;
    b.External = Named;
    b.FileName = File;
    for (int k = 0; k < Count; ++k) {
      TCadRec& r = W->BlockRecs.Append();
      r.Kind = CadKind::Line;
      r.OwnerBHandle = Id;
      r.Attr.LStyle = 1;
      // The lines run from k to k + 1, so with the small counts used here X2 stays below 10. The
      // copy test relies on that to tell group lines from dimension lines.
      r.X1 = k, r.Y1 = 0, r.X2 = k + 1, r.Y2 = 1;
      UpdateLineExtents(r);
      // Record numbers start at 1 and FirstRec 0 means not set yet, so only the first pass fills
      // it. With four records already present, a block of two lines gets the range 5 to 6.
      if (!b.FirstRec) b.FirstRec = W->BlockRecs.Count();
      b.LastRec = W->BlockRecs.Count();
    }
    W->Blocks.push_back(b);
    return W->Blocks.back();
  }
  // One insert of block Id at unit scale in a single row and column. It is only returned; the
  // caller appends it to the drawing or, with an owner set, to a block's contents.
  TCadRec Insert(std::uint32_t Id, int Layer) {
    TCadRec r;
    r.Kind = CadKind::Insert;
    r.BHandle = Id;
    r.XScale = r.YScale = 1;
    r.XLine = r.YLine = 1;
    r.Attr.Layer = std::uint8_t(Layer);
    r.Box.Width = r.Box.Height = 5;
    return r;
  }
  // The tests look for the results in W after passing this on, so the structure has to refer to
  // the window's own lists and counters, not to copies. The braces fill it in member order.
  TLayerPracticeData Data() {
    return {W->Elements, W->Blocks, W->BlockRecs, W->Pictures, W->Pool, W->Ids, W->DrawData, W->DrawArea};
  }
  template <class T>
  static void WhenModal(const std::function<void(T&)>& Do) {
    // Call this before the statement that opens the dialog: a modal call blocks, and the timer
    // fires only from its event loop. What Do captures by reference must still exist at that time.
    QTimer::singleShot(0, [Do] {
      ASSERT_TRUE(WaitUntil([] { return dynamic_cast<T*>(QApplication::activeModalWidget()) != nullptr; }));
      auto* d = dynamic_cast<T*>(QApplication::activeModalWidget());
      Do(*d);
      // A dialog that Do left open is rejected here, or the modal call would never return. A
      // failed ASSERT inside Do leaves only Do, so this line still runs.
      if (d->isVisible()) d->reject();
    });
  }
  std::string LastMessage() const { return ShownMessageBoxes().empty() ? "" : ShownMessageBoxes().back().Request.Text; }
};

// Names holds the old name too. "abc" differs from "ABC" only in case and is refused, the
// unchanged "ABC" passes, and the padded third name is refused because it equals the other entry
// once its half and full width spaces are dropped.
TEST_F(BlockLayerTest, RenamingToAnotherCaseOfItsOwnNameIsRefusedAnUnchangedNameAccepted) {
  for (const char* typed : {"abc", "ABC", "  ＤＥＦ　"}) {
    TFCadBlockName d;
    d.OldName = "ABC";
    d.Names = {"ABC", "ＤＥＦ"};
    d.Name = typed;
    d.HideBasePoint();
    int result = 0;
    WhenModal<TFCadBlockName>([&](TFCadBlockName& D) {
      QTest::mouseClick(D.BitBtn1, Qt::LeftButton);
      // A refusal keeps the dialog open, which is recorded as -1. WhenModal then rejects it, so
      // the value has to be taken here and not after ShowModal.
      result = D.isVisible() ? -1 : D.result();
    });
    d.ShowModal();
    if (std::string(typed) == "ABC") {
      EXPECT_EQ(result, mrBlockOk);
    } else {
      EXPECT_EQ(result, -1) << typed;
      EXPECT_EQ(LastMessage(), "すでに同じブロック名称が存在します");
    }
  }
}

TEST_F(BlockLayerTest, DeletingTheFirstBlockLowersTheLaterRangesAndKeepsSharedPictures) {
  AddBlock(1, "A", 3);
  TCadRec& img = W->BlockRecs.Append();
  img.Kind = CadKind::Image;
  img.OwnerBHandle = 1;
  img.PicId = 7;
  // The image was appended without AddBlock, so block 1's range is extended by hand from 1-3 to
  // 1-4. Block 2 then takes 5-6, and deleting the first four records must lower that to 1-2.
  W->Blocks[0].LastRec = W->BlockRecs.Count();
  AddBlock(2, "B", 2);
  TPicRec& pic = W->Pictures.Append();
  pic.Id = 7;
  TCadRec& shown = W->Elements.Append();  // the same picture shown by an element
  shown.Kind = CadKind::Image;
  shown.PicId = 7;
  ASSERT_TRUE(DeleteBlockDefinition(1, W->Blocks, W->BlockRecs, W->Pictures, W->Elements));
  ASSERT_EQ(W->Blocks.size(), 1u);
  EXPECT_EQ(W->Blocks[0].FirstRec, 1);
  EXPECT_EQ(W->Blocks[0].LastRec, 2);
  EXPECT_EQ(W->BlockRecs.Count(), 2);
  EXPECT_EQ(W->Pictures.Count(), 1);  // still shown by the element
}

// The three definitions are a plain block, a block with a file name and a group. The list shows
// the first alone, while the names in use also include the second; the group appears in neither.
TEST_F(BlockLayerTest, ExternalBlocksAreNotListedButCountForNames) {
  AddBlock(1, "A", 1);
  AddBlock(2, "EXT", 1, true, "c:\\x.kvd");
  AddBlock(3, "G", 1, false);
  const std::vector<TListedBlock> l = ListBlocks(W->Blocks, W->BlockRecs, W->Elements, true);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].Name, "A");
  EXPECT_EQ(NamedBlockNames(W->Blocks), (std::vector<std::string>{"A", "EXT"}));
}

TEST_F(BlockLayerTest, ABlockUsedOnlyInsideAnUnusedOneSurvivesTheFirstDeleteAll) {
  AddBlock(1, "outer", 1);
  AddBlock(2, "inner", 1);
  TCadRec ins = Insert(2, 0);
  // BHandle names the inner block and OwnerBHandle places the insert inside the outer one. Nothing
  // in the drawing inserts either block, but inner counts as used for as long as outer exists.
  ins.OwnerBHandle = 1;
  W->BlockRecs.Append(ins);
  // The insert became record 3, behind inner's line at 2, so outer's records are no longer
  // adjacent and the range AddBlock stored is out of date.
  W->Blocks[0].LastRec = 0;  // ranges are found again
  SetBlockRecRanges(std::int32_t(W->Blocks.size()), W->Blocks, W->BlockRecs.Count(), W->BlockRecs);
  std::int64_t generation = W->GenerationCounter;
  for (int round = 1; round <= 2; ++round) {
    // The confirmation appears while the dialog's clicks are being handled, so its answer must be
    // queued before the dialog opens.
    PushQueuedMessageBoxAnswer(mrOk);
    WhenModal<TFCadBlockDel>([&](TFCadBlockDel& D) {
      QTest::mouseClick(D.btnAlldel, Qt::LeftButton);
      QTest::mouseClick(D.btnOk, Qt::LeftButton);
    });
    Main->MK_BDelClick();
    EXPECT_EQ(LastMessage(), "未使用のブロックデータを削除しますか？");
    EXPECT_EQ(W->Blocks.size(), round == 1 ? 1u : 0u) << round;
    // The local counter rises with each round, so every round must add exactly one undo
    // generation. Round 1 removes outer, round 2 the now unreferenced inner.
    EXPECT_EQ(W->GenerationCounter, ++generation);
  }
  EXPECT_EQ(W->BlockRecs.Count(), 0);
}

TEST_F(BlockLayerTest, TheInsertDialogHandsTheChosenBlockAndAtLeastOneColumn) {
  AddBlock(5, "ABC", 2);
  TFCadBlockIn d;
  d.Drawing = W;
  WhenModal<TFCadBlockIn>([&](TFCadBlockIn& D) {
    ASSERT_EQ(D.LV->model()->rowCount(), 1);
    QTest::mouseClick(D.btnOk, Qt::LeftButton);
    EXPECT_TRUE(D.isVisible());  // no block chosen yet
    D.SelectRow(0);
    ASSERT_TRUE(D.PreviewRec);
    EXPECT_EQ((*D.PreviewRec)[1].BHandle, 5u);
    // Counts below 1 are raised to 1, so 0 and -3 both come back as 1. Only the X scale is typed;
    // Y must take the same 2.
    D.ED_LineX->setText(QStringLiteral("0"));
    D.ED_LineY->setText(QStringLiteral("-3"));
    D.ED_ScaleX->setText(QStringLiteral("2"));
    QTest::mouseClick(D.btnOk, Qt::LeftButton);
  });
  ASSERT_EQ(d.ShowModal(), mrBlockOk);
  // Block counts from 0, unlike the record lists, which count from 1.
  EXPECT_EQ(d.Block, 0);
  EXPECT_EQ(d.XCount, 1);
  EXPECT_EQ(d.YCount, 1);
  EXPECT_DOUBLE_EQ(d.XScale, 2);
  EXPECT_DOUBLE_EQ(d.YScale, 2);  // the Y scale follows X while unlinked
}

TEST_F(BlockLayerTest, CopyExpandsGroupsKeepsBlocksAndGivesAPartGroupOneNewNumber) {
  AddBlock(1, "grp", 3, false);
  AddBlock(2, "blk", 2, true);
  W->Elements.Append(Insert(1, 0));
  W->Elements.Append(Insert(2, 0));
  for (int k = 0; k < 3; ++k) {  // a dimension: three parts of one part-group
    TCadRec& r = AddLine(0, k, 10, k);
    // The three parts share group 40 but have handles 100 to 102. Their copies must share one new
    // group number and also one new handle.
    r.Attr.Group = 40;
    r.Handle = 100 + k;
  }
  TCadRec& img = W->Elements.Append();  // an image without its picture
  img.Kind = CadKind::Image;
  img.PicId = 99;
  // The counters start above every number used in the source, so a copy is recognised by a group
  // above 50 and a handle from 501 on.
  W->Ids.LastGroupId = 50;
  W->Ids.LastEntityId = 500;
  TLayerKinds kinds{};
  kinds.fill(true);
  TLayerPracticeData data = Data();
  ASSERT_TRUE(CopyLayerElements(data, 0, 17, kinds));
  int plain = 0, inserts = 0, images = 0;
  std::set<std::int32_t> groups;
  std::set<std::uint32_t> ids;
  for (const TCadRec& r : W->Elements) {
    if (r.Attr.Layer != 17) continue;
    if (r.Kind == CadKind::Insert) {
      ++inserts;
      EXPECT_EQ(r.BHandle, 2u);
    }
    if (r.Kind == CadKind::Image) ++images;
    if (r.Kind == CadKind::Line && r.Attr.Group == 0) ++plain;
    if (r.Kind == CadKind::Line && r.Attr.Group != 0) groups.insert(r.Attr.Group), ids.insert(r.Handle);
  }
  EXPECT_EQ(inserts, 1);     // the block insert stays an insert
  EXPECT_EQ(images, 0);      // no picture: nothing copied
  EXPECT_GE(plain + int(groups.size()), 1);
  // The group's three lines are plain records on layer 17; the dimension one piece.
  int dimension = 0;
  for (const TCadRec& r : W->Elements)
    if (r.Attr.Layer == 17 && r.Kind == CadKind::Line && r.Handle >= 501 && r.Y1 == r.Y2 && r.X2 == 10) ++dimension;
  EXPECT_EQ(dimension, 3);
  std::set<std::int32_t> dimGroups;
  std::set<std::uint32_t> dimIds;
  // X2 == 10 picks out the dimension's copies. Sets of size 1 show that the three lines got the
  // same number, not one each.
  for (const TCadRec& r : W->Elements)
    if (r.Attr.Layer == 17 && r.Kind == CadKind::Line && r.X2 == 10) dimGroups.insert(r.Attr.Group), dimIds.insert(r.Handle);
  EXPECT_EQ(dimGroups.size(), 1u);
  EXPECT_EQ(dimIds.size(), 1u);
  EXPECT_GT(*dimGroups.begin(), 50);
  int groupLines = 0;
  for (const TCadRec& r : W->Elements)
    if (r.Attr.Layer == 17 && r.Kind == CadKind::Line && r.X2 != 10) ++groupLines;
  EXPECT_EQ(groupLines, 3);
  // What was remembered about layer 17 having records predates the copy, so the copy must mark it
  // as no longer valid.
  EXPECT_EQ(W->DrawData.LayerHasRecsValid[17], 0);
}

TEST_F(BlockLayerTest, ImagesWithTheirPictureAreCopiedWithAPictureOfTheirOwn) {
  TPicRec& pic = W->Pictures.Append();
  pic.Id = 3;
  pic.Picture = std::make_shared<TPicture>();
  TCadRec& img = W->Elements.Append();
  img.Kind = CadKind::Image;
  img.PicId = 3;
  // With 3 as the last picture number used, the copy must get 4. Its picture must also be a
  // separate object, which the pointer comparison at the end checks.
  W->Ids.LastPictureId = 3;
  TLayerKinds kinds{};
  kinds[lkImage] = true;
  TLayerPracticeData data = Data();
  ASSERT_TRUE(CopyLayerElements(data, 0, 1, kinds));
  ASSERT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(W->Elements[2].PicId, 4u);
  ASSERT_EQ(W->Pictures.Count(), 2);
  EXPECT_NE(W->Pictures[2].Picture, W->Pictures[1].Picture);
}

TEST_F(BlockLayerTest, TheLayerViewMovesWithOneUndoGenerationAndEscapeCloses) {
  AddLine(0, 0, 10, 10).Attr.Layer = 2;
  const std::int64_t generation = W->GenerationCounter;
  WhenModal<TFCadLayer>([&](TFCadLayer& V) {
    EXPECT_EQ(S(V.windowTitle()), "レイヤ一覧");
    // An empty layer's view shows the paper, not a huge rectangle.
    EXPECT_DOUBLE_EQ(V.ViewRects[5].MaxX, W->Paper.Width);
    // The line on layer 2 starts at X 0, and the view leaves a margin of 3, giving -3.
    EXPECT_DOUBLE_EQ(V.ViewRects[2].MinX, -3);
    // Armed inside the outer handler, before the click on Button1 opens the second modal dialog.
    // That click returns only when the inner dialog has closed, so Escape then reaches the layer
    // view.
    WhenModal<TFCad_LayerPractice>([&](TFCad_LayerPractice& P) {
      P.CB1->setCurrentIndex(2);
      P.CB2->setCurrentIndex(2);
      QTest::mouseClick(P.btnMove, Qt::LeftButton);
      EXPECT_EQ(LastMessage(), "対象元、対象先は違うレイヤ番号を選択してください");
      // The move takes only the checked kinds, so the line kind has to be switched on before the
      // accepted click.
      P.chk[lkLine]->setChecked(true);
      P.CB2->setCurrentIndex(4);
      QTest::mouseClick(P.btnMove, Qt::LeftButton);
      QTest::mouseClick(P.btnCopy, Qt::LeftButton);  // nothing left on layer 2
      QTest::keyClick(&P, Qt::Key_Escape);
      EXPECT_FALSE(P.isVisible());
    });
    QTest::mouseClick(V.Button1, Qt::LeftButton);
    QTest::keyClick(&V, Qt::Key_Escape);
    EXPECT_FALSE(V.isVisible());
  });
  Main->SP_LayDspClick();
  EXPECT_EQ(W->Elements[1].Attr.Layer, 4);
  // The refused move and the copy that found an empty layer must not add a generation; only the
  // real move counts.
  EXPECT_EQ(W->GenerationCounter, generation + 1);
}

TEST(ToolCustomTest, RowsFollowTheToolBarsAndTheLinkRowHidesWithoutItsProgram) {
  std::array<bool, ToolBarRowCount> flags{};
  flags[0] = flags[5] = flags[LinkToolBarRow] = true;
  // The link row's flag is passed in as true, but without the program the row is hidden and Flags
  // gives it back as false.
  TFCadToolCustom d(false);
  d.SetFlags(flags, true);
  EXPECT_TRUE(d.SG_Tool->isRowHidden(LinkToolBarRow));
  EXPECT_EQ(S(d.SG_Tool->item(5, 0)->text()), "レイヤーパレット");
  const std::array<bool, ToolBarRowCount> out = d.Flags();
  EXPECT_TRUE(out[0] && out[5]);
  EXPECT_FALSE(out[LinkToolBarRow]);
  EXPECT_TRUE(d.SavePositions());
  EXPECT_EQ(TFCadToolCustom::RowHint(15), "表示ツールパレット");
  TFCadToolCustom with(true);
  EXPECT_FALSE(with.SG_Tool->isRowHidden(LinkToolBarRow));
}

}  // namespace

}  // namespace kvtest::blocks_layers_dialog_test
