/*
 * Draws what shows the snap found at the cursor: a mark by snap kind, or the hit elements
 * highlighted, and a text label beside it. DrawSnapMarkStage chooses the kind and the hits, runs
 * mark and label as separate stages, and then records what it showed. The next hide draws from
 * that record, so it erases the old mark even though the input handlers have already stored a new
 * snap kind. Marks are centred on the cursor shape and sized in pixels.
 */
#include "app/commands/preview/snap_marks.h"
#include "app/window/ope_input.h"

#include <cmath>

#include "app/commands/command_codes.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/window/snap/snap_types.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/entities/record_sets.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "model/text/canvas_font.h"
#include "platform/canvas.h"

namespace {

constexpr double DegToRad = M_PI / 180.0;
const char* const LabelFace = "ＭＳ ゴシック";
constexpr std::int32_t LabelHeight = 12;

// A closed polyline of the points Radius pixels from the centre at the given angles.
void DrawAnglePolyline(TPreviewFrame& F, const TXorShape& S, double Radius, std::initializer_list<double> Degrees) {
  TAry_Point2D pts;
  const double r = F.Px(Radius);
  // The figure closes only if the last angle repeats the first, as 0 and 360 or 95 and 455 do.
  for (double d : Degrees) pts.push_back({S.V1 + r * std::cos(d * DegToRad), S.V2 + r * std::sin(d * DegToRad)});
  F.TouchWorld(S.V1 - r, S.V2 - r, S.V1 + r, S.V2 + r, 3);
  DrawPolylineW(F.Canvas, F.Box, pts, std::int32_t(pts.size()));
}

void DrawArmPair(TPreviewFrame& F, const TXorShape& S, double Arm, double FirstDegrees) {
  const double a = F.Px(Arm);
  for (double d : {FirstDegrees, FirstDegrees + 90}) {
    const double dx = a * std::cos(d * DegToRad), dy = a * std::sin(d * DegToRad);
    DrawSegment(F, S.V1 - dx, S.V2 - dy, S.V1 + dx, S.V2 + dy);
  }
}

void DrawCircleOf(TPreviewFrame& F, const TXorShape& Like, double RadiusPixels, double Rotation, double Ratio) {
  TXorShape c = Like;
  // Keeps the centre and the start and end angles (V5, V6) of Like and replaces radius, rotation
  // and ratio in a copy, so the caller's shape stays as it was.
  SetXorShape(kXorShapeArc, c, Like.V1, Like.V2, 0, F.Px(RadiusPixels), Rotation, Ratio, Like.V5, Like.V6);
  DrawShapePlain(F, c);
}

// The segment of a polyline's record set that ends at its first marked vertex.
bool MarkedPolylineSegment(const TSnapHits& H, std::int32_t Row, TXorShape& Segment) {
  const std::int32_t i = FirstSelectedRecIndex(Row, H.RecSets, H.RecCounts);
  // Records count from 1 and the segment needs the vertex before the marked one: a mark on vertex
  // 3 gives the segment from 2 to 3, a mark on vertex 1 gives none.
  if (i < 2) return false;
  const TAry_CadRec& set = H.RecSets[std::size_t(Row)];
  const TCadRec &a = set[i - 1], &b = set[i];
  SetXorShape(kXorShapeSegment, Segment, a.X, a.Y, 0, b.X, b.Y, 0, 0, 0);
  return true;
}

// The hit elements of a line, arc, circle or polyline snap in "選択済要素色", dashed
// as the current line type, offset by the origin of the first hit's area.
void DrawSnapHits(TPreviewFrame& F, std::uint8_t Kind, const TSnapHits& H) {
  if (H.Count < 1 || H.Indices.empty() || H.Indices[0] < 1) return;
  const TPreviewCommand& c = F.Command;
  // Line snaps in these three commands read the drawing's elements by index; other cases use the
  // first record of the set kept with the hit.
  const bool fromDrawing = Kind == cStLine && (c.OpeType == OpeSlot::Select || c.OpeType == OpeSlot::Move || c.OpeType == OpeSlot::Copy);
  const TAry_CadRec* elements = c.Elements;
  auto recordOf = [&](std::int32_t k) -> const TCadRec* {
    if (fromDrawing) {
      // An index missing from the list becomes 0, which the range test below turns into a null
      // record.
      const std::int32_t e = k < std::int32_t(H.Indices.size()) ? H.Indices[std::size_t(k)] : 0;
      return elements && e >= 1 && e <= elements->Count() ? &(*elements)[e] : nullptr;
    }
    if (k >= std::int32_t(H.RecSets.size()) || H.RecSets[std::size_t(k)].Count() < 1) return nullptr;
    return &H.RecSets[std::size_t(k)][1];
  };
  double ox = 0, oy = 0;
  const TCadRec* first = recordOf(0);
  // Polyline hits and others without a usable record still need an area, so the element itself is
  // asked. Its index was found to be at least 1 on entry.
  if (!first && elements && H.Indices[0] <= elements->Count()) first = &(*elements)[H.Indices[0]];
  // One origin serves the whole hit list. It stays (0, 0) when no record or no area list is at
  // hand.
  if (first && c.Source.Areas) AreaOrigin(first->Attr.ParentNo, ox, oy, *c.Source.Areas);
  SetPlainXorPen(F, F.Settings.SelectedColor, 1);
  for (std::int32_t k = 0; k < H.Count; ++k) {
    TXorShape s;
    if (Kind == cStBez) {
      // A hit without a record set or a marked segment is skipped and the remaining hits are still
      // drawn.
      if (k >= std::int32_t(H.RecSets.size()) || !MarkedPolylineSegment(H, k, s)) continue;
      s.V1 += ox, s.V2 += oy, s.V4 += ox, s.V5 += oy;
    } else if (const TCadRec* r = recordOf(k)) {
      if (Kind == cStLine) SetXorShape(kXorShapeSegment, s, r->X1 + ox, r->Y1 + oy, 0, r->X2 + ox, r->Y2 + oy, 0, 0, 0);
      else SetXorShape(kXorShapeArc, s, r->CX + ox, r->CY + oy, 0, r->R, r->Slant, r->FlatRatio, r->SA, r->EA);
    } else {
      continue;
    }
    DrawShapeStyled(F, s);
  }
}

// The mark of one kind; false for the kinds that have none.
void DrawMarkOf(TPreviewFrame& F, std::uint8_t Kind, bool Highlights, const TSnapHits& Hits) {
  // A reference to the stored shape: the radius set below for grid and centre marks stays in the
  // state after the draw.
  TXorShape& cursor = F.State.CursorShape;
  switch (Kind) {
    case cStNone: SetMarkPen(F, 0); DrawShapePlain(F, cursor); break;
    case cStGrid:
      SetMarkPen(F, 1);
      if (cursor.Kind == kXorShapeArc) cursor.V4 = F.Px(4);
      DrawShapePlain(F, cursor);
      break;
    case cStEP: SetMarkPen(F, 1); DrawSquareMark(F, cursor, 6); break;
    case cStHP: SetMarkPen(F, 1); DrawSquareMark(F, cursor, 5); break;
    case cStInts: SetMarkPen(F, 2); DrawCrossMark(F, cursor, 9); break;
    case cStCenRP:
      SetMarkPen(F, 1);
      if (cursor.Kind == kXorShapeArc) cursor.V4 = F.Px(5);
      // A circle of 7.5 pixels, with the cross reaching 8 pixels from the centre.
      DrawCircleOf(F, cursor, 1.5 * 5, 0, 1);
      DrawCrossMark(F, cursor, 8);
      break;
    case cSt4RP: SetMarkPen(F, 1); DrawDiamondMark(F, cursor); break;
    case cStMidP: SetMarkPen(F, 1); DrawTriangleMark(F, cursor); break;
    case cStPCon: SetMarkPen(F, 1); DrawCrossMark(F, cursor, 7); break;
    case cStVP_Abs: SetPlainXorPen(F, XorColor(F.Settings.Background, F.Settings.SnapMarkColor), 1, psDot); break;
    case cStLine:
    case cStArc:
    case cStCircle:
    case cStBez:
      // These kinds have no mark of their own, so without Highlights nothing is drawn for them.
      if (Highlights) DrawSnapHits(F, Kind, Hits);
      break;
    case cStFillBez:
    case cStFillCircle:
    case cStFillText:
    case cStImage: SetMarkPen(F, 1); DrawRingMark(F, cursor, 7); break;
    case cStPinXY: SetMarkPen(F, 2); DrawPlusMark(F, cursor, 7); break;
    default: break;
  }
}

// Must name the same kinds as the DrawSnapHits cases of DrawMarkOf, because it decides when the
// shown hits are recorded for the next hide.
bool HighlightKind(std::uint8_t Kind) {
  return Kind == cStLine || Kind == cStArc || Kind == cStCircle || Kind == cStBez;
}

}  // namespace

void DrawCrossMark(TPreviewFrame& F, const TXorShape& Shape, double Arm) { DrawArmPair(F, Shape, Arm, 45); }

void DrawPlusMark(TPreviewFrame& F, const TXorShape& Shape, double Arm) { DrawArmPair(F, Shape, Arm, 0); }

void DrawSquareMark(TPreviewFrame& F, const TXorShape& Shape, double Corner) {
  // Corner is the distance from the centre to a corner, so half a side is Corner / √2: 6 pixels
  // give about 4.2, a square some 8.5 pixels wide.
  const double h = F.Px(Corner) / std::sqrt(2.0);
  F.TouchWorld(Shape.V1 - h, Shape.V2 - h, Shape.V1 + h, Shape.V2 + h, 3);
  DrawRectW(F.Canvas, F.Box, Shape.V1 - h, Shape.V2 - h, Shape.V1 + h, Shape.V2 + h);
}

void DrawDiamondMark(TPreviewFrame& F, const TXorShape& Shape) { DrawAnglePolyline(F, Shape, 6, {0, 90, 180, 270, 360}); }

void DrawTriangleMark(TPreviewFrame& F, const TXorShape& Shape) { DrawAnglePolyline(F, Shape, 7, {95, 215, 335, 455}); }

// Two rings that take slant and flatness from the shape; a Size of 7 gives radii of about 2.3 and
// 3.5 pixels.
void DrawRingMark(TPreviewFrame& F, const TXorShape& Shape, double Size) {
  DrawCircleOf(F, Shape, Size / 3, Shape.V7, Shape.V8);
  DrawCircleOf(F, Shape, Size / 2, Shape.V7, Shape.V8);
}

void DrawSnapLabel(TPreviewFrame& F, const TXorShape& Shape, const std::string& Text) {
  const std::int32_t x = F.Box.WorldToLocalX(Shape.V1) - 43, y = F.Box.WorldToLocalY(Shape.V2) - 2;
  // The block may stand on any side of its anchor, by the text base point.
  const std::int32_t w = std::int32_t(Text.size()) * LabelHeight, h = 2 * LabelHeight;
  F.TouchPixels(x - w, y - h, x + w, y + h);
  DrawTextLinesBox(F.Canvas, LabelFace, Text, F.Command.TextBase, 1, 0, x, y, LabelHeight, 0, 0,
                   F.Settings.SnapTextColor, F.Settings.Background);
}

// An empty result tells the stage to draw no label, as for the grid and for line, arc, circle and
// polyline snaps.
std::string SnapKindLabel(std::uint8_t Kind) {
  switch (Kind) {
    case cStEP: return "端点";
    case cStHP: return "アンカー";
    case cStInts: return "交点";
    case cStCenRP: return "中心";
    case cSt4RP: return "四半円点";
    case cStMidP: return "中点";
    case cStPCon: return "近接点";
    case cStFillBez:
    case cStFillCircle: return "塗り領域";
    case cStFillText: return "文字領域";
    case cStImage: return "画像領域";
    case cStPinXY: return "基点";
    default: return std::string();
  }
}

// The shared updates ask this too, to decide whether a new snap kind alone calls for a redraw.
// Mark drawing and that decision have to agree, so a new exception belongs here.
bool PreviewDrawsSnapMark(std::int32_t OpeType, std::int32_t SubMode, std::int32_t Step) {
  return Step != cStepMeasureText && !(OpeType == OpeSlot::Circle && SubMode == 10);
}

void DrawSnapMarkStage(TPreviewFrame& F, std::int32_t aMode, bool Highlights) {
  TPreviewState& s = F.State;
  // Read before the last line of this function overwrites ShownSnapKind.
  const std::uint8_t kind = aMode == XorMode::Hide ? s.ShownSnapKind : s.SnapKind;
  // Set ahead of the return below, so the flag follows hide and show even where no mark is drawn.
  // Repeat leaves it alone.
  if (aMode == XorMode::Hide) s.XorShown = 0;
  else if (aMode == XorMode::Show) s.XorShown = 1;
  const TPreviewCommand& c = F.Command;
  if (!PreviewDrawsSnapMark(c.OpeType, c.OpeSubMode, c.Step)) return;
  // A hide must draw the hits the show drew, whatever the snap search found since.
  const TSnapHits& hits = aMode == XorMode::Hide ? s.ShownSnapHits : s.SnapHits;
  F.Stage([&] { DrawMarkOf(F, kind, Highlights, hits); });
  const std::string label = SnapKindLabel(kind);
  if (F.Settings.SnapLabels && !label.empty()) F.Stage([&] { DrawSnapLabel(F, s.CursorShape, label); });
  // Copied only when a highlight was drawn; a hide leaves the record untouched.
  if (aMode != XorMode::Hide && Highlights && HighlightKind(kind)) s.ShownSnapHits = s.SnapHits;
  // Also runs after a hide. If kind A is shown and B has been stored since, the hide erases A and
  // records B, and the following show draws B.
  s.ShownSnapKind = s.SnapKind;
}
