// Keyboard, typing, input method, the editing operations with their format cells, the
// clipboard and the built-in context menu of the rich-text editor.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <algorithm>
#include <cmath>

#include "components/rich_edit/s_rich_edit.h"
#include "foundation/sjis_string.h"
#include "model/text/vertical_text.h"
#include "platform/beep.h"
#include "platform/codepage.h"
#include "platform/font_map.h"
#include "platform/virtual_keys.h"

namespace {

std::int32_t Len(const std::string& S) { return static_cast<std::int32_t>(S.size()); }

// Holds the lines' notifications off while an edit keeps the cells itself.
class TLinesLock {
public:
  // The flag's old value is kept and put back instead of a plain false, so locks may nest:
  // KeyPress holds one while TypeByte takes its own, and the inner one must not end the outer one.
  explicit TLinesLock(bool& Flag) : Flag(Flag), Saved(Flag) { Flag = true; }
  ~TLinesLock() { Flag = Saved; }
  TLinesLock(const TLinesLock&) = delete;
  TLinesLock& operator=(const TLinesLock&) = delete;

private:
  bool& Flag;
  bool Saved;
};

bool JoinedPair(const std::string& Line, const std::vector<std::uint8_t>& Map, std::size_t I) {
  return I + 1 < Line.size() && I + 1 < Map.size() && Map[I] == tcSingleByte &&
         (Map[I + 1] == tcVoicedMark || Map[I + 1] == tcSemiVoicedMark) && LengthMB(HanToZen(Line.substr(I, 2))) == 1;
}

// The length without trailing blanks and control characters.
std::int32_t TrimRightLength(const std::string& S) {
  // The cast to unsigned matters: bytes of Japanese characters are 0x80 and above, and as a signed
  // char they would compare below a blank and be cut off.
  std::size_t n = S.size();
  while (n > 0 && static_cast<unsigned char>(S[n - 1]) <= ' ') --n;
  return std::int32_t(n);
}

// The start of the character that ends just before byte Col.
std::int32_t CharStartBefore(const std::vector<std::uint8_t>& Map, std::int32_t Col) {
  // Col counts bytes. With the line "A" plus one two-byte character, Col 3 stands behind a trail
  // byte and gives 1, while Col 1 gives 0. A Col of 0 or less stays at 0.
  if (Col <= 0) return 0;
  if (Map[std::size_t(Col - 1)] == tcTrailByte && Col >= 2) return Col - 2;
  return Col - 1;
}

// Col must be a valid index into the map. A lead byte that ends the line has no partner and counts
// as one byte, so callers never cut beyond the string.
std::int32_t CharSizeAt(const std::string& Line, const std::vector<std::uint8_t>& Map, std::int32_t Col) {
  return Map[std::size_t(Col)] == tcLeadByte && Col + 1 < Len(Line) ? 2 : 1;
}

// Decides whether a word run going right, whose last character had class Prev, takes in a
// character of class C. The numbers are those of CharClass. Classes 0 and 3 set no limit, so a run
// that starts on a blank goes on through the word behind it.
bool ContinuesRight(int Prev, int C) {
  switch (Prev) {
    case 1: case 2: case 4: case 6: return C == 1 || C == 2 || C == 4 || C == 6;
    case 5: return C == 5;
    case 7: return C == 7;
    default: return true;
  }
}

// The counterpart for runs going left, and not a mirror image: class 4 followed by 5 ends a run to
// the right, but going left from 5 into 4 goes on.
bool ContinuesLeft(int Prev, int C) {
  switch (Prev) {
    case 3: case 7: return C == 0 || C == 3 || C == 7;
    case 4: case 5: case 6: return C == 4 || C == 5 || C == 6;
    default: return true;
  }
}

}  // namespace

// --- Key handling ---

void TSRichEdit::keyPressEvent(QKeyEvent* Event) {
  // Keys take one of two ways. Caret and delete keys go to KeyDown as virtual key codes;
  // everything else is turned into Shift_JIS bytes and goes to KeyPress one byte at a time, so a
  // two-byte character makes two calls.
  const Qt::KeyboardModifiers mods = Event->modifiers();
  const TShiftState shift = ShiftStateFromQt(mods, QGuiApplication::mouseButtons());
  int vk = VirtualKeyFromQtKey(Event->key(), mods);
  switch (vk) {
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_DELETE: case VK_INSERT:
      KeyDown(vk, shift);
      return;
    case VK_RETURN:
      if (EnterExitMode) {
        KeyDown(vk, shift);
        return;
      }
      break;
    default: break;
  }
  std::string bytes;
  switch (Event->key()) {
    case Qt::Key_Backspace: bytes = "\b"; break;
    case Qt::Key_Return: case Qt::Key_Enter: bytes = "\r"; break;
    case Qt::Key_Tab: bytes = "\t"; break;
    default:
      // Ctrl with a letter becomes the control code that HandleKey knows, counted from A as 1:
      // Ctrl-V gives 22, which pastes. Ctrl with another key gives no bytes and is left to
      // QWidget.
      if ((mods & Qt::ControlModifier) && Event->key() >= Qt::Key_A && Event->key() <= Qt::Key_Z)
        bytes = std::string(1, char(Event->key() - Qt::Key_A + 1));
      else if (!(mods & Qt::ControlModifier))
        bytes = TypedTextToSjis(Event->text());
  }
  if (bytes.empty()) {
    QWidget::keyPressEvent(Event);
    return;
  }
  for (char ch : bytes) KeyPress(ch);
}

bool TSRichEdit::focusNextPrevChild(bool Next) {
  // Without the exit mode Tab is typed into the text.
  return EnterExitMode ? QWidget::focusNextPrevChild(Next) : false;
}

bool TSRichEdit::event(QEvent* Event) {
  // Tab and Backtab stay with the editor unless Enter and Tab leave it.
  if (Event->type() == QEvent::KeyPress && !EnterExitMode) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // The key goes straight to keyPressEvent, because QWidget::event would first try to move the
      // focus with it.
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(Event);
}

void TSRichEdit::KeyDown(int& Key, TShiftState Shift) {
  // In the exit mode Enter acts like Tab: it moves the focus on, or back with Shift, and never
  // reaches the text.
  if (EnterExitMode && Key == VK_RETURN) {
    Key = 0;
    QWidget::focusNextPrevChild(!(Shift & ssShift));
    return;
  }
  SetCaretActive(false);
  {
    // The inner block ends the lock before SetCaretActive(true) runs, so that call already sees
    // the flag as it was before the key.
    TLinesLock lock(LinesLocked);
    HandleKey(Key, Shift);
  }
  SetCaretActive(true);
}

void TSRichEdit::KeyPress(char& Ch) {
  if (ReadOnly) return;
  if (EnterExitMode && Ch == '\r') {
    Ch = 0;
    return;
  }
  SetCaretActive(false);
  {
    TLinesLock lock(LinesLocked);
    const auto b = static_cast<std::uint8_t>(Ch);
    // Printable bytes and Tab must not go to HandleKey, where values from 32 up are virtual key
    // codes: a typed '%' has the same number as VK_LEFT and would move the caret.
    if (b == 9 || b >= 32) {
      // Typing replaces the selection. TypeByte reports the change afterwards, so the deletion
      // itself need not.
      if (Anchor != ActiveEnd) DeleteSelection(true);
      TypeByte(b);
    } else {
      HandleKey(b, 0);
    }
  }
  SetCaretActive(true);
}

// Serves both entry points. Codes below 32 are control characters sent by KeyPress and are dealt
// with in the first switch; the virtual keys from KeyDown fall through to the second one, which
// ends in a repaint.
void TSRichEdit::HandleKey(int Key, TShiftState Shift) {
  const auto deleteCommand = [this](bool Backwards) {
    if (ReadOnly) return;  // a read-only text never changes
    KeepCaretFormat = true;
    // The format is read before anything is removed, because the cell it comes from may be gone
    // afterwards. Text typed next then looks like the text at the old caret position.
    TakeCaretFormat();
    if (Anchor != ActiveEnd)
      DeleteSelection(true);
    else if (Backwards)
      DeletePrevChar();
    else
      DeleteChar(-1, -1);
    KeepCaretFormat = false;
    ContentChanged = true;
    DoChange();
  };
  switch (Key) {
    case 1: SelectAll(); return;
    case 3: CopyToClipboard(); return;
    case 8: deleteCommand(true); return;
    case 13:
      if (!ReadOnly) NewLine();
      return;
    case 22: PasteFromClipboard(); return;
    case 24: CutToClipboard(); return;
    case 25:
      if (!ReadOnly) DeleteLine();
      return;
    default: break;
  }
  switch (Key) {
    // In vertical text the characters run downwards and the lines follow each other from right to
    // left. Left therefore means the next line and Down the next character.
    case VK_LEFT: Vertical ? MoveCaret(0, 1, Shift) : MoveCaret(-1, 0, Shift); break;
    case VK_UP: Vertical ? MoveCaret(-1, 0, Shift) : MoveCaret(0, -1, Shift); break;
    case VK_RIGHT: Vertical ? MoveCaret(0, -1, Shift) : MoveCaret(1, 0, Shift); break;
    case VK_DOWN: Vertical ? MoveCaret(1, 0, Shift) : MoveCaret(0, 1, Shift); break;
    case VK_PRIOR: KeyPage(-1, Shift); break;
    case VK_NEXT: KeyPage(1, Shift); break;
    case VK_END: KeyEnd(Shift); break;
    case VK_HOME: KeyHome(Shift); break;
    case VK_DELETE:
      if (Shift & ssShift)
        CutToClipboard();
      else
        deleteCommand(false);
      break;
    default: return;
  }
  Repaint();
}

// --- Caret moves ---

void TSRichEdit::ApplyShiftRule(TShiftState Shift, TSRichPosition Before) {
  // Shift alone is not enough to extend: the caret must also have stood at LastCaret before the
  // move. Otherwise the selection is dropped as in a plain move.
  if ((Shift & ssShift) && Before == LastCaret)
    ExtendSelection();
  else
    CollapseSelection();
}

// Moves by DCol characters or DLine lines, where the callers pass -1, 0 or 1. CaretCol counts
// bytes, so one character may take a step of two. With Ctrl a column move goes by words, and a
// line move leaves the caret in place.
void TSRichEdit::MoveCaret(std::int32_t DCol, std::int32_t DLine, TShiftState Shift) {
  const TSRichPosition before{CaretCol, CaretLine};
  if (Lines.Count() == 0) return ApplyShiftRule(Shift, before);
  if (Shift & ssCtrl) {
    if (DCol > 0) WordRight();
    if (DCol < 0) WordLeft();
    return ApplyShiftRule(Shift, before);
  }
  CaretLine = std::clamp(CaretLine, 0, Lines.Count() - 1);
  const std::string& line = Lines[CaretLine];
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(line, map);
  std::int32_t step = DCol;
  if (DCol > 0 && CaretCol >= 0 && CaretCol < Len(line)) {
    const std::uint8_t t = map[std::size_t(CaretCol)];
    // A two-byte character and a kana with its sound mark are passed in one step, so the caret
    // does not stop in the middle of them.
    if (t == tcLeadByte || t == tcTrailByte || JoinedPair(line, map, std::size_t(CaretCol))) step = 2 * DCol;
  } else if (DCol < 0 && CaretCol >= 1 && CaretCol <= Len(line)) {
    const std::uint8_t t = map[std::size_t(CaretCol - 1)];
    // Going left, the pair to test begins two bytes before the caret, hence the check that
    // CaretCol is at least 2.
    if (t == tcLeadByte || t == tcTrailByte || (CaretCol >= 2 && JoinedPair(line, map, std::size_t(CaretCol - 2))))
      step = 2 * DCol;
  }
  // A line has one cell more than bytes, so the caret may go exactly one past the line's end. With
  // 3 bytes and 4 cells, a caret at 3 may still step to 4, which SetCaretCol gets as a move beyond
  // the line.
  if (DCol > 0 && CaretLine < Cells.Count() && Cells.Items(CaretLine))
    step = std::min(step, Cells.Items(CaretLine)->Count() - CaretCol);
  if (CaretLine + DLine > Lines.Count()) DLine = Lines.Count() - CaretLine;
  SetCaretCol(CaretCol + step);
  SetCaretLine(CaretLine + DLine);
  ApplyShiftRule(Shift, before);
}

void TSRichEdit::KeyHome(TShiftState Shift) {
  if (Shift & ssCtrl) {
    SetCaretCol(0);
    SetCaretLine(0);
  }
  SetCaretCol(0);
  // Unlike the other moves this one does not ask for LastCaret: with Shift it extends the
  // selection in each case.
  if (Shift & ssShift)
    ExtendSelection();
  else
    CollapseSelection();
}

void TSRichEdit::KeyEnd(TShiftState Shift) {
  const TSRichPosition before{CaretCol, CaretLine};
  if (Lines.Count() > 0 && (Shift & ssCtrl)) {
    // The line is set first, since the length in the next statement is read from the line the
    // caret is then on.
    SetCaretLine(Lines.Count() - 1);
    SetCaretCol(Len(Lines[CaretLine]));
  }
  // End goes behind the last visible character, not behind trailing blanks: "ab" followed by two
  // blanks gives column 2. With Ctrl this also corrects the column set just above.
  if (Lines.Count() > 0) SetCaretCol(TrimRightLength(Lines[std::clamp(CaretLine, 0, Lines.Count() - 1)]));
  ApplyShiftRule(Shift, before);
}

// Only with Ctrl does the caret move, to the start or the end of the whole text. A plain page key
// leaves it where it is and only applies the selection rule.
void TSRichEdit::KeyPage(std::int32_t Dir, TShiftState Shift) {
  const TSRichPosition before{CaretCol, CaretLine};
  if ((Shift & ssCtrl) && Lines.Count() > 0) {
    if (Dir < 0) {
      SetCaretLine(0);
      SetCaretCol(0);
    } else {
      SetCaretLine(Lines.Count() - 1);
      SetCaretCol(Len(Lines[CaretLine]));
    }
  }
  ApplyShiftRule(Shift, before);
}

// Sorts the first character of S for the word moves: 0 blank, 1 half-width kana, 2 ASCII letter or
// digit, 3 other single byte, 4 katakana, 5 hiragana, 6 full-width letter, 7 other two-byte
// character such as kanji, 8 empty text. ContinuesRight and ContinuesLeft depend on these numbers.
int TSRichEdit::CharClass(const std::string& S) {
  if (S.empty()) return 8;
  const auto b = static_cast<std::uint8_t>(S[0]);
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(S, map);
  if (map[0] != tcLeadByte || S.size() < 2) {
    if (b == 0x20) return 0;
    if (b >= 0xA6 && b <= 0xDF) return 1;
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) return 2;
    return 3;
  }
  // The two bytes are put together with the lead byte high, so 0x82 and 0xA0 give 0x82A0, which
  // lies in the hiragana range.
  const int c = b * 256 + static_cast<std::uint8_t>(S[1]);
  if (c == 0x8140) return 0;
  if ((c >= 0x8260 && c <= 0x8279) || (c >= 0x8281 && c <= 0x829A)) return 6;
  if (c >= 0x829F && c <= 0x82F1) return 5;
  // The range has a gap at 0x837F because 0x7F is not used as a trail byte in Shift_JIS.
  if ((c >= 0x8340 && c <= 0x837E) || (c >= 0x8380 && c <= 0x8396)) return 4;
  return 7;
}

// Takes the character at the caret and goes on while ContinuesRight allows it. In "ab cd" a caret
// at 0 stops at 2, before the blank; from there the blank lets the run go on to 5. The text must
// have at least one line.
void TSRichEdit::WordRight() {
  const std::string& line = Lines[std::clamp(CaretLine, 0, Lines.Count() - 1)];
  const std::int32_t limit = TrimRightLength(line);
  if (CaretCol >= limit) {
    SetCaretCol(CaretCol + 1);  // on to the next line
    return;
  }
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(line, map);
  std::int32_t col = std::max(CaretCol, 0);
  int prev = CharClass(line.substr(std::size_t(col), std::size_t(CharSizeAt(line, map, col))));
  col += CharSizeAt(line, map, col);
  while (col < limit) {
    const std::int32_t size = CharSizeAt(line, map, col);
    const int c = CharClass(line.substr(std::size_t(col), std::size_t(size)));
    if (!ContinuesRight(prev, c)) break;
    prev = c;
    col += size;
  }
  SetCaretCol(std::min(col, std::max(limit, CaretCol)));
}

// Starts with the character before the caret and goes left while ContinuesLeft allows it. For two
// kanji followed by two hiragana, a caret at byte 8 stops at 4, where the kanji end, and the next
// call reaches 0.
void TSRichEdit::WordLeft() {
  const std::string& line = Lines[std::clamp(CaretLine, 0, Lines.Count() - 1)];
  if (CaretCol <= 0 || line.empty()) {
    SetCaretCol(-1);  // to the end of the previous line
    return;
  }
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(line, map);
  std::int32_t col = CharStartBefore(map, std::min(CaretCol, Len(line)));
  int prev = CharClass(line.substr(std::size_t(col), std::size_t(CharSizeAt(line, map, col))));
  while (col > 0) {
    const std::int32_t start = CharStartBefore(map, col);
    const int c = CharClass(line.substr(std::size_t(start), std::size_t(CharSizeAt(line, map, start))));
    if (!ContinuesLeft(prev, c)) break;
    prev = c;
    col = start;
  }
  SetCaretCol(col);
}

// --- Editing ---

std::unique_ptr<TCellInfo> TSRichEdit::NewCell(const std::string& Text) {
  return std::make_unique<TCellInfo>(MeasureCell(Text, CaretFormat));
}

// An empty text may have no line at all, but the editing methods need one to work on. The line
// made here gets one cell, the head cell, which even an empty line has and which carries the
// format for the text to come.
void TSRichEdit::EnsureOneLine() {
  if (Lines.Count() > 0) return;
  TLinesLock lock(LinesLocked);
  Lines.Add("");
  Cells.Clear();
  auto item = std::make_unique<TCellItem>();
  item->Add(std::make_unique<TCellInfo>(CaretFormat));
  Cells.Add(std::move(item));
}

// Brings the caret back into the text after lines or characters have gone. It writes the fields
// directly and does not go through the setters.
void TSRichEdit::ClampCaret() {
  if (Lines.Count() == 0) {
    CaretLine = CaretCol = 0;
    return;
  }
  CaretLine = std::clamp(CaretLine, 0, Lines.Count() - 1);
  CaretCol = std::clamp(CaretCol, 0, Len(Lines[CaretLine]));
}

// Stores one byte and its cell. Cell 0 is the head of the line and cell k + 1 belongs to byte k,
// so a line always needs one cell more than it has bytes; the other editing methods keep to the
// same rule.
void TSRichEdit::TypeByte(std::uint8_t B) {
  if (B == 0) return;  // a line ends at its first NUL; none is stored
  TLinesLock lock(LinesLocked);
  EnsureOneLine();
  ClampCaret();
  std::string line = Lines[CaretLine];
  const std::int32_t col = CaretCol;
  line.insert(std::size_t(col), 1, char(B));
  Lines.Put(CaretLine, line);
  TCellItem& item = *Cells.Items(CaretLine);
  item.Insert(col + 1, std::make_unique<TCellInfo>(CaretFormat));
  // At the start of a line the head cell takes over the format of the new first character,
  // measured as a blank.
  if (col == 0) item.Items(0) = MeasureCell(" ", item.Items(col + 1));
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(line, map);
  const std::uint8_t type = map[std::size_t(col)];
  // A two-byte character can only be measured once its second byte is there. The lead byte's cell
  // is left unmeasured at first; when the trail byte comes in at col, both cells get the measure
  // of the whole pair.
  if (type == tcTrailByte && col >= 1) {
    item.Items(col + 1) = MeasureCell(line.substr(std::size_t(col - 1), 2), CaretFormat);
    item.Items(col) = item.Items(col + 1);
  } else if (type != tcLeadByte) {
    item.Items(col + 1) = MeasureCell(std::string(1, char(B)), CaretFormat);
  }
  SetCaretCol(col + 1);
  ContentChanged = true;
  CollapseSelection();
  DoChange();
}

// Splits the caret's line and its cells at the same place. With "abcd" and the caret at 2, the old
// line keeps three cells and the other two move behind the new line's own head cell, which makes
// three for "cd".
void TSRichEdit::NewLine() {
  TLinesLock lock(LinesLocked);
  if (GetSelLength() > 0) DeleteSelection(false);
  EnsureOneLine();
  ClampCaret();
  const std::string line = Lines[CaretLine];
  const std::int32_t col = CaretCol;
  Lines.Put(CaretLine, line.substr(0, std::size_t(col)));
  Lines.Insert(CaretLine + 1, line.substr(std::size_t(col)));
  auto next = std::make_unique<TCellItem>();
  next->Add(std::make_unique<TCellInfo>(CaretFormat));
  TCellItem& item = *Cells.Items(CaretLine);
  while (item.Count() > col + 1) next->Add(item.Extract(col + 1));
  Cells.Insert(CaretLine + 1, std::move(next));
  ++CaretLine;
  CaretCol = 0;
  CollapseSelection();
  ContentChanged = true;
  DoChange();
  SelectionChanged();
}

// Gives the head cell the values of the first character's cell. It is called after edits that may
// have changed which character comes first; an empty line keeps its head, the only format it has.
void TSRichEdit::HeadFromFirst(std::int32_t Line) {
  TCellItem* item = Cells.Items(Line);
  if (item && !Lines[Line].empty() && item->Count() > 1) item->Items(0) = item->Items(1);
}

// Beeps when a line does not have exactly one cell more than bytes. It is a check only and repairs
// nothing.
void TSRichEdit::CheckCellCount(std::int32_t Line) {
  if (Line < 0 || Line >= Lines.Count()) return;
  const TCellItem* item = Cells.Items(Line);
  if (!item || item->Count() != Len(Lines[Line]) + 1) Beep();
}

// Appends line First + 1 to line First; both must exist. The second line's head cell is left
// behind, so lines of 3 and 2 bytes with 4 and 3 cells become 5 bytes with 6 cells.
void TSRichEdit::JoinLines(std::int32_t First) {
  TCellItem& a = *Cells.Items(First);
  TCellItem& b = *Cells.Items(First + 1);
  Lines.Put(First, Lines[First] + Lines[First + 1]);
  while (b.Count() > 1) a.Add(b.Extract(1));
  Lines.Delete(First + 1);
  Cells.Delete(First + 1);
  HeadFromFirst(First);
}

// Col is the position behind the byte to remove, so Col 1 means byte 0. A negative Col asks for
// the character after the caret and ignores Line. Beyond either end of the line there is no byte
// to remove and two lines are joined instead.
void TSRichEdit::DeleteChar(std::int32_t Col, std::int32_t Line) {
  const bool forward = Col < 0;
  if (forward) {
    Col = CaretCol + 1;
    Line = CaretLine;
  }
  TLinesLock lock(LinesLocked);
  CollapseSelection();
  if (Lines.Count() == 0 || Line < 0 || Line >= Lines.Count()) return;
  const std::int32_t length = Len(Lines[Line]);
  if (Col > length) {
    if (Line + 1 < Lines.Count()) JoinLines(Line);
  } else if (Col < 1) {
    if (Line > 0) JoinLines(Line - 1);
  } else {
    std::string line = Lines[Line];
    std::vector<std::uint8_t> map;
    MakeByteTypeMap(line, map);
    std::int32_t from = Col - 1, count = 1;
    const std::uint8_t type = map[std::size_t(from)];
    if (type == tcLeadByte && from + 1 < length) {
      count = 2;
    } else if (type == tcTrailByte && from > 0) {
      --from;
      count = 2;
    } else if (!forward && from > 0 && JoinedPair(line, map, std::size_t(from - 1))) {
      --from;
      count = 2;
    } else if (forward && JoinedPair(line, map, std::size_t(from))) {
      count = 2;
    }
    line.erase(std::size_t(from), std::size_t(count));
    Lines.Put(Line, line);
    TCellItem& item = *Cells.Items(Line);
    // The same index is deleted each time, because the following cells move down by one.
    for (std::int32_t i = 0; i < count; ++i) item.Delete(from + 1);
    HeadFromFirst(Line);
    // A caret that stood inside the removed character stands where it began.
    if (Line == CaretLine && CaretCol > from) CaretCol = std::max(from, std::min(CaretCol - count, Len(line)));
  }
  ClampCaret();
  // After a join the line number may lie behind the last line, hence the limit.
  CheckCellCount(std::min(Line, Lines.Count() - 1));
}

// The caret steps back first, then the character behind the new position is removed by its old
// coordinates. In this way the caret is already right, also when two lines are joined. If it could
// not move, it stood at the start of the text and nothing is deleted.
void TSRichEdit::DeletePrevChar() {
  const TSRichPosition before{CaretCol, CaretLine};
  MoveCaret(-1, 0, 0);
  if (TSRichPosition{CaretCol, CaretLine} == before) return;
  DeleteChar(before.Col, before.Line);
  SetCaretCol(CaretCol);
}

void TSRichEdit::DeleteLine() {
  TLinesLock lock(LinesLocked);
  EnsureOneLine();
  ClampCaret();
  SetCaretCol(0);
  // The last remaining line is emptied but not removed, and its head cell stays.
  if (Lines.Count() == 1) {
    Lines.Put(0, "");
    TCellItem& item = *Cells.Items(0);
    while (item.Count() > 1) item.Delete(item.Count() - 1);
  } else if (CaretLine == Lines.Count() - 1) {
    // When the last line goes, the caret moves up to the line before it; in other places the
    // following line takes over the caret's index.
    --CaretLine;
    Lines.Delete(CaretLine + 1);
    Cells.Delete(CaretLine + 1);
  } else {
    Lines.Delete(CaretLine);
    Cells.Delete(CaretLine);
  }
  ClampCaret();
  CollapseSelection();
  ContentChanged = true;
  DoChange();
  Repaint();
}

// Removes the text between Anchor and ActiveEnd and puts the caret at its start. It neither sets
// ContentChanged nor calls DoChange; its callers here do that once their whole edit is done.
void TSRichEdit::DeleteSelection(bool RepaintAfter) {
  if (Anchor == ActiveEnd) return;
  TSRichPosition from = Anchor, to = ActiveEnd;
  OrderPositions(from.Col, from.Line, to.Col, to.Line);
  if (from.Line < 0 || to.Line < 0 || from.Line >= Lines.Count() || to.Line >= Lines.Count()) {
    // Ends that lie outside the text cannot be deleted, so the selection is reset and the text
    // stays as it is.
    Anchor = ActiveEnd = {0, 0};
    return;
  }
  TLinesLock lock(LinesLocked);
  from.Col = std::clamp(from.Col, 0, Len(Lines[from.Line]));
  to.Col = std::clamp(to.Col, 0, Len(Lines[to.Line]));
  TCellItem& first = *Cells.Items(from.Line);
  if (from.Line == to.Line) {
    if (to.Col > from.Col) {
      std::string line = Lines[from.Line];
      line.erase(std::size_t(from.Col), std::size_t(to.Col - from.Col));
      Lines.Put(from.Line, line);
      for (std::int32_t i = from.Col; i < to.Col; ++i) first.Delete(from.Col + 1);
    }
  } else {
    TCellItem& last = *Cells.Items(to.Line);
    // Takes the start of the first line and the rest of the last one. From "abc", "def", "ghi", a
    // selection from column 1 to column 2 of the third line leaves "ai": the first line keeps two
    // cells and gets a copy of the cell for "i".
    Lines.Put(from.Line, Lines[from.Line].substr(0, std::size_t(from.Col)) + Lines[to.Line].substr(std::size_t(to.Col)));
    while (first.Count() > from.Col + 1) first.Delete(first.Count() - 1);
    for (std::int32_t k = to.Col + 1; k < last.Count(); ++k) first.Add(std::make_unique<TCellInfo>(last.Items(k)));
    // Counting down keeps the indices of the lines still to be removed valid. The last line's
    // cells go here too, so they must have been copied before.
    for (std::int32_t i = to.Line; i > from.Line; --i) {
      Lines.Delete(i);
      Cells.Delete(i);
    }
  }
  HeadFromFirst(from.Line);
  CaretLine = from.Line;
  CaretCol = from.Col;
  ClampCaret();
  CollapseSelection();
  // The flag is held up only while SelectionChanged runs and then put back to its former value,
  // since deleteCommand may have set it already for a longer time.
  const bool keep = KeepCaretFormat;
  KeepCaretFormat = true;
  SelectionChanged();
  KeepCaretFormat = keep;
  if (RepaintAfter) Repaint();
}

// Inserts one cell for each byte of Piece, from index At on, measured in the caret's format. Both
// bytes of a two-byte character get a cell of their own with the measure of the whole character,
// as in TypeByte.
void TSRichEdit::AppendMeasuredCells(TCellItem& Item, std::int32_t At, const std::string& Piece) {
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(Piece, map);
  std::int32_t k = At;
  for (std::size_t i = 0; i < Piece.size();) {
    const bool pair = map[i] == tcLeadByte && i + 1 < Piece.size();
    const std::string text = Piece.substr(i, pair ? 2 : 1);
    Item.Insert(k++, NewCell(text));
    if (pair) Item.Insert(k++, NewCell(text));
    i += pair ? 2 : 1;
  }
}

void TSRichEdit::InsertText(const std::string& Text) {
  // Text handed over as a C string ends at its first NUL.
  const std::string s = Text.substr(0, Text.find('\0'));
  TLinesLock lock(LinesLocked);
  // The place of insertion is taken from the selection before DeleteSelection collapses it, and
  // brought into range afterwards.
  TSRichPosition p{CaretCol, CaretLine};
  if (Anchor != ActiveEnd) {
    p = Anchor;
    TSRichPosition other = ActiveEnd;
    OrderPositions(p.Col, p.Line, other.Col, other.Line);
  }
  DeleteSelection(false);
  EnsureOneLine();
  p.Line = std::clamp(p.Line, 0, Lines.Count() - 1);
  p.Col = std::clamp(p.Col, 0, Len(Lines[p.Line]));
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      // A CR followed by LF counts as one line break, a single CR or LF as one too. Text that ends
      // in a break yields an empty last piece, so the caret ends on a new line.
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      pieces.emplace_back();
    } else {
      pieces.back() += s[i];
    }
  }
  const std::string line = Lines[p.Line];
  TCellItem& item = *Cells.Items(p.Line);
  if (pieces.size() == 1) {
    Lines.Put(p.Line, line.substr(0, std::size_t(p.Col)) + s + line.substr(std::size_t(p.Col)));
    AppendMeasuredCells(item, p.Col + 1, s);
    if (p.Col == 0) HeadFromFirst(p.Line);
    CaretLine = p.Line;
    // Several lines take the other branch: "X", "Y", "Z" put into "abcd" at column 2 give "abX",
    // "Y", "Zcd", with the caret behind the Z. The old tail cells are moved away before the first
    // piece gets its cells, or both would be mixed up.
    CaretCol = p.Col + Len(s);
  } else {
    // The tail moves to a line of its own; the pieces go between.
    auto tail = std::make_unique<TCellItem>();
    tail->Add(std::make_unique<TCellInfo>(CaretFormat));
    while (item.Count() > p.Col + 1) tail->Add(item.Extract(p.Col + 1));
    const std::string tailText = line.substr(std::size_t(p.Col));
    Lines.Put(p.Line, line.substr(0, std::size_t(p.Col)) + pieces.front());
    AppendMeasuredCells(item, p.Col + 1, pieces.front());
    std::int32_t at = p.Line;
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
      ++at;
      Lines.Insert(at, pieces[i]);
      auto middle = std::make_unique<TCellItem>();
      middle->Add(std::make_unique<TCellInfo>(CaretFormat));
      AppendMeasuredCells(*middle, 1, pieces[i]);
      Cells.Insert(at, std::move(middle));
      HeadFromFirst(at);
    }
    ++at;
    Lines.Insert(at, pieces.back() + tailText);
    // The last piece goes in right behind the head cell and so before the cells of the old tail,
    // in the same order as the text.
    AppendMeasuredCells(*tail, 1, pieces.back());
    Cells.Insert(at, std::move(tail));
    HeadFromFirst(at);
    HeadFromFirst(p.Line);
    CaretLine = at;
    CaretCol = Len(pieces.back());
  }
  Anchor = ActiveEnd = {CaretCol, CaretLine};
  ExtendSelection();
  ContentChanged = true;
  DoChange();
}

// --- Clipboard ---

void TSRichEdit::CopyToClipboard() { QGuiApplication::clipboard()->setText(SjisToQString(GetSelText())); }

void TSRichEdit::CutToClipboard() {
  // Without a selection nothing is cut and the clipboard keeps what it held; a
  // read-only text is copied, never changed.
  if (Anchor == ActiveEnd || GetSelLength() <= 0) return;
  CopyToClipboard();
  if (ReadOnly) return;
  DeleteSelection(true);
  SetCaretCol(CaretCol);
  SetCaretLine(CaretLine);
  ContentChanged = true;
  DoChange();
}

void TSRichEdit::PasteFromClipboard() {
  if (ReadOnly) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // The clipboard may be empty or hold something other than text, in which case nothing is pasted
  // and the selection stays.
  if (!data || !data->hasText()) return;
  const std::string text = TypedTextToSjis(data->text());
  if (text.empty()) return;
  SetCaretActive(false);
  InsertText(text);
  ContentChanged = true;
  DoChange();
  SetCaretActive(true);
  Repaint();
}

// --- Selection access ---

void TSRichEdit::TakeCaretFormat() {
  if (Lines.Count() == 0 || CaretLine < 0 || CaretLine >= Cells.Count() || !Cells.Items(CaretLine)) return;
  const TCellItem& item = *Cells.Items(CaretLine);
  if (item.Count() == 0) return;
  // Cell CaretCol belongs to the byte before the caret, or is the head cell at column 0. Only the
  // format is wanted, so the copy is marked as not measured.
  CaretFormat = item.Items(std::clamp(CaretCol, 0, item.Count() - 1));
  CaretFormat.Measured = false;
}

void TSRichEdit::SelectAll() {
  if (Lines.Count() == 0) return;
  // SelFrom and SelTo are set along with Anchor and ActiveEnd, because GetSelText reads the text
  // from the first pair but tests for an empty selection with the second. The caret itself stays
  // where it is.
  Anchor = SelFrom = {0, 0};
  ActiveEnd = SelTo = {Len(Lines[Lines.Count() - 1]), Lines.Count() - 1};
  Repaint();
}

std::string TSRichEdit::GetSelText() const {
  if (Anchor == ActiveEnd) return {};
  TSRichPosition from = SelFrom, to = SelTo;
  if (from.Line < 0 || to.Line >= Lines.Count() || from.Line > to.Line) return {};
  // Cuts bytes A to B out of a line and brings both into range first, so columns beyond the line's
  // end give less text instead of an exception.
  const auto part = [](const std::string& S, std::int32_t A, std::int32_t B) {
    A = std::clamp(A, 0, Len(S));
    B = std::clamp(B, A, Len(S));
    return S.substr(std::size_t(A), std::size_t(B - A));
  };
  if (from.Line == to.Line) return part(Lines[from.Line], from.Col, to.Col);
  std::string text = part(Lines[from.Line], from.Col, Len(Lines[from.Line]));
  for (std::int32_t i = from.Line + 1; i < to.Line; ++i) text += "\r\n" + Lines[i];
  text += "\r\n" + part(Lines[to.Line], 0, to.Col);
  return text;
}

// --- Context menu ---

QMenu* TSRichEdit::BuildContextMenu() {
  auto* menu = new QMenu(this);
  const bool selected = GetSelLength() > 0;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const auto add = [&](const char* Caption, bool Enabled, void (TSRichEdit::*Command)()) {
    QAction* a = menu->addAction(SjisToQString(Caption));
    a->setEnabled(Enabled);
    // The command is captured by value, since the action fires long after this helper has
    // returned. The lock does for a menu command what KeyDown and KeyPress do for keys.
    connect(a, &QAction::triggered, this, [this, Command] {
      TLinesLock lock(LinesLocked);
      (this->*Command)();
    });
  };
  add("切り取り\tCtrl-X", selected, &TSRichEdit::CutToClipboard);
  add("コピー\tCtrl-C", selected, &TSRichEdit::CopyToClipboard);
  add("貼り付け\tCtrl-V", data && data->hasText(), &TSRichEdit::PasteFromClipboard);
  menu->addSeparator();
  add("すべて選択\tCtrl-A", true, &TSRichEdit::SelectAll);
  return menu;
}

void TSRichEdit::ShowContextMenu(QPoint GlobalPos) {
  setFocus(Qt::PopupFocusReason);
  QMenu* menu = BuildContextMenu();
  const QCursor saved = cursor();
  setCursor(Qt::ArrowCursor);
  // The call comes back only when the menu has closed, so the widget's own cursor can be put back
  // right after it.
  menu->exec(GlobalPos);
  setCursor(saved);
  menu->deleteLater();
}

void TSRichEdit::contextMenuEvent(QContextMenuEvent* Event) { ShowContextMenu(Event->globalPos()); }

// --- Input method ---

void TSRichEdit::inputMethodEvent(QInputMethodEvent* Event) {
  // Finished text takes the same way as typed text, byte by byte through KeyPress. Unfinished text
  // is only kept in Preedit and does not enter the lines, so dropping it needs no undoing.
  const QString commit = Event->commitString();
  if (!commit.isEmpty() && !ReadOnly)
    for (char ch : TypedTextToSjis(commit)) KeyPress(ch);
  if (Preedit != Event->preeditString()) {
    Preedit = Event->preeditString();
    AutoSizeToContent();
    Repaint();
  }
  Event->accept();
  UpdateInputMethod();
}

QVariant TSRichEdit::inputMethodQuery(Qt::InputMethodQuery Query) const {
  switch (Query) {
    case Qt::ImEnabled: return true;
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
      // The caret is a line of CaretLength from CaretPoint, turned with the text. Angle 0 gives 90
      // degrees and a caret running straight down; Angle 90 gives 0 degrees and one running to the
      // right. Other angles may run up or left, so the rectangle is normalized.
      const double n = (90 - Angle) * 3.14159265358979323846 / 180.0;
      const QPoint a(CaretPoint.X, CaretPoint.Y);
      const QPoint b(int(std::lround(CaretPoint.X + CaretLength * std::cos(n))),
                     int(std::lround(CaretPoint.Y + CaretLength * std::sin(n))));
      return QRect(a, b).normalized().adjusted(0, 0, 1, 1);
    }
    case Qt::ImFont: {
      QFont f(QtFamilyForFaceName(CaretFormat.FontName));
      f.setPixelSize(std::max(1, CaretFormat.PixelHeight));
      return f;
    }
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      // Qt counts UTF-16 units, while CaretCol counts bytes. The part before the caret is
      // converted and measured: behind two kanji the column is 4 but the answer is 2. It refers to
      // the caret's line alone, which is also what ImSurroundingText returns.
      return Lines.Count() > 0 ? SjisToQString(Lines[std::clamp(CaretLine, 0, Lines.Count() - 1)].substr(
                                     0, std::size_t(std::max(CaretCol, 0))))
                                     .size()
                               : 0;
    case Qt::ImSurroundingText:
      return Lines.Count() > 0 ? SjisToQString(Lines[std::clamp(CaretLine, 0, Lines.Count() - 1)]) : QString();
    case Qt::ImCurrentSelection: return SjisToQString(GetSelText());
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    default: return QWidget::inputMethodQuery(Query);
  }
}

void TSRichEdit::UpdateInputMethod() {
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}
