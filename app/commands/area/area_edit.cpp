/*
 * Changes the area records, their outlines and the elements directly in the tables passed in.
 * Areas and outlines are parallel lists whose entry 0 stands for the base area, and each element
 * names its area by number, so the three must be kept in step. Removing an area therefore takes
 * two calls, RemoveAreaElements and RemoveAreaRecord, both with the old number. AreaCandidate,
 * AlignParallel and AlignShift only compute: the caller writes their result into the record,
 * shifts the elements and rebuilds the outline.
 */
#include "app/commands/area/area_edit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "platform/float_text.h"
#include "foundation/tolerance.h"
#include "model/environment/draw_data.h"
#include "model/environment/number_text.h"
#include "model/geometry/hit_test.h"

std::string AreaNameOf(const std::string& Typed) { return LeftBytesMB(Typed, 255); }

std::string AreaScaleCell(double Numerator, std::int32_t Denominator) {
  return FloatToStrGeneral(Numerator) + "/" + std::to_string(Denominator);
}

std::string AreaNameCell(const std::string& Name) {
  std::string field;
  GetCsvField(Name, 3, field);
  return field;
}

bool AppendArea(TAry_CadCutArea& Areas, TAry_AreaPoly& Polys, TPoint2D A, TPoint2D B, const std::string& Name,
                const std::string& ScaleText) {
  if (Areas.empty()) Areas.resize(1);
  const std::int32_t n = static_cast<std::int32_t>(Areas.size());
  // n is the new area's number and n - 1 the areas already there: with 50 of them n is 51 and the
  // call is refused.
  if (n - 1 >= MaxDrawingAreas) return false;
  // Corners (30, 5) and (10, 20) become (10, 5) and (30, 20), so width 20 and height 15 are never
  // negative.
  if (A.X > B.X) std::swap(A.X, B.X);
  if (A.Y > B.Y) std::swap(A.Y, B.Y);
  TCadCutArea a;
  a.Name = AreaNameOf(Name);
  a.ScaleDen = ScaleTextToDenom(ScaleText);
  a.Scale = static_cast<double>(ScaleTextToNumer(ScaleText));
  // An empty or unreadable scale would give the area a zero ratio: it is full size.
  if (a.ScaleDen < 1 || !(a.Scale > 0)) a.ScaleDen = 1, a.Scale = 1.0;
  a.Left = A.X;
  a.Bottom = A.Y;
  a.Width = B.X - A.X;
  a.Height = B.Y - A.Y;
  a.OrgX = A.X;
  a.OrgY = A.Y;
  a.Visible = true;
  Areas.push_back(std::move(a));
  // The outline list must reach entry n before MakeAreaPoly fills it.
  if (Polys.size() < Areas.size()) Polys.resize(Areas.size());
  MakeAreaPoly(n, Areas, Polys);
  return true;
}

namespace {
// The stored points of one element, by kind; every kind's extents box goes along.
void ShiftRec(TCadRec& R, double DX, double DY) {
  switch (R.Kind) {
    case CadKind::Point:
    case CadKind::Text:
      R.X += DX, R.Y += DY;
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      // The two-point shapes keep their points with their box, or they would stay
      // behind the frame they belong to.
      R.X1 += DX, R.Y1 += DY, R.X2 += DX, R.Y2 += DY;
      break;
    case CadKind::Circle:
    case CadKind::Arc:
      R.CX += DX, R.CY += DY;
      break;
    case CadKind::Vertex:
      // The In and Out points move along, or the curve would change its shape.
      R.X += DX, R.Y += DY, R.InX += DX, R.InY += DY, R.OutX += DX, R.OutY += DY;
      break;
    case CadKind::Insert:
      R.X += DX, R.Y += DY;
      break;
    // Other kinds, images among them, are moved by their box alone.
    default:
      break;
  }
  R.Box.BaseX += DX, R.Box.BaseY += DY;
  R.Box.OrgX += DX, R.Box.OrgY += DY;
}
}  // namespace

void ShiftAreaElements(TAry_CadRec& Elements, std::int32_t Area, double DX, double DY) {
  for (TCadRec& r : Elements)
    if (r.Attr.ParentNo == Area) ShiftRec(r, DX, DY);
}

TAreaRemoval RemoveAreaElements(TAry_CadRec& Elements, std::int32_t Area) {
  TAreaRemoval out;
  TCadRec* const first = Elements.begin();
  TCadRec* const last = Elements.end();
  TCadRec* kept = first;
  // Compacts in place, keeping the order: kept marks where the next survivor goes. Removing area 2
  // from elements of areas 1, 2, 3 leaves areas 1 and 2, the latter being the old 3.
  for (TCadRec* r = first; r != last; ++r) {
    if (r->Attr.ParentNo == Area) {
      if (r->Kind == CadKind::Insert) out.Inserts.push_back(r->BHandle);
      if (r->Kind == CadKind::Image) out.Pictures.push_back(r->PicId);
      continue;
    }
    if (r->Attr.ParentNo > Area) {
      --r->Attr.ParentNo;
      if (r->Kind != CadKind::Vertex || r->PointFlag >= VertexFlag::LastOpen) --r->Box.AreaNo;
    }
    // Counts survivors only, so a block missing from Users has no insert left among the elements.
    if (r->Kind == CadKind::Insert) ++out.Users[r->BHandle];
    if (kept != r) *kept = std::move(*r);
    ++kept;
  }
  const std::int32_t count = static_cast<std::int32_t>(kept - first);
  out.Removed = Elements.Count() - count;
  Elements.SetLength(count);
  return out;
}

void RemoveAreaRecord(TAry_CadCutArea& Areas, TAry_AreaPoly& Polys, std::int32_t Area) {
  if (Area < 1 || std::size_t(Area) >= Areas.size()) return;
  Areas.erase(Areas.begin() + Area);
  if (std::size_t(Area) < Polys.size()) Polys.erase(Polys.begin() + Area);
  Polys.resize(Areas.size());
}

std::int32_t AreaContaining(const TAry_CadCutArea& Areas, const TAry_AreaPoly& Polys, double X, double Y) {
  // Counting down makes the higher number win where areas overlap; entry 0 is never returned.
  for (std::int32_t n = static_cast<std::int32_t>(std::min(Areas.size(), Polys.size())) - 1; n >= 1; --n)
    if (Areas[std::size_t(n)].Visible &&
        PointInPolygon(Polys[std::size_t(n)].data(), Polys[std::size_t(n)].size(), 4, X, Y) == PolygonHit::Inside)
      return n;
  return 0;
}

bool AreaCandidate(const TCadCutArea& A, std::uint8_t Handle, TPoint2D S, double (&Rect)[4]) {
  const double ox = A.OrgX, oy = A.OrgY, w = A.Width, h = A.Height;
  double r[4] = {ox, oy, ox + w, oy + h};
  switch (Handle) {
    case 1: r[0] = S.X, r[1] = S.Y; break;
    case 2: r[0] = S.X, r[3] = S.Y; break;
    case 3: r[1] = S.Y, r[2] = S.X; break;
    case 4: r[2] = S.X, r[3] = S.Y; break;
    case 5: r[3] = S.Y; break;
    case 6: r[1] = S.Y; break;
    case 7: r[0] = S.X; break;
    case 8: r[2] = S.X; break;
    case 9: {
      const double x = S.X - A.AreaX3, y = S.Y - A.AreaY3;
      r[0] = x, r[1] = y, r[2] = x + w, r[3] = y + h;
      break;
    }
    default: return false;
  }
  // Dragging the left edge of an area from 100 to 150 to X = 145 leaves 5 and is refused, as is an
  // edge pulled past its opposite, where the difference is negative. Rect then stays unwritten. A
  // whole-area move keeps its size and is exempt.
  if (Handle != 9 && std::min(r[2] - r[0], r[3] - r[1]) < MinAreaSide) return false;
  std::copy(r, r + 4, Rect);
  return true;
}

namespace {
// The direction in whole degrees, brought into [0, 180).
std::int64_t DirectionMod180(const TLine2D& L) {
  // Opposite directions count as equal: 190 gives 10 and -90 gives 90. Rounding comes first, so
  // 179.6 becomes 180 and then 0.
  const Extended deg = GetLineAngle(L.P1.X, L.P1.Y, L.P2.X, L.P2.Y) * 180 / PiExt;
  const std::int64_t d = RoundHalfUp(deg) % 180;
  return d < 0 ? d + 180 : d;
}
}  // namespace

bool AlignParallel(const TLine2D& Reference, const TLine2D& Line) {
  return DirectionMod180(Reference) == DirectionMod180(Line);
}

TPoint2D AlignShift(const TLine2D& Reference, const TLine2D& Line) {
  if (DirectionMod180(Reference) == 0) {
    // The reference's height where the line starts (the pair may lean within a degree).
    const double dy = Reference.P2.X - Reference.P1.X;
    // Here dy is the reference's extent along X. For a reference from (0, 10) to (100, 10) and a
    // line starting at (20, 4), t is 0.2 and the shift (0, 6).
    const double t = IsNearZero(dy) ? 0 : (Line.P1.X - Reference.P1.X) / dy;
    return {0, Reference.P1.Y + t * (Reference.P2.Y - Reference.P1.Y) - Line.P1.Y};
  }
  // The reference's X at the line's start height: the horizontal distance of the lines.
  const double dy = Reference.P2.Y - Reference.P1.Y;
  // A direction other than 0 means the reference's ends differ in Y, so the divisor is not zero. A
  // vertical reference at X = 50 and a line starting at X = 35 give (15, 0).
  const double t = (Line.P1.Y - Reference.P1.Y) / dy;
  return {Reference.P1.X + t * (Reference.P2.X - Reference.P1.X) - Line.P1.X, 0};
}
