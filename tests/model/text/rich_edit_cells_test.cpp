/*
 * Checks that the editor's cells stay in step with its text and that selections, caret format and
 * notifications act on the right ones. A line of n bytes owns n + 1 cells: a head cell at index 0,
 * then one for each byte, so the byte at column c has cell c + 1. Edits to the lines rebuild or
 * shift the cells, and a change to the caret format is passed on to the selected cells. The
 * container, byte map and position helpers beneath this are tested directly.
 */
#include "model/text/rich_edit_cells.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "model/text/rich_edit.h"
#include "platform/message_box.h"

namespace {

// Includes the head cell, so an empty line counts 1.
std::int32_t CellCount(TCustomSRichEdit& E, std::int32_t Line) { return E.Cells.Items(Line)->Count(); }
TCellInfo& Cell(TCustomSRichEdit& E, std::int32_t Line, std::int32_t K) { return E.Cells.Items(Line)->Items(K); }

TEST(RichEditCellsTest, EveryByteHasACellBesideTheHeadCell) {
  TCustomSRichEdit e;
  e.Lines.Add("abc");
  e.Lines.Add("漢");
  e.Lines.Add(std::string("ab\0cd", 5));  // taken up to the NUL
  ASSERT_EQ(e.Cells.Count(), 3);
  EXPECT_EQ(CellCount(e, 0), 4);
  EXPECT_EQ(CellCount(e, 1), 3);
  EXPECT_EQ(e.Lines[2], "ab");
  EXPECT_EQ(CellCount(e, 2), 3);
  // The lines are now "abc", "xy", "漢" and "ab"; deleting the first must take its cells along,
  // leaving "xy" with 2 + 1 = 3 at index 0.
  e.Lines.Insert(1, "xy");
  EXPECT_EQ(CellCount(e, 1), 3);
  e.Lines.Delete(0);
  EXPECT_EQ(e.Cells.Count(), 3);
  EXPECT_EQ(CellCount(e, 0), 3);
  e.Lines.Clear();
  EXPECT_EQ(e.Cells.Count(), 0);
}

TEST(RichEditCellsTest, AssignNotifiesClearedAndAssignedOnce) {
  TCustomStrings list;
  int cleared = 0, assigned = 0, added = 0;
  list.OnCleared = [&](TCustomStrings&) { ++cleared; };
  list.OnAssigned = [&](TCustomStrings&) { ++assigned; };
  list.OnAdded = [&](TCustomStrings&) { ++added; };
  // A bulk assignment reports one clearing and one assignment, with no added event for the single
  // lines.
  list.Assign(std::vector<std::string>{"a", "b"});
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(assigned, 1);
  EXPECT_EQ(added, 0);
  list.Add("c");
  EXPECT_EQ(added, 1);

  TCustomSRichEdit e;
  e.Lines.Add("zz");
  e.SetCaretLine(0);
  // Column 2 would still fit in the new first line "one", so the 0 expected below proves a reset,
  // not a clamp.
  e.SetCaretCol(2);
  TCustomStrings source;
  source.Assign(std::vector<std::string>{"one", "two"});
  e.Lines.Assign(source);
  EXPECT_EQ(e.Cells.Count(), 2);
  EXPECT_EQ(CellCount(e, 1), 4);
  EXPECT_EQ(e.CaretLine, 0);
  EXPECT_EQ(e.CaretCol, 0);
}

// Changing the caret format restyles exactly the selected characters: the end column
// is excluded, and both bytes of a double-byte character follow.
TEST(RichEditCellsTest, CaretFormatChangeReachesTheSelectedCells) {
  TCustomSRichEdit e;
  e.Lines.Add("a漢bc");
  e.SetSelStart(1);
  // Columns count bytes: 1 to 4 covers the two bytes of 漢 and the "b", which are cells 2, 3 and 4.
  e.SetSelLength(3);  // 漢 and b
  EXPECT_EQ(e.SelFrom, (TSRichPosition{1, 0}));
  EXPECT_EQ(e.SelTo, (TSRichPosition{4, 0}));
  // The order matters: setting a colour afterwards puts the mode back to 0, which the loop checks.
  e.GetCurCellInfo().SetColorMode(2);
  e.GetCurCellInfo().SetColor(0x0000FF);
  const std::int32_t expectColour[] = {0, 0, 0x0000FF, 0x0000FF, 0x0000FF, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(Cell(e, 0, k).Color, expectColour[k]) << k;
    EXPECT_EQ(Cell(e, 0, k).ColorMode, 0) << k;  // an own colour: mode 0
  }
  e.SetSelStart(0);
  e.SetSelLength(1);
  e.GetCurCellInfo().SetStyles(csBold);
  EXPECT_EQ(Cell(e, 0, 1).Styles, csBold);
  EXPECT_EQ(Cell(e, 0, 0).Styles, csBold);  // the head cell follows cell 1
  EXPECT_EQ(Cell(e, 0, 2).Styles, 0);
}

TEST(RichEditCellsTest, EmptyCaretLineTakesTheChangeInItsHeadCell) {
  TCustomSRichEdit e;
  e.Lines.Add("ab");
  e.Lines.Add("");
  e.SetCaretLine(1);
  e.SetCaretCol(0);
  // With nothing selected and no character on the line, the head cell is the one place that can
  // keep the new height.
  e.CollapseSelection();
  e.GetCurCellInfo().SetHeight(30);
  EXPECT_DOUBLE_EQ(Cell(e, 1, 0).Height, 30);
  EXPECT_DOUBLE_EQ(Cell(e, 0, 1).Height, 12);
}

TEST(RichEditCellsTest, ChangeNotifications) {
  TCellInfo cell;
  std::vector<TCellChanges> seen;
  cell.OnChange = [&](TCellInfo&, TCellChanges C) { seen.push_back(C); };
  cell.SetStyles(0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], 0);  // the same style still notifies, with nothing changed
  TCellInfo same;
  cell.Assign(same);
  EXPECT_EQ(seen.size(), 1u);  // an identical cell notifies nothing
  // One call gives one notification with all changed bits. Width 12 and spacing 0 equal the
  // defaults and set none; height goes from 12 to 20.
  cell.SetAll("ｍｓ ゴシック", 0x123, 12, 20, 0, csItalic | csUnderline, 1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], ccHeight | ccColor | ccColorMode | ccItalic | ccUnderline);
  EXPECT_EQ(cell.FontName, "ＭＳ ゴシック");  // the same name in another case is no change
  cell.SetFontName("default");
  EXPECT_EQ(cell.FontName, CellDefaultFaceName);
  // Measured marks a size that still holds: a new spacing leaves it valid, a new width makes it
  // stale.
  cell.Measured = true;
  cell.SetSpace(3);
  EXPECT_TRUE(cell.Measured);
  cell.SetWidth(5);
  EXPECT_FALSE(cell.Measured);
  TCellInfo copy(cell);
  EXPECT_FALSE(static_cast<bool>(copy.OnChange));  // a copy has no handler
}

TEST(RichEditCellsTest, ContainerIndexErrors) {
  TCells cells;
  cells.Add(std::make_unique<TCellItem>());
  try {
    cells.Items(1);
    FAIL() << "no error for index 1";
  } catch (const std::range_error& e) {
    EXPECT_EQ(std::string(e.what()), "リストのインデックスが範囲を超えています (1)");
  }
  // One item is present, so 2 lies beyond the end and throws. Delete treats a bad index
  // differently: it beeps and leaves the list as it was.
  EXPECT_THROW(cells.Insert(2, nullptr), std::range_error);
  // Clears the recorded beeps so that the count below belongs to Delete alone.
  ResetMessageBoxTestState();
  cells.Delete(-1);
  EXPECT_EQ(cells.Count(), 1);
  EXPECT_EQ(SoundedBeeps().size(), 1u);
  for (int i = 0; i < 100; ++i) cells.Insert(0, std::make_unique<TCellItem>());
  EXPECT_EQ(cells.Count(), 101);
  EXPECT_GT(cells.Capacity(), 101);
  cells.SetCount(3);
  EXPECT_EQ(cells.Count(), 3);
  // Clear gives up the storage as well as the items, unlike SetCount, for which just the count is
  // checked.
  cells.Clear();
  EXPECT_EQ(cells.Capacity(), 0);

  TCells_Int ints;
  EXPECT_EQ(ints.Add(7), 0);
  EXPECT_EQ(ints.Get(0), 7);
  // Put replaces existing entries and does not append: index 1 is out of range with one entry.
  EXPECT_THROW(ints.Put(1, 0), std::range_error);
}

TEST(RichEditCellsTest, SelectionByByteOffsetsNeverSplitsACharacter) {
  TCustomSRichEdit e;
  e.Lines.Add("aあ");
  e.Lines.Add("b");
  e.SetSelStart(0);
  // Line breaks take no offset: 3 bytes in "aあ" plus 1 in "b" make 4.
  EXPECT_EQ(e.MaxLength, 4);
  e.SetSelLength(2);  // "a" and half of "あ": only "a"
  EXPECT_EQ(e.SelTo, (TSRichPosition{1, 0}));
  e.SetSelStart(3);  // the end of the first line
  EXPECT_EQ(e.CaretLine, 0);
  EXPECT_EQ(e.CaretCol, 3);
  e.SetSelLength(1);
  EXPECT_EQ(e.SelTo, (TSRichPosition{1, 1}));
  // Offsets out of range are clamped: 99 to the end of the text, -5 to its start.
  e.SetSelStart(99);
  EXPECT_EQ(e.CaretLine, 1);
  EXPECT_EQ(e.CaretCol, 1);
  e.SetSelStart(-5);
  EXPECT_EQ(e.CaretLine, 0);
  EXPECT_EQ(e.CaretCol, 0);
}

TEST(RichEditCellsTest, ByteTypeMapAndPositions) {
  std::vector<std::uint8_t> map;
  EXPECT_TRUE(MakeByteTypeMap("a\xB6\xDE漢", map));
  // The half-width kana 0xB6 counts as an ordinary single byte, its voiced mark 0xDE gets 3, and
  // the two bytes of 漢 get 2 and 5.
  EXPECT_EQ(map, (std::vector<std::uint8_t>{1, 1, 3, 2, 5}));
  // The bounds belong to the rectangle: 5, 5 lies on its edge and counts as inside, while a first
  // coordinate of 4 is outside.
  EXPECT_TRUE(PointInRect({5, 5}, {5, 0, 9, 5}));
  EXPECT_FALSE(PointInRect({4, 5}, {5, 0, 9, 5}));
  std::int32_t c1 = 4, l1 = 2, c2 = 9, l2 = 1;
  OrderPositions(c1, l1, c2, l2);
  EXPECT_EQ(l1, 1);
  EXPECT_EQ(c1, 9);
}

TEST(RichEditCellsTest, VerticalWritingSwitchesTheFaces) {
  TCustomSRichEdit e;
  e.Lines.Add("ab");
  // The "@" prefix goes to the existing cells and to the caret format, so text typed later
  // matches; switching back removes it, in the head cell too.
  e.SetVertical(true);
  EXPECT_EQ(Cell(e, 0, 1).FontName, "@ＭＳ ゴシック");
  EXPECT_EQ(e.CaretFormat.FontName, "@ＭＳ ゴシック");
  e.SetVertical(false);
  EXPECT_EQ(Cell(e, 0, 0).FontName, "ＭＳ ゴシック");
}

}  // namespace
