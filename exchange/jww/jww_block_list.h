#pragma once
// What the object-list reader keeps for the block step: the class map of the archive
// (`TJWWList`), the block definitions with their contents (`TJWWBlockList`) and the
// inserts of the object list.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/jww/jww_objects.h"

// The archive's class map: class names under their map index.
class TJWWList {
public:
  void Register(std::uint32_t Index, const std::string& Name);
  // The name last registered under Index; "" when none was.
  std::string Find(std::uint32_t Index) const;
  // The class of that name.
  TJwwClass FindClass(std::uint32_t Index) const;
  void Clear() { Entries.clear(); }

private:
  struct TEntry {
    std::string Name;
    TJwwClass Class = TJwwClass::Unknown;
  };
  std::unordered_map<std::uint32_t, TEntry> Entries;
};

// Kinds of the content items, in the order of the file's classes.
namespace JwwItemKind {
constexpr std::uint8_t Line = 0;
constexpr std::uint8_t Arc = 1;
constexpr std::uint8_t Point = 2;
constexpr std::uint8_t Text = 3;
constexpr std::uint8_t Dimension = 4;
constexpr std::uint8_t Solid = 5;
constexpr std::uint8_t Insert = 6;
}  // namespace JwwItemKind

// The block definitions of one file and their contents. Each definition owns the
// items added after it up to the next definition; a damaged file may hold fewer (or,
// in its object list, more) items than a definition announces, so the items are
// found by where they were read, never by the announced counts.
class TJWWBlockList {
public:
  void AddDefinition(const TCDataList& Definition);
  void AddLine(const TCDataSen& R) { AddItem(JwwItemKind::Line, Lines, R); }
  void AddArc(const TCDataEnko& R) { AddItem(JwwItemKind::Arc, Arcs, R); }
  void AddPoint(const TCDataTen& R) { AddItem(JwwItemKind::Point, Points, R); }
  void AddText(const TCDataMoji& R) { AddItem(JwwItemKind::Text, Texts, R); }
  void AddDimension(const TCDataSunpou& R) { AddItem(JwwItemKind::Dimension, Dimensions, R); }
  void AddSolid(const TCDataSolid& R) { AddItem(JwwItemKind::Solid, Solids, R); }
  void AddInsert(const TCDataBlock& R) { AddItem(JwwItemKind::Insert, Inserts, R); }

  std::int32_t DefinitionCount() const { return static_cast<std::int32_t>(Defs.size()); }
  // Position 0 .. DefinitionCount() - 1, in file order.
  const TCDataList& Definition(std::int32_t Position) const { return Defs.at(Position).Header; }
  // The items read for the definition at Position.
  std::int32_t ItemCount(std::int32_t Position) const { return Defs.at(Position).ItemCount; }
  // Kind of item J (0-based) of the definition at Position.
  std::uint8_t ItemKind(std::int32_t Position, std::int32_t J) const { return Item(Position, J).Kind; }
  const TCDataSen& GetLine(std::int32_t Position, std::int32_t J) const { return Lines[Index(Position, J)]; }
  const TCDataEnko& GetArc(std::int32_t Position, std::int32_t J) const { return Arcs[Index(Position, J)]; }
  const TCDataTen& GetPoint(std::int32_t Position, std::int32_t J) const { return Points[Index(Position, J)]; }
  const TCDataMoji& GetText(std::int32_t Position, std::int32_t J) const { return Texts[Index(Position, J)]; }
  const TCDataSunpou& GetDimension(std::int32_t Position, std::int32_t J) const {
    return Dimensions[Index(Position, J)];
  }
  const TCDataSolid& GetSolid(std::int32_t Position, std::int32_t J) const { return Solids[Index(Position, J)]; }
  const TCDataBlock& GetInsert(std::int32_t Position, std::int32_t J) const { return Inserts[Index(Position, J)]; }
  // The layer group of item J, whatever its kind.
  std::uint16_t ItemLayerGroup(std::int32_t Position, std::int32_t J) const;

  // Position of the first (respectively last) definition with block number Number; -1
  // when none has it.
  std::int32_t FirstWithNumber(std::uint32_t Number) const;
  std::int32_t LastWithNumber(std::uint32_t Number) const;

  void Clear();

private:
  struct TItemRef {
    std::uint8_t Kind = 0;
    std::uint32_t Index = 0;  // into the list of its kind
  };
  struct TDef {
    TCDataList Header;
    std::size_t FirstItem = 0;
    std::int32_t ItemCount = 0;
  };

  template <typename T>
  void AddItem(std::uint8_t Kind, std::vector<T>& List, const T& R) {
    if (Defs.empty()) return;  // an item before any definition belongs to none
    Items.push_back(TItemRef{Kind, static_cast<std::uint32_t>(List.size())});
    List.push_back(R);
    ++Defs.back().ItemCount;
  }
  const TItemRef& Item(std::int32_t Position, std::int32_t J) const;
  std::uint32_t Index(std::int32_t Position, std::int32_t J) const { return Item(Position, J).Index; }

  std::vector<TDef> Defs;
  std::vector<TItemRef> Items;
  std::vector<TCDataSen> Lines;
  std::vector<TCDataEnko> Arcs;
  std::vector<TCDataTen> Points;
  std::vector<TCDataMoji> Texts;
  std::vector<TCDataSunpou> Dimensions;
  std::vector<TCDataSolid> Solids;
  std::vector<TCDataBlock> Inserts;
  std::unordered_map<std::uint32_t, std::int32_t> FirstByNumber, LastByNumber;
};
