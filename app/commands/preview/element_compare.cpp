/*
 * Compares two element records and copies one as a selected element, both by switching on the
 * record's kind. The comparison reads only the kind and the listed plane geometry, so two lines
 * that differ just in Z or in their attributes still count as the same.
 */
#include "app/commands/preview/element_compare.h"

#include "foundation/tolerance.h"

namespace {

bool AllEqual(std::initializer_list<std::pair<double, double>> Pairs) {
  for (const auto& p : Pairs)
    if (!IsEqualTol(p.first, p.second, LibEpsilon)) return false;
  return true;
}

}  // namespace

bool SameGeometryOf(const TCadRec& A, const TCadRec& B) {
  if (A.Kind != B.Kind) return false;
  switch (A.Kind) {
    case CadKind::Point: return AllEqual({{A.X, B.X}, {A.Y, B.Y}});
    case CadKind::Line: return AllEqual({{A.X1, B.X1}, {A.Y1, B.Y1}, {A.X2, B.X2}, {A.Y2, B.Y2}});
    case CadKind::Circle:
      return AllEqual({{A.CX, B.CX}, {A.CY, B.CY}, {A.R, B.R}, {A.Slant, B.Slant}, {A.FlatRatio, B.FlatRatio}});
    case CadKind::Arc:
      return AllEqual({{A.CX, B.CX}, {A.CY, B.CY}, {A.R, B.R}, {A.Slant, B.Slant}, {A.FlatRatio, B.FlatRatio},
                       {A.SA, B.SA}, {A.EA, B.EA}});
    // Other kinds fail even against an identical record, so false does not prove a difference.
    default: return false;
  }
}

bool CopyElementMovedOf(TCadRec& Dst, const TCadRec& Src, const TAry_Line2D& Segments) {
  Dst = Src;
  switch (Src.Kind) {
    case CadKind::Point:
    case CadKind::Line:
    case CadKind::Circle:
    case CadKind::Arc: Dst.Attr.Tag = 1; return true;
    case CadKind::Vertex: {
      // The picked segment may be missing (nothing was picked yet); a line cannot be
      // made of nothing, so the copy stays what it was.
      if (Segments.empty()) return false;
      const TLine2D& s = Segments.front();
      // Only the fields set here change; whatever else the vertex record held has already come
      // over with the full copy.
      Dst.Kind = CadKind::Line;
      Dst.X1 = s.P1.X, Dst.Y1 = s.P1.Y, Dst.Z1 = 0;
      Dst.X2 = s.P2.X, Dst.Y2 = s.P2.Y, Dst.Z2 = 0;
      Dst.EdgeScaleFix = false;
      Dst.Edge1 = Dst.Edge2 = 0;
      Dst.EdgeSize1 = Dst.EdgeSize2 = 0;
      Dst.Attr.Tag = 1;
      return true;
    }
    // Tag keeps the source's value here, yet the result is true.
    default: return true;
  }
}
