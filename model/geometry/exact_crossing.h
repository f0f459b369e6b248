#pragma once
// Crossings of curves found on Bezier approximations, refined on the exact curves. An
// arc's Bezier piece strays from the ellipse by a few hundred thousandths of its
// radius, so a crossing of two large ellipses found on their pieces lies visibly off
// both (about 0.3 units at a radius of 5000); a few Newton steps on the exact curves,
// from the estimate, put it back on them.

#include "foundation/geometry_types.h"
#include "model/geometry/cad_prim.h"

// One exact curve of a crossing: the ellipse of an arc primitive (parameter: its
// parameter angle) or a cubic Bezier segment (parameter 0 to 1).
class TExactCurve {
public:
  static TExactCurve OfArc(const TCadPrim& Arc);
  static TExactCurve OfBezier(const TPoint2D (&Ctrl)[4]);

  // The point and the derivative at T.
  void At(Extended T, Extended& X, Extended& Y, Extended& DX, Extended& DY) const;
  // The parameter at which to start from a point near the curve: for an ellipse the
  // angle of the point in the ellipse's own frame, for a Bezier the given one.
  Extended StartParam(Extended X, Extended Y, Extended Given) const;
  // Whether T is a parameter of the curve (a Bezier's runs from 0 to 1).
  bool Holds(Extended T) const;
  // A length of the order of the curve's size, that the refinement's tolerances scale with.
  Extended Size() const { return SizeOf; }

private:
  bool IsArc = false;
  Extended CX = 0, CY = 0, R = 0, Minor = 0, Cos = 1, Sin = 0;  // the ellipse
  TPoint2D Ctrl[4] = {};                                         // the Bezier
  Extended SizeOf = 0;
};

// Refines the crossing (X, Y) of A and B, where the estimate lies at the parameters
// TA of A and TB of B (see StartParam). True with (X, Y) the crossing on both exact
// curves; false, with nothing changed, when Newton's method does not settle close to
// the estimate (curves that touch rather than cross, say).
bool RefineCrossing(const TExactCurve& A, Extended TA, const TExactCurve& B, Extended TB, Extended& X, Extended& Y);
