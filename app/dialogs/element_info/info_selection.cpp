/*
 * Gathers the indexes of the selected records and answers, property by property, whether they all
 * hold the same value. Scan fills the index list and the set of element groups; the agreement
 * tests then read the records through these indexes, so Scan has to run first and again whenever
 * the selection changes. A test is chosen by number, and a selection of fewer than two records
 * agrees on every valid one. Lengths are computed from the geometry and brought to the scale of
 * the record's area. The records themselves are only read.
 */
#include "app/dialogs/element_info/info_selection.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "foundation/tolerance.h"
#include "model/geometry/cad_prim_build.h"
#include "model/geometry/curve_length.h"
#include "model/records/string_pool.h"

// Folds record kinds into the groups the dialog distinguishes: rectangles and ovals count as
// lines. An unlisted kind gives 0, which adds nothing when Scan combines the groups with a bitwise
// or.
std::uint8_t InfoGroupOf(std::uint8_t Kind) {
  switch (Kind) {
    case CadKind::Point: return InfoGroup::Point;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: return InfoGroup::Line;
    case CadKind::Circle: return InfoGroup::Circle;
    case CadKind::Arc: return InfoGroup::Arc;
    case CadKind::Text: return InfoGroup::Text;
    case CadKind::Vertex: return InfoGroup::Poly;
    case CadKind::Insert: return InfoGroup::Insert;
    case CadKind::Image: return InfoGroup::Image;
    default: return 0;
  }
}

TInfoScale InfoAreaScale(const TAry_CadCutArea& Areas, std::int32_t AreaNo, const TPoint2D& Origin) {
  TInfoScale s;
  // An area number outside the table returns the scale object with its default values. The test
  // has to precede the table access below.
  if (AreaNo < 0 || std::size_t(AreaNo) >= Areas.size()) return s;
  const TCadCutArea& a = Areas[std::size_t(AreaNo)];
  // The conversion makes the division run in Extended. With ScaleDen 100 and Scale 1, K is 100.
  s.K = Extended(a.ScaleDen) / a.Scale;
  if (AreaNo == 0) {
    // Both branches deliver offsets that already contain K. For area 0 they come from the caller's
    // origin: K 100 and Origin.X 5 give -500. For other areas Origin is ignored: Left 10, OrgX 5
    // and K 2 give -(20 - 5) * 2 = -30.
    s.OX = -s.K * Origin.X;
    s.OY = -s.K * Origin.Y;
  } else {
    s.OX = -(2 * Extended(a.Left) - a.OrgX) * s.K;
    s.OY = -(2 * Extended(a.Bottom) - a.OrgY) * s.K;
  }
  return s;
}

// In the initialiser list the name outside the parentheses is the member and the one inside is the
// parameter, so the equal names do not clash.
TInfoSelection::TInfoSelection(const TAry_CadRec& Recs, const TAry_CadCutArea& Areas, const TDrawData& Env,
                               const TStrPool& Pool)
    : Recs(Recs), Areas(Areas), Env(Env), Pool(Pool) {}

// Rebuilds the selection from nothing. FirstSel is both input and output: it is set only when it
// arrives as 0, so a caller that wants the first selected record must pass 0, and a nonzero value
// is left as it is. Records count from 1, which leaves 0 free to mean none.
void TInfoSelection::Scan(std::int32_t& FirstSel) {
  Sel.clear();
  GroupSet = 0;
  for (std::int32_t i = 1; i <= Recs.Count(); ++i) {
    const TCadRec& r = Recs[i];
    if (r.Attr.Tag != 1) continue;
    // Clearing the list keeps its capacity, so a repeated scan allocates again only when the
    // selection outgrows the earlier ones. Indexes are added in ascending order, which makes
    // Sel[0] the lowest selected record.
    if (Sel.size() == Sel.capacity()) Sel.reserve(std::size_t(GrowCapacity(std::int32_t(Sel.size()))));
    Sel.push_back(i);
    // A record of an unlisted kind still enters the list, although it leaves the group set
    // unchanged.
    GroupSet |= InfoGroupOf(r.Kind);
    if (FirstSel == 0) FirstSel = i;
  }
}

std::uint8_t TInfoSelection::ShownPen(const TCadRec& R) const {
  // A text that uses a style is shown with the pen of that style; with style 0 its own pen counts.
  // Two texts of the same style therefore agree in test 13 even when their own pen numbers differ.
  if (R.Kind == CadKind::Text && R.TextIniID != 0) return Env.TextStyles[R.TextIniID].PenNo;
  return R.Attr.PenNo;
}

template <class F>
bool TInfoSelection::AllEqual(F Value) const {
  // This guard also protects the access to Sel[0] when nothing is selected.
  if (Sel.size() < 2) return true;
  const auto first = Value(Recs[Sel[0]]);
  for (std::size_t i = 1; i < Sel.size(); ++i)
    if (!(Value(Recs[Sel[i]]) == first)) return false;
  return true;
}

std::uint8_t TInfoSelection::FirstClosingFlag() const {
  for (std::int32_t i : Sel) {
    const TCadRec& r = Recs[i];
    // Flags from LastOpen upwards mark the final vertex of a run and tell whether the run is open
    // or closed. The result 0 means that no selected record is such a vertex.
    if (r.Kind == CadKind::Vertex && r.PointFlag >= VertexFlag::LastOpen) return r.PointFlag;
  }
  return 0;
}

namespace {
bool HasEndShapes(std::uint8_t Kind) {
  return Kind == CadKind::Line || Kind == CadKind::Circle || Kind == CadKind::Arc || Kind == CadKind::Rectangle ||
         Kind == CadKind::Oval;
}
// An id the pool does not know gives an empty string, so it compares equal to an empty text.
std::string PooledText(const TStrPool& Pool, std::int32_t Id) {
  const std::string* s = Pool.Find(Id);
  return s ? *s : std::string();
}
}  // namespace

// Valid numbers are 0 to 76 without 14. The field is read whatever the record's kind, except where
// a test below says otherwise.
bool TInfoSelection::AllSelectedAgree(std::uint8_t N) const {
  if (Sel.size() < 2) {
    // Repeats the limits of the switch, so a wrong number fails even with an empty or single
    // selection. A test added to the switch has to be allowed here too.
    if (N > 76 || N == 14) throw std::out_of_range("agreement test " + std::to_string(N));
    return true;
  }
  const TCadRec& first = Recs[Sel[0]];
  switch (N) {
    case 0: return AllEqual([](const TCadRec& r) { return r.Attr.FillBG; });
    case 1: return AllEqual([](const TCadRec& r) { return r.Attr.FillUseColSw; });
    case 2: return AllEqual([](const TCadRec& r) { return r.Attr.Fill2UseColSw; });
    case 3:
      // The colour matters only while the switch is 0. Two records that both have switch 1 agree
      // even if their stored colours differ; with switch 0 the colours must match as well. Test 4
      // does the same for the second fill colour and test 11 for the line width.
      if (!AllEqual([](const TCadRec& r) { return r.Attr.FillUseColSw; })) return false;
      return first.Attr.FillUseColSw != 0 || AllEqual([](const TCadRec& r) { return r.Attr.FillCol; });
    case 4:
      if (!AllEqual([](const TCadRec& r) { return r.Attr.Fill2UseColSw; })) return false;
      return first.Attr.Fill2UseColSw != 0 || AllEqual([](const TCadRec& r) { return r.Attr.Fill2Col; });
    case 5:
    case 6: {
      // The vertices of one run share the run's box: they are not compared with each other.
      const bool x = N == 5;
      for (std::size_t i = 1; i < Sel.size(); ++i) {
        const TCadRec& r = Recs[Sel[i]];
        // Only vertices in the group of the first selected record are passed over. A vertex of
        // another group, or a record of another kind, still has its box compared. Tests 27 and 28
        // compare the same fields without this exception.
        if (r.Kind == CadKind::Vertex && first.Kind == CadKind::Vertex && r.Attr.Group == first.Attr.Group) continue;
        if ((x ? r.Box.BaseX : r.Box.BaseY) != (x ? first.Box.BaseX : first.Box.BaseY)) return false;
      }
      return true;
    }
    case 7: return AllEqual([](const TCadRec& r) { return r.Attr.ParentNo; });
    case 8: return AllEqual([](const TCadRec& r) { return r.Attr.LStyle; });
    case 9: return AllEqual([](const TCadRec& r) { return r.Attr.LineUseColSw; });
    case 10: return AllEqual([](const TCadRec& r) { return r.Attr.LineCol; });
    case 11:
      if (!AllEqual([](const TCadRec& r) { return r.Attr.LineUseWidthSw; })) return false;
      return first.Attr.LineUseWidthSw != 0 || AllEqual([](const TCadRec& r) { return r.Attr.LineWidth; });
    case 12: return AllEqual([](const TCadRec& r) { return r.Attr.LineUseWidthSw; });
    case 13: return AllEqual([this](const TCadRec& r) { return ShownPen(r); });
    case 15: return AllEqual([](const TCadRec& r) { return r.Attr.FillPtn; });
    case 16: return AllEqual([](const TCadRec& r) { return r.Attr.Layer; });
    case 17: return AllEqual([](const TCadRec& r) { return r.Attr.GroupL; });
    case 18: return AllEqual([](const TCadRec& r) { return r.Attr.FugoExpNo; });
    case 19: return AllEqual([](const TCadRec& r) { return r.Attr.KijunID; });
    case 20: return AllEqual([](const TCadRec& r) { return r.Attr.ExAttr1; });
    case 21: return AllEqual([](const TCadRec& r) { return r.Attr.ExAttr2; });
    case 22: return AllEqual([](const TCadRec& r) { return r.Attr.ExAttr3; });
    case 23: return AllEqual([](const TCadRec& r) { return r.DspInfo; });
    case 24: return AllEqual([](const TCadRec& r) { return r.Attr.LinkNo; });
    case 25: return AllEqual([](const TCadRec& r) { return r.Attr.Dist; });
    case 26: return AllEqual([](const TCadRec& r) { return r.Attr.Alpha; });
    case 27: return AllEqual([](const TCadRec& r) { return r.Box.BaseX; });
    case 28: return AllEqual([](const TCadRec& r) { return r.Box.BaseY; });
    case 29: return AllEqual([](const TCadRec& r) { return r.Box.Width; });
    case 30: return AllEqual([](const TCadRec& r) { return r.Box.Height; });
    case 31: return AllEqual([](const TCadRec& r) { return r.Box.Angle; });
    case 32: return AllEqual([](const TCadRec& r) { return r.XPitch; });
    case 33: return AllEqual([](const TCadRec& r) { return r.YPitch; });
    case 34: return AllEqual([](const TCadRec& r) { return r.XScale; });
    case 35: return AllEqual([](const TCadRec& r) { return r.YScale; });
    case 36: return AllEqual([](const TCadRec& r) { return r.X; });
    case 37: return AllEqual([](const TCadRec& r) { return r.Y; });
    case 38: return AllEqual([](const TCadRec& r) { return r.Z; });
    case 39: return AllEqual([](const TCadRec& r) { return r.DotType; });
    case 40: return AllEqual([](const TCadRec& r) { return r.DotSize; });
    case 41: return AllEqual([](const TCadRec& r) { return r.DotAngle; });
    case 42: return AllEqual([](const TCadRec& r) { return r.X1; });
    case 43: return AllEqual([](const TCadRec& r) { return r.Y1; });
    case 44: return AllEqual([](const TCadRec& r) { return r.Z1; });
    case 45: return AllEqual([](const TCadRec& r) { return r.X2; });
    case 46: return AllEqual([](const TCadRec& r) { return r.Y2; });
    case 47: return AllEqual([](const TCadRec& r) { return r.Z2; });
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
      // The first record alone decides: if its kind has no end shapes the test agrees without
      // looking further. Otherwise all selected records are compared, whatever their kind.
      if (!HasEndShapes(first.Kind)) return true;
      switch (N) {
        case 48: return AllEqual([](const TCadRec& r) { return r.Edge1; });
        case 49: return AllEqual([](const TCadRec& r) { return r.Edge2; });
        case 50: return AllEqual([](const TCadRec& r) { return r.EdgeSize1; });
        case 51: return AllEqual([](const TCadRec& r) { return r.EdgeSize2; });
        default: return AllEqual([](const TCadRec& r) { return r.EdgeScaleFix; });
      }
    case 53: {
      // The reference value is the first closing flag, not the first record, because the open or
      // closed state sits on the last vertex of a run. One open and one closed run disagree; a
      // selection without such a vertex agrees, since nothing is compared.
      const std::uint8_t flag = FirstClosingFlag();
      for (std::int32_t i : Sel) {
        const TCadRec& r = Recs[i];
        if (r.Kind == CadKind::Vertex && r.PointFlag >= VertexFlag::LastOpen && r.PointFlag != flag) return false;
      }
      return true;
    }
    case 54: return AllEqual([](const TCadRec& r) { return r.CX; });
    case 55: return AllEqual([](const TCadRec& r) { return r.CY; });
    case 56: return AllEqual([](const TCadRec& r) { return r.CZ; });
    case 57: return AllEqual([](const TCadRec& r) { return r.R; });
    case 58: return AllEqual([](const TCadRec& r) { return r.Slant; });
    case 59: return AllEqual([](const TCadRec& r) { return r.FlatRatio; });
    case 60: return AllEqual([](const TCadRec& r) { return r.SA; });
    case 61: return AllEqual([](const TCadRec& r) { return r.EA; });
    case 62: return AllEqual([](const TCadRec& r) { return r.MKX; });
    case 63: return AllEqual([](const TCadRec& r) { return r.MKY; });
    case 64: return AllEqual([](const TCadRec& r) { return r.TextIniID; });
    case 65: return AllEqual([](const TCadRec& r) { return r.Dire; });
    case 66: return AllEqual([](const TCadRec& r) { return r.Posi; });
    case 67: return AllEqual([](const TCadRec& r) { return r.Height; });
    case 68: return AllEqual([](const TCadRec& r) { return r.Width; });
    case 69: return AllEqual([](const TCadRec& r) { return r.Pitch; });
    case 70: return AllEqual([](const TCadRec& r) { return r.Angle; });
    case 71: {
      // Texts are compared by content: equal strings stored under different ids agree. Equal ids
      // are settled without fetching the string again.
      const std::string* text = Pool.Find(first.TextId);
      const std::string s = text ? *text : std::string();
      for (std::size_t i = 1; i < Sel.size(); ++i) {
        const TCadRec& r = Recs[Sel[i]];
        if (r.TextId == first.TextId) continue;  // the same pooled string
        if (PooledText(Pool, r.TextId) != s) return false;
      }
      return true;
    }
    case 72: {
      const std::string s = PooledText(Pool, first.FontId);
      for (std::size_t i = 1; i < Sel.size(); ++i) {
        const TCadRec& r = Recs[Sel[i]];
        if (r.FontId != first.FontId && PooledText(Pool, r.FontId) != s) return false;
      }
      return true;
    }
    case 73: return AllEqual([](const TCadRec& r) { return r.OutLine; });
    case 74: return AllEqual([](const TCadRec& r) { return r.Horizontal; });
    case 75: return AllEqual([](const TCadRec& r) { return r.Vertical; });
    case 76: {
      const Extended len = EntityLength(Sel[0]);
      for (std::size_t i = 1; i < Sel.size(); ++i) {
        const TCadRec& r = Recs[Sel[i]];
        // Different kinds never agree on length, even when the figures would match.
        if (r.Kind != first.Kind) return false;
        // EntityLength reports a run's whole length at its first vertex and 0 at the others, so
        // comparing the later vertices would make a single selected run disagree with itself.
        if (r.Kind == CadKind::Vertex && r.PointFlag != VertexFlag::First) continue;
        // Lengths are results of calculation, so they are compared within a tolerance, unlike the
        // stored values above.
        if (!IsEqualTol(EntityLength(Sel[i]), len, LibEpsilon)) return false;
      }
      return true;
    }
    default: throw std::out_of_range("agreement test " + std::to_string(N));
  }
}

// Gives a length for lines, circles, arcs and the first vertex of a run; other records give 0.
// Index counts from 1, as in Scan.
Extended TInfoSelection::EntityLength(std::int32_t Index) const {
  const TCadRec& r = Recs[Index];
  Extended len = 0;
  switch (r.Kind) {
    case CadKind::Line: len = std::hypot(Extended(r.X2) - r.X1, Extended(r.Y2) - r.Y1); break;
    case CadKind::Circle:
    case CadKind::Arc: {
      TCadPrim prim{};
      RecToPrim(r, prim, 0, 0);
      len = PrimArcLength(prim);
      break;
    }
    case CadKind::Vertex: {
      if (r.PointFlag != VertexFlag::First) break;
      const auto segment = [](const TCadRec& A, const TCadRec& B) -> Extended {
        // When the control points coincide with their vertices the curve is a straight line, so
        // the distance replaces the costlier curve calculation.
        const bool straight = IsEqualTol(A.OutX, A.X, LibEpsilon) && IsEqualTol(A.OutY, A.Y, LibEpsilon) &&
                              IsEqualTol(B.InX, B.X, LibEpsilon) && IsEqualTol(B.InY, B.Y, LibEpsilon);
        if (straight) return std::hypot(Extended(B.X) - A.X, Extended(B.Y) - A.Y);
        return BezierLength({A.X, A.Y}, {A.OutX, A.OutY}, {B.InX, B.InY}, {B.X, B.Y}, 10000);
      };
      std::int32_t i = Index;
      // Stopping one short of the count keeps the access to the following record inside the table.
      while (i < Recs.Count()) {
        const TCadRec& next = Recs[i + 1];
        // A damaged run without its end stops before the next run's first vertex.
        if (next.Kind != CadKind::Vertex || next.PointFlag == VertexFlag::First) break;
        len += segment(Recs[i], next);
        ++i;
        if (next.PointFlag >= VertexFlag::LastOpen) {
          // A closed run has one more segment, from the last vertex back to the first, which the
          // loop has not added. A square of side 10 with four vertices collects 30 in the loop and
          // about 10 here; left open it stays at 30.
          if (next.PointFlag == VertexFlag::LastClosed) {
            const TCadRec& a = next;
            len += BezierLength({a.X, a.Y}, {a.OutX, a.OutY}, {r.InX, r.InY}, {r.X, r.Y}, 10000);
          }
          break;
        }
      }
      break;
    }
    default: return 0;
  }
  const std::int32_t area = r.Attr.ParentNo;
  // Applies the same ratio as K in InfoAreaScale: a length of 50 with ScaleDen 100 and Scale 1
  // becomes 5000. If the area is not in the table the length stays unscaled; a negative number
  // also fails the test, because the conversion makes it very large.
  if (std::size_t(area) < Areas.size()) len = len * Areas[std::size_t(area)].ScaleDen / Areas[std::size_t(area)].Scale;
  return len;
}
