/*
 * Converts coordinates between an area's own units and the sheet, and moves an area's origin. The
 * four axis functions share one scale lookup and one origin lookup, so the two directions undo
 * each other up to rounding. The drawing overloads only wrap the window's areas and origin in a
 * frame.
 */
#include "app/commands/view/area_coordinates.h"

#include "app/window/cad_mdi.h"
#include "model/entities/entity_transform.h"
#include "model/environment/draw_data.h"

namespace {

// An index past the table falls back to entry 0; null means the table is empty.
const TCadCutArea* AreaAt(const TAry_CadCutArea& Areas, std::uint8_t Area) {
  if (Area < Areas.size()) return &Areas[Area];
  return Areas.empty() ? nullptr : &Areas[0];
}

// The sheet position of the area's coordinate origin along one axis.
long double OriginOf(const TAreaFrame& F, std::uint8_t Area, bool AxisX) {
  const TCadCutArea* a = AreaAt(F.Areas, Area);
  if (Area == 0 || Area >= F.Areas.size() || !a) return AxisX ? F.DrawingOrigin.X : F.DrawingOrigin.Y;
  return AxisX ? a->Left : a->Bottom;
}

// The frame refers to the drawing's area table but copies its origin, so it is made afresh for
// each conversion.
TAreaFrame FrameOf(const TFCadMDI& D) { return TAreaFrame{D.Areas, D.DrawData.Origin}; }

}  // namespace

long double AreaScaleOf(const TAry_CadCutArea& Areas, std::uint8_t Area) {
  const TCadCutArea* a = AreaAt(Areas, Area);
  if (!a || a->Scale == 0 || a->ScaleDen == 0) return 1.0L;
  // The cast makes this a long double division: scale 1 over 100 gives 0.01, so a model length of
  // 5000 is 50 on the sheet.
  const long double s = static_cast<long double>(a->Scale) / a->ScaleDen;
  return s == s ? s : 1.0L;  // a NaN scale read from a file converts at 1 as well
}

double AreaXToSheet(const TAreaFrame& F, std::uint8_t Area, double X) {
  return static_cast<double>(X * AreaScaleOf(F.Areas, Area) + OriginOf(F, Area, true));
}
double AreaYToSheet(const TAreaFrame& F, std::uint8_t Area, double Y) {
  return static_cast<double>(Y * AreaScaleOf(F.Areas, Area) + OriginOf(F, Area, false));
}
double SheetXToArea(const TAreaFrame& F, std::uint8_t Area, double X) {
  return static_cast<double>((X - OriginOf(F, Area, true)) / AreaScaleOf(F.Areas, Area));
}
double SheetYToArea(const TAreaFrame& F, std::uint8_t Area, double Y) {
  return static_cast<double>((Y - OriginOf(F, Area, false)) / AreaScaleOf(F.Areas, Area));
}

double AreaXToSheet(const TFCadMDI& D, std::uint8_t Area, double X) { return AreaXToSheet(FrameOf(D), Area, X); }
double AreaYToSheet(const TFCadMDI& D, std::uint8_t Area, double Y) { return AreaYToSheet(FrameOf(D), Area, Y); }
double SheetXToArea(const TFCadMDI& D, std::uint8_t Area, double X) { return SheetXToArea(FrameOf(D), Area, X); }
double SheetYToArea(const TFCadMDI& D, std::uint8_t Area, double Y) { return SheetYToArea(FrameOf(D), Area, Y); }

TPoint2D MoveAreaOrigin(TAry_CadCutArea& Areas, TAry_AreaPoly& Polys, TAry_CadRec& Elements, std::int32_t N,
                        double X, double Y) {
  // Area 0 is refused as well, because its origin is the drawing's and not a table entry's.
  if (N < 1 || static_cast<std::size_t>(N) >= Areas.size()) return {0, 0};
  TCadCutArea& a = Areas[static_cast<std::size_t>(N)];
  // Taken before Left and Bottom are overwritten; the elements need the distance from the old
  // origin.
  const TPoint2D d{X - a.Left, Y - a.Bottom};
  a.Left = X;
  a.Bottom = Y;
  for (TCadRec& r : Elements)
    if (r.Attr.ParentNo == N) TransformRec(r, true, true, 0, 0, 0, d.X, d.Y, 1, 1);
  MakeAreaPoly(N, Areas, Polys);
  return d;
}
