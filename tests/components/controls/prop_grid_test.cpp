// The property grid: naming rules, the row list with sections and levels, navigation,
// what it paints (probed offscreen) and in-place editing driven with real events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "components/controls/prop_grid.h"
#include "platform/codepage.h"

namespace {

// The editor holds Unicode and the items hold Shift-JIS, so the editor's text is converted before
// it is compared.
std::string S(const QString& T) { return QStringToSjis(T); }

// Grid is a child of Window and is deleted with it, so the raw pointer needs no cleanup.
class PropGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    Window.resize(400, 300);
    Grid = new TPropGrid(&Window);
    Grid->setGeometry(0, 0, 400, 300);
  }
  // Tests keep the returned reference while they add further items, so an item must not move in
  // memory when the list grows.
  TPropGridItem& Add(const std::string& Key, const std::string& Value = "", int Level = 0,
                     const std::string& Section = "") {
    TPropGridItem& i = Grid->Items().Add();
    i.SetKey(Key);
    i.SetValue(Value);
    i.SetLevel(Level);
    i.SetSection(Section);
    return i;
  }
  void Show() {
    Window.show();
    QApplication::processEvents();
  }
  // Grabs the client area only, so pixel (0,0) of the image is the corner of the first row and no
  // frame offset is needed.
  QImage Client() { return Grid->grab(Grid->ClientRect()).toImage(); }
  // The leftmost and topmost pixel inside Band that Match takes (text is antialiased,
  // so its colour is matched loosely), or (-1, -1).
  static QPoint FirstOf(const QImage& I, const std::function<bool(QColor)>& Match, QRect Band) {
    QPoint best(-1, -1);
    for (int y = Band.top(); y <= Band.bottom(); ++y)
      for (int x = Band.left(); x <= Band.right(); ++x)
        if (Match(I.pixelColor(x, y))) {
          // The two minimums are taken separately, so the point returned may combine the x of one
          // pixel with the y of another and need not match itself.
          if (best.x() < 0 || x < best.x()) best.setX(x);
          if (best.y() < 0 || y < best.y()) best.setY(y);
        }
    return best;
  }
  QWidget Window;
  TPropGrid* Grid = nullptr;
};

// New items are named Item1, Item2 and so on. Names are trimmed and compared without regard to
// case, both when set and when looked up.
TEST_F(PropGridTest, NamingAndIndexErrorsCarryTheirMessages) {
  Add("a");
  Add("b");
  Add("c");
  struct TCase {
    const char* What;
    std::function<void()> Act;
    const char* Message;
  } cases[] = {
      {"a name differing only in case", [&] { Grid->Items()[1].SetName("item1"); }, "Duplicate Item Name"},
      {"an empty name", [&] { Grid->Items()[0].SetName("   "); }, "Item Name is Null"},
      {"index 5 of 3", [&] { Grid->Items().GetItem(5); }, "Items[5]: Invalid Index"},
      {"index -1", [&] { Grid->Items().GetItem(-1); }, "Items[-1]: Invalid Index"},
  };
  for (const TCase& c : cases) {
    try {
      c.Act();
      ADD_FAILURE() << c.What << ": nothing raised";
    } catch (const std::exception& e) {
      // Comparing the full text also proves that the failing index is written into the message.
      EXPECT_STREQ(e.what(), c.Message) << c.What;
    }
  }
  // Renaming to the same name in another case is no change; new items skip taken numbers.
  Grid->Items()[0].SetName(" ITEM1 ");
  // The old spelling is kept, because the trimmed name equals the item's own name and is not a
  // duplicate either.
  EXPECT_EQ(Grid->Items()[0].Name(), "Item1");
  Grid->Items()[1].SetName("Item4");
  // After the rename Item1, Item3 and Item4 are taken, so the lowest free number is 2. The next
  // item then has to go to 5.
  EXPECT_EQ(Add("d").Name(), "Item2");
  EXPECT_EQ(Add("e").Name(), "Item5");
  EXPECT_EQ(Grid->ItemByName(" item4 "), &Grid->Items()[1]);
  EXPECT_EQ(Grid->Items().ColumnText(1, 4), "psEdit");
  // The lookup follows renames, deletions and a clear.
  EXPECT_EQ(Grid->ItemByName("ITEM2"), &Grid->Items()[3]);
  Grid->Items().Delete(1);
  EXPECT_EQ(Grid->ItemByName("Item4"), nullptr);
  // The deletion moved this item from index 3 to 2, so the lookup must not keep old positions.
  EXPECT_EQ(Grid->ItemByName("item2"), &Grid->Items()[2]);
  Grid->Items().Clear();
  EXPECT_EQ(Grid->ItemByName("Item1"), nullptr);
  // Numbering starts again at 1 once the list is empty.
  EXPECT_EQ(Add("f").Name(), "Item1");
}

// There are no parent links: an item's subtree is the run of items after it with a higher level.
// Rows lists the indices of the items shown, so hidden ones are simply absent.
TEST_F(PropGridTest, CollapsedAndInvisibleParentsHideTheirSubtrees) {
  Add("root");
  Add("child", "", 1);
  Add("grandchild", "", 2);
  Add("next");
  Grid->Items()[0].SetExpanded(false);
  // Items 1 and 2 are deeper than item 0 and vanish with it; item 3 is back at level 0 and ends
  // the subtree.
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{0, 3}));
  Grid->SelectItem(2);  // opens the way down to it
  EXPECT_TRUE(Grid->Items()[0].Expanded());
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Grid->SelectedIndex(), 2);
  // An invisible item hides its visible subtree too.
  Grid->Items()[1].SetVisible(false);
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{0, 3}));
  Grid->SelectItem(2);  // not reachable: nothing to expand
  EXPECT_NE(Grid->SelectedIndex(), 2);
}

// In Rows a header is stored as -(i + 1), where i is the first item of its section. Item 0 gives
// -1 and item 2 gives -3, which keeps a header before item 0 distinct from the item.
TEST_F(PropGridTest, SectionsFoldToTheirHeaders) {
  Add("a", "", 0, "S1");
  Add("b", "", 0, "S1");
  Add("c", "", 0, "S2");
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{0, 1, 2}));  // no headers without BreakBySection
  Grid->CollapseSection("S1");
  // Without headers the fold has no visible effect, but it is remembered: S1 appears closed as
  // soon as the headers are turned on.
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{0, 1, 2}));
  Grid->SetBreakBySection(true);
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{-1, -3, 2}));
  // An empty name folds every section.
  Grid->CollapseSection("");
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{-1, -3}));
  Grid->ExpandSection("no such section");  // opens them all
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{-1, 0, 1, -3, 2}));
}

TEST_F(PropGridTest, TheMouseFoldsSectionsAndItemsAndDragsTheDivider) {
  Grid->SetBreakBySection(true);
  Add("parent", "", 0, "S");
  Add("child", "", 1, "S");
  Show();
  // Mouse positions count from the widget's corner, while rows and columns count from the client
  // area, so this offset goes into each position.
  const QPoint o = Grid->ClientRect().topLeft();
  const int h = Grid->RowHeight();
  // Row 0 is the section header, so y = h + 5 falls on the first item.
  QTest::mouseClick(Grid, Qt::LeftButton, {}, o + QPoint(15, h + 5));  // the glyph of "parent" (centre 15)
  EXPECT_FALSE(Grid->Items()[0].Expanded());
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{-1, 0}));
  QTest::mouseClick(Grid, Qt::LeftButton, {}, o + QPoint(5, 5));  // left of the header's margin
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{-1}));
  EXPECT_EQ(Grid->CurrentRow(), 0);  // stays on the header
  QTest::mouseDClick(Grid, Qt::LeftButton, {}, o + QPoint(100, 5));
  // The child stays hidden, because opening the section does not undo the earlier fold of its
  // parent.
  EXPECT_EQ(Grid->Rows(), (std::vector<int>{-1, 0}));
  // The divider follows the pointer, but stays 30 pixels from either side.
  QTest::mousePress(Grid, Qt::LeftButton, {}, o + QPoint(150, 5));
  QTest::mouseMove(Grid, o + QPoint(200, 5));
  EXPECT_EQ(Grid->KeyColWidth(), 200);
  QTest::mouseMove(Grid, o + QPoint(10, 5));
  // A position nearer than 30 pixels to the side is ignored and not clamped: the width stays at
  // 200 and does not become 30.
  EXPECT_EQ(Grid->KeyColWidth(), 200);
  QTest::mouseRelease(Grid, Qt::LeftButton, {}, o + QPoint(10, 5));
  // After the release a mere move must not drag the divider any more.
  QTest::mouseMove(Grid, o + QPoint(120, 5));
  EXPECT_EQ(Grid->KeyColWidth(), 200);
}

TEST_F(PropGridTest, EnterInTheEditorWalksTheVisibleItemsRoundAndUpdatesRebuildOnce) {
  Grid->Items().BeginUpdate();
  // The count is read inside the update, so each rebuild caused by the four additions or the
  // visibility change would show up at once. Ending the update then does the work of them all in a
  // single rebuild.
  const std::int64_t before = Grid->RebuildCount();
  for (const char* k : {"a", "b", "hidden", "d"}) Add(k, k);
  Grid->Items()[2].SetVisible(false);
  EXPECT_EQ(Grid->RebuildCount(), before);
  Grid->Items().EndUpdate();
  EXPECT_EQ(Grid->RebuildCount(), before + 1);
  Show();
  Grid->SelectItem(1);
  // The key goes to the editor and not to the grid, because the in-place editor has the focus
  // while a row is selected.
  QTest::keyClick(Grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(Grid->SelectedIndex(), 3);  // the invisible one is skipped
  QTest::keyClick(Grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(Grid->SelectedIndex(), 0);  // from the last back to the first
  QTest::keyClick(Grid->Editor(), Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(Grid->SelectedIndex(), 3);
  EXPECT_EQ(S(Grid->Editor()->text()), "d");
}

// The painted rows are the section header as 0, then "parent", "nested" and "colour" as 1 to 3, so
// a row's top is its number times the row height.
TEST_F(PropGridTest, PaintsHeadersGlyphsCaptionsAndSwatchesWhereTheyBelong) {
  Grid->SetBreakBySection(true);
  Add("parent", "", 0, "Sec");
  Add("nested", "", 1, "Sec");
  TPropGridItem& colour = Add("colour", "255", 0, "Sec");
  colour.SetStyle(psColorCombo);
  // A pick list entry is name=value. The value 255 has only its low byte set, which is red in a
  // TColor, hence the red swatch below.
  colour.SetPickList({"赤=255"});
  Show();
  Grid->SelectItem(0);  // the colour row is painted, not edited
  const QImage img = Client();
  const int h = Grid->RowHeight();
  // Header row 0: purple caption starting at x 13, y 2; the minus glyph at (2, 3).
  const QPoint text = FirstOf(img, [](QColor C) { return C.red() > 90 && C.blue() > 90 && C.green() < 60; }, QRect(0, 0, 200, h));
  // A result of -1 means that no pixel matched, and the range checks after it would only hide
  // that.
  ASSERT_GE(text.x(), 0);
  EXPECT_GE(text.x(), 13);
  // The two pixels of slack allow for the blank edge of the first letter and for antialiasing.
  EXPECT_LE(text.x(), 15);
  EXPECT_GE(text.y(), 2);
  EXPECT_EQ(img.pixelColor(2, 3), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(3, 4), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(2 + 4, 3 + 4), QColor(Qt::black));  // the bar of the minus
  EXPECT_EQ(img.pixelColor(2 + 4, 3 + 2), QColor(Qt::white));  // no bar down
  // Item "nested" (row 2, level 1): its caption starts at 1 x 10 + 13 + 10.
  const QPoint caption = FirstOf(img, [](QColor C) { return C.lightness() < 90; }, QRect(0, 2 * h + 2, 150 - 2, h - 3));
  // The band starts two rows down and stops short of the divider, so neither the headers nor the
  // line between the columns can be taken for text.
  ASSERT_GE(caption.x(), 0);
  EXPECT_GE(caption.x(), 33);
  EXPECT_LE(caption.x(), 35);
  // Row 1 "parent" has children: its minus glyph at level 0 x 10 + 2 + 10.
  EXPECT_EQ(img.pixelColor(12, h + 3), QColor(Qt::black));
  // Colour row 3: black outline from (KeyColWidth + 2, y + 2) to (+11, +11), red inside.
  const int x = Grid->KeyColWidth() + 2, y = 3 * h + 2;
  EXPECT_EQ(img.pixelColor(x, y), QColor(Qt::black));
  // The outline covers x to x + 9, ten pixels in all, so x + 10 is already outside it.
  EXPECT_EQ(img.pixelColor(x + 9, y + 9), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(x + 5, y + 5), QColor(Qt::red));
  EXPECT_NE(img.pixelColor(x + 10, y + 5), QColor(Qt::black));
  // The column divider.
  EXPECT_EQ(img.pixelColor(Grid->KeyColWidth() - 2, h + 5), ColorToQColor(clBtnShadow));
  // The divider is two pixels wide, a shadow line and a white one, and both lie left of
  // KeyColWidth.
  EXPECT_EQ(img.pixelColor(Grid->KeyColWidth() - 1, h + 5), QColor(Qt::white));
}

// No pick list is set, since the style brings its own two values. Typing is blocked, so the value
// changes through the drop-down button or a double click.
TEST_F(PropGridTest, YesNoRowsAreReadOnlyAndToggleOnDoubleClick) {
  TPropGridItem& yn = Add("yn", "Yes");
  yn.SetStyle(psYesNoComboList);
  Show();
  Grid->SelectItem(0);
  EXPECT_TRUE(Grid->Editor()->isReadOnly());
  EXPECT_TRUE(Grid->DropDownButton()->isVisible());
  QTest::mouseDClick(Grid->Editor(), Qt::LeftButton);
  EXPECT_EQ(S(Grid->Editor()->text()), "No");
  QTest::mouseDClick(Grid->Editor(), Qt::LeftButton);
  EXPECT_EQ(S(Grid->Editor()->text()), "Yes");
}

// The editor shows the name of an entry, while the item stores its value: "0" is displayed as 黒,
// and 赤 typed in commits 255.
TEST_F(PropGridTest, ColourRowsCommitTheEntryValue) {
  struct TCase {
    bool WithEvent;
    std::string Expected;
  } cases[] = {{true, "$000000FF"}, {false, "255"}};
  for (const TCase& c : cases) {
    // The fixture is used for both cases, so the item and handler of the previous one must go
    // first. The reference to that item is dead from here on.
    Grid->Items().Clear();
    TPropGridItem& colour = Add("colour", "0");
    colour.SetStyle(psColorCombo);
    colour.SetPickList({"黒=0", "赤=255"});
    std::string handed;
    // The handler only records what it is given. With a handler the value is handed over and
    // stored as eight hex digits; without one the entry's own text "255" is stored.
    if (c.WithEvent)
      colour.OnValueChanging = [&](TPropGridItem&, const std::string&, std::string& V, bool&) { handed = V; };
    Show();
    Grid->SelectItem(0);
    EXPECT_EQ(S(Grid->Editor()->text()), "黒");
    Grid->Editor()->setText(SjisToQString("赤"));
    QTest::keyClick(Grid->Editor(), Qt::Key_Return);
    EXPECT_EQ(colour.Value(), c.Expected);
    if (c.WithEvent) {
      EXPECT_EQ(handed, "$000000FF");
    }
  }
  // Colour texts: every integer, 805306368 included; blank and non-numbers give "".
  EXPECT_EQ(TPropGrid::ColorText("805306368"), "$30000000");
  EXPECT_EQ(TPropGrid::ColorText(" 255 "), "$000000FF");
  EXPECT_EQ(TPropGrid::ColorText("$FF"), "$000000FF");
  // Negative numbers show their 32-bit two's complement pattern, so -1 becomes eight F digits.
  EXPECT_EQ(TPropGrid::ColorText("-1"), "$FFFFFFFF");
  EXPECT_EQ(TPropGrid::ColorText(""), "");
  EXPECT_EQ(TPropGrid::ColorText("red"), "");
}

// A refusal must stop the whole chain: the item keeps its value, the editor shows it again,
// OnValueChange stays silent and the selection does not move on.
TEST_F(PropGridTest, ARefusedValueLeavesItemAndEditorAsBefore) {
  TPropGridItem& a = Add("a", "old");
  Add("b", "other");
  bool changed = false;
  // Update is the handler's veto; setting it to false refuses the new value.
  a.OnValueChanging = [](TPropGridItem&, const std::string&, std::string&, bool& Update) { Update = false; };
  a.OnValueChange = [&](TPropGridItem&, const std::string&, const std::string&, const std::string&) { changed = true; };
  Show();
  Grid->SelectItem(0);
  Grid->Editor()->setText(QStringLiteral("new"));
  QTest::keyClick(Grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(a.Value(), "old");
  EXPECT_EQ(S(Grid->Editor()->text()), "old");
  // Enter normally moves to the next item, and "b" exists to give it somewhere to go, so staying
  // at 0 is due to the refusal.
  EXPECT_EQ(Grid->SelectedIndex(), 0);
  EXPECT_FALSE(changed);
  // Esc after typing restores the value, all of it selected.
  Grid->Editor()->setText(QStringLiteral("typed"));
  QTest::keyClick(Grid->Editor(), Qt::Key_Escape);
  EXPECT_EQ(S(Grid->Editor()->text()), "old");
  EXPECT_EQ(Grid->Editor()->selectedText(), QStringLiteral("old"));
}

// The list is at least two entries high and at most five, so one entry still gets a height of two
// and nine have to scroll.
TEST_F(PropGridTest, TheListOpensAsHighAsItsEntriesAndPicksIntoTheEditor) {
  struct TCase {
    int Entries;
    int Shown;
  } cases[] = {{1, 2}, {3, 3}, {9, 5}};
  for (const TCase& c : cases) {
    Grid->Items().Clear();
    TPropGridItem& item = Add("list", "e0");
    item.SetStyle(psComboList);
    std::vector<std::string> entries;
    for (int i = 0; i < c.Entries; ++i) entries.push_back("e" + std::to_string(i));
    item.SetPickList(entries);
    Show();
    Grid->SelectItem(0);
    QTest::mouseClick(Grid->DropDownButton(), Qt::LeftButton);
    TPropGridPopupList* list = Grid->PopupList();
    ASSERT_TRUE(list->Dropped());
    // An entry is one pixel lower than a grid row, and two pixels are added for the whole list.
    // With rows of 18 and nine entries that makes 17 * 5 + 2 = 87.
    EXPECT_EQ(list->height(), (Grid->RowHeight() - 1) * c.Shown + 2) << c.Entries;
    EXPECT_EQ(list->count(), c.Entries);
    // The list opens on the entry that equals the current value, so one Down reaches "e1".
    EXPECT_EQ(list->currentRow(), 0);
    if (c.Entries > 1) {
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Return);
      EXPECT_FALSE(list->Dropped());
      EXPECT_EQ(S(Grid->Editor()->text()), "e1");
      EXPECT_EQ(item.Value(), "e0");  // without AutoUpdate only the editor changed
    } else {
      QTest::keyClick(list, Qt::Key_Escape);
      EXPECT_FALSE(list->Dropped());
    }
  }
  // Near the right edge of the work area the list moves left, never past its left edge.
  const QRect work(0, 0, 1000, 800);
  // 950 + 200 ends at 1150, which is 150 too far, so the list moves left to 800. In the next case
  // 780 + 80 is 60 too low and gives 720.
  EXPECT_EQ(TPropGridPopupList::FitInto({950, 100}, {200, 80}, work), QPoint(800, 100));
  EXPECT_EQ(TPropGridPopupList::FitInto({100, 780}, {200, 80}, work), QPoint(100, 720));
  // A list wider than the work area cannot fit on both sides, and then the left edge wins.
  EXPECT_EQ(TPropGridPopupList::FitInto({-50, 10}, {2000, 80}, work), QPoint(0, 10));
}

// This test has no fixture because it deletes the grid itself. Qt takes a deleted child off its
// parent, so the window does not delete it a second time.
TEST(PropGridLifeTest, MasksReachTheEditorAndTheGridDiesWithItsListOpen) {
  QWidget window;
  auto* grid = new TPropGrid(&window);
  grid->resize(300, 100);
  TPropGridItem& item = grid->Items().Add();
  item.SetMask("999;_");
  // The limit is shorter than the three places of the mask, and the mask must still reach the
  // editor unchanged.
  item.SetMaxLength(2);
  item.SetStyle(psCombo);
  item.SetPickList({"1", "2"});
  window.show();
  grid->SelectItem(0);
  EXPECT_EQ(grid->Editor()->inputMask(), QStringLiteral("999;_"));
  QTest::mouseClick(grid->DropDownButton(), Qt::LeftButton);
  ASSERT_TRUE(grid->PopupList()->Dropped());
  delete grid;  // nothing may reach the editor or the items afterwards
}

TEST_F(PropGridTest, EllipsisAsksTheItemForItsValue) {
  TPropGridItem& file = Add("file", "a.kvd");
  file.SetStyle(psFileNameEllipsis);
  std::string asked;
  // V works in both directions: it arrives holding the item's current value and takes back the one
  // chosen.
  file.OnNeedValue = [&](TPropGridItem&, const std::string&, std::string& V, bool&) {
    asked = V;
    V = "b.kvd";
  };
  // With AutoUpdate the chosen value goes into the item at once; without it, as with the list
  // above, only the editor's text would change.
  Grid->AutoUpdate = true;
  Show();
  Grid->SelectItem(0);
  ASSERT_TRUE(Grid->EllipsisButton()->isVisible());
  QTest::mouseClick(Grid->EllipsisButton(), Qt::LeftButton);
  EXPECT_EQ(asked, "a.kvd");
  EXPECT_EQ(file.Value(), "b.kvd");
}

}  // namespace
