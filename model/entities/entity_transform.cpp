#include "model/entities/entity_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "foundation/geometry2d.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/geometry/env_geometry.h"
#include "model/environment/main_settings.h"

namespace {

constexpr Extended HalfPi = PiExt / 2;

struct TPointExt {
  Extended X = 0;
  Extended Y = 0;
};

TPointExt Pt(Extended X, Extended Y) { return TPointExt{X, Y}; }

TPointExt Polar(const TPointExt& From, Extended Angle, Extended Len) {
  return Pt(From.X + Len * std::cos(Angle), From.Y + Len * std::sin(Angle));
}

Extended Dist(const TPointExt& A, const TPointExt& B) { return DistPointToPoint(A.X, A.Y, B.X, B.Y); }
Extended Direction(const TPointExt& A, const TPointExt& B) { return GetLineAngle(A.X, A.Y, B.X, B.Y); }

// A NaN with its quiet bit set, any other value as it is: what the value becomes as
// an Extended, kept as a double.
double QuietNaN(double V) {
  if (!std::isnan(V)) return V;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &V, sizeof bits);
  bits |= std::uint64_t(1) << 51;
  std::memcpy(&V, &bits, sizeof V);
  return V;
}

// The map of one TransformRec call. Its values are kept as doubles and read as
// Extended: the same numbers as Extended members (a signalling NaN quiet, as the
// conversion makes it), but loading a double is one cheap instruction where an 80-bit
// value in memory takes several slow ones, and a move reads each value a few times.
struct TMap {
  TMap(double Rotation, double PivotX, double PivotY, double MoveX, double MoveY, double ScaleX, double ScaleY)
      : RotationArg(QuietNaN(Rotation)), PivotXArg(QuietNaN(PivotX)), PivotYArg(QuietNaN(PivotY)),
        MoveXArg(QuietNaN(MoveX)), MoveYArg(QuietNaN(MoveY)), ScaleXArg(QuietNaN(ScaleX)),
        ScaleYArg(QuietNaN(ScaleY)) {}
  double RotationArg, PivotXArg, PivotYArg, MoveXArg, MoveYArg, ScaleXArg, ScaleYArg;
  Extended Rotation() const { return RotationArg; }
  Extended PivotX() const { return PivotXArg; }
  Extended PivotY() const { return PivotYArg; }
  Extended MoveX() const { return MoveXArg; }
  Extended MoveY() const { return MoveYArg; }
  Extended ScaleX() const { return ScaleXArg; }
  Extended ScaleY() const { return ScaleYArg; }

  // Steps 1 and 2: translate, then scale about the pivot.
  TPointExt Shift(Extended X, Extended Y) const {
    return Pt((X + MoveX()) * ScaleX() + (1 - ScaleX()) * PivotX(),
              (Y + MoveY()) * ScaleY() + (1 - ScaleY()) * PivotY());
  }
  // Step 3 alone.
  TPointExt Rotate(const TPointExt& P) const {
    if (Rotation() == 0) return P;
    TPointExt r;
    RotatePointExt(P.X, P.Y, PivotX(), PivotY(), Rotation(), r.X, r.Y);
    return r;
  }
  TPointExt Map(Extended X, Extended Y) const { return Rotate(Shift(X, Y)); }

  bool ScalesAreOne() const { return ScaleX() == 1.0L && ScaleY() == 1.0L; }
  bool MirrorsX() const { return SignTol(ScaleX()) == -1; }
  bool MirrorsY() const { return SignTol(ScaleY()) == -1; }
};

void Store(const TPointExt& P, double& X, double& Y) {
  X = static_cast<double>(P.X);
  Y = static_cast<double>(P.Y);
}

void MapPoint(const TMap& M, double& X, double& Y) { Store(M.Map(X, Y), X, Y); }
void ShiftPoint(const TMap& M, double& X, double& Y) { Store(M.Shift(X, Y), X, Y); }
void RotatePointBy(const TMap& M, double& X, double& Y) { Store(M.Rotate(Pt(X, Y)), X, Y); }

// The box angle, in degrees brought into 0..360, on one of the axis directions. Most
// boxes lie level, at exactly 0 (or -0), which lies on an axis and is no quarter turn:
// they skip the reduction of the angle.
bool IsAxisBoxAngle(double Angle) {
  if (Angle == 0) return true;
  Extended deg = NormalizeDegrees(static_cast<Extended>(Angle) * 180 / PiExt);
  for (Extended axis : {0.0L, 90.0L, 180.0L, 270.0L, 360.0L})
    if (IsEqualTol(deg, axis, AngleTolerance)) return true;
  return false;
}

// On 90 or 270 degrees: the box's own X axis runs along the sheet's Y axis.
bool IsQuarterTurn(double Angle) {
  if (Angle == 0) return false;
  Extended deg = NormalizeDegrees(static_cast<Extended>(Angle) * 180 / PiExt);
  return IsEqualTol(deg, 90, AngleTolerance) || IsEqualTol(deg, 270, AngleTolerance);
}

// |box angle| and |Rotation| differ by the angle tolerance or more.
bool BoxAngleDiffers(double BoxAngle, const TMap& M) {
  return !IsEqualTol(std::fabs(static_cast<Extended>(BoxAngle)), std::fabs(M.Rotation()), AngleTolerance);
}

// Anchor of a box (types 1..9, column by column), with the cosine and sine of the box
// angle given.
TPointExt BoxCorner(const TCadBox& Box, int Type, Extended C, Extended S) {
  Extended along = Box.Width * static_cast<Extended>(BasePointColumn(Type)) / 2;
  Extended up = Box.Height * static_cast<Extended>(2 - BasePointRow(Type)) / 2;
  return Pt(Box.OrgX + along * C - up * S, Box.OrgY + along * S + up * C);
}

TPointExt BoxCorner(const TCadBox& Box, int Type) {
  return BoxCorner(Box, Type, std::cos(static_cast<Extended>(Box.Angle)), std::sin(static_cast<Extended>(Box.Angle)));
}

// A turn by an angle whose cosine and sine are taken once: the same values, bit for bit,
// as RotateVecExt gives for each vector (a whole move of a drawing turns four corners of
// every slanted box there and back, and the cosine and sine were most of its time).
struct TTurn {
  explicit TTurn(Extended Angle) : None(Angle == 0), C(None ? 1 : std::cos(Angle)), S(None ? 0 : std::sin(Angle)) {}
  void Apply(Extended VX, Extended VY, Extended& X, Extended& Y) const {
    if (None) {
      X = VX;
      Y = VY;
      return;
    }
    X = VX * C - VY * S;
    Y = VX * S + VY * C;
  }
  bool None;
  Extended C, S;
};

// The shifted corners of the box, turned about (0, 0) by minus FrameAngle: their bounds
// give the new size, and the lower corner turned back the new origin.
void ShiftedCornerBounds(const TCadBox& Box, const TMap& M, Extended FrameAngle, TPointExt& Origin,
                         Extended& Width, Extended& Height) {
  Extended minX = 1.7e308L, minY = 1.7e308L, maxX = -1.7e308L, maxY = -1.7e308L;
  const Extended boxCos = std::cos(static_cast<Extended>(Box.Angle)), boxSin = std::sin(static_cast<Extended>(Box.Angle));
  const TTurn back(-FrameAngle);
  for (int type : {3, 9, 7, 1}) {
    TPointExt c = BoxCorner(Box, type, boxCos, boxSin);
    TPointExt s = M.Shift(c.X, c.Y);
    TPointExt t;
    back.Apply(s.X, s.Y, t.X, t.Y);
    minX = std::min(minX, t.X);
    minY = std::min(minY, t.Y);
    maxX = std::max(maxX, t.X);
    maxY = std::max(maxY, t.Y);
  }
  TTurn(FrameAngle).Apply(minX, minY, Origin.X, Origin.Y);
  Width = maxX - minX;
  Height = maxY - minY;
}

// Carries the extents box of kinds 0 to 7 along with the geometry.
void CarryBox(TCadBox& Box, const TMap& M, bool KeepSize) {
  ShiftPoint(M, Box.BaseX, Box.BaseY);
  if (M.ScaleX() > 0 && M.ScaleY() > 0 && IsAxisBoxAngle(Box.Angle)) {
    ShiftPoint(M, Box.OrgX, Box.OrgY);
    if (!KeepSize) {
      bool quarter = IsQuarterTurn(Box.Angle);
      Box.Width = static_cast<double>(Box.Width * (quarter ? M.ScaleY() : M.ScaleX()));
      Box.Height = static_cast<double>(Box.Height * (quarter ? M.ScaleX() : M.ScaleY()));
    }
  } else {
    TPointExt origin;
    Extended w = 0, h = 0;
    ShiftedCornerBounds(Box, M, Box.Angle, origin, w, h);
    Store(origin, Box.OrgX, Box.OrgY);
    if (!KeepSize) {
      Box.Width = static_cast<double>(w);
      Box.Height = static_cast<double>(h);
    }
  }
  RotatePointBy(M, Box.BaseX, Box.BaseY);
  RotatePointBy(M, Box.OrgX, Box.OrgY);
  Box.Angle = static_cast<double>(Box.Angle + M.Rotation());
}

void ScaleEdges(TCadRec& Rec, const TMap& M) {
  if (Rec.EdgeScaleFix) return;
  Rec.EdgeSize1 = static_cast<double>(Rec.EdgeSize1 * std::fabs(M.ScaleX()));
  Rec.EdgeSize2 = static_cast<double>(Rec.EdgeSize2 * std::fabs(M.ScaleX()));
}

// Radius, slant and axis ratio of an ellipse measured again after a scaling whose two
// scales are of one size (a mirror included), which keeps the axes axes: the end of
// the major semi-axis is scaled about the new centre, the end of the minor one (at the
// old ratio, square to the new slant) about the pivot.
void RemeasureEllipse(TCadRec& Rec, const TMap& M, const TPointExt& NewCentre, const TPointExt& OldCentre,
                      Extended OldR) {
  TPointExt q = Polar(NewCentre, Rec.Slant, Rec.R);
  q = Pt(q.X * M.ScaleX() + (1 - M.ScaleX()) * NewCentre.X, q.Y * M.ScaleY() + (1 - M.ScaleY()) * NewCentre.Y);
  Extended r = Dist(NewCentre, q);
  Extended slant = Direction(NewCentre, q);
  if (M.MirrorsX()) slant -= PiExt;
  Rec.R = static_cast<double>(r);
  Rec.Slant = static_cast<double>(slant);
  TPointExt m = Polar(Pt(OldCentre.X + M.MoveX(), OldCentre.Y + M.MoveY()), slant + HalfPi, OldR * Rec.FlatRatio);
  m = Pt(m.X * M.ScaleX() + (1 - M.ScaleX()) * M.PivotX(), m.Y * M.ScaleY() + (1 - M.ScaleY()) * M.PivotY());
  // A radius scaled to nothing leaves the ratio as it was rather than a NaN.
  if (r != 0) Rec.FlatRatio = static_cast<double>(Dist(NewCentre, m) / r);
}

// A map whose scales differ in size does not keep right angles: the images of an
// ellipse's axes are conjugate diameters of the image, not its axes.
bool ScalesDifferInSize(const TMap& M) { return std::fabs(M.ScaleX()) != std::fabs(M.ScaleY()); }

// The image of an ellipse under the scales of M, exactly. The images p and q of the
// two semi-axis vectors are conjugate semi-diameters: the image point at parameter t
// is C' + p cos t + q sin t. Shifting the parameter by tau, with
// tan 2 tau = 2 p.q / (|p|^2 - |q|^2), turns them into the axes
//   p' = p cos tau + q sin tau,  q' = q cos tau - p sin tau,
// and the point at t is then C' + p' cos (t - tau) + q' sin (t - tau). Of the axis
// choices tau is the one nearest to 0, so the new R lies along the image of the old
// one where that is an axis already (a circle with slant 0, say). When q' runs
// clockwise from p' (an odd number of mirrors) the parameter runs backwards: the old
// point at t is the new one at tau - t. Returns whether it runs backwards;
// ParamShift := tau.
bool MeasureEllipseImage(TCadRec& Rec, const TMap& M, Extended& ParamShift) {
  const Extended r = Rec.R, minor = static_cast<Extended>(Rec.R) * Rec.FlatRatio;
  const Extended c = std::cos(static_cast<Extended>(Rec.Slant)), s = std::sin(static_cast<Extended>(Rec.Slant));
  const TPointExt p = Pt(r * c * M.ScaleX(), r * s * M.ScaleY());
  const TPointExt q = Pt(-minor * s * M.ScaleX(), minor * c * M.ScaleY());
  Extended tau = std::atan2(2 * (p.X * q.X + p.Y * q.Y), p.X * p.X + p.Y * p.Y - q.X * q.X - q.Y * q.Y) / 2;
  if (tau > PiExt / 4) tau -= HalfPi;
  if (tau < -PiExt / 4) tau += HalfPi;
  const Extended ct = std::cos(tau), st = std::sin(tau);
  const TPointExt axis = Pt(p.X * ct + q.X * st, p.Y * ct + q.Y * st);
  const TPointExt other = Pt(q.X * ct - p.X * st, q.Y * ct - p.Y * st);
  const Extended newR = std::hypot(axis.X, axis.Y);
  Rec.R = static_cast<double>(newR);
  Rec.Slant = static_cast<double>(std::atan2(axis.Y, axis.X));
  // A radius scaled to nothing leaves the ratio as it was rather than a NaN.
  if (newR != 0) Rec.FlatRatio = static_cast<double>(std::hypot(other.X, other.Y) / newR);
  ParamShift = tau;
  return axis.X * other.Y - axis.Y * other.X < 0;
}

void NormalizeArc(TCadRec& Rec) { NormalizeArcAngles(Rec.SA, Rec.EA); }

// A mirrored arc runs the other way: its ends change places, and the end shapes go with
// the points they were drawn at.
void ExchangeArcEnds(TCadRec& Rec) {
  std::swap(Rec.SA, Rec.EA);
  std::swap(Rec.Edge1, Rec.Edge2);
  std::swap(Rec.EdgeSize1, Rec.EdgeSize2);
}

void TransformCircle(TCadRec& Rec, const TMap& M) {
  if (Rec.FlatRatio == 1.0 && BoxAngleDiffers(Rec.Box.Angle, M)) Rec.Slant = 0;
  ScaleEdges(Rec, M);
  const TPointExt oldCentre = Pt(Rec.CX, Rec.CY);
  const Extended oldR = Rec.R;
  const TPointExt centre = M.Shift(Rec.CX, Rec.CY);
  Extended shift = 0;  // a whole ellipse: where its parameter starts does not matter
  if (ScalesDifferInSize(M))
    MeasureEllipseImage(Rec, M, shift);
  else if (!M.ScalesAreOne())
    RemeasureEllipse(Rec, M, centre, oldCentre, oldR);
  if (M.ScalesAreOne() && Rec.FlatRatio == 1.0 && BoxAngleDiffers(Rec.Box.Angle, M))
    Rec.Slant = 0;
  else
    Rec.Slant = static_cast<double>(Rec.Slant + M.Rotation());
  Store(M.Rotate(centre), Rec.CX, Rec.CY);
}

// A mirror takes the arc's parameter t to pi - t (X mirrored) or to -t (Y mirrored),
// which runs backwards, so the two ends change places.
void MirrorArcAngles(TCadRec& Rec, const TMap& M) {
  if (M.MirrorsX()) {
    Rec.SA = static_cast<double>(3 * PiExt - Rec.SA);
    Rec.EA = static_cast<double>(3 * PiExt - Rec.EA);
    NormalizeArc(Rec);
    ExchangeArcEnds(Rec);
  }
  if (M.MirrorsY()) {
    Rec.SA = static_cast<double>(2 * PiExt - Rec.SA);
    Rec.EA = static_cast<double>(2 * PiExt - Rec.EA);
    NormalizeArc(Rec);
    ExchangeArcEnds(Rec);
  }
}

// Under scales of one size the mirrored parameters and the slant measured again from
// the old one (which comes out as the mirror image of the old axis) keep the arc the
// image of what it was. Under scales of different sizes the arc is measured as the
// exact image, its end angles taken to the parameters of the images of its ends.
void TransformArc(TCadRec& Rec, const TMap& M) {
  if (Rec.FlatRatio == 1.0 && BoxAngleDiffers(Rec.Box.Angle, M)) {
    Rec.SA = static_cast<double>(Rec.SA + static_cast<Extended>(Rec.Slant));
    Rec.EA = static_cast<double>(Rec.EA + static_cast<Extended>(Rec.Slant));
    NormalizeArc(Rec);
    Rec.Slant = 0;
  }
  const TPointExt oldCentre = Pt(Rec.CX, Rec.CY);
  const Extended oldR = Rec.R;
  const TPointExt centre = M.Shift(Rec.CX, Rec.CY);
  ScaleEdges(Rec, M);
  if (ScalesDifferInSize(M)) {
    Extended tau = 0;
    const bool backwards = MeasureEllipseImage(Rec, M, tau);
    Rec.SA = static_cast<double>(backwards ? tau - Rec.SA : Rec.SA - tau);
    Rec.EA = static_cast<double>(backwards ? tau - Rec.EA : Rec.EA - tau);
    if (backwards) ExchangeArcEnds(Rec);
    NormalizeArc(Rec);
  } else {
    MirrorArcAngles(Rec, M);
    if (!M.ScalesAreOne()) RemeasureEllipse(Rec, M, centre, oldCentre, oldR);
  }
  if (Rec.FlatRatio == 1.0) {
    Rec.SA = static_cast<double>(Rec.SA + M.Rotation());
    Rec.EA = static_cast<double>(Rec.EA + M.Rotation());
  } else {
    Rec.Slant = static_cast<double>(Rec.Slant + M.Rotation());
  }
  Store(M.Rotate(centre), Rec.CX, Rec.CY);
}

// Text under a scale of unequal size: the sizes and the angle are read off the images
// of the text's own vectors. The vectors are taken at the angle before the rotation and
// the rotation is added afterwards, since the map scales before it rotates.
void ScaleTextUnequally(TCadRec& Rec, const TMap& M, Extended OldAngle) {
  const Extended a = OldAngle;
  const TPointExt o = M.Shift(0, 0);
  const TPointExt e = M.Shift(1000 * std::cos(a), 1000 * std::sin(a));
  const TPointExt w = M.Shift(Rec.Width * std::cos(a), Rec.Width * std::sin(a));
  const TPointExt h = M.Shift(Rec.Height * std::cos(a + HalfPi), Rec.Height * std::sin(a + HalfPi));
  const TPointExt p = M.Shift(Rec.Pitch * std::cos(a), Rec.Pitch * std::sin(a));
  const Extended angle = Direction(o, e);
  // Turned by minus the new text direction (the direction of the width vector whenever
  // there is one; a width of 0, the font's natural width, has none).
  auto turned = [&](const TPointExt& P) {
    TPointExt t;
    RotateVecExt(P.X - o.X, P.Y - o.Y, -angle, t.X, t.Y);
    return t;
  };
  Rec.Angle = static_cast<double>(angle + M.Rotation());
  Rec.Width = static_cast<double>(std::fabs(turned(w).X));
  Rec.Height = static_cast<double>(std::fabs(turned(h).Y));
  if (!IsEqualTol(Rec.Pitch, 0, LibEpsilon)) Rec.Pitch = static_cast<double>(turned(p).X);
  // A mirrored X axis shows as the turned direction plus an upside-down flip.
  if (M.MirrorsY()) {
    Rec.Vertical = !Rec.Vertical;
    Rec.Posi = FlipBaseCodeV(Rec.Posi);
  }
  if (M.MirrorsX()) {
    Rec.Vertical = !Rec.Vertical;
    Rec.Posi = FlipBaseCodeV(Rec.Posi);
  }
}

void TransformText(TCadRec& Rec, const TMap& M) {
  TPointExt base = M.Shift(Rec.MKX, Rec.MKY);
  TPointExt end = M.Shift(Rec.MKX2, Rec.MKY2);
  const Extended oldAngle = Rec.Angle;
  Rec.Angle = static_cast<double>(Rec.Angle + M.Rotation());
  if (Rec.TextIniID != 0 && !IsEqualTol(M.ScaleX(), 1, LibEpsilon)) Rec.TextIniID = 0;
  // Scales of one size (a mirror included) keep the text's angle and show the mirror
  // through its flags.
  if (IsEqualTol(std::fabs(M.ScaleX()), std::fabs(M.ScaleY()), LibEpsilon)) {
    Rec.Height = static_cast<double>(std::fabs(Rec.Height * M.ScaleX()));
    Rec.Width = static_cast<double>(std::fabs(Rec.Width * M.ScaleX()));
    Rec.Pitch = static_cast<double>(std::fabs(Rec.Pitch * M.ScaleX()));
    if (M.MirrorsX()) {
      Rec.Horizontal = !Rec.Horizontal;
      Rec.Posi = FlipBaseCodeH(Rec.Posi);
    }
    if (M.MirrorsY()) {
      Rec.Vertical = !Rec.Vertical;
      Rec.Posi = FlipBaseCodeV(Rec.Posi);
    }
  } else {
    ScaleTextUnequally(Rec, M, oldAngle);
  }
  Store(M.Rotate(base), Rec.MKX, Rec.MKY);
  Store(M.Rotate(end), Rec.MKX2, Rec.MKY2);
}

// An insert's scale of 0 reads as 1, so it is made explicit before it is scaled.
void ScaleInsertScale(double& Scale, Extended Factor) {
  if (Factor == 1.0L) return;
  Scale = static_cast<double>(InsertScale(Scale) * Factor);
}

void TransformInsert(TCadRec& Rec, const TMap& M) {
  TCadBox& box = Rec.Box;
  const double oldAngle = box.Angle;
  if (IsAxisBoxAngle(oldAngle)) {
    // On a quarter turn the insert's own X axis lies along the sheet's Y axis, so the
    // sheet's Y factor scales its X side.
    const bool quarter = IsQuarterTurn(oldAngle);
    const Extended fx = quarter ? M.ScaleY() : M.ScaleX();
    const Extended fy = quarter ? M.ScaleX() : M.ScaleY();
    ShiftPoint(M, Rec.BX, Rec.BY);
    ShiftPoint(M, box.BaseX, box.BaseY);
    ShiftPoint(M, box.OrgX, box.OrgY);
    ScaleInsertScale(Rec.XScale, fx);
    ScaleInsertScale(Rec.YScale, fy);
    Rec.XPitch = static_cast<double>(Rec.XPitch * fx);
    Rec.YPitch = static_cast<double>(Rec.YPitch * fy);
    box.Angle = static_cast<double>(box.Angle + M.Rotation());
    Extended w = box.Width * fx, h = box.Height * fy;
    TPointExt origin = Pt(box.OrgX, box.OrgY);
    // Measured along the box angle before the rotation, which follows for all points.
    if (w < 0) origin = Polar(origin, oldAngle, w);
    if (h < 0) origin = Polar(origin, oldAngle + HalfPi, h);
    Store(origin, box.OrgX, box.OrgY);
    box.Width = static_cast<double>(std::fabs(w));
    box.Height = static_cast<double>(std::fabs(h));
  } else {
    // A mirror of one size turns the insert's axes to minus the angle (a reflection is a
    // turn and a mirror of the X axis); other scales keep the angle.
    const bool mirror = IsEqualTol(std::fabs(M.ScaleX()), std::fabs(M.ScaleY()), LibEpsilon) &&
                        (M.MirrorsX() != M.MirrorsY());
    const Extended newAngle = mirror ? -static_cast<Extended>(oldAngle) : static_cast<Extended>(oldAngle);
    ShiftPoint(M, Rec.BX, Rec.BY);
    ShiftPoint(M, box.BaseX, box.BaseY);
    TPointExt origin;
    Extended w = 0, h = 0;
    ShiftedCornerBounds(box, M, newAngle, origin, w, h);
    Store(origin, box.OrgX, box.OrgY);
    box.Width = static_cast<double>(w);
    box.Height = static_cast<double>(h);
    ScaleInsertScale(Rec.XScale, M.ScaleX());
    ScaleInsertScale(Rec.YScale, M.ScaleY());
    Rec.XPitch = static_cast<double>(Rec.XPitch * M.ScaleX());
    Rec.YPitch = static_cast<double>(Rec.YPitch * M.ScaleY());
    box.Angle = static_cast<double>(newAngle + M.Rotation());
  }
  RotatePointBy(M, Rec.BX, Rec.BY);
  RotatePointBy(M, box.BaseX, box.BaseY);
  RotatePointBy(M, box.OrgX, box.OrgY);
}

// The picture of an image is never mirrored. A mirror turns it instead so that it stays
// readable over the mirrored place: the mirrored right-bottom corner becomes its origin
// and the direction from there to the mirrored origin its angle. Two negative scales are
// a half turn, which the picture can follow.
void TransformImage(TCadRec& Rec, const TMap& M) {
  TCadBox& box = Rec.Box;
  const Extended w = std::fabs(box.Width * M.ScaleX()), h = std::fabs(box.Height * M.ScaleY());
  ShiftPoint(M, box.BaseX, box.BaseY);
  if (M.MirrorsX() != M.MirrorsY()) {
    TPointExt o = M.Shift(box.OrgX, box.OrgY);
    TPointExt rb = BoxCorner(box, 9);
    TPointExt r = M.Shift(rb.X, rb.Y);
    Store(r, box.OrgX, box.OrgY);
    box.Angle = static_cast<double>(Direction(r, o));
  } else {
    ShiftPoint(M, box.OrgX, box.OrgY);
    if (M.MirrorsX()) box.Angle = static_cast<double>(box.Angle + PiExt);
  }
  box.Width = static_cast<double>(w);
  box.Height = static_cast<double>(h);
  RotatePointBy(M, box.BaseX, box.BaseY);
  RotatePointBy(M, box.OrgX, box.OrgY);
  box.Angle = static_cast<double>(box.Angle + M.Rotation());
}

}  // namespace

std::uint8_t FlipBaseCodeH(std::uint8_t Code) {
  if (Code >= 1 && Code <= 3) return static_cast<std::uint8_t>(Code + 6);
  if (Code >= 7 && Code <= 9) return static_cast<std::uint8_t>(Code - 6);
  return Code;
}

std::uint8_t FlipBaseCodeV(std::uint8_t Code) {
  if (Code == 1 || Code == 4 || Code == 7) return static_cast<std::uint8_t>(Code + 2);
  if (Code == 3 || Code == 6 || Code == 9) return static_cast<std::uint8_t>(Code - 2);
  return Code;
}

namespace {

// A plain move (no turn, scales 1, pivot at 0) of points, lines, rectangles, ovals,
// vertices and texts: the general map's steps with the turns by 0 and the checks for
// mirrors and unequal scales left out, which changes no bit. False for the other
// kinds, which take the general map.
bool MoveOnly(TCadRec& Rec, const TMap& M) {
  const Extended rotation = M.Rotation();
  // The shift of the general map (a turn by 0 leaves its point as it is).
  const auto move = [&M](double& X, double& Y) { ShiftPoint(M, X, Y); };
  switch (Rec.Kind) {
    case CadKind::Point:
      move(Rec.X, Rec.Y);
      Rec.DotAngle = static_cast<double>(Rec.DotAngle + rotation);
      return true;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      move(Rec.X1, Rec.Y1);
      move(Rec.X2, Rec.Y2);
      ScaleEdges(Rec, M);
      return true;
    case CadKind::Vertex:
      move(Rec.X, Rec.Y);
      move(Rec.InX, Rec.InY);
      move(Rec.OutX, Rec.OutY);
      return true;
    case CadKind::Text:
      // TransformText with both scales 1: the style stays, the sizes lose their sign.
      move(Rec.MKX, Rec.MKY);
      move(Rec.MKX2, Rec.MKY2);
      Rec.Angle = static_cast<double>(Rec.Angle + rotation);
      Rec.Height = std::fabs(QuietNaN(Rec.Height));
      Rec.Width = std::fabs(QuietNaN(Rec.Width));
      Rec.Pitch = std::fabs(QuietNaN(Rec.Pitch));
      return true;
    default:
      return false;
  }
}

}  // namespace

void TransformRec(TCadRec& Rec, bool IncludeInserts, bool UpdateBox, double Rotation, double PivotX,
                  double PivotY, double MoveX, double MoveY, double ScaleX, double ScaleY) {
  const TMap m{Rotation, PivotX, PivotY, MoveX, MoveY, ScaleX, ScaleY};
  // Moves are most of the calls (an export moves every record to the sheet's origin).
  if (Rotation == 0 && ScaleX == 1 && ScaleY == 1 && PivotX == 0 && PivotY == 0 && !UpdateBox && MoveOnly(Rec, m))
    return;
  bool carryBox = UpdateBox;
  switch (Rec.Kind) {
    case CadKind::Point:
      MapPoint(m, Rec.X, Rec.Y);
      Rec.DotAngle = static_cast<double>(Rec.DotAngle + m.Rotation());
      break;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      MapPoint(m, Rec.X1, Rec.Y1);
      MapPoint(m, Rec.X2, Rec.Y2);
      ScaleEdges(Rec, m);
      break;
    case CadKind::Circle:
      TransformCircle(Rec, m);
      break;
    case CadKind::Arc:
      TransformArc(Rec, m);
      break;
    case CadKind::Text:
      TransformText(Rec, m);
      break;
    case CadKind::Vertex:
      MapPoint(m, Rec.X, Rec.Y);
      MapPoint(m, Rec.InX, Rec.InY);
      MapPoint(m, Rec.OutX, Rec.OutY);
      carryBox = UpdateBox && IsLastVertexFlag(Rec.PointFlag);
      break;
    case CadKind::Insert:
      if (IncludeInserts) TransformInsert(Rec, m);
      return;
    case CadKind::Image:
      TransformImage(Rec, m);
      return;
    default:
      return;
  }
  if (carryBox) CarryBox(Rec.Box, m, Rec.Kind == CadKind::Point);
}

namespace {

// A move by (MoveX, MoveY) as the general map takes it with no turn, scales 1 and the
// pivot at +0, one step per field it changes:
// - a coordinate: MovedCoordinate;
// - a size scaled by 1: the same value through Extended (a signalling NaN quiet);
// - an angle turned by +0: -0 becomes +0;
// - the points a turn by 0 stores again: nothing (they are already moved).
// A move by a NaN is the one case left open: which of two NaNs an x87 sum keeps depends
// on the order the compiler loads them in, here as in the general map.
struct TPlainMove {
  double MoveX, MoveY;
  void Point(double& X, double& Y) const {
    X = MovedCoordinate(X, MoveX);
    Y = MovedCoordinate(Y, MoveY);
  }
  static double ScaledByOne(double V) { return QuietNaN(V); }
  static double TurnedByZero(double A) { return static_cast<double>(static_cast<Extended>(A) + 0.0L); }
  // CarryBox of a box on an axis (a box off the axes is measured from its turned corners).
  void LevelBox(TCadBox& Box, bool KeepSize) const {
    Point(Box.BaseX, Box.BaseY);
    Point(Box.OrgX, Box.OrgY);
    if (!KeepSize) {
      Box.Width = ScaledByOne(Box.Width);
      Box.Height = ScaledByOne(Box.Height);
    }
    Box.Angle = TurnedByZero(Box.Angle);
  }
  // ScaleEdges by 1.
  static void Edges(TCadRec& Rec) {
    if (Rec.EdgeScaleFix) return;
    Rec.EdgeSize1 = ScaledByOne(Rec.EdgeSize1);
    Rec.EdgeSize2 = ScaledByOne(Rec.EdgeSize2);
  }
};

// The records MoveRecWithBox moves by the plain steps: false, with nothing changed, for those
// the general map must take.
bool MovePlainly(TCadRec& Rec, const TPlainMove& M) {
  // Asked only of the records that carry their box (a vertex before the last does not).
  const auto levelBox = [&Rec] { return IsAxisBoxAngle(Rec.Box.Angle); };
  switch (Rec.Kind) {
    case CadKind::Point:
      if (!levelBox()) return false;
      M.Point(Rec.X, Rec.Y);
      Rec.DotAngle = M.TurnedByZero(Rec.DotAngle);
      M.LevelBox(Rec.Box, true);
      return true;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval:
      if (!levelBox()) return false;
      M.Point(Rec.X1, Rec.Y1);
      M.Point(Rec.X2, Rec.Y2);
      M.Edges(Rec);
      M.LevelBox(Rec.Box, false);
      return true;
    case CadKind::Text:
      // TransformText with both scales 1: the style stays, the sizes lose their sign.
      if (!levelBox()) return false;
      M.Point(Rec.MKX, Rec.MKY);
      M.Point(Rec.MKX2, Rec.MKY2);
      Rec.Angle = M.TurnedByZero(Rec.Angle);
      Rec.Height = std::fabs(M.ScaledByOne(Rec.Height));
      Rec.Width = std::fabs(M.ScaledByOne(Rec.Width));
      Rec.Pitch = std::fabs(M.ScaledByOne(Rec.Pitch));
      M.LevelBox(Rec.Box, false);
      return true;
    case CadKind::Vertex: {
      // Only the last vertex of a run carries the box.
      const bool carry = IsLastVertexFlag(Rec.PointFlag);
      if (carry && !levelBox()) return false;
      M.Point(Rec.X, Rec.Y);
      M.Point(Rec.InX, Rec.InY);
      M.Point(Rec.OutX, Rec.OutY);
      if (carry) M.LevelBox(Rec.Box, false);
      return true;
    }
    case CadKind::Insert:
      // TransformInsert by scales 1: the scales stay; a negative side would move the
      // box's origin along it.
      if (!levelBox() || Rec.Box.Width < 0 || Rec.Box.Height < 0) return false;
      M.Point(Rec.BX, Rec.BY);
      M.Point(Rec.Box.BaseX, Rec.Box.BaseY);
      M.Point(Rec.Box.OrgX, Rec.Box.OrgY);
      Rec.XPitch = M.ScaledByOne(Rec.XPitch);
      Rec.YPitch = M.ScaledByOne(Rec.YPitch);
      Rec.Box.Angle = M.TurnedByZero(Rec.Box.Angle);
      Rec.Box.Width = std::fabs(M.ScaledByOne(Rec.Box.Width));
      Rec.Box.Height = std::fabs(M.ScaledByOne(Rec.Box.Height));
      return true;
    default:
      return false;
  }
}

}  // namespace

void MoveRecWithBox(TCadRec& Rec, double MoveX, double MoveY) {
  if (!MovePlainly(Rec, TPlainMove{MoveX, MoveY})) TransformRec(Rec, true, true, 0, 0, 0, MoveX, MoveY, 1, 1);
}

bool MoveCoordinates(const TCadRec& Rec, double MoveX, double MoveY, TMovedCoordinates& Out) {
  const auto move = [MoveX, MoveY](double X, double Y, double& MovedX, double& MovedY) {
    MovedX = MovedCoordinate(X, MoveX);
    MovedY = MovedCoordinate(Y, MoveY);
  };
  switch (Rec.Kind) {
    case CadKind::Point:
      move(Rec.X, Rec.Y, Out.X, Out.Y);
      Out.DotAngle = MovedCoordinate(Rec.DotAngle, 0);
      return true;
    case CadKind::Line:
    case CadKind::Rectangle:
      move(Rec.X1, Rec.Y1, Out.X1, Out.Y1);
      move(Rec.X2, Rec.Y2, Out.X2, Out.Y2);
      return true;
    case CadKind::Vertex:
      move(Rec.X, Rec.Y, Out.X, Out.Y);
      move(Rec.InX, Rec.InY, Out.InX, Out.InY);
      move(Rec.OutX, Rec.OutY, Out.OutX, Out.OutY);
      return true;
    case CadKind::Circle:
    case CadKind::Arc: {
      // TransformCircle and TransformArc under a map of no turn and scales 1: no mirror,
      // no measuring again, the centre only shifted.
      const TMap m{0, 0, 0, MoveX, MoveY, 1, 1};
      const bool level = Rec.FlatRatio == 1.0 && BoxAngleDiffers(Rec.Box.Angle, m);
      Out.SA = Rec.SA;
      Out.EA = Rec.EA;
      Out.Slant = Rec.Slant;
      if (Rec.Kind == CadKind::Circle) {
        Out.Slant = level ? 0 : static_cast<double>(Rec.Slant + m.Rotation());
      } else {
        if (level) {
          Out.SA = static_cast<double>(Rec.SA + static_cast<Extended>(Rec.Slant));
          Out.EA = static_cast<double>(Rec.EA + static_cast<Extended>(Rec.Slant));
          NormalizeArcAngles(Out.SA, Out.EA);
          Out.Slant = 0;
        }
        if (Rec.FlatRatio == 1.0) {
          Out.SA = static_cast<double>(Out.SA + m.Rotation());
          Out.EA = static_cast<double>(Out.EA + m.Rotation());
        } else {
          Out.Slant = static_cast<double>(Out.Slant + m.Rotation());
        }
      }
      Store(m.Shift(Rec.CX, Rec.CY), Out.CX, Out.CY);
      return true;
    }
    default:
      return false;
  }
}

void PlaceRec(TCadRec& Rec, bool IncludeInserts, double Rotation, double MoveX, double MoveY, double PivotX,
              double PivotY, double ScaleX, double ScaleY) {
  TransformRec(Rec, IncludeInserts, true, Rotation, PivotX, PivotY, 0, 0, ScaleX, ScaleY);
  TransformRec(Rec, IncludeInserts, true, 0, 0, 0, MoveX, MoveY, 1, 1);
}

void GetArrayCellPoint(std::int32_t Col, std::int32_t Row, double BaseX, double BaseY, double Angle,
                       double ColPitch, double RowPitch, double OffX, double OffY, double& X, double& Y) {
  const Extended a = Angle;
  const Extended along = static_cast<Extended>(Col - 1) * ColPitch;
  const Extended up = static_cast<Extended>(Row - 1) * RowPitch;
  X = static_cast<double>(BaseX + along * std::cos(a) + up * std::cos(a + HalfPi) + OffX);
  Y = static_cast<double>(BaseY + along * std::sin(a) + up * std::sin(a + HalfPi) + OffY);
}

double SnapAngle8(double Base, double A) {
  const Extended step = PiExt / 4, half = PiExt / 8;
  for (int k = 0; k < 8; ++k) {
    Extended centre = Base + k * step;
    if (IsAngleInArc(A, centre - half, centre + half)) return static_cast<double>(centre);
  }
  return Base;
}

std::uint8_t PointStyleFromIndex(std::int32_t Index) {
  return (Index >= 2 && Index <= 7) ? static_cast<std::uint8_t>(Index - 1) : 0;
}

void PlaceDimText(std::uint8_t Base, const std::string& Text, double X1, double Y1, double X2, double Y2,
                  double CharWidth, double CharHeight, double Pitch, std::uint8_t Spill, double& TextX,
                  double& TextY, double& TextAngle, double& TextLength) {
  const TPointExt p1 = Pt(X1, Y1), p2 = Pt(X2, Y2);
  TPointExt anchor = Base == 3 ? p1 : Base == 9 ? p2 : Pt((p1.X + p2.X) / 2, (p1.Y + p2.Y) / 2);
  Extended t = Direction(p1, p2) * 180 / PiExt;
  if (t < 0) t += 360;
  const Extended d = Dist(p1, p2);
  const bool turned = t > 90 && t <= 270;
  const Extended angleDeg = turned ? t - 180 : t;
  const Extended charSize = CharWidth == 0 ? CharHeight : CharWidth;
  const Extended length = static_cast<Extended>(Text.size()) * charSize / 2 +
                          static_cast<Extended>(LengthMB(Text) - 1) * Pitch;
  const Extended spillLen = length / 2 + 1;
  const bool before = Spill == 1 || (Spill == 3 && length >= d);
  const bool beyond = Spill == 2 || (Spill == 4 && length >= d);
  if (before) anchor = Polar(p1, Direction(p2, p1), spillLen);
  if (beyond) anchor = Polar(p2, Direction(p1, p2), spillLen);
  const Extended angle = angleDeg * PiExt / 180;
  TPointExt text = Polar(anchor, angle + HalfPi, DrawingSettings.DimTextLift);
  if (turned && Base == 7) text = Polar(text, Direction(p2, p1), length);
  Store(text, TextX, TextY);
  TextAngle = static_cast<double>(angle);
  TextLength = static_cast<double>(length);
}
