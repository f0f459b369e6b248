/*
 * Turns placed copies into elements of a drawing and brings along what they refer to.
 * AppendPlacementCopies settles the block numbers first, then appends the block records and last
 * the elements, so inserts at both levels can be pointed at the new numbers. TRenumber, Repool and
 * CopyPicture each rewrite one record's references, and new ids come from the target's counters,
 * raised before use. Line styles are translated once the records are in place.
 */
#include "app/commands/paste/placement_append.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "app/commands/work/placement_geometry.h"
#include "platform/program_path.h"
#include "model/entities/block_content.h"
#include "model/entities/block_explode.h"
#include "platform/picture.h"

namespace {

// Ids for a run of copies: a new group per group of the source, a new entity per
// record except the later vertices of one run.
struct TRenumber {
  TSnapshotIds& Ids;
  std::int32_t PrevGroup = 0;
  std::uint32_t PrevRun = 0;
  bool Started = false;
  std::int32_t NewGroup = 0;
  // Compares each record only with the one before it, so the vertices of a run must arrive
  // together and in order. With LastEntityId at 40, three vertices sharing handle 7 all become 41,
  // and a line after them becomes 42.
  void operator()(TCadRec& R) {
    const std::int32_t g = R.Attr.Group;
    if (g > 0 && (!Started || g != PrevGroup)) NewGroup = ++Ids.LastGroupId;
    const bool sameRun = R.Kind == CadKind::Vertex && Started && R.Handle == PrevRun && R.PointFlag != VertexFlag::First;
    // The source handle is kept before it is overwritten below, because the next vertex still
    // carries the source handle.
    PrevRun = R.Handle;
    if (!sameRun) ++Ids.LastEntityId;
    R.Handle = std::uint32_t(Ids.LastEntityId);
    PrevGroup = g;
    Started = true;
    if (g > 0) R.Attr.Group = NewGroup;
  }
};

// TextId and FontId only have a meaning in the pool they came from, so the strings are read from
// From and entered in To.
void Repool(TCadRec& R, const TStrPool& From, TStrPool& To) {
  if (R.Kind != CadKind::Text) return;
  std::string text, face;
  std::int32_t t = R.TextId, f = R.FontId;
  StrPoolGet(From, t, text);
  StrPoolGet(From, f, face);
  R.TextId = StrPoolAdd(To, text);
  R.FontId = StrPoolAdd(To, face);
}

// Gives each image record a picture record of its own, even when two share a PicId. If From has no
// match, PicId stays as it is.
void CopyPicture(TCadRec& R, const TAry_PicRec& From, TPlacementTarget& T) {
  if (R.Kind != CadKind::Image) return;
  for (const TPicRec& p : From)
    if (p.Id == R.PicId) {
      TPicRec& q = T.Pictures.Append(p);
      // Append copied the pointer too; a fresh TPicture keeps the drawing from sharing its picture
      // with the source.
      if (p.Picture) q.Picture = std::make_shared<TPicture>(*p.Picture);
      q.Id = std::uint32_t(++T.Ids.LastPictureId);
      R.PicId = q.Id;
      return;
    }
}

}  // namespace

// The map is completed before any record changes, so each style is translated once: with 5 to 7
// and 7 to 5, a 5 ends as 7. Styles without an entry keep their number.
void MapPlacedLineStyles(TAry_CadRec& Recs, std::int32_t First, std::int32_t Count, const TLinePatTable& From,
                         TDrawData& To, bool InBlock) {
  std::map<std::uint16_t, std::uint16_t> map;
  std::vector<bool> used(65536, false);
  for (std::int32_t i = First; i <= Recs.Count(); ++i) used[Recs[i].Attr.LStyle] = true;
  for (std::int32_t k = 1; k <= Count && k <= MaxLinePats; ++k) {
    const TLPat& p = From[k];
    if (p.No == 0 || !used[p.No]) continue;
    std::int32_t found = 0;
    for (std::int32_t j = 1; j <= To.LinePatCount; ++j)
      if (SameTextAscii(To.LinePats[j].DataName, p.DataName)) {
        found = To.LinePats[j].No;
        break;
      }
    if (found) {
      map[p.No] = std::uint16_t(found);
    } else if (p.DataName.find('|') != std::string::npos) {
      if (!InBlock) map[p.No] = 3;
    } else if (To.LinePatCount < MaxLinePats) {
      std::vector<std::int32_t> numbers;
      for (std::int32_t j = 1; j <= To.LinePatCount; ++j) numbers.push_back(To.LinePats[j].No);
      const std::int32_t n = NewLineStyleNumber(numbers);
      if (n > 65535) continue;
      // The new entry counts at once, so a later source pattern of the same name is found by the
      // search above.
      TLPat& q = To.LinePats[++To.LinePatCount];
      q = p;
      q.No = std::uint16_t(n);
      map[p.No] = std::uint16_t(n);
    }
  }
  if (map.empty()) return;
  for (std::int32_t i = First; i <= Recs.Count(); ++i) {
    const auto m = map.find(Recs[i].Attr.LStyle);
    if (m != map.end()) Recs[i].Attr.LStyle = m->second;
  }
}

void AppendPlacementCopies(const TAry_CadRec& Copies, const TClipSets& S, TPlacementTarget& T,
                           const TPlacementOptions& O) {
  const bool mapStyles = S.PlaceLineTypeCount > 0;
  // The blocks the copies reach, under new numbers; a named block the drawing already
  // holds by name is used as it is.
  TAry_BlockG blocks;
  TAry_CadRec blockRecs;
  CopyRecsWithBlocks(Copies, S.PlaceTexts, S.PlaceBlocks, S.PlaceBlockRecs, T.Blocks, T.Pool, blocks, blockRecs);
  std::unordered_map<std::uint32_t, std::uint32_t> renumber;
  for (TBlockG& b : blocks) {
    const std::uint32_t fresh = std::uint32_t(++T.Ids.LastBlockId);
    renumber[b.BHandle] = fresh;
    b.BHandle = fresh;
  }
  for (const TBlockG& b : S.PlaceBlocks) {
    if (renumber.count(b.BHandle) || !b.External) continue;
    for (const TBlockG& own : T.Blocks)
      if (own.External && SameTextAscii(own.Name, b.Name)) {
        renumber[b.BHandle] = own.BHandle;
        break;
      }
  }
  auto mapped = [&](std::uint32_t Id) {
    const auto m = renumber.find(Id);
    return m == renumber.end() ? Id : m->second;
  };
  const std::int32_t firstBlockRec = T.BlockRecs.Count() + 1;
  {
    TRenumber ids{T.Ids};
    std::uint32_t owner = 0;
    for (TCadRec r : blockRecs) {
      // The owner is compared while it is still the source number. Restarting here keeps groups
      // and vertex runs from continuing across two blocks.
      if (r.OwnerBHandle != owner) {
        owner = r.OwnerBHandle;
        ids.Started = false;
      }
      ids(r);
      r.OwnerBHandle = mapped(r.OwnerBHandle);
      if (r.Kind == CadKind::Insert) r.BHandle = mapped(r.BHandle);
      r.Attr.ParentNo = 0;
      r.Box.AreaNo = 0;
      r.Attr.Tag = 0;
      r.Attr.SrcIndex = 0;
      CopyPicture(r, S.PlacePics, T);
      T.BlockRecs.Append(r);
    }
  }
  for (TBlockG& b : blocks) {
    b.FirstRec = b.LastRec = 0;
    T.Blocks.push_back(std::move(b));
  }
  // The ranges need both the records and the blocks in the drawing. Moving the elements out of
  // blocks left its size unchanged, so the test still works.
  if (!blocks.empty() || firstBlockRec <= T.BlockRecs.Count()) RecomputeBlockRanges(T.BlockRecs, T.Blocks);
  if (mapStyles && firstBlockRec <= T.BlockRecs.Count())
    MapPlacedLineStyles(T.BlockRecs, firstBlockRec, S.PlaceLineTypeCount, S.PlaceLineTypes, T.DrawData, true);

  const std::int32_t first = T.Elements.Count() + 1;
  T.Elements.ReserveMore(Copies.Count());
  TRenumber ids{T.Ids};
  for (const TCadRec& c : Copies) {
    TCadRec& r = T.Elements.Append(c);
    ids(r);
    r.Attr.ParentNo = T.Area;
    r.Box.AreaNo = T.Area;
    if (O.Layer) r.Attr.Layer = *O.Layer;
    if (O.LineType && *O.LineType >= 0 && *O.LineType <= 65535) r.Attr.LStyle = std::uint16_t(*O.LineType);
    r.Attr.Tag = O.MarkValue;
    r.Attr.SrcIndex = 0;
    Repool(r, S.PlaceTexts, T.Pool);
    CopyPicture(r, S.PlacePics, T);
    if (r.Kind == CadKind::Insert) r.BHandle = mapped(r.BHandle);
  }
  // A line type given in the options is already a number of the drawing's table; mapping it would
  // read it as a source number.
  if (mapStyles && !O.LineType)
    MapPlacedLineStyles(T.Elements, first, S.PlaceLineTypeCount, S.PlaceLineTypes, T.DrawData, false);
}
