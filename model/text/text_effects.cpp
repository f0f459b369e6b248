/*
 * Supplies steps between laying out a text and painting it: mirroring outlines, boxing a turned
 * block, splitting vertical text into runs, and blending fills by a percentage. For mirroring,
 * SetMirrorH and SetMirrorV record a pivot and an axis angle, and ApplyMirrors later runs
 * ReflectPath for each recorded flip. Text angles are negated on the way to the canvas, whose y
 * axis points down.
 */
#include "model/text/text_effects.h"

#include <algorithm>
#include <cmath>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "graphics/alpha_blend.h"
#include "graphics/big_bitmap.h"
#include "graphics/big_bitmap_canvas.h"
#include "graphics/path_utils.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/vertical_text.h"
#include "platform/canvas.h"

namespace {

std::int32_t RoundToPixel(Extended V) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(RoundHalfUp(V), -MaxViewPixel, MaxViewPixel));
}

}  // namespace

// The axis passes through the middle of the widest line, at right angles to it. With Angle 0,
// Corner (100, 50) and WidestPx 40 the pivot is (120, 50), and x 110 becomes 130.
void SetMirrorH(TTextMirror& Mirror, const TCanvasPoint& Corner, std::int32_t WidestPx, double Angle) {
  Mirror.FlipH = true;
  PolarPointInt(Corner.X, Corner.Y, -Extended(Angle), Extended(WidestPx) / 2, Mirror.PivotH.X, Mirror.PivotH.Y);
  Mirror.DirectionH = static_cast<double>(-Extended(Angle) - PiExt / 2);
}

void SetMirrorV(TTextMirror& Mirror, const TCanvasPoint& Corner, std::int32_t BlockPx, double Angle) {
  Mirror.FlipV = true;
  PolarPointInt(Corner.X, Corner.Y, PiExt / 2 - Angle, Extended(BlockPx) / 2, Mirror.PivotV.X, Mirror.PivotV.Y);
  Mirror.DirectionV = -Angle;
}

void ReflectPath(TPath& Path, const TCanvasPoint& Pivot, double Direction) {
  // A true reflection, so that mirroring twice gives the outline back (up to the
  // rounding of each point to its pixel).
  const Extended ux = std::cos(Extended(Direction)), uy = std::sin(Extended(Direction));
  for (std::int32_t i = 0; i < Path.GetCount(); ++i) {
    TPathInfo p;
    Path.GetPoint(i, p);
    const Extended dx = Extended(p.X) - Pivot.X, dy = Extended(p.Y) - Pivot.Y;
    // Projects the offset onto the axis; twice the projection minus the offset is the mirror
    // image. With pivot (120, 50) and direction -pi/2, the point (110, 55) has along -5 and lands
    // on (130, 55).
    const Extended along = dx * ux + dy * uy;
    p.X = RoundToPixel(Pivot.X + 2 * along * ux - dx);
    p.Y = RoundToPixel(Pivot.Y + 2 * along * uy - dy);
    Path.SetPoint(i, p);
  }
}

void ApplyMirrors(TPath& Path, const TTextMirror& Mirror) {
  if (Mirror.FlipH) ReflectPath(Path, Mirror.PivotH, Mirror.DirectionH);
  if (Mirror.FlipV) ReflectPath(Path, Mirror.PivotV, Mirror.DirectionV);
}

TCanvasPoint OffsetPoint(const TPaintBoxView& Box, std::int32_t X, std::int32_t Y, const TPoint2D& Offset) {
  return {X + Box.WorldToLocalLen(Offset.X), Y + Box.WorldToLocalLen(Offset.Y)};
}

// Each corner starts from the previous one: along the line, across the block, back along the line.
// C0 (10, 10), 100 by 20 at Angle 0 gives (110, 10), (110, 30), (10, 30).
TTextBlockBox TextBlockBox(const TCanvasPoint& C0, std::int32_t WidthPx, std::int32_t BlockPx, double Angle,
                           bool ExtraPixel) {
  constexpr Extended halfPi = PiExt / 2;
  const Extended a = Angle;
  TTextBlockBox b;
  b.Corner[0] = C0;
  PolarPointInt(C0.X, C0.Y, -a, WidthPx, b.Corner[1].X, b.Corner[1].Y);
  PolarPointInt(b.Corner[1].X, b.Corner[1].Y, halfPi - a, BlockPx, b.Corner[2].X, b.Corner[2].Y);
  PolarPointInt(b.Corner[2].X, b.Corner[2].Y, -a - PiExt, WidthPx, b.Corner[3].X, b.Corner[3].Y);
  TCanvasRect r{C0.X, C0.Y, C0.X, C0.Y};
  for (const TCanvasPoint& c : b.Corner) {
    r.Left = std::min(r.Left, c.X);
    r.Top = std::min(r.Top, c.Y);
    r.Right = std::max(r.Right, c.X);
    r.Bottom = std::max(r.Bottom, c.Y);
  }
  if (ExtraPixel) {
    ++r.Right;
    ++r.Bottom;
  }
  b.Bounds = r;
  return b;
}

void SetCharacterTools(TCanvas& Canvas, std::int32_t TextColour, std::uint8_t PenMode) {
  Canvas.SetBrush({TextColour, bsSolid});
  TCanvasPen pen = Canvas.Pen();
  pen.Mode = TPenMode(PenMode & 15);
  pen.Color = TextColour;
  pen.Width = 1;
  Canvas.SetPen(pen);
  Canvas.SetFontColor(TextColour);
}

// A run opened by a lead byte ends at a single-byte character, any other run at a lead byte, so
// voiced marks join either kind. Classes 1, 1, 3, 2, 5, 3, 1 split at 3 and 6. Start must be a
// character's first byte, below Size.
std::size_t VerticalSegmentEnd(const std::vector<std::uint8_t>& Classes, std::size_t Size, std::size_t Start) {
  const bool single = Classes[Start] != tcLeadByte;
  std::size_t e = Start + 1;
  while (e < Size && (single ? Classes[e] != tcLeadByte : Classes[e] != tcSingleByte)) ++e;
  return e;
}

TBrushStyle FillPatternBrush(std::uint8_t FillPtn) {
  switch (FillPtn) {
    case 2: return bsBDiagonal;
    case 3: return bsFDiagonal;
    case 4: return bsCross;
    case 5: return bsDiagCross;
    case 6: return bsHorizontal;
    case 7: return bsVertical;
    default: return bsSolid;
  }
}

// Alpha is a percentage: 0 gives 256, 50 gives 129 (128.5 rounded up), 100 gives 1, and values
// above 100 clamp to 0.
std::uint16_t BeneathWeight(std::uint8_t Alpha) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(RoundHalfUp(256 - Extended(Alpha) / 100 * 255), 0, 256));
}

// A rectangle outside the canvas comes back with a zero or negative extent, which IsEmpty
// recognises.
TCanvasRect VisiblePart(const TCanvas& Canvas, const TCanvasRect& R) {
  const TCanvasPoint o = Canvas.GetWindowOrg();
  if (Canvas.Width() <= 0 || Canvas.Height() <= 0) return R;
  return {std::max(R.Left, o.X), std::max(R.Top, o.Y), std::min(R.Right, o.X + Canvas.Width()),
          std::min(R.Bottom, o.Y + Canvas.Height())};
}

bool IsEmpty(const TCanvasRect& R) { return R.Width() <= 0 || R.Height() <= 0; }

void DrawBlendedPattern(TCanvas& Canvas, const TCanvasRect& R, TBigBitmap& P, std::uint8_t Alpha) {
  const std::int32_t w = R.Width(), h = R.Height();
  if (w <= 0 || h <= 0) return;
  if (!Canvas.HasImage()) {
    const std::uint32_t constant = std::uint32_t(std::clamp<std::int64_t>(RoundHalfUp(Extended(Alpha) / 100 * 255), 0, 255));
    P.StretchDrawBlend(Canvas, R.Left, R.Top, w, h, constant << 16);
    return;
  }
  // The backdrop is copied before P covers it. The blend result ends up in P, so P no longer holds
  // the plain pattern afterwards.
  TBigBitmap beneath;
  beneath.SetBitmaps(w, h, 4);
  beneath.Canvas().CopyRect({0, 0, w, h}, Canvas, R);
  AlphaBlendBigBitmap(beneath, 0, 0, w, h, 0, 0, P, BeneathWeight(Alpha));
  P.Draw(Canvas, R);
}
