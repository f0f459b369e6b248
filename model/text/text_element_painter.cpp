// The painter of text elements: the set-up and the choice between writing the runs
// straight onto the canvas and recording them as a path, then the effects drawn from
// the path: mirror images, outline or solid characters, XOR previews, and the fills
// inside the characters with their outline stroked over them.
#include <algorithm>
#include <cstdlib>

#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "graphics/big_bitmap.h"
#include "graphics/big_bitmap_canvas.h"
#include "graphics/path_utils.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/canvas_font.h"
#include "model/text/text_element_layout.h"
#include "model/text/text_layout.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"
#include "platform/stream.h"

namespace {

// The effects stage of one text, run after the layout has been captured in Path. It owns nothing:
// the references, some of them to locals of PaintTextElement, hold only during that call.
struct TElementEffects {
  const TTextPaintValues& V;
  TPaintBoxView& Box;
  TCanvas& Canvas;
  TPath& Path;
  TBigBitmap& Bitmap;
  const TAry_MTextData& Runs;
  std::int32_t Count;
  const TElementLayoutResult& Layout;
  std::uint8_t Alpha;
  bool OutLine;
  bool Filled;
  TCanvasToolsGuard& Guard;

  void Run();

private:
  TTextMirror Mirrors() const;
  TCanvasRect FillRect() const;
  void FillInside(const TCanvasRect& R, const TPath& Outline, const TTextMirror& Mirror);
  void FillBrushPattern(const TCanvasRect& R, const TTextMirror& Mirror);
  void PaintTextIntoPattern(TBigBitmap& P, const TCanvasRect& R, const TTextMirror& Mirror);
};

// Both axes start from the block's top-left corner, found as an offset from the base point, but
// each block is measured in its own way.
TTextMirror TElementEffects::Mirrors() const {
  TTextMirror m;
  if (V.FlipH) {
    TPoint2D off;
    double bw = 0, bh = 0;
    MeasureMTextBlock(Runs, Count, Box, Layout.LastRunVertical, V.Posi, V.Angle, Layout.T, V.Width, off, bw, bh);
    SetMirrorH(m, OffsetPoint(Box, V.X, V.Y, off), Layout.WidestPx, V.Angle);
  }
  if (V.FlipV) {
    TPoint2D off;
    // This axis runs along the text, so only the corner's place across the text counts, and the
    // width of the last run is enough.
    TextBlockOffset(V.Posi, off, Layout.LastRunWidth, Layout.B, V.Angle);
    SetMirrorV(m, OffsetPoint(Box, V.X, V.Y, off), Layout.BlockPx, V.Angle);
  }
  return m;
}

// Needs Layout.Wmax, which the caller measures before the effects start. A block of 100 by 20
// pixels turned by 90 degrees has bounds 20 wide and 100 high, before the extra pixel. The
// rectangle may reach beyond the characters, since the clip set in Run holds the fill inside them.
TCanvasRect TElementEffects::FillRect() const {
  TPoint2D off;
  TextBlockOffset(V.Posi, off, Layout.Wmax, Layout.B, V.Angle);
  const TCanvasPoint c0 = OffsetPoint(Box, V.X, V.Y, off);
  return TextBlockBox(c0, Box.WorldToLocalLen(Layout.Wmax), Layout.BlockPx, V.Angle, true).Bounds;
}

void TElementEffects::Run() {
  const TTextMirror mirror = Mirrors();
  ApplyMirrors(Path, mirror);
  // Copied after the mirroring, so that the later fill and stroke follow the mirrored characters.
  const TPath outline = Path;

  SetCharacterTools(Canvas, V.TextColour, V.PenMode);
  Path.BuildPath(Canvas);

  // An XOR preview gets solid characters only, whatever outline or fill is set.
  if (V.PenMode == pmXor) {
    Canvas.FillPath();
    return;
  }
  // Without a fill the path on the canvas is used up here and the method ends below. With one it
  // is left standing, because SelectClipPath needs it.
  if (!Filled) {
    if (OutLine)
      Canvas.StrokePath();
    else
      Canvas.FillPath();
  }
  if (V.FillPtn == 0) return;

  // RGN_AND keeps the caller's clip in force as well; replacing it would let the fill run out of
  // the caller's area.
  Canvas.SelectClipPath(RGN_AND);
  FillInside(FillRect(), outline, mirror);
  // Has to come before the stroke: under the characters' own clip the part of the outline that
  // lies outside them would be cut off.
  Guard.RestoreClip();
  if (Filled && Canvas.Pen().Style != psClear) outline.StrokePath(Canvas);
}

void TElementEffects::FillInside(const TCanvasRect& R, const TPath& Outline, const TTextMirror& Mirror) {
  if (V.Selected) {
    // Uses the brush SetCharacterTools left, so selected text shows solid in the text colour
    // instead of its fill.
    Outline.FillPath(Canvas);
    return;
  }
  // FillPtn is at least 1 here, as Run returns on 0.
  if (V.FillPtn <= 7) {
    FillBrushPattern(R, Mirror);
  } else if (V.FillPtn <= 23) {
    FillGradient(Canvas, R, Bitmap, V.FillPtn, V.FillColour, V.Fill2Colour, Alpha, V.Printing, false);
  } else {
    FillPicture(Canvas, Box, R, Bitmap, V.FillPtn, Alpha);
  }
}

void TElementEffects::FillBrushPattern(const TCanvasRect& R, const TTextMirror& Mirror) {
  // Pattern 1 goes without a ground even when FillBG is set.
  const bool background = V.FillBG && V.FillPtn != 1;
  const TCanvasBrush hatch{V.FillColour, FillPatternBrush(V.FillPtn)};
  const TCanvasBrush brush = background ? TCanvasBrush{V.Fill2Colour, bsSolid} : hatch;
  // Only pattern 1 and hatches with a ground are blended. Pattern 3 without FillBG is drawn
  // straight onto the canvas even at Alpha 50.
  if (IsWin2000 && Alpha < 100 && (V.FillPtn == 1 || V.FillBG)) {
    const TCanvasRect visible = VisiblePart(Canvas, R);
    if (IsEmpty(visible)) return;
    const std::int32_t w = visible.Width(), h = visible.Height();
    TBigBitmap pattern;
    // The bitmap has its origin at the top-left of the visible part, with 4 bytes a pixel, the
    // 32-bit form DrawBlendedPattern takes.
    pattern.SetBitmaps(w, h, 4);
    TBigBitmapCanvas& pc = pattern.Canvas();
    pc.Brush = {brush.Color, bsSolid};
    pc.FillRect({0, 0, w, h});
    if (background) {
      pc.Brush = hatch;
      pc.FillRect({0, 0, w, h});
    }
    // Comes after the ground and the hatch, as it takes over the brush style they leave in the
    // pattern's canvas.
    PaintTextIntoPattern(pattern, visible, Mirror);
    DrawBlendedPattern(Canvas, visible, pattern, Alpha);
    return;
  }
  Canvas.SetBrush(brush);
  Canvas.FillRect(R);
  if (background) {
    Canvas.SetBrush(hatch);
    Canvas.FillRect(R);
  }
}

// The characters written once more into the pattern bitmap, run by run, each run's
// outline made the bitmap's clip and filled with the pattern's own brush in the fill
// colour; the runs are taken as having the fill colour, the caller's list is not
// touched.
void TElementEffects::PaintTextIntoPattern(TBigBitmap& P, const TCanvasRect& R, const TTextMirror& Mirror) {
  TBigBitmapCanvas& pc = P.Canvas();
  const double savedAngle = LastFontAngle;
  TDXArray advances;
  for (std::size_t first = 0; first < Layout.Outputs.size();) {
    std::size_t end = first;
    pc.BeginPath();
    // Takes in all pieces of one run, so that a run written in several vertical segments becomes
    // one outline. At least one piece is taken each time, so the outer loop moves on.
    for (; end < Layout.Outputs.size() && Layout.Outputs[end].Run == Layout.Outputs[first].Run; ++end) {
      const TTextOutput& o = Layout.Outputs[end];
      pc.SetFont(o.Font);
      pc.FontColor = V.FillColour;
      // The text drawing turns its offsets by this shared angle, so it must match the piece's
      // font; the old value returns at the end.
      LastFontAngle = o.Angle;
      DrawSpacedTextBig(V.Printing, o.PerChar, Box, pc, o.Text, o.Code, o.X, o.Y, o.H, o.W, o.S, advances);
    }
    pc.EndPath();
    pc.FlattenPath();
    TPath run;
    pc.GetPath(run);
    // Must precede the shift below, because the mirror pivots are in the canvas's device pixels,
    // not in those of the bitmap.
    ApplyMirrors(run, Mirror);
    for (std::int32_t i = 0; i < run.GetCount(); ++i) {
      TPathInfo p;
      run.GetPoint(i, p);
      // From canvas to bitmap pixels: x = 530 with R.Left = 500 becomes 30.
      p.X -= R.Left;
      p.Y -= R.Top;
      run.SetPoint(i, p);
    }
    TMemoryStream stream;
    run.SaveToStream(stream);
    // Saving leaves the position at the end; the replay has to read from the start.
    stream.SetPosition(0);
    pc.BeginPath();
    pc.ReplayPathStream(run, stream);
    pc.EndPath();
    // RGN_COPY drops the clip of the run before. With RGN_AND a second run would show only where
    // it overlaps the first.
    pc.SelectClipPath(RGN_COPY);
    pc.Brush = {V.FillColour, pc.Brush.Style};
    pc.FillRect({0, 0, P.GetWidth(), P.GetHeight()});
    first = end;
  }
  // Otherwise the clip of the last run would stay on the pattern's canvas.
  pc.RemoveClip();
  LastFontAngle = savedAngle;
}

}  // namespace

void PaintTextElement(const TTextPaintValues& Values, TPaintBoxView& Box, TCanvas& Canvas, TPath& Path,
                      TBigBitmap& Bitmap, const TAry_MTextData& Runs, std::int32_t RunCount) {
  const std::int32_t count = std::min<std::int32_t>(RunCount, std::int32_t(Runs.size()));
  // Widened before abs, since the lowest 32-bit value has no positive counterpart.
  if (std::abs(std::int64_t(Values.HeightPx)) > 10000 || count <= 0) return;
  if (count == 1 && Runs[0].Text.empty()) return;

  TTextPaintValues v = Values;
  // The layout needs 1..9; other values fall back to the top left.
  if (v.Posi < 1 || v.Posi > 9) v.Posi = 1;
  // Opacity acts on fills only, so without one a lower value becomes 100 and does not call for a
  // path.
  std::uint8_t alpha = v.FillPtn == 0 && v.Alpha < 100 ? 100 : v.Alpha;
  const bool filled = v.FillPtn >= 1;
  bool outLine = v.OutLine || filled;
  // Made before the canvas is first changed; writing directly changes its brush as well.
  TCanvasToolsGuard guard(Canvas);

  TElementLayoutResult layout;
  std::int32_t lines = 0;
  layout.T = SumOfLineHeights(Runs, count, v.Height, lines);
  // Three lines of 5 with a gap of 2.5 make T = 15 and B = 20.
  layout.B = static_cast<double>((lines - 1) * Extended(LineGapOf(v.LineGapMode, v.Height, v.LineGap1, v.LineGap2)) +
                                 layout.T);
  layout.BlockPx = Box.WorldToLocalLen(layout.B);

  const bool pathMode = outLine || v.FlipH || v.FlipV || v.PenMode == pmXor || alpha != 100;
  // Recording goes to the work bitmap's canvas, so the target shows nothing until the effects are
  // drawn.
  TCanvas& c = pathMode ? WorkBitmapCanvas() : Canvas;
  if (pathMode) c.BeginPath();
  if (v.Posi > 3) layout.Wmax = MTextRunsWidth(Box, count, Runs, v.VerticalWriting);
  LayOutTextElement(v, Box, c, Runs, count, layout);
  if (!pathMode) return;

  c.EndPath();
  Path.CaptureFromCanvas(c);
  // The left column skipped this measuring above, but FillRect needs the width.
  if (layout.Wmax == 0) layout.Wmax = MTextRunsWidth(Box, count, Runs, v.VerticalWriting);
  if (alpha < 100) outLine = true;
  TElementEffects{v, Box, Canvas, Path, Bitmap, Runs, count, layout, alpha, outLine, filled || alpha < 100, guard}.Run();
}
