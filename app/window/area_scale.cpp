/*
 * Rescales one drawing area by the ratio of its new scale to its old one, and turns typed scale
 * text into such a scale. The work runs from the pending placement set through the area's own
 * elements, the other areas when the base area passes its change on, and the selection frame, to
 * the area's rectangle and the placement reference point. The cascade calls the same function
 * again for each other area with a copy of the target. Everything is changed in place through the
 * pointers of the target.
 */
#include "app/window/area_scale.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/frame_data.h"
#include "model/environment/number_text.h"
#include "platform/float_text.h"

namespace {

// A zero denominator gives 0, which the callers below read as "no scale" instead of dividing by
// it.
double Ratio(double Num, std::int32_t Den) { return Den != 0 ? Num / Den : 0; }

// Elements marked 10..12 in the byte two places after the role code keep their size.
bool ExcludedFromRescale(const TCadRec& R) { return R.Attr.ExAttr1 >= 10 && R.Attr.ExAttr1 <= 12; }

std::string Trimmed(const std::string& S) {
  std::size_t a = 0, b = S.size();
  while (a < b && (S[a] == ' ' || S[a] == '\t')) ++a;
  while (b > a && (S[b - 1] == ' ' || S[b - 1] == '\t')) --b;
  return S.substr(a, b - a);
}

}  // namespace

void ScaleRecAbout(TCadRec& Rec, double PX, double PY, double Factor, bool TextScale) {
  // A text kept at its size is only shifted. With PX 0, its base at 10 and Factor 2, the base
  // belongs at 20, so the text moves by 10 at scale 1.
  if (Rec.Kind == CadKind::Text && !TextScale) {
    // The text moves with its base point and keeps its character sizes.
    const double nx = PX + (Rec.MKX - PX) * Factor, ny = PY + (Rec.MKY - PY) * Factor;
    TransformRec(Rec, true, true, 0, 0, 0, nx - Rec.MKX, ny - Rec.MKY, 1, 1);
    return;
  }
  TransformRec(Rec, true, true, 0, PX, PY, 0, 0, Factor, Factor);
}

void ScaleRecAboutPoint(TCadRec& Rec, const TCadCutArea& Area, double Factor, bool TextScale) {
  ScaleRecAbout(Rec, Area.OrgX, Area.OrgY, Factor, TextScale);
}

void ScaleRecAboutCorner(TCadRec& Rec, double Factor, double Left, double Bottom, bool TextScale) {
  ScaleRecAbout(Rec, Left, Bottom, Factor, TextScale);
}

bool ApplyAreaScaleTo(TAreaScaleTarget& T, std::int32_t OldDen, std::int32_t NewDen, std::int32_t Area,
                      double NewNum, double OldNum) {
  TClipSets* place = T.Place;
  if (place) place->ClipOriginOffsetX = place->ClipOriginOffsetY = 0;
  TAry_CadCutArea& areas = *T.Areas;
  if (Area < 0 || std::size_t(Area) >= areas.size() || NewDen == 0) return false;
  double oldScale = Ratio(OldNum, OldDen);
  // An area without a usable old scale counts as 1:1.
  if (oldScale == 0) oldScale = 1.0;
  const double newScale = Ratio(NewNum, NewDen);
  // The comparison is exact. Infinite, NaN, zero and negative scales are refused here, before any
  // element is touched.
  if (oldScale == newScale || !std::isfinite(newScale) || newScale <= 0) return false;
  // Going from 1/100 to 1/50 gives 0.02 / 0.01 = 2, so lengths on the paper double.
  const double s = newScale / oldScale;
  const double placeScaleAtStart = place ? Ratio(place->ClipAreaScale, place->ClipAreaScaleDen) : 1.0;

  if (place && T.WriteArea == 0 && !place->PlaceAreas.empty()) {
    place->PlaceAreas[0].Scale = NewNum;
    place->PlaceAreas[0].ScaleDen = NewDen;
  }
  // The pending set belongs to the write area. In a cascade it is therefore scaled only in the
  // call whose area is that one, and about the point (0, 0).
  if (place && s != 1 && T.WriteArea == Area)
    for (TCadRec& r : place->PlaceRecs) TransformRec(r, true, true, 0, 0, 0, 0, 0, s, s);

  // The area's own elements.
  TCadCutArea& a = areas[std::size_t(Area)];
  TAry_CadRec& recs = *T.Recs;
  const double ox = T.Env ? T.Env->Origin.X : 0, oy = T.Env ? T.Env->Origin.Y : 0;
  for (TCadRec& r : recs) {
    if (r.Attr.ParentNo != Area || ExcludedFromRescale(r)) continue;
    if (Area == 0) {
      // Frame elements of the base area keep their size, while the rest scale about the drawing's
      // origin, or about (0, 0) without Env.
      if (IsFrameRec(r)) continue;
      ScaleRecAbout(r, ox, oy, s, T.TextScale);
    } else if (T.OriginScale) {
      ScaleRecAboutCorner(r, s, a.Left, a.Bottom, T.TextScale);
    } else {
      ScaleRecAboutPoint(r, a, s, T.TextScale);
    }
  }

  // A base-area change passes on to every other area.
  const std::int32_t count = static_cast<std::int32_t>(areas.size()) - 1;
  if (Area == 0 && T.ScaleChange && count >= 1) {
    // Each area once, without passing on again; the selection frame lies in one area and
    // is rescaled once, below.
    TAreaScaleTarget each = T;
    each.ScaleChange = false;
    each.SelFrame = nullptr;
    for (std::int32_t j = 1; j <= count; ++j) {
      TCadCutArea& aj = areas[std::size_t(j)];
      double num = 1;
      std::int32_t den = 1;
      std::string text;
      try {
        // Each area keeps its proportion to the base. An area at 1/50 goes to 0.04, that is 1/25,
        // when the base goes from 1/100 to 1/50.
        ScaleToText(num, den, 0, Ratio(aj.Scale, aj.ScaleDen) * newScale / oldScale, 3, text);
        ReduceScaleRatio(num, den);
      } catch (const std::exception&) {
        continue;  // a scale the ratio cannot express stays as it was
      }
      // The nested call needs the area's old scale, so the new pair is stored only after it, and
      // only when something was rescaled.
      if (ApplyAreaScaleTo(each, aj.ScaleDen, den, j, num, aj.Scale)) {
        areas[std::size_t(j)].Scale = num;
        areas[std::size_t(j)].ScaleDen = den;
      }
    }
    if (T.OriginScale) {
      // The areas move apart with the base scale; their elements follow their area.
      std::vector<TPoint2D> shift(std::size_t(count) + 1);
      // An area whose scale was kept above still moves. With ox 0, Left 100 and s 2 the corner
      // goes to 200, and its elements follow by the shift of 100.
      for (std::int32_t j = 1; j <= count; ++j) {
        TCadCutArea& aj = areas[std::size_t(j)];
        const double left = ox + (aj.Left - ox) * s, bottom = oy + (aj.Bottom - oy) * s;
        shift[std::size_t(j)] = {left - aj.Left, bottom - aj.Bottom};
        // The origin is moved first, because the distance is taken from the old corner, which the
        // next lines overwrite.
        aj.OrgX += left - aj.Left;
        aj.OrgY += bottom - aj.Bottom;
        aj.Left = left;
        aj.Bottom = bottom;
      }
      for (TCadRec& r : recs) {
        const std::int32_t p = r.Attr.ParentNo;
        if (p == 0 || p > count) continue;
        const TPoint2D d = shift[std::size_t(p)];
        TransformRec(r, true, true, 0, 0, 0, d.X, d.Y, 1, 1);
      }
    }
  }

  if (T.SelFrame) {
    TCadBox& f = *T.SelFrame;
    double fx = 0, fy = 0;
    if (f.AreaNo == 0) {
      fx = ox;
      fy = oy;
    } else {
      AreaOrigin(f.AreaNo, fx, fy, areas);
    }
    // Both points of the frame are scaled about one fixed point, the sizes by the plain factor. A
    // point 10 away from it ends up 20 away when s is 2.
    f.BaseX = fx + (f.BaseX - fx) * s;
    f.BaseY = fy + (f.BaseY - fy) * s;
    f.OrgX = fx + (f.OrgX - fx) * s;
    f.OrgY = fy + (f.OrgY - fy) * s;
    f.Width *= s;
    f.Height *= s;
  }

  if (Area > 0) {
    TCadCutArea& g = areas[std::size_t(Area)];
    g.Width *= s;
    g.Height *= s;
    // The fixed point matches the one used for the elements. With OriginScale the corner stays and
    // the origin moves: Left 100, OrgX 110 and s 2 give OrgX 120. Otherwise the origin stays and
    // the corner moves.
    if (T.OriginScale) {
      g.OrgX = g.Left - (g.Left - g.OrgX) * s;
      g.OrgY = g.Bottom - (g.Bottom - g.OrgY) * s;
    } else {
      if (g.Left != g.OrgX) g.Left = g.OrgX + (g.Left - g.OrgX) * s;
      if (g.Bottom != g.OrgY) g.Bottom = g.OrgY + (g.Bottom - g.OrgY) * s;
    }
    if (T.Polys) MakeAreaPoly(Area, areas, *T.Polys);
  }

  if (place) {
    if (place->PlaceRecCount() < 1) {
      place->ClipOriginOffsetX = place->ClipOriginOffsetY = 0;
      place->ClipAreaScale = 1.0;
      place->ClipAreaScaleDen = 1;
    } else if (T.WriteArea == Area && T.PlaceRefX && T.PlaceRefY && placeScaleAtStart != 0) {
      // The reference point follows the change of the placement scale: 10 at 0.01 becomes 10 / 0.5
      // = 20 at 0.02. The distance from corner to origin is then added, taken from the rectangle
      // as already rescaled above.
      const TCadCutArea& w = areas[std::size_t(Area)];
      *T.PlaceRefX = *T.PlaceRefX / (placeScaleAtStart / newScale) - w.Left + w.OrgX;
      *T.PlaceRefY = *T.PlaceRefY / (placeScaleAtStart / newScale) - w.Bottom + w.OrgY;
      place->PlaceBaseX = *T.PlaceRefX;
      place->PlaceBaseY = *T.PlaceRefY;
      place->ClipAreaScale = NewNum;
      place->ClipAreaScaleDen = NewDen;
    }
  }
  return true;
}

bool ParseAreaScaleText(const std::string& Text, double& Num, std::int32_t& Den) {
  const std::string t = Trimmed(Text);
  const std::size_t slash = t.find('/');
  double num = 0;
  std::int32_t den = 0;
  if (slash != std::string::npos) {
    double n = 0, d = 0;
    // A part that is no number changes nothing: reading it as 0, 1 or the largest scale
    // would rescale the whole area by a factor nobody asked for.
    if (!TryStrToFloat(Trimmed(t.substr(0, slash)), n) || !TryStrToFloat(Trimmed(t.substr(slash + 1)), d)) return false;
    // Written as negated ranges so that NaN fails too. The denominator must be whole: "1/50"
    // passes and "1/2.5" does not.
    if (!(n > 0 && n <= 1000) || !(d >= 1 && d <= 10000000) || std::fabs(d - std::round(d)) > 1e-9) return false;
    num = n;
    den = static_cast<std::int32_t>(std::lround(d));
  } else {
    double f = 0;
    // The lower limit equals 1/10000000, the smallest ratio with numerator 1 that the other form
    // accepts.
    if (!TryStrToFloat(t, f) || !(f > 0) || f > 1000 || f < 1e-7) return false;
    std::string text;
    try {
      ScaleToText(num, den, 0, f, 3, text);
    } catch (const std::exception&) {
      return false;
    }
  }
  try {
    ReduceScaleRatio(num, den);
  } catch (const std::exception&) {
    return false;
  }
  // Checked again after conversion and reduction. Num and Den are written only past this point, so
  // a refused text leaves the caller's values alone.
  if (!(num > 0) || den < 1) return false;
  Num = num;
  Den = den;
  return true;
}
