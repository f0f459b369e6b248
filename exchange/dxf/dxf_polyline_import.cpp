// POLYLINE with its VERTEX and SEQEND entities, and LWPOLYLINE. The segments are
// gathered as work records (a line, or an arc where a bulge bends it); the commit makes
// one vertex run of a polyline that is straight throughout, else one record per segment.
// A polyface or polygon mesh becomes the lines of its visible edges.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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
  // Until the polyline is done each segment is held twice, as a work record and then in
  // the drawing: the pass stops before its work records take the room of both, and
  // before they grow, so that a polyline of millions of vertices stops at half the
  // record limit's memory rather than past all of it.
  R.CheckRecords(std::int64_t{R.WorkIndex} + 2);
  ++R.WorkIndex;
  GrowDxfWorkRecsWithin(R, R.SegmentsWithinLimit());
  R.CountRecords(1);
  TCadRec& seg = R.Work();
  seg = R.WorkRecs[R.WorkIndex - 1];
  // The one before may be an arc, whose fields share their bytes with a line's.
  StartCadKind(seg, CadKind::Line);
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

// POLYLINE flags: 1 closed (a mesh: closed along its columns), 16 polygon mesh, 32 a
// polygon mesh's rows closed, 64 polyface mesh.
void PolylineFlags(TDxfPolylineState& P, std::int32_t Flags) {
  P.Closed = (Flags & 1) == 1;
  P.MeshClosedN = (Flags & 32) != 0;
  P.Mesh = (Flags & 64) != 0 ? DxfMesh::Polyface : (Flags & 16) != 0 ? DxfMesh::Polygon : DxfMesh::None;
}

// Room for the segments an LWPOLYLINE announces, as far as the record limit lets a
// polyline hold them: its work records are then never moved while it is read (a move
// holds the old records and the new ones at once). Room never written costs nothing, so
// a count the file does not keep costs nothing either.
void ReserveAnnouncedSegments(TDxfReader& R, std::int32_t Announced) {
  if (Announced <= 0) return;
  const std::int64_t n = std::min<std::int64_t>(Announced, R.SegmentsWithinLimit()) + 2;
  if (n > R.WorkRecs.Capacity()) R.WorkRecs.Reserve(static_cast<std::int32_t>(n));
}

bool HeaderGroup(TDxfReader& R, const _Group& G) {
  TDxfPolylineState& p = R.Poly;
  switch (G.Code) {
    case 70: PolylineFlags(p, G.IntValue); return true;
    case 71: if (!IsLw(R)) p.MeshM = G.IntValue; return true;
    case 72: if (!IsLw(R)) p.MeshN = G.IntValue; return true;
    case 40: case 41: R.PolyWidth = std::max(R.PolyWidth, G.RealValue); return true;
    case 43: if (IsLw(R)) R.PolyWidth = G.RealValue; return true;
    case 90:
      if (IsLw(R)) {
        p.Remaining = G.IntValue;
        ReserveAnnouncedSegments(R, G.IntValue);
      }
      return true;
    case 100: if (IsLw(R)) p.CoordsEnabled = true; return true;
    case 230: p.Mirrored = G.RealValue < 0; return true;
    default: return false;
  }
}

// A mesh's VERTEX: a location (flag 64, or any vertex of a polygon mesh) or, in a
// polyface, a face record whose 71 to 74 name its corners (1-based; negative: the edge
// from that corner is hidden).
bool MeshVertexGroup(TDxfReader& R, const _Group& G) {
  TDxfPolylineState& p = R.Poly;
  if (R.Keyword != DxfKeyword::Vertex || !p.MeshVertexOpen) return false;
  switch (G.Code) {
    case 10: p.VertexAt.X = R.CvX(G.RealValue); return true;
    case 20: p.VertexAt.Y = R.CvY(G.RealValue); return true;
    case 70: p.VertexFlags = G.IntValue; return true;
    case 71: case 72: case 73: case 74: p.FaceIndex[static_cast<std::size_t>(G.Code - 71)] = G.IntValue; return true;
    default: return false;
  }
}

// The vertex read so far goes to the mesh's points or faces.
void EndMeshVertex(TDxfPolylineState& P) {
  if (!P.MeshVertexOpen) return;
  P.MeshVertexOpen = false;
  const bool face = P.Mesh == DxfMesh::Polyface && (P.VertexFlags & 128) != 0 && (P.VertexFlags & 64) == 0;
  if (face) P.Faces.push_back(P.FaceIndex);
  else P.MeshPoints.push_back(P.VertexAt);
}

bool CoordinateGroup(TDxfReader& R, const _Group& G) {
  TDxfPolylineState& p = R.Poly;
  if (p.Mesh != DxfMesh::None && !IsLw(R)) return MeshVertexGroup(R, G);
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
  TCadRec& last = R.OutRec(R.OutCount);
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

// The key of an edge whichever way it runs, so that an edge two faces share is drawn once.
struct TMeshEdge {
  std::int32_t A, B;
  bool operator<(const TMeshEdge& O) const { return A != O.A ? A < O.A : B < O.B; }
};

void AddMeshEdge(std::vector<TMeshEdge>& Edges, std::int32_t A, std::int32_t B, std::size_t Points) {
  if (A == B || A < 0 || B < 0 || static_cast<std::size_t>(A) >= Points || static_cast<std::size_t>(B) >= Points) return;
  Edges.push_back(TMeshEdge{std::min(A, B), std::max(A, B)});
}

// The visible edges of a polyface's faces: each face runs through its corners (up to
// four, a 0 ends it) and back to the first.
void PolyfaceEdges(const TDxfPolylineState& P, std::vector<TMeshEdge>& Edges) {
  for (const auto& f : P.Faces) {
    std::int32_t n = 0;
    while (n < 4 && f[static_cast<std::size_t>(n)] != 0) ++n;
    if (n < 2) continue;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t from = f[static_cast<std::size_t>(i)], to = f[static_cast<std::size_t>((i + 1) % n)];
      if (from < 0 || (n == 2 && i == 1)) continue;  // hidden, or the way back of a two-corner face
      AddMeshEdge(Edges, from - 1, std::abs(to) - 1, P.MeshPoints.size());
    }
  }
}

// The grid of a polygon mesh: M rows of N vertices each, joined along rows and columns
// (and around, where the flags close them). Only complete rows that are present count.
void PolygonMeshEdges(const TDxfPolylineState& P, std::vector<TMeshEdge>& Edges) {
  if (P.MeshM < 1 || P.MeshN < 1) return;
  const std::int64_t n = P.MeshN;
  const std::int64_t m = std::min<std::int64_t>(P.MeshM, static_cast<std::int64_t>(P.MeshPoints.size()) / n);
  const std::size_t count = P.MeshPoints.size();
  const auto at = [n](std::int64_t Row, std::int64_t Col) { return static_cast<std::int32_t>(Row * n + Col); };
  for (std::int64_t r = 0; r < m; ++r)
    for (std::int64_t c = 0; c < n; ++c) {
      if (c + 1 < n) AddMeshEdge(Edges, at(r, c), at(r, c + 1), count);
      else if (P.MeshClosedN && n > 2) AddMeshEdge(Edges, at(r, c), at(r, 0), count);
      if (r + 1 < m) AddMeshEdge(Edges, at(r, c), at(r + 1, c), count);
      else if (P.Closed && m > 2) AddMeshEdge(Edges, at(r, c), at(0, c), count);
    }
}

void CommitMesh(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  EndMeshVertex(p);
  std::vector<TMeshEdge> edges;
  if (p.Mesh == DxfMesh::Polyface) PolyfaceEdges(p, edges);
  else PolygonMeshEdges(p, edges);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end(),
                          [](const TMeshEdge& X, const TMeshEdge& Y) { return X.A == Y.A && X.B == Y.B; }),
              edges.end());
  R.CheckRecords(static_cast<std::int64_t>(edges.size()));
  const TCadRec base = R.WorkRecs[1];
  for (const TMeshEdge& e : edges) {
    TCadRec line = base;
    StartCadKind(line, CadKind::Line);
    line.Handle = R.NewEntityId();
    const TDxfPoint& a = p.MeshPoints[static_cast<std::size_t>(e.A)];
    const TDxfPoint& b = p.MeshPoints[static_cast<std::size_t>(e.B)];
    line.X1 = a.X;
    line.Y1 = a.Y;
    line.X2 = b.X;
    line.Y2 = b.Y;
    ResolveDxfLineWidth(R, line.Attr);
    R.Output(line);
  }
  p.MeshPoints.clear();
  p.Faces.clear();
}

}  // namespace

void StartDxfPolyline(TDxfReader& R) {
  R.PolyWidth = -1.0;
  R.Poly = TDxfPolylineState();
  R.Poly.Open = true;
  R.WorkIndex = 1;
  SetDxfEntityKind(R.Work(), CadKind::Line);
}

void StartDxfVertex(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  if (!p.Open) return;
  p.VertexSeen = true;
  if (p.Mesh != DxfMesh::None) {
    EndMeshVertex(p);
    p.MeshVertexOpen = true;
    p.VertexFlags = 0;
    p.FaceIndex = {};
    p.VertexAt = TDxfPoint();
    return;
  }
  if (p.SegmentDone && p.ClosingIndex == 0) StartSegment(R);
  if (!p.BulgeRead) p.Bulge = 0;
  p.BulgeRead = false;
}

void StartDxfSeqEnd(TDxfReader& R) {
  TDxfPolylineState& p = R.Poly;
  if (!p.Open || !p.VertexSeen) return;
  p.VertexSeen = false;
  if (p.Mesh != DxfMesh::None) return EndMeshVertex(p);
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
  if (p.Mesh != DxfMesh::None && !IsLw(R)) return CommitMesh(R);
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
      TransformRec(R.OutRec(i), false, false, 0, R.Target->OffsetX, 0, 0, 0, -1, 1);
}
