// The colours of an element: the element colour by the display colour mode, the fill
// colours, the looks of the selection values, and the background and print inversions.
#include "app/window/render/draw_context.h"
#include "components/view/qpaint_box.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

// A text with a text style takes the pen of its style.
std::uint8_t PenNumberOf(const TDrawContext& C) {
  const TCadRec& r = C.Rec();
  if (r.Kind == CadKind::Text && r.TextIniID != 0) return C.Env().TextStyles[r.TextIniID].PenNo;
  return r.Attr.PenNo;
}

// The program's entry points below forward to these, which calls within this file can
// take inline.
std::int32_t PenColour(const TDrawContext& C) { return C.Env().Pens[PenNumberOf(C)].Color; }
std::int32_t LayerColour(const TDrawContext& C) { return C.Env().Layers[C.Rec().Attr.Layer].Color; }

std::int32_t ColourBySwitch(const TDrawContext& C, std::uint8_t Sw, std::int32_t Own) {
  switch (Sw) {
    case UseSw::Own: return Own;
    case UseSw::Pen: return PenColour(C);
    case UseSw::Layer: return LayerColour(C);
    default: return 0;
  }
}

bool IsDimensionRole(std::uint8_t Role) { return (Role >= 1 && Role <= 9) || (Role >= 70 && Role <= 79); }

// The pen, font and brush colours an element ends with: worked out here and given to the
// canvas once, so that an element whose colours come back to those of the one before
// leaves the canvas's pen as it was.
struct TElementLook {
  std::int32_t Pen, Font, Brush;
  void SetLine(std::int32_t Colour) { Pen = Font = Colour; }
};

void SelectedLook(TDrawContext& C, TElementLook& Look) {
  const std::int32_t sel = ScreenColour(ScreenColor::Selected);
  Look.Pen = C.Rec().Attr.LStyle == 21 ? 0xFF0000 : sel;
  Look.Font = sel;
  C.ColorFixed = true;
}

void InvertEqual(TDrawContext& C, TElementLook& Look, std::int32_t Match, std::int32_t To, bool Lines, bool Fills) {
  if (Lines) {
    if ((Look.Pen & 0xFFFFFF) == Match) Look.Pen = To;
    if ((Look.Font & 0xFFFFFF) == Match) Look.Font = To;
  }
  if (Fills && C.Rec().Attr.FillPtn < 8) {
    if ((Look.Brush & 0xFFFFFF) == Match) Look.Brush = To;
    if ((C.FillCol1 & 0xFFFFFF) == Match) C.FillCol1 = To;
    if ((C.FillCol2 & 0xFFFFFF) == Match) C.FillCol2 = To;
  }
}

void PutLook(TCanvas& Canvas, const TElementLook& Look) {
  Canvas.SetBrushColor(Look.Brush);
  Canvas.SetPenColor(Look.Pen);
  Canvas.SetFontColor(Look.Font);
}

std::int32_t ColourByDisplayMode(const TDrawContext& C, bool& Known) {
  Known = true;
  const TCadAttr& a = C.Rec().Attr;
  if (IsDimensionRole(a.GeAttr1) && ScreenSettings.DimUsesScreenColor) return ScreenColour(ScreenColor::Dimension);
  switch (C.Shared->DisplayColorMode) {
    case 1: return PenColour(C);
    case 2: return LayerColour(C);
    case 3: return ColourBySwitch(C, a.LineUseColSw, a.LineCol);
    default: Known = false; return C.Canvas->Pen().Color;
  }
}

}  // namespace

std::int32_t PenColourOf(const TDrawContext& C) { return PenColour(C); }
std::int32_t LayerColourOf(const TDrawContext& C) { return LayerColour(C); }
std::int32_t ElementColour(const TDrawContext& C, bool& Known) { return ColourByDisplayMode(C, Known); }

void SetElementColors(TDrawContext& C, std::int32_t SelValue) {
  TCanvas& cv = *C.Canvas;
  if (C.Mode != DrawMode::Screen) SelValue = 0;
  C.ColorFixed = false;
  const TCadAttr& a = C.Rec().Attr;
  C.FillCol1 = ColourBySwitch(C, a.FillUseColSw, a.FillCol);
  C.FillCol2 = ColourBySwitch(C, a.Fill2UseColSw, a.Fill2Col);
  TElementLook look{cv.Pen().Color, cv.FontColor(), C.FillCol1};
  const std::int32_t bg = BackgroundColour();
  if (C.Highlight) {
    SelectedLook(C, look);
  } else {
    bool known = false;
    const std::int32_t colour = ColourByDisplayMode(C, known);
    const std::int32_t v = SelValue;
    if (v == 0 || v == 3) {
      if (known) look.SetLine(colour);
    } else if (v == 1 || v == 20 || (v >= 11 && v <= 16)) {
      SelectedLook(C, look);
    } else if (v == 2 || v == -2) {
      look.SetLine(bg);
      C.ColorFixed = true;
    } else if (v == -1 || (v >= -16 && v <= -11) || (v >= -22 && v <= -20)) {
      const std::int32_t m = (colour & 0xFFFFFF) == bg ? InvertColour(bg) : colour;
      look.SetLine(XorColor(ScreenColour(ScreenColor::Selected), m));
    }
    if (v == -2) return PutLook(cv, look);
  }
  // On the screen and in pictures the background colour is inverted, on paper white
  // becomes black.
  const bool screenLike = C.Mode == DrawMode::Screen || C.Mode == DrawMode::Picture;
  const std::int32_t match = screenLike ? bg : 0xFFFFFF;
  const bool lines =
      screenLike ? DrawingSettings.InvertBackgroundColor && SelValue != 2 : DrawingSettings.InvertPrintColor;
  const bool fills = screenLike ? DrawingSettings.InvertBackgroundFill : DrawingSettings.InvertPrintFill;
  InvertEqual(C, look, match, InvertColour(match), lines, fills);
  PutLook(cv, look);
}
