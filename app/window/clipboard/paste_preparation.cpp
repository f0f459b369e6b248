// The placement set of a paste, built from the internal clipboard.
#include "app/window/clipboard/paste_preparation.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/picture.h"
#include "platform/program_path.h"
#include "model/entities/block_explode.h"
#include "model/entities/entity_transform.h"

namespace {

bool SameBlockName(const std::string& A, const std::string& B) { return !A.empty() && SameTextAscii(A, B); }

// Selection value 1 on the inserts of Block, 0 on other inserts; true when one was marked.
bool MarkInsertsOf(TAry_CadRec& Recs, std::uint32_t Block) {
  bool any = false;
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    TCadRec& r = Recs[i];
    if (r.Kind != CadKind::Insert) continue;
    r.Attr.Tag = r.BHandle == Block ? 1 : 0;
    any = any || r.BHandle == Block;
  }
  return any;
}

struct TExplodeIds {
  std::uint32_t NextId = 0, NextPicId = 0;
  std::int32_t NextGroup = 0;
};

// Inserts of the definitions whose names the target already has become the plain
// elements they show: first inside the other definitions, then among the elements, so
// that no pasted definition still needs a clashing one.
bool ExplodeClashingBlocks(TClipSets& S, const TPasteTarget& T) {
  std::vector<std::uint32_t> clashing;
  for (const TBlockG& b : S.PlaceBlocks)
    for (const TBlockG& own : *T.Blocks)
      if (SameBlockName(b.Name, own.Name)) {
        clashing.push_back(b.BHandle);
        break;
      }
  if (clashing.empty()) return false;
  S.TakeClipBlockIds();
  TExplodeIds ids;
  ids.NextId = static_cast<std::uint32_t>(std::max(0, S.ClipMaxId));
  ids.NextGroup = S.ClipMaxGroup;
  for (const TPicRec& p : S.PlacePics) ids.NextPicId = std::max(ids.NextPicId, p.Id);
  bool changed = false;
  for (std::uint32_t block : clashing) {
    // Inside other definitions: exploded in a copy, which then replaces the records.
    TAry_CadRec content = S.PlaceBlockRecs;
    if (MarkInsertsOf(content, block)) {
      TAry_CadRec blockRecs = S.PlaceBlockRecs;
      TAry_BlockG blocks = S.PlaceBlocks;
      ExplodeSelectedInserts(*T.Box, content, blockRecs, blocks, S.PlacePics, S.PlaceTexts, ids.NextId, ids.NextPicId,
                             ids.NextGroup, true, ExplodeWhich::All, {1}, false, false);
      for (TCadRec& r : content) r.Attr.Tag = 0;
      S.PlaceBlockRecs = std::move(content);
      changed = true;
    }
    if (MarkInsertsOf(S.PlaceRecs, block)) {
      FindBlockRuns(S.PlaceBlockRecs, S.PlaceBlocks);
      ExplodeSelectedInserts(*T.Box, S.PlaceRecs, S.PlaceBlockRecs, S.PlaceBlocks, S.PlacePics, S.PlaceTexts,
                             ids.NextId, ids.NextPicId, ids.NextGroup, true, ExplodeWhich::All, {1}, false, false);
      changed = true;
    }
  }
  return changed;
}

}  // namespace

double AreaRatio(const TCadCutArea& Area) {
  if (Area.ScaleDen == 0 || Area.Scale == 0) return 1.0;
  return Area.Scale / Area.ScaleDen;
}

void FindBlockRuns(const TAry_CadRec& BlockRecs, TAry_BlockG& Blocks) {
  struct TRun {
    std::int32_t First = 0, Last = 0;
    bool Closed = false;
  };
  std::unordered_map<std::uint32_t, TRun> runs;
  runs.reserve(Blocks.size());
  for (const TBlockG& b : Blocks) runs.emplace(b.BHandle, TRun{});
  std::uint32_t previous = 0;
  for (std::int32_t i = 1; i <= BlockRecs.Count(); ++i) {
    const std::uint32_t id = BlockRecs[i].OwnerBHandle;
    if (id != previous)
      if (auto p = runs.find(previous); p != runs.end() && p->second.First) p->second.Closed = true;
    previous = id;
    auto r = runs.find(id);
    if (r == runs.end() || r->second.Closed) continue;
    if (!r->second.First) r->second.First = i;
    r->second.Last = i;
  }
  for (TBlockG& b : Blocks) {
    const TRun& r = runs[b.BHandle];
    b.FirstRec = r.First;
    b.LastRec = r.Last;
  }
}

void CopyUsedBlocks(const TAry_CadRec& Recs, const TAry_BlockG& Blocks, const TAry_CadRec& BlockRecs,
                    TAry_BlockG& OutBlocks, TAry_CadRec& OutBlockRecs) {
  // Only inserts use blocks (nested ones through the blocks they are in): without one
  // among Recs no block is kept, and the definitions need not be looked at.
  if (std::none_of(Recs.begin(), Recs.end(), [](const TCadRec& R) { return R.Kind == CadKind::Insert; })) {
    OutBlocks.clear();
    OutBlockRecs.Clear();
    return;
  }
  // The runs are found by id first: stored runs need not be right.
  TAry_BlockG blocks = Blocks;
  FindBlockRuns(BlockRecs, blocks);
  OutBlocks.clear();
  OutBlockRecs.Clear();
  if (Recs.Count() <= 0) return;
  TAry_Bool used;
  MarkUsedBlocks(Recs, used, blocks, BlockRecs);
  std::unordered_set<std::uint32_t> kept;
  for (std::size_t b = 0; b < blocks.size(); ++b)
    if (used[b]) {
      kept.insert(blocks[b].BHandle);
      OutBlocks.push_back(std::move(blocks[b]));
    }
  if (kept.empty()) return;
  for (const TCadRec& r : BlockRecs)
    if (kept.count(r.OwnerBHandle)) OutBlockRecs.Append(r);
}

void DropUnusedBlocks(const TAry_CadRec& Recs, TAry_BlockG& Blocks, TAry_CadRec& BlockRecs) {
  if (Recs.Count() <= 0) return;
  TAry_Bool used;
  MarkUsedBlocks(Recs, used, Blocks, BlockRecs);
  std::unordered_set<std::uint32_t> dropped;
  std::size_t kept = 0;
  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    if (!used[b]) {
      dropped.insert(Blocks[b].BHandle);
      continue;
    }
    if (kept != b) Blocks[kept] = std::move(Blocks[b]);
    ++kept;
  }
  Blocks.resize(kept);
  if (dropped.empty()) return;
  BlockRecs.RemoveIf([&](const TCadRec& r) { return dropped.count(r.OwnerBHandle) != 0; });
}

void CopyPictures(const TAry_PicRec& From, TAry_PicRec& To) {
  To.Clear();
  To.Reserve(From.Count());
  for (const TPicRec& p : From) {
    TPicRec& q = To.Append(p);
    if (p.Picture && p.Embedded) q.Picture = std::make_shared<TPicture>(*p.Picture);
  }
}

void CopyRecs(const TAry_CadRec& From, TAry_CadRec& To) {
  if (To.Count() < From.Count()) To.SetLength(From.Count());
  To = From;
}

void PreparePlacementSet(TClipSets& S, const TPasteTarget& T) {
  // Every part of the placement set is given anew from the clipboard below.
  S.ForgoPlacement();
  S.PlaceTexts = S.ClipTexts;
  // The records are copied in short runs, each marked selected while it is still in the
  // nearest cache: far cheaper than a pass over all the copies after one block copy.
  TAry_CadRec& recs = S.PlaceRecs;
  const std::int32_t n = S.ClipRecs.Count();
  recs.SetLength(n);
  bool inserts = false;
  constexpr std::int32_t run = 64;
  for (std::int32_t first = 0; first < n; first += run) {
    const std::int32_t count = std::min(run, n - first);
    TCadRec* const out = std::copy_n(S.ClipRecs.begin() + first, count, recs.begin() + first);
    for (TCadRec* c = out - count; c != out; ++c) {
      c->Attr.Tag = 1;
      inserts = inserts || c->Kind == CadKind::Insert;
    }
  }
  CopyPictures(S.ClipPics, S.PlacePics);
  S.PlaceAreas.assign(2, TCadCutArea{});
  if (inserts) {
    CopyUsedBlocks(recs, S.ClipBlocks, S.ClipBlockRecs, S.PlaceBlocks, S.PlaceBlockRecs);
  } else {
    // Only inserts use blocks.
    S.PlaceBlocks.Get().clear();
    S.PlaceBlockRecs.Get().Clear();
  }
  const bool otherDrawing = S.ClipSourceId != T.Identity;
  if (otherDrawing && T.Blocks && T.Box && ExplodeClashingBlocks(S, T)) {
    FindBlockRuns(S.PlaceBlockRecs, S.PlaceBlocks);
    DropUnusedBlocks(S.PlaceRecs, S.PlaceBlocks, S.PlaceBlockRecs);
  }
  if (S.PlaceRecs.Count() == 0) {
    S.PlaceBlocks.Get().clear();
    S.PlaceBlockRecs.Get().Clear();
  }
  FindBlockRuns(S.PlaceBlockRecs, S.PlaceBlocks);
  // Exploding marks inserts and brings records of its own.
  if (inserts)
    for (TCadRec& r : recs) r.Attr.Tag = 1;

  S.PlaceAreas[0] = T.WriteArea;
  S.ClipAreas.resize(2);
  S.ClipAreas[1] = S.ClipAreas[0];
  // The paste is scaled here, once, from the source area's scale to the write area's.
  const bool subArea = !T.ViaMenu && T.WriteAreaNo > 0;
  const double f = subArea ? 1.0 : AreaRatio(T.WriteArea) / AreaRatio(S.ClipAreas[0]);
  ScalePlacementRecs(S.PlaceRecs, f, {0, 0}, T.TextFollowsScale);
  S.PlaceBaseX = S.ClipBaseX * f;
  S.PlaceBaseY = S.ClipBaseY * f;
  S.PlaceEnv.Assign(&S.ClipEnv);
  if (otherDrawing) {
    S.PlaceLineTypeCount = S.ClipEnv.LinePatCount;
    S.PlaceLineTypes = S.ClipEnv.LinePats;
  } else {
    S.PlaceLineTypeCount = 0;
  }
}

void ScalePlacementRecs(TAry_CadRec& Recs, double Factor, const TPoint2D& Pivot, bool TextsFollow) {
  if (Factor == 1.0) return;
  for (TCadRec& r : Recs) {
    if (r.Kind != CadKind::Text || TextsFollow) {
      TransformRec(r, true, true, 0, Pivot.X, Pivot.Y, 0, 0, Factor, Factor);
      if (r.Kind == CadKind::Text) r.TextIniID = 0;
      continue;
    }
    // A text keeps its size: its base point moves, the box with it.
    const double nx = (r.MKX - Pivot.X) * Factor + Pivot.X, ny = (r.MKY - Pivot.Y) * Factor + Pivot.Y;
    const double dx = nx - r.MKX, dy = ny - r.MKY;
    r.MKX = nx, r.MKY = ny;
    r.MKX2 += dx, r.MKY2 += dy;
    r.Box.BaseX += dx, r.Box.BaseY += dy;
    r.Box.OrgX += dx, r.Box.OrgY += dy;
  }
}

TCadCutArea AreaAt(const TAry_CadCutArea& Areas, std::int32_t Area) {
  if (Area >= 0 && std::size_t(Area) < Areas.size()) return Areas[std::size_t(Area)];
  return Areas.empty() ? TCadCutArea{} : Areas[0];
}
