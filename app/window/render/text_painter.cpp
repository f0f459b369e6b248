// Text elements: visibility by the rotated frame, the base size from the text style or
// the record, the runs of the formatted text with their colours and pixel sizes, and
// the hand-over to the text element painter.
#include <cmath>

#include "app/window/render/draw_context.h"
#include "model/environment/main_settings.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/world_drawing.h"
#include "model/text/mtext.h"
#include "model/text/text_layout.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"

namespace {

// The fallback pool is static so that the returned reference stays valid after the call.
const TStrPool& PoolOf(const TDrawContext& C) {
  static const TStrPool empty;
  return C.Source->Pool ? *C.Source->Pool : empty;
}

// Tests the edges both ways, frame against view and view against frame, because either outline may
// lie inside the other.
bool FrameVisible(const TDrawContext& C, const TTextFramePoints& F) {
  std::vector<TPoint2D> frame(F.begin(), F.end());
  for (TPoint2D& p : frame) {
    // The shift comes from the context, while PaintText places the text by its own OffX and OffY
    // arguments; the two must agree for this test to match what is drawn.
    p.X += C.OffX;
    p.Y += C.OffY;
  }
  // Closes the outline by making the last point repeat the first, as the view outline below also
  // does.
  frame.back() = frame.front();
  const std::vector<TPoint2D> view = {{C.ViewMinX(), C.ViewMinY()}, {C.ViewMaxX(), C.ViewMinY()},
                                      {C.ViewMaxX(), C.ViewMaxY()}, {C.ViewMinX(), C.ViewMaxY()},
                                      {C.ViewMinX(), C.ViewMinY()}};
  for (int i = 0; i < 4; ++i) {
    const TPoint2D& a = frame[std::size_t(i)];
    const TPoint2D& b = frame[std::size_t(i + 1)];
    if (SegmentMeetsPolygon(view, 4, a.X, a.Y, b.X, b.Y)) return true;
    const TPoint2D& va = view[std::size_t(i)];
    const TPoint2D& vb = view[std::size_t(i + 1)];
    if (SegmentMeetsPolygon(frame, 4, va.X, va.Y, vb.X, vb.Y)) return true;
  }
  return false;
}

std::int32_t Px(const TDrawContext& C, double V) { return std::int32_t(std::lround(V / C.Box->GetScale())); }

// Both ends of each range count: 9 and 70 pass, 10 and 69 do not.
bool IsDimensionRole(std::uint8_t R) { return (R >= 1 && R <= 9) || (R >= 70 && R <= 79); }

}  // namespace

// Which source the element colour of a text comes from: 0 its own, 1 the layer, 2 the
// pen; the three colours are filled by the display colour mode.
std::int32_t GetTextColors(const TDrawContext& C, std::int32_t& PenCol, std::int32_t& LayerCol, std::int32_t& OwnCol) {
  const TCadRec& r = C.Rec();
  const TDrawData& env = C.Env();
  switch (C.Shared->DisplayColorMode) {
    case 1: PenCol = LayerCol = OwnCol = env.Pens[r.Attr.PenNo].Color; return 2;
    case 2: PenCol = LayerCol = OwnCol = env.Layers[r.Attr.Layer].Color; return 1;
    case 3:
      PenCol = PenColourOf(C);
      LayerCol = LayerColourOf(C);
      switch (r.Attr.LineUseColSw) {
        case UseSw::Own: OwnCol = r.Attr.LineCol; return 0;
        case UseSw::Pen: OwnCol = PenCol; return 2;
        case UseSw::Layer: OwnCol = LayerCol; return 1;
        default: OwnCol = 0; return 0;
      }
    // An unknown mode leaves the three colours unwritten, so the caller must have set them
    // beforehand.
    default: return 0;
  }
}

void PaintText(TDrawContext& C, double OffX, double OffY) {
  const TCadRec& r = C.Rec();
  const TStrPool& pool = PoolOf(C);
  TTextFramePoints frame{};
  CalcTextRecFrame(r, pool, false, frame);
  // Leaves before BeginElementPen, so this return needs no matching EndElementPen; the later early
  // return does.
  if (!FrameVisible(C, frame)) return;
  BeginElementPen(C);
  TCanvas& cv = *C.Canvas;
  std::string text, font;
  std::int32_t textId = r.TextId, fontId = r.FontId;
  StrPoolGet(pool, textId, text);
  StrPoolGet(pool, fontId, font);
  double w = r.Width, h = r.Height, sp = r.Pitch;
  // A nonzero style number replaces all three of the record's own sizes. It is used directly as an
  // index, so it must name an existing style.
  if (r.TextIniID != 0) {
    const TIni_MojiSyu& style = C.Env().TextStyles[r.TextIniID];
    w = style.Width;
    h = style.Height;
    sp = style.Spacing;
  }
  const bool xorPen = C.XorMode();
  const std::int32_t widthPx = Px(C, w);
  // In xor mode a text whose width rounds to 0 pixels is not drawn, for example a width of 0.4 at
  // scale 1.
  if (xorPen && widthPx <= 0) {
    EndElementPen(C);
    return;
  }
  const bool selectedOnScreen = C.OnScreen() && r.Attr.Tag != 0;
  TMTextData base;
  base.FontName = font;
  base.Height = h;
  base.Width = w;
  base.Spacing = sp;
  std::int32_t penCol = 0, layerCol = 0, ownCol = 0;
  GetTextColors(C, penCol, layerCol, ownCol);
  // Read after BeginElementPen, from the canvas font. This, not ownCol, is the element colour
  // given to the parser and the painter.
  const std::int32_t element = cv.FontColor();
  base.Color = element;
  TAry_MTextData runs;
  const std::int32_t n = ParseMTextRuns(text, base, C.ColorFixed, penCol, layerCol, element, r.Dire == 1, runs,
                                        C.Mode > 1, false);
  // Sizes are converted for every run, but xor drawing leaves the loop body before the colour
  // rules. Printer blackening comes last, so it also applies to a colour set by the dimension
  // rule.
  for (std::int32_t i = 0; i < n; ++i) {
    TMTextData& run = runs[std::size_t(i)];
    run.DeviceHeight = Px(C, run.Height);
    run.DeviceWidth = Px(C, run.Width);
    run.DeviceSpacing = Px(C, run.Spacing);
    if (xorPen) continue;
    if (selectedOnScreen || (IsDimensionRole(r.Attr.GeAttr1) && ScreenSettings.DimUsesScreenColor)) run.Color = element;
    // Without colour output everything prints black except white. The mask ignores the top byte,
    // so any value whose low 24 bits are FFFFFF keeps its colour.
    if (C.Mode == DrawMode::Printer && !DrawingSettings.ColorOutput && (run.Color & 0xFFFFFF) != 0xFFFFFF)
      run.Color = 0;
  }
  TTextPaintValues v;
  v.Printing = xorPen ? C.Mode != DrawMode::Screen : C.Mode > 1;
  v.FillPtn = r.Attr.FillPtn;
  v.PenMode = cv.Pen().Mode;
  v.FontName = font;
  v.LineGapMode = r.LineGapMode;
  v.LineGap1 = r.LineGap1;
  v.LineGap2 = r.LineGap2;
  v.TextExtra = r.TextExtra;
  v.OutLine = r.OutLine;
  v.FlipH = r.Horizontal;
  v.FlipV = r.Vertical;
  v.HeightPx = Px(C, h);
  v.WidthPx = widthPx;
  v.Angle = r.Angle;
  v.TextColour = element;
  v.FillColour = C.FillCol1;
  v.Fill2Colour = C.FillCol2;
  // A stored 0 means unset and becomes 100; 40 stays 40.
  v.Alpha = r.Attr.Alpha == 0 ? 100 : r.Attr.Alpha;
  v.Selected = xorPen ? r.Attr.Tag != 0 : selectedOnScreen;
  v.Posi = r.Posi;
  v.X = C.Box->WorldToLocalX(r.MKX + OffX);
  v.Y = C.Box->WorldToLocalY(r.MKY + OffY);
  v.PitchPx = Px(C, sp);
  v.Height = h;
  v.Width = w;
  v.Pitch = sp;
  v.VerticalWriting = r.Dire == 1;
  v.FillBG = xorPen ? false : r.Attr.FillBG;
  // The path and bitmap are scratch objects of C.Shared, reused from text to text, so two threads
  // must not paint with the same shared object.
  PaintTextElement(v, *C.Box, cv, C.Shared->Path, C.Shared->TextBitmap, runs, n);
  // Only mark 1 gets a frame. Mark 2, which DeselectAndRedraw sets for a moment, and negated marks
  // from DrawSelectedAsNormal draw none.
  if (C.FrameSelected && C.OnScreen() && r.Attr.Tag == 1) DrawSelFrame(*C.Box, cv, r.Box, OffX, OffY);
  EndElementPen(C);
}
