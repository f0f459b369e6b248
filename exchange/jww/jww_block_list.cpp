/*
 * Keeps what the object list yields, in read order: class names by map index, and block
 * definitions with their items. A definition is a start index and a count into one shared item
 * list, whose entries point into a vector for their kind, so a lookup goes from definition to item
 * reference to record. AddDefinition has to come before its items, which attach to the newest
 * definition. Lookups by block number use two maps of positions.
 */
#include "exchange/jww/jww_block_list.h"

#include <stdexcept>

namespace {

// Block numbers are signed in the file's program; a negative one names no definition.
bool IsNegativeNumber(std::uint32_t Number) { return Number > 0x7FFFFFFFu; }

}  // namespace

void TJWWList::Register(std::uint32_t Index, const std::string& Name) {
  Entries[Index] = TEntry{Name, JwwClassOfName(Name)};
}

std::string TJWWList::Find(std::uint32_t Index) const {
  const auto it = Entries.find(Index);
  return it == Entries.end() ? std::string() : it->second.Name;
}

TJwwClass TJWWList::FindClass(std::uint32_t Index) const {
  const auto it = Entries.find(Index);
  return it == Entries.end() ? TJwwClass::Unknown : it->second.Class;
}

void TJWWBlockList::AddDefinition(const TCDataList& Definition) {
  const auto position = static_cast<std::int32_t>(Defs.size());
  Defs.push_back(TDef{Definition, Items.size(), 0});
  if (IsNegativeNumber(Definition.Number)) return;
  // emplace leaves an existing entry alone, while the assignment below replaces it: number 5 at
  // positions 0 and 3 gives first 0 and last 3.
  FirstByNumber.emplace(Definition.Number, position);
  LastByNumber[Definition.Number] = position;
}

const TJWWBlockList::TItemRef& TJWWBlockList::Item(std::int32_t Position, std::int32_t J) const {
  const TDef& d = Defs.at(Position);
  // Without this check a J past the count would silently reach the items of the next definition,
  // since all share one list.
  if (J < 0 || J >= d.ItemCount) throw std::out_of_range("block item " + std::to_string(J));
  return Items[d.FirstItem + static_cast<std::size_t>(J)];
}

std::uint16_t TJWWBlockList::ItemLayerGroup(std::int32_t Position, std::int32_t J) const {
  const TItemRef& r = Item(Position, J);
  switch (r.Kind) {
    case JwwItemKind::Line: return Lines[r.Index].Attr.LayerGroup;
    case JwwItemKind::Arc: return Arcs[r.Index].Attr.LayerGroup;
    case JwwItemKind::Point: return Points[r.Index].Attr.LayerGroup;
    case JwwItemKind::Text: return Texts[r.Index].Attr.LayerGroup;
    case JwwItemKind::Dimension: return Dimensions[r.Index].Attr.LayerGroup;
    case JwwItemKind::Solid: return Solids[r.Index].Attr.LayerGroup;
    default: return Inserts[r.Index].Attr.LayerGroup;
  }
}

std::int32_t TJWWBlockList::FirstWithNumber(std::uint32_t Number) const {
  const auto it = FirstByNumber.find(Number);
  return it == FirstByNumber.end() ? -1 : it->second;
}

std::int32_t TJWWBlockList::LastWithNumber(std::uint32_t Number) const {
  const auto it = LastByNumber.find(Number);
  return it == LastByNumber.end() ? -1 : it->second;
}

void TJWWBlockList::Clear() { *this = TJWWBlockList(); }
