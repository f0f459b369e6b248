/*
 * Turns inserts into placed copies of their block's content, gathers the blocks that a set of
 * records needs in another drawing, and answers two questions about nested content: which blocks
 * are reached and whether something visible is translucent. For an explosion,
 * ExplodeSelectedInserts feeds the records in order to a TExploder, which builds new record and
 * picture arrays and advances its own counters. Only when that run has finished are blocks,
 * content, pictures and counters written back, in an order where each step reads the result of the
 * one before. The other walks use a work list or a flag per block, so blocks that insert each
 * other end.
 */
#include "model/entities/block_explode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "foundation/tolerance.h"
#include "model/entities/block_content.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/settings_folder.h"
#include "platform/program_path.h"

std::int32_t ExplodedRecordLimit = MaxExplodedRecords;

namespace {

// Takes Angle in radians, finds the nearest multiple of StepDeg and compares in degrees, so
// AngleTolerance is a tolerance in degrees. With a step of 90, pi/2 gives 90, k = 1 and a match;
// pi/4 gives 45, where 0.5 rounds to k = 1, and 45 against 90 fails. Zero and negative multiples
// match as well.
bool IsMultipleOfDegrees(double Angle, Extended StepDeg) {
  Extended deg = static_cast<Extended>(Angle) * 180 / PiExt;
  Extended k = std::round(deg / StepDeg);
  return IsEqualTol(deg, k * StepDeg, AngleTolerance);
}

// The counters hold the last number given out, so callers advance first and then use the value: a
// counter at 10 hands out 11 next. The test comes before the increment because an unsigned counter
// would wrap to 0 and give out old ids again, and signed overflow is undefined.
template <typename T>
void Advance(T& Counter, const char* What) {
  if (Counter == std::numeric_limits<T>::max()) throw std::overflow_error(std::string(What) + " counter overflow");
  ++Counter;
}

// Ids of one cell's walk over a block's content: consecutive copies of one old group
// share one new group, and the vertices of one run share one new entity id.
struct TCopyIds {
  // Group of the record copied just before, in the block's numbering; 0 or less means that record
  // had no group.
  std::int32_t OldGroup = 0;
  std::int32_t NewGroup = 0;
  bool PrevWasVertex = false;
  std::uint32_t PrevOldHandle = 0;
  // The new entity id that the current vertex run shares; any other record draws a fresh one.
  std::uint32_t RunHandle = 0;
};

// One running explosion. Everything it changes is a working copy until Commit, so an
// explosion that gives up (too many records) leaves the drawing as it was.
class TExploder {
public:
  // Keeps references to the arrays and the pool but copies of the three counters. Index and OnPath
  // go by position in Blocks, so Blocks must not be reordered or shortened while records are still
  // being exploded.
  TExploder(TPaintBoxView& Box, const TAry_CadRec& BlkRecs, const TAry_BlockG& Blocks, const TAry_PicRec& Pics,
            TStrPool& Pool, std::uint32_t NextId, std::uint32_t NextPicId, std::int32_t NextGroup, bool Nested,
            std::uint8_t Which, bool KeepLinked, bool DropExternal)
      : NextId(NextId), NextPicId(NextPicId), NextGroup(NextGroup), Box(Box), BlkRecs(BlkRecs), Blocks(Blocks),
        Pics(Pics), Pool(Pool), Nested(Nested), Which(Which), KeepLinked(KeepLinked), DropExternal(DropExternal),
        Index(Blocks), OnPath(Blocks.size(), false) {
    // Record and picture arrays count from 1 here, unlike Blocks, which counts from 0. The map
    // spares a scan of Pics for each image copied.
    for (std::int32_t i = 1; i <= Pics.Count(); ++i) PicIndexById.emplace(Pics[i].Id, i);  // first one wins
  }

  // Explodes Insert of the drawing (level 0) into Out, or appends it unchanged.
  void ExplodeTopLevel(const TCadRec& Insert) {
    // Explode declines before it appends anything, so the drawing gets either the insert or its
    // content, never both.
    bool declined = false;
    Explode(Insert, 0, declined);
    if (declined) Append(Insert);
  }

  void AppendUnchanged(const TCadRec& Rec) { Append(Rec); }

  // Counts just the inserts refused because of unequal scales over an angled insert, not those
  // declined for other reasons.
  std::int32_t Unexploded = 0;
  TAry_CadRec Out;
  TAry_PicRec PicsOut;  // picture entries appended for copied images
  std::uint32_t NextId, NextPicId;
  std::int32_t NextGroup;
  // Noted as soon as one insert of the block is exploded, even if others remain; StillUsed sorts
  // that out at the end.
  std::unordered_set<std::uint32_t> ExplodedBlocks;   // ids noted for removal
  std::unordered_set<std::uint32_t> GivenUpPictures;  // entries whose images were copied out of a block

private:
  [[noreturn]] static void ThrowTooMany() {
    throw std::overflow_error("the explosion would make more than " + std::to_string(ExplodedRecordLimit) +
                              " records");
  }

  // The limit is tested before the array grows, so Out never holds more than ExplodedRecordLimit
  // records, and records passed through unchanged count towards it too.
  void Append(const TCadRec& Rec) {
    if (Out.Count() >= ExplodedRecordLimit) ThrowTooMany();
    MakeRoomFor(std::int64_t{Out.Count()} + 1);
    Out.Append(Rec);
  }

  // Room for Needed records (never more than the limit): the array grows by doubling,
  // as appends do, but stops at the limit, which no explosion passes. Doubled freely,
  // an explosion of a little over a million records reserved room for two and a half
  // million (some 670 MB) while the old block was still held.
  void MakeRoomFor(std::int64_t Needed) {
    if (Needed <= Out.Capacity()) return;
    // Doubled in 64 bits, since twice a large 32-bit capacity could overflow.
    const std::int64_t doubled = 2 * std::int64_t{Out.Capacity()};
    // With a limit of 2,000,000, a capacity of 1,200,000 and one more record needed, doubling asks
    // for 2,400,000 and the limit cuts that to 2,000,000.
    Out.Reserve(static_cast<std::int32_t>(std::min<std::int64_t>(std::max(Needed, doubled), ExplodedRecordLimit)));
  }

  // Looks at the block's direct content only; an angled insert deeper down does not count.
  bool HoldsAngledInsert(const TBlockG& Block) const {
    TBlockRun run = FindBlockContent(Block, BlkRecs);
    for (std::int32_t i = run.First; i <= run.Last; ++i) {
      const TCadRec& rec = BlkRecs[i];
      if (rec.Kind == CadKind::Insert && !IsMultipleOfDegrees(rec.Box.Angle, 90)) return true;
    }
    return false;
  }

  // Returns the number of records appended. Declined: the insert is not exploded here
  // and the caller keeps it as an insert.
  std::int32_t Explode(const TCadRec& Insert, int Level, bool& Declined) {
    Declined = false;
    const std::int32_t b = Index.Find(Insert.BHandle);
    // Declined is still false here, which is what makes ExplodeTopLevel drop the insert instead of
    // keeping it.
    if (b < 0) return 0;  // an insert of a missing block shows nothing and goes
    const TBlockG& block = Blocks[static_cast<std::size_t>(b)];
    // This can only decline at level 0: nested inserts are followed only into blocks with the same
    // External value as the enclosing block, which has passed the test already.
    if ((Which == ExplodeWhich::Internal && block.External) || (Which == ExplodeWhich::External && !block.External)) {
      Declined = true;
      return 0;
    }
    // A linked external block's content belongs to its file: without KeepLinked the
    // insert stays as it is rather than vanishing.
    if (!KeepLinked && block.External && !block.FileName.empty()) {
      Declined = true;
      return 0;
    }
    // OnPath marks the blocks between the drawing's insert and this one, not every block seen, so
    // a block inserted twice side by side is exploded both times.
    if (OnPath[static_cast<std::size_t>(b)] || Level >= MaxBlockNesting) {
      Declined = true;  // a block that inserts itself is not followed again
      return 0;
    }
    const double sx = InsertScale(Insert.XScale), sy = InsertScale(Insert.YScale);
    // Unequal scales turn an angled insert into a sheared one, which an angle and two scales
    // cannot express. At 45 degrees its axes run along (1,1) and (-1,1); scaled by (2,1) they
    // become (2,1) and (-2,1), no longer perpendicular. At multiples of 90 degrees they stay
    // perpendicular. With Nested the inner insert may itself be replaced by content, so the test
    // is not made.
    if (!IsEqualTol(sx, sy, LibEpsilon) && Which != ExplodeWhich::All && !Nested && HoldsAngledInsert(block)) {
      ++Unexploded;
      Declined = true;
      return 0;
    }

    OnPath[static_cast<std::size_t>(b)] = true;
    // One slot per level, filled just before going deeper; slots from an earlier, deeper branch
    // may linger but are not read.
    if (static_cast<std::size_t>(Level) >= Stack.size()) Stack.resize(static_cast<std::size_t>(Level) + 1);
    const TBlockRun run = FindBlockContent(block, BlkRecs);
    // A count of zero or less stands for a plain insert with one cell.
    const std::int32_t columns = std::max<std::int32_t>(Insert.XLine, 1);
    const std::int32_t rows = std::max<std::int32_t>(Insert.YLine, 1);
    const double angle = Insert.Box.Angle;
    // Refused before any work when the cells, repeated in every cell of the enclosing
    // levels, would pass the limit.
    const std::int64_t limit = static_cast<std::int64_t>(ExplodedRecordLimit) - Out.Count();
    // Two 32-bit counts multiply within 64 bits. Cutting the product to limit + 1 still shows that
    // it is too many and keeps the next multiplication small: with room for 2,000,000 records,
    // 1000 by 3000 cells count as 2,000,001.
    const std::int64_t copies = std::min<std::int64_t>(static_cast<std::int64_t>(columns) * rows, limit + 1);
    const std::int64_t planned = std::min<std::int64_t>(Copies * copies, limit + 1) *
                                 (run.Empty() ? 0 : run.Last - run.First + 1);
    if (planned > limit) {
      OnPath[static_cast<std::size_t>(b)] = false;
      ThrowTooMany();
    }
    // Room for every copy at once: an array of a million cells grown step by step
    // would move the records already made several times over, and the time per record
    // would grow with the array.
    MakeRoomFor(Out.Count() + planned);
    std::int32_t appended = 0;
    for (std::int32_t col = 1; col <= columns; ++col) {
      for (std::int32_t row = 1; row <= rows; ++row) {
        TInsertBase place;
        // Only the move differs from cell to cell and comes back through the last two arguments;
        // rotation, pivot and scales are the same for the whole array.
        GetArrayCellPoint(col, row, -block.BaseX, -block.BaseY, angle, Insert.XPitch, Insert.YPitch, Insert.BX,
                          Insert.BY, place.MoveX, place.MoveY);
        place.Rotation = angle;
        place.PivotX = block.BaseX;
        place.PivotY = block.BaseY;
        place.ScaleX = sx;
        place.ScaleY = sy;
        // Started afresh for each cell, so the same old group gets a different new number in each
        // cell and the copies do not become one large group.
        TCopyIds ids;
        for (std::int32_t i = run.First; i <= run.Last; ++i) {
          TCadRec copy = BlkRecs[i];
          // The copy joins the place where the insert stood. A nested insert receives these values
          // before it is exploded, so the owner and area of the outermost insert reach the deepest
          // copies. StillUsed later relies on the owner to tell which inserts lie in a block noted
          // for removal.
          copy.OwnerBHandle = Insert.OwnerBHandle;
          copy.Attr.ParentNo = Insert.Attr.ParentNo;
          copy.Box.AreaNo = Insert.Attr.ParentNo;
          // Nested inserts are followed only between blocks of the same kind, internal into
          // internal or external into external. Others are copied as inserts.
          if (copy.Kind == CadKind::Insert && Nested && BlockExternalIs(copy.BHandle, block.External)) {
            // AppendCopy in the deeper levels reads this slot to apply the current cell's
            // placement, so it has to be set before the call.
            Stack[static_cast<std::size_t>(Level)] = place;
            bool innerDeclined = false;
            const std::int64_t outerCopies = Copies;
            Copies = std::min<std::int64_t>(Copies * copies, limit + 1);
            appended += Explode(copy, Level + 1, innerDeclined);
            Copies = outerCopies;
            // A declined nested insert falls through and is copied as an insert, placed like any
            // other record of the block.
            if (!innerDeclined) continue;
          }
          AppendCopy(copy, ids, place, Level, block.External, sx != sy);
          ++appended;
        }
      }
    }
    // Cleared on the way out so that the next insert of the same block is not mistaken for a block
    // inside itself.
    OnPath[static_cast<std::size_t>(b)] = false;
    if (!block.External || DropExternal) ExplodedBlocks.insert(block.BHandle);
    return appended;
  }

  // False for a missing block as well, so a nested insert of one is copied as an insert.
  bool BlockExternalIs(std::uint32_t BHandle, bool External) const {
    std::int32_t b = Index.Find(BHandle);
    return b >= 0 && Blocks[static_cast<std::size_t>(b)].External == External;
  }

  // Groups are matched against the previous record only. With NextGroup at 20, old groups 5, 5, 0,
  // 5 become 21, 21, 0, 22, because the record without a group ends the first stretch.
  void TakeIds(TCadRec& Copy, TCopyIds& Ids) {
    const std::int32_t oldGroup = Copy.Attr.Group;
    if (oldGroup > 0 && oldGroup != Ids.OldGroup) {
      Advance(NextGroup, "group");
      Ids.NewGroup = NextGroup;
    }
    Ids.OldGroup = oldGroup;
    // A vertex continues the run only if it is not a first vertex and follows a vertex with the
    // same old id. With NextId at 100, three vertices of one run all get 101, and a first vertex
    // after them starts 102 even if its old id is the same.
    const bool continuesRun = Copy.Kind == CadKind::Vertex && Copy.PointFlag != VertexFlag::First &&
                              Ids.PrevWasVertex && Ids.PrevOldHandle == Copy.Handle;
    if (!continuesRun) {
      Advance(NextId, "entity id");
      Ids.RunHandle = NextId;
    }
    Ids.PrevWasVertex = Copy.Kind == CadKind::Vertex;
    // Must be stored before Copy.Handle is overwritten below, as the next record is compared by
    // its old id.
    Ids.PrevOldHandle = Copy.Handle;
    Copy.Handle = Ids.RunHandle;
    if (oldGroup > 0) Copy.Attr.Group = Ids.NewGroup;
  }

  // An image copy gets a picture entry of its own (sharing the loaded picture).
  void CopyPicture(TCadRec& Copy, bool FromExternal) {
    auto it = PicIndexById.find(Copy.PicId);
    // An image whose picture entry does not exist is still copied and placed.
    if (it == PicIndexById.end()) return;  // keeps its PicId
    const TPicRec& source = Pics[it->second];
    TPicRec entry;
    Advance(NextPicId, "picture id");
    entry.Id = NextPicId;
    entry.PicFormat = source.PicFormat;
    entry.Picture = source.Picture;
    entry.FileName = source.FileName;
    entry.Embedded = source.Embedded;
    entry.FileType = source.FileType;
    PicsOut.Append(entry);
    // Only a candidate for removal: RemovePictures keeps the entry while some image still refers
    // to it. Images from external blocks are not noted, so their entries stay.
    if (!FromExternal) GivenUpPictures.insert(source.Id);
    Copy.PicId = entry.Id;
  }

  // Both strings are read into locals before either is added, so adding to the pool cannot affect
  // what is read from it.
  void CopyTexts(TCadRec& Copy) {
    std::string text, face;
    std::int32_t textId = Copy.TextId, fontId = Copy.FontId;
    StrPoolGet(Pool, textId, text);
    StrPoolGet(Pool, fontId, face);
    Copy.TextId = StrPoolAdd(Pool, text);
    Copy.FontId = StrPoolAdd(Pool, face);
  }

  // Works on its own copy: new ids, placement through every level, then picture and text entries,
  // then the append. Extents come last because they are updated on the record stored in Out, not
  // on the local copy.
  void AppendCopy(TCadRec Copy, TCopyIds& Ids, const TInsertBase& Place, int Level, bool FromExternal,
                  bool UnequalScales) {
    TakeIds(Copy, Ids);
    PlaceRec(Copy, true, Place.Rotation, Place.MoveX, Place.MoveY, Place.PivotX, Place.PivotY, Place.ScaleX,
             Place.ScaleY);
    // The enclosing levels are applied from the inside out, so a copy at level 2 takes its own
    // placement, then Stack[1], then Stack[0]. The order matters: a point at 1 moved by 3 and then
    // scaled by 2 lands on 8, while scaling first would give 5.
    for (int level = Level - 1; level >= 0; --level) {
      const TInsertBase& outer = Stack[static_cast<std::size_t>(level)];
      PlaceRec(Copy, true, outer.Rotation, outer.MoveX, outer.MoveY, outer.PivotX, outer.PivotY, outer.ScaleX,
               outer.ScaleY);
    }
    if (Copy.Kind == CadKind::Image) CopyPicture(Copy, FromExternal);
    if (Copy.Kind == CadKind::Text) CopyTexts(Copy);
    Append(Copy);
    if (Copy.Kind == CadKind::Insert) {
      // Inserts take a separate path because their extents depend on block content, which
      // UpdateRecExtents is not given.
      if (UnequalScales) UpdateInsertExtents(Out.Last(), BlkRecs, Blocks);
    } else {
      UpdateRecExtents(Box, Pool, Out, Out.Count());
    }
  }

  TPaintBoxView& Box;
  const TAry_CadRec& BlkRecs;
  const TAry_BlockG& Blocks;
  const TAry_PicRec& Pics;
  TStrPool& Pool;
  bool Nested;
  std::uint8_t Which;
  bool KeepLinked, DropExternal;
  TBlockIndex Index;
  std::vector<bool> OnPath;
  TAry_InsertBase Stack;
  std::int64_t Copies = 1;  // how often the level being exploded repeats (cells of the levels above)
  std::unordered_map<std::uint32_t, std::int32_t> PicIndexById;
};

// The blocks of Noted that an insert still uses: inserts of the drawing, and inserts in
// the content of every block that stays (found transitively).
std::unordered_set<std::uint32_t> StillUsed(const std::unordered_set<std::uint32_t>& Noted, const TAry_CadRec& Recs,
                                            const TAry_CadRec& BlkRecs) {
  // Starts from inserts outside the noted blocks and spreads from there. If a remaining insert
  // uses A and A inserts B, both stay. If nothing outside uses A, a B inserted only by A goes too,
  // and so do two noted blocks that insert only each other.
  std::unordered_set<std::uint32_t> used;
  std::vector<std::uint32_t> pending;
  auto reach = [&](std::uint32_t BHandle) {
    // The insert into used succeeds once per block, so each is queued once and cycles end.
    if (Noted.count(BHandle) && used.insert(BHandle).second) pending.push_back(BHandle);
  };
  for (const TCadRec& rec : Recs)
    if (rec.Kind == CadKind::Insert && !Noted.count(rec.OwnerBHandle)) reach(rec.BHandle);
  for (const TCadRec& rec : BlkRecs)
    if (rec.Kind == CadKind::Insert && !Noted.count(rec.OwnerBHandle)) reach(rec.BHandle);
  // An insert lying in a noted block counts only when that block itself turns out to be used, so
  // these are set aside by owner and looked up on demand.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> insertsOf;
  for (const TCadRec& rec : BlkRecs)
    if (rec.Kind == CadKind::Insert && Noted.count(rec.OwnerBHandle)) insertsOf[rec.OwnerBHandle].push_back(rec.BHandle);
  while (!pending.empty()) {
    std::uint32_t b = pending.back();
    pending.pop_back();
    for (std::uint32_t inner : insertsOf[b]) reach(inner);
  }
  return used;
}

// Removes a candidate only if no image in the drawing or in the remaining block content refers to
// it, so it must run on the final Recs and BlkRecs.
void RemovePictures(const std::unordered_set<std::uint32_t>& Candidates, const TAry_CadRec& Recs,
                    const TAry_CadRec& BlkRecs, TAry_PicRec& Pics) {
  if (Candidates.empty()) return;
  std::unordered_set<std::uint32_t> referenced;
  for (const TAry_CadRec* recs : {&Recs, &BlkRecs})
    for (const TCadRec& rec : *recs)
      if (rec.Kind == CadKind::Image) referenced.insert(rec.PicId);
  Pics.RemoveIf([&](const TPicRec& pic) { return Candidates.count(pic.Id) && !referenced.count(pic.Id); });
}

}  // namespace

std::int32_t ExplodeSelectedInserts(TPaintBoxView& Box, TAry_CadRec& Recs, TAry_CadRec& BlkRecs, TAry_BlockG& Blocks,
                                    TAry_PicRec& Pics, TStrPool& Pool, std::uint32_t& NextId,
                                    std::uint32_t& NextPicId, std::int32_t& NextGroup, bool Nested,
                                    std::uint8_t Which, const TMarkList& Marks, bool KeepLinked, bool DropExternal) {
  TExploder exploder(Box, BlkRecs, Blocks, Pics, Pool, NextId, NextPicId, NextGroup, Nested, Which, KeepLinked,
                     DropExternal);
  // Room for the drawing as it is; Explode asks for more when an insert turns into many records.
  exploder.Out.Reserve(Recs.Count());
  for (const TCadRec& rec : Recs) {
    if (rec.Kind == CadKind::Insert && ValueInList(rec.Attr.Tag.AsShortInt(), Marks))
      exploder.ExplodeTopLevel(rec);
    else
      exploder.AppendUnchanged(rec);
  }

  // Commit: from here on nothing can fail.
  const std::unordered_set<std::uint32_t> used = StillUsed(exploder.ExplodedBlocks, exploder.Out, BlkRecs);
  std::unordered_set<std::uint32_t> removed;
  for (std::uint32_t id : exploder.ExplodedBlocks)
    if (!used.count(id)) removed.insert(id);
  BlkRecs.RemoveIf([&](const TCadRec& rec) { return removed.count(rec.OwnerBHandle) != 0; });
  // Records with owner 0 are kept whatever removed holds; others leave with the block that owns
  // them.
  exploder.Out.RemoveIf([&](const TCadRec& rec) { return rec.OwnerBHandle != 0 && removed.count(rec.OwnerBHandle); });
  // From here on positions in Blocks no longer match the exploder's index, so it must not explode
  // anything more.
  Blocks.erase(std::remove_if(Blocks.begin(), Blocks.end(),
                              [&](const TBlockG& block) { return removed.count(block.BHandle) != 0; }),
               Blocks.end());
  for (const TPicRec& pic : exploder.PicsOut) Pics.Append(pic);
  Recs = std::move(exploder.Out);
  RemovePictures(exploder.GivenUpPictures, Recs, BlkRecs, Pics);
  // Removing content moves later records down: if a block at 1 to 3 goes, the one at 4 to 6 now
  // lies at 1 to 3, and its stored range has to follow.
  RecomputeBlockRanges(BlkRecs, Blocks);
  NextId = exploder.NextId;
  NextPicId = exploder.NextPicId;
  NextGroup = exploder.NextGroup;
  return exploder.Unexploded;
}

std::string UnexplodedInsertsMessage(std::int32_t Count) {
  return std::to_string(Count) + "個の要素は角度付きﾌﾞﾛｯｸが含まれるため分解できませんでした";
}

void CopyRecsWithBlocks(const TAry_CadRec& SrcRecs, const TStrPool& SrcPool, const TAry_BlockG& SrcBlocks,
                        const TAry_CadRec& SrcBlkRecs, const TAry_BlockG& DestBlocks, TStrPool& DestPool,
                        TAry_BlockG& OutBlocks, TAry_CadRec& OutBlkRecs) {
  OutBlocks.clear();
  OutBlkRecs.Clear();
  TAry_Bool marked;
  MarkUsedBlocks(SrcRecs, marked, SrcBlocks, SrcBlkRecs);
  // The walk above follows the stored ranges; content lying elsewhere is reached by its
  // owner id as well.
  {
    TBlockIndex index(SrcBlocks);
    // Passes repeat until one sets no new flag. With A marked, if the insert of C lying in B comes
    // before the insert of B lying in A, the first pass marks only B and the second marks C. Each
    // further pass needs a new flag, so the loop ends.
    bool grew = true;
    while (grew) {
      grew = false;
      for (const TCadRec& rec : SrcBlkRecs) {
        if (rec.Kind != CadKind::Insert) continue;
        std::int32_t owner = index.Find(rec.OwnerBHandle), inner = index.Find(rec.BHandle);
        if (owner < 0 || inner < 0 || !marked[static_cast<std::size_t>(owner)] ||
            marked[static_cast<std::size_t>(inner)])
          continue;
        marked[static_cast<std::size_t>(inner)] = true;
        grew = true;
      }
    }
  }
  auto appendBlock = [&](const TBlockG& block) {
    TBlockG copy = block;
    TBlockRun run = FindBlockContent(block, SrcBlkRecs);
    // Zero means no content yet, since records count from 1; a block without records keeps 0 and
    // 0.
    copy.FirstRec = copy.LastRec = 0;
    for (std::int32_t i = run.First; i <= run.Last; ++i) {
      TCadRec rec = SrcBlkRecs[i];
      // Text and font ids index the source pool and mean nothing in DestPool, so the strings are
      // carried over and the record gets new ids.
      if (rec.Kind == CadKind::Text) {
        std::string text, face;
        std::int32_t textId = rec.TextId, fontId = rec.FontId;
        StrPoolGet(SrcPool, fontId, face);
        StrPoolGet(SrcPool, textId, text);
        rec.FontId = StrPoolAdd(DestPool, face);
        rec.TextId = StrPoolAdd(DestPool, text);
      }
      OutBlkRecs.Append(rec);
      // After the append, Count is the new record's own position. With 4 records already there, a
      // block of 3 gets the range 5 to 7.
      if (copy.FirstRec == 0) copy.FirstRec = OutBlkRecs.Count();
      copy.LastRec = OutBlkRecs.Count();
    }
    OutBlocks.push_back(std::move(copy));
  };
  for (std::size_t b = 0; b < SrcBlocks.size(); ++b)
    if (marked[b] && !SrcBlocks[b].External) appendBlock(SrcBlocks[b]);
  // Only external blocks of the destination can stand in for an external one; an internal block of
  // the same name does not stop the copy.
  for (std::size_t b = 0; b < SrcBlocks.size(); ++b) {
    if (!marked[b] || !SrcBlocks[b].External) continue;
    bool held = std::any_of(DestBlocks.begin(), DestBlocks.end(), [&](const TBlockG& dest) {
      return dest.External && SameTextAscii(dest.Name, SrcBlocks[b].Name);
    });
    if (!held) appendBlock(SrcBlocks[b]);
  }
}

void MarkUsedBlocks(const TAry_CadRec& Recs, TAry_Bool& Used, const TAry_BlockG& Blocks, const TAry_CadRec& BlkRecs) {
  // Block b has its flag at b, counted from 0, so the extra last flag stays false.
  Used.assign(Blocks.size() + 1, false);
  TBlockIndex index(Blocks);
  std::vector<std::int32_t> pending;
  // The flag is set when a block is queued, so each one is scanned at most once and blocks that
  // insert each other need no depth limit here.
  auto reach = [&](std::uint32_t BHandle) {
    std::int32_t b = index.Find(BHandle);
    if (b < 0 || Used[static_cast<std::size_t>(b)]) return;
    Used[static_cast<std::size_t>(b)] = true;
    pending.push_back(b);
  };
  for (const TCadRec& rec : Recs)
    if (rec.Kind == CadKind::Insert) reach(rec.BHandle);
  while (!pending.empty()) {
    const TBlockG& block = Blocks[static_cast<std::size_t>(pending.back())];
    pending.pop_back();
    TBlockRun run = BlockContentRun(block, BlkRecs);
    for (std::int32_t i = run.First; i <= run.Last; ++i)
      if (BlkRecs[i].Kind == CadKind::Insert) reach(BlkRecs[i].BHandle);
  }
}

namespace {

// Answers for one set of records. Seen carries over from record to record, so a new question needs
// a new instance.
class TTranslucencyTest {
public:
  TTranslucencyTest(const TLayerStates& LayerStates, const TAry_CadCutArea& Areas, const TAry_PicRec& Pics,
                    const TAry_BlockG& Blocks, const TAry_CadRec& BlkRecs)
      : LayerStates(LayerStates), Areas(Areas), Pics(Pics), Blocks(Blocks), BlkRecs(BlkRecs), Index(Blocks),
        Seen(Blocks.size(), false) {}

  bool Counts(const TCadRec& Rec, int Depth) {
    // An insert that is itself hidden hides its whole content, since its block is then not looked
    // into.
    if (!Visible(Rec)) return false;
    const bool translucent = Rec.Attr.Alpha >= 1 && Rec.Attr.Alpha <= 99;
    const bool filled = Rec.Attr.FillPtn == FillPattern::Solid || Rec.Attr.FillPtn >= FillPattern::FirstGradient ||
                        Rec.Attr.FillBG;
    switch (Rec.Kind) {
      case CadKind::Circle:
      case CadKind::Text:
        return translucent && filled;
      case CadKind::Vertex:
        // Only the last vertex of a closed run can count, so its attributes decide for the run,
        // and an open run does not count.
        return (Rec.PointFlag == VertexFlag::LastClosed || Rec.PointFlag == VertexFlag::LastOnFirst) &&
               translucent && filled;
      case CadKind::Image:
        return translucent && PictureEmbedded(Rec.PicId);
      case CadKind::Insert:
        // The insert's own Alpha plays no part; what counts is the content of its block.
        return InsertCounts(Rec, Depth);
      default:
        return false;
    }
  }

private:
  bool Visible(const TCadRec& Rec) const {
    const std::size_t area = Rec.Attr.ParentNo;
    // Area 0 is not tested. A number beyond the table counts as hidden: with 4 entries, areas 1 to
    // 3 are looked up and 4 is not visible.
    if (area > 0 && (area >= Areas.size() || !Areas[area].Visible)) return false;
    const std::uint8_t state = LayerStates[Rec.Attr.Layer];
    return state == LayerState::ShownLocked || state == LayerState::ShownEditable;
  }

  bool PictureEmbedded(std::uint32_t PicId) const {
    for (const TPicRec& pic : Pics)
      if (pic.Id == PicId) return pic.Embedded;
    return false;
  }

  // Each block's content is looked at once: a block met again (through another insert,
  // or because it inserts itself) has already given its answer.
  bool InsertCounts(const TCadRec& Insert, int Depth) {
    std::int32_t b = Index.Find(Insert.BHandle);
    if (b < 0 || !Blocks[static_cast<std::size_t>(b)].Loaded) return false;
    if (Seen[static_cast<std::size_t>(b)] || Depth >= MaxBlockNesting) return false;
    // Set before the content is scanned, so a block that inserts itself is stopped at the second
    // meeting. A true answer ends the whole search, so a block met again cannot have answered
    // true.
    Seen[static_cast<std::size_t>(b)] = true;
    TBlockRun run = BlockContentRun(Blocks[static_cast<std::size_t>(b)], BlkRecs);
    for (std::int32_t i = run.First; i <= run.Last; ++i)
      if (Counts(BlkRecs[i], Depth + 1)) return true;
    return false;
  }

  const TLayerStates& LayerStates;
  const TAry_CadCutArea& Areas;
  const TAry_PicRec& Pics;
  const TAry_BlockG& Blocks;
  const TAry_CadRec& BlkRecs;
  TBlockIndex Index;
  std::vector<bool> Seen;
};

}  // namespace

bool HasTranslucentItems(const TAry_CadRec& Recs, const TLayerStates& LayerStates, const TAry_CadCutArea& Areas,
                         const TAry_PicRec& Pics, const TAry_BlockG& Blocks, const TAry_CadRec& BlkRecs) {
  if (!IsWin2000) return false;
  // One test serves all records, so a block used by many inserts is scanned once.
  TTranslucencyTest test(LayerStates, Areas, Pics, Blocks, BlkRecs);
  for (const TCadRec& rec : Recs)
    if (test.Counts(rec, 0)) return true;
  return false;
}
