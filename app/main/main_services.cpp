/*
 * Offers small helpers that pick an area title, draw an oval given in world units, ask a record
 * filter and add an area's pixel rectangle to a clip region. They keep no state of their own
 * between calls. The drawing and clipping helpers turn world into pixel coordinates through the
 * view they are handed.
 */
#include "app/main/main_services.h"

#include <algorithm>

#include "foundation/sjis_string.h"
#include "graphics/region_utils.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {
bool IsBlankText(const std::string& S) {
  // An empty string counts as blank too, since all_of holds on an empty range.
  return std::all_of(S.begin(), S.end(), [](char c) { return c == ' ' || c == '\t'; });
}
}  // namespace

std::string AreaNameForFile(const TAry_CadCutArea& Areas, std::int32_t Count) {
  // Index 0 is never read. A Count beyond the array is cut: with 4 entries and Count 5 the search
  // runs 3, 2, 1.
  const std::int32_t last = std::min<std::int32_t>(Count, static_cast<std::int32_t>(Areas.size()) - 1);
  for (std::int32_t i = last; i >= 1; --i) {
    std::string field;
    GetCsvField(Areas[i].Name, 2, field);
    // A field of blanks only is no name: an empty field reads as one blank.
    if (!IsBlankText(field)) return field;
  }
  for (std::int32_t i = last; i >= 1; --i)
    if (!IsBlankText(Areas[i].Name)) return Areas[i].Name;
  return std::string();
}

void DrawOvalW(TCanvas& Canvas, const TPaintBoxView& Box, double X1, double Y1, double X2, double Y2) {
  const double vx1 = std::min(Box.GetWorld(0), Box.GetWorld(2)), vx2 = std::max(Box.GetWorld(0), Box.GetWorld(2));
  const double vy1 = std::min(Box.GetWorld(1), Box.GetWorld(3)), vy2 = std::max(Box.GetWorld(1), Box.GetWorld(3));
  // A box that only touches the view's edge is still drawn.
  if (std::max(X1, X2) < vx1 || std::min(X1, X2) > vx2 || std::max(Y1, Y2) < vy1 || std::min(Y1, Y2) > vy2) return;
  // The whole oval, so that one partly outside the view keeps its size; the canvas
  // clips what lies beyond.
  const std::int32_t px1 = Box.WorldToLocalX(X1), py1 = Box.WorldToLocalY(Y1);
  const std::int32_t px2 = Box.WorldToLocalX(X2), py2 = Box.WorldToLocalY(Y2);
  // Sorted again in pixels, as the mapping may reverse an axis.
  Canvas.Ellipse(std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2));
  if (X2 >= vx1 && X2 <= vx2 && Y2 >= vy1 && Y2 <= vy2) Canvas.SetPixel(px2, py2, Canvas.Pen().Color);
}

bool CallRecFilter(const TRecValueFilter& Filter, const TCadRec& Rec) {
  // Without a filter each record passes.
  if (!Filter) return true;
  return Filter(Rec, 1) == 1;
}

void AddAreaClipRect(bool NoShift, const TPaintBoxView& Box, std::vector<TRegion>& Regions,
                     std::int32_t& RegionCount, const TAry_CadCutArea& Areas, std::int32_t Count, std::int32_t Area,
                     double DY, double DX) {
  if (Area < 0 || Area >= static_cast<std::int32_t>(Areas.size()) || Count < Area) return;
  const TCadCutArea& a = Areas[Area];
  const std::int32_t left = Box.WorldToLocalX(DX + a.OrgX);
  const std::int32_t bottom = Box.WorldToLocalY(DY + a.OrgY);
  const std::int32_t width = Box.WorldToLocalLen(a.Width);
  const std::int32_t height = Box.WorldToLocalLen(a.Height);
  // Regions only grows, so rectangles already added for other areas stay.
  if (static_cast<std::int32_t>(Regions.size()) < Count + 1) Regions.resize(static_cast<std::size_t>(Count) + 1);
  RegionCount = std::max(RegionCount, Count);
  TRegion& r = Regions[static_cast<std::size_t>(Area)];
  // The origin is the lower left corner and pixels count downwards: bottom 300 and height 100 give
  // top 200.
  r.AddRect(left, bottom - height, left + width, bottom, rgnOr);
  if (!NoShift) r.Move(Box.Mapping().Local[0], Box.Mapping().Local[1]);
}

TPoint2D RectCentre(double X1, double Y1, double X2, double Y2) {
  TPoint2D p;
  p.X = (X1 + X2) / 2;
  p.Y = (Y1 + Y2) / 2;
  return p;
}
