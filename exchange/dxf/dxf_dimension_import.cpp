// DIMENSION of the entity pass: a copy of the dimension's own block where the file has
// one, else lines, arcs and a value text rebuilt from its definition points; with the
// DIMSTYLE table and the style overrides of the extended data.
#include <cmath>

#include "exchange/dxf/dxf_block_expansion.h"
#include "exchange/dxf/dxf_entity_state.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/environment/number_text.h"

namespace {

constexpr std::size_t cMaxNameBytes = 255;
// Multiplying by this turns radians into degrees, dividing turns degrees into radians.
constexpr double cRadToDeg = static_cast<double>(180 / PiExt);

namespace DimPart {
constexpr std::uint8_t Line = 1;
constexpr std::uint8_t Extension = 2;
constexpr std::uint8_t Text = 5;
}  // namespace DimPart

bool IsZero(double V) { return IsEqualTol(V, 0, LibEpsilon); }

// The first table entry with the name wins. An unknown name takes scale and arrow size from the
// header and a text height of 0. The overrides of slots 40, 41 and 140 are laid over either
// result, and a zero there counts as not given.
TDxfDimStyle GetDxfDimStyle(const TDxfReader& R, const std::string& Name) {
  TDxfDimStyle style;
  bool found = false;
  for (const TDxfDimStyle& s : R.DimStyles)
    if (s.Name == Name) {
      style = s;
      found = true;
      break;
    }
  if (!found) {
    style.DimScale = R.HdrDimScale;
    style.DimAsz = R.HdrDimAsz;
    style.DimTxt = 0;
  }
  const double scale = R.Overrides[40].AsReal(), arrow = R.Overrides[41].AsReal(), text = R.Overrides[140].AsReal();
  if (!IsZero(scale)) style.DimScale = scale;
  if (!IsZero(arrow)) style.DimAsz = arrow;
  if (text != 0) style.DimTxt = text;
  return style;
}

// What kind of value a slot holds, by the class its number has as a group code.
TDxfOverride::TKind SlotKind(std::int32_t Slot) {
  // Slot 40 lies in 10 to 59 and holds a real, slot 71 lies in 60 to 79 and holds an integer. A
  // number in none of the ranges, such as 150, gives Empty, and DxfExtendedDataGroup then drops
  // its value.
  auto in = [Slot](std::int32_t A, std::int32_t B) { return Slot >= A && Slot <= B; };
  if (in(1, 9) || Slot == 100 || Slot == 102) return TDxfOverride::IsText;
  if (in(10, 59) || in(110, 149) || in(210, 239)) return TDxfOverride::IsReal;
  if (in(60, 79) || in(90, 99) || Slot == 105 || in(170, 179) || in(270, 289)) return TDxfOverride::IsInteger;
  return TDxfOverride::Empty;
}

// Texts never read upside down: an angle between 90 and 270 degrees turns half round.
double UprightTextAngle(double A) {
  double deg = A * cRadToDeg;
  if (deg < 0) deg += 360;
  // The result is in radians again. 200 degrees becomes 20, and -120 becomes 240 and then 60.
  // Exactly 90 and 270 are left out within the tolerance, so that rounding noise cannot flip
  // vertical text. A single turn is added to negative angles, so the input should not lie below
  // -360 degrees.
  if (!IsEqualTol(deg, 90, LibEpsilon) && !IsEqualTol(deg, 270, LibEpsilon) && deg > 90 && deg < 270) deg -= 180;
  return deg / cRadToDeg;
}

double Angle(const TDxfPoint& A, const TDxfPoint& B) { return static_cast<double>(GetLineAngle(A.X, A.Y, B.X, B.Y)); }
double Dist(const TDxfPoint& A, const TDxfPoint& B) { return static_cast<double>(DistPointToPoint(A.X, A.Y, B.X, B.Y)); }

// P projected onto the line through Base at angle A.
TDxfPoint Project(const TDxfPoint& P, const TDxfPoint& Base, double A) {
  // Turning P by -A about Base lays the line level, so rx - Base.X is the signed distance along
  // it. PolarPoint walks that distance back at angle A. With Base (10,5), A = 0 and P (0,0) the
  // distance is -10 and the foot is (0,5).
  double rx = 0, ry = 0;
  RotatePoint(P.X, P.Y, Base.X, Base.Y, -A, rx, ry);
  TDxfPoint r;
  PolarPoint(Base.X, Base.Y, A, rx - Base.X, r.X, r.Y);
  return r;
}

// --- Block copy ---

// The block's records in the drawing: moved by the clone point, then from the block's
// full size to the read scale about the offsets the block was read with.
void PlaceDimCopy(TDxfReader& R, TCadRec& Rec) {
  const TDxfEntityTarget& t = *R.Target;
  // The move is stated at full size because the scaling comes after it. With R.Scale 10, a clone
  // point 5 away from the offset gives a move of 50, which the factor 0.1 brings back to 5.
  const double moveX = (R.Dim.ClonePoint.X - t.OffsetX) * R.Scale, moveY = (R.Dim.ClonePoint.Y - t.OffsetY) * R.Scale;
  const double s = IsEqualTol(R.Scale, 1, LibEpsilon) ? 1.0 : 1 / R.Scale;
  TransformRec(Rec, false, false, 0, t.OffsetX, t.OffsetY, moveX, moveY, s, s);
}

// A by-block colour of a copy (the dimension's block is the DIMENSION's to show, as an
// insert's block is the INSERT's) is the DIMENSION's own.
void TakeDimColour(const TDxfDimension& D, TCadAttr& A) {
  // Colours that are not by block stay as the block has them. The pen follows the line colour
  // alone, and line and fill are tested separately because one may be by block without the other.
  if (A.LineUseColSw == UseSw::Block) {
    A.LineUseColSw = D.ColourSw;
    A.LineCol = D.Colour;
    A.PenNo = D.Pen;
  }
  if (A.FillUseColSw == UseSw::Block) {
    A.FillUseColSw = D.ColourSw;
    A.FillCol = D.Colour;
  }
}

// Returns whether a block was copied, and CommitDxfDimension rebuilds the dimension only when it
// was not. The name can yield several blocks, which are output in turn until one without records
// ends the search. Records and inserts are counted from 1.
bool CopyDimBlock(TDxfReader& R) {
  bool copied = false;
  for (std::int32_t m : DxfBlocksNamed(R, R.Dim.BlockName)) {
    const TBlockCadRec& b = R.Blocks[m];
    if (b.RecCount == 0) return copied;
    for (std::int32_t j = 1; j <= b.RecCount; ++j) {
      if (b.Recs[j].Kind == CadKind::Point) continue;  // the definition points
      // Works on a copy, since the block's own record must stay as read for another use of the
      // block.
      TCadRec copy = b.Recs[j];
      PlaceDimCopy(R, copy);
      TakeDimColour(R.Dim, copy.Attr);
      R.Output(copy);
    }
    // Inserts are first exploded into scratch records, then placed and coloured like the direct
    // ones. The scratch level lasts for one pass of the loop, so its records have to be output
    // before the pass ends.
    TDxfScratchLevel nested(R);
    for (std::int32_t k = 1; k <= b.InsertCount; ++k) ExplodeDxfInsert(R, b.Inserts[k], nested.Recs);
    for (const TCadRec& rec : nested.Recs) {
      TCadRec copy = rec;
      PlaceDimCopy(R, copy);
      TakeDimColour(R.Dim, copy.Attr);
      R.Output(copy);
    }
    copied = true;
  }
  return copied;
}

// --- Rebuild ---

TCadRec DimRec(TDxfReader& R, std::uint8_t Kind, std::uint8_t Part, std::uint32_t Id, std::int32_t Group) {
  // Sets what all parts of a rebuilt dimension share; the caller adds the geometry. The line width
  // is resolved last, when layer, line type and colour are already in the record.
  TCadRec rec;
  rec.Attr = R.DefaultAttr;
  rec.Kind = Kind;
  rec.Attr.Layer = R.Dim.Layer;
  rec.Attr.LStyle = R.Dim.LineType;
  rec.Attr.Group = Group;
  rec.Attr.Alpha = 100;
  rec.Attr.GeAttr1 = Part;
  rec.Attr.LineUseColSw = R.Dim.ColourSw;
  rec.Attr.LineCol = R.Dim.Colour;
  rec.Attr.PenNo = R.Dim.Pen;
  rec.Handle = Id;
  ResolveDxfLineWidth(R, rec.Attr);
  return rec;
}

// Outputs the parts of one rebuilt dimension. They carry the same Id and Group, which ties them
// together, while the part number in GeAttr1 tells them apart. It holds the reader by reference
// and must not outlive it.
struct TDimBuild {
  TDxfReader& R;
  std::uint32_t Id;
  std::int32_t Group;
  double Arrow;

  void Line(const TDxfPoint& A, const TDxfPoint& B, std::uint8_t Part, std::uint8_t Edge1 = 0, std::uint8_t Edge2 = 0) {
    TCadRec rec = DimRec(R, CadKind::Line, Part, Id, Group);
    rec.X1 = A.X;
    rec.Y1 = A.Y;
    rec.X2 = B.X;
    rec.Y2 = B.Y;
    rec.Edge1 = Edge1;
    rec.Edge2 = Edge2;
    // An end without an edge gets size 0, so the arrow size appears only where an arrow is drawn.
    rec.EdgeSize1 = Edge1 != 0 ? Arrow : 0;
    rec.EdgeSize2 = Edge2 != 0 ? Arrow : 0;
    R.Output(rec);
  }

  void Arc(const TDxfPoint& C, double Radius, double SA, double EA) {
    TCadRec rec = DimRec(R, CadKind::Arc, DimPart::Line, Id, Group);
    rec.CX = C.X;
    rec.CY = C.Y;
    rec.R = Radius;
    rec.SA = SA;
    rec.EA = EA;
    rec.FlatRatio = 1.0;
    rec.Edge1 = rec.Edge2 = 1;
    rec.EdgeSize1 = rec.EdgeSize2 = Arrow;
    R.Output(rec);
  }

  void Text(const TDxfDimStyle& Style, bool HasMarker, double Value, const char* Suffix) {
    const TDxfDimension& d = R.Dim;
    TCadRec rec = DimRec(R, CadKind::Text, DimPart::Text, Id, Group);
    rec.MKX = d.TextPoint.X;
    rec.MKY = d.TextPoint.Y;
    rec.Posi = 6;
    rec.Angle = UprightTextAngle(d.Angle);
    // A DimTxt of 2.5 with DimScale 2, read at R.Scale 10 with a divisor of 1, gives a height of
    // 0.5.
    rec.Height = Style.DimTxt * Style.DimScale / R.Scale / R.TextScaleDiv;
    rec.Width = rec.Height;
    std::string intPart, fracPart;
    FormatNumberParts(DrawingSettings.DecimalDigits, DrawingSettings.ThousandsComma == 1, DrawingSettings.Rounding,
                      Value, false, intPart, fracPart);
    const std::string value = intPart + fracPart + Suffix;
    std::string text = value;
    // Without a text of its own the dimension shows the measured value. A text with the marker
    // gets the value put in the marker's place, and a text without it replaces the value entirely.
    if (!d.Text.empty()) {
      if (HasMarker) ReplaceDimMeasurement(d.Text, value, text);
      else text = d.Text;
    }
    rec.TextId = StrPoolAdd(R.Pool(), text);
    PlaceDxfTextEnd(R, rec);
    R.Output(rec);
  }
};

// Adds one full turn to a negative angle, so -π/2 gives 270. It expects nothing below -2π.
double PositiveDegrees(double A) { return (A < 0 ? A + static_cast<double>(TwoPiExt) : A) * cRadToDeg; }

void RebuildDimension(TDxfReader& R, const TDxfDimStyle& Style, bool HasMarker) {
  const TDxfDimension& d = R.Dim;
  // The low four bits hold the kind and the higher ones are flags: 37 is 32 + 5, hence kind 5.
  // Kinds above 6 leave before any group or entity number is used up.
  const std::int32_t type = d.Type & 15;
  if (type > 6) return;
  TDimBuild b{R, 0, 0, Style.DimAsz};
  b.Group = R.NewGroupId();
  b.Id = R.NewEntityId();
  switch (type) {
    case 0:
    case 1: {
      // DefPoint is one end of the dimension line and the projection of ExtPoint1 the other. With
      // angle 0, DefPoint (10,5) and ExtPoint1 (0,0), p is (0,5) and the value 10.
      const TDxfPoint p = Project(d.ExtPoint1, d.DefPoint, d.Angle);
      b.Line(d.DefPoint, p, DimPart::Line, 3, 3);
      b.Line(d.DefPoint, d.ExtPoint2, DimPart::Extension);
      b.Line(p, d.ExtPoint1, DimPart::Extension);
      b.Text(Style, HasMarker, Dist(d.DefPoint, p), "");
      break;
    }
    case 2:
      b.Arc(d.ExtPoint1, Dist(d.DefPoint, d.ArcPoint), Angle(d.ExtPoint1, d.ExtPoint2), Angle(d.DefPoint, d.Point15));
      b.Text(Style, HasMarker,
             PositiveDegrees(static_cast<double>(AngleBetween(d.ExtPoint1.X, d.ExtPoint1.Y, d.ExtPoint2.X, d.ExtPoint2.Y,
                                                              d.Point15.X, d.Point15.Y))),
             "°");
      break;
    case 3:
    case 4:
      // The arrow sits at Point15 only. The value does not depend on this line: it is the distance
      // from DefPoint to Point15, which are opposite points of the circle for a diameter, and the
      // centre and a point on the circle for a radius.
      b.Line(d.Point15, d.TextPoint, DimPart::Line, 1, 0);
      b.Text(Style, HasMarker, Dist(d.DefPoint, d.Point15), type == 3 ? "Φ" : "R");
      break;
    case 5: {
      // Point15 is the vertex, and the distance to DefPoint sets the radius. Each extension line
      // runs along its ray to that radius: with the vertex at (0,0), radius 5 and ExtPoint1 (2,0),
      // e1 is (5,0).
      const double r = Dist(d.Point15, d.DefPoint);
      TDxfPoint e1, e2;
      PolarPoint(d.Point15.X, d.Point15.Y, Angle(d.Point15, d.ExtPoint1), r, e1.X, e1.Y);
      PolarPoint(d.Point15.X, d.Point15.Y, Angle(d.Point15, d.ExtPoint2), r, e2.X, e2.Y);
      b.Line(d.ExtPoint1, e1, DimPart::Extension);
      b.Line(d.ExtPoint2, e2, DimPart::Extension);
      b.Arc(d.Point15, r, Angle(d.Point15, d.ExtPoint1), Angle(d.Point15, d.ExtPoint2));
      b.Text(Style, HasMarker,
             PositiveDegrees(static_cast<double>(AngleBetween(d.Point15.X, d.Point15.Y, d.ExtPoint1.X, d.ExtPoint1.Y,
                                                              d.ExtPoint2.X, d.ExtPoint2.Y))),
             "°");
      break;
    }
    case 6: {
      const TDxfPoint p = Project(d.TextPoint, d.DefPoint, d.Angle);
      b.Line(d.ExtPoint1, d.ExtPoint2, DimPart::Extension);
      b.Line(p, d.ExtPoint1, DimPart::Extension);
      b.Text(Style, HasMarker, Dist(d.DefPoint, p), "");
      break;
    }
    default:
      break;
  }
}

// X and Y arrive as separate groups, so each call sets one half and leaves the other. X codes are
// 10 to 16 and Y codes 20 to 26, which is why comparing with 20 is enough.
void SetPoint(TDxfReader& R, TDxfPoint& P, const _Group& G) {
  if (G.Code < 20) P.X = R.CvX(G.RealValue);
  else P.Y = R.CvY(G.RealValue);
}

}  // namespace

// Has to run before the groups of each DIMENSION, or points and colours of the previous one would
// carry over. The groups follow, then CommitDxfDimension. The style overrides are not reset here;
// ClearDxfOverrides does that.
void StartDxfDimension(TDxfReader& R) { R.Dim = TDxfDimension(); }

// Returns false for a code it does not take, with the dimension unchanged.
bool DxfDimensionGroup(TDxfReader& R, const _Group& G) {
  TDxfDimension& d = R.Dim;
  switch (G.Code) {
    case 2: d.BlockName = G.Text; return true;
    case 3: d.StyleName = G.Text; return true;
    case 70: d.Type = G.IntValue; return true;
    case 1: d.Text = G.Text; return true;
    case 6: d.LineType = DxfLineTypeNo(G.Text); return true;
    case 8: d.Layer = static_cast<std::uint8_t>(DxfLayerIndex(G.Text)); return true;
    case 10: case 20: SetPoint(R, d.DefPoint, G); return true;
    case 11: case 21: SetPoint(R, d.TextPoint, G); return true;
    case 12: case 22: SetPoint(R, d.ClonePoint, G); return true;
    case 13: case 23: SetPoint(R, d.ExtPoint1, G); return true;
    case 14: case 24: SetPoint(R, d.ExtPoint2, G); return true;
    case 15: case 25: SetPoint(R, d.Point15, G); return true;
    case 16: case 26: SetPoint(R, d.ArcPoint, G); return true;
    // The file gives degrees and the geometry works in radians, so 90 is stored as about 1.5708.
    case 50: d.Angle = G.RealValue / cRadToDeg; return true;
    case 62:
    case 420: {
      // The colour helpers work on a TCadAttr, so the present colour is loaded into one first.
      // Whatever a helper leaves alone then comes back unchanged.
      TCadAttr a;
      a.LineUseColSw = d.ColourSw, a.LineCol = d.Colour, a.PenNo = d.Pen;
      if (G.Code == 62) DxfColorGroup(a, G);
      else DxfTrueColorGroup(a, G);
      // A DIMENSION by block has no block around it: its contents go by layer.
      d.ColourSw = a.LineUseColSw == UseSw::Block ? UseSw::Layer : a.LineUseColSw;
      d.Colour = a.LineCol;
      d.Pen = a.PenNo;
      return true;
    }
    default: return false;
  }
}

// The style is looked up while the overrides of this entity are still set, so ClearDxfOverrides
// must come afterwards. The text is decoded before the rebuild, which needs to know whether it
// holds the marker.
void CommitDxfDimension(TDxfReader& R) {
  const TDxfDimStyle style = GetDxfDimStyle(R, R.Dim.StyleName);
  const bool hasMarker = DecodeDxfDimText(R.Dim.Text);
  if (CopyDimBlock(R)) return;
  RebuildDimension(R, style, hasMarker);
}

void DxfDimStyleTableGroup(TDxfReader& R, const _Group& G) {
  // Values go to the newest style, so the caller must have added an entry first; groups arriving
  // before that are ignored.
  if (R.DimStyles.empty()) return;
  TDxfDimStyle& s = R.DimStyles.back();
  switch (G.Code) {
    case 2: s.Name = G.Text.size() > cMaxNameBytes ? G.Text.substr(0, cMaxNameBytes) : G.Text; break;
    case 40: s.DimScale = G.RealValue; break;
    case 41: s.DimAsz = G.RealValue; break;
    case 140: s.DimTxt = G.RealValue; break;
    default: break;
  }
}

// Overrides come in pairs, a slot number and then its value. Group 1070 with 40 followed by 1040
// with 2.5 stores the real 2.5 in slot 40, where GetDxfDimStyle finds it as the scale.
void DxfExtendedDataGroup(TDxfReader& R, const _Group& G) {
  if (G.Code == 1070 || G.Code == 1071) {
    // Zero means that no slot is chosen, so values after a number outside 1 to 999 are dropped.
    // The limit also bounds the index into Overrides.
    R.OverrideSlot = G.IntValue >= 1 && G.IntValue <= 999 ? G.IntValue : 0;
    return;
  }
  if (G.Code < 1010 || G.Code > 1042 || R.OverrideSlot == 0) return;
  TDxfOverride& slot = R.Overrides[static_cast<std::size_t>(R.OverrideSlot)];
  const TDxfOverride::TKind kind = SlotKind(R.OverrideSlot);
  if (kind == TDxfOverride::Empty) return;
  // The slot is emptied first so nothing of an earlier value stays. It also remains chosen, so a
  // second value replaces the first.
  slot = TDxfOverride();
  slot.Kind = kind;
  // An integer slot takes 0 for a value that is not finite or reaches 2e9 in size, because
  // converting a number beyond the 32-bit range is undefined.
  if (kind == TDxfOverride::IsText) slot.Text = G.Text;
  else if (kind == TDxfOverride::IsReal) slot.Real = G.RealValue;
  else slot.Integer = std::isfinite(G.RealValue) && std::fabs(G.RealValue) < 2e9 ? static_cast<std::int32_t>(RoundHalfUp(G.RealValue)) : 0;
  // Remembers the slot for ClearDxfOverrides. A slot listed twice is merely cleared twice.
  R.SetOverrides.push_back(R.OverrideSlot);
}

// Resets only the slots that were filled instead of the whole array. Without this call between
// entities, the next dimension would inherit these overrides. Dropping the chosen slot makes later
// values wait for a new slot number.
void ClearDxfOverrides(TDxfReader& R) {
  for (std::int32_t s : R.SetOverrides) R.Overrides[static_cast<std::size_t>(s)] = TDxfOverride();
  R.SetOverrides.clear();
  R.OverrideSlot = 0;
}
