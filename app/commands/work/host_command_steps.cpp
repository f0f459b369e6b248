// The steps every drawing command shares: the snap search of an input event, the
// attribute block of a new element, and the commit of a new element (drawn at once in
// its region of the drawing area, one undo generation, the layer marks).
#include <algorithm>

#include "app/commands/cad_sub.h"
#include "app/commands/work/snap_search_into.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"

namespace {
constexpr std::int32_t CommitMargin = 45;

// The result of the last snap search, kept between searches: the commands search on
// every mouse move, and its lists keep their room instead of being allocated afresh
// (the search resets every field it reports).
TSnapResult& CommandSnapScratch() {
  static TSnapResult r;
  return r;
}

void ToCommandSnap(const TSnapResult& R, TCommandSnap& S) {
  S.Kind = R.Kind;
  S.X = R.X;
  S.Y = R.Y;
  S.HitList.fill(0);
  for (std::size_t i = 0; i < S.HitList.size() && i < R.Hits.size(); ++i) S.HitList[i] = R.Hits[i];
  TSnapHits& h = S.Hits;
  h.Count = std::min<std::int32_t>(R.HitCount, std::int32_t(R.HitRecs.size()));
  h.Indices = R.Hits;
  h.RecCounts.assign(R.HitRecCounts.begin(), R.HitRecCounts.end());
  h.RecSets.resize(std::size_t(std::max(h.Count, 0)));
  for (std::int32_t k = 0; k < h.Count; ++k) {
    const std::vector<TCadRec>& src = R.HitRecs[std::size_t(k)];
    TAry_CadRec& set = h.RecSets[std::size_t(k)];
    set.SetLength(std::int32_t(src.size()));
    std::copy(src.begin(), src.end(), set.begin());
  }
}
}  // namespace

TCommandSnap TFCadSub::SnapSearch(TSnapSet Kinds, bool LastFlag, TElementSet ElementKinds) {
  if (!CurrentDrawing) return {};
  return SnapSearchAt(CurrentDrawing->Input.CurX, CurrentDrawing->Input.CurY, Work.BasePoint, Kinds, LastFlag,
                      ElementKinds);
}

TCommandSnap TFCadSub::SnapSearchAt(double X, double Y, const TPoint2D& Prev, TSnapSet Kinds, bool LastFlag,
                                    TElementSet ElementKinds) {
  TCommandSnap snap;
  SnapSearchAtInto(*this, snap, X, Y, Prev, Kinds, LastFlag, ElementKinds);
  return snap;
}

void SnapSearchInto(TFCadSub& Host, TCommandSnap& Out, TSnapSet Kinds, bool LastFlag, TElementSet ElementKinds) {
  if (!Host.CurrentDrawing) {
    Out = TCommandSnap();
    return;
  }
  SnapSearchAtInto(Host, Out, Host.CurrentDrawing->Input.CurX, Host.CurrentDrawing->Input.CurY, Host.Work.BasePoint,
                   Kinds, LastFlag, ElementKinds);
}

void SnapSearchAtInto(TFCadSub& Host, TCommandSnap& Out, double X, double Y, const TPoint2D& Prev, TSnapSet Kinds,
                      bool LastFlag, TElementSet ElementKinds) {
  if (!Host.CurrentDrawing || !Host.CurrentDrawing->DrawArea) {
    Out = TCommandSnap();
    return;
  }
  TFCadMDI& d = *Host.CurrentDrawing;
  TSnapQuery q;
  q.Step = Host.Step;
  q.Kinds = Kinds;
  q.PixelSize = d.DrawArea->GetScale();
  q.PrevX = Prev.X;
  q.PrevY = Prev.Y;
  q.CursorX = X;
  q.CursorY = Y;
  q.ElementKinds = ElementKinds;
  q.SelectedOnly = Host.SnapSelectedOnly;
  q.WorkingElement = 0;
  q.ExternalBlocks = 1;
  q.Blocks = 1;
  q.LayerMode = LastFlag ? 1 : 0;
  TSnapResult& r = CommandSnapScratch();
  d.FindSnapPoint(q, r);
  ToCommandSnap(r, Out);
  Host.SnapKind = Out.Kind;
}

TCadAttr TFCadSub::InputAttrBlock() const {
  if (!CurrentDrawing) return TCadAttr{};
  const TFCadMDI& d = *CurrentDrawing;
  const TInpData& in = d.InpData;
  const std::uint8_t area = d.WriteArea >= 0 && d.WriteArea < 256 ? std::uint8_t(d.WriteArea) : 0;
  return MakeAttrBlock(area, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint16_t(in.LStyle), in.PenNo, 0, in.FillPtn,
                       in.LineCol, in.FillCol, in.Fill2Col, in.LineUseColSw, in.FillUseColSw, in.Fill2UseColSw,
                       in.LineWidth, in.LineUseWidthSw, 100, in.Layer, 0, 0, false);
}

// The records First..Last of Recs (an element run or pending records) drawn again in
// their region of the drawing area with a margin of 45 pixels. Records just added at the
// end of the drawing are drawn over its picture where that shows the same pixels.
void TFCadSub::DrawNewRecords(std::int32_t First, std::int32_t Last, const TAry_CadRec& Recs, bool Added) {
  TFCadMDI& d = *CurrentDrawing;
  if (!d.DrawArea || First < 1 || Last > Recs.Count()) return;
  TRect2D r = EmptyRect2D();
  for (std::int32_t i = First; i <= Last; ++i) {
    TRect2D one = EmptyRect2D();
    GetRecExtents(*d.DrawArea, Recs[i], d.Pool, one, Recs, i);
    double ox = 0, oy = 0;
    AreaOrigin(Recs[i].Attr.ParentNo, ox, oy, d.Areas);
    one.MinX += ox, one.MaxX += ox, one.MinY += oy, one.MaxY += oy;
    UniteRect(r, one);
  }
  if (IsEmptyRect2D(r)) return;
  if (Added && &Recs == &d.Elements && Last == Recs.Count())
    d.DrawAddedElements(First, r.MinX, r.MinY, r.MaxX, r.MaxY, CommitMargin);
  else
    d.InvalidateRecBox(r.MinX, r.MinY, r.MaxX, r.MaxY, CommitMargin);
}

void TFCadSub::CommitDrawnElement(std::int32_t FirstNew) {
  if (!CurrentDrawing) return;
  TFCadMDI& d = *CurrentDrawing;
  // The new element's region is drawn again with the drawing, so that it lands in its
  // order among the elements it crosses; nothing else of the view is touched.
  const std::int32_t last = d.Elements.Count();
  DrawNewRecords(FirstNew >= 1 && FirstNew <= last ? FirstNew : last, last, d.Elements);
  d.OpeUndo.Save();
  RefreshLayerGrid();
}

double TFCadSub::WriteAreaRatio() const {
  if (!CurrentDrawing) return 1.0;
  const TFCadMDI& d = *CurrentDrawing;
  const std::int32_t area = d.WriteArea >= 0 && std::size_t(d.WriteArea) < d.Areas.size() ? d.WriteArea : 0;
  if (d.Areas.empty()) return 1.0;
  const TCadCutArea& a = d.Areas[std::size_t(area)];
  return a.ScaleDen != 0 && a.Scale > 0 ? a.Scale / a.ScaleDen : 1.0;
}
