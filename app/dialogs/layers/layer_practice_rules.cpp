/*
 * Copies or moves elements between two of the 256 layers, working directly on the drawing's
 * arrays. Both functions make a first pass over the kinds other than images and, when images are
 * ticked, a second pass for those. A copy appends records under ids counted up in D.Ids, while a
 * move just rewrites the layer number in place. When something changed, the cached "layer has
 * records" answers of the affected groups are dropped.
 */
#include "app/dialogs/layers/layer_practice_rules.h"

#include <cmath>

#include "app/window/undo_snapshot.h"
#include "model/entities/block_content.h"
#include "model/entities/block_explode.h"
#include "platform/picture.h"

namespace {

// The check box that stands for a kind; -1 for kinds never moved or copied.
int KindBox(std::uint8_t Kind) {
  switch (Kind) {
    case CadKind::Point: return lkPoint;
    case CadKind::Line: return lkLine;
    case CadKind::Circle:
    case CadKind::Arc:
    case CadKind::Oval: return lkArc;
    case CadKind::Text: return lkText;
    case CadKind::Image: return lkImage;
    case CadKind::Insert: return lkBlockG;
    case CadKind::Vertex: return lkPoly;
    default: return -1;
  }
}

bool FirstPass(const TCadRec& R, int Source, const TLayerKinds& Kinds) {
  const int box = KindBox(R.Kind);
  // A kind without a box gives -1 and must fail before Kinds is indexed. Images are refused here
  // because they have their own pass, which also handles their pictures.
  return box >= 0 && box != lkImage && Kinds[std::size_t(box)] && R.Attr.Layer == Source;
}

void ClearGroupCache(TDrawData& Env, int Group) {
  // A group is 16 layers in a row: group 2 clears entries 32 to 47.
  for (int l = 0; l < 16; ++l) Env.LayerHasRecsValid[std::size_t(Group * 16 + l)] = 0;
}

class TProgressRun {
public:
  TProgressRun(const TLayerProgress& P, std::int64_t Total) : P(P), Total(std::max<std::int64_t>(1, Total)) {}
  void Step() {
    ++Done;
    if (P) P(int(Done * 100 / Total));
  }

private:
  const TLayerProgress& P;
  std::int64_t Total, Done = 0;
};

}  // namespace

bool CopyLayerElements(TLayerPracticeData& D, int Source, int Dest, const TLayerKinds& Kinds,
                       const TLayerProgress& Progress) {
  if (Source == Dest || Source < 0 || Source > 255 || Dest < 0 || Dest > 255) return false;
  const std::int32_t count = D.Elements.Count();
  TProgressRun progress(Progress, Kinds[lkImage] ? 2 * std::int64_t(count) : count);
  TAry_BlockG workBlocks;
  TAry_CadRec workBlockRecs;
  bool workTaken = false;
  bool any = false;
  std::int32_t lastCopied = -1;   // source index of the last copied record
  std::int32_t lastGroup = 0;     // its part-group number
  std::uint32_t runId = 0;
  std::int32_t runGroup = 0;
  const TBlockIndex blocks(D.Blocks);
  // The array counts from 1. The count was taken before the loop, so the copies appended here
  // aren't visited and copied again.
  for (std::int32_t i = 1; i <= count; ++i) {
    progress.Step();
    // Held by value, since D.Elements grows further down and a reference into it might not survive
    // that.
    const TCadRec src = D.Elements[i];
    if (!FirstPass(src, Source, Kinds)) continue;
    const std::int32_t b = src.Kind == CadKind::Insert ? blocks.Find(src.BHandle) : -1;
    // An external block, or an insert whose definition isn't found, falls through and is copied as
    // an insert record like other elements.
    if (b >= 0 && !D.Blocks[std::size_t(b)].External) {
      // A group: its content as plain elements (the definitions stay as they are).
      if (!workTaken) {
        workBlocks = D.Blocks;
        workBlockRecs = D.BlockRecs;
        workTaken = true;
      }
      TAry_CadRec one;
      TCadRec& ins = one.Append(src);
      ins.Attr.Tag = 1;
      // The counters run in locals and go back to D.Ids only after the expansion succeeded. A
      // negative counter is raised to 0 first, as the unsigned cast would turn it into a huge
      // number.
      std::uint32_t nextId = std::uint32_t(std::max(0, D.Ids.LastEntityId));
      std::uint32_t nextPic = std::uint32_t(std::max(0, D.Ids.LastPictureId));
      std::int32_t nextGroup = D.Ids.LastGroupId;
      // Each expansion gets fresh copies of the definitions, so what it does to them is discarded
      // and neither the drawing nor the next group sees it.
      TAry_BlockG blocksCopy = workBlocks;
      TAry_CadRec blockRecsCopy = workBlockRecs;
      if (!D.Box) continue;
      try {
        ExplodeSelectedInserts(*D.Box, one, blockRecsCopy, blocksCopy, D.Pictures, D.Pool, nextId, nextPic, nextGroup,
                               true, ExplodeWhich::Internal, {1}, false, false);
      } catch (const std::exception&) {
        continue;  // a group too large to expand is left out
      }
      D.Ids.LastEntityId = std::int32_t(nextId);
      D.Ids.LastPictureId = std::int32_t(nextPic);
      D.Ids.LastGroupId = nextGroup;
      for (TCadRec& r : one) {
        r.Attr.Tag = 0;
        r.Attr.Layer = std::uint8_t(Dest);
        D.Elements.Append(r);
        any = true;
      }
      // No i - 1 equals -1, so the next grouped record opens a new run.
      lastCopied = -1;
      continue;
    }
    TCadRec copy = src;
    copy.Attr.Layer = std::uint8_t(Dest);
    if (src.Attr.Group != 0) {
      // Neighbouring copied records with one group number share a new id and group. If records 5,
      // 6 and 7 have group 3, 5 draws the numbers and 6 and 7 reuse them; if 6 is skipped, 7
      // starts a second run.
      if (!(lastCopied == i - 1 && lastGroup == src.Attr.Group)) {
        runId = std::uint32_t(++D.Ids.LastEntityId);
        runGroup = ++D.Ids.LastGroupId;
      }
      copy.Handle = runId;
      copy.Attr.Group = runGroup;
    } else {
      copy.Handle = std::uint32_t(++D.Ids.LastEntityId);
    }
    lastCopied = i;
    lastGroup = src.Attr.Group;
    D.Elements.Append(copy);
    any = true;
  }
  if (Kinds[lkImage]) {
    // Counted anew, so it includes the copies made above; those lie on Dest, which differs from
    // Source, and are passed over.
    const std::int32_t all = D.Elements.Count();
    for (std::int32_t i = 1; i <= all; ++i) {
      progress.Step();
      const TCadRec src = D.Elements[i];
      if (src.Kind != CadKind::Image || src.Attr.Layer != Source) continue;
      const TPicRec* pic = nullptr;
      for (const TPicRec& p : D.Pictures)
        if (p.Id == src.PicId) pic = &p;
      if (!pic) continue;  // no picture to show: nothing is copied
      TPicRec copyPic = *pic;
      // The picture itself is duplicated, so the two records don't share one TPicture through the
      // pointer.
      if (pic->Picture) copyPic.Picture = std::make_shared<TPicture>(*pic->Picture);
      copyPic.Id = std::uint32_t(++D.Ids.LastPictureId);
      D.Pictures.Append(copyPic);
      TCadRec copy = src;
      copy.Attr.Layer = std::uint8_t(Dest);
      copy.Handle = std::uint32_t(++D.Ids.LastEntityId);
      copy.PicId = copyPic.Id;
      D.Elements.Append(copy);
      any = true;
    }
  }
  if (any) ClearGroupCache(D.Env, Dest / 16);
  return any;
}

bool MoveLayerElements(TLayerPracticeData& D, int Source, int Dest, const TLayerKinds& Kinds,
                       const TLayerProgress& Progress) {
  if (Source == Dest || Source < 0 || Source > 255 || Dest < 0 || Dest > 255) return false;
  const std::int32_t count = D.Elements.Count();
  // With images ticked every element is visited twice: 50 elements make 100 steps, so the first
  // pass ends at 50 percent.
  TProgressRun progress(Progress, Kinds[lkImage] ? 2 * std::int64_t(count) : count);
  bool any = false;
  for (TCadRec& r : D.Elements) {
    progress.Step();
    if (!FirstPass(r, Source, Kinds)) continue;
    r.Attr.Layer = std::uint8_t(Dest);
    any = true;
  }
  if (Kinds[lkImage]) {
    for (TCadRec& r : D.Elements) {
      progress.Step();
      if (r.Kind != CadKind::Image || r.Attr.Layer != Source) continue;
      r.Attr.Layer = std::uint8_t(Dest);
      any = true;
    }
  }
  if (any) {
    // Both groups change: the source loses what the destination gains.
    ClearGroupCache(D.Env, Dest / 16);
    ClearGroupCache(D.Env, Source / 16);
  }
  return any;
}
