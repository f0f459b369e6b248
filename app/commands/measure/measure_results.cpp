/*
 * Turns a measured path or a picked element into the panel's values and the grid's cells.
 * ComputeMeasureResult hands its input to a TResultBuilder, whose constructor settles the unit
 * factors, the sheet scale and the number of usable records; Build then runs the one method that
 * belongs to the kind. Sums and products stay unrounded until they are written to a cell or field,
 * so rounding errors do not pile up in totals. A damaged scale travels through the arithmetic as
 * NaN and surfaces as "---". ComposeMeasureText works later, from the finished field values.
 */
#include "app/commands/measure/measure_results.h"

#include <algorithm>
#include <cmath>

#include "app/commands/preview/host_utilities.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/geometry/cad_prim_build.h"
#include "model/geometry/curve_length.h"
#include "model/geometry/env_geometry.h"
#include "platform/float_text.h"

namespace {

constexpr double RadPerDeg = M_PI / 180.0;
// A value whose scaled form leaves the 64-bit integers cannot be rounded to decimals;
// it has no fraction left to round anyway.
constexpr Extended RoundableLimit = 9.0e18L;

// Rows 0..2 become modes 1..3. The clamp turns the -1 of a combo box without a selection into row
// 0.
std::uint8_t RoundingMode(const TMeasureLook& L) { return std::uint8_t(std::clamp(L.Rounding, 0, 2) + 1); }
std::uint8_t Decimals(const TMeasureLook& L) { return std::uint8_t(std::clamp(L.Digits, 0, 15)); }

// With 2 decimals the limit is reached at 9.0e16. NaN and infinity fail the comparison too, so
// they are never roundable.
bool Roundable(const TMeasureLook& L, Extended X) {
  return std::fabs(X) * std::pow(10.0L, Decimals(L)) < RoundableLimit;
}

std::string IntText(std::int64_t V) { return std::to_string(V); }

// The angle's own text, without alignment.
std::string RawAngleText(const TMeasureLook& L, double Degrees) {
  // Must come before RadToDMS, which delivers integers and could not express a value that is not
  // finite.
  if (!std::isfinite(Degrees)) return "---";
  if (!L.Dms) return MeasureRoundedText(L, Degrees) + "°";
  std::int32_t d = 0, m = 0, s = 0;
  RadToDMS(Degrees * RadPerDeg, d, m, s);
  // Two digits with a leading zero: 5 becomes "005" and then "05", 12 becomes "0012" and then
  // "12".
  const auto two = [](std::int32_t V) {
    const std::string t = "00" + std::to_string(V);
    return t.substr(t.size() - 2);
  };
  // RadToDMS keeps the sign on the degrees alone: below one degree it would be lost.
  const std::string sign = Degrees < 0 && d == 0 && (m != 0 || s != 0) ? "-" : "";
  // For example -0.5 degrees gives d = 0, m = 30 and reads "-0°30′00″".
  return sign + std::to_string(d) + "°" + two(m) + "′" + two(s) + "″";
}

struct TScale {
  Extended Ratio = 1;  // D / N: real length of one sheet millimetre
  bool Sound = true;
};

// A damaged write area (scale or denominator not above 0) has no real lengths.
TScale ScaleOf(const TMeasureInput& In) {
  TScale s;
  // Written as a negated comparison so that a NaN scale is caught as well.
  if (!(In.ScaleNum > 0) || !std::isfinite(In.ScaleNum) || In.ScaleDen <= 0) {
    s.Sound = false;
    s.Ratio = std::numeric_limits<Extended>::quiet_NaN();
    return s;
  }
  // A 1:100 area has N = 1 and D = 100, so the ratio is 100.
  s.Ratio = Extended(In.ScaleDen) / In.ScaleNum;
  return s;
}

// Built for a single Build call. It keeps references to the input and the look, so both must
// outlive that call; the output holds copies and depends on neither.
class TResultBuilder {
public:
  TResultBuilder(const TMeasureInput& In, const TMeasureLook& Look) : In(In), L(Look) {
    U = MeasureLengthFactor(L.Unit);
    A = MeasureAreaFactor(L.Unit);
    R = ScaleOf(In).Ratio;
    // Limits the count to the records that exist, so Rec(1) to Rec(n) stay in range; without a
    // path n is 0.
    n = In.Recs ? std::clamp<std::int32_t>(In.Count, 0, In.Recs->Count()) : 0;
  }

  TMeasureOutput Build() {
    switch (In.Kind) {
      case MeasureKind::Distance: Distance(); break;
      case MeasureKind::Circle: Circumference(); break;
      case MeasureKind::Angle: Angle(); break;
      case MeasureKind::Coordinate: Coordinates(); break;
      case MeasureKind::Polygon: Polygon(); break;
      case MeasureKind::CircleArea: CircleArea(); break;
      default: break;
    }
    // The two numeric fields stand or fall together: if either is not finite, both become 0 and
    // FieldsFinite records it. The cells are already written by then and keep their "---".
    Out.FieldsFinite = std::isfinite(Out.TotalDist) && std::isfinite(Out.Dist);
    if (!Out.FieldsFinite) Out.TotalDist = Out.Dist = 0;
    return Out;
  }

private:
  const TCadRec& Rec(std::int32_t I) const { return (*In.Recs)[I]; }
  // 25 mm on a 1:100 sheet, shown in metres: 25 * 100 * 0.001 = 2.5.
  Extended Real(Extended PaperLength) const { return PaperLength * R * U; }
  // Row 0 is the header, so a cell in row 3 needs 4 rows.
  void Cell(std::int32_t Row, std::int32_t Col, std::string Text) {
    Out.RowsNeeded = std::max(Out.RowsNeeded, Row + 1);
    Out.Cells.push_back({Row, Col, std::move(Text)});
  }
  std::string Rounded(Extended X) const { return MeasureRoundedText(L, X); }
  double Value(Extended X) const { return double(MeasureRounded(L, X)); }

  // One row per section. HasValues is set even for an empty path, so the fields go back to zero
  // when no section is left.
  void Distance() {
    Out.HasValues = true;
    Out.Kakudo = L.Dms ? RightAligned("0°0′0″", 15) : RightAligned("0", 15);
    Extended total = 0, section = 0;
    std::string angle;
    double previous = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const TCadRec& r = Rec(i);
      section = Real(DistPointToPoint(r.X1, r.Y1, r.X2, r.Y2));
      // Adds the unrounded section: three sections of 0.334 at two decimals, rounded half up, each
      // show 0.33, while the total shows 1.00 and not 0.99.
      total += section;
      const double a = double(GetLineAngle(r.X1, r.Y1, r.X2, r.Y2) / RadPerDeg);
      double shown = a;
      // The first section has no predecessor and shows its own direction, made positive (-90
      // becomes 270); later ones show the turn from the section before.
      if (L.Interior) shown = i == 1 ? (a < 0 ? a + 360 : a) : TurnAngle(previous, a);
      // Keeps the plain direction, not the shown angle; otherwise the next turn would be measured
      // from a turn.
      previous = a;
      angle = MeasureAngleText(L, shown);
      Cell(i, 0, IntText(i));
      Cell(i, 1, Rounded(section));
      Cell(i, 2, angle);
      Cell(i, 3, Rounded(total));
    }
    if (n == 0) return;
    Out.Dist = Value(section);
    Out.TotalDist = Value(total);
    Out.Kakudo = angle;
  }

  // Without an element HasValues stays false, and the caller leaves the old values standing.
  void Circumference() {
    if (!In.Element) return;
    Out.HasValues = true;
    TCadPrim prim;
    RecToPrim(*In.Element, prim, 0, 0);
    const Extended length = Real(PrimArcLength(prim));
    Cell(1, 0, "1");
    Cell(1, 1, Rounded(length));
    Out.TotalDist = Value(length);
  }

  void Angle() {
    Out.HasValues = true;
    // While the third point is being shown the turn follows the two rays; otherwise the last
    // completed one is used.
    const double turn = In.AngleRunning ? TurnAngle(In.RayStartDeg, In.RayEndDeg) : In.AngleResult;
    // The turn is the deviation from going straight on, so a turn of 60 reads as 120 and a turn of
    // 0 as 180.
    const std::string raw = RawAngleText(L, 180 - turn);
    // Decimal notation keeps at least two leading blanks even for a long text: 14 bytes give a
    // width of 16.
    Out.Kakudo = RightAligned(raw, std::max<std::size_t>(15, raw.size() + (L.Dms ? 0 : 2)));
    Cell(1, 0, "1");
    Cell(1, 1, Out.Kakudo);
  }

  // Each row is its record's end relative to that record's own start; nothing is summed. The
  // fields take the last row, or zeros for an empty path.
  void Coordinates() {
    Out.HasValues = true;
    Out.Kakudo = L.Dms ? RightAligned("0°0′0″", 15) : RightAligned("0°", 15);
    Extended x = 0, y = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
      const TCadRec& r = Rec(i);
      x = Real(Extended(r.X2) - r.X1);
      y = Real(Extended(r.Y2) - r.Y1);
      Out.Kakudo = MeasureAngleText(L, double(GetLineAngle(r.X1, r.Y1, r.X2, r.Y2) / RadPerDeg));
      Cell(i, 0, IntText(i));
      Cell(i, 1, Rounded(x));
      Cell(i, 2, Rounded(y));
      Cell(i, 3, Out.Kakudo);
    }
    Out.TotalDist = Value(x);
    Out.Dist = Value(y);
  }

  // The vertices of the polygon times D / N: the first point, then every record's end.
  TPoint2D Vertex(std::int32_t J) const {
    // Vertex J is the end of record J - 1, so n records give n + 1 vertices. The unit is left out
    // here because lengths need U and areas need A.
    const TPoint2D v = J == 1 ? (n > 0 ? TPoint2D{Rec(1).X1, Rec(1).Y1} : In.FirstPoint)
                              : TPoint2D{Rec(J - 1).X2, Rec(J - 1).Y2};
    return {double(v.X * R), double(v.Y * R)};
  }

  // Row j lists vertex j (1 .. Count + 1) and, from the third vertex on, the area of
  // the outline through vertices 1 .. j; the centroid of the whole outline follows
  // under its own labels.
  void Polygon() {
    Out.HasValues = true;
    if (n == 0 && In.Step == MeasureStep::First) {
      // Nothing given yet.
      Out.Kakudo = RightAligned("0", 15);
      return;
    }
    const TPoint2D first = Vertex(1);
    // The prefix outlines share their edges: the running sums give each one's area
    // and centroid with the closing edge added to a copy.
    TPolygonMoments open;
    double cx = 0, cy = 0;
    for (std::int32_t j = 1; j <= n + 1; ++j) {
      const TPoint2D v = Vertex(j);
      if (j <= n) Cell(j, 0, IntText(j));
      Cell(j, 1, Rounded(v.X * U));
      Cell(j, 2, Rounded(v.Y * U));
      if (j == 1) continue;
      open.AddEdge(Vertex(j - 1), v);
      double area = 0;
      // Reset on each pass, since two vertices enclose no area and have no centroid here.
      cx = cy = 0;
      if (j > 2) {
        TPolygonMoments closed = open;
        closed.AddEdge(v, first);
        area = closed.Result(cx, cy);
      }
      // For a 10 by 10 square at scale 1 in mm, row 3 shows the triangle's 50 and row 4 the full
      // 100. The absolute value makes the drawing direction irrelevant.
      Cell(j, 3, RightAligned(Rounded(std::fabs(Extended(area)) * A), 15));
    }
    // Only the first point is given: its row is already written, and the centroid rows get zeros
    // as placeholders.
    if (n == 0) {
      Out.Kakudo = RightAligned("0", 15);
      Cell(2, 1, "重心X");
      Cell(2, 2, "重心Y");
      Cell(3, 1, "0");
      Cell(3, 2, "0");
      return;
    }
    Out.TotalDist = Value(cx * U);
    Out.Dist = Value(cy * U);
    // The last cell is still the area of the whole outline here; this must be read before the
    // centroid cells are appended.
    Out.Kakudo = Out.Cells.back().Text;
    // Follows the vertex rows 1 .. n + 1: with n = 2 the labels are in row 4 and the values in row
    // 5.
    Cell(n + 2, 1, "重心X");
    Cell(n + 2, 2, "重心Y");
    Cell(n + 3, 1, Rounded(cx * U));
    Cell(n + 3, 2, Rounded(cy * U));
  }

  void CircleArea() {
    if (!In.Element) return;
    Out.HasValues = true;
    const TCadRec& e = *In.Element;
    Extended area = 0;
    if (e.FlatRatio == 1.0) {
      const Extended r = Extended(e.R) * R;
      const double sweep = ArcSweepAngle(e.SA / RadPerDeg, e.EA / RadPerDeg, e.R);
      // An arc counts as its sector: radius 10 and sweep 90 give 100 * pi * 90 / 360 = 78.54. A
      // sweep of 0 means the full circle.
      area = sweep > 0 ? r * r * M_PI * sweep / 360 : r * r * M_PI;
    } else {
      // EllipseArea takes full axes, hence the doubled radius. R is the scale ratio, not e.R, and
      // an area needs it squared.
      area = EllipseArea(2 * Extended(e.R), 2 * Extended(e.R) * e.FlatRatio) * R * R;
    }
    Out.TotalDist = Value(e.CX * R * U);
    Out.Dist = Value(e.CY * R * U);
    const Extended shown = MeasureRounded(L, area * A);
    const std::string t = std::isfinite(double(shown)) ? FloatToStrGeneral(shown) : std::string("---");
    Out.Kakudo = RightAligned(t, 15);
    Cell(1, 0, "1");
    // Tested here because Build zeroes a field that is not finite only afterwards.
    Cell(1, 1, std::isfinite(Out.TotalDist) ? FloatToStrGeneral(Out.TotalDist) : std::string("---"));
    Cell(1, 2, std::isfinite(Out.Dist) ? FloatToStrGeneral(Out.Dist) : std::string("---"));
    Cell(1, 3, Out.Kakudo);
  }

  const TMeasureInput& In;
  const TMeasureLook& L;
  Extended U = 1, A = 1, R = 1;
  std::int32_t n = 0;
  TMeasureOutput Out;
};

}  // namespace

std::vector<std::string> MeasureHeader(std::uint8_t Kind) {
  switch (Kind) {
    case MeasureKind::Distance: return {"No.", "区間距離", "区間角度", "累計距離"};
    case MeasureKind::Circle: return {"No.", "円周距離", "", ""};
    case MeasureKind::Angle: return {"No.", "角度", "", ""};
    case MeasureKind::Coordinate: return {"No.", "X座標", "Y座標", "角度"};
    case MeasureKind::Polygon: return {"No.", "X座標", "Y座標", "面積"};
    case MeasureKind::CircleArea: return {"No.", "中心X", "中心Y", "面積"};
    default: return {"", "", "", ""};
  }
}

double MeasureLengthFactor(int Unit) { return MeasureUnitFactorOfRow(Unit); }

// Squared because it converts an area: in cm it is 0.01, so 100 square millimetres become 1.
double MeasureAreaFactor(int Unit) {
  const double u = MeasureLengthFactor(Unit);
  return u * u;
}

std::string MeasureUnitLabel(int Unit) {
  switch (Unit) {
    case 0: return "mm";
    case 1: return "cm";
    case 2: return " m";
    default: return "";
  }
}

Extended MeasureRounded(const TMeasureLook& Look, Extended X) {
  if (!std::isfinite(X) || !Roundable(Look, X)) return X;
  return RoundToDigits(RoundingMode(Look), Decimals(Look), X);
}

std::string MeasureRoundedText(const TMeasureLook& Look, Extended X) {
  // Comes before the Roundable test, which also rejects these values and would pass them on as
  // ordinary large numbers.
  if (!std::isfinite(X)) return "---";
  if (!Roundable(Look, X)) return FloatToStrGeneral(X);
  return RoundToDigitsStr(RoundingMode(Look), Decimals(Look), X);
}

std::string RightAligned(const std::string& Text, std::size_t Width) {
  return Text.size() >= Width ? Text : std::string(Width - Text.size(), ' ') + Text;
}

std::string MeasureAngleText(const TMeasureLook& Look, double Degrees, std::size_t Width) {
  return RightAligned(RawAngleText(Look, Degrees), Width);
}

TMeasureOutput ComputeMeasureResult(const TMeasureInput& In, const TMeasureLook& Look) {
  return TResultBuilder(In, Look).Build();
}

std::string ComposeMeasureText(std::uint8_t Kind, int Unit, bool Table, double Total, double Dist,
                               const std::string& Kakudo) {
  static const char* const lengths[3] = {"mm", "cm", "m"};
  static const char* const areas[3] = {"m㎡", "c㎡", "㎡"};
  static const char* const tableAreas[3] = {"mm2", "cm2", "㎡"};
  const bool known = Unit >= 0 && Unit <= 2;
  const std::size_t a = Kakudo.find_first_not_of(' ');
  // Strips the padding of RightAligned; a text of blanks alone gives an empty string. A polygon's
  // "   100.00" thus becomes "100.00mm2" in a table with unit row 0.
  const std::string trimmed = a == std::string::npos ? std::string() : Kakudo.substr(a, Kakudo.find_last_not_of(' ') - a + 1);
  switch (Kind) {
    case MeasureKind::Distance:
    case MeasureKind::Circle: return FloatToStrGeneral(Total) + (known ? lengths[Unit] : "");
    case MeasureKind::Angle: return trimmed;
    case MeasureKind::Coordinate: return "X:" + FloatToStrGeneral(Total) + ", Y:" + FloatToStrGeneral(Dist);
    case MeasureKind::Polygon:
    case MeasureKind::CircleArea: return trimmed + (known ? (Table ? tableAreas[Unit] : areas[Unit]) : "");
    default: return std::string();
  }
}
