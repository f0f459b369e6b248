// The host's corner join of two elements of the drawing and its two segment forms,
// which the corner, double line, centre line and dimension commands use.
#include "app/commands/work/host_corner_joins.h"

#include "app/commands/cad_sub.h"
#include "app/commands/work/corner_join.h"
#include "app/commands/work/edit_picks.h"
#include "app/window/cad_mdi.h"

void MakeCorner(TFCadSub& Host, std::int32_t IndexA, std::int32_t IndexB, double AX, double AY, double BX, double BY) {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (IndexA < 1 || IndexB < 1 || IndexA > d.Elements.Count() || IndexB > d.Elements.Count() || IndexA == IndexB)
    return;
  TCadRec& a = d.Elements[IndexA];
  TCadRec& b = d.Elements[IndexB];
  const TPoint2D oa = AreaOriginOf(d, a.Attr.ParentNo), ob = AreaOriginOf(d, b.Attr.ParentNo);
  // Each pick into its own element's area; B (and its pick) then into A's area, so that
  // elements of two areas meet where they meet on the sheet.
  const TPoint2D shift{ob.X - oa.X, ob.Y - oa.Y};
  const TPoint2D pickA{AX - oa.X, AY - oa.Y};
  const TPoint2D pickB{BX - ob.X + shift.X, BY - ob.Y + shift.Y};
  JoinAtCorner(a, b, pickA, pickB, shift);
}

void DimLineIntersect(const TFCadSub& Host, std::int32_t Area, const TLine2D& Line1, const TLine2D& Line2,
                      double P1X, double P1Y, double P2X, double P2Y, TLine2D& Out1, TLine2D& Out2) {
  TPoint2D o;
  if (Host.CurrentDrawing) o = AreaOriginOf(*Host.CurrentDrawing, Area);
  RaysFromCrossing(Line1, Line2, {P1X - o.X, P1Y - o.Y}, {P2X - o.X, P2Y - o.Y}, Out1, Out2);
}

void TrimPairToCrossing(const TFCadSub& Host, std::uint8_t Area, const TLine2D& SegA, const TLine2D& SegB,
                        double X1, double Y1, double X2, double Y2, TLine2D& OutA, TLine2D& OutB) {
  TPoint2D o;
  if (Host.CurrentDrawing) o = AreaOriginOf(*Host.CurrentDrawing, Area);
  TrimSegmentsToCrossing(SegA, SegB, {X1 - o.X, Y1 - o.Y}, {X2 - o.X, Y2 - o.Y}, OutA, OutB);
}
