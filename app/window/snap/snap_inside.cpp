// Pass 1 of the snap search: whether the cursor lies inside an element (a filled
// circle or ellipse, a text frame, a closed filled run, a picture, the frame of an
// external block that is not loaded). Each hit overwrites the last, so the element
// drawn on top wins; block inserts are searched through as in pass 2.
#include <algorithm>

#include "app/window/snap/snap_search_state.h"
#include "app/window/snap/snap_shared.h"
#include "model/entities/entity_builders.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"
#include "model/text/text_layout.h"

void TSnapSearch::InsideTest(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain) {
  const std::uint8_t k = Rec.Kind;
  if (k != CadKind::Circle && k != CadKind::Text && k != CadKind::Vertex && k != CadKind::Insert &&
      k != CadKind::Image)
    return;
  // Circles and texts count only where their fill or frame is snapped to: asked before
  // the box is measured.
  if (k == CadKind::Circle && (!InSnapSet(Q.Kinds, cStFillCircle) || Rec.Attr.FillPtn == FillPattern::None)) return;
  if (k == CadKind::Text && (!InSnapSet(Q.Kinds, cStFillText) || !D.Pool)) return;
  if (k == CadKind::Vertex && (!InSnapSet(Q.Kinds, cStFillBez) || Rec.Attr.FillPtn == FillPattern::None)) return;
  const bool guide = GuidePresent && Elem == GuideIndex() && Content == 0;
  if (!guide && (!AreaShown(D, Rec.Attr.ParentNo) || !SnapLayerTest(D, Rec.Attr, k, Q.LayerMode))) return;
  const TPoint2D o = RecOrigin(D, Rec);
  const TPoint2D local{Cursor.X - o.X, Cursor.Y - o.Y};
  if (!(k == CadKind::Insert && !Chain.Bases.empty())) {
    if (k == CadKind::Vertex && Rec.PointFlag < VertexFlag::LastOpen) return;
    if (!BoxPrefilter(D, Rec.Box, o, Cursor, 0)) return;
  }
  auto hit = [&](TCad_SnapType Kind) {
    InsideElem = Elem;
    InsideKind = Kind;
  };
  switch (k) {
    case CadKind::Circle: {
      if (!InSnapSet(Q.Kinds, cStFillCircle) || Rec.Attr.FillPtn == FillPattern::None) return;
      TAry_Point2D pts;
      SampleArcRec(40, Rec, pts);
      if (PointInPolygon(pts, 39, local.X, local.Y) != PolygonHit::Outside) hit(cStFillCircle);
      return;
    }
    case CadKind::Text: {
      if (!InSnapSet(Q.Kinds, cStFillText) || !D.Pool) return;
      TTextFramePoints f;
      CalcTextRecFrame(Rec, *D.Pool, false, f);
      if (PointInPolygon(f.data(), f.size(), 4, local.X, local.Y) == PolygonHit::Outside) return;
      if (AreaClipOn(D, Rec)) {
        const std::vector<TPoint2D> outline = AreaOutline(D, Rec.Attr.ParentNo);
        bool inside = false;
        for (int i = 0; i < 4 && !inside; ++i)
          inside = SegmentMeetsPolygon(outline, 4, f[i].X + o.X, f[i].Y + o.Y, f[i + 1].X + o.X, f[i + 1].Y + o.Y);
        if (!inside) return;
      }
      hit(cStFillText);
      return;
    }
    case CadKind::Vertex:
      if (InSnapSet(Q.Kinds, cStFillBez) && Rec.Attr.FillPtn != FillPattern::None &&
          InsideFilledRun(Rec, Elem, Content, Chain, o))
        hit(cStFillBez);
      return;
    case CadKind::Image: {
      if (!InSnapSet(Q.Kinds, cStImage)) return;
      const std::array<TPoint2D, 5> c = BoxCorners(Rec.Box, o);
      if (PointInPolygon(c.data(), c.size(), 4, Cursor.X, Cursor.Y) != PolygonHit::Outside) hit(cStImage);
      return;
    }
    case CadKind::Insert: {
      const TBlockG* blk = FindBlockG(D, Rec.BHandle);
      if (!blk || !InsertTakesPart(Rec, *blk)) return;
      if (blk->External && !blk->Loaded && !blk->FileName.empty()) {
        const std::array<TPoint2D, 5> c = BoxCorners(Rec.Box, o);
        if (PointInPolygon(c.data(), c.size(), 4, Cursor.X, Cursor.Y) != PolygonHit::Outside) hit(cStBezPoly);
        return;
      }
      const TCellsNear near{Cursor, 0};
      ForEachInsertContent(
          D, Rec, *blk, o, Chain,
          [&](const TInsertContent& C) {
            InsideTest(*C.Rec, Elem, C.ContentIndex, *C.Chain);
            return true;
          },
          false, &near);
      return;
    }
    default: return;
  }
}

// The closed run that ends at Rec: its outline must hold the cursor.
bool TSnapSearch::InsideFilledRun(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content,
                                  const TInsertChain& Chain, TPoint2D O) {
  const TAry_CadRec& recs = Content == 0 ? *D.Elements : *D.BlockRecs;
  std::int32_t last = 0;
  const std::int32_t first = FindPolylineRun(Content == 0 ? Elem : Content, Rec.Handle, recs, last);
  const std::int32_t edges = ClosedRunOutline(recs, first, last, Content != 0, Chain, Outline);
  return edges >= 1 && PointInPolygon(Outline, edges, Cursor.X - O.X, Cursor.Y - O.Y) != PolygonHit::Outside;
}
