#pragma once
// The exact image of an ellipse or elliptic arc under independent scales of x and y.
// A block insert (of a JWW file, or an SXF placement) may scale its contents unevenly
// or mirror them; a circle then becomes an ellipse and an ellipse another ellipse,
// whose axes, tilt and parameter angles follow from the singular value decomposition
// of the 2-D map.

// An ellipse as the entity records hold it: the point at parameter t is
//   C + R cos t (cos Tilt, sin Tilt) + R Ratio sin t (-sin Tilt, cos Tilt),
// and an arc runs counter-clockwise from StartA to EndA (radians).
struct TEllipseArc {
  double CX = 0, CY = 0;
  double R = 0;
  double Ratio = 1;
  double Tilt = 0;
  double StartA = 0;
  double EndA = 0;
};

// E := its image under (x, y) -> (x * SX, y * SY), the centre included. For an arc the
// angles are remapped (a mirror reverses the run, so start and end trade places) and
// brought to a start in [0, 2 pi) with the sweep kept; a whole ellipse (Whole) keeps
// its angles. A circle under a uniform scale or mirror stays a circle of tilt 0 with
// its angles turned instead. Zero scales give a radius of 0.
void ScaleEllipseArc(TEllipseArc& E, double SX, double SY, bool Whole);

// The start brought into [0, 2 pi), the end moved with it.
void NormalizeArcStart(double& StartA, double& EndA);
