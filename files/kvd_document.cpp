#include "files/kvd_document.h"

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
