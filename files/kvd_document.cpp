/*
 * Hands out a drawing's parts as a set of pointers, either to a store's own members or to a
 * caller's data with the gaps filled from a scratch store. No part is copied, so the pointers hold
 * only as long as the store or data behind them stays in place.
 */
#include "files/kvd_document.h"

#include <memory>

TKvdDrawingRefs TKvdDrawingStore::Refs(bool WithInpData) {
  TKvdDrawingRefs r;
  r.Header = &Header;
  r.DrawData = &DrawData;
  r.InpData = WithInpData ? &InpData : nullptr;
  r.Paper = &Paper;
  r.FrameName = &FrameName;
  r.FrameEntryTexts = &FrameEntryTexts;
  r.Guides1 = &Guides1;
  r.Guides2 = &Guides2;
  r.StringPool = &StringPool;
  r.Elements = &Elements;
  r.BlockRecs = &BlockRecs;
  r.HatchRecs = &HatchRecs;
  r.Blocks = &Blocks;
  r.Hatchings = &Hatchings;
  r.Pictures = &Pictures;
  r.Areas = &Areas;
  r.AreaPolys = &AreaPolys;
  r.Ids = &Ids;
  return r;
}

TKvdDrawingRefs WithScratchParts(const TKvdDrawingRefs& Drawing, std::unique_ptr<TKvdDrawingStore>& Scratch) {
  TKvdDrawingRefs all = Drawing;
  auto take = [&Scratch](auto*& Part, auto TKvdDrawingStore::*Member) {
    if (Part != nullptr) return;
    // One store serves all missing parts, and a caller with a full set causes none to be made. It
    // must outlive the returned pointers.
    if (!Scratch) Scratch = std::make_unique<TKvdDrawingStore>();
    Part = &((*Scratch).*Member);
  };
  // A part added to TKvdDrawingRefs needs a line here, or it can stay null in the result, as
  // InpData does.
  take(all.Header, &TKvdDrawingStore::Header);
  take(all.DrawData, &TKvdDrawingStore::DrawData);
  take(all.Paper, &TKvdDrawingStore::Paper);
  take(all.FrameName, &TKvdDrawingStore::FrameName);
  take(all.FrameEntryTexts, &TKvdDrawingStore::FrameEntryTexts);
  take(all.Guides1, &TKvdDrawingStore::Guides1);
  take(all.Guides2, &TKvdDrawingStore::Guides2);
  take(all.StringPool, &TKvdDrawingStore::StringPool);
  take(all.Elements, &TKvdDrawingStore::Elements);
  take(all.BlockRecs, &TKvdDrawingStore::BlockRecs);
  take(all.HatchRecs, &TKvdDrawingStore::HatchRecs);
  take(all.Blocks, &TKvdDrawingStore::Blocks);
  take(all.Hatchings, &TKvdDrawingStore::Hatchings);
  take(all.Pictures, &TKvdDrawingStore::Pictures);
  take(all.Areas, &TKvdDrawingStore::Areas);
  take(all.AreaPolys, &TKvdDrawingStore::AreaPolys);
  take(all.Ids, &TKvdDrawingStore::Ids);
  return all;
}
