/*
 * Keeps what a copy postponed as two independent flags plus a lead and a role list, and later
 * carries out each half at most once per copy, from clipboard data that must still be unchanged.
 */
#include "app/window/clipboard/clip_sets.h"

#include <algorithm>
#include <utility>

#include "app/window/clipboard/paste_preparation.h"

void TClipSets::LeaveToClipboard(std::int32_t Lead, std::vector<TRoleChange> Roles) {
  PlacementLeft = true;
  BlockIdsLeft = true;
  LeftLead = Lead;
  LeftRoles = std::move(Roles);
}

void TClipSets::MakeLeftPlacement() {
  PlacementLeft = false;
  TAry_CadRec& recs = PlaceRecs.Value;
  CopyRecs(ClipRecs, recs);
  // Roles go back before the swap because Rec counts positions in ClipRecs; with LeftLead 3,
  // records 1 and 3 then trade places.
  for (const TRoleChange& c : LeftRoles) recs[c.Rec].Attr.GeAttr1 = c.Role;
  if (LeftLead > 1) std::swap(recs[1], recs[LeftLead]);
  CopyRecs(ClipBlockRecs, PlaceBlockRecs.Value);
  PlaceBlocks.Value = ClipBlocks;
  PlaceTexts.Value = ClipTexts;
  CopyPictures(ClipPics, PlacePics.Value);
  LeftRoles.clear();
}

void TClipSets::TakeClipBlockIds() {
  if (!BlockIdsLeft) return;
  BlockIdsLeft = false;
  for (const TCadRec& r : ClipBlockRecs) {
    ClipMaxId = std::max<std::int32_t>(ClipMaxId, static_cast<std::int32_t>(r.Handle));
    ClipMaxGroup = std::max(ClipMaxGroup, r.Attr.Group);
  }
}
