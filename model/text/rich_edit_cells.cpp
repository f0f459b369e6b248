/*
 * Holds an editor's text as a string list, and beside it rows of format cells that a listener
 * keeps matched to the strings. The string list changes its own arrays first and then calls the
 * bound handler, so the listener reads the new state and learns by index what happened. A cell
 * reports its changes in a similar way, as a bit set, through a handler that copying leaves
 * behind. The cell containers own their entries through unique_ptr and check indices before
 * touching them.
 */
#include "model/text/rich_edit_cells.h"

#include <stdexcept>

#include "foundation/tolerance.h"
#include "model/text/vertical_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

const char CellDefaultFaceName[] = "MS Sans Serif";

namespace {

[[noreturn]] void ThrowListIndex(std::int32_t Index) {
  throw std::range_error("リストのインデックスが範囲を超えています (" + std::to_string(Index) + ")");
}

// Names are Shift-JIS bytes, and a trail byte can have the value of an ASCII letter, so case is
// folded on the converted characters and not byte by byte. Identical strings skip the conversion.
bool SameNameIgnoringCase(const std::string& A, const std::string& B) {
  return A == B || SjisToQString(A).compare(SjisToQString(B), Qt::CaseInsensitive) == 0;
}

// XOR leaves the bits that differ, so a style switched off is reported just like one switched on.
// Old 3 (bold, italic) and New 5 (bold, underline) give diff 6, hence ccItalic | ccUnderline.
TCellChanges StyleChanges(std::uint8_t Old, std::uint8_t New) {
  const std::uint8_t diff = Old ^ New;
  TCellChanges c = 0;
  if (diff & csBold) c |= ccBold;
  if (diff & csItalic) c |= ccItalic;
  if (diff & csUnderline) c |= ccUnderline;
  if (diff & csStrikeOut) c |= ccStrikeOut;
  return c;
}

std::string UpToNul(const std::string& S) {
  const std::size_t nul = S.find('\0');
  return nul == std::string::npos ? S : S.substr(0, nul);
}

}  // namespace

// --- TCellInfo ---

TCellInfo::TCellInfo(const TCellInfo& Other) { CopyFields(Other); }

TCellInfo& TCellInfo::operator=(const TCellInfo& Other) {
  if (this != &Other) CopyFields(Other);
  return *this;
}

// The fields are listed by hand: a new one has to be added here and in Assign, or copies lose it.
// OnChange stays out, so the target keeps its own handler and is not notified.
void TCellInfo::CopyFields(const TCellInfo& O) {
  Measured = O.Measured;
  RefTextWidth = O.RefTextWidth;
  RefTextHeight = O.RefTextHeight;
  RefSize = O.RefSize;
  Proportional = O.Proportional;
  Advance = O.Advance;
  BoxHeight = O.BoxHeight;
  Width = O.Width;
  Height = O.Height;
  PixelWidth = O.PixelWidth;
  PixelHeight = O.PixelHeight;
  Space = O.Space;
  PixelSpace = O.PixelSpace;
  PixelAdvance = O.PixelAdvance;
  PixelTextHeight = O.PixelTextHeight;
  FontName = O.FontName;
  Color = O.Color;
  Styles = O.Styles;
  ColorMode = O.ColorMode;
}

void TCellInfo::Changed(TCellChanges Changes) {
  if (OnChange) OnChange(*this, Changes);
}

// Stores the differing fields first and notifies once at the end, so the handler sees the complete
// new format. Assigning a cell to itself finds no difference and stays silent.
void TCellInfo::Assign(const TCellInfo& S) {
  RefTextWidth = S.RefTextWidth;
  RefTextHeight = S.RefTextHeight;
  TCellChanges changes = 0;
  bool changed = false;
  // Proportional, Advance and BoxHeight pass the mask 0: a difference there alone still sets
  // changed, and the handler then runs with an empty change set.
  auto take = [&](auto& Field, const auto& Value, TCellChanges Member) {
    if (Field == Value) return;
    Field = Value;
    changed = true;
    changes |= Member;
  };
  take(Width, S.Width, ccWidth);
  take(Proportional, S.Proportional, 0);
  take(Advance, S.Advance, 0);
  take(BoxHeight, S.BoxHeight, 0);
  take(PixelWidth, S.PixelWidth, ccPixelWidth);
  take(PixelHeight, S.PixelHeight, ccPixelHeight);
  take(Height, S.Height, ccHeight);
  PixelAdvance = S.PixelAdvance;
  PixelTextHeight = S.PixelTextHeight;
  take(Space, S.Space, ccSpace);
  take(PixelSpace, S.PixelSpace, ccPixelSpace);
  take(FontName, S.FontName, ccFontName);
  take(Color, S.Color, ccColor);
  take(ColorMode, S.ColorMode, ccColorMode);
  if (Styles != S.Styles) {
    changes |= StyleChanges(Styles, S.Styles);
    Styles = S.Styles;
    changed = true;
  }
  RefSize = S.RefSize;
  Measured = S.Measured;
  if (changed) Changed(changes);
}

// The comparison must come before the store, since it needs the old value. Setting the same width
// keeps the measurement but still notifies.
void TCellInfo::SetWidth(double Value) {
  if (Value != Width) Measured = false;
  Width = Value;
  Changed(ccWidth);
}

void TCellInfo::SetHeight(double Value) {
  if (Value != Height) Measured = false;
  Height = Value;
  Changed(ccHeight);
}

void TCellInfo::SetSpace(double Value) {
  Space = Value;
  Changed(ccSpace);
}

// "Default" in any case is replaced by the real face name before the comparison. That comparison
// is case-sensitive, so respelling "arial" as "Arial" discards the measurement.
void TCellInfo::SetFontName(const std::string& Name) {
  const std::string name = SameNameIgnoringCase(Name, "Default") ? std::string(CellDefaultFaceName) : Name;
  if (name != FontName) Measured = false;
  FontName = name;
  Changed(ccFontName);
}

void TCellInfo::SetColor(std::int32_t Value) {
  Color = Value;
  Changed(ccColor);
}

void TCellInfo::SetStyles(std::uint8_t Value) {
  if (Value != Styles) Measured = false;
  const TCellChanges changes = StyleChanges(Styles, Value);
  Styles = Value;
  Changed(changes);
}

void TCellInfo::SetColorMode(std::uint8_t Value) {
  ColorMode = Value;
  Changed(ccColorMode);
}

void TCellInfo::SetAll(const std::string& Font, std::int32_t NewColor, double NewWidth, double NewHeight,
                       double NewSpace, std::uint8_t NewStyles, std::uint8_t NewColorMode) {
  TCellChanges changes = 0;
  if (NewWidth != Width) {
    Width = NewWidth;
    changes |= ccWidth;
  }
  if (NewHeight != Height) {
    Height = NewHeight;
    changes |= ccHeight;
  }
  if (NewSpace != Space) {
    Space = NewSpace;
    changes |= ccSpace;
  }
  if (!SameNameIgnoringCase(Font, FontName)) {
    FontName = Font;
    changes |= ccFontName;
  }
  if (NewColor != Color) {
    Color = NewColor;
    changes |= ccColor;
  }
  if (NewColorMode != ColorMode) {
    ColorMode = NewColorMode;
    changes |= ccColorMode;
  }
  if (NewStyles != Styles) {
    changes |= StyleChanges(Styles, NewStyles);
    Styles = NewStyles;
  }
  if (changes != 0) Changed(changes);
}

// --- TCellItem ---

TCellInfo& TCellItem::Items(std::int32_t K) {
  if (K < 0 || K >= Count()) ThrowListIndex(K);
  return *Cells[std::size_t(K)];
}

const TCellInfo& TCellItem::Items(std::int32_t K) const {
  if (K < 0 || K >= Count()) ThrowListIndex(K);
  return *Cells[std::size_t(K)];
}

std::int32_t TCellItem::Add(std::unique_ptr<TCellInfo> Cell) {
  Cells.push_back(std::move(Cell));
  return Count() - 1;
}

void TCellItem::Insert(std::int32_t K, std::unique_ptr<TCellInfo> Cell) {
  if (K < 0 || K > Count()) ThrowListIndex(K);
  Cells.insert(Cells.begin() + K, std::move(Cell));
}

void TCellItem::Delete(std::int32_t K) {
  if (K < 0 || K >= Count()) ThrowListIndex(K);
  Cells.erase(Cells.begin() + K);
}

std::unique_ptr<TCellInfo> TCellItem::Extract(std::int32_t K) {
  if (K < 0 || K >= Count()) ThrowListIndex(K);
  std::unique_ptr<TCellInfo> cell = std::move(Cells[std::size_t(K)]);
  Cells.erase(Cells.begin() + K);
  return cell;
}

// --- TCells ---

void TCells::Grow() {
  // CapacityValue has to match Item.size(), because Add and Insert index Item on the strength of
  // it. The resize fills the new slots with null.
  CapacityValue = GrowCapacity(CapacityValue);
  Item.resize(std::size_t(CapacityValue));
}

// The container keeps ownership. The result is null for an entry that SetCount created and Put has
// not filled yet.
TCellItem* TCells::Items(std::int32_t I) const {
  if (I < 0 || I >= CountValue) ThrowListIndex(I);
  return Item[std::size_t(I)].get();
}

void TCells::Put(std::int32_t I, std::unique_ptr<TCellItem> Value) {
  if (I < 0 || I >= CountValue) ThrowListIndex(I);
  Item[std::size_t(I)] = std::move(Value);
}

std::int32_t TCells::Add(std::unique_ptr<TCellItem> Value) {
  if (CountValue == CapacityValue) Grow();
  Item[std::size_t(CountValue)] = std::move(Value);
  return CountValue++;
}

void TCells::Insert(std::int32_t I, std::unique_ptr<TCellItem> Value) {
  if (I < 0 || I > CountValue) ThrowListIndex(I);
  if (CountValue + 1 >= CapacityValue - 1) Grow();  // one step grows by at least 4
  // Runs from the end down so that no entry is overwritten before it has moved. Inserting at 1
  // among 3 entries moves 2 to 3, then 1 to 2.
  for (std::int32_t k = CountValue; k > I; --k) Item[std::size_t(k)] = std::move(Item[std::size_t(k - 1)]);
  Item[std::size_t(I)] = std::move(Value);
  ++CountValue;
}

void TCells::Delete(std::int32_t I) {
  if (I < 0 || I >= CountValue) {
    PlatformMessageBeep(TBeepSound::Default);
    return;
  }
  Item[std::size_t(I)].reset();
  // Each move leaves its source null, so the slot past the new end is empty again; SetCount relies
  // on that when it grows.
  for (std::int32_t k = I; k + 1 < CountValue; ++k) Item[std::size_t(k)] = std::move(Item[std::size_t(k + 1)]);
  --CountValue;
}

// A negative count is taken as 0. Shrinking resets the dropped slots, so raising the count later
// yields null entries, not old lines.
void TCells::SetCount(std::int32_t N) {
  if (N < 0) N = 0;
  while (CountValue > N) Item[std::size_t(--CountValue)].reset();
  while (CapacityValue < N) Grow();
  CountValue = N;
}

void TCells::Clear() {
  SetCount(0);
  Item.clear();
  CapacityValue = 0;
}

void TCells::Exchange(std::int32_t I1, std::int32_t I2) {
  if (I1 < 0 || I1 >= CountValue) ThrowListIndex(I1);
  if (I2 < 0 || I2 >= CountValue) ThrowListIndex(I2);
  std::swap(Item[std::size_t(I1)], Item[std::size_t(I2)]);
}

// --- TCells_Int, TCells_AryInt ---

std::int32_t TCells_Int::Add(std::int32_t Value) {
  if (CountValue == Capacity) {
    Capacity = GrowCapacity(Capacity);
    Item.resize(std::size_t(Capacity));
  }
  Item[std::size_t(CountValue)] = Value;
  return CountValue++;
}

std::int32_t TCells_Int::Get(std::int32_t I) const {
  if (I < 0 || I >= CountValue) ThrowListIndex(I);
  return Item[std::size_t(I)];
}

void TCells_Int::Put(std::int32_t I, std::int32_t Value) {
  if (I < 0 || I >= CountValue) ThrowListIndex(I);
  Item[std::size_t(I)] = Value;
}

std::int32_t TCells_AryInt::Add(std::unique_ptr<TCells_Int> List) {
  Lists.push_back(std::move(List));
  return Count() - 1;
}

TCells_Int& TCells_AryInt::Items(std::int32_t I) const {
  if (I < 0 || I >= Count()) ThrowListIndex(I);
  return *Lists[std::size_t(I)];
}

void TCells_AryInt::Delete(std::int32_t I) {
  if (I < 0 || I >= Count()) ThrowListIndex(I);
  Lists.erase(Lists.begin() + I);
}

void TCells_AryInt::Clear() {
  while (!Lists.empty()) Lists.pop_back();
}

// --- TCustomStrings ---

void TCustomStrings::CheckIndex(std::int32_t Index, std::int32_t Limit) const {
  if (Index < 0 || Index >= Limit) ThrowListIndex(Index);
}

const std::string& TCustomStrings::operator[](std::int32_t I) const {
  CheckIndex(I, Count());
  return Strings[std::size_t(I)];
}

std::int32_t TCustomStrings::Add(const std::string& S) { return AddObject(S, nullptr); }

// Strings and Objects must keep equal lengths, so both grow here. OnAdded runs after that, and its
// handler finds the new string at the last index.
std::int32_t TCustomStrings::AddObject(const std::string& S, void* Object) {
  Strings.push_back(UpToNul(S));
  Objects.push_back(Object);
  if (OnAdded) OnAdded(*this);
  return Count() - 1;
}

void TCustomStrings::Insert(std::int32_t Index, const std::string& S) {
  CheckIndex(Index, Count() + 1);
  Strings.insert(Strings.begin() + Index, UpToNul(S));
  Objects.insert(Objects.begin() + Index, nullptr);
  if (OnInserted) OnInserted(*this, Index);
}

void TCustomStrings::Put(std::int32_t Index, const std::string& S) {
  CheckIndex(Index, Count());
  Strings[std::size_t(Index)] = S;
  if (OnPut) OnPut(*this, Index);
}

void TCustomStrings::Delete(std::int32_t Index) {
  CheckIndex(Index, Count());
  Strings.erase(Strings.begin() + Index);
  Objects.erase(Objects.begin() + Index);
  if (OnDeleted) OnDeleted(*this, Index);
}

void TCustomStrings::Clear() {
  Strings.clear();
  Objects.clear();
  if (OnCleared) OnCleared(*this);
}

void TCustomStrings::Exchange(std::int32_t Index1, std::int32_t Index2) {
  CheckIndex(Index1, Count());
  CheckIndex(Index2, Count());
  std::swap(Strings[std::size_t(Index1)], Strings[std::size_t(Index2)]);
  std::swap(Objects[std::size_t(Index1)], Objects[std::size_t(Index2)]);
  if (OnExchanged) OnExchanged(*this, Index1, Index2);
}

// NewIndex is the position in the finished list: moving 0 to 2 in A, B, C deletes A, leaving B, C,
// and inserts at 2, giving B, C, A. Equal indices return before the range check.
void TCustomStrings::Move(std::int32_t CurIndex, std::int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex, Count());
  CheckIndex(NewIndex, Count());
  const std::string s = Strings[std::size_t(CurIndex)];
  Delete(CurIndex);
  Insert(NewIndex, s);
  if (OnMoved) OnMoved(*this, CurIndex, NewIndex);
}

void TCustomStrings::AddStrings(const TCustomStrings& Source) {
  const std::vector<std::string> copy = Source.Strings;  // Source may be this list
  for (const std::string& s : copy) AddObject(s, nullptr);
}

void TCustomStrings::Assign(const std::vector<std::string>& Source) {
  // Source may be this list's own Strings, which Clear empties before the loop reads them.
  const std::vector<std::string> copy = Source;
  TNotify added = std::move(OnAdded);
  // A moved-from std::function is in an unspecified state, so it is emptied explicitly to keep
  // AddObject silent.
  OnAdded = nullptr;
  try {
    Clear();
    for (const std::string& s : copy) AddObject(s, nullptr);
  } catch (...) {
    // Put back before rethrowing, or later additions would go unreported; the strings added so far
    // stay.
    OnAdded = std::move(added);
    throw;
  }
  OnAdded = std::move(added);
  if (OnAssigned) OnAssigned(*this);
}

void TCustomStrings::Assign(const TCustomStrings& Source) { Assign(Source.Strings); }

// --- shared routines ---

bool MakeByteTypeMap(const std::string& S, std::vector<std::uint8_t>& Map) { return ClassifyTextChars(S, Map); }

bool PointInRect(const TCellPoint& P, const TCellRect& R) {
  return R.Left <= P.X && P.X <= R.Right && R.Top <= P.Y && P.Y <= R.Bottom;
}

void SwapInts(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }

// The column decides only on equal lines, and column and line swap together: (5, 2) and (3, 2)
// trade places, while (9, 1) stays before (0, 2).
void OrderPositions(std::int32_t& Col1, std::int32_t& Line1, std::int32_t& Col2, std::int32_t& Line2) {
  if (Line2 < Line1 || (Line2 == Line1 && Col2 < Col1)) {
    std::swap(Col1, Col2);
    std::swap(Line1, Line2);
  }
}
