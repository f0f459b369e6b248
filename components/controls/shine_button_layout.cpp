/*
 * Computes the button layout in two steps: BuildBlock sizes the block and sets the part offsets
 * from its top left corner, then BlockOrigin places it in the client area. CalcLayout adds the
 * two. Nothing is clamped, so a block larger than the client can start at a negative position.
 */
#include "components/controls/shine_button_layout.h"

#include <algorithm>

namespace {

// The block and the offsets of glyph (g) and caption (t) inside it.
struct TBlock {
  int BW = 0, BH = 0, gx = 0, gy = 0, tx = 0, ty = 0;
};

TBlock BuildBlock(const TButtonLayoutInput& In) {
  const int gw = In.Glyph.width(), gh = In.Glyph.height();
  const int tw = In.Caption.width(), th = In.Caption.height();
  const bool glyph = gw > 0 && gh > 0;
  const bool caption = In.HasCaption;
  TBlock b;
  switch (In.Layout) {
    case blGlyphLeft:
      // Glyph 16 x 16, caption 40 x 12, spacing 4: the caption starts at 20, the block is 60 x 16,
      // and the caption's ty becomes 2 below.
      b.BW = gw, b.BH = gh;
      if (glyph && caption) b.BW += In.Spacing;
      b.tx = b.BW;
      if (caption) b.BW += tw, b.BH = std::max(b.BH, th);
      break;
    case blGlyphRight:
      if (caption) b.BW = tw, b.BH = th;
      if (glyph && caption) b.BW += In.Spacing;
      b.gx = b.BW;
      if (glyph) b.BW += gw, b.BH = std::max(b.BH, gh);
      break;
    case blGlyphTop:
      if (glyph) b.BH = gh, b.BW = gw;
      // The spacing is added even without a glyph, so a lone caption sits lower.
      if (caption) b.BH += In.Spacing;
      b.ty = b.BH;
      if (caption) b.BH += th, b.BW = std::max(b.BW, tw);
      break;
    case blGlyphBottom:
      if (caption) b.BH = th, b.BW = tw;
      if (glyph && caption) b.BH += In.Spacing;
      b.gy = b.BH;
      b.BH += gh, b.BW = std::max(b.BW, gw);
      break;
  }
  // Centring across the layout direction needs the block's final size, so it comes after the
  // switch.
  const bool horizontal = In.Layout == blGlyphLeft || In.Layout == blGlyphRight;
  if (horizontal) {
    if (glyph) b.gy = (b.BH - gh) / 2;
    if (caption) b.ty = (b.BH - th) / 2;
  } else {
    if (glyph) b.gx = (b.BW - gw) / 2;
    if (caption) b.tx = (b.BW - tw) / 2;
  }
  return b;
}

QPoint BlockOrigin(const TButtonLayoutInput& In, const TBlock& B) {
  const int cw = In.Client.width(), ch = In.Client.height();
  // Any negative margin centres on both axes; 0 puts the block flush with its edge.
  if (In.Margin < 0) return {(cw - B.BW) / 2, (ch - B.BH) / 2};
  switch (In.Layout) {
    case blGlyphLeft: return {In.Margin, (ch - B.BH) / 2};
    // Client width 100, block 60, margin 5: the block starts at 35 and leaves 5 free on the right.
    case blGlyphRight: return {cw - B.BW - In.Margin, (ch - B.BH) / 2};
    case blGlyphTop: return {(cw - B.BW) / 2, In.Margin};
    case blGlyphBottom: break;
  }
  return {(cw - B.BW) / 2, ch - B.BH - In.Margin};
}

}  // namespace

TButtonLayoutResult CalcLayout(const TButtonLayoutInput& In) {
  const TBlock b = BuildBlock(In);
  const QPoint origin = BlockOrigin(In, b);
  TButtonLayoutResult r;
  r.GlyphPos = origin + QPoint(b.gx, b.gy);
  r.CaptionRect = QRect(origin + QPoint(b.tx, b.ty), In.Caption);
  return r;
}
