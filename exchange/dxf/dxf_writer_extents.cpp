// Whether an element of a drawing area counts for that area's block, and its extents:
// the area test of the entity writers without writing anything.

#include <algorithm>
#include <cmath>

#include "exchange/dxf/dxf_entity_support.h"
#include "exchange/dxf/dxf_write_state.h"
#include "foundation/geometry2d.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/hit_test.h"
#include "model/text/text_layout.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Relies on a box that starts inverted, so that the first point sets all four limits.
void Extend(TRect2D& Box, double X, double Y) {
  Box.MinX = std::min(Box.MinX, X);
  Box.MinY = std::min(Box.MinY, Y);
  Box.MaxX = std::max(Box.MaxX, X);
  Box.MaxY = std::max(Box.MaxY, Y);
}

void AreaRect(const TDxfWriteState& S, TRect2D& R) {
  R = MakeRect2D(std::min(S.AreaPoly[0].X, S.AreaPoly[2].X), std::min(S.AreaPoly[0].Y, S.AreaPoly[2].Y),
                 std::max(S.AreaPoly[0].X, S.AreaPoly[2].X), std::max(S.AreaPoly[0].Y, S.AreaPoly[2].Y));
}

bool Inside(const TDxfWriteState& S, double X, double Y) {
  return PointInPolygonAngle(S.AreaPoly.data(), S.AreaPoly.size(), 4, X, Y) != 0;
}

// Extends Box by the part inside the area; a segment wholly outside leaves it alone and gives
// false.
bool ClipPiece(const TDxfWriteState& S, double X1, double Y1, double X2, double Y2, TRect2D& Box) {
  const std::vector<TPoint2D> ring(S.AreaPoly.begin(), S.AreaPoly.end());
  TOneBasedArray<TLine2D> pieces;
  if (ClipLineByPolygon(ClipMode::Inside, 1, ring, X1, Y1, X2, Y2, pieces) < 1) return false;
  Extend(Box, pieces[1].P1.X, pieces[1].P1.Y);
  Extend(Box, pieces[1].P2.X, pieces[1].P2.Y);
  return true;
}

bool ArcExtents(const TDxfWriteState& S, const TCadRec& Rec, TRect2D& Box) {
  const double cx = Rec.CX + S.OffX, cy = Rec.CY + S.OffY, r = Rec.R;
  const bool full = Rec.Kind == CadKind::Circle;
  const double sa = full ? 0 : Rec.SA, ea = full ? 2 * Pi : Rec.EA;
  TRect2D area;
  AreaRect(S, area);
  // An arc in an area is dropped when it misses the area's rectangle; otherwise Box takes the
  // whole curve, not the clipped part.
  if (!ArcTouchesRect(cx, cy, r, sa, ea, area.MinX, area.MinY, area.MaxX, area.MaxY) && Rec.Attr.ParentNo != 0)
    return false;
  Extend(Box, cx + r * std::cos(sa), cy + r * std::sin(sa));
  Extend(Box, cx + r * std::cos(ea), cy + r * std::sin(ea));
  // The start angle is brought into 0 to 2 Pi and the end after it, so equal ends mean a full
  // turn. An arc from 270 to 90 degrees becomes 270 to 450: angle 0 is met as 360 and extends Box
  // to the right, while 180 and 540 both miss.
  auto passes = [&](double A) {
    double s = std::fmod(sa, 2 * Pi), e = std::fmod(ea, 2 * Pi);
    if (s < 0) s += 2 * Pi;
    if (e <= s) e += 2 * Pi;
    return full || (A >= s && A <= e) || (A + 2 * Pi >= s && A + 2 * Pi <= e);
  };
  if (passes(0)) Extend(Box, cx + r, cy);
  if (passes(Pi / 2)) Extend(Box, cx, cy + r);
  if (passes(Pi)) Extend(Box, cx - r, cy);
  if (passes(3 * Pi / 2)) Extend(Box, cx, cy - r);
  return true;
}

// Vertices arrive one at a time and gather in S.PointsA, so the answer stays false until the last
// one of the run. AddDxfVertex uses the same list, so testing and writing must not alternate
// within a run.
bool RunExtents(TDxfWriteState& S, const TCadRec& Rec, TRect2D& Box) {
  if (Rec.PointFlag == VertexFlag::First) S.PointsA.clear();
  S.PointsA.push_back(TPoint2D{Rec.X + S.OffX, Rec.Y + S.OffY});
  if (!IsLastVertexFlag(Rec.PointFlag)) return false;
  bool any = false;
  if (Rec.Attr.ParentNo == 0) {
    for (const TPoint2D& p : S.PointsA) Extend(Box, p.X, p.Y);
    any = !S.PointsA.empty();
  } else {
    for (std::size_t i = 0; i + 1 < S.PointsA.size(); ++i) {
      const TPoint2D& p = S.PointsA[i];
      const TPoint2D& q = S.PointsA[i + 1];
      // ClipPiece stands first in the condition so that Box grows for later pieces even after any
      // is true.
      any = ClipPiece(S, p.X, p.Y, q.X, q.Y, Box) || any;
    }
  }
  S.PointsA.clear();
  return any;
}

}  // namespace

// The caller must have put the outline of the record's area into S.AreaPoly. True means the record
// counts as content; false can also mean a run that is not finished yet.
bool DxfEntityExtents(TDxfWriteState& S, std::int32_t Index, const TCadRec& Rec, TRect2D& Box) {
  (void)Index;
  Box = MakeRect2D(2147483647.0, 2147483647.0, -2147483646.0, -2147483646.0);
  if (DxfSkippedByVisibility(S, Rec)) return false;
  GetAreaOriginOffset(Rec.Attr.ParentNo, S.OffX, S.OffY, S.Areas);
  const bool inArea = Rec.Attr.ParentNo != 0;
  switch (Rec.Kind) {
    case CadKind::Point: {
      const double x = Rec.X + S.OffX, y = Rec.Y + S.OffY;
      Extend(Box, x, y);
      return !inArea || Inside(S, x, y);
    }
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: {
      const double x1 = Rec.X1 + S.OffX, y1 = Rec.Y1 + S.OffY, x2 = Rec.X2 + S.OffX, y2 = Rec.Y2 + S.OffY;
      if (inArea) return ClipPiece(S, x1, y1, x2, y2, Box);
      Extend(Box, x1, y1);
      Extend(Box, x2, y2);
      return true;
    }
    case CadKind::Circle:
    case CadKind::Arc: return ArcExtents(S, Rec, Box);
    case CadKind::Text: {
      TTextFramePoints pts;
      CalcTextRecFrame(Rec, *S.StrPool, Rec.TextIniID != 0, pts);
      for (int i = 0; i < 4; ++i) Extend(Box, pts[static_cast<std::size_t>(i)].X + S.OffX, pts[static_cast<std::size_t>(i)].Y + S.OffY);
      // Box takes all four frame corners, but the first one alone decides whether the text lies in
      // the area.
      return !inArea || Inside(S, pts[0].X + S.OffX, pts[0].Y + S.OffY);
    }
    case CadKind::Vertex: return RunExtents(S, Rec, Box);
    case CadKind::Insert: {
      RotatedBoxBounds(Rec.Box, Box, S.OffX, S.OffY);
      if (!inArea) return true;
      TRect2D area;
      AreaRect(S, area);
      // Edges that just touch count as overlap.
      const bool overlaps = Box.MinX <= area.MaxX && Box.MaxX >= area.MinX && Box.MinY <= area.MaxY &&
                            Box.MaxY >= area.MinY;
      return overlaps || Inside(S, (Box.MinX + Box.MaxX) / 2, (Box.MinY + Box.MaxY) / 2);
    }
    // Pictures end up here and are no content, so an area holding nothing else gets no block.
    default: return false;
  }
}
