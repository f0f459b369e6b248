#include "model/entities/entity_extents.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/bezier_arc.h"
#include "model/entities/block_content.h"
#include "model/geometry/cad_prim_build.h"
#include "model/entities/entity_transform.h"
#include "model/geometry/prim_query.h"
#include "model/text/text_layout.h"
#include "model/geometry/measured_box.h"

namespace {

constexpr double EmptyMin = 2147483647.0;
constexpr double EmptyMax = -2147483646.0;

// Samples of the extents routines.
constexpr int ArcExtentSamples = 201;
constexpr int ArcBoxSamples = 3051;
constexpr int BezierExtentSteps = 25;  // 26 points per segment, parameters 0, 1/25 .. 1

void Accumulate(TRect2D& R, double X, double Y) {
  MinDouble(R.MinX, X);
  MinDouble(R.MinY, Y);
  MaxDouble(R.MaxX, X);
  MaxDouble(R.MaxY, Y);
}

void Accumulate(TRect2D& R, const TPoint2D& P) { Accumulate(R, P.X, P.Y); }

// The cosine and sine of a box's angle or a circle's slant. Most lie level: there the
// two are exactly 1 and the zero itself, sign and all, which the long double functions
// give too, at a fraction of the cost.
struct TBoxTurn {
  Extended Cos, Sin;
  explicit TBoxTurn(double Angle) {
    if (Angle == 0) {
      Cos = 1, Sin = Angle;
    } else {
      Cos = std::cos(static_cast<Extended>(Angle));
      Sin = std::sin(static_cast<Extended>(Angle));
    }
  }
};

// Anchor 1..9 of the box: column (t - 1) div 3 along the angle, row (t - 1) mod 3 from
// the top down.
TPoint2D AnchorOf(const TCadBox& Box, std::int32_t Type, const TBoxTurn& Turn) {
  Extended along = Box.Width * static_cast<Extended>(BasePointColumn(Type)) / 2;
  Extended up = Box.Height * static_cast<Extended>(2 - BasePointRow(Type)) / 2;
  const Extended c = Turn.Cos, s = Turn.Sin;
  TPoint2D p;
  p.X = static_cast<double>(Box.OrgX + along * c - up * s);
  p.Y = static_cast<double>(Box.OrgY + along * s + up * c);
  return p;
}

TPoint2D AnchorOf(const TCadBox& Box, std::int32_t Type) { return AnchorOf(Box, Type, TBoxTurn(Box.Angle)); }

// The box's corners in the order 3, 9, 7, 1: counter-clockwise from the origin.
void BoxCorners(const TCadBox& Box, TPoint2D (&Corners)[4]) {
  const TBoxTurn turn(Box.Angle);
  Corners[0] = AnchorOf(Box, 3, turn);
  Corners[1] = AnchorOf(Box, 9, turn);
  Corners[2] = AnchorOf(Box, 7, turn);
  Corners[3] = AnchorOf(Box, 1, turn);
}

void FinishRecordBox(TCadRec& Rec) {
  Rec.Box.AreaNo = Rec.Attr.ParentNo;
  Rec.Box.BaseType = 5;
  BoxBasePoint(Rec.Box);
}

// Collects the points of a run in the frame of the run's first segment, so the box
// along that segment comes out of one pass. Points are taken relative to the first
// vertex, which keeps far-off drawings precise.
class TRunBoxBuilder {
public:
  TRunBoxBuilder(const TPoint2D& Origin, Extended Angle)
      : Origin(Origin), Angle(Angle), Cos(std::cos(Angle)), Sin(std::sin(Angle)) {}

  void Add(double X, double Y) {
    Extended dx = X - Origin.X, dy = Y - Origin.Y;
    Extended u = dx * Cos + dy * Sin;
    Extended v = -dx * Sin + dy * Cos;
    if (Count == 0) {
      MinU = MaxU = u;
      MinV = MaxV = v;
    } else {
      MinU = std::min(MinU, u);
      MaxU = std::max(MaxU, u);
      MinV = std::min(MinV, v);
      MaxV = std::max(MaxV, v);
    }
    ++Count;
  }

  bool HasPoints() const { return Count > 0; }

  // Origin, size and angle into Box; a side below the library epsilon becomes MinSide
  // when MinSide is positive.
  void WriteTo(TCadBox& Box, double MinSide) const {
    Box.OrgX = static_cast<double>(Origin.X + MinU * Cos - MinV * Sin);
    Box.OrgY = static_cast<double>(Origin.Y + MinU * Sin + MinV * Cos);
    Box.Width = static_cast<double>(MaxU - MinU);
    Box.Height = static_cast<double>(MaxV - MinV);
    if (MinSide > 0) {
      if (Box.Width < LibEpsilon) Box.Width = MinSide;
      if (Box.Height < LibEpsilon) Box.Height = MinSide;
    }
    Box.Angle = static_cast<double>(Angle);
  }

private:
  TPoint2D Origin;
  Extended Angle, Cos, Sin;
  Extended MinU = 0, MaxU = 0, MinV = 0, MaxV = 0;
  long Count = 0;
};

TPoint2D VertexPoint(const TCadRec& R) { return MakePoint2D(R.X, R.Y); }
TPoint2D InHandle(const TCadRec& R) { return MakePoint2D(R.InX, R.InY); }
TPoint2D OutHandle(const TCadRec& R) { return MakePoint2D(R.OutX, R.OutY); }

// The four Bernstein weights of each of the 26 sample parameters, worked out once as
// BezierPoint works them out (rounded to doubles before they weigh the control points),
// so that a sample is BezierPoint's bit for bit: imports box every run they read.
struct TSegmentWeights {
  double B[BezierExtentSteps + 1][4];
  TSegmentWeights() {
    for (int k = 0; k <= BezierExtentSteps; ++k) {
      const double t = static_cast<double>(k) / BezierExtentSteps;
      const double u = 1 - t;
      B[k][0] = static_cast<double>(static_cast<Extended>(u) * u * u);
      B[k][3] = static_cast<double>(static_cast<Extended>(t) * t * t);
      B[k][1] = static_cast<double>(3 * static_cast<Extended>(t) * u * u);
      B[k][2] = static_cast<double>(3 * static_cast<Extended>(t) * t * u);
    }
  }
};

const TSegmentWeights SegmentWeights;

// Calls Add for the 26 points of the Bezier segment from vertex A to vertex B.
template <typename AddFn>
void AddSegmentPoints(const TCadRec& A, const TCadRec& B, AddFn Add) {
  for (const auto& b : SegmentWeights.B) {
    const Extended x = static_cast<Extended>(b[0]) * A.X + static_cast<Extended>(b[1]) * A.OutX +
                       static_cast<Extended>(b[2]) * B.InX + static_cast<Extended>(b[3]) * B.X;
    const Extended y = static_cast<Extended>(b[0]) * A.Y + static_cast<Extended>(b[1]) * A.OutY +
                       static_cast<Extended>(b[2]) * B.InY + static_cast<Extended>(b[3]) * B.Y;
    Add(static_cast<double>(x), static_cast<double>(y));
  }
}

// The run First..Last: its vertices and, in the curve form, the points of its
// segments and optionally the handles, collected in the frame of its first segment.
void BuildRunBox(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last, bool Curve, bool IncludeHandles,
                 TCadBox& Box, double MinSide) {
  const TCadRec& first = Recs[First];
  if (!Curve) {
    TRect2D r = EmptyRect2D();
    for (std::int32_t i = First; i <= Last; ++i) Accumulate(r, Recs[i].X, Recs[i].Y);
    std::uint8_t area = Box.AreaNo;
    MakeBoxFromRect(area, r, Box);
    return;
  }
  Extended angle = 0;
  if (Last > First) angle = GetLineAngle(first.X, first.Y, Recs[First + 1].X, Recs[First + 1].Y);
  TRunBoxBuilder builder(VertexPoint(first), angle);
  auto add = [&builder](double X, double Y) { builder.Add(X, Y); };
  for (std::int32_t i = First; i <= Last; ++i) {
    const TCadRec& v = Recs[i];
    add(v.X, v.Y);
    if (i == First && IncludeHandles) add(v.InX, v.InY);
    if (i < Last) {
      const TCadRec& next = Recs[i + 1];
      AddSegmentPoints(v, next, add);
      if (IncludeHandles) {
        add(v.OutX, v.OutY);
        add(next.InX, next.InY);
      }
    } else if (IncludeHandles) {
      add(v.OutX, v.OutY);
    }
  }
  builder.WriteTo(Box, MinSide);
}

// First index of the run whose last vertex is Last: back over the vertices of the same
// Handle until the first vertex, or until the record before would belong elsewhere.
std::int32_t RunStartBefore(const TAry_CadRec& Recs, std::int32_t Last) {
  std::uint32_t handle = Recs[Last].Handle;
  std::int32_t s = Last;
  while (s > 1 && Recs[s].PointFlag != VertexFlag::First) {
    const TCadRec& prev = Recs[s - 1];
    if (prev.Kind != CadKind::Vertex || prev.Handle != handle || IsLastVertexFlag(prev.PointFlag)) break;
    --s;
  }
  return s;
}

// Last index of the run that starts at First: forward over vertices of the same Handle
// up to the first last vertex; 0 when the run has no last vertex.
std::int32_t RunEndAfter(const TAry_CadRec& Recs, std::int32_t First) {
  std::uint32_t handle = Recs[First].Handle;
  for (std::int32_t i = First; i <= Recs.Count(); ++i) {
    const TCadRec& r = Recs[i];
    if (r.Kind != CadKind::Vertex || r.Handle != handle) return 0;
    if (i > First && r.PointFlag == VertexFlag::First) return 0;
    if (IsLastVertexFlag(r.PointFlag)) return i;
  }
  return 0;
}

// The first run that carries Handle: its first and last index (Last 0 when it has no
// last vertex, First 0 when no vertex has the Handle).
void FindRunOfHandle(const TAry_CadRec& Recs, std::uint32_t Handle, std::int32_t& First, std::int32_t& Last) {
  First = 0;
  Last = 0;
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    if (Recs[i].Kind == CadKind::Vertex && Recs[i].Handle == Handle) {
      First = i;
      Last = RunEndAfter(Recs, i);
      return;
    }
  }
}

void ArcSampleBounds(const TCadPrim& Prim, int N, TRect2D& R) {
  R = EmptyRect2D();
  SamplePrimArcBounds(N, Prim, R.MinX, R.MinY, R.MaxX, R.MaxY);
}

// The pool's string of Id, read where it lies; empty for none (as StrPoolGet gives it).
const std::string& PooledString(const TStrPool& Pool, std::int32_t Id) {
  static const std::string none;
  const std::string* s = Id > 0 ? Pool.Find(Id) : nullptr;
  return s ? *s : none;
}

// The frame of the text measured with all its fields, from the left-bottom corner
// counter-clockwise.
void MeasureTextFrameCorners(TPaintBoxView& Box, const TStrPool& Pool, const TCadRec& Rec, TPoint2D (&Corners)[4]) {
  const std::string& text = PooledString(Pool, Rec.TextId);
  const std::string& face = PooledString(Pool, Rec.FontId);
  TTextFramePoints pts;
  CalcTextFrame(0, Box, Rec.Posi, Rec.MKX, Rec.MKY, Rec.Angle, Rec.Width, Rec.Height, Rec.Pitch, Rec.TextIniID != 0,
                text, face, Rec.LineGapMode, Rec.LineGap1, Rec.LineGap2, Rec.TextExtra, Rec.Dire == 1, pts);
  for (int i = 0; i < 4; ++i) Corners[i] = pts[static_cast<std::size_t>(i)];
}

void TextFrameBounds(TPaintBoxView& Box, const TStrPool& Pool, const TCadRec& Rec, TRect2D& R) {
  TPoint2D corners[4];
  MeasureTextFrameCorners(Box, Pool, Rec, corners);
  R = EmptyRect2D();
  for (const TPoint2D& p : corners) Accumulate(R, p);
}

// The part of a run that ends at vertex Index.
void VertexExtents(const TCadRec& Rec, TRect2D& R, const TAry_CadRec& Recs, std::int32_t Index) {
  R = EmptyRect2D();
  const bool last = IsLastVertexFlag(Rec.PointFlag);
  const TCadRec* prev = (Index > 1 && Index - 1 <= Recs.Count()) ? &Recs[Index - 1] : nullptr;
  if (prev == nullptr || prev->Kind != CadKind::Vertex) {
    Accumulate(R, VertexPoint(Rec));
    Accumulate(R, InHandle(Rec));
    Accumulate(R, OutHandle(Rec));
    return;
  }
  // A first vertex starts a new run: the segment that leads to it does not exist.
  if (!IsLastVertexFlag(prev->PointFlag) && Rec.PointFlag != VertexFlag::First) {
    AddSegmentPoints(*prev, Rec, [&R](double X, double Y) { Accumulate(R, X, Y); });
    Accumulate(R, OutHandle(*prev));
    Accumulate(R, InHandle(Rec));
    if (prev->PointFlag == VertexFlag::First) Accumulate(R, InHandle(*prev));
  }
  if (last) Accumulate(R, OutHandle(Rec));
}

void RecExtents(TPaintBoxView& Box, const TCadRec& Rec, const TStrPool& Pool, TRect2D& R, const TAry_CadRec* Recs,
                std::int32_t Index) {
  R = EmptyRect2D();
  switch (Rec.Kind) {
    case CadKind::Point:
      Accumulate(R, Rec.X, Rec.Y);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      Accumulate(R, Rec.X1, Rec.Y1);
      Accumulate(R, Rec.X2, Rec.Y2);
      break;
    case CadKind::Circle:
    case CadKind::Arc: {
      TCadPrim prim;
      RecToPrim(Rec, prim, 0, 0);
      ArcSampleBounds(prim, ArcExtentSamples, R);
      break;
    }
    case CadKind::Text:
      TextFrameBounds(Box, Pool, Rec, R);
      break;
    case CadKind::Vertex:
      if (Recs != nullptr) {
        VertexExtents(Rec, R, *Recs, Index);
      } else {
        TAry_CadRec none;
        VertexExtents(Rec, R, none, 0);
      }
      break;
    case CadKind::Insert:
    case CadKind::Image: {
      TPoint2D corners[4];
      BoxCorners(Rec.Box, corners);
      for (const TPoint2D& p : corners) Accumulate(R, p);
      break;
    }
    default:
      break;
  }
}

bool IsAlone(const TCadRec& Rec) { return Rec.Kind != CadKind::Vertex; }

}  // namespace

TRect2D EmptyRect2D() { return MakeRect2D(EmptyMin, EmptyMin, EmptyMax, EmptyMax); }

bool IsEmptyRect2D(const TRect2D& R) { return R.MinX > R.MaxX || R.MinY > R.MaxY; }

void BoxBasePoint(TCadBox& Box) {
  if (Box.BaseType < 1 || Box.BaseType > 9) return;
  TPoint2D p = AnchorOf(Box, Box.BaseType);
  Box.BaseX = p.X;
  Box.BaseY = p.Y;
}

void BoxAnchorPoint(std::int32_t Type, const TCadBox& Box, TPoint2D& P, double OffX, double OffY) {
  if (Type >= 1 && Type <= 9) {
    TPoint2D a = AnchorOf(Box, Type);
    P.X = a.X + OffX;
    P.Y = a.Y + OffY;
  } else if (Type == 10) {
    P.X = Box.BaseX + OffX;
    P.Y = Box.BaseY + OffY;
  }
}

void AreaOrigin(std::int32_t AreaNo, double& DX, double& DY, const TAry_CadCutArea& Areas) {
  DX = 0;
  DY = 0;
  if (AreaNo <= 0 || static_cast<std::size_t>(AreaNo) >= Areas.size()) return;
  const TCadCutArea& area = Areas[static_cast<std::size_t>(AreaNo)];
  DX = area.OrgX - area.Left;
  DY = area.OrgY - area.Bottom;
}

void BoxFromPoints(std::int32_t N, const TAry_Point2D& Pts, TRect2D& R) {
  if (N < 0 || static_cast<std::size_t>(N) > Pts.size())
    throw std::range_error("BoxFromPoints: " + std::to_string(N) + " points of " + std::to_string(Pts.size()));
  R = EmptyRect2D();
  for (std::int32_t i = 0; i < N; ++i) Accumulate(R, Pts[static_cast<std::size_t>(i)]);
}

void RectToBox(const TRect2D& R, TCadBox& Box) {
  Box.OrgX = R.MinX;
  Box.OrgY = R.MinY;
  Box.Width = R.MaxX - R.MinX;
  Box.Height = R.MaxY - R.MinY;
}

void MakeBoxFromRect(std::uint8_t AreaNo, const TRect2D& R, TCadBox& Box) {
  RectToBox(R, Box);
  Box.BaseType = 5;
  Box.Angle = 0;
  Box.AreaNo = AreaNo;
  BoxBasePoint(Box);
}

void RotatedBoxBounds(const TCadBox& Box, TRect2D& R, double OffX, double OffY) {
  TCadBox measured = Box;
  const TMeasuredBox m = MeasuredBox(Box);
  measured.OrgX = m.OrgX;
  measured.OrgY = m.OrgY;
  measured.Width = m.Width;
  measured.Height = m.Height;
  TPoint2D corners[4];
  BoxCorners(measured, corners);
  R = EmptyRect2D();
  for (const TPoint2D& p : corners) Accumulate(R, p.X + OffX, p.Y + OffY);
}

void UnionRect2D(const TRect2D& A, const TRect2D& B, TRect2D& R) {
  TRect2D u = EmptyRect2D();
  for (const TRect2D* r : {&A, &B}) {
    Accumulate(u, r->MinX, r->MinY);
    Accumulate(u, r->MaxX, r->MaxY);
  }
  R = u;
}

void ClearBox(TCadBox& Box) { Box = TCadBox(); }

void MinDouble(double& Acc, double Value) {
  if (Value < Acc) Acc = Value;
}
void MaxDouble(double& Acc, double Value) {
  if (Value > Acc) Acc = Value;
}
void MinInt(std::int32_t& Acc, std::int32_t Value) {
  if (Value < Acc) Acc = Value;
}
void MaxInt(std::int32_t& Acc, std::int32_t Value) {
  if (Value > Acc) Acc = Value;
}

void UpdateRecExtents(TPaintBoxView& Box, const TStrPool& Pool, TAry_CadRec& Recs, std::int32_t Index) {
  TCadRec& rec = Recs[Index];
  if (rec.Kind == CadKind::Vertex) {
    if (IsLastVertexFlag(rec.PointFlag)) UpdateRunExtentsAt(rec.Attr.ParentNo, 5, true, true, Recs, Index);
    return;
  }
  UpdateRecExtents(Box, Pool, rec);
}

void UpdateRecExtents(TPaintBoxView& Box, const TStrPool& Pool, TCadRec& Rec) {
  switch (Rec.Kind) {
    case CadKind::Point:
      UpdatePointExtents(Rec);
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      UpdateLineExtents(Rec);
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      UpdateArcExtents(Rec);
      break;
    case CadKind::Text:
      UpdateTextExtents(Box, Pool, Rec);
      break;
    default:
      break;
  }
}

void UpdatePointExtents(TCadRec& Rec) {
  double size = (Rec.DotType >= 1 && Rec.DotType <= 6) ? Rec.DotSize : 2.0;
  Rec.Box.OrgX = Rec.X - size / 2;
  Rec.Box.OrgY = Rec.Y - size / 2;
  Rec.Box.Width = size;
  Rec.Box.Height = size;
  Rec.Box.Angle = 0;
  FinishRecordBox(Rec);
}

void UpdateLineExtents(TCadRec& Rec) {
  auto side = [](double A, double B, double& Org, double& Size) {
    Org = std::min(A, B);
    Size = std::max(A, B) - Org;
    if (Size < 2 && IsEqualTol(A, B, LibEpsilon)) {
      Org = (A + B) / 2 - 1;
      Size = 2;
    }
  };
  side(Rec.X1, Rec.X2, Rec.Box.OrgX, Rec.Box.Width);
  side(Rec.Y1, Rec.Y2, Rec.Box.OrgY, Rec.Box.Height);
  Rec.Box.Angle = 0;
  FinishRecordBox(Rec);
}

void UpdateArcExtents(TCadRec& Rec) {
  Extended r = Rec.R, minor = static_cast<Extended>(Rec.R) * Rec.FlatRatio;
  const TBoxTurn turn(Rec.Slant);
  const Extended c = turn.Cos, s = turn.Sin;
  Rec.Box.Width = static_cast<double>(2 * r);
  Rec.Box.Height = static_cast<double>(2 * minor);
  Rec.Box.Angle = Rec.Slant;
  Rec.Box.OrgX = static_cast<double>(Rec.CX - r * c + minor * s);
  Rec.Box.OrgY = static_cast<double>(Rec.CY - r * s - minor * c);
  FinishRecordBox(Rec);
}

void UpdateTextExtents(TPaintBoxView& Box, const TStrPool& Pool, TCadRec& Rec) {
  TPoint2D corners[4];
  MeasureTextFrameCorners(Box, Pool, Rec, corners);
  Rec.Box.OrgX = corners[0].X;
  Rec.Box.OrgY = corners[0].Y;
  Rec.Box.Width = static_cast<double>(DistPointToPoint(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y));
  Rec.Box.Height = static_cast<double>(DistPointToPoint(corners[1].X, corners[1].Y, corners[2].X, corners[2].Y));
  Rec.Box.Angle = static_cast<double>(GetLineAngle(corners[0].X, corners[0].Y, corners[1].X, corners[1].Y));
  FinishRecordBox(Rec);
}

void UpdatePolylineExtents(std::uint8_t AreaNo, std::uint8_t BaseType, bool Curve, bool IncludeHandles,
                           TAry_CadRec& Recs, std::uint32_t Handle) {
  std::int32_t first = 0, last = 0;
  FindRunOfHandle(Recs, Handle, first, last);
  if (last == 0) return;
  UpdateRunExtentsAt(AreaNo, BaseType, Curve, IncludeHandles, Recs, last);
}

void UpdateRunExtentsAt(std::uint8_t AreaNo, std::uint8_t BaseType, bool Curve, bool IncludeHandles,
                        TAry_CadRec& Recs, std::int32_t LastIndex) {
  TCadRec& last = Recs[LastIndex];
  if (last.Kind != CadKind::Vertex || !IsLastVertexFlag(last.PointFlag)) return;
  TCadBox box = last.Box;
  box.AreaNo = AreaNo;
  BuildRunBox(Recs, RunStartBefore(Recs, LastIndex), LastIndex, Curve, IncludeHandles, box, 0.01);
  box.AreaNo = AreaNo;
  box.BaseType = BaseType;
  BoxBasePoint(box);
  last.Box = box;
}

void CalcRunBox(std::uint8_t AreaNo, bool Curve, TCadBox& Box, const TAry_CadRec& Recs, std::uint32_t Handle) {
  std::int32_t first = 0, last = 0;
  FindRunOfHandle(Recs, Handle, first, last);
  if (first == 0) return;
  CalcRunBoxAt(AreaNo, Curve, Box, Recs, first);
}

void CalcRunBoxAt(std::uint8_t AreaNo, bool Curve, TCadBox& Box, const TAry_CadRec& Recs, std::int32_t Index) {
  const TCadRec& rec = Recs[Index];
  if (rec.Kind != CadKind::Vertex) return;
  // Back to the run's start, then forward to its end (or as far as it goes).
  const std::int32_t first = RunStartBefore(Recs, Index);
  std::int32_t last = first;
  while (last < Recs.Count() && !IsLastVertexFlag(Recs[last].PointFlag)) {
    const TCadRec& next = Recs[last + 1];
    if (next.Kind != CadKind::Vertex || next.Handle != rec.Handle || next.PointFlag == VertexFlag::First) break;
    ++last;
  }
  Box.AreaNo = AreaNo;
  BuildRunBox(Recs, first, last, Curve, true, Box, 0);
  Box.AreaNo = AreaNo;
  Box.BaseType = 5;
  BoxBasePoint(Box);
}

namespace {

// The bounds of a block's content in content coordinates: the corners of every record's
// box (a run of vertices by its last vertex's box).
struct TContentBounds {
  TRect2D R = EmptyRect2D();
  bool Found = false;
  void Add(const TCadRec& Rec) {
    if (Rec.Kind == CadKind::Vertex && !IsLastVertexFlag(Rec.PointFlag)) return;
    TPoint2D corners[4];
    BoxCorners(Rec.Box, corners);
    for (const TPoint2D& p : corners) Accumulate(R, p);
    Found = true;
  }
};

TContentBounds BoundsOfRun(const TAry_CadRec& BlkRecs, const TBlockRun& Run) {
  TContentBounds b;
  for (std::int32_t i = Run.First; i <= Run.Last; ++i) b.Add(BlkRecs[i]);
  return b;
}

// The insert's box from its block's content bounds. Turned back by minus the insert's
// angle about its box's base point, every placed copy is the content scaled about the
// block's base point and moved by the insert point turned the same way, and the cells
// only move it along the frame's axes: the bounds of the content give the bounds of
// every copy.
void PlaceInsertBox(TCadRec& Insert, const TBlockG& Block, const TContentBounds& B) {
  if (!B.Found) return;
  const Extended sx = InsertScale(Insert.XScale), sy = InsertScale(Insert.YScale);
  const double angle = Insert.Box.Angle;
  const double pivotX = Insert.Box.BaseX, pivotY = Insert.Box.BaseY;
  double moveX = Insert.BX, moveY = Insert.BY;
  if (angle != 0) RotatePoint(Insert.BX, Insert.BY, pivotX, pivotY, -angle, moveX, moveY);
  auto side = [](double Min, double Max, double Base, Extended Scale, double Move, double& Lo, double& Hi) {
    const double a = static_cast<double>((Min - Base) * Scale + Move);
    const double b = static_cast<double>((Max - Base) * Scale + Move);
    Lo = std::min(a, b);
    Hi = std::max(a, b);
  };
  TRect2D bounds;
  side(B.R.MinX, B.R.MaxX, Block.BaseX, sx, moveX, bounds.MinX, bounds.MaxX);
  side(B.R.MinY, B.R.MaxY, Block.BaseY, sy, moveY, bounds.MinY, bounds.MaxY);
  const std::int32_t columns = std::max<std::int32_t>(Insert.XLine, 1);
  const std::int32_t rows = std::max<std::int32_t>(Insert.YLine, 1);
  const double spanX = (columns - 1) * Insert.XPitch, spanY = (rows - 1) * Insert.YPitch;
  bounds.MinX += std::min(0.0, spanX);
  bounds.MaxX += std::max(0.0, spanX);
  bounds.MinY += std::min(0.0, spanY);
  bounds.MaxY += std::max(0.0, spanY);
  double ox = bounds.MinX, oy = bounds.MinY;
  if (angle != 0) RotatePoint(bounds.MinX, bounds.MinY, pivotX, pivotY, angle, ox, oy);
  Insert.Box.OrgX = ox;
  Insert.Box.OrgY = oy;
  Insert.Box.Width = bounds.MaxX - bounds.MinX;
  Insert.Box.Height = bounds.MaxY - bounds.MinY;
}

// The content bounds of every block, each measured once, the inserts inside a block
// boxed before the block is measured.
class TInsertBoxPass {
public:
  TInsertBoxPass(TAry_CadRec& BlkRecs, const TAry_BlockG& Blocks)
      : BlkRecs(BlkRecs), Blocks(Blocks), Index(Blocks), State(Blocks.size(), 0), Bounds(Blocks.size()) {
    // The first contiguous run of each owner, for blocks whose stored range holds none of
    // their records (looked for once here instead of once per block).
    for (std::int32_t i = 1; i <= BlkRecs.Count(); ++i) {
      const std::uint32_t owner = BlkRecs[i].OwnerBHandle;
      if (i > 1 && BlkRecs[i - 1].OwnerBHandle == owner) continue;
      FirstRuns.emplace(owner, i);
    }
  }

  void Update(TCadRec& Insert) {
    const std::int32_t b = Index.Find(Insert.BHandle);
    if (b < 0) return;
    PlaceInsertBox(Insert, Blocks[static_cast<std::size_t>(b)], BoundsOf(static_cast<std::size_t>(b)));
  }

private:
  TBlockRun RunOf(const TBlockG& Block) const {
    TBlockRun run = BlockContentRun(Block, BlkRecs);
    if (!run.Empty()) return run;
    auto it = FirstRuns.find(Block.BHandle);
    if (it == FirstRuns.end()) return run;
    run.First = run.Last = it->second;
    while (run.Last < BlkRecs.Count() && BlkRecs[run.Last + 1].OwnerBHandle == Block.BHandle) ++run.Last;
    return run;
  }

  // A block met again while its own content is being measured (one that inserts itself,
  // directly or through others) gives the bounds of what was measured of it so far.
  const TContentBounds& BoundsOf(std::size_t B) {
    if (State[B] != 0) return Bounds[B];
    State[B] = 1;
    // Explicit stack: a chain of blocks each inserting the next may be as long as the
    // file has blocks.
    struct TStep {
      std::size_t Block;
      TBlockRun Run;
      std::int32_t Next;
    };
    std::vector<TStep> stack;
    const TBlockRun first = RunOf(Blocks[B]);
    stack.push_back({B, first, first.First});
    while (!stack.empty()) {
      TStep& top = stack.back();
      if (top.Next > top.Run.Last) {
        State[top.Block] = 2;
        stack.pop_back();
        continue;
      }
      TCadRec& rec = BlkRecs[top.Next];
      if (rec.Kind == CadKind::Insert) {
        const std::int32_t inner = Index.Find(rec.BHandle);
        if (inner >= 0 && State[static_cast<std::size_t>(inner)] == 0) {
          const std::size_t n = static_cast<std::size_t>(inner);
          State[n] = 1;
          const TBlockRun run = RunOf(Blocks[n]);
          stack.push_back({n, run, run.First});  // top is not used past this point
          continue;
        }
        if (inner >= 0)
          PlaceInsertBox(rec, Blocks[static_cast<std::size_t>(inner)], Bounds[static_cast<std::size_t>(inner)]);
      }
      Bounds[top.Block].Add(rec);
      ++top.Next;
    }
    return Bounds[B];
  }

  TAry_CadRec& BlkRecs;
  const TAry_BlockG& Blocks;
  TBlockIndex Index;
  std::vector<std::uint8_t> State;  // 0 not measured, 1 being measured, 2 measured
  std::vector<TContentBounds> Bounds;
  std::unordered_map<std::uint32_t, std::int32_t> FirstRuns;
};

}  // namespace

void UpdateInsertExtents(TCadRec& Insert, const TAry_CadRec& BlkRecs, const TAry_BlockG& Blocks) {
  std::int32_t b = FindBlockIndex(Blocks, Insert.BHandle);
  if (b < 0) return;
  const TBlockG& block = Blocks[static_cast<std::size_t>(b)];
  PlaceInsertBox(Insert, block, BoundsOfRun(BlkRecs, FindBlockContent(block, BlkRecs)));
}

void UpdateAllInsertExtents(TAry_CadRec& BlkRecs, std::int32_t FirstBlockRec, TAry_CadRec& Recs,
                            std::int32_t FirstRec, const TAry_BlockG& Blocks) {
  if (Blocks.empty()) return;
  TInsertBoxPass pass(BlkRecs, Blocks);
  for (std::int32_t i = std::max(FirstBlockRec, 1); i <= BlkRecs.Count(); ++i)
    if (BlkRecs[i].Kind == CadKind::Insert) pass.Update(BlkRecs[i]);
  for (std::int32_t i = std::max(FirstRec, 1); i <= Recs.Count(); ++i)
    if (Recs[i].Kind == CadKind::Insert) pass.Update(Recs[i]);
}

void ArcPrimBox(std::uint8_t AreaNo, std::uint8_t BaseType, TCadBox& Box, double CX, double CY, double R,
                double Slant, double FlatRatio, double SA, double EA) {
  TCadPrim prim;
  prim.PrimKind = PrimKindArc;
  prim.CX = CX;
  prim.CY = CY;
  prim.R = R;
  prim.Slant = Slant;
  prim.FlatRatio = FlatRatio;
  prim.SA = SA;
  prim.EA = EA;
  TRect2D r;
  ArcSampleBounds(prim, ArcBoxSamples, r);
  RectToBox(r, Box);
  Box.Angle = 0;
  Box.AreaNo = AreaNo;
  Box.BaseType = BaseType;
  BoxBasePoint(Box);
}

void GetRecExtents(TPaintBoxView& Box, const TCadRec& Rec, const TStrPool& Pool, TRect2D& R,
                   const TAry_CadRec& Recs, std::int32_t Index) {
  RecExtents(Box, Rec, Pool, R, &Recs, Index);
}

namespace {

// The parameters the samples of an arc run over, From <= To in radians: from SA on by
// the sweep the sampling takes (the end angle counter-clockwise from the start, equal
// angles a whole turn), widened by far more than the summing of the steps can drift.
// Where the choice between a short sweep and a whole turn hangs on the angle tolerance,
// the whole turn is taken, which holds every shorter sweep from the same start. False
// when the angles are not finite or the sweep is not a usual one.
bool SampledArcParameters(const TCadRec& Rec, double& From, double& To) {
  constexpr Extended toDeg = 180 / PiExt, toRad = PiExt / 180;
  if (!std::isfinite(Rec.SA) || !std::isfinite(Rec.EA) || !(std::fabs(Rec.SA) <= 64)) return false;
  Extended a = Rec.SA * toDeg, b = Rec.EA * toDeg;
  if (a < 0) a += 360;
  if (b < 0) b += 360;
  const bool nearTolerance = std::fabs(std::fabs(a - b) - AngleTolerance) <= 1e-6L;
  if (nearTolerance || IsGreaterEqualTol(a, b, AngleTolerance)) b += 360;
  const Extended sweep = (b - a) * toRad;
  if (!(std::fabs(sweep) <= 4 * PiExt)) return false;
  const Extended first = Rec.SA, last = first + sweep;
  const Extended pad = 1e-9L * (1 + std::fabs(first) + std::fabs(sweep));
  From = static_cast<double>(std::min(first, last) - pad);
  To = static_cast<double>(std::max(first, last) + pad);
  return true;
}

// The cosines and sines of a sweep's ends, shared by the two coordinates' sinusoids.
struct TSweepEnds {
  double CosFrom, SinFrom, CosTo, SinTo;
};

// The range of C + P cos t + Q sin t for t in [From, To]: the sinusoid's amplitude on
// either side of C where its crest or trough falls inside, else its values at the ends
// (between a crest and a trough it only rises or only falls). A level arc's sinusoids
// have one coefficient zero: their amplitude and crest are then the exact values the
// library gives for them (|P|, and 0, pi or pi/2 with the zero's or Q's sign).
void SinusoidRange(double C, double P, double Q, double From, double To, const TSweepEnds& Ends, double& Lo,
                   double& Hi) {
  double amplitude = 0, crest = 0;
  if (Q == 0 && P != 0 && std::isfinite(P)) {
    amplitude = std::fabs(P);
    crest = P > 0 ? Q : std::copysign(M_PI, Q);
  } else if (P == 0 && Q != 0 && std::isfinite(Q)) {
    amplitude = std::fabs(Q);
    crest = std::copysign(M_PI_2, Q);
  } else {
    amplitude = std::hypot(P, Q);
    crest = std::atan2(Q, P);
  }
  const double turn = 2 * static_cast<double>(PiExt);
  const auto reaches = [&](double Peak) { return Peak + turn * std::ceil((From - Peak) / turn) <= To; };
  const double atFrom = C + P * Ends.CosFrom + Q * Ends.SinFrom;
  const double atTo = C + P * Ends.CosTo + Q * Ends.SinTo;
  Lo = reaches(crest + turn / 2) ? C - amplitude : std::min(atFrom, atTo);
  Hi = reaches(crest) ? C + amplitude : std::max(atFrom, atTo);
}

}  // namespace

bool ArcReachSurelyWithin(const TCadRec& Rec, const TRect2D& R) {
  if (Rec.Kind != CadKind::Circle && Rec.Kind != CadKind::Arc) return false;
  // A sample is the centre plus (a cos t, b sin t) turned by the slant, with semi-axes
  // a = |R| and b = |R * FlatRatio|: on each axis it lies within sqrt((a c)^2 + (b s)^2)
  // of the centre for the slant's cosine c and sine s, which is at most the larger
  // semi-axis. The slack covers the rounding of the samples to double many times over.
  const double reach = std::fabs(Rec.R) * std::max(1.0, std::fabs(Rec.FlatRatio));
  if (!std::isfinite(reach) || !std::isfinite(Rec.FlatRatio) || !std::isfinite(Rec.CX) || !std::isfinite(Rec.CY))
    return false;
  const double slack = 1e-9 * (reach + std::fabs(Rec.CX) + std::fabs(Rec.CY));
  const double spread = reach + slack;
  return Rec.CX - spread >= R.MinX && Rec.CX + spread <= R.MaxX && Rec.CY - spread >= R.MinY &&
         Rec.CY + spread <= R.MaxY;
}

bool RecExtentsSurelyWithin(const TCadRec& Rec, const TRect2D& R) {
  if (Rec.Kind != CadKind::Circle && Rec.Kind != CadKind::Arc) return false;
  if (ArcReachSurelyWithin(Rec, R)) return true;
  // Closer, with the same slack for rounding.
  const double reach = std::fabs(Rec.R) * std::max(1.0, std::fabs(Rec.FlatRatio));
  if (!std::isfinite(reach) || !std::isfinite(Rec.FlatRatio) || !std::isfinite(Rec.CX) || !std::isfinite(Rec.CY))
    return false;
  const double slack = 1e-9 * (reach + std::fabs(Rec.CX) + std::fabs(Rec.CY));
  // Each coordinate of a sample is a sinusoid of its parameter, and only the part of it
  // the sweep runs over counts. A shallow arc of a large radius, as a bulge makes, lies
  // far inside the circle about its centre.
  double from = 0, to = 0;
  if (!SampledArcParameters(Rec, from, to)) return false;
  // Most arcs lie level: the cosine is then exactly 1 and the sine the zero itself.
  const bool level = Rec.Slant == 0;
  const double cs = level ? 1.0 : std::cos(Rec.Slant), ss = level ? Rec.Slant : std::sin(Rec.Slant);
  if (!std::isfinite(cs) || !std::isfinite(ss)) return false;
  const double rx = Rec.R, ry = Rec.R * Rec.FlatRatio;
  const TSweepEnds ends{std::cos(from), std::sin(from), std::cos(to), std::sin(to)};
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  SinusoidRange(Rec.CX, rx * cs, -ry * ss, from, to, ends, minX, maxX);
  SinusoidRange(Rec.CY, rx * ss, ry * cs, from, to, ends, minY, maxY);
  return minX - slack >= R.MinX && maxX + slack <= R.MaxX && minY - slack >= R.MinY && maxY + slack <= R.MaxY;
}

bool VertexExtentsSurelyWithin(const TAry_CadRec& Recs, std::int32_t Index, const TRect2D& R) {
  if (Index < 1 || Index > Recs.Count() || Recs[Index].Kind != CadKind::Vertex) return false;
  const TCadRec* prev = Index > 1 && Recs[Index - 1].Kind == CadKind::Vertex ? &Recs[Index - 1] : nullptr;
  // What the vertex's part of the run takes in (the two vertices, their handles and the
  // samples of the Bezier segment between them, which stay within its control points)
  // lies in the box of both vertices and all their handles. The samples' weights are
  // rounded, which the slack covers many times over.
  TRect2D box = EmptyRect2D();
  for (const TCadRec* v : {&Recs[Index], prev}) {
    if (v == nullptr) continue;
    Accumulate(box, v->X, v->Y);
    Accumulate(box, v->InX, v->InY);
    Accumulate(box, v->OutX, v->OutY);
  }
  const double slack = 1e-9 * (std::max(std::fabs(box.MinX), std::fabs(box.MaxX)) +
                               std::max(std::fabs(box.MinY), std::fabs(box.MaxY)));
  if (!std::isfinite(slack)) return false;
  return box.MinX - slack >= R.MinX && box.MaxX + slack <= R.MaxX && box.MinY - slack >= R.MinY &&
         box.MaxY + slack <= R.MaxY;
}

void GetRecExtentsInLists(TPaintBoxView& Box, const TCadRec& Rec, const TStrPool& Pool, TRect2D& R,
                          const TAry_CadRec_D2& Lists, std::int32_t /*Unused*/, std::int32_t Index) {
  RecExtents(Box, Rec, Pool, R, Lists.empty() ? nullptr : &Lists.front(), Index);
}

bool ValueInList(std::int8_t Value, const TMarkList& List) {
  return std::find(List.begin(), List.end(), static_cast<std::int32_t>(Value)) != List.end();
}

void GetSelExtents(std::uint8_t BaseType, TPaintBoxView& Box, const TAry_CadRec& Recs, const TStrPool& Pool,
                   const TAry_CadCutArea& /*Areas*/, const TMarkList& Marks, TCadBox& Result) {
  GetSelExtentsInRange(BaseType, Box, Recs, 1, Recs.Count(), Pool, Marks, Result);
}

void GetSelExtentsInRange(std::uint8_t BaseType, TPaintBoxView& Box, const TAry_CadRec& Recs, std::int32_t First,
                          std::int32_t Last, const TStrPool& Pool, const TMarkList& Marks, TCadBox& Result) {
  First = std::max<std::int32_t>(First, 1);
  Last = std::min(Last, Recs.Count());
  TRect2D bounds = EmptyRect2D();
  std::int32_t lastSelected = 0, selected = 0;
  bool anyAlone = false, oneRun = true;
  std::uint32_t runHandle = 0;
  bool haveRunHandle = false;
  for (std::int32_t i = First; i <= Last; ++i) {
    const TCadRec& rec = Recs[i];
    if (!ValueInList(rec.Attr.Tag.AsShortInt(), Marks)) continue;
    TRect2D r;
    RecExtents(Box, rec, Pool, r, &Recs, i);
    if (!IsEmptyRect2D(r)) {
      Accumulate(bounds, r.MinX, r.MinY);
      Accumulate(bounds, r.MaxX, r.MaxY);
    }
    lastSelected = i;
    ++selected;
    if (IsAlone(rec)) {
      anyAlone = true;
    } else if (!haveRunHandle) {
      runHandle = rec.Handle;
      haveRunHandle = true;
    } else if (rec.Handle != runHandle) {
      oneRun = false;
    }
  }

  TCadBox box = Result;
  box.Angle = 0;
  box.BaseType = BaseType;
  box.AreaNo = lastSelected > 0 ? Recs[lastSelected].Attr.ParentNo : 0;
  if (lastSelected == 0 || IsEmptyRect2D(bounds)) {
    box.OrgX = box.OrgY = box.Width = box.Height = 0;
  } else {
    RectToBox(bounds, box);
    if (box.Width <= 0.1) {
      box.Width = 2;
      box.OrgX -= 1;
    }
    if (box.Height <= 0.1) {
      box.Height = 2;
      box.OrgY -= 1;
    }
  }
  BoxBasePoint(box);

  const bool oneEntity = (selected == 1 && anyAlone) || (selected > 0 && !anyAlone && oneRun);
  if (oneEntity) {
    const TCadRec& rec = Recs[lastSelected];
    switch (rec.Kind) {
      case CadKind::Point:
      case CadKind::Line:
      case CadKind::Circle:
      case CadKind::Arc:
      case CadKind::Text:
      case CadKind::Insert:
      case CadKind::Image:
        box = rec.Box;
        break;
      case CadKind::Vertex:
        if (IsLastVertexFlag(rec.PointFlag)) {
          box = rec.Box;
        } else {
          // Only the last vertex holds the run's box; for part of a run the whole run's
          // box is measured instead.
          box = rec.Box;
          CalcRunBoxAt(rec.Attr.ParentNo, true, box, Recs, lastSelected);
        }
        break;
      default:
        break;
    }
  }
  Result = box;
}
