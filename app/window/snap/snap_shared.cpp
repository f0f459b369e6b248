// Admission, origin, prefilter and placement shared by the snap and pick passes.
#include "app/window/snap/snap_shared.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/curve_flattening.h"

namespace {

constexpr std::uint16_t PenOrLayerAux = 6;    // a line code that makes an auxiliary line
constexpr std::int16_t PenDefersToLayer = 8;
constexpr std::int16_t LayerDefersToPen = 7;

// Any code but the auxiliary one returns Otherwise unchanged, so an unresolved ByPen or ByLayer
// ends up as shown.
std::uint16_t AuxOf(std::int16_t Code, std::uint16_t Otherwise) {
  return Code == PenOrLayerAux ? LineStyle::Auxiliary : Otherwise;
}

}  // namespace

// Follows a style set by pen or layer to the code behind it. With ByPen, pen code 8 and layer code
// 6, the line is auxiliary and hidden.
bool IsRecLineShown(const TSnapDrawing& D, const TCadAttr& Attr) {
  if (D.ShowAuxLines || !D.DrawData) return true;
  const TDrawData& env = *D.DrawData;
  std::uint16_t t = Attr.LStyle;
  const std::int16_t pen = env.Pens[Attr.PenNo].LineType;
  const std::int16_t layer = env.Layers[Attr.Layer].LineType;
  if (t == LineStyle::ByPen) {
    // Deferral goes one step only. A pen that defers to a layer which defers back to the pen ends
    // here as shown, without a loop.
    t = pen == PenDefersToLayer ? AuxOf(layer, t) : AuxOf(pen, t);
  } else if (t == LineStyle::ByLayer) {
    t = layer == LayerDefersToPen ? AuxOf(pen, t) : AuxOf(layer, t);
  }
  return t != LineStyle::Auxiliary;
}

bool SnapLayerTest(const TSnapDrawing& D, const TCadAttr& Attr, std::uint8_t Kind, std::int32_t LayerMode) {
  // Inserts pass whatever their layer; in the inside test their content comes through here again,
  // record by record.
  if (Kind == CadKind::Insert) return true;
  if (Kind != CadKind::Text && !IsRecLineShown(D, Attr)) return false;
  if (!D.DrawData) return false;
  const TIni_Layer& layer = D.DrawData->Layers[Attr.Layer];
  const std::uint8_t group = D.DrawData->LayerStates[Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors];
  // A non-zero mode ignores the lock and also accepts group state 1. A shown but locked layer in
  // group state 2 thus passes here and fails in mode 0.
  if (LayerMode != 0) return layer.Shown && (group == 1 || group == 2);
  return layer.Shown && !layer.Locked && group == 2;
}

bool AreaShown(const TSnapDrawing& D, std::uint8_t AreaNo) {
  return D.Areas && AreaNo < D.Areas->size() && (*D.Areas)[AreaNo].Visible;
}

TPoint2D RecOrigin(const TSnapDrawing& D, const TCadRec& Rec) {
  TPoint2D o;
  // Only records outside blocks are shifted by their area; block content gets no area offset.
  if (Rec.OwnerBHandle == 0 && D.Areas) AreaOrigin(Rec.Attr.ParentNo, o.X, o.Y, *D.Areas);
  return o;
}

std::vector<TPoint2D> AreaOutline(const TSnapDrawing& D, std::uint8_t AreaNo) {
  if (!D.AreaPolys || AreaNo >= D.AreaPolys->size()) return {};
  const TAreaPoly& p = (*D.AreaPolys)[AreaNo];
  return std::vector<TPoint2D>(p.begin(), p.end());
}

bool AreaClipOn(const TSnapDrawing& D, const TCadRec& Rec) {
  // Area 0 never clips, and an area without an outline counts as unclipped rather than as hiding
  // everything.
  return Rec.Attr.ParentNo > 0 && D.ClipLock && !AreaOutline(D, Rec.Attr.ParentNo).empty();
}

std::array<TPoint2D, 5> BoxCorners(const TCadBox& Box, TPoint2D O) {
  std::array<TPoint2D, 5> p;
  const int codes[4] = {3, 9, 7, 1};
  for (int i = 0; i < 4; ++i) BoxAnchorPoint(codes[i], Box, p[i], O.X, O.Y);
  // The repeated first corner lets callers walk four edges as i to i + 1 without wrapping.
  p[4] = p[0];
  return p;
}

std::array<TPoint2D, 5> ViewPolygon(const TSnapDrawing& D) {
  const double x1 = D.View->GetWorld(0), y1 = D.View->GetWorld(1), x2 = D.View->GetWorld(2),
               y2 = D.View->GetWorld(3);
  return {TPoint2D{x1, y1}, TPoint2D{x2, y1}, TPoint2D{x2, y2}, TPoint2D{x1, y2}, TPoint2D{x1, y1}};
}

bool BoxPrefilter(const TSnapDrawing& D, const TCadBox& Box, TPoint2D O, TPoint2D Cursor, double Band) {
  TRect2D r;
  RotatedBoxBounds(Box, r, O.X, O.Y);
  double x1 = r.MinX, y1 = r.MinY, x2 = r.MaxX, y2 = r.MaxY;
  const TPaintBoxView& v = *D.View;
  if (!RectTouchesRect(x1, y1, x2, y2, v.GetWorld(0), v.GetWorld(1), v.GetWorld(2), v.GetWorld(3))) return false;
  if (v.WorldToLocalLen(r.MaxX - r.MinX) < 4 && v.WorldToLocalLen(r.MaxY - r.MinY) < 4) return false;
  // The bounds above are those of the turned box and may be larger than it, so the final test uses
  // the box itself.
  return CursorWithinBand(Box, O, Cursor, Band);
}

bool CursorWithinBand(const TCadBox& Box, TPoint2D O, TPoint2D Cursor, double Band) {
  if (PointInBox(Box, Cursor.X - O.X, Cursor.Y - O.Y)) return true;
  // With no band only the inside of the box counts; otherwise the distance to its four edges
  // decides.
  if (!(Band > 0)) return false;
  const std::array<TPoint2D, 5> c = BoxCorners(Box, O);
  for (int i = 0; i < 4; ++i)
    if (DistPointToSegment(c[i].X, c[i].Y, c[i + 1].X, c[i + 1].Y, Cursor.X, Cursor.Y) <= Band) return true;
  return false;
}

// May answer true needlessly but must not answer false for content in reach, since that content
// would then be skipped. Empty or non-finite extents prove nothing and give true.
bool CellMayBeNear(const TBlockG& Blk, const TInsertChain& Chain, const TCellsNear& Near) {
  const TCadBox& e = Blk.Extents;
  if (!(e.Width > 0 && e.Height > 0) || !std::isfinite(e.Width + e.Height)) return true;
  // The content's own boxes, placed alike, lie within this one up to the rounding of
  // the placement, which a slack far beyond it covers.
  const TCadBox b = PlacedByChain(e, Chain);
  // The slack grows with the coordinates: a box of 100 by 100 at (1000, 1000) gets 0.0000022.
  const double slack = 1e-9 * (std::fabs(b.OrgX) + std::fabs(b.OrgY) + b.Width + b.Height);
  if (!std::isfinite(slack)) return true;
  return CursorWithinBand(b, TPoint2D{0, 0}, Near.Cursor, Near.Band + slack);
}

// The first block with this handle is returned. The pointer leads into D.Blocks and holds only
// while that list is unchanged.
const TBlockG* FindBlockG(const TSnapDrawing& D, std::uint32_t Id) {
  if (!D.Blocks) return nullptr;
  for (const TBlockG& b : *D.Blocks)
    if (b.BHandle == Id) return &b;
  return nullptr;
}

// Returns the number of edges, with one point more in Outline, or 0 if the range is invalid or the
// run is not closed. First and Last are 1-based and inclusive.
std::int32_t ClosedRunOutline(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last, bool Placed,
                              const TInsertChain& Chain, std::vector<TPoint2D>& Outline) {
  if (First < 1 || Last < First || Last > Recs.Count() || Recs[Last].PointFlag < VertexFlag::LastClosed) return 0;
  TAry_Point2D nodes, vertices;
  bool curved = false;
  TCadRec firstV;
  for (std::int32_t i = First; i <= Last; ++i) {
    // A copy, because placing it must not move the vertex in the block's own records.
    TCadRec v = Recs[i];
    if (Placed) PlaceByChain(v, Chain);
    if (i == First) firstV = v;
    auto handle = [&](double X, double Y, bool Counts) {
      nodes.push_back({X, Y});
      if (Counts && (!IsEqualTol(X, v.X, LibEpsilon) || !IsEqualTol(Y, v.Y, LibEpsilon))) curved = true;
    };
    // Nodes follow the Bezier pattern of point, out handle, in handle, point, so the first vertex
    // gives no in handle here. A closed run of 4 vertices makes 3 * 4 + 1 = 13 nodes.
    if (i != First) handle(v.InX, v.InY, true);
    nodes.push_back({v.X, v.Y});
    if (i != Last) handle(v.OutX, v.OutY, true);
    vertices.push_back({v.X, v.Y});
    if (i == Last && v.PointFlag == VertexFlag::LastClosed) {
      // The closing curve runs back to the first point.
      vertices.push_back({firstV.X, firstV.Y});
      handle(v.OutX, v.OutY, false);
      // The first point is added twice: once as the closing curve's second handle and once as its
      // end.
      nodes.push_back({firstV.X, firstV.Y});
      nodes.push_back({firstV.X, firstV.Y});
    }
  }
  std::int32_t edges = std::int32_t(vertices.size()) - 1;
  if (curved) {
    edges = FlattenBezierRun(std::int32_t(nodes.size()), nodes, Outline, std::int32_t(Outline.size()));
  } else {
    // With the handles on their vertices the corners are the outline: a closed square has 5 points
    // and 4 edges.
    Outline = vertices;
  }
  // Keeps Outline[edges] within the array; an empty outline would give -1 and is raised to 0.
  return std::max<std::int32_t>(0, std::min<std::int32_t>(edges, std::int32_t(Outline.size()) - 1));
}
