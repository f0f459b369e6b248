// The property grid's items and rows: naming, the collection's notifications, the row
// list with its sections and levels, the current row, scrolling and navigation.
#include <QScrollBar>
#include <algorithm>
#include <stdexcept>

#include "components/controls/prop_grid.h"
#include "platform/codepage.h"
#include "platform/program_path.h"

// The table is indexed by the enum value, so its order must match the enum's and
// psFileNameEllipsis must stay the last style; a larger value gives an empty text.
const char* PropGridStyleName(TPropGridStyle Style) {
  static const char* const names[] = {"psEdit",           "psCombo",         "psComboList",     "psBooleanComboList",
                                      "psYesNoComboList", "psColorCombo",    "psColorComboList", "psEllipsis",
                                      "psColorEllipsis",  "psFileNameEllipsis"};
  return Style <= psFileNameEllipsis ? names[Style] : "";
}

namespace {
// Cuts every byte up to the space at both ends, control characters included. The unsigned cast
// keeps Shift-JIS bytes from 0x80 up from counting as negative and being cut. A text of blanks
// alone gives an empty one.
std::string TrimBlanks(const std::string& S) {
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}
}  // namespace

// --- Item ---

TPropGridItem::TPropGridItem(TPropGridItems& Collection) : Owner(&Collection) {}

// Searches the list each time, so no stored index has to be corrected when items are added or
// deleted.
int TPropGridItem::Index() const {
  const auto& list = Owner->List;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

std::string TPropGridItem::NamePath() const {
  return Owner->Grid().objectName().toStdString() + "." + FName;
}

void TPropGridItem::Changed() { Owner->Changed(); }

// An equal value returns before Changed, so setting the same value again costs no rebuild.
#define KV_PROP_SETTER(Method, Field, Type)   \
  void TPropGridItem::Method(Type Value) {    \
    if (Field == Value) return;               \
    Field = Value;                            \
    Changed();                                \
  }
KV_PROP_SETTER(SetEnabled, FEnabled, bool)
KV_PROP_SETTER(SetExpanded, FExpanded, bool)
KV_PROP_SETTER(SetKey, FKey, const std::string&)
KV_PROP_SETTER(SetLevel, FLevel, int)
KV_PROP_SETTER(SetSection, FSection, const std::string&)
KV_PROP_SETTER(SetStyle, FStyle, TPropGridStyle)
KV_PROP_SETTER(SetValue, FValue, const std::string&)
KV_PROP_SETTER(SetVisible, FVisible, bool)
#undef KV_PROP_SETTER

// The font colours repaint even when equal.
void TPropGridItem::SetKeyFontColor(TColor Value) {
  FKeyFontColor = Value;
  Changed();
}
void TPropGridItem::SetValueFontColor(TColor Value) {
  FValueFontColor = Value;
  Changed();
}

// Names are compared in folded form, so a new spelling that folds to the same text returns early
// and the old one stays. The duplicate check comes before ForgetName: a refused name leaves both
// the item and the Names map untouched.
void TPropGridItem::SetName(const std::string& Value) {
  const std::string name = TrimBlanks(Value);
  if (name.empty()) throw EComponentError("Item Name is Null");
  const std::string folded = TPropGridItems::Folded(name);
  if (folded == TPropGridItems::Folded(FName)) return;
  if (Owner->NameTaken(folded)) throw EComponentError("Duplicate Item Name");
  Owner->ForgetName(FName);
  FName = name;
  Owner->Names[folded] = this;
  Changed();
}

// Stores the list without Changed, as the rows do not depend on it.
void TPropGridItem::SetPickList(const std::vector<std::string>& Value) {
  if (FPickList != Value) FPickList = Value;
}

// The update bracket merges the setters' notifications into one rebuild. SetName can throw on a
// duplicate; the handler still calls EndUpdate, since a count left raised would hold back later
// rebuilds.
void TPropGridItem::Assign(const TPropGridItem& Source) {
  if (&Source == this) return;
  Owner->BeginUpdate();
  try {
    SetKey(Source.FKey);
    SetValue(Source.FValue);
    SetName(Source.FName);
    SetStyle(Source.FStyle);
    SetExpanded(Source.FExpanded);
    SetLevel(Source.FLevel);
    FMask = Source.FMask;
    FMaxLength = Source.FMaxLength;
    FNote = Source.FNote;
    SetPickList(Source.FPickList);
    SetVisible(Source.FVisible);
    Tag = Source.Tag;
    SetEnabled(Source.FEnabled);
  } catch (...) {
    Owner->EndUpdate();
    throw;
  }
  Owner->EndUpdate();
}

// --- Collection ---

const char* const TPropGridItems::ColumnNames[6] = {"Name", "Section", "Lvl", "Key", "Style", "Value"};

TPropGridItems::TPropGridItems(TPropGrid& Grid) : Owner(&Grid) {}
TPropGridItems::~TPropGridItems() = default;

std::string TPropGridItems::Folded(const std::string& Name) { return UpperCaseAscii(Name); }

// Has to run while the item still carries its old name, because the map entry is found through it.
void TPropGridItems::ForgetName(const std::string& Name) {
  if (Name.empty()) return;
  auto it = Names.find(Folded(Name));
  if (it != Names.end()) Names.erase(it);
  NextNumber = 1;  // a lower number may have come free
}

TPropGridItem& TPropGridItems::GetItem(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("Items[" + std::to_string(Index) + "]: Invalid Index");
  return *List[static_cast<std::size_t>(Index)];
}

// Takes the first free "ItemN". NextNumber stays on the number just used and the loop steps past
// it next time: with Item1 to Item3 present, deleting Item2 resets it to 1 and the next Add finds
// Item2 again. Names keeps a plain pointer, which stays valid because List owns each item through
// a unique_ptr and growing the vector moves only the owners.
TPropGridItem& TPropGridItems::Add() {
  auto item = std::make_unique<TPropGridItem>(*this);
  while (NameTaken(Folded("Item" + std::to_string(NextNumber)))) ++NextNumber;
  item->FName = "Item" + std::to_string(NextNumber);
  Names[Folded(item->FName)] = item.get();
  List.push_back(std::move(item));
  Changed();
  return *List.back();
}

void TPropGridItems::Delete(int Index) {
  TPropGridItem& item = GetItem(Index);
  // CurrentItem is a plain pointer and must be dropped before the erase destroys the item.
  if (Owner->CurrentItem == &item) Owner->CurrentItem = nullptr;
  ForgetName(item.FName);
  List.erase(List.begin() + Index);
  Changed();
}

void TPropGridItems::Clear() {
  Owner->CurrentItem = nullptr;
  List.clear();
  Names.clear();
  NextNumber = 1;
  Changed();
}

void TPropGridItems::BeginUpdate() { ++UpdateCount; }

// Only the outermost EndUpdate rebuilds, and only if Changed was called meanwhile. A call without
// a matching BeginUpdate is ignored, so the count never goes below zero.
void TPropGridItems::EndUpdate() {
  if (UpdateCount > 0 && --UpdateCount == 0 && Pending) {
    Pending = false;
    Owner->Rebuild();
  }
}

void TPropGridItems::Changed() {
  if (UpdateCount > 0) {
    Pending = true;
    return;
  }
  Owner->Rebuild();
}

// The column numbers follow the order of ColumnNames. An unknown column gives an empty text, while
// a bad index throws from GetItem.
std::string TPropGridItems::ColumnText(int Index, int Column) const {
  const TPropGridItem& item = GetItem(Index);
  switch (Column) {
    case 0: return item.Name();
    case 1: return item.Section();
    case 2: return std::to_string(item.Level());
    case 3: return item.Key();
    case 4: return PropGridStyleName(item.Style());
    case 5: return item.Value();
    default: return {};
  }
}

// --- Grid: lookups and the row list ---

TPropGridItem* TPropGrid::ItemByName(const std::string& Name) const {
  // The name is trimmed and folded just as SetName does it, so blanks around it make no
  // difference.
  const auto found = FItems->Names.find(TPropGridItems::Folded(TrimBlanks(Name)));
  return found == FItems->Names.end() ? nullptr : found->second;
}

int TPropGrid::SelectedIndex() const { return CurrentItem ? CurrentItem->Index() : -1; }

// An entry of RowList is an item index, or a negative number for a section heading. An item that
// is hidden or folded away has no row and gives -1.
int TPropGrid::RowOfItem(int Index) const {
  for (std::size_t r = 0; r < RowList.size(); ++r)
    if (RowList[r] == Index) return static_cast<int>(r);
  return -1;
}

// PartRows also counts a row cut off at the bottom: a height of 100 with rows of 18 gives 5 full
// rows and 6 in part.
void TPropGrid::ComputeVisibleRows() {
  const int h = std::max(0, ClientHeight());
  FullRows = h / FRowHeight;
  PartRows = FullRows + (h % FRowHeight ? 1 : 0);
}

// Derives the row list anew from the items: first HasChildren and Shown for each item, then one
// pass that leaves out hidden items, closed sections and the children of folded items. The pass
// also notes the row where the current item or section lands, so that the selection survives the
// rebuild.
void TPropGrid::Rebuild() {
  ++Rebuilds;
  auto& items = FItems->List;
  const int n = static_cast<int>(items.size());
  RowList.clear();
  if (n == 0) {
    FCurrentRow = 0;
    CurrentItem = nullptr;
    UpdateScrollRange();
    PlaceEditor();
    return;
  }
  for (int i = 0; i < n; ++i) {
    // An item has children when the next one in the list lies deeper; the levels alone form the
    // tree.
    items[i]->HasChildren = i + 1 < n && items[i]->FLevel < items[i + 1]->FLevel;
    items[i]->Shown = true;
  }
  for (int i = 0; i < n; ++i) {
    if (items[i]->FVisible) continue;
    items[i]->Shown = false;
    // A hidden item takes its whole subtree with it, up to the next item at its own level or
    // above.
    for (int j = i + 1; j < n && items[j]->FLevel > items[i]->FLevel; ++j) items[j]->Shown = false;
  }
  int remembered = -1;
  std::string section;
  bool first = true, folded = false;
  int foldedLevel = -1;
  bool haveFoldedLevel = false;
  for (int i = 0; i < n; ++i) {
    TPropGridItem& item = *items[i];
    if (!item.Shown) continue;
    // A section is a run of neighbouring shown items with equal section text, so the same text
    // further down starts another heading.
    if (first || item.FSection != section) {
      first = false;
      section = item.FSection;
      folded = false;
      if (FBreakBySection) {
        // With no current item the selection may rest on a heading, which is found again by its
        // text.
        if (!CurrentItem && section == CurrentSection) remembered = static_cast<int>(RowList.size());
        // A heading is stored as minus the item index less one: item 0 gives -1 and item 4 gives
        // -5, so it can't be mistaken for item 0.
        RowList.push_back(-(i + 1));
        folded = !item.SectionOpen;
      }
    }
    if (folded) continue;
    // The first item at or above the folded level ends the fold. After a folded item at level 1,
    // items at levels 2 and 3 are skipped and the next one at level 1 is listed.
    if (haveFoldedLevel && item.FLevel <= foldedLevel) haveFoldedLevel = false;
    if (haveFoldedLevel) continue;
    // The size before the push is the row this item is about to get.
    if (&item == CurrentItem) remembered = static_cast<int>(RowList.size());
    RowList.push_back(i);
    if (item.HasChildren && !item.FExpanded) {
      haveFoldedLevel = true;
      foldedLevel = item.FLevel;
    }
  }
  FCurrentRow = remembered >= 0 ? remembered : 0;
  // The current item may have dropped out of the list.
  if (RowList.empty()) CurrentItem = nullptr;
  else if (remembered < 0 && CurrentItem) {
    // The selection falls back to the first row; if that is a heading, no item is current.
    const int row0 = RowList[0];
    CurrentItem = row0 >= 0 ? items[row0].get() : nullptr;
  }
  UpdateScrollRange();
  // The largest useful top row. With 20 rows and 6 visible in part it is 15, so a view left
  // further down by a shrunken list is pulled back.
  const int last = static_cast<int>(RowList.size()) - PartRows + 1;
  if (FTopRow > std::max(0, last)) ScrollBy(scBottom);
  PlaceEditor();
  update();
}

// Makes a row current and tells OnSelectRow: the item index and its section for an item row, -1
// and the section for a heading, -1 and an empty text for a row outside the list. It does not
// place the editor; SelectItem does that afterwards.
void TPropGrid::SetCurrentRow(int Row) {
  FCurrentRow = Row;
  if (Row < 0 || Row >= static_cast<int>(RowList.size())) {
    CurrentItem = nullptr;
    if (OnSelectRow) OnSelectRow(*this, -1, std::string());
    return;
  }
  const int entry = RowList[static_cast<std::size_t>(Row)];
  if (entry < 0) {
    CurrentItem = nullptr;
    // Undoes the heading's encoding: -5 leads back to item 4.
    CurrentSection = FItems->List[static_cast<std::size_t>(-entry - 1)]->FSection;
    if (OnSelectRow) OnSelectRow(*this, -1, CurrentSection);
  } else {
    CurrentItem = FItems->List[static_cast<std::size_t>(entry)].get();
    CurrentSection.clear();
    // Mask and length limit go in before the text, because QLineEdit applies both to the text it
    // is given and would otherwise use those of the previous item.
    FEditor->setInputMask(SjisToQString(CurrentItem->Mask()));
    // Without a limit of its own the item gets QLineEdit's default length, which also lifts the
    // previous item's limit.
    FEditor->setMaxLength(CurrentItem->MaxLength() > 0 ? CurrentItem->MaxLength() : 32767);
    FEditor->setText(SjisToQString(EditorShowText(*CurrentItem)));
    if (OnSelectRow) OnSelectRow(*this, entry, CurrentItem->FSection);
  }
  update();
}

// A negative index expands every item, otherwise the item and its whole subtree. The last item is
// passed over, as nothing can follow it as a child. The fields are set directly and Rebuild is
// called once, so the row list is current on return, which SelectItem relies on.
void TPropGrid::ExpandItem(int Index) {
  auto& items = FItems->List;
  const int n = static_cast<int>(items.size());
  if (Index < 0) {
    for (int i = 0; i + 1 < n; ++i) items[i]->FExpanded = true;
  } else if (Index < n) {
    if (Index + 1 < n) items[Index]->FExpanded = true;
    for (int j = Index + 1; j + 1 < n && items[j]->FLevel > items[Index]->FLevel; ++j) items[j]->FExpanded = true;
  }
  Rebuild();
}

namespace {
// The first item of the run of equal sections that holds item i.
int RunStart(const std::vector<std::unique_ptr<TPropGridItem>>& Items, int i) {
  while (i > 0 && Items[i - 1]->Section() == Items[i]->Section()) --i;
  return i;
}
}  // namespace

// Opens the first run of items with this section text; an empty or unknown name opens all. The
// state is kept on the item that starts the run.
void TPropGrid::ExpandSection(const std::string& Name) {
  auto& items = FItems->List;
  int found = -1;
  for (std::size_t i = 0; i < items.size() && !Name.empty(); ++i)
    if (items[i]->FSection == Name) {
      found = static_cast<int>(i);
      break;
    }
  if (found < 0) {
    for (auto& item : items) item->SectionOpen = true;
  } else {
    items[RunStart(items, found)]->SectionOpen = true;
  }
  // Without section headings the state is only remembered, as no row depends on it.
  if (FBreakBySection) Rebuild();
}

void TPropGrid::CollapseSection(const std::string& Name) {
  auto& items = FItems->List;
  int found = -1;
  for (std::size_t i = 0; i < items.size() && !Name.empty(); ++i)
    if (items[i]->FSection == Name) {
      found = static_cast<int>(i);
      break;
    }
  if (found < 0) {
    for (auto& item : items) item->SectionOpen = false;
  } else {
    items[RunStart(items, found)]->SectionOpen = false;
  }
  if (FBreakBySection) Rebuild();
}

void TPropGrid::SelectItem(int Index) {
  if (Index < 0 || Index >= FItems->Count()) return;
  TPropGridItem& item = *FItems->List[static_cast<std::size_t>(Index)];
  if (!item.FVisible) return;
  if (FBreakBySection) ExpandSection(item.FSection);
  int row = RowOfItem(Index);
  // Each pass expands the nearest folded ancestor and looks for the row again. At least one more
  // item is expanded every time, so the loop ends; with no folded ancestor left and still no row,
  // the selection stays as it was.
  while (row < 0) {
    int parent = -1;
    int level = item.FLevel;
    for (int j = Index - 1; j >= 0; --j) {
      const TPropGridItem& p = *FItems->List[static_cast<std::size_t>(j)];
      if (p.FLevel < level) {
        if (!p.FExpanded) {
          parent = j;
          break;
        }
        // From here only an item above this ancestor can be the next one: for levels 0, 1, 2 the
        // walk back from the last item meets 1, then 0.
        level = p.FLevel;
      }
    }
    if (parent < 0) return;
    ExpandItem(parent);
    row = RowOfItem(Index);
  }
  // A row that is not fully in view is scrolled towards the top.
  if (row < FTopRow || row >= FTopRow + FullRows) ScrollBy(scPosition, row);
  SetCurrentRow(row);
  // ScrollBy placed the editor for the old current row, so it has to be placed again.
  PlaceEditor();
}

void TPropGrid::UpdateScrollRange() {
  ComputeVisibleRows();
  const int count = static_cast<int>(RowList.size());
  // Signals are blocked so that adjusting the bar is not taken for scrolling by the user.
  FScrollBar->blockSignals(true);
  FScrollBar->setRange(0, count > 0 ? count - 1 : std::max(0, FullRows - 1));
  FScrollBar->setPageStep(std::max(1, FullRows));
  const bool needed = count > FullRows;
  // isVisibleTo also answers correctly while the grid itself is not shown yet; isVisible would be
  // false then.
  if (FScrollBar->isVisibleTo(this) != needed) {
    FScrollBar->setVisible(needed);
    ComputeVisibleRows();
  }
  FScrollBar->setValue(FTopRow);
  FScrollBar->blockSignals(false);
}

void TPropGrid::ScrollBy(TScrollCode Code, int Position) {
  const int count = static_cast<int>(RowList.size());
  int top = FTopRow;
  switch (Code) {
    case scLineUp: top -= 1; break;
    case scLineDown: top += 1; break;
    case scPageUp: top -= FullRows; break;
    case scPageDown: top += FullRows; break;
    case scPosition: top = Position; break;
    case scTop: top = 0; break;
    case scBottom: top = count; break;
  }
  // The order of the limits matters. With 20 rows, 5 full and 6 in part, scBottom goes from 20 to
  // 15, which shows rows 15 to 19 in full. For a short list this limit can turn negative, so the
  // raise to 0 comes last.
  top = std::min(top, count - PartRows + 1);
  if (count <= FullRows) top = 0;
  top = std::max(top, 0);
  FTopRow = top;
  FScrollBar->blockSignals(true);
  FScrollBar->setValue(FTopRow);
  FScrollBar->blockSignals(false);
  PlaceEditor();
  update();
}

int TPropGrid::RowAt(int Y) const {
  // Checked first because the division rounds towards zero: -5 / 18 is 0 and would hit the top
  // row.
  if (Y < 0) return -1;
  const int row = FTopRow + Y / FRowHeight;
  return row < static_cast<int>(RowList.size()) ? row : -1;
}

void TPropGrid::ToggleSection(int Row) {
  const int entry = RowList[static_cast<std::size_t>(Row)];
  if (entry >= 0) return;
  TPropGridItem& first = *FItems->List[static_cast<std::size_t>(-entry - 1)];
  first.SectionOpen = !first.SectionOpen;
  // With no current item and the section noted, Rebuild finds the heading again and keeps it
  // current.
  CurrentItem = nullptr;
  CurrentSection = first.FSection;
  Rebuild();
}

// Enter in the editor: the next visible item in collection order (the previous one
// backwards), wrapping round.
void TPropGrid::MoveFromEditor(bool Backwards) {
  const int n = FItems->Count();
  if (n == 0) return;
  // Without a current item the start is chosen so that the first step lands on item 0 forwards and
  // on the last item backwards.
  const int from = CurrentItem ? CurrentItem->Index() : (Backwards ? 0 : n - 1);
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the added n: from 0 backwards
    // in 5 items gives -1, then 4. The last step returns to the start, so a sole visible item is
    // selected again.
    const int i = ((from + (Backwards ? -step : step)) % n + n) % n;
    if (FItems->List[static_cast<std::size_t>(i)]->FVisible) {
      SelectItem(i);
      return;
    }
  }
}
