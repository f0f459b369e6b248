/*
 * Drives a TSRichEdit by direct calls and by Qt key, mouse, clipboard and input-method events,
 * then checks its text, cells, caret, geometry and pixels. The fixture builds a new editor on a
 * shown form for each of its tests, while the placement tests make their own and never show it.
 * Text is held as Shift-JIS bytes, so columns and offsets count bytes: a full-width character
 * takes two, a half-width kana one. Text enters by SetText, keys, pasting or a commit string and
 * is read back with GetText. Drawing is judged from BackBuffer rather than from the screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

#include "components/rich_edit/s_rich_edit.h"
#include "model/text/mtext_convert.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// An editor on a shown form, with a 12-point caret format (16 pixels at 96 dpi).
class RichEditTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Boxes recorded by an earlier test would otherwise be counted by the one that expects exactly
    // one.
    ResetMessageBoxTestState();
    form.resize(700, 500);
    // The form owns the editor and deletes it, so the plain pointer needs no release.
    edit = new TSRichEdit(&form);
    // Without this a small box would still get a window of 100 by 100, as the placement table
    // shows, and the auto-size tests work with far smaller boxes.
    edit->SetRgnMinWidth(0);
    edit->SetRgnMinHeight(0);
    edit->SetWidth(300);
    edit->SetHeight(120);
    edit->SetPosition(20, 20);
    edit->GetCurCellInfo().SetAll("ＭＳ ゴシック", 0, 12, 12, 0, 0, 0);
    form.show();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a form
    // that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  void Focus() {
    form.activateWindow();
    edit->setFocus();
    // Some window systems hand over the focus later, through events, so it is waited for instead
    // of being checked at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 5000));
  }
  // Cell 0 is a blank before the first byte, so the bytes of a line have cells 1, 2 and so on, and
  // a line of n bytes has n + 1 cells.
  const TCellInfo& Cell(int Line, int K) const { return edit->Cells.Items(Line)->Items(K); }
  std::int32_t Pixel(int X, int Y) {
    const QRgb p = edit->BackBuffer().pixel(X, Y);
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
  }
  // sendEvent returns after the editor has handled the event, so results can be checked at once.
  // An empty string commits nothing and ends a running composition.
  void Commit(const QString& Text) {
    QInputMethodEvent e;
    e.setCommitString(Text);
    QApplication::sendEvent(edit, &e);
  }

  QWidget form;
  TSRichEdit* edit = nullptr;
};

// --- Placement ---

TEST(RichEditPlacementTest, WindowSitsOnTheTurnedBoxRoundItsBasePoint) {
  struct Case {
    const char* Name;
    double Angle;
    TSRichPos Kiten;
    int W, H;
    QRect Window;
  };
  // The quarter turn runs anticlockwise about the base point: the 300 by 120 box then stands 120
  // wide and 300 high, ending at y = 40, so it starts at 40 - 300 = -260. For the odd width, 301 /
  // 2 is taken as 150. In the last row the window is 100 by 100 though the box is 40 by 20.
  const Case cases[] = {
      {"upright", 0, spLeftTop, 300, 120, QRect(50, 40, 300, 120)},
      {"quarter turn", 90, spLeftTop, 300, 120, QRect(50, 40 - 300, 120, 300)},
      {"odd width centred", 0, spCenterMiddle, 301, 120, QRect(50 - 150, 40 - 60, 301, 120)},
      {"small box keeps the window minimum", 0, spLeftTop, 40, 20, QRect(50, 40, 100, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QWidget parent;
    TSRichEdit e(&parent);
    e.SetWidth(c.W);
    e.SetHeight(c.H);
    e.SetAngle(c.Angle);
    e.SetKitenPos(c.Kiten);
    e.SetPosition(50, 40);
    EXPECT_EQ(e.geometry(), c.Window);
    // The mask is the box itself, not the window.
    const QRect box = c.Angle == 90 ? QRect(0, 0, c.H, c.W) : QRect(0, 0, c.W, c.H);
    EXPECT_EQ(e.mask().boundingRect(), box);
    // At 0 and 90 degrees the edges run along the axes, so the region must be one plain rectangle,
    // not a staircase of strips.
    EXPECT_EQ(e.mask().rectCount() == 1, true);
  }
}

TEST(RichEditPlacementTest, AngleIsNormalisedAndPositionIsTheBasePoint) {
  TSRichEdit e;
  // Whole turns are added or taken off until the angle lies from 0 up to but not including 360:
  // -90 + 360 = 270, and -720.25 + 1080 = 359.75.
  const std::pair<double, double> angles[] = {{-90, 270}, {720, 0}, {359.5, 359.5}, {-720.25, 359.75}};
  for (const auto& [given, kept] : angles) {
    e.SetAngle(given);
    EXPECT_DOUBLE_EQ(e.Angle, kept) << given;
  }
  // A value that is not a number is ignored, so the last angle of the table stays in force.
  e.SetAngle(std::nan(""));
  EXPECT_DOUBLE_EQ(e.Angle, 359.75);
  // The inset outline lies inside the turned box at every angle.
  e.SetWidth(200);
  e.SetHeight(60);
  for (double a : {0.0, 30.0, 90.0, 135.0, 200.0, 315.0}) {
    e.SetAngle(a);
    // The argument is the inset: 0 gives the box's own four corners, 2 the corners moved inwards.
    // The angles cover all four quadrants and both axis directions.
    const auto outer = e.BoxOutline(0);
    const auto inner = e.BoxOutline(2);
    QPolygonF box;
    for (int k = 0; k < 4; ++k) box << QPointF(outer[std::size_t(k)].X, outer[std::size_t(k)].Y);
    for (int k = 0; k < 4; ++k)
      EXPECT_TRUE(box.containsPoint(QPointF(inner[std::size_t(k)].X, inner[std::size_t(k)].Y), Qt::WindingFill))
          << "angle " << a << " corner " << k;
  }
}

// --- Measuring and drawing ---

TEST_F(RichEditTest, WidthZeroAdvancesAsWidthEqualToHeight) {
  TCellInfo proportional;
  proportional.FontName = "ＭＳ Ｐゴシック";
  // Width 0 stands for "as wide as high", so it must measure the same as an explicit 12 by 12.
  proportional.Width = 0;
  proportional.Height = 12;
  const TCellInfo natural = edit->MeasureCell("W", proportional);
  proportional.Width = 12;
  const TCellInfo square = edit->MeasureCell("W", proportional);
  ASSERT_TRUE(natural.Proportional);
  EXPECT_GT(natural.Advance, 0);
  EXPECT_DOUBLE_EQ(natural.Advance, square.Advance);
  // The width measured at the reference size is scaled to the height in pixels, and 12 / 0.75 =
  // 16. A glyph 50 wide at a reference size of 100 would advance 50 / 100 * 16 = 8.
  EXPECT_DOUBLE_EQ(natural.Advance, natural.RefTextWidth / natural.RefSize * 12 / 0.75);
}

TEST_F(RichEditTest, FixedPitchHalfWidthCellsAdvanceByTheirShareOfTheBox) {
  TCellInfo gothic;
  gothic.FontName = "ＭＳ ゴシック";
  gothic.Width = 6;
  gothic.Height = 12;
  const TCellInfo wide = edit->MeasureCell("あ", gothic);
  const TCellInfo narrow = edit->MeasureCell("a", gothic);
  ASSERT_FALSE(wide.Proportional);
  ASSERT_GT(wide.BoxHeight, 0);
  // Width 6 over height 12 halves the cell. The two-byte character takes that whole share and the
  // one-byte letter half of it: for a box 16 high, 8 and 4.
  EXPECT_DOUBLE_EQ(wide.Advance, wide.BoxHeight / 2);
  EXPECT_DOUBLE_EQ(narrow.Advance, narrow.BoxHeight / 4);
}

TEST_F(RichEditTest, TextInTheBackgroundColourIsDrawnInItsComplement) {
  edit->SetColor(0);
  // Solid squares cover much of the 40 by 20 = 800 pixels looked at, so the limit of 100 does not
  // hang on the exact shape of the glyph.
  edit->SetText("■■■");
  const QImage& image = edit->BackBuffer();
  int white = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) white += image.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_GT(white, 100);
}

TEST_F(RichEditTest, KanaWithSoundMarkIsOneUnit) {
  edit->SetText("ｶﾞx");
  // The kana and its mark are two bytes with two cells. Both advances count, but the spacing is
  // added once, after the mark.
  const double pair = Cell(0, 1).Advance + Cell(0, 2).Advance + Cell(0, 2).PixelSpace;
  EXPECT_DOUBLE_EQ(edit->AdvanceBefore(0, 2), pair);
  EXPECT_DOUBLE_EQ(edit->AdvanceBefore(0, 1), 0);  // the mark is not a place of its own
  edit->SetVertical(true);
  edit->SetVerticalRotate(true);
  edit->Relayout();
  // Turned in vertical writing it is the full-width "ガ", advancing by its first cell.
  EXPECT_DOUBLE_EQ(edit->AdvanceBefore(0, 2), Cell(0, 1).Advance + Cell(0, 1).PixelSpace);
  EXPECT_DOUBLE_EQ(Cell(0, 1).Advance, edit->MeasureCell("ガ", Cell(0, 1)).Advance);
  edit->SetCaretLine(0);
  // Column 1 lies between the kana and its mark, so the caret is moved on to 2, behind the pair.
  edit->SetCaretCol(1);
  EXPECT_EQ(edit->CaretCol, 2);
}

// The underline row of line 0: the colours met from x = 0 to the line's end.
std::vector<std::int32_t> BandColours(RichEditTest& T, TSRichEdit& E, int Row) {
  std::vector<std::int32_t> runs;
  const QImage& image = E.BackBuffer();
  const int end = int(E.LineAdvance(0)) - 3;  // short of the caret at the end
  for (int x = 0; x < end; ++x) {
    const QRgb p = image.pixel(x, Row);
    // Red goes into the lowest byte, the order the editor's colours use, so 0x0000FF is red and
    // 0x00FF00 green.
    const std::int32_t c = qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
    // A colour is added only where it changes. A gap between two bands would therefore show up as
    // an extra entry in the background colour.
    if (runs.empty() || runs.back() != c) runs.push_back(c);
  }
  (void)T;
  return runs;
}

TEST_F(RichEditTest, UnderlineIsOneBandPerColourRunThatMeetTheNext) {
  edit->GetCurCellInfo().SetStyles(csUnderline);
  edit->GetCurCellInfo().SetColor(0x0000FF);
  edit->SetText("abcdef");
  // The line's height less one is its bottom pixel row, counted from 0, where the underline is
  // expected.
  const int row = edit->LineHeights.Items(0).Get(0) - 1;
  EXPECT_EQ(BandColours(*this, *edit, row), std::vector<std::int32_t>({0x0000FF}));
  edit->SetSelStart(3);
  edit->SetSelLength(3);
  // With "def" selected, a change to the current format is applied to those characters, not just
  // to text typed later.
  edit->GetCurCellInfo().SetColor(0x00FF00);
  // The highlight changes the pixels it covers, so the selection is dropped before the row is
  // read.
  edit->CollapseSelection();
  EXPECT_EQ(BandColours(*this, *edit, row), std::vector<std::int32_t>({0x0000FF, 0x00FF00}));
}

// --- Caret and selection ---

TEST_F(RichEditTest, CaretAndHighlightDrawnTwiceRestoreTheBuffer) {
  edit->SetText("abc\r\nあいう");
  Focus();
  edit->SetSelStart(1);
  edit->SetSelLength(4);
  // A separate copy, since the editor goes on drawing into its own buffer.
  const QImage before = edit->BackBuffer().copy();
  edit->ToggleCaret();
  // The first call must change the picture; otherwise a drawing that does nothing would pass the
  // check for restoring it. The highlight is tested the same way.
  EXPECT_NE(edit->BackBuffer(), before);
  edit->ToggleCaret();
  EXPECT_EQ(edit->BackBuffer(), before);
  edit->DrawSelection(1);
  EXPECT_NE(edit->BackBuffer(), before);
  edit->DrawSelection(1);
  EXPECT_EQ(edit->BackBuffer(), before);
}

TEST_F(RichEditTest, ClickOnTheHalfBoundaryLandsBefore) {
  edit->SetText("ab");
  Focus();
  const double w = Cell(0, 1).Advance + Cell(0, 1).PixelSpace;
  // The boundary itself belongs to the place before the character. With a cell 8 wide, half is 4:
  // a click at x = 4 gives column 0 and one at x = 5 gives column 1.
  const int half = int(std::nearbyint(w / 2));
  const QPoint origin(0, 5);
  QTest::mouseClick(edit, Qt::LeftButton, {}, origin + QPoint(half, 0));
  EXPECT_EQ(edit->CaretCol, 0);
  QTest::mouseClick(edit, Qt::LeftButton, {}, origin + QPoint(half + 1, 0));
  EXPECT_EQ(edit->CaretCol, 1);
  // Below the last line the x of the click no longer counts: x = 5 lies in the first letter, yet
  // the caret goes to the end of the text.
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 110));  // below the text
  EXPECT_EQ(edit->CaretCol, 2);
}

TEST_F(RichEditTest, TurnedBoxHitsTheCharacterOfTheUnturnedPoint) {
  edit->SetText("abcdefgh\r\nijklmnop");
  for (const QPoint unturned : {QPoint(30, 5), QPoint(50, 20), QPoint(3, 25)}) {
    // The upright box supplies the expected column and line, so nothing here depends on the widths
    // of the font.
    edit->SetAngle(0);
    std::int32_t col0 = 0, line0 = 0, col = 0, line = 0;
    edit->PointToCharPos(unturned.x(), unturned.y(), col0, line0);
    edit->SetAngle(90);
    const TCanvasPoint p0 = edit->BoxOutline(0)[0];
    double x = 0, y = 0;
    // The point is carried along with the box: its offset from the first corner is turned a
    // quarter anticlockwise. The offset (30, 5) becomes (5, -30), because what ran to the right
    // now runs upwards.
    RotateAbout(x, y, p0.X + unturned.x(), p0.Y + unturned.y(), p0.X, p0.Y, -Pi / 2);
    edit->PointToCharPos(int(std::lround(x)), int(std::lround(y)), col, line);
    EXPECT_EQ(col, col0);
    EXPECT_EQ(line, line0);
  }
}

TEST_F(RichEditTest, SelectionByOffsetsTakesOnlyWholeCharacters) {
  edit->SetText("aあb");
  edit->SetSelStart(0);
  // In "aあb" the second character holds bytes 2 and 3. A length of 2 would end between them, so it
  // is left out whole; a length of 3 takes it in.
  edit->SetSelLength(2);
  EXPECT_EQ(edit->GetSelText(), "a");
  edit->SetSelStart(0);
  edit->SetSelLength(3);
  EXPECT_EQ(edit->GetSelText(), "aあ");
  edit->SetText("abc\r\ndef\r\nghi");
  edit->SetCaretLine(0);
  edit->SetCaretCol(1);
  // Collapsing fixes the starting end of the selection at the caret. The moves that follow change
  // the caret alone, and ExtendSelection then takes everything between the two places.
  edit->CollapseSelection();
  edit->SetCaretLine(2);
  edit->SetCaretCol(2);
  edit->ExtendSelection();
  EXPECT_EQ(edit->GetSelText(), "bc\r\ndef\r\ngh");
}

// --- Editing ---

TEST_F(RichEditTest, KeysEditTheText) {
  Focus();
  struct Case {
    const char* Name;
    const char* Text;
    std::function<void()> Keys;
    const char* After;
    // Column first, then line: {0, 1} is the start of the second line.
    TSRichPosition Caret;
  };
  // SetText leaves the caret at the end of the text, so the keys of a row start there. That is why
  // the row with two lines deletes "cd" by ctrl+y, and why delete finds nothing to remove.
  const Case cases[] = {
      {"backspace removes a joined pair", "aｶﾞ", [&] { QTest::keyClick(edit, Qt::Key_Backspace); }, "a", {1, 0}},
      {"backspace removes both bytes", "aあ", [&] { QTest::keyClick(edit, Qt::Key_Backspace); }, "a", {1, 0}},
      {"ctrl+y empties the only line", "abc", [&] { QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier); }, "", {0, 0}},
      {"ctrl+y on the last line", "ab\r\ncd", [&] { QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier); }, "ab",
       {0, 0}},
      {"backspace at a line start joins", "ab\r\ncd",
       [&] {
         // Home goes to the start of the last line, and backspace there removes the line break.
         // The caret ends between "b" and "c", at column 2 of the joined line.
         QTest::keyClick(edit, Qt::Key_Home);
         QTest::keyClick(edit, Qt::Key_Backspace);
       },
       "abcd", {2, 0}},
      {"delete at the very end changes nothing", "ab", [&] { QTest::keyClick(edit, Qt::Key_Delete); }, "ab", {2, 0}},
      {"typing replaces the selection", "abc",
       [&] {
         // This selects "c". The first typed letter replaces it and the second is simply inserted.
         QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
         QTest::keyClicks(edit, QStringLiteral("xy"));
       },
       "abxy", {4, 0}},
      {"tab is typed", "a", [&] { QTest::keyClick(edit, Qt::Key_Tab); }, "a\t", {2, 0}},
      {"enter splits the line", "ab",
       [&] {
         QTest::keyClick(edit, Qt::Key_Left);
         QTest::keyClick(edit, Qt::Key_Return);
       },
       "a\r\nb", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // One editor serves all the rows, so this also has to clear whatever text, caret and selection
    // the row before left.
    edit->SetText(c.Text);
    c.Keys();
    EXPECT_EQ(edit->GetText(), c.After);
    EXPECT_EQ(edit->CaretCol, c.Caret.Col);
    EXPECT_EQ(edit->CaretLine, c.Caret.Line);
  }
}

TEST_F(RichEditTest, PasteEndingWithALineBreakLeavesTheCaretOnANewLine) {
  edit->SetText("ab\r\ncd\r\nef");
  edit->SetCaretLine(1);
  edit->SetCaretCol(2);
  // Leaves nothing selected at the end of "cd", so the paste inserts and replaces nothing.
  edit->CollapseSelection();
  QGuiApplication::clipboard()->setText(QStringLiteral("xy\r\n"));
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->GetText(), "ab\r\ncdxy\r\n\r\nef");
  EXPECT_EQ(edit->CaretLine, 2);
  EXPECT_EQ(edit->CaretCol, 0);
  // The rule that editing must keep: a line has one cell for each byte and one more for the blank
  // before them.
  for (int i = 0; i < edit->Lines.Count(); ++i)
    EXPECT_EQ(edit->Cells.Items(i)->Count(), std::int32_t(edit->Lines[i].size()) + 1);
}

TEST_F(RichEditTest, ReadOnlyTextNeverChangesAndCutOnlyCopies) {
  edit->SetText("abc");
  Focus();
  edit->ReadOnly = true;
  // A known text to tell "not touched" from "emptied" or "overwritten".
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);  // nothing selected: the clipboard stays
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  // Selects "a", so the next shift+delete has something to copy although it may not delete it.
  QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
  edit->CutToClipboard();
  // Typing and pasting are tried after the cut, and the single check at the end covers every
  // attempt to change the text.
  QTest::keyClicks(edit, QStringLiteral("zz"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->GetText(), "abc");
}

TEST_F(RichEditTest, CutWithoutSelectionKeepsTheClipboard) {
  edit->SetText("abc");
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  edit->CutToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  EXPECT_EQ(edit->GetText(), "abc");
}

TEST_F(RichEditTest, DeleteBetweenLeadAndTrailByteKeepsTheCaretInside) {
  edit->SetText("aあ");
  edit->SetSelStart(2);  // between the two bytes of あ
  // Both bytes go, since one alone would be no character. The caret comes back from offset 2 to 1,
  // the end of the remaining "a", and two cells are left: the blank and that letter.
  edit->DeleteChar(-1, -1);
  EXPECT_EQ(edit->GetText(), "a");
  EXPECT_EQ(edit->CaretCol, 1);
  EXPECT_EQ(edit->Cells.Items(0)->Count(), 2);
}

TEST_F(RichEditTest, EnterExitModeLeavesTheEditor) {
  auto* next = new QLineEdit(&form);
  next->move(400, 400);
  next->show();
  // Fixes which widget follows the editor, so the focus has a definite place to go.
  QWidget::setTabOrder(edit, next);
  edit->EnterExitMode = true;
  edit->SetText("ab");
  Focus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(edit->GetText(), "ab");
  // Return has moved the focus away, so it has to be fetched back before Tab is tried.
  Focus();
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(edit->GetText(), "ab");
}

TEST_F(RichEditTest, ContextMenuOffersTheClipboardCommands) {
  edit->SetText("abc");
  QGuiApplication::clipboard()->setText(QStringLiteral("x"));
  // The menu is handed to the caller, so the pointer here has to delete it.
  std::unique_ptr<QMenu> menu(edit->BuildContextMenu());
  QStringList captions;
  std::vector<bool> enabled;
  for (QAction* a : menu->actions()) {
    captions << a->text();
    enabled.push_back(a->isEnabled());
  }
  EXPECT_EQ(captions, QStringList({SjisToQString("切り取り\tCtrl-X"), SjisToQString("コピー\tCtrl-C"),
                                   SjisToQString("貼り付け\tCtrl-V"), QString(), SjisToQString("すべて選択\tCtrl-A")}));
  // Nothing is selected, so cut and copy are disabled, while the clipboard's text enables paste.
  // The fourth entry is the separator, with an empty caption and enabled like any ordinary action.
  EXPECT_EQ(enabled, std::vector<bool>({false, false, true, true, true}));
  // The separator counts as an entry, which puts "select all" at index 4.
  menu->actions()[4]->trigger();
  EXPECT_EQ(edit->GetSelText(), "abc");
}

TEST_F(RichEditTest, InsertedLineIsMeasuredInItsOwnCharacters) {
  edit->SetText("ab");
  edit->Lines.Insert(0, "ああ");  // through the lines' notification
  // Two characters of two bytes each, and the blank.
  ASSERT_EQ(edit->Cells.Items(0)->Count(), 5);
  const TCellInfo own = edit->MeasureCell("あ", [&] {
    TCellInfo t = Cell(0, 1);
    // The copy keeps the cell's format but drops its mark as measured, so the comparison is made
    // against a fresh measurement.
    t.Measured = false;
    return t;
  }());
  EXPECT_DOUBLE_EQ(Cell(0, 1).RefTextWidth, own.RefTextWidth);
  EXPECT_NE(Cell(0, 1).RefTextWidth, Cell(1, 0).RefTextWidth);  // not the blank's
}

// --- Input method ---

TEST_F(RichEditTest, PreeditShowsAtTheCaretAndIsNeverStored) {
  edit->SetText("ab");
  Focus();
  const QImage before = edit->BackBuffer().copy();
  QInputMethodEvent preedit(SjisToQString("かんじ"), {});
  QApplication::sendEvent(edit, &preedit);
  EXPECT_EQ(edit->GetText(), "ab");
  EXPECT_EQ(edit->PreeditText(), SjisToQString("かんじ"));
  const QImage shown = edit->BackBuffer().copy();
  // The composition is drawn right of the caret, not over the text before it.
  const int caretX = edit->CaretPoint.X;
  EXPECT_EQ(shown.copy(0, 0, caretX - 1, 20), before.copy(0, 0, caretX - 1, 20));
  EXPECT_NE(shown.copy(caretX, 0, 40, 20), before.copy(caretX, 0, 40, 20));
  Commit(QString());
  EXPECT_TRUE(edit->PreeditText().isEmpty());
}

// A box sized to its content widens while a composition lasts, so that its window
// region shows the composition at the caret; it narrows again when it ends.
TEST_F(RichEditTest, AnAutoSizedBoxWidensForTheComposition) {
  edit->SetText("");
  edit->SetMinWidth(5);
  edit->SetAutoSize(true);
  Focus();
  const int narrow = edit->Width;
  // The font comes from the editor's own answer to the input method, so the expected width is
  // measured in the font it reports for compositions.
  const QFont font = edit->inputMethodQuery(Qt::ImFont).value<QFont>();
  const int composed = QFontMetrics(font).horizontalAdvance(SjisToQString("かんじ"));
  // A composition this wide cannot be mistaken for the few pixels of tolerance allowed below.
  ASSERT_GT(composed, 20);
  QInputMethodEvent preedit(SjisToQString("かんじ"), {});
  QApplication::sendEvent(edit, &preedit);
  // Three pixels are allowed for rounding and for the margin already within the narrow box.
  EXPECT_GE(edit->Width, narrow + composed - 3);
  EXPECT_GE(edit->mask().boundingRect().width(), composed);
  EXPECT_EQ(edit->GetText(), "");
  Commit(QString());
  EXPECT_EQ(edit->Width, narrow);
}

TEST_F(RichEditTest, CommitStringsAreTypedAsShiftJisBytes) {
  Focus();
  edit->SetText("");
  Commit(SjisToQString("漢字"));
  // The two characters arrive as the byte pairs 8A BF and 8E 9A, which is why the loop runs over
  // four cells and the caret ends at column 4.
  EXPECT_EQ(edit->GetText(), "\x8A\xBF\x8E\x9A");
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(Cell(0, k).Measured) << k;
  // Both bytes of a character carry the measurement of the whole character, not of half of it.
  EXPECT_DOUBLE_EQ(Cell(0, 1).RefTextWidth, Cell(0, 2).RefTextWidth);
  EXPECT_GT(Cell(0, 1).Advance, 0);
  EXPECT_EQ(edit->CaretCol, 4);
  Commit(QString::fromUtf8("\xF0\x9F\x98\x80"));  // outside the code page
  // A character with no Shift-JIS form becomes a single question mark.
  EXPECT_EQ(edit->GetText(), "\x8A\xBF\x8E\x9A?");
}

// A try by hand, skipped unless KV_IME_TRY is set: under an X server (KV_TEST_PLATFORM=xcb)
// with a running input method (ibus-daemon with the mozc-jp engine, QT_IM_MODULE=ibus),
// xdotool types "kanji", Space and Enter into the editor as a user would; the converted
// text must arrive as its Shift-JIS bytes. KV_IME_TOGGLE names a key pressed first (the
// input method's on switch), KV_IME_SHOT a picture of the editor to save. The pauses give
// the input method's processes time; the suite never runs this.
TEST_F(RichEditTest, RealInputMethodTypesKanjiWhenAsked) {
  if (qgetenv("KV_IME_TRY").isEmpty()) GTEST_SKIP() << "KV_IME_TRY not set";
  Focus();
  edit->SetText("");
  const auto run = [](const QString& Program, const QStringList& Arguments) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(Program, Arguments);
    // ASSERT_TRUE needs a function that returns nothing, as this lambda does. A program still
    // running after ten seconds counts as a failure.
    ASSERT_TRUE(p.waitForFinished(10000));
  };
  const auto xdotool = [&](const QStringList& Arguments) { run(QStringLiteral("xdotool"), Arguments); };
  // Without a window manager the X focus is given to the form by hand.
  xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(form.winId())});
  // The engine is chosen once the editor's input context exists and has the focus.
  run(QStringLiteral("ibus"), {QStringLiteral("engine"), QStringLiteral("mozc-jp")});
  QTest::qWait(1500);
  if (!qgetenv("KV_IME_TOGGLE").isEmpty()) xdotool({QStringLiteral("key"), QString::fromLocal8Bit(qgetenv("KV_IME_TOGGLE"))});
  QTest::qWait(500);
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("kanji")});
  QTest::qWait(1500);
  xdotool({QStringLiteral("key"), QStringLiteral("space")});
  QTest::qWait(1500);
  const QString shot = QString::fromLocal8Bit(qgetenv("KV_IME_SHOT"));
  // Taken before Return is sent, so the picture shows the composition while it is still open.
  if (!shot.isEmpty()) form.grab().save(shot + QStringLiteral("_preedit.png"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  // The text comes from other processes by way of events, so it is waited for while the event loop
  // keeps running.
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit->GetText() == "\x8A\xBF\x8E\x9A"; }, 10000)) << edit->GetText();
  if (!shot.isEmpty()) form.grab().save(shot + QStringLiteral("_committed.png"));
}

TEST_F(RichEditTest, CursorRectangleFollowsTheCaret) {
  edit->SetText("abc");
  Focus();
  for (double angle : {0.0, 30.0}) {
    edit->SetAngle(angle);
    edit->SetCaretCol(2);
    edit->CollapseSelection();
    edit->SetCaretActive(true);
    std::int32_t x = 0, y = 0;
    edit->GetCaretPoint(x, y);
    const QRect r = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(r.contains(QPoint(x, y))) << angle;
    // The rectangle encloses the slanted caret, so its height is the caret's length times the
    // cosine, less a pixel for rounding. A caret 16 long at 30 degrees spans 13.86, cut to 13, so
    // at least 12 is asked for.
    EXPECT_GE(r.height(), int(edit->CaretLength * std::cos(angle * Pi / 180)) - 1) << angle;
  }
}

// --- Metrics and text access ---

TEST_F(RichEditTest, AutoSizeFollowsTheContentDownToTheMinimums) {
  edit->SetText("");
  edit->SetMinWidth(5);
  edit->SetMinHeight(5);
  edit->SetAutoSize(true);
  // 12 points at 0.75 points to the pixel are 16 pixels, and the height of 18 is that line and two
  // more. By the width formula used below, the empty line would give only 3, so here the minimum
  // of 5 decides.
  EXPECT_EQ(edit->LineHeights.Items(0).Get(0), 16);
  EXPECT_EQ(edit->Width, 6);
  EXPECT_EQ(edit->Height, 18);
  QTest::keyClicks(edit, QStringLiteral("abcd"));
  edit->SetText("abcd");
  EXPECT_EQ(edit->Width, int(std::nearbyint(edit->LineAdvance(0) + 2)) + 1);
  // The answer is queued beforehand because SetAlign shows its message box before it returns.
  PushQueuedMessageBoxAnswer(IDOK);
  edit->SetAlign(alClient);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "AutoSizeの状態でAlignを設定することは出来ません");
  // The refused alignment must leave the old one in place.
  EXPECT_EQ(edit->Align, alNone);
}

// The bar starts hidden and takes the text's right edge only while shown with a
// vertical style; its position never passes the start of the last full page.
TEST_F(RichEditTest, VerticalScrollBarNarrowsTheTextOnlyWhileShownAndStaysInRange) {
  QScrollBar& bar = edit->VerticalScrollBar();
  EXPECT_TRUE(bar.isHidden());
  EXPECT_FALSE(bar.focusPolicy() & Qt::TabFocus);
  const int fullRight = edit->TextRect().Right;
  edit->SetScrollBars(ssVertical);
  // The style alone takes no room, because the bar is still hidden.
  EXPECT_EQ(edit->TextRect().Right, fullRight);
  bar.show();
  EXPECT_EQ(edit->TextRect().Right, edit->width() - 17);
  // A style without a vertical bar gives the full width back.
  edit->SetScrollBars(ssHorizontal);
  EXPECT_EQ(edit->TextRect().Right, fullRight);

  bar.setRange(0, 20);
  bar.setValue(18);
  EXPECT_EQ(edit->FirstVisibleLine, 18);  // no page yet: any position in the range
  edit->ScrollPageSize = 5;
  // With 5 lines to a page and a range up to 20, the last full page starts at 20 - 5 + 1 = 16. So
  // 19 is pulled back to 16, in the bar as well as in the editor.
  bar.setValue(19);
  EXPECT_EQ(bar.value(), 16);
  EXPECT_EQ(edit->FirstVisibleLine, 16);
  bar.setValue(3);
  EXPECT_EQ(edit->FirstVisibleLine, 3);
}

TEST_F(RichEditTest, TextRoundTripsAndVerticalSwitchesTheFaces) {
  edit->SetText("abc\r\n");
  // A line break at the end opens an empty second line, which is what lets GetText give the break
  // back.
  EXPECT_EQ(edit->Lines.Count(), 2);
  EXPECT_EQ(edit->GetText(), "abc\r\n");
  edit->SetVertical(true);
  // The "@" before a face name selects its variant for vertical writing. The stored cells and the
  // current format must switch together, or text typed next would not match the text around it.
  EXPECT_EQ(Cell(0, 1).FontName, "@ＭＳ ゴシック");
  EXPECT_EQ(edit->GetCurCellInfo().FontName, "@ＭＳ ゴシック");
  edit->SetVertical(false);
  EXPECT_EQ(Cell(0, 1).FontName, "ＭＳ ゴシック");
}

TEST_F(RichEditTest, ScaleChangeMeasuresNoGlyphAgain) {
  edit->SetText("abcあいう");
  edit->Relayout();
  // Read after a full layout, so every glyph has been measured once and any rise in the count must
  // come from the scale change.
  const std::int64_t measured = edit->GlyphMeasureCount;
  const std::int32_t before = Cell(0, 1).PixelAdvance;
  // Half of the 0.75 the editor starts with, so the pixel advance doubles. The stored reference
  // widths are enough to work that out.
  edit->SetScale(0.375);
  EXPECT_EQ(edit->GlyphMeasureCount, measured);
  EXPECT_EQ(Cell(0, 1).PixelAdvance, 2 * before);
}

TEST_F(RichEditTest, FormattedTextConvertsBackFromTheControl) {
  TMTextData style;
  style.FontName = "ＭＳ ゴシック";
  style.Width = 12;
  style.Height = 12;
  // The C++ literal holds \P, the paragraph break of formatted text, which becomes a line break in
  // the editor.
  MTextToEditor(*edit, "ab\\Pcd", false, style);
  EXPECT_EQ(edit->GetText(), "ab\r\ncd");
  std::string text;
  RichEditToMText(*edit, text);
  // Looks only for the second line's letters, leaving open what format codes are written around
  // them.
  EXPECT_NE(text.find("cd"), std::string::npos);
}

}  // namespace
