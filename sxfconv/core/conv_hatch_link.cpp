/*
 * Stores hatch pattern lines relative to the boundary run they fill, restores them, and picks the
 * records that still fit a run. Both directions start from RunFrameOf: MakeHatchRecord divides by
 * the frame's unit, HatchLineOf multiplies by it. ConvHatchIndex sorts record numbers by link
 * once, and its queries binary-search that list. Take hands out pointers into the record
 * collection, so that collection must outlive the index and stay unchanged.
 */
#include "sxfconv/core/conv_hatch_link.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace sxfconv {

ConvRunFrame RunFrameOf(const std::vector<ConvPoint>& Points) {
  ConvRunFrame f;
  f.vertices = static_cast<std::int32_t>(Points.size());
  if (Points.empty()) return f;
  const ConvPoint& o = Points[0];
  std::size_t second = 1;
  while (second < Points.size() && NearlyEqual(Points[second].x, o.x, ConvTol) &&
         NearlyEqual(Points[second].y, o.y, ConvTol))
    ++second;
  // With all points on one spot the frame stays invalid, though its vertex count is already set.
  if (second == Points.size()) return f;
  const double dx = Points[second].x - o.x, dy = Points[second].y - o.y;
  const double unit = std::hypot(dx, dy);
  if (!std::isfinite(unit) || !(unit > 0)) return f;
  double area = 0, length = 0;
  for (std::size_t i = 0; i < Points.size(); ++i) {
    const ConvPoint& a = Points[i];
    const ConvPoint& b = Points[(i + 1) % Points.size()];
    // Sums twice the signed area relative to the first vertex, which keeps precision far from the
    // origin. The square (0,0), (2,0), (2,2), (0,2) gives area 8, and length 8 over unit 2 gives
    // perimeter 4.
    area += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
    length += std::hypot(b.x - a.x, b.y - a.y);
  }
  if (!std::isfinite(area) || !std::isfinite(length)) return f;
  const double side = area < 0 ? -1 : 1;
  f.valid = true;
  f.ox = o.x, f.oy = o.y;
  f.ex = dx / unit, f.ey = dy / unit;
  f.nx = -f.ey * side, f.ny = f.ex * side;
  f.unit = unit;
  f.perimeter = length / unit;
  return f;
}

// A line needs a valid frame, because its values are divided by the unit; an external hatch
// returns before that.
ConvHatch MakeHatchRecord(const ConvRunFrame& F, std::int32_t Link, std::uint8_t Kind, std::uint8_t Place,
                          const ConvHatchLineGeo& Line, std::uint8_t Filled) {
  ConvHatch h;
  h.id = Link;
  h.byte150 = Kind;
  h.byte151 = Place;
  h.d22 = Filled;
  h.d41 = F.vertices;
  h.d40 = F.perimeter;
  if (Kind != ConvHatchLine) return h;
  const double sx = Line.startX - F.ox, sy = Line.startY - F.oy;
  h.d10 = (sx * F.ex + sy * F.ey) / F.unit;
  h.d20 = (sx * F.nx + sy * F.ny) / F.unit;
  h.d30 = Line.spacing / F.unit;
  const double a = DegToRad(Line.angle), cx = std::cos(a), cy = std::sin(a);
  // Projecting the direction on both axes, instead of subtracting angles, also holds when the
  // second axis is flipped.
  h.d31 = std::atan2(cx * F.nx + cy * F.ny, cx * F.ex + cy * F.ey);
  return h;
}

ConvHatchLineGeo HatchLineOf(const ConvRunFrame& F, const ConvHatch& H) {
  ConvHatchLineGeo g;
  g.startX = F.ox + F.unit * (H.d10 * F.ex + H.d20 * F.nx);
  g.startY = F.oy + F.unit * (H.d10 * F.ey + H.d20 * F.ny);
  g.spacing = H.d30 * F.unit;
  const double c = std::cos(H.d31), s = std::sin(H.d31);
  double a = RadToDeg(std::atan2(c * F.ey + s * F.ny, c * F.ex + s * F.nx));
  if (!std::isfinite(a)) a = 0;
  // To a billionth of a degree: what lies below is the frame's rounding, not the angle.
  a = std::round(a * 1e9) / 1e9;
  // atan2 can give a negative angle, so -45 becomes 315. Rounding first turns -1e-10 into zero,
  // not into almost 360.
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  g.angle = a;
  return g;
}

ConvHatchIndex::ConvHatchIndex(const ConvRecords<ConvHatch>& All) : all(All) {
  for (std::int32_t i = 1; i <= All.count; ++i)
    if (All[i].id != 0) byLink.emplace_back(All[i].id, i);
  // Equal links end up in record order, which decides between duplicates in Take.
  std::sort(byLink.begin(), byLink.end());
}

bool ConvHatchIndex::Has(std::int32_t Link) const {
  if (Link == 0) return false;
  // INT32_MIN sorts below the record numbers, so the search lands on the link's first entry.
  const auto it = std::lower_bound(byLink.begin(), byLink.end(), std::make_pair(Link, INT32_MIN));
  return it != byLink.end() && it->first == Link;
}

bool ConvHatchIndex::HasOutside(std::int32_t Link) const {
  if (Link == 0) return false;
  auto it = std::lower_bound(byLink.begin(), byLink.end(), std::make_pair(Link, INT32_MIN));
  for (; it != byLink.end() && it->first == Link; ++it)
    if (all[it->second].byte150 == ConvHatchExternal) return true;
  return false;
}

std::vector<const ConvHatch*> ConvHatchIndex::Take(std::int32_t Link, std::uint8_t Filled,
                                                   const ConvRunFrame& F) const {
  std::vector<const ConvHatch*> lines;
  if (Link == 0 || !F.valid) return lines;
  auto it = std::lower_bound(byLink.begin(), byLink.end(), std::make_pair(Link, INT32_MIN));
  for (; it != byLink.end() && it->first == Link; ++it) {
    const ConvHatch& h = all[it->second];
    if (h.d22 != Filled || h.d41 != F.vertices) continue;
    // The tolerance is relative, but at least 1e-6; the negated test also rejects a NaN.
    if (!(std::fabs(h.d40 - F.perimeter) <= 1e-6 * std::max(1.0, std::fabs(h.d40)))) continue;
    // An external hatch discards the lines gathered so far.
    if (h.byte150 == ConvHatchExternal) return {&h};
    if (h.byte150 != ConvHatchLine || h.byte151 < 1 || h.byte151 > 4) continue;
    // The first fitting record for a place wins.
    if (std::any_of(lines.begin(), lines.end(), [&](const ConvHatch* l) { return l->byte151 == h.byte151; }))
      continue;
    lines.push_back(&h);
  }
  std::sort(lines.begin(), lines.end(), [](const ConvHatch* a, const ConvHatch* b) { return a->byte151 < b->byte151; });
  return lines;
}

}  // namespace sxfconv
