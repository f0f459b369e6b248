/*
 * Measures blocks from their content, fits the boxes of inserts to the result, and then refreshes
 * each block's layer set and the block order. UpdateBlockExtents drives one TBlockExtentsPass,
 * which goes down through nested inserts and measures the innermost blocks first, because an outer
 * block is measured from the boxes of the inserts in it. The Tag of block records serves as a
 * scratch mark during this and is left at 0. Layers and order come last, and only if an insert of
 * the drawing was placed.
 */
#include "model/entities/block_extents.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "foundation/geometry2d.h"
#include "model/entities/block_content.h"
#include "model/entities/entity_extents.h"

namespace {

// The block's Extents as a box relative to its base point: axis-parallel, angle 0,
// base type 3 with the base point on the origin.
TCadBox RelativeBox(const TBlockG& Block) {
  TRect2D r;
  // Moving by minus the base point makes the box relative: extents from x = 12 to 20 with BaseX 10
  // become 2 to 10.
  RotatedBoxBounds(Block.Extents, r, -Block.BaseX, -Block.BaseY);
  TCadBox box;
  RectToBox(r, box);
  box.Angle = 0;
  box.BaseType = 3;
  box.BaseX = box.OrgX;
  box.BaseY = box.OrgY;
  return box;
}

// The stored range is cut to the array, so one that is out of date cannot index outside it. With
// 10 records, 8 to 12 becomes 8 to 10, and a range of 0 to 0 becomes 1 to 0, which is empty.
void ClearRangeTags(const TBlockG& Block, TAry_CadRec& BlkRecs) {
  std::int32_t from = std::max<std::int32_t>(Block.FirstRec, 1);
  std::int32_t to = std::min(Block.LastRec, BlkRecs.Count());
  for (std::int32_t i = from; i <= to; ++i) BlkRecs[i].Attr.Tag = 0;
}

bool ReachesFile(const TBlockG& Block) { return Block.External && !Block.FileName.empty(); }

// Index, Visited and InProgress all go by position in Blocks, so the blocks must keep their order
// and number while the pass is in use.
class TBlockExtentsPass {
public:
  TBlockExtentsPass(TPaintBoxView& Box, bool OnlyExternal, TAry_CadRec& BlkRecs, TAry_BlockG& Blocks,
                    const TStrPool& Pool)
      : Box(Box), OnlyExternal(OnlyExternal), BlkRecs(BlkRecs), Blocks(Blocks), Pool(Pool), Index(Blocks),
        Visited(Blocks.size(), false), InProgress(Blocks.size(), false) {}

  // The OnlyExternal filter: the block exists and, with OnlyExternal, its nesting
  // reaches an external block with a file name. Remembered per id.
  bool NeedsUpdate(std::uint32_t BHandle) {
    auto known = NeedsUpdateById.find(BHandle);
    if (known != NeedsUpdateById.end()) return known->second;
    // A list of its own per question, apart from Visited, because this walk runs between
    // measurements and must not mark blocks as measured.
    std::vector<bool> seen(Blocks.size(), false);
    std::vector<std::uint32_t> pending{BHandle};
    bool found = false, external = false;
    while (!pending.empty()) {
      std::int32_t b = Index.Find(pending.back());
      pending.pop_back();
      if (b < 0) continue;
      const TBlockG& block = Blocks[static_cast<std::size_t>(b)];
      if (ReachesFile(block)) external = true;
      found = true;
      if (seen[static_cast<std::size_t>(b)]) continue;
      seen[static_cast<std::size_t>(b)] = true;
      TBlockRun run = BlockContentRun(block, BlkRecs);
      for (std::int32_t i = run.First; i <= run.Last; ++i)
        if (BlkRecs[i].Kind == CadKind::Insert) pending.push_back(BlkRecs[i].BHandle);
    }
    // Without OnlyExternal it is enough that the block exists.
    bool result = OnlyExternal ? external : found;
    // The answer stays good for the whole pass, as measuring changes boxes, extents and tags but
    // not which block inserts which.
    NeedsUpdateById.emplace(BHandle, result);
    return result;
  }

  // The relative box of the insert's block into Result. False when the block is
  // missing (Flag true), external and not loaded (Flag false), or already being
  // measured further up (a block that inserts itself; Flag true).
  bool InsertExtents(const TCadRec& Insert, TCadBox& Result, bool& Flag, int Depth) {
    Flag = true;
    std::int32_t b = Index.Find(Insert.BHandle);
    if (b < 0) return false;
    TBlockG& block = Blocks[static_cast<std::size_t>(b)];
    // A block is measured once however many inserts use it; later inserts get the box from the
    // stored Extents.
    if (Visited[static_cast<std::size_t>(b)]) {
      Result = RelativeBox(block);
      ClearRangeTags(block, BlkRecs);
      return true;
    }
    if (ReachesFile(block) && !block.Loaded) {
      Flag = false;
      return false;
    }
    // InProgress marks blocks that have been entered but not yet measured. Their Extents are not
    // ready, so the insert that closes the circle keeps its box.
    if (InProgress[static_cast<std::size_t>(b)] || Depth >= MaxBlockNesting) return false;
    InProgress[static_cast<std::size_t>(b)] = true;

    TBlockRun run = BlockContentRun(block, BlkRecs);
    // The inserts inside must have their boxes before the measurement below, which takes in the
    // whole run.
    for (std::int32_t i = run.First; i <= run.Last; ++i) {
      TCadRec& rec = BlkRecs[i];
      if (rec.Kind != CadKind::Insert) continue;
      PlaceNested(rec, Depth + 1);
    }
    // Marked only after the nested inserts are done, since measuring an inner block writes tags
    // too. The call below picks the records whose Tag is 1.
    for (std::int32_t i = run.First; i <= run.Last; ++i) BlkRecs[i].Attr.Tag = 1;
    GetSelExtentsInRange(5, Box, BlkRecs, run.First, run.Last, Pool, TMarkList{1}, block.Extents);
    Result = RelativeBox(block);
    ClearRangeTags(block, BlkRecs);
    // The run can differ from the stored range that ClearRangeTags works on, so the marks set
    // above are taken off over the run as well.
    for (std::int32_t i = run.First; i <= run.Last; ++i) BlkRecs[i].Attr.Tag = 0;
    Visited[static_cast<std::size_t>(b)] = true;
    InProgress[static_cast<std::size_t>(b)] = false;
    return true;
  }

  // The box of one insert from its block: placed, the placeholder, or left as it was.
  // True when it was placed.
  bool PlaceNested(TCadRec& Insert, int Depth) {
    TCadBox relative;
    bool flag = true;
    if (InsertExtents(Insert, relative, flag, Depth)) {
      PlaceRelativeBox(relative, Insert);
      return true;
    }
    // Flag is false only for an external block that is not loaded, which gets a box sized by its
    // name. In the other failures the insert's box is left alone.
    if (!flag) {
      std::int32_t b = Index.Find(Insert.BHandle);
      if (b >= 0) PlaceholderBox(Blocks[static_cast<std::size_t>(b)], Insert);
    }
    return false;
  }

  // Adds the layers of the block's own records and of everything nested in it. LayerSet is only
  // ever added to here, so the caller must have emptied it.
  void CollectLayers(std::size_t B, int Depth) {
    if (Visited[B] || Depth >= MaxBlockNesting) return;
    Visited[B] = true;
    TBlockG& block = Blocks[B];
    TBlockRun run = BlockContentRun(block, BlkRecs);
    for (std::int32_t i = run.First; i <= run.Last; ++i) {
      const TCadRec& rec = BlkRecs[i];
      block.LayerSet[rec.Attr.Layer] = true;
      if (rec.Kind != CadKind::Insert) continue;
      std::int32_t inner = Index.Find(rec.BHandle);
      if (inner < 0) continue;
      // The inner set has to be filled before it is merged. If the inner block was visited earlier
      // the call returns at once, and the merge still takes its layers.
      CollectLayers(static_cast<std::size_t>(inner), Depth + 1);
      const auto& innerSet = Blocks[static_cast<std::size_t>(inner)].LayerSet;
      for (std::size_t layer = 0; layer < innerSet.size(); ++layer)
        if (innerSet[layer]) block.LayerSet[layer] = true;
    }
  }

  void ClearVisits() { std::fill(Visited.begin(), Visited.end(), false); }

private:
  TPaintBoxView& Box;
  bool OnlyExternal;
  TAry_CadRec& BlkRecs;
  TAry_BlockG& Blocks;
  const TStrPool& Pool;
  TBlockIndex Index;
  std::vector<bool> Visited;
  std::vector<bool> InProgress;
  std::unordered_map<std::uint32_t, bool> NeedsUpdateById;
};

}  // namespace

// Scales the relative box, widens it over all array cells and puts it at the insertion point. A
// box from x = 2, 10 wide, with BX 100 and three columns at pitch 20 gives an origin of 102 and a
// width of 50.
void PlaceRelativeBox(const TCadBox& Relative, TCadRec& Insert) {
  const double sx = InsertScale(Insert.XScale), sy = InsertScale(Insert.YScale);
  const std::int32_t columns = std::max<std::int32_t>(Insert.XLine, 1);
  const std::int32_t rows = std::max<std::int32_t>(Insert.YLine, 1);
  const Extended cellW = std::fabs(static_cast<Extended>(Relative.Width) * sx);
  const Extended cellH = std::fabs(static_cast<Extended>(Relative.Height) * sy);
  // The cells run along the pitches, which a mirror makes negative: the array then
  // grows towards the other side.
  const Extended spanX = static_cast<Extended>(columns - 1) * Insert.XPitch;
  const Extended spanY = static_cast<Extended>(rows - 1) * Insert.YPitch;
  Extended ox = static_cast<Extended>(Relative.OrgX) * sx + Insert.BX;
  Extended oy = static_cast<Extended>(Relative.OrgY) * sy + Insert.BY;
  // A mirrored cell extends to the other side of its origin. For x = 2, width 10, scale -1 and BX
  // 100, ox is 98 and moves to 88, so the box covers 88 to 98.
  if (sx < 0) ox -= cellW;
  if (sy < 0) oy -= cellH;
  // With three columns at pitch -20 the span is -40, so an origin of 102 moves to 62 while the
  // width stays 50.
  if (spanX < 0) ox += spanX;
  if (spanY < 0) oy += spanY;
  TCadBox& box = Insert.Box;
  // A box never measured has no base point of its own yet: the insertion point serves.
  if (box.Width == 0 && box.Height == 0) {
    box.BaseX = Insert.BX;
    box.BaseY = Insert.BY;
  }
  box.Width = static_cast<double>(cellW + std::fabs(spanX));
  box.Height = static_cast<double>(cellH + std::fabs(spanY));
  box.BaseType = 3;
  // Only the corner is turned about the insertion point; the box keeps its Angle, and its width
  // and height are measured along the turned axes.
  RotatePoint(ox, oy, Insert.BX, Insert.BY, box.Angle, box.OrgX, box.OrgY);
}

void PlaceholderBox(const TBlockG& Block, TCadRec& Insert) {
  Insert.Box.OrgX = Insert.Box.BaseX;
  Insert.Box.OrgY = Insert.Box.BaseY;
  // The width follows the length of the name: a size of 8 gives 10, at a fixed height of 2.5.
  Insert.Box.Width = static_cast<double>(Block.Name.size()) * 2.5 / 2;
  Insert.Box.Height = 2.5;
}

void UpdateBlockExtents(TPaintBoxView& Box, bool OnlyExternal, TAry_CadRec& DrawRecs, TAry_CadRec& BlkRecs,
                        TAry_BlockG& Blocks, const TStrPool& Pool) {
  TBlockExtentsPass pass(Box, OnlyExternal, BlkRecs, Blocks, Pool);
  for (std::size_t b = 0; b < Blocks.size(); ++b) {
    if (!pass.NeedsUpdate(Blocks[b].BHandle)) continue;
    TCadRec probe;
    probe.Kind = CadKind::Insert;
    probe.BHandle = Blocks[b].BHandle;
    probe.XScale = probe.YScale = 1.0;
    probe.XLine = probe.YLine = 1;
    TCadBox ignored;
    bool flag = true;
    pass.InsertExtents(probe, ignored, flag, 0);
  }
  bool placed = false;
  for (TCadRec& rec : DrawRecs) {
    if (rec.Kind != CadKind::Insert || !pass.NeedsUpdate(rec.BHandle)) continue;
    if (pass.PlaceNested(rec, 0)) placed = true;
  }
  if (Blocks.empty() || !placed) return;
  // Visited still marks the measured blocks; left set, CollectLayers would return at once for them
  // and their sets would stay empty.
  pass.ClearVisits();
  for (TBlockG& block : Blocks) block.LayerSet.fill(false);
  for (std::size_t b = 0; b < Blocks.size(); ++b) pass.CollectLayers(b, 0);
  // Last, because it moves blocks and the pass finds them by position.
  OrderBlocksByNesting(Blocks, BlkRecs);
}

// Moves blocks towards the front when others insert them: if A at 0 inserts B at 1, the two change
// places and B comes first. Each position is swapped at most once.
void OrderBlocksByNesting(TAry_BlockG& Blocks, const TAry_CadRec& BlkRecs) {
  const std::size_t n = Blocks.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TBlockG& block = Blocks[i];
    std::int32_t from = std::max<std::int32_t>(block.FirstRec, 1);
    std::int32_t to = std::min(block.LastRec, BlkRecs.Count());
    for (std::int32_t r = from; r <= to; ++r) {
      const TCadRec& rec = BlkRecs[r];
      // The stored range may take in records of other blocks, so the owner is tested too.
      if (rec.OwnerBHandle != block.BHandle || rec.Kind != CadKind::Insert) continue;
      std::int32_t j = FindBlockIndex(Blocks, rec.BHandle);
      // A block that inserts itself has j equal to i and stays put, as does one whose inner block
      // already comes earlier.
      if (j > static_cast<std::int32_t>(i)) {
        std::swap(Blocks[i], Blocks[static_cast<std::size_t>(j)]);
        // After the swap, block refers to whatever now stands at i, while from and to still belong
        // to the old one, so the scan has to stop.
        break;
      }
    }
  }
}
