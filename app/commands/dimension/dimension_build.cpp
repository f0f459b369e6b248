/*
 * Turns the state of the running dimension command into calls of the model's dimension builders. A
 * Build function works out its lengths, fills the one shared value item through FillItem and then
 * runs its builder inside WithBuild, which loads the common parameters from the current drawing
 * and from the detail record CurSunpoDTL. The item has to be filled before WithBuild, as the
 * builder reads it from there. The angle, single and arc-length builds also take points, angles
 * and radius from DimWork(), so the command's steps must have set these first.
 */
#include "app/commands/dimension/dimension_build.h"

#include "app/commands/dimension/dimension_state.h"

#include <algorithm>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/dimension/dimension_geometry.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/view/qpaint_box.h"
#include "foundation/sjis_string.h"
#include "model/dimensions/dimension_builders.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/main_settings.h"
#include "model/text/text_layout.h"

namespace {
constexpr std::int32_t ValueBytes = 50, AffixBytes = 10;
constexpr std::uint8_t KindFlag = 2, FullOpacity = 100;

// One value item, reused: the command builds one dimension at a time.
TSunpoItems& Items() {
  // The item outlives the call and is overwritten by the next build, so nothing may rely on it
  // after another FillItem.
  static TSunpoItems items;
  return items;
}

// Only item 1 is used, matching the ItemCount of 1 and the index 1 passed to the builders. It is
// reset as a whole first, so no field of the previous dimension survives.
void FillItem(const TDimText& Text, double Value, double AngleDeg) {
  TSunpoItem& item = Items()[1];
  item = TSunpoItem();
  item.Value = Value;
  item.Angle = AngleDeg;
  item.Show = 1;
  item.ValueText = LeftBytesMB(Text.Value, ValueBytes);
  item.Prefix = LeftBytesMB(Text.Prefix, AffixBytes);
  item.Suffix = LeftBytesMB(Text.Suffix, AffixBytes);
  item.LeadOutOk = 1;
  item.Flag1 = 0;
  item.Flag2 = 1;
}

// The builder's common parameters for the current drawing.
template <class F>
void WithBuild(TFCadSub& Host, TDimTarget& To, F&& Body) {
  // Cleared before the early return, so a build without a drawing reports 0 records and not the
  // count of an earlier one.
  To.Added = 0;
  TFCadMDI* d = Host.CurrentDrawing;
  if (!d || !d->DrawArea) return;
  TDimBuild b(*d->DrawArea, To.NextId, To.Added, Items(), d->Areas, d->DrawData.TextStyles, To.Pool, To.Recs);
  b.ItemCount = 1;
  b.Attr = Host.InputAttrBlock();
  // Set after InputAttrBlock, because the kind mark and the full opacity must win over the input
  // attributes.
  b.Attr.GeAttr1 = KindFlag;
  b.Attr.Alpha = FullOpacity;
  b.TextStyle = CurSunpoDTL.MojiSyuNo;
  b.EndKind1 = CurSunpoDTL.EndKind1;
  b.EndKind2 = CurSunpoDTL.EndKind2;
  b.EndSize1 = CurSunpoDTL.EndSize1;
  b.EndSize2 = CurSunpoDTL.EndSize2;
  b.UseIni = CurSunpoDTL.UseIni;
  b.GroupNo = To.GroupNo;
  // Runs last, when the common fields are in place, and before WithBuild returns, so the callers'
  // lambdas may capture their locals by reference.
  Body(b);
}

double Dist(const TPoint2D& A, const TPoint2D& B) { return std::hypot(B.X - A.X, B.Y - A.Y); }
}  // namespace

TDimText MakeDimText(double Value, int N) {
  TDimText t;
  const std::uint8_t keta = std::min<std::uint8_t>(CurSunpoDTL.Keta, 15);
  t.Value = DimensionValueText(Value, keta, DrawingSettings.ThousandsComma != 0, DrawingSettings.Rounding, SunZeroPad);
  // Any other N leaves both affixes empty and keeps the list index in range.
  if (N >= 1 && N <= 10) {
    t.Prefix = DimKeep().CadSunpoFMoji[std::size_t(N)];
    t.Suffix = DimKeep().CadSunpoRMoji[std::size_t(N)];
  }
  return t;
}

void WriteAreaScale(const TFCadSub& Host, double& Scale, std::int32_t& Den) {
  Scale = 1, Den = 1;
  const TFCadMDI* d = Host.CurrentDrawing;
  if (!d || d->Areas.empty()) return;
  // A write area outside the list falls back to the first one: with 3 areas, both -1 and 5 select
  // area 0.
  const std::size_t area = d->WriteArea >= 0 && std::size_t(d->WriteArea) < d->Areas.size() ? std::size_t(d->WriteArea) : 0;
  Scale = d->Areas[area].Scale;
  Den = d->Areas[area].ScaleDen;
}

bool DimExtensionFixed(double& Length) {
  // UseIni alone decides which source is asked; the other one is not a fallback. On false Length
  // stays 0.
  Length = 0;
  if (CurSunpoDTL.UseIni && DrawingSettings.DimExtFixedLength) Length = DrawingSettings.DimExtLength;
  else if (!CurSunpoDTL.UseIni && CurSunpoDTL.AsiFix) Length = CurSunpoDTL.AsiLen;
  else return false;
  return true;
}

// The extension lengths carry their side as a sign: a fixed length of 3 on side -1 is passed as
// -3. Without a fixed length each one is the distance from its measured point to its end of the
// dimension line.
void BuildLinearDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, const TLine2D& Line, const TPoint2D& P1,
                    const TPoint2D& P2, const TPoint2D& P3, double ItemValue) {
  double s1 = 1, s2 = 1, f = 0;
  LinearSides(Line, P1, P2, P3, s1, s2);
  const bool fixed = DimExtensionFixed(f);
  const double e1 = s1 * (fixed ? f : Dist(Line.P1, P1)), e2 = s2 * (fixed ? f : Dist(Line.P2, P2));
  FillItem(Text, ItemValue, DirectionDeg(Line.P1, Line.P2));
  WithBuild(Host, To, [&](TDimBuild& B) {
    BuildSerialDimension(B, 1, CurSunpoDTL.Style, CurSunpoDTL.LeadOut, fixed, DrawingSettings.DimExtClearance,
                         DrawingSettings.DimExtOvershoot, e1, e2, P1.X, P1.Y, P2.X, P2.Y, Line.P1.X, Line.P1.Y);
  });
}

void BuildAngleDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, double R, double Value) {
  const TDimWork& w = DimWork();
  double f = 0;
  const bool fixed = DimExtensionFixed(f);
  FillItem(Text, Value, 0);
  WithBuild(Host, To, [&](TDimBuild& B) {
    BuildAngleDimension(B, w.Point3.X, w.Point3.Y, R, w.Angle1, w.Angle2, TLine2D{w.Point4, w.Point1},
                        TLine2D{w.Point5, w.Point2}, DrawingSettings.DimExtClearance, DrawingSettings.DimExtOvershoot,
                        fixed);
  });
}

void BuildSingleDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, bool IsRadius, const TLine2D& Line,
                    double ItemValue) {
  const TDimWork& w = DimWork();
  FillItem(Text, ItemValue, 0);
  WithBuild(Host, To, [&](TDimBuild& B) {
    BuildSingleDimension(B, IsRadius, w.Point3.X, w.Point3.Y, w.Radius, w.Angle1, Line.P1.X, Line.P1.Y, Line.P2.X,
                         Line.P2.Y, w.Point4.X, w.Point4.Y);
  });
}

// w.Radius is the measured circle, R the arc that carries the dimension. Both ends on R serve only
// to give the text the direction of the chord: around (0,0) with R 10 and angles of 0 and 90
// degrees they are (10,0) and (0,10), so 135 degrees.
void BuildArcLengthDim(TFCadSub& Host, TDimTarget& To, const TDimText& Text, double R, double ExtLen,
                       double ItemValue) {
  const TDimWork& w = DimWork();
  double f = 0;
  const bool fixed = DimExtensionFixed(f);
  TPoint2D s{w.Point3.X + R * std::cos(w.Angle1), w.Point3.Y + R * std::sin(w.Angle1)};
  TPoint2D e{w.Point3.X + R * std::cos(w.Angle2), w.Point3.Y + R * std::sin(w.Angle2)};
  FillItem(Text, ItemValue, DirectionDeg(s, e));
  WithBuild(Host, To, [&](TDimBuild& B) {
    BuildArcLengthDimension(B, 1, CurSunpoDTL.Style, w.Radius, w.Point3.X, w.Point3.Y, R, w.Angle1, w.Angle2, ExtLen,
                            DrawingSettings.DimExtClearance, DrawingSettings.DimExtOvershoot, fixed);
  });
}

double DimTextWidth(TFCadSub& Host, const TDimText& Text) {
  TFCadMDI* d = Host.CurrentDrawing;
  if (!d || !d->DrawArea) return DimTextMargin;
  const TIni_MojiSyu& style = d->DrawData.TextStyles[CurSunpoDTL.MojiSyuNo];
  TTextFramePoints frame;
  // Cut in two stages: prefix and value share the first limit, and the suffix is added before the
  // second.
  const std::string text = LeftBytesMB(LeftBytesMB(Text.Prefix + Text.Value, DimValueBytes) + Text.Suffix, DimTextBytes);
  return CalcTextFrame(0, *d->DrawArea, 3, 0, 0, 0, style.Width, style.Height, style.Spacing,
                       DrawingSettings.VerticalFontRotatesHalfWidth, text, "ＭＳ ゴシック", 0, 0, 0, 0, false, frame) +
         DimTextMargin;
}
