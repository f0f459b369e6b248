/*
 * Turns measured dimensions into drawing records: lines, arcs, points and value texts appended to
 * one record array. Each builder makes a TDimWriter, which advances the caller's id counter,
 * converts sheet coordinates to those of the area and fills in terminators; the builder then adds
 * its parts and marks them with a part and an option code. Finish comes last, because only then
 * does the caller's Added receive the number of new records. Items are read from index 1 on, and
 * every value text passes through AddDimTextRec, which completes the record appended last.
 */
#include "model/dimensions/dimension_builders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/text/text_layout.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct TVec {
  double X = 0;
  double Y = 0;
};
TVec operator+(TVec A, TVec B) { return {A.X + B.X, A.Y + B.Y}; }
TVec operator-(TVec A, TVec B) { return {A.X - B.X, A.Y - B.Y}; }
TVec operator*(TVec A, double K) { return {A.X * K, A.Y * K}; }
TVec UnitAt(double Rad) { return {std::cos(Rad), std::sin(Rad)}; }
double Length(TVec A) { return std::hypot(A.X, A.Y); }
double Rad(double Deg) { return Deg * Pi / 180; }
double Deg(double Rad) { return Rad * 180 / Pi; }
double Sign(double V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }
// Into [0, 360); NaN stays NaN.
double Norm360(double D) {
  D = std::fmod(D, 360.0);
  // fmod keeps the sign of its first argument: -450 gives -90 here, which becomes 270.
  return D < 0 ? D + 360 : D;
}
// Direction of A -> B in degrees, [0, 360).
double DirDeg(TVec A, TVec B) { return Norm360(Deg(std::atan2(B.Y - A.Y, B.X - A.X))); }
// Directions above 90 and up to 270 degrees read upside down. The margin keeps a
// direction that is 90 or 270 degrees but for rounding (a chord between the ends of an
// arc symmetric about an axis) on its side of the rule.
bool ReadsBackwards(double D) { return D > 90 + 1e-9 && D <= 270 + 1e-9; }
// The direction turned so that a text reads upright.
double UprightDeg(double D) { return ReadsBackwards(D) ? D - 180 : D; }
// Kinds 11 to 13 are the counterparts of 1 to 3 that BuildSingleDimension swaps in when the arrows
// have to be reversed.
bool IsArrowKind(std::uint8_t K) { return (K >= 1 && K <= 3) || (K >= 11 && K <= 13); }
// The kinds drawn at the arrow size; the others take the dot size.
bool TakesArrowSize(std::uint8_t K) { return (K >= 1 && K <= 3) || (K >= 6 && K <= 13); }

// Half the estimated length of a value text: its bytes times the character width (the
// height for an automatic width) halved, plus the spacing between its characters.
double EstimatedTextLength(const std::string& Text, const TIni_MojiSyu& Style) {
  const double size = Style.Width == 0 ? Style.Height : Style.Width;
  // Counting bytes gives a double-byte character the full width and a single-byte one half of it.
  // Three double-byte characters of width 4 and spacing 1 give 6 * 4 / 2 + 2 = 14.
  double e = static_cast<double>(Text.size()) * size / 2;
  const std::int32_t chars = LengthMB(Text);
  if (chars > 0) e += Style.Spacing * (chars - 1);
  return e;
}

// The record steps shared by the builders: reserving and finishing records, putting
// lines, arcs, points and the value text into them, all in sheet coordinates that are
// stored relative to the attribute block's area.
class TDimWriter {
public:
  TDimWriter(bool BumpId, std::uint32_t& NextId, std::int32_t GroupNo, std::int32_t& Added,
             const TAry_CadCutArea& Areas, TAry_CadRec& Recs, const TCadAttr& Attr)
      : NextId(NextId), Added(Added), Recs(Recs), Attr(Attr), GroupNo(GroupNo) {
    // With BumpId one id is skipped before the first record; without it the first record takes
    // NextId as passed in.
    if (BumpId) Advance();
    const std::size_t area = Attr.ParentNo;
    // An area number outside the table leaves the offset at 0 and the scale at 1, so sheet
    // coordinates are then stored unchanged.
    if (area < Areas.size()) {
      const TCadCutArea& a = Areas[area];
      // The offset is subtracted from every stored coordinate: with OrgX 100 and Left 20 it is 80,
      // and a sheet X of 130 is stored as 50.
      Offset = {a.OrgX - a.Left, a.OrgY - a.Bottom};
      if (a.ScaleDen != 0) AreaScale = a.Scale / a.ScaleDen;
    }
    // Added stays 0 until Finish sets it from the difference to First.
    Added = 0;
    First = Recs.Count();
    // Grows by doubling: a build into a large drawing never copies the whole array.
    Recs.ReserveMore(8);
  }

  // Terminator kinds and sizes of the build (kinds from the settings when asked).
  void SetTerminators(const TDimBuild& B, bool KindsFromSettings) {
    // With UseIni the sizes come from the settings, but the kinds only when KindsFromSettings is
    // set as well: BuildSingleDimension chooses its kinds itself and asks for the sizes alone.
    double s1 = B.EndSize1, s2 = B.EndSize2;
    Kind1 = B.EndKind1;
    Kind2 = B.EndKind2;
    if (B.UseIni) {
      const std::uint8_t g = DrawingSettings.DimStopKind;
      s1 = s2 = TakesArrowSize(g) ? DrawingSettings.DimArrowSize : DrawingSettings.DimCircleSize;
      if (KindsFromSettings) Kind1 = Kind2 = g;
    }
    // The scaling depends on the kind, so both kinds have to be settled first. Kinds handed to
    // Terminate later do not change these sizes.
    Size1 = DimTerminatorScale(Kind1, s1);
    Size2 = DimTerminatorScale(Kind2, s2);
  }

  // Reserves and finishes the next record; the reference holds until the next call.
  TCadRec& Next() {
    TCadRec& r = Recs.Append();
    r.Attr = Attr;
    r.Attr.LStyle = LineStyle::Solid;
    r.Attr.Group = GroupNo;
    // The record takes the current id and the counter moves on, so between calls NextId is the
    // next unused id.
    r.Handle = NextId;
    Advance();
    return r;
  }
  // Gives the last reserved record back; its id stays used.
  void Drop() { Recs.SetLength(Recs.Count() - 1); }

  TCadRec& Line(TVec A, TVec B) {
    TCadRec& r = Next();
    r.Kind = CadKind::Line;
    r.X1 = A.X - Offset.X;
    r.Y1 = A.Y - Offset.Y;
    r.X2 = B.X - Offset.X;
    r.Y2 = B.Y - Offset.Y;
    r.EdgeScaleFix = DrawingSettings.LineEndSizeScaleFixed;
    // The extents are worked out from the coordinates in the record, so this has to follow their
    // assignment.
    UpdateLineExtents(r);
    return r;
  }
  TCadRec& Arc(TVec C, double R, double SA, double EA) {
    TCadRec& r = Next();
    r.Kind = CadKind::Arc;
    r.CX = C.X - Offset.X;
    r.CY = C.Y - Offset.Y;
    r.R = R;
    r.SA = SA;
    r.EA = EA;
    r.Slant = 0;
    r.FlatRatio = 1;
    r.EdgeScaleFix = DrawingSettings.LineEndSizeScaleFixed;
    UpdateArcExtents(r);
    return r;
  }
  TCadRec& Point(TVec P) {
    TCadRec& r = Next();
    r.Kind = CadKind::Point;
    r.X = P.X - Offset.X;
    r.Y = P.Y - Offset.Y;
    UpdatePointExtents(r);
    // Replaces the Solid set by Next: the measured points are kept as records without showing in
    // the drawing.
    r.Attr.LStyle = LineStyle::Invisible;
    return r;
  }
  TCadRec& Text(const TDimBuild& B, TVec Anchor, double AngleRad, std::uint8_t BaseType, const std::string& S) {
    // The angle has to be in the record before AddDimTextRec runs, which completes the last record
    // and reads its angle to place the end of the text.
    Next().Angle = AngleRad;
    AddDimTextRec(B.Box, BaseType, B.TextStyle, Anchor.X - Offset.X, Anchor.Y - Offset.Y, S, Recs, B.Pool,
                  B.Styles);
    return Recs.Last();
  }
  void Terminate(TCadRec& R, std::uint8_t K1, std::uint8_t K2) const {
    R.Edge1 = K1;
    R.Edge2 = K2;
    R.EdgeSize1 = Size1;
    R.EdgeSize2 = Size2;
  }
  // Part says which piece of a dimension the record is, and DimensionShownColour tests it. Option
  // tells the form: 0 and 1 linear, 2 to 9 radius and diameter, 11 and 12 arc length, 13 centre
  // mark; angle dimensions use 4.
  static void Mark(TCadRec& R, std::uint8_t Part, std::uint8_t Option) {
    R.Attr.GeAttr1 = Part;
    R.Attr.GeAttr2 = Option;
  }
  void Finish() { Added = Recs.Count() - First; }

  double AreaScale = 1;
  std::uint8_t Kind1 = 0, Kind2 = 0;
  double Size1 = 0, Size2 = 0;

private:
  void Advance() {
    // Stops before the counter wraps to 0 and ids already given out are used again.
    if (NextId == std::numeric_limits<std::uint32_t>::max()) throw std::overflow_error("entity id counter overflow");
    ++NextId;
  }

  std::uint32_t& NextId;
  std::int32_t& Added;
  TAry_CadRec& Recs;
  // Held as a copy, so it stays valid even when the caller's attribute block lies in a record of
  // Recs and growing the array moves it.
  const TCadAttr Attr;
  const std::int32_t GroupNo;
  TVec Offset;
  std::int32_t First = 0;
};

// For builders that draw terminators; BuildCircleCentreMark needs none and constructs its writer
// directly.
TDimWriter MakeWriter(const TDimBuild& B, bool KindsFromSettings) {
  TDimWriter w(B.BumpId, B.NextId, B.GroupNo, B.Added, B.Areas, B.Recs, B.Attr);
  w.SetTerminators(B, KindsFromSettings);
  return w;
}

// Slot 0 of Items is not an item, so the highest usable index is the size less one: an ItemCount
// of 5 with four slots builds items 1 to 3.
std::int32_t ItemsToBuild(const TDimBuild& B) {
  return std::clamp<std::int32_t>(B.ItemCount, 0, static_cast<std::int32_t>(B.Items.size()) - 1);
}

bool ShowsText(const TSunpoItem& Item) { return !Item.ValueText.empty() && (Item.Show == 1 || Item.Show == 2); }

// The value text at the middle of an arc about C from SA to EA (radians), reading
// along the chord, lifted off the arc.
void ArcValueText(TDimWriter& W, const TDimBuild& B, const TSunpoItem& Item, TVec C, double R, double SA,
                  double EA, std::uint8_t Option) {
  const double a = Norm360(Deg(SA));
  double b = Norm360(Deg(EA));
  // An arc that passes through 0 degrees needs an end above its start: from 350 to 10 the end
  // becomes 370 and the middle 360, not 180.
  if (a > b) b += 360;
  const double m = a + (b - a) / 2;
  const TVec mid = C + UnitAt(Rad(m)) * R;
  // The text is lifted to its own upper side, not away from the centre. From 0 to 90 degrees the
  // chord runs at 135, is turned to -45, and the lift goes outwards at 45; from 180 to 270 the
  // chord runs at 315 and the same lift points towards the centre.
  const double angle = UprightDeg(DirDeg(C + UnitAt(SA) * R, C + UnitAt(EA) * R));
  const TVec anchor = mid + UnitAt(Rad(angle + 90)) * DrawingSettings.DimTextLift;
  TDimWriter::Mark(W.Text(B, anchor, Rad(angle), 6, DimValueString(Item)), DimPart::ValueText, Option);
}

// One linear dimension from S; returns the end of its dimension line.
TVec AddLinearDimension(TDimWriter& W, const TDimBuild& B, const TSunpoItem& Item, std::uint8_t Style,
                        std::uint8_t LeadOut, bool Fixed, double Gap, double Ov, double E1, double E2, TVec P1,
                        TVec P2, TVec S) {
  const std::uint8_t option = Fixed ? 0 : 1;
  // Pattern 0 writes no dimension line, 1 the line alone, 2 extension lines reaching to the
  // measured points, 3 extension lines centred about the dimension line. Style 4 is drawn as 2,
  // anything above as 1.
  const std::uint8_t pattern = Style == 4 ? 2 : Style > 4 ? 1 : Style;
  // E1 is signed: it tells on which side of the dimension line the measured points lie. Gap and
  // overshoot take its sign, so both work the same way on either side.
  const double s = Sign(E1);
  const TVec u = UnitAt(Rad(Item.Angle));
  const TVec n = {-u.Y, u.X};
  // From the measured value to the length on the sheet: 5000 in an area of scale 1/100 gives 50.
  const double length = Item.Value * W.AreaScale;
  const TVec T = S + u * length;
  const std::string text = DimValueString(Item);
  const TIni_MojiSyu& style = B.Styles[B.TextStyle];
  const std::uint8_t mode = DrawingSettings.DimAutoLeaderSw;

  // An extension line at Base for the measured point Dist away.
  auto extension = [&](TVec Base, double Dist, std::uint8_t Part) {
    // With Dist 20, Gap 2 and Ov 3 the line runs from 18 on the measured side to 3 beyond the
    // dimension line. Pattern 3 shifts the same length of 21 to run from 8 to -13.
    if (pattern == 2) TDimWriter::Mark(W.Line(Base + n * (Dist - s * Gap), Base - n * (s * Ov)), Part, option);
    if (pattern == 3)
      TDimWriter::Mark(W.Line(Base + n * (Dist / 2 - s * Gap), Base - n * (Dist / 2 + s * Ov)), Part, option);
  };
  extension(S, E1, DimPart::ExtLine1);
  if (pattern == 0 || pattern == 1) {
    W.Next();  // reserved and given back: the id stays used
    W.Drop();
  }
  if (pattern != 0) {
    // The line has to be terminated and marked before the next record is appended, because the
    // reference does not outlive that.
    TCadRec& line = W.Line(S, T);
    W.Terminate(line, W.Kind1, W.Kind2);
    TDimWriter::Mark(line, DimPart::DimLine, option);
    TDimWriter::Mark(W.Point(P1), DimPart::Point1, option);
    TDimWriter::Mark(W.Point(P2), DimPart::Point2, option);
    const double estimated = EstimatedTextLength(text, style);
    // Modes 1 and 2 lead out whenever the item and the caller allow it, 3 and 4 only when the text
    // is at least as long as the line, say an estimated 14 on a line of 10. Odd modes extend the
    // start, even ones the end.
    if (mode >= 1 && mode <= 4 && Item.LeadOutOk == 1 && LeadOut == 1 && (mode <= 2 || estimated >= length)) {
      // A LeaderDistance of exactly 999 is no distance: it asks for a leader as long as the
      // estimated text.
      const double d = DrawingSettings.LeaderDistance == 999.0 ? estimated : DrawingSettings.LeaderDistance;
      if (mode == 1 || mode == 3)
        TDimWriter::Mark(W.Line(S, S - u * d), DimPart::LeadStart, option);
      else
        TDimWriter::Mark(W.Line(T + u * std::fabs(d), T), DimPart::LeadEnd, option);
    }
  }
  if (ShowsText(Item)) {
    double x = 0, y = 0, angle = 0, e = 0;
    PlaceDimText(6, text, S.X, S.Y, T.X, T.Y, style.Width, style.Height, style.Spacing, mode, x, y, angle, e);
    TDimWriter::Mark(W.Text(B, {x, y}, angle, 6, text), DimPart::ValueText, option);
  }
  if (pattern == 2 || pattern == 3) extension(T, E2, DimPart::ExtLine2);
  // BuildSerialDimension starts the next item here, which joins the lines into a chain.
  return T;
}

void AddArcLengthDimension(TDimWriter& W, const TDimBuild& B, const TSunpoItem& Item, std::uint8_t Style,
                           double PickedR, TVec C, double R, double SA, double EA, double E, double Gap, double Ov,
                           bool Fixed) {
  const std::uint8_t option = Fixed ? 11 : 12;
  const std::uint8_t pattern = Style == 4 ? 2 : Style > 4 ? 1 : Style;
  // P and Q lie on the picked arc, S and T at the same angles on the dimension arc; the extension
  // lines join them.
  const TVec P = C + UnitAt(SA) * PickedR, Q = C + UnitAt(EA) * PickedR;
  const TVec S = C + UnitAt(SA) * R, T = C + UnitAt(EA) * R;
  if (ShowsText(Item)) ArcValueText(W, B, Item, C, R, SA, EA, option);
  const double s = Sign(E);
  auto extension = [&](TVec Base, TVec Towards, std::uint8_t Part) {
    // The direction is taken from the dimension arc to the picked arc, so it fits whichever of the
    // two is outside.
    const TVec d = UnitAt(std::atan2(Towards.Y - Base.Y, Towards.X - Base.X));
    if (pattern == 2) TDimWriter::Mark(W.Line(Base - d * (s * Ov), Base + d * (E - s * Gap)), Part, option);
    if (pattern == 3) TDimWriter::Mark(W.Line(Base - d * (E / 2), Base + d * (E / 2)), Part, option);
  };
  extension(S, P, DimPart::ExtLine1);
  if (pattern == 0 || pattern == 1) {
    W.Next();
    W.Drop();
  }
  // With pattern 0 the value text, written above, is the only record that stays.
  if (pattern == 0) return;
  TCadRec& arc = W.Arc(C, R, SA, EA);
  W.Terminate(arc, W.Kind1, W.Kind2);
  TDimWriter::Mark(arc, DimPart::DimLine, option);
  extension(T, Q, DimPart::ExtLine2);
}

}  // namespace

std::string DimValueString(const TSunpoItem& Item) {
  // Two limits apply in turn: prefix and value are cut first, then the whole with its suffix. An
  // overlong value is thus shortened before the suffix is added.
  return LeftBytesMB(LeftBytesMB(Item.Prefix + Item.ValueText, DimValueBytes) + Item.Suffix, DimTextBytes);
}

// A size of 1.5 becomes 3 for kinds 4 and 5 and stays 1.5 for the others.
double DimTerminatorScale(std::uint8_t Kind, double Size) { return Kind == 4 || Kind == 5 ? Size * 2 : Size; }

// Completes the last record of Recs instead of appending one: the caller must have appended it and
// set its angle. X and Y are stored as given, so they have to be relative to the area already.
void AddDimTextRec(TPaintBoxView& Box, std::uint8_t BaseType, std::uint8_t StyleNo, double X, double Y,
                   const std::string& Text, TAry_CadRec& Recs, TStrPool& Pool, const TTextStyleTable& Styles) {
  const TIni_MojiSyu& style = Styles[StyleNo];
  TCadRec& r = Recs.Last();
  r.Kind = CadKind::Text;
  r.MKX = X;
  r.MKY = Y;
  r.MKZ = 0;
  r.Dire = 0;
  r.Posi = BaseType;
  r.TextId = StrPoolAdd(Pool, Text);
  r.FontId = StrPoolAdd(Pool, style.FontName);
  r.Height = style.Height;
  r.Width = style.Width;
  r.Pitch = style.Spacing;
  // The second point lies along the text direction, one character height per byte away: 6 bytes of
  // height 3 put it 18 from the anchor.
  PolarPoint(X, Y, r.Angle, static_cast<Extended>(Text.size()) * style.Height, r.MKX2, r.MKY2);
  UpdateTextExtents(Box, Pool, r);
}

void BuildSerialDimension(const TDimBuild& B, std::uint8_t SunPtn, std::uint8_t Style, std::uint8_t LeadOut,
                          bool Fixed, double Gap, double Overshoot, double E1, double E2, double P1X, double P1Y,
                          double P2X, double P2Y, double StartX, double StartY) {
  // Every notation pattern writes each item as a dimension of its own; the command
  // passes one item with pattern 1.
  (void)SunPtn;
  TDimWriter w = MakeWriter(B, true);
  if (Fixed) Gap = 0;
  TVec start{StartX, StartY};
  // Each item starts where the one before ended: values giving 30 and 20 on the sheet, from X 0 at
  // angle 0, draw 0 to 30 and 30 to 50. P1 and P2 are recorded again with each item.
  for (std::int32_t i = 1; i <= ItemsToBuild(B); ++i)
    start = AddLinearDimension(w, B, B.Items[i], Style, LeadOut, Fixed, Gap, Overshoot, E1, E2, {P1X, P1Y},
                               {P2X, P2Y}, start);
  w.Finish();
}

void BuildAngleDimension(const TDimBuild& B, double CX, double CY, double R, double SA, double EA,
                         const TLine2D& Line1, const TLine2D& Line2, double Gap, double Overshoot, bool Fixed) {
  constexpr std::uint8_t option = 4;
  TDimWriter w = MakeWriter(B, true);
  if (Fixed) Gap = 0;
  const TVec c{CX, CY};
  TCadRec& arc = w.Arc(c, R, SA, EA);
  w.Terminate(arc, w.Kind1, w.Kind2);
  TDimWriter::Mark(arc, DimPart::DimLine, option);
  // Reads item 1 without looking at ItemCount or Show, so the caller has to supply it.
  ArcValueText(w, B, B.Items[1], c, R, SA, EA, option);

  const TVec S = c + UnitAt(SA) * R, E = c + UnitAt(EA) * R;
  const TVec a1{Line1.P1.X, Line1.P1.Y}, b1{Line1.P2.X, Line1.P2.Y};
  const TVec a2{Line2.P1.X, Line2.P1.Y}, b2{Line2.P2.X, Line2.P2.Y};
  // How far the arc's end is from the measured line itself. When the arc ends on the line this is
  // 0 and no extension line is needed.
  const double off1 = static_cast<double>(DistPointToSegment(a1.X, a1.Y, b1.X, b1.Y, S.X, S.Y));
  const double off2 = static_cast<double>(DistPointToSegment(a2.X, a2.Y, b2.X, b2.Y, E.X, E.Y));
  // From the line's end point From (the nearer one) towards the arc's end End along Dir.
  auto extension = [&](bool Nearer, double Off, TVec From, TVec End, double Dir, std::uint8_t Part) {
    // Written as a negation so that a distance that is not a number draws nothing either.
    if (!Nearer || !(Off > Gap)) return;
    TDimWriter::Mark(w.Line(From + UnitAt(Dir) * Gap, End + UnitAt(Dir) * Overshoot), Part, option);
  };
  // P1 is treated as the end away from the centre, P2 as the one towards it. For a line from 50
  // (P1) to 20 (P2), Gap 2 and Overshoot 3, an arc of radius 80 gets an extension from 52 to 83,
  // and one of radius 10, through the P2 calls below, from 18 to 7.
  extension(Length(a1 - S) <= Length(b1 - S), off1, a1, S, SA, DimPart::ExtLine1);
  extension(Length(a2 - E) <= Length(b2 - E), off2, a2, E, EA, DimPart::ExtLine2);
  extension(Length(b1 - S) <= Length(a1 - S), off1, b1, S, SA - Pi, DimPart::ExtLine1);
  extension(Length(b2 - E) <= Length(a2 - E), off2, b2, E, EA - Pi, DimPart::ExtLine2);
  w.Finish();
}

void BuildArcLengthDimension(const TDimBuild& B, std::uint8_t SunPtn, std::uint8_t Style, double PickedR,
                             double CX, double CY, double R, double SA, double EA, double ExtLen, double Gap,
                             double Overshoot, bool Fixed) {
  (void)SunPtn;  // as for linear dimensions: every item a dimension of its own
  TDimWriter w = MakeWriter(B, true);
  for (std::int32_t i = 1; i <= ItemsToBuild(B); ++i)
    AddArcLengthDimension(w, B, B.Items[i], Style, PickedR, {CX, CY}, R, SA, EA, ExtLen, Gap, Overshoot, Fixed);
  w.Finish();
}

void BuildCircleCentreMark(bool BumpId, std::uint32_t& NextId, std::int32_t GroupNo, std::int32_t& Added,
                           const TAry_CadCutArea& Areas, TAry_CadRec& Recs, const TCadAttr& Attr, double CX,
                           double CY, double Length) {
  TDimWriter w(BumpId, NextId, GroupNo, Added, Areas, Recs, Attr);
  const TVec c{CX, CY};
  // Length is that of the whole stroke: 10 gives 5 to either side of the centre.
  w.Line(c - TVec{Length / 2, 0}, c + TVec{Length / 2, 0});
  TDimWriter::Mark(w.Line(c + TVec{0, Length / 2}, c - TVec{0, Length / 2}), DimPart::DimLine, 13);
  w.Finish();
}

// The place of T selects the form. Away from both the centre and Q2 it gets a leader from Q2; on
// Q2 the text stands along the dimension line; on the centre it stands inside, next to Q2. The
// option codes are 2 to 5 for a radius and 6 to 9 for a diameter, in the same order of forms.
void BuildSingleDimension(const TDimBuild& B, bool IsRadius, double CX, double CY, double D, double A,
                          double Q1X, double Q1Y, double Q2X, double Q2Y, double TX, double TY) {
  TDimWriter w = MakeWriter(B, false);
  const TSunpoItem& item = B.Items[1];
  const TIni_MojiSyu& style = B.Styles[B.TextStyle];
  const std::string text = DimValueString(item);
  TTextFramePoints frame;
  // The text is measured rather than estimated: with its margin, this width decides whether it
  // fits between Q2 and T, and how much room it gets when T is the centre.
  const double width = CalcTextFrame(0, B.Box, 3, 0, 0, 0, style.Width, style.Height, style.Spacing,
                                     DrawingSettings.VerticalFontRotatesHalfWidth, text, "ＭＳ ゴシック", 0, 0, 0,
                                     0, false, frame) +
                       DimTextMargin;
  const TVec c{CX, CY}, q1{Q1X, Q1Y}, q2{Q2X, Q2Y}, t{TX, TY};
  const TVec onCircle = c + UnitAt(A) * D;
  const std::uint8_t g = DrawingSettings.DimStopKind;
  // Turns 1 to 3 into 11 to 13 and back. For other kinds the value has no use; it is read only
  // after IsArrowKind(g) has held.
  const std::uint8_t reversed = g >= 1 && g <= 3 ? g + 10 : g - 10;
  std::uint8_t k1 = B.EndKind1, k2 = B.EndKind2, code = 0, base = 6;
  bool leader = false, tail = false;
  TVec from = q2, to = t;  // the line the text is placed along

  // The distances are compared with exactly 0, so T has to carry the very coordinates of the
  // centre or of Q2 to reach the other two forms.
  if (Length(t - c) > 0 && Length(t - q2) > 0) {
    const bool fits = Length(t - q2) > width;
    leader = true;
    code = fits ? (IsRadius ? 5 : 9) : (IsRadius ? 4 : 8);
    if (B.UseIni && IsArrowKind(g)) {
      // Reversed arrows: a radius has one at Q2 only, a diameter one at each end and the extra
      // tail drawn below.
      k1 = IsRadius ? 0 : reversed;
      tail = !IsRadius;
      k2 = reversed;
    } else if (B.UseIni) {
      k1 = fits && IsRadius ? 0 : g;
      k2 = g;
    } else if (!fits && IsRadius && IsArrowKind(k1)) {
      k1 = 0;
    }
    if (fits) {
      // With Q2 at X 0 and T at X -40 the direction is 180 and reads backwards: base 3 is taken,
      // the ends are swapped, and the text runs from -40 towards Q2.
      base = ReadsBackwards(DirDeg(q2, t)) ? 3 : 9;
      // Base 3 anchors at the line's start, 9 at its end: the text ends or starts at T.
      if (base == 3) std::swap(from, to);
    }
  } else if (Length(t - c) > 0) {
    code = IsRadius ? 2 : 6;
    if (B.UseIni) {
      k1 = IsRadius ? 0 : g;
      k2 = g;
    }
    from = IsRadius ? c : onCircle;
    to = t;
  } else {
    code = IsRadius ? 3 : 7;
    k1 = 0;
    if (B.UseIni) k2 = g;
    base = ReadsBackwards(DirDeg(c, q2)) ? 3 : 9;
    // Sets out a stretch of just the text's width from Q2 towards the centre, so that the text
    // lies along it and ends or starts at Q2.
    from = q2 + UnitAt(std::atan2(c.Y - q2.Y, c.X - q2.X)) * width;
    to = q2;
    if (base == 3) std::swap(from, to);
  }

  double x = 0, y = 0, angle = 0, e = 0;
  PlaceDimText(base, text, from.X, from.Y, to.X, to.Y, style.Width, style.Height, style.Spacing, 0, x, y, angle, e);
  TVec anchor{x, y};
  // Moves the text one unit towards the centre, clear of the terminator at Q2.
  if (code == 3 || code == 7) anchor = anchor + UnitAt(std::atan2(c.Y - q2.Y, c.X - q2.X)) * 1.0;

  TCadRec& line = w.Line(q1, q2);
  w.Terminate(line, k1, k2);
  TDimWriter::Mark(line, DimPart::DimLine, code);
  TDimWriter::Mark(w.Text(B, anchor, angle, base, text), DimPart::ValueText, code);
  TDimWriter::Mark(w.Point(c), DimPart::Point1, code);
  if (leader) TDimWriter::Mark(w.Line(q2, t), DimPart::LeadStart, code);
  if (tail) {
    const TVec dir = UnitAt(std::atan2(c.Y - q2.Y, c.X - q2.X));
    // The tail starts at the point at angle A and runs in the direction from Q2 to the centre for
    // twice the terminator size: a Size2 of 3 gives a length of 6.
    TDimWriter::Mark(w.Line(onCircle, onCircle + dir * (2 * w.Size2)), DimPart::LeadStart, code);
  }
  w.Finish();
}

// When the result is false Colour keeps the value it came with, so the caller can preset it.
bool DimensionShownColour(const TCadAttr& Attr, std::int32_t& Colour) {
  if (!IsDimensionPartCode(Attr.GeAttr1) || !ScreenSettings.DimUsesScreenColor) return false;
  Colour = ScreenSettings.Colors[9];  // "寸法要素色"
  return true;
}
