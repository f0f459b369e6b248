#pragma once
// The main window's internal clipboard (what a copy or cut took, kept until the next
// one) and its placement set (what the placing commands carry with the mouse: a paste,
// a move or copy of the selection, an insert). The drawing windows fill both when they
// copy their selection (the placement set made from the clipboard when first used); the
// paste prepares the placement set from the clipboard.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/environment/draw_data.h"
#include "model/environment/line_patterns.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

struct TClipSets;

// One of the placement set's records, block definitions, texts or pictures. A copy into
// the clipboard leaves the placement set to be made from the clipboard when it is first
// used (a paste prepares its own from the clipboard and never needs the copy's, and the
// set is as large as the clipboard); every use of a part, reading or writing, makes the
// set first, so that whoever uses it sees what the copy put there.
template <typename T>
class TPlacementPart {
public:
  explicit TPlacementPart(TClipSets& Owner) : Owner(&Owner) {}
  TPlacementPart(const TPlacementPart&) = delete;
  TPlacementPart& operator=(const TPlacementPart&) = delete;

  T& Get();
  const T& Get() const;
  operator T&() { return Get(); }              // NOLINT: used as the part it stands for
  operator const T&() const { return Get(); }  // NOLINT
  template <typename V>
  TPlacementPart& operator=(V&& Value) {
    Get() = std::forward<V>(Value);
    return *this;
  }
  template <typename I>
  decltype(auto) operator[](I Index) {
    return Get()[Index];
  }
  template <typename I>
  decltype(auto) operator[](I Index) const {
    return Get()[Index];
  }
  auto begin() { return Get().begin(); }
  auto end() { return Get().end(); }
  auto begin() const { return Get().begin(); }
  auto end() const { return Get().end(); }
  auto Count() const { return Get().Count(); }
  auto size() const { return Get().size(); }
  bool empty() const { return Get().empty(); }

private:
  friend struct TClipSets;
  TClipSets* Owner;
  T Value;
};

struct TClipSets {
  TClipSets() = default;
  TClipSets(const TClipSets&) = delete;
  TClipSets& operator=(const TClipSets&) = delete;

  // --- The clipboard ---
  // Whatever changes the records, block definitions, texts or pictures of the
  // clipboard calls SettleClipboard first: a copy may have left the placement set to be
  // made from them, and the largest ids of the block records to be taken.
  // The drawing window the elements came from, by its never-reused identity (a window
  // number is given again to a later window, which must not pass for the source).
  std::int64_t ClipSourceId = 0;
  double ClipBaseX = 0, ClipBaseY = 0;
  TAry_CadCutArea ClipAreas = TAry_CadCutArea(2);
  TAry_CadRec ClipRecs;
  TStrPool ClipTexts;
  TAry_PicRec ClipPics;
  TAry_CadRec ClipBlockRecs;
  TAry_BlockG ClipBlocks;
  // The largest id and group number among the clipboard's records and block records
  // (TakeClipBlockIds first).
  std::int32_t ClipMaxId = 0, ClipMaxGroup = 0;
  TDrawData ClipEnv;
  // The source area's scale (value over denominator) and origin offset divided by it,
  // recorded after every copy or cut for the placing command.
  double ClipAreaScale = 1.0;
  std::int32_t ClipAreaScaleDen = 1;
  double ClipOriginOffsetX = 0, ClipOriginOffsetY = 0;

  // --- The placement set ---
  TPlacementPart<TAry_CadRec> PlaceRecs{*this};
  TPlacementPart<TAry_CadRec> PlaceBlockRecs{*this};
  TPlacementPart<TAry_BlockG> PlaceBlocks{*this};
  TPlacementPart<TStrPool> PlaceTexts{*this};
  TPlacementPart<TAry_PicRec> PlacePics{*this};
  TAry_CadCutArea PlaceAreas = TAry_CadCutArea(1);
  double PlaceBaseX = 0, PlaceBaseY = 0;
  TDrawData PlaceEnv;
  // The source's line patterns by which the placing maps line types by name; a count of
  // 0 turns the mapping off.
  std::int32_t PlaceLineTypeCount = 0;
  TLinePatTable PlaceLineTypes;
  std::int32_t PlaceSourceSeq = 0;
  bool PlacePending = false;

  std::int32_t ClipRecCount() const { return ClipRecs.Count(); }
  std::int32_t PlaceRecCount() const { return PlaceRecs.Count(); }

  // A change of a clipboard record's role the copy made (the placement set keeps the
  // drawing's role): at record Rec of ClipRecs, the role it had.
  struct TRoleChange {
    std::int32_t Rec = 0;
    std::uint8_t Role = 0;
  };
  // The copy that just filled the clipboard leaves the placement set to be made from it
  // when first used: the clipboard's records with the roles in Roles given back and,
  // when Lead > 1, record Lead moved first (the first moved to its place), and the
  // clipboard's block definitions, texts and pictures. It leaves the ids of the block
  // records to be taken into ClipMaxId and ClipMaxGroup as well (only a paste that
  // explodes inserts needs them).
  void LeaveToClipboard(std::int32_t Lead, std::vector<TRoleChange> Roles);
  // Makes the placement set if a copy left it to be made.
  void MakePlacement() const;
  // The placement set left to be made is not wanted: its parts are all given anew.
  void ForgoPlacement() { PlacementLeft = false; }
  // Takes the ids of the block records into ClipMaxId and ClipMaxGroup if a copy left
  // them.
  void TakeClipBlockIds();
  // Does what a copy left to be done, before the clipboard changes.
  void SettleClipboard() {
    MakePlacement();
    TakeClipBlockIds();
  }

private:
  void MakeLeftPlacement();
  bool PlacementLeft = false;
  bool BlockIdsLeft = false;
  std::int32_t LeftLead = 0;
  std::vector<TRoleChange> LeftRoles;
};

template <typename T>
T& TPlacementPart<T>::Get() {
  Owner->MakePlacement();
  return Value;
}

template <typename T>
const T& TPlacementPart<T>::Get() const {
  Owner->MakePlacement();
  return Value;
}

inline void TClipSets::MakePlacement() const {
  // The sets are never const themselves; a reader through a const reference still
  // sees the set made.
  if (PlacementLeft) const_cast<TClipSets*>(this)->MakeLeftPlacement();
}
