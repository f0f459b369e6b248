// POLYLINE with its VERTEX and SEQEND entities, and LWPOLYLINE. The segments are
// gathered as work records (a line, or an arc where a bulge bends it); the commit makes
// one vertex run of a polyline that is straight throughout, else one record per segment.
#include <cmath>

#include "exchange/dxf/dxf_entity_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_transform.h"

namespace {

bool IsZero(double V) { return IsEqualTol(V, 0, LibEpsilon); }

bool Coincide(const TDxfPoint& A, const TDxfPoint& B) {
  return IsEqualTol(A.X, B.X, LibEpsilon) && IsEqualTol(A.Y, B.Y, LibEpsilon);
}

bool IsLw(const TDxfReader& R) { return R.Keyword == DxfKeyword::LwPolyline; }

// The segment from its start to its end bent by Bulge into an arc; a bulge without a
// radius leaves the line.
void BendSegment(TCadRec& Seg, double Bulge) {
  if (IsZero(Bulge)) return;
  double cx = 0, cy = 0, sa = 0, ea = 0;
  const double r = BulgeToArc(Seg.X1, Seg.Y1, Seg.X2, Seg.Y2, Bulge, cx, cy, sa, ea);
  if (IsZero(r) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return;
  Seg.Kind = CadKind::Arc;
  Seg.CX = cx;
  Seg.CY = cy;
  Seg.R = r;
  Seg.SA = sa;
  Seg.EA = ea;
  Seg.Slant = 0;
  Seg.FlatRatio = 1.0;
  Seg.Edge1 = Seg.Edge2 = 0;
  Seg.EdgeSize1 = Seg.EdgeSize2 = 0;
}

// A new segment record starting at the last vertex, with the attributes of the one
// before it.
void StartSegment(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  ++R.WorkIndex;
  GrowDxfWorkRecs(R);
  R.CountRecords(1);
  TCadRec& seg = R.Work();
  seg = R.WorkRecs[R.WorkIndex - 1];
  seg.Kind = CadKind::Line;
  seg.X1 = seg.X2 = p.Last.X;
  seg.Y1 = seg.Y2 = p.Last.Y;
  p.SegmentDone = false;
}

// The segment from the last vertex back to the first.
void AddClosingSegment(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  if (p.SegmentDone) StartSegment(R);
  TCadRec& seg = R.Work();
  seg.Kind = CadKind::Line;
  seg.X1 = p.Last.X;
  seg.Y1 = p.Last.Y;
  seg.X2 = p.First.X;
  seg.Y2 = p.First.Y;
  p.ClosingIndex = R.WorkIndex;
  p.SegmentDone = true;
}

void VertexPoint(TDxfReader& R, double X, double Y) {
  TDxfPolylineState& p = R.Poly;
  if (!p.HaveFirst) {
    p.HaveFirst = true;
    p.First = p.Last = TDxfPoint{X, Y};
    R.Work().X1 = R.Work().X2 = X;
    R.Work().Y1 = R.Work().Y2 = Y;
    return;
  }
  // Vertices beyond those an LWPOLYLINE announced, and any after its closing segment,
  // would only bend what is complete.
  if (p.SegmentDone || p.ClosingIndex != 0) return;
  TCadRec& seg = R.Work();
  seg.X1 = p.Last.X;
  seg.Y1 = p.Last.Y;
  seg.X2 = X;
  seg.Y2 = Y;
  BendSegment(seg, p.Bulge);
  p.Bulge = 0;
  p.SegmentDone = true;
  ++p.Segments;
  p.Last = TDxfPoint{X, Y};
  if (!IsLw(R)) return;
  --p.Remaining;
  if (p.Remaining > 1) StartSegment(R);
  else if (p.Remaining == 1 && p.Closed && !Coincide(p.Last, p.First)) AddClosingSegment(R);
}

bool HeaderGroup(TDxfReader& R, const _Group& G) {
  TDxfPolylineState& p = R.Poly;
  switch (G.Code) {
    case 70: p.Closed = (G.IntValue & 1) == 1; return true;
    case 40: case 41: R.PolyWidth = std::max(R.PolyWidth, G.RealValue); return true;
    case 43: if (IsLw(R)) R.PolyWidth = G.RealValue; return true;
    case 90: if (IsLw(R)) p.Remaining = G.IntValue; return true;
    case 100: if (IsLw(R)) p.CoordsEnabled = true; return true;
    case 230: p.Mirrored = G.RealValue < 0; return true;
    default: return false;
  }
}

bool CoordinateGroup(TDxfReader& R, const _Group& G) {
  TDxfPolylineState& p = R.Poly;
  const bool takes = p.Open && (R.Keyword == DxfKeyword::Vertex || (IsLw(R) && p.CoordsEnabled));
  if (!takes) return false;
  if (G.Code == 10) {
    p.PendingX = R.CvX(G.RealValue);
    return true;
  }
  if (G.Code == 20) {
    VertexPoint(R, p.PendingX, R.CvY(G.RealValue));
    return true;
  }
  if (G.Code == 42) {
    p.Bulge = G.RealValue;
    p.BulgeRead = true;
    return true;
  }
  return false;
}

void OutputRun(TDxfReader& R, std::int32_t Count) {
  TDxfPolylineState& p = R.Poly;
  const std::uint32_t id = R.NewEntityId();
  const std::int32_t group = R.NewGroupId();
  const std::int32_t from = R.OutCount + 1;
  for (std::int32_t i = 1; i <= Count; ++i) {
    TCadRec v;
    const TCadRec& seg = R.WorkRecs[i];
    v.Kind = CadKind::Vertex;
    v.Attr = seg.Attr;
    v.Attr.Group = group;
    ResolveDxfLineWidth(R, v.Attr);
    v.Handle = id;
    v.X = v.InX = v.OutX = seg.X1;
    v.Y = v.InY = v.OutY = seg.Y1;
    v.PointFlag = i == 1 ? VertexFlag::First : VertexFlag::Middle;
    R.Output(v);
  }
  TCadRec& last = R.OutRecs[R.OutCount];
  const TCadRec& end = R.WorkRecs[Count];
  const TDxfPoint endPoint{end.X2, end.Y2};
  if (p.Closed && !IsLw(R)) {
    last.PointFlag = Coincide(TDxfPoint{last.X, last.Y}, p.First) ? VertexFlag::LastOnFirst : VertexFlag::LastClosed;
  } else if (p.Closed && Coincide(endPoint, p.First)) {
    last.PointFlag = VertexFlag::LastClosed;
  } else {
    TCadRec v = last;
    v.X = v.InX = v.OutX = endPoint.X;
    v.Y = v.InY = v.OutY = endPoint.Y;
    v.PointFlag = p.Closed ? VertexFlag::LastClosed : VertexFlag::LastOpen;
    R.Output(v);
  }
  (void)from;
}

}  // namespace

void StartDxfPolyline(TDxfReader& R) {
  R.PolyWidth = -1.0;
  R.Poly = TDxfPolylineState();
  R.Poly.Open = true;
  R.WorkIndex = 1;
  NewDxfEntityRec(R, R.Work(), CadKind::Line);
}

void StartDxfVertex(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  if (!p.Open) return;
  p.VertexSeen = true;
  if (p.SegmentDone && p.ClosingIndex == 0) StartSegment(R);
  if (!p.BulgeRead) p.Bulge = 0;
  p.BulgeRead = false;
}

void StartDxfSeqEnd(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  if (!p.Open || !p.VertexSeen) return;
  p.VertexSeen = false;
  if (p.Closed && p.Segments > 0 && p.ClosingIndex == 0) AddClosingSegment(R);
}

bool DxfPolylineGroup(TDxfReader& R, const _Group& G) {
  if ((R.Keyword == DxfKeyword::Polyline || IsLw(R)) && HeaderGroup(R, G)) return true;
  return CoordinateGroup(R, G);
}

void CommitDxfPolyline(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  if (!p.Open) return;
  p.Open = false;
  if (p.Segments == 0) return;
  const std::int32_t count = p.ClosingIndex != 0 ? p.ClosingIndex : p.Segments;
  if (p.ClosingIndex != 0) {
    TCadRec& closing = R.WorkRecs[p.ClosingIndex];
    BendSegment(closing, p.Bulge);
  }
  bool straight = true;
  for (std::int32_t i = 1; i <= count; ++i)
    if (R.WorkRecs[i].Kind != CadKind::Line) straight = false;
  const std::int32_t from = R.OutCount + 1;
  if (straight) {
    OutputRun(R, count);
  } else {
    for (std::int32_t i = 1; i <= count; ++i) {
      TCadRec seg = R.WorkRecs[i];
      seg.Handle = R.NewEntityId();
      ResolveDxfLineWidth(R, seg.Attr);
      R.Output(seg);
    }
  }
  // A polyline seen from below lies mirrored in x about the drawing's origin line.
  if (p.Mirrored)
    for (std::int32_t i = from; i <= R.OutCount; ++i)
      TransformRec(R.OutRecs[i], false, false, 0, R.Target->OffsetX, 0, 0, 0, -1, 1);
}
