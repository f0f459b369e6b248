#include "foundation/ellipse_image.h"

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;

// A circle under a scale of equal magnitudes on both axes: the radius scales, and each
// mirror reflects the run of the arc (x: angle -> pi - angle, y: angle -> -angle).
void ScaleCircle(TEllipseArc& E, double SX, double SY, bool Whole) {
  E.R = std::fabs(E.R * SX);
  if (Whole) return;
  E.StartA += E.Tilt;
  E.EndA += E.Tilt;
  E.Tilt = 0;
  if (SX < 0) {
    const double s = E.StartA;
    E.StartA = Pi - E.EndA;
    E.EndA = Pi - s;
  }
  if (SY < 0) {
    const double s = E.StartA;
    E.StartA = -E.EndA;
    E.EndA = -s;
  }
}

// M = diag(SX, SY) R(Tilt) diag(R, R Ratio) = R(phi) diag(s1, s2) R(theta): the new
// ellipse has the semi-axes s1 and |s2| along phi, parameter t + theta, and a negative
// s2 (the map mirrors) runs the parameter backwards.
void ScaleEllipse(TEllipseArc& E, double SX, double SY, bool Whole) {
  const double c = std::cos(E.Tilt), s = std::sin(E.Tilt);
  const double minor = E.R * E.Ratio;
  const double a = SX * E.R * c, b = -SX * minor * s;
  const double cc = SY * E.R * s, d = SY * minor * c;
  const double e = (a + d) / 2, f = (a - d) / 2, g = (cc + b) / 2, h = (cc - b) / 2;
  const double q = std::hypot(e, h), r = std::hypot(f, g);
  const double s1 = q + r, s2 = q - r;
  const double a1 = std::atan2(g, f), a2 = std::atan2(h, e);
  const double theta = (a2 - a1) / 2, phi = (a2 + a1) / 2;
  E.R = s1;
  E.Tilt = phi;
  E.Ratio = s1 > 0 ? std::fabs(s2) / s1 : 1;
  if (Whole) return;
  if (s2 >= 0) {
    E.StartA += theta;
    E.EndA += theta;
  } else {
    const double start = E.StartA;
    E.StartA = -(E.EndA + theta);
    E.EndA = -(start + theta);
  }
}

}  // namespace

void NormalizeArcStart(double& StartA, double& EndA) {
  if (!std::isfinite(StartA) || !std::isfinite(EndA)) return;
  const double sweep = EndA - StartA;
  StartA = std::fmod(StartA, TwoPi);
  if (StartA < 0) StartA += TwoPi;
  if (StartA >= TwoPi) StartA = 0;
  EndA = StartA + sweep;
}

void ScaleEllipseArc(TEllipseArc& E, double SX, double SY, bool Whole) {
  E.CX *= SX;
  E.CY *= SY;
  if (SX == SY && SX > 0) {
    E.R = std::fabs(E.R * SX);
    return;
  }
  if (E.Ratio == 1 && std::fabs(SX) == std::fabs(SY))
    ScaleCircle(E, SX, SY, Whole);
  else
    ScaleEllipse(E, SX, SY, Whole);
  if (!Whole) NormalizeArcStart(E.StartA, E.EndA);
}
