/*
 * Keeps a styled text as byte lines plus a parallel table of cells: a line's cell 0 is its head
 * cell and byte column j has cell j + 1. Changes to Lines arrive through handlers that bring the
 * cells back into step; LinesLocked silences the assign, clear, add, delete and insert handlers.
 * Changes to CaretFormat arrive in CurCellChanged, which writes them into the selected cells and
 * measures again. Both paths usually end in DoChange, which needs ContentChanged set beforehand.
 * Caret and selection positions are byte columns, so a double-byte character takes two columns and
 * two cells.
 */
#include "model/text/rich_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/sjis_string.h"
#include "model/text/vertical_text.h"
#include "platform/font_map.h"

namespace {

// Casting a double outside the target range is undefined, so the value is clamped first: 3e9 gives
// 2147483647. A NaN would pass through the clamp and is turned into 0 before it.
std::int32_t ToInt32(double X) {
  if (!(X == X)) return 0;
  return static_cast<std::int32_t>(std::clamp<double>(X, std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Length(const std::string& S) { return static_cast<std::int32_t>(S.size()); }

// The character at byte column J: the byte itself, or the double-byte pair J belongs to.
std::string CharTextAt(const std::string& Line, const std::vector<std::uint8_t>& Map, std::int32_t J) {
  const std::size_t j = std::size_t(J);
  // A lead byte that ends the line has no partner and falls through to the single-byte return.
  if (Map[j] == tcLeadByte && j + 1 < Line.size()) return Line.substr(j, 2);
  if (Map[j] == tcTrailByte && j > 0) return Line.substr(j - 1, 2);
  return Line.substr(j, 1);
}

// A half-width kana followed by the sound mark that joins it, at byte I.
bool JoinedPairAt(const std::string& Line, const std::vector<std::uint8_t>& Map, std::size_t I) {
  // The conversion to full width decides whether the mark really joins: the two bytes must come
  // out as one character. A mark after a kana that cannot carry it leaves two, and the pair is not
  // joined.
  return I + 1 < Line.size() && Map[I] == tcSingleByte &&
         (Map[I + 1] == tcVoicedMark || Map[I + 1] == tcSemiVoicedMark) && LengthMB(HanToZen(Line.substr(I, 2))) == 1;
}

}  // namespace

TCustomSRichEdit::TCustomSRichEdit(QWidget* AOwner) : Owner(AOwner) {
  // The handlers capture this, so they hold just for the object at this address.
  Lines.OnAssigned = [this](TCustomStrings&) { LinesAssigned(); };
  Lines.OnCleared = [this](TCustomStrings&) { LinesCleared(); };
  Lines.OnAdded = [this](TCustomStrings&) { LineAdded(); };
  Lines.OnDeleted = [this](TCustomStrings&, std::int32_t I) { LineDeleted(I); };
  Lines.OnInserted = [this](TCustomStrings&, std::int32_t I) { LineInserted(I); };
  Lines.OnExchanged = [this](TCustomStrings&, std::int32_t A, std::int32_t B) { LinesExchanged(A, B); };
  Lines.OnMoved = [this](TCustomStrings&, std::int32_t A, std::int32_t B) { LineMoved(A, B); };
  BindCaretFormat();
}

TCustomSRichEdit::~TCustomSRichEdit() {
  // The lines' handlers point back here; the lines must not call them while going.
  Lines.OnAssigned = Lines.OnCleared = Lines.OnAdded = nullptr;
  Lines.OnDeleted = Lines.OnInserted = nullptr;
  Lines.OnExchanged = Lines.OnMoved = nullptr;
}

// Also puts the handler back after code that unhooked it to change the caret format silently.
void TCustomSRichEdit::BindCaretFormat() {
  CaretFormat.OnChange = [this](TCellInfo&, TCellChanges Changes) { CurCellChanged(Changes); };
}

// Hands the template back whatever the text, so here measuring changes no size.
TCellInfo TCustomSRichEdit::MeasureCell(const std::string& /*Text*/, const TCellInfo& Template) { return Template; }

// Appends cells to an item that must already hold its head cell. A double-byte character gets two
// cells with the same format, which keeps cells and byte columns aligned: "A" plus one double-byte
// character is 3 bytes and fills cells 1 to 3.
void TCustomSRichEdit::BuildLineCells(TCellItem& Item, const std::string& Line, const TCellInfo& Template) {
  std::vector<std::uint8_t> map;
  MakeByteTypeMap(Line, map);
  for (std::size_t i = 0; i < Line.size();) {
    const bool pair = map[i] == tcLeadByte && i + 1 < Line.size();
    const std::string text = Line.substr(i, pair ? 2 : 1);
    Item.Add(std::make_unique<TCellInfo>(MeasureCell(text, Template)));
    if (pair) Item.Add(std::make_unique<TCellInfo>(MeasureCell(text, Template)));
    i += pair ? 2 : 1;
  }
}

// --- Line handlers ---

void TCustomSRichEdit::LinesAssigned() {
  if (LinesLocked) return;
  // PlacementReady stays down while the cells do not yet match the lines.
  PlacementReady = false;
  Cells.Clear();
  const TCellInfo templ = CaretFormat;
  for (const std::string& line : Lines.Items()) {
    auto item = std::make_unique<TCellItem>();
    // The head cell here is a default one, while the characters take the caret format.
    item->Add(std::make_unique<TCellInfo>());
    BuildLineCells(*item, line, templ);
    Cells.Add(std::move(item));
  }
  ContentChanged = true;
  CaretLine = CaretCol = 0;
  PlacementReady = true;
  SetCaretActive(true);
  DoChange();
}

// Repaints without going through DoChange, so clearing the lines does not by itself call OnChange.
void TCustomSRichEdit::LinesCleared() {
  if (LinesLocked) return;
  for (std::int32_t i = 0; i < Cells.Count(); ++i)
    if (Cells.Items(i)) Cells.Items(i)->Clear();
  Cells.Clear();
  CaretLine = CaretCol = 0;
  CaretCopy = {};
  // Must follow the reset of the caret, since the selection collapses to wherever the caret
  // stands. With the cells already gone, the caret format is left as it was.
  CollapseSelection();
  Repaint();
}

void TCustomSRichEdit::LineAdded() {
  if (LinesLocked) return;
  auto item = std::make_unique<TCellItem>();
  item->Add(std::make_unique<TCellInfo>(CaretFormat));
  PlacementReady = false;
  BuildLineCells(*item, Lines[Lines.Count() - 1], TCellInfo(CaretFormat));
  Cells.Add(std::move(item));
  PlacementReady = true;
  ContentChanged = true;
  DoChange();
}

void TCustomSRichEdit::LineDeleted(std::int32_t Index) {
  if (LinesLocked) return;
  Cells.Delete(Index);
  // One height more than there are cells means the two tables were in step before the deletion, so
  // dropping one entry is enough. Otherwise the heights are rebuilt.
  if (LineHeights.Count() == Cells.Count() + 1)
    LineHeights.Delete(Index);
  else
    MeasureLineHeights();
  // SetCaretCol comes first and appends an empty line if the caret's line no longer exists;
  // SetCaretLine then clamps the line and pulls in the column.
  SetCaretCol(CaretCol);
  SetCaretLine(CaretLine);
  Repaint();
}

void TCustomSRichEdit::LineInserted(std::int32_t Index) {
  if (LinesLocked) return;
  // The neighbouring line's head cell; a first line has none and takes the caret format.
  TCellInfo templ = CaretFormat;
  const std::int32_t source = Index == Cells.Count() ? Index - 1 : Index;
  if (source >= 0 && source < Cells.Count() && Cells.Items(source) && Cells.Items(source)->Count() > 0)
    templ = Cells.Items(source)->Items(0);
  // The head cell was measured on a blank: the line's own characters are measured afresh.
  templ.Measured = false;
  auto item = std::make_unique<TCellItem>();
  item->Add(std::make_unique<TCellInfo>(templ));
  BuildLineCells(*item, Lines[Index], templ);
  Cells.Insert(std::min(Index, Cells.Count()), std::move(item));
  ContentChanged = true;
  DoChange();
}

void TCustomSRichEdit::LinesExchanged(std::int32_t Index1, std::int32_t Index2) {
  // The cells travel with their lines, so both keep their formats and nothing is rebuilt.
  Cells.Exchange(Index1, Index2);
  CollapseSelection();
  ContentChanged = true;
  DoChange();
}

void TCustomSRichEdit::LineMoved(std::int32_t CurIndex, std::int32_t NewIndex) {
  Cells.Exchange(CurIndex, NewIndex);
  TCellInfo templ = CaretFormat;
  if (Cells.Items(CurIndex) && Cells.Items(CurIndex)->Count() > 0) templ = Cells.Items(CurIndex)->Items(0);
  auto item = std::make_unique<TCellItem>();
  item->Add(std::make_unique<TCellInfo>(templ));
  BuildLineCells(*item, Lines[NewIndex], templ);
  Cells.Put(NewIndex, std::move(item));
  CollapseSelection();
  ContentChanged = true;
  DoChange();
}

// --- Caret format into the selection ---

std::int32_t TCustomSRichEdit::PixelValue(double Size, bool AllowEvent) {
  // Rounds up, so a small positive size still gets a pixel: 10 units at 4 units per pixel is 2.5
  // and gives 3. This mode goes ahead of the event, which is then not asked.
  if (AutoLocalMode) return ToInt32(std::ceil(Size / UnitsPerPixel));
  if (OnPixelSize && AllowEvent) {
    // Stands as the answer if the handler sets nothing.
    std::int32_t result = 0;
    OnPixelSize(*this, Size, result);
    return result;
  }
  return ToInt32(std::round(Size * PixelsPerUnit));
}

void TCustomSRichEdit::CurCellChanged(TCellChanges Changes) {
  // The name is settled before the rest: vertical writing needs the "@" form, horizontal writing
  // the plain one, and a font the screen lacks gives way to the default face.
  if (Changes & ccFontName) {
    std::string name = CaretFormat.FontName;
    if (Vertical) {
      if (!ContainsAnyChar("@", name)) name = "@" + name;
    } else if (IsVerticalFontName(name)) {
      name = name.substr(1);
    }
    if (!IsScreenFontName(name)) name = std::string(Vertical ? "@" : "") + CellDefaultFaceName;
    if (name != CaretFormat.FontName) {
      CaretFormat.SetFontName(name);  // re-enters with the font name alone
      // The nested call has already applied the corrected name, so the bit is dropped to keep it
      // from being applied twice. The nesting ends because a corrected name comes out of the same
      // checks unchanged.
      Changes &= ~ccFontName;
    }
  }
  bool applied = false;
  // Passes one bit at a time, because ApplyToSelection switches on a single attribute and would
  // ignore a combined mask.
  auto apply = [&](TCellChanges Member) {
    if (!(Changes & Member)) return;
    ApplyToSelection(Member);
    applied = true;
  };
  if (Changes & ccWidth) {
    // When width and height change together outside AutoLocalMode, the width is computed directly
    // and OnPixelSize is asked for the height but not for the width.
    CaretFormat.PixelWidth = (Changes & ccHeight) && !AutoLocalMode
                                 ? ToInt32(std::round(CaretFormat.Width * PixelsPerUnit))
                                 : PixelValue(CaretFormat.Width, true);
    apply(ccWidth);
  }
  if (Changes & ccHeight) {
    CaretFormat.PixelHeight = PixelValue(CaretFormat.Height, true);
    apply(ccHeight);
  }
  if (Changes & ccSpace) {
    CaretFormat.PixelSpace = PixelValue(CaretFormat.Space, true);
    apply(ccSpace);
  }
  // The colour mode has to come after the colour, because applying a colour resets the cell's mode
  // to 0.
  for (TCellChanges m : {ccFontName, ccColor, ccBold, ccItalic, ccUnderline, ccStrikeOut, ccColorMode}) apply(m);
  // Nothing is left to do when the name was the sole change and the nested call dealt with it.
  if (!applied) return;
  RemeasureAll();
  ContentChanged = true;
  SetCaretActive(true);
  DoChange();
}

void TCustomSRichEdit::RemeasureAll() {
  std::vector<std::uint8_t> map;
  // Stops at the shorter of the two tables, as the lines and cells may be out of step for a
  // moment.
  for (std::int32_t i = 0; i < Cells.Count() && i < Lines.Count(); ++i) {
    TCellItem* item = Cells.Items(i);
    if (!item || item->Count() == 0) continue;
    // The head cell has no character of its own and is measured on a blank.
    item->Items(0).Assign(MeasureCell(" ", item->Items(0)));
    const std::string& line = Lines[i];
    MakeByteTypeMap(line, map);
    for (std::int32_t j = 0; j < Length(line) && j + 1 < item->Count(); ++j)
      if (map[std::size_t(j)] != tcTrailByte) item->Items(j + 1).Assign(MeasureCell(CharTextAt(line, map, j), item->Items(j + 1)));
  }
}

void TCustomSRichEdit::ApplyToSelection(TCellChanges Attribute) {
  auto give = [&](TCellInfo& Cell) {
    const TCellInfo& c = CaretFormat;
    switch (Attribute) {
      case ccWidth: Cell.SetWidth(c.Width); break;
      case ccHeight: Cell.SetHeight(c.Height); break;
      case ccSpace: Cell.SetSpace(c.Space); break;
      case ccFontName: Cell.SetFontName(c.FontName); break;
      case ccColor:
        Cell.SetColor(c.Color);
        // A colour given directly takes the cell out of its former colour mode; ccColorMode can
        // set one again afterwards.
        Cell.SetColorMode(0);
        break;
      case ccColorMode: Cell.SetColorMode(c.ColorMode); break;
      // Replaces one style bit and keeps the others: a bold underlined cell under a caret format
      // that is not bold stays underlined.
      case ccBold: Cell.SetStyles(std::uint8_t((Cell.Styles & ~csBold) | (c.Styles & csBold))); break;
      case ccItalic: Cell.SetStyles(std::uint8_t((Cell.Styles & ~csItalic) | (c.Styles & csItalic))); break;
      case ccUnderline: Cell.SetStyles(std::uint8_t((Cell.Styles & ~csUnderline) | (c.Styles & csUnderline))); break;
      case ccStrikeOut: Cell.SetStyles(std::uint8_t((Cell.Styles & ~csStrikeOut) | (c.Styles & csStrikeOut))); break;
      default: break;
    }
  };
  std::vector<std::uint8_t> map;
  for (std::int32_t i = SelFrom.Line; i <= SelTo.Line && i < Lines.Count() && i < Cells.Count(); ++i) {
    TCellItem* item = Cells.Items(i);
    if (!item || item->Count() == 0) continue;
    const std::string& line = Lines[i];
    // An empty line has no character cells, so its head cell carries the format. This also works
    // for a bare caret on an empty line, whereas on a line with text a collapsed selection changes
    // nothing.
    if (line.empty()) {
      give(item->Items(0));
      item->Items(0).Assign(MeasureCell(" ", item->Items(0)));
      item->Items(0).Measured = false;
      continue;
    }
    MakeByteTypeMap(line, map);
    const std::int32_t from = i == SelFrom.Line ? SelFrom.Col : 0;
    const std::int32_t to = i == SelTo.Line ? SelTo.Col : Length(line);
    for (std::int32_t j = std::max(from, 0); j < to && j < Length(line) && j + 1 < item->Count(); ++j) {
      TCellInfo& cell = item->Items(j + 1);
      give(cell);
      cell.Assign(MeasureCell(CharTextAt(line, map, j), cell));
      // The head cell follows the line's first character, so the format at column 0 matches the
      // text there.
      if (j == 0) item->Items(0).Assign(item->Items(1));
    }
  }
}

void TCustomSRichEdit::DoChange() {
  if (!ContentChanged) return;
  // The handler runs before the byte count and line heights are refreshed, so it still sees the
  // former values.
  if (OnChange) OnChange(*this);
  CountTextBytes();
  // A hidden editor skips the layout work; SetVisible makes up for it through Relayout.
  if (Visible) {
    MeasureLineHeights();
    AutoSizeToContent();
  }
  Repaint();
}

void TCustomSRichEdit::CountTextBytes() {
  // Summed in 64 bits and then capped, so a huge text cannot overflow the count. Line breaks are
  // not counted, which is the same scale SetSelStart and SetSelLength use.
  std::int64_t total = 0;
  for (const std::string& line : Lines.Items()) total += Length(line);
  MaxLength = static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

void TCustomSRichEdit::MeasureLineHeights() {
  LineHeights.Clear();
  for (std::int32_t i = 0; i < Cells.Count(); ++i) {
    const TCellItem* item = Cells.Items(i);
    std::int32_t height = 0;
    if (item) {
      // The tallest character sets the height, 12, 20 and 16 giving 20. The loop starts at 1 to
      // leave the head cell out; its height is used when the characters give none, as on an empty
      // line.
      for (std::int32_t k = 1; k < item->Count(); ++k) height = std::max(height, item->Items(k).PixelTextHeight);
      if (height == 0 && item->Count() > 0) height = item->Items(0).PixelHeight;
    }
    auto list = std::make_unique<TCells_Int>();
    list->Add(height);
    LineHeights.Add(std::move(list));
  }
}

// Measures everything again after a change of display settings. The text is the same, so OnChange
// is not called.
void TCustomSRichEdit::Relayout() {
  std::vector<std::uint8_t> map;
  for (std::int32_t i = 0; i < Cells.Count() && i < Lines.Count(); ++i) {
    TCellItem* item = Cells.Items(i);
    if (!item) continue;
    const std::string& line = Lines[i];
    MakeByteTypeMap(line, map);
    for (std::int32_t j = 0; j < Length(line) && j + 1 < item->Count(); ++j) {
      if (map[std::size_t(j)] == tcTrailByte) continue;
      const std::string text = CharTextAt(line, map, j);
      item->Items(j + 1).Assign(MeasureCell(text, item->Items(j + 1)));
      // Built from the lead byte's cell, measured just above, so both halves of the character
      // carry the same format.
      if (text.size() == 2 && j + 2 < item->Count()) item->Items(j + 2).Assign(MeasureCell(text, item->Items(j + 1)));
    }
    if (item->Count() > 0) item->Items(0).Assign(MeasureCell(" ", item->Items(0)));
  }
  TCellInfo measured = MeasureCell(" ", CaretFormat);
  measured.Measured = false;
  CaretFormat.Assign(measured);
  CountTextBytes();
  MeasureLineHeights();
  AutoSizeToContent();
  Repaint();
}

// --- Control ---

void TCustomSRichEdit::SetVisible(bool Value) {
  if (Value == Visible) return;
  Visible = Value;
  Relayout();
}

void TCustomSRichEdit::SetAutoLocalMode(bool Value) {
  if (Value == AutoLocalMode) return;
  AutoLocalMode = Value;
  Relayout();
}

void TCustomSRichEdit::SetScale(double Value) {
  if (Value == UnitsPerPixel) return;
  UnitsPerPixel = Value;
  Relayout();
}

void TCustomSRichEdit::Clear() {
  // Drops the cells through LinesCleared; the added line then gets a head cell in the caret format
  // and triggers DoChange. The editor is left with one empty line for the caret to stand on.
  Lines.Clear();
  Lines.Add("");
}

// Gives the form of Name that suits the writing direction, falling back to the default face when
// the screen lacks the converted font. A name already in the right form is returned without that
// check.
std::string TCustomSRichEdit::VerticalFontName(const std::string& Name) const {
  if (Vertical) {
    if (IsVerticalFontName(Name)) return Name;
    const std::string vertical = "@" + Name;
    return IsScreenFontName(vertical) ? vertical : std::string("@") + CellDefaultFaceName;
  }
  if (!IsVerticalFontName(Name)) return Name;
  const std::string horizontal = Name.substr(1);
  return IsScreenFontName(horizontal) ? horizontal : std::string(CellDefaultFaceName);
}

void TCustomSRichEdit::SetVertical(bool Value) {
  if (Value == Vertical) return;
  Vertical = Value;
  // Unhooked so that the new name cannot run through CurCellChanged into the selection;
  // BindCaretFormat below restores it.
  CaretFormat.OnChange = nullptr;
  CaretFormat.FontName = VerticalFontName(CaretFormat.FontName);
  std::vector<std::uint8_t> map;
  for (std::int32_t i = 0; i < Cells.Count() && i < Lines.Count(); ++i) {
    TCellItem* item = Cells.Items(i);
    if (!item) continue;
    for (std::int32_t k = 0; k < item->Count(); ++k) item->Items(k).FontName = VerticalFontName(item->Items(k).FontName);
    const std::string& line = Lines[i];
    MakeByteTypeMap(line, map);
    for (std::int32_t j = 0; j < Length(line) && j + 1 < item->Count(); ++j)
      item->Items(j + 1).Assign(MeasureCell(CharTextAt(line, map, j), item->Items(j + 1)));
  }
  BindCaretFormat();
  ContentChanged = true;
  DoChange();
  Repaint();
}

void TCustomSRichEdit::SetVerticalRotate(bool Value) {
  if (Value == VerticalRotate) return;
  VerticalRotate = Value;
  // Turning matters in vertical writing alone; otherwise the flag is just kept for later.
  if (!Vertical) return;
  ContentChanged = true;
  DoChange();
}

bool TCustomSRichEdit::AssignEditor(TCustomSRichEdit* Source) {
  if (!Source) return false;
  // Assigning the lines rebuilds the cells in this editor's caret format, so the source's cells
  // have to be copied over them afterwards.
  Lines.Assign(Source->Lines);
  for (std::int32_t i = 0; i < Cells.Count() && i < Source->Cells.Count(); ++i) {
    TCellItem* mine = Cells.Items(i);
    const TCellItem* theirs = Source->Cells.Items(i);
    if (!mine || !theirs) continue;
    for (std::int32_t k = 0; k < mine->Count() && k < theirs->Count(); ++k) mine->AssignCell(k, theirs->Items(k));
  }
  SetCaretCol(0);
  SetCaretLine(0);
  // This writes to Source too: its caret format is marked as not measured.
  Source->CaretFormat.Measured = false;
  CaretFormat.Assign(Source->CaretFormat);
  if (Cells.Count() > 0 && Cells.Items(0) && Cells.Items(0)->Count() > 0) {
    // The caret now stands at the start of the text, so the first line's head cell decides its
    // format. The handler is off so that this is not taken for a user's change of style.
    CaretFormat.OnChange = nullptr;
    CaretFormat.Assign(Cells.Items(0)->Items(0));
    CaretFormat.Measured = false;
    BindCaretFormat();
  }
  Relayout();
  return true;
}

// --- Caret and selection ---

void TCustomSRichEdit::AddEmptyLine() {
  Lines.Add("");
  // The editing routines hold the lines' notifications off while they keep the cells
  // themselves; a line added for the caret then needs its head cell here.
  if (LinesLocked && Cells.Count() < Lines.Count()) {
    auto item = std::make_unique<TCellItem>();
    item->Add(std::make_unique<TCellInfo>(CaretFormat));
    Cells.Add(std::move(item));
  }
}

void TCustomSRichEdit::SetCaretCol(std::int32_t Col) {
  while (CaretLine > Lines.Count() - 1) AddEmptyLine();
  const std::int32_t length = Length(Lines[CaretLine]);
  if (Col < 0) {
    if (CaretLine > 0) {
      SetCaretLine(CaretLine - 1);
      CaretCol = Length(Lines[CaretLine]);
    }
  } else if (Col > length) {
    if (CaretLine < Lines.Count() - 1) {
      ++CaretLine;
      CaretCol = 0;
    } else {
      CaretCol = length;
    }
  } else {
    CaretCol = Col;
  }
  if (Vertical && VerticalRotate && CaretCol > 0) {
    // In turned vertical writing a kana and its sound mark are one character: the
    // caret never stands between them.
    const std::string& line = Lines[CaretLine];
    std::vector<std::uint8_t> map;
    MakeByteTypeMap(line, map);
    // Walks from the line's start, as a pair can be recognised only from its first byte. A caret
    // inside a pair moves forward: with a pair at bytes 2 and 3, column 3 becomes 4.
    std::size_t i = 0;
    while (i < std::size_t(CaretCol)) i += JoinedPairAt(line, map, i) ? 2 : 1;
    CaretCol = static_cast<std::int32_t>(i);
  }
}

void TCustomSRichEdit::SetCaretLine(std::int32_t Line) {
  if (Lines.Count() == 0) AddEmptyLine();
  CaretLine = std::clamp(Line, 0, Lines.Count() - 1);
  const std::int32_t length = Length(Lines[CaretLine]);
  // Pulls the column back to the end of a shorter line. The length passed is within range, so
  // SetCaretCol does not call back here.
  if (CaretCol >= length) SetCaretCol(length);
}

void TCustomSRichEdit::CollapseSelection() {
  const TSRichPosition caret{CaretCol, CaretLine};
  // Compared before the positions are overwritten, so SelectionChanged runs just when the active
  // end really moved, and by then sees the new positions.
  const bool moved = ActiveEnd != caret;
  Anchor = ActiveEnd = SelFrom = SelTo = LastCaret = caret;
  SelectedByteCount = 0;
  if (moved) SelectionChanged();
}

void TCustomSRichEdit::ExtendSelection() {
  const TSRichPosition caret{CaretCol, CaretLine};
  const bool moved = ActiveEnd != caret;
  ActiveEnd = LastCaret = caret;
  // The anchor stays put while the caret may lie before it, so the ends are put in text order:
  // anchor column 5 and caret column 2 on one line give a selection from 2 to 5.
  SelFrom = Anchor;
  SelTo = caret;
  OrderPositions(SelFrom.Col, SelFrom.Line, SelTo.Col, SelTo.Line);
  SelectedByteCount = GetSelLength();
  if (moved) SelectionChanged();
}

void TCustomSRichEdit::SelectionChanged() {
  SelectedByteCount = 0;
  if (!KeepCaretFormat && Cells.Count() > 0) {
    const std::int32_t line = std::clamp(CaretLine, 0, Cells.Count() - 1);
    const TCellItem* item = Cells.Items(line);
    if (item && item->Count() > 0) {
      const bool empty = line >= Lines.Count() || Lines[line].empty();
      // Cell CaretCol belongs to the byte before the caret, so typing continues the style to its
      // left: at column 3 it is the cell of byte 2. Column 0 gives the head cell.
      const std::int32_t k = empty ? 0 : std::clamp(CaretCol, 0, item->Count() - 1);
      CaretFormat = item->Items(k);  // a plain copy: the caret format's handler stays out
      CaretFormat.Measured = false;
    }
  }
  if (OnSelectionChange) OnSelectionChange(*this);
}

// Counts bytes without line breaks and expects SelFrom not to lie after SelTo. From column 3 of a
// 5-byte line to column 2 of the next it is 2 + 2 = 4.
std::int32_t TCustomSRichEdit::GetSelLength() const {
  if (SelFrom.Line == SelTo.Line) return SelTo.Col - SelFrom.Col;
  std::int64_t n = 0;
  for (std::int32_t i = SelFrom.Line; i <= SelTo.Line && i < Lines.Count(); ++i) {
    if (i == SelFrom.Line)
      n += Length(Lines[i]) - SelFrom.Col;
    else if (i == SelTo.Line)
      n += SelTo.Col;
    else
      n += Length(Lines[i]);
  }
  return static_cast<std::int32_t>(n);
}

void TCustomSRichEdit::SetSelStart(std::int32_t Offset) {
  CountTextBytes();
  if (Lines.Count() == 0) {
    CaretLine = CaretCol = 0;
  } else if (Offset > MaxLength) {
    CaretLine = Lines.Count() - 1;
    CaretCol = Length(Lines[CaretLine]);
  } else if (Offset < 0) {
    CaretLine = CaretCol = 0;
  } else {
    CaretLine = CaretCol = 0;
    std::int64_t before = 0;
    for (std::int32_t i = 0; i < Lines.Count(); ++i) {
      const std::int32_t length = Length(Lines[i]);
      if (before + length >= Offset) {
        CaretLine = i;
        CaretCol = static_cast<std::int32_t>(Offset - before);
        break;
      }
      before += length;
    }
  }
  SelStartValue = Offset;
  // Also sets the anchor from which SetSelLength counts, so the start has to be set before the
  // length.
  CollapseSelection();
}

void TCustomSRichEdit::SetSelLength(std::int32_t Count) {
  if (Count == SelectedByteCount) return;
  CountTextBytes();
  // Cuts the count to what the text still holds: 10 bytes in all, start 7 and Count 5 leave 3. The
  // sum is taken in 64 bits so that a large Count cannot overflow.
  if (std::int64_t(SelStartValue) + Count >= MaxLength) Count = MaxLength - SelStartValue;
  if (Count > 0 && Lines.Count() > 0) {
    std::int32_t line = std::clamp(Anchor.Line, 0, Lines.Count() - 1), col = Anchor.Col;
    std::int32_t left = Count;
    std::vector<std::uint8_t> map;
    MakeByteTypeMap(Lines[line], map);
    while (left > 0) {
      const std::string& text = Lines[line];
      // Passing to the next line uses up nothing of the count, and the byte map must be rebuilt
      // for the new line.
      if (col >= Length(text)) {
        if (line + 1 >= Lines.Count()) break;
        ++line;
        col = 0;
        MakeByteTypeMap(Lines[line], map);
        continue;
      }
      const std::int32_t n = (map[std::size_t(col)] == tcLeadByte && col + 1 < Length(text)) ? 2 : 1;
      // A double-byte character is never split: with one byte left the selection ends before it.
      if (n > left) break;
      left -= n;
      col += n;
      // Set after a character is taken, so a count that ends with a line leaves the caret at that
      // line's end and not at the start of the next.
      CaretLine = line;
      CaretCol = col;
    }
    SetCaretLine(CaretLine);
    SetCaretCol(CaretCol);
  }
  ExtendSelection();
}
