// The element renderer of the drawing export: whether an element is written at all,
// the drawing state from its attributes (line type and dashes, colours, width), its
// area clip, and its geometry kind by kind in page points.
#include <algorithm>
#include <cmath>

#include "exchange/pdf_sxf/pdf_contents.h"
#include "exchange/pdf_sxf/pdf_error.h"
#include "exchange/pdf_sxf/pdf_export_state.h"
#include "exchange/pdf_sxf/pdf_maker.h"
#include "exchange/pdf_sxf/pdf_resources.h"
#include "foundation/geometry2d.h"
#include "foundation/ellipse.h"
#include "foundation/tolerance.h"
#include "graphics/picture_drawing.h"
#include "model/entities/block_content.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/geometry/cad_prim.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"
#include "model/geometry/rect2d.h"
#include "model/painting/picture_resolution.h"
#include "model/text/mtext.h"
#include "model/text/vertical_text.h"
#include "platform/picture.h"

namespace {

constexpr double MmToPoint = 72 / 25.4;
constexpr std::int32_t NoColour = 0x1FFFFFFF;
constexpr std::int32_t White = 0xFFFFFF;
// Nested inserts are followed this deep at most, as on the screen.
constexpr std::size_t MaxPdfInsertDepth = 32;

bool Hidden(std::uint8_t State) { return State == LayerState::HiddenLocked || State == LayerState::HiddenUnlocked; }
bool IsDimensionPart(std::uint8_t P) { return (P >= 1 && P <= 9) || (P >= 70 && P <= 79); }
bool IsWhite(std::int32_t C) { return (C & 0xFFFFFF) == White; }

// What one element call works with.
struct TElement {
  TPdfExport& X;
  TCadRec R;  // the private copy
  TPDFContents& C;
  std::int32_t LType = 1;
  std::int32_t A = 0, B = 0;  // fill colours
  bool CustomDash = false;
  float Width = 0;            // the line width in force after the set-up
  double OffX = 0, OffY = 0;  // drawing offset plus area origin
  bool ClipOpen = false;

  // Rec is copied, while X and C are references: C is the maker's contents at this moment, and it
  // is used to the end of the element.
  TElement(TPdfExport& Ex, const TCadRec& Rec) : X(Ex), R(Rec), C(Ex.Maker->GetContents()) {}
  const TDrawData& Env() const { return X.Env; }
  double PX(double V) const { return X.PdfX(V + OffX); }
  double PY(double V) const { return X.PdfY(V + OffY); }

  // A text with a style takes its colour from the style's pen. Line type and width do not go
  // through here; they read R.Attr.PenNo directly.
  std::uint8_t TextPen() const {
    if (R.Kind == CadKind::Text && R.TextIniID != 0) return Env().TextStyles[R.TextIniID].PenNo;
    return R.Attr.PenNo;
  }
  std::int32_t PenColour() const { return Env().Pens[TextPen()].Color; }
  std::int32_t LayerColour() const { return Env().Layers[R.Attr.Layer].Color; }
  std::int32_t BySwitch(std::uint8_t Sw, std::int32_t Own) const {
    switch (Sw) {
      case UseSw::Own: return Own;
      case UseSw::Pen: return PenColour();
      case UseSw::Layer: return LayerColour();
      default: return 0;
    }
  }

  std::int32_t ResolveLineType() const;
  void ApplyLineStyle();
  void ResolveColours();
  void ApplyWidth();
  std::uint8_t ElementColours(std::int32_t& Pen, std::int32_t& Layer, std::int32_t& Colour) const;
  void OpenAreaClip();

  void Point();
  void Line();
  void RectOval();
  void CircleArc();
  void Vertex();
  void Text();
  void Image();
  void Insert(std::int32_t Depth, const TAry_InsertBase& Placements, const std::vector<std::uint32_t>& Chain);
};

// The line type by pen and layer codes: 0..5 the types, 6 the auxiliary line, 7..9
// references, 10 and above a user pattern number plus 3.
std::int32_t TElement::ResolveLineType() const {
  // Pen and layer can each defer to the other: a pen code of 8 asks the layer, a layer code of 7
  // asks the pen. The second lookup does not go back again, so a pen of 8 on a layer of 7 ends as
  // type 1. User patterns lose their 3: pen code 13 gives pattern 10.
  const std::int32_t t = R.Attr.LStyle;
  const std::int32_t p = Env().Pens[R.Attr.PenNo].LineType, l = Env().Layers[R.Attr.Layer].LineType;
  if (t <= 250) return t;
  if (t == LineStyle::ByPen) {
    if (p >= 0 && p <= 5) return p;
    if (p == 6) return LineStyle::Auxiliary;
    if (p == 7) return 1;
    if (p == 8) return l >= 0 && l <= 6 ? l : l <= 8 ? 1 : 8;
    if (p == 9) return 9;
    return p < 0 ? 1 : p - 3;
  }
  if (t == LineStyle::ByLayer) {
    if (l >= 0 && l <= 5) return l;
    if (l == 6) return LineStyle::Auxiliary;
    if (l == 7) return p >= 0 && p <= 6 ? p : 1;
    if (l == 8) return 1;
    return l < 0 ? 1 : l - 3;
  }
  if (t == LineStyle::ByBlock) return 1;
  return t;
}

// Style and dashes from the resolved line type. The dash state starts afresh for every
// element, so a type without a pattern never inherits the last element's.
void TElement::ApplyLineStyle() {
  const std::int32_t v = LType;
  switch (v) {
    case 0: C.SetLineStyle(2); break;
    case 1: case 20: C.SetLineStyle(1); break;
    case 2: C.SetLineStyle(2); break;
    case 3: case 21: case 99: C.SetLineStyle(3); break;
    case 4: C.SetLineStyle(4); break;
    case 5: C.SetLineStyle(5); break;
    default: break;
  }
  X.DashTotal = 0;
  X.DashLengths.fill(0);
  CustomDash = false;
  bool broken = false;
  if (v >= 2 && v <= 250) {
    const std::int32_t n = std::min(Env().LinePatCount, MaxLinePats);
    for (std::int32_t i = 1; i <= n; ++i) {
      const TLPat& pat = Env().LinePats[i];
      if (pat.No != v) continue;
      double s = 0;
      for (int k = 1; k <= 10; ++k) {
        const std::int32_t d = LinePatDash(pat, k);
        if (d == 0) break;
        s += d / 1000.0;
      }
      if (s > 0) {
        bool gap = false;
        for (int k = 1; k <= 10; ++k) {
          const std::int32_t d = LinePatDash(pat, k);
          // Each entry's share of the sum is stretched to the pattern's stroke length and the
          // drawing scale: entries 3000 and 1000 with Stroke 8000 and scale 1 give 6 and 2. The
          // loop goes on past a zero through all ten entries to find a length after a gap, which
          // marks the pattern as broken.
          const double len = d != 0 ? (d / 1000.0) / s * (pat.Stroke / 1000.0) * Env().DrawScale : 0;
          X.DashLengths[std::size_t(k - 1)] = len;
          X.DashTotal += len;
          if (len == 0) gap = true;
          else if (gap) broken = true;
        }
        if (X.DashTotal > 0) {
          C.SetLineStyle(6);
          C.SetDashPattern(std::vector<double>(X.DashLengths.begin(), X.DashLengths.end()));
          CustomDash = true;
        }
      }
      if (!CustomDash) {
        X.DashTotal = 0;
        C.SetLineStyle(1);
      }
      break;
    }
  }
  // Patterns with a period of 0.2 or less, or with a zero between two lengths, are not passed on
  // as custom dashes. Types 6 to 98 then become continuous; the others keep the style set above.
  if (X.DashTotal <= 0.2 || broken) {
    CustomDash = false;
    if (v >= 6 && v <= 98) C.SetLineStyle(1);
  }
}

// Settles the fill colours A and B and the stroke and text colours in steps: dimension parts take
// the screen's dimension colour ahead of the display mode, then white turns black if the settings
// ask for it, then colours are reduced for monochrome output. A display mode outside 1 to 3 leaves
// the stroke and text colours the contents already had as the starting point.
void TElement::ResolveColours() {
  const TCadAttr& a = R.Attr;
  A = BySwitch(a.FillUseColSw, a.FillCol);
  B = BySwitch(a.Fill2UseColSw, a.Fill2Col);
  std::int32_t line = C.StrokeColor;
  bool known = true;
  if (IsDimensionPart(a.GeAttr1) && ScreenSettings.DimUsesScreenColor) {
    line = ScreenSettings.Colors[9];  // "寸法要素色"
  } else {
    switch (X.Options.DisplayColorMode) {
      case 1: line = PenColour(); break;
      case 2: line = LayerColour(); break;
      case 3: line = BySwitch(a.LineUseColSw, a.LineCol); break;
      default: known = false; break;
    }
  }
  if (known) C.StrokeColor = C.TextColor = line;
  if (DrawingSettings.InvertPrintColor) {
    if (IsWhite(C.StrokeColor)) C.StrokeColor = 0;
    if (IsWhite(C.TextColor)) C.TextColor = 0;
  }
  if (a.FillPtn <= 7 && DrawingSettings.InvertPrintFill) {
    if (IsWhite(A)) A = 0;
    if (IsWhite(B)) B = 0;
  }
  if (!DrawingSettings.ColorOutput) {
    if (!IsWhite(C.StrokeColor)) C.StrokeColor = 0;
    if (!IsWhite(C.TextColor)) C.TextColor = 0;
    // Solid fills and hatch backgrounds keep their brightness as grey, whereas hatch lines go
    // black like other lines. Gradients and pictures are turned grey when their bitmaps are made.
    if (a.FillPtn == FillPattern::Solid) {
      A = ColorToGray(A);
    } else if (a.FillPtn >= 2 && a.FillPtn <= 7) {
      if (!IsWhite(A)) A = 0;
      B = ColorToGray(B);
    }
  }
}

// Every element writes its own pen's (or layer's, or own) width.
void TElement::ApplyWidth() {
  const TCadAttr& a = R.Attr;
  double w = 0.13;
  if (X.Options.DisplayWidthMode == 1) w = Env().Pens[a.PenNo].Width;
  else if (X.Options.DisplayWidthMode == 2) w = Env().Layers[a.Layer].Width;
  else if (a.LineUseWidthSw == UseSw::Own) w = a.LineWidth;
  else if (a.LineUseWidthSw == UseSw::Pen) w = Env().Pens[a.PenNo].Width;
  else if (a.LineUseWidthSw == UseSw::Layer) w = Env().Layers[a.Layer].Width;
  // The negated test also catches NaN, which compares false with everything. Such widths, and
  // negative or infinite ones, fall back to 0.13 mm, about 0.37 points.
  if (!(w >= 0) || !std::isfinite(w)) w = 0.13;
  C.SetLineWidth(float(w * MmToPoint));
  // Kept because gradient and picture fills set a line width of their own; PdfPaintShape goes back
  // to this one for the outline.
  Width = C.LineWidth;
}

// Gives a text's runs the colours they may refer to; the return value becomes their ColorMode. In
// modes 1 and 2 all three are the same colour, so pen, layer and own references agree. A mode
// outside 1 to 3 leaves the outputs untouched, so the caller must set them first.
std::uint8_t TElement::ElementColours(std::int32_t& Pen, std::int32_t& Layer, std::int32_t& Colour) const {
  switch (X.Options.DisplayColorMode) {
    case 1: Pen = Layer = Colour = PenColour(); return 2;
    case 2: Layer = Pen = Colour = LayerColour(); return 2;
    case 3:
      Pen = PenColour();
      Layer = LayerColour();
      switch (R.Attr.LineUseColSw) {
        case UseSw::Own: Colour = R.Attr.LineCol; return 0;
        case UseSw::Pen: Colour = Pen; return 2;
        case UseSw::Layer: Colour = Layer; return 1;
        default: Colour = 0; return 0;
      }
    default: return 0;
  }
}

// Clips the element to its cut area; number 0 or one past the table means no clip. It overwrites
// the stroke colour and the line width, so it has to run before ResolveColours and ApplyWidth.
// ClipOpen tells the guard in PdfDrawElement to pop the saved state.
void TElement::OpenAreaClip() {
  const std::size_t n = R.Attr.ParentNo;
  if (n == 0 || n >= X.Areas.size()) return;
  const TCadCutArea& a = X.Areas[n];
  const double xs[5] = {a.OrgX, a.OrgX + a.Width, a.OrgX + a.Width, a.OrgX, a.OrgX};
  const double ys[5] = {a.OrgY, a.OrgY, a.OrgY + a.Height, a.OrgY + a.Height, a.OrgY};
  std::vector<float> px(5), py(5);
  for (int i = 0; i < 5; ++i) {
    px[std::size_t(i)] = float(X.PdfX(xs[i]));
    py[std::size_t(i)] = float(X.PdfY(ys[i]));
  }
  C.ClipEndsPath = true;
  C.SetLineWidth(float(0.00001 * MmToPoint));
  C.StrokeColor = NoColour;
  // The state is saved before the path: a "q" inside a path would end it.
  C.DrawPolyline(px, py, 5, false, true, true, true, false);
  C.EoClip();
  C.ClipEndsPath = false;
  ClipOpen = true;
}

// --- Kinds ---

void TElement::Point() {
  C.FillColor = C.StrokeColor;
  C.SetLineStyle(1);
  double cx = R.X + OffX, cy = R.Y + OffY;
  const double a = R.DotAngle, s = R.DotSize;
  const double deg = PiExt / 180;
  auto stroke = [&](double X1, double Y1, double X2, double Y2) { C.DrawLine(X.PdfX(X1), X.PdfY(Y1), X.PdfX(X2), X.PdfY(Y2)); };
  // Strokes Len to both sides of the centre, so s / 2 makes a stroke of length s.
  auto through = [&](double Angle, double Len) {
    double x1, y1, x2, y2;
    PolarPoint(cx, cy, Angle, Len, x1, y1);
    PolarPoint(cx, cy, Angle, -Len, x2, y2);
    stroke(x1, y1, x2, y2);
  };
  switch (R.DotType) {
    case 1:
      for (double al : {30.0, 90.0, 150.0}) through(a + al * deg, s / 2);
      break;
    case 2:
      C.DrawArc(false, false, X.PdfX(cx), X.PdfY(cy), X.PdfLen(s / 2), X.PdfLen(s / 2), 0, 0, TwoPiExt, false, false,
                false);
      break;
    case 3:
      through(a, s / 2);
      through(a + 90 * deg, s / 2);
      break;
    case 4: {
      const double ux[4] = {cx - s / 2, cx + s / 2, cx + s / 2, cx - s / 2};
      const double uy[4] = {cy - s / 2, cy - s / 2, cy + s / 2, cy + s / 2};
      double qx[4], qy[4];
      for (int i = 0; i < 4; ++i) RotatePoint(ux[i], uy[i], cx, cy, a, qx[i], qy[i]);
      for (int i = 0; i < 4; ++i) stroke(qx[i], qy[i], qx[(i + 1) % 4], qy[(i + 1) % 4]);
      break;
    }
    case 5: {
      double qx[3], qy[3];
      const double b[3] = {-30, 90, 210};
      // The corners lie 2/3 of s from the centre, which makes s the triangle's height: at angle 0,
      // s = 6 puts the top 4 above the centre and the base 2 below it.
      for (int i = 0; i < 3; ++i) PolarPoint(cx, cy, a + b[i] * deg, 2 * s / 3, qx[i], qy[i]);
      for (int i = 0; i < 3; ++i) stroke(qx[i], qy[i], qx[(i + 1) % 3], qy[(i + 1) % 3]);
      break;
    }
    case 6:
      through(a + 45 * deg, s / 2);
      through(a + 135 * deg, s / 2);
      break;
    default: {
      const double r = X.PdfLen(DrawingSettings.DimDotRadius);
      C.DrawArc(true, true, X.PdfX(cx), X.PdfY(cy), r, r, 0, 0, TwoPiExt, false, false, false);
      break;
    }
  }
}

bool InWorld(const TPdfExport& X, double PX, double PY) {
  const double* w = X.Box.View.World;
  return SegmentTouchesRect(PX, PY, PX, PY, w[0], w[1], w[2], w[3]);
}

void TElement::Line() {
  const double x1 = R.X1 + OffX, y1 = R.Y1 + OffY, x2 = R.X2 + OffX, y2 = R.Y2 + OffY;
  C.DrawLine(X.PdfX(x1), X.PdfY(y1), X.PdfX(x2), X.PdfY(y2));
  if (R.Edge1 == 0 && R.Edge2 == 0) return;
  // End shapes take drawing coordinates, not page points. The first end is turned by half a turn
  // so that both directions point outwards along the line, and an end off the paper gets no shape.
  const double a = double(GetLineAngle(x1, y1, x2, y2));
  const std::int32_t colour = C.StrokeColor;
  if (R.Edge1 > 0 && InWorld(X, x1, y1)) PdfDrawEndShape(X, x1, y1, a - PiExt, R.EdgeSize1, colour, R.Edge1);
  if (R.Edge2 > 0 && InWorld(X, x2, y2)) PdfDrawEndShape(X, x2, y2, a, R.EdgeSize2, colour, R.Edge2);
}

// A rectangle or an oval is stroked as the screen strokes it: its outline only.
void TElement::RectOval() {
  const double x1 = PX(R.X1), y1 = PY(R.Y1), x2 = PX(R.X2), y2 = PY(R.Y2);
  if (R.Kind == CadKind::Rectangle) {
    const std::vector<float> px{float(x1), float(x2), float(x2), float(x1), float(x1)};
    const std::vector<float> py{float(y1), float(y1), float(y2), float(y2), float(y1)};
    C.DrawPolyline(px, py, 5, false, true, false, false, false);
  } else {
    C.DrawArc(false, true, (x1 + x2) / 2, (y1 + y2) / 2, std::abs(x2 - x1) / 2, std::abs(y2 - y1) / 2, 0, 0, TwoPiExt,
              false, false, false);
  }
}

TPdfFillState FillStateOf(const TElement& E) {
  TPdfFillState f;
  f.FillType = E.R.Attr.FillPtn;
  f.A = E.A;
  f.B = E.B;
  f.Background = E.R.Attr.FillBG;
  f.Width = E.Width;
  f.CustomDash = E.CustomDash;
  f.LineType = E.LType;
  return f;
}

void TElement::CircleArc() {
  double sa = R.SA, ea = R.EA;
  const double sd = sa * 180 / PiExt;
  double ed = ea * 180 / PiExt;
  // An arc that passes 0 degrees gets a full turn added to its end, so that the end is not below
  // the start: 300 to 60 becomes 300 to 420. A circle ignores both angles and goes round once.
  if (ed < sd) ed += 360;
  sa = sd * PiExt / 180;
  ea = ed * PiExt / 180;
  const double ratio = R.FlatRatio == 0 ? 1.0 : R.FlatRatio;
  TPdfShape s;
  s.IsArc = true;
  s.CX = PX(R.CX);
  s.CY = PY(R.CY);
  s.RX = X.PdfLen(R.R);
  s.RY = X.PdfLen(R.R * ratio);
  s.Rotation = R.Slant;
  s.Closed = R.Kind == CadKind::Circle;
  if (s.Closed) {
    sa = 0;
    ea = TwoPiExt;
  }
  s.SA = sa;
  s.EA = ea;
  TRect2D b;
  RotatedBoxBounds(R.Box, b, OffX, OffY);
  s.X1 = X.PdfX(b.MinX);
  s.X2 = X.PdfX(b.MaxX);
  s.Y1 = X.PdfY(b.MinY);
  s.Y2 = X.PdfY(b.MaxY);
  PdfPaintShape(X, s, FillStateOf(*this));
  if (R.Edge1 == 0 && R.Edge2 == 0) return;
  TCadPrim prim;
  prim.PrimKind = PrimKindArc;
  prim.CX = R.CX + OffX;
  prim.CY = R.CY + OffY;
  prim.R = R.R;
  prim.SA = R.SA;
  prim.EA = R.EA;
  prim.Slant = R.Slant;
  prim.FlatRatio = ratio;
  double x1, y1, z1, x2, y2, z2;
  GetPrimEndPoints(prim, x1, y1, z1, x2, y2, z2);
  const std::int32_t colour = C.StrokeColor;
  if (R.Edge1 > 0) {
    const double dir = double(EllipseTangentAngle(255, prim.CX, prim.CY, R.R, R.Slant, ratio * 100, R.SA, R.EA, x1, y1));
    PdfDrawEndShape(X, x1, y1, dir, R.EdgeSize1, colour, R.Edge1);
  }
  if (R.Edge2 > 0) {
    const double dir = double(EllipseTangentAngle(1, prim.CX, prim.CY, R.R, R.Slant, ratio * 100, R.SA, R.EA, x2, y2));
    PdfDrawEndShape(X, x2, y2, dir, R.EdgeSize2, colour, R.Edge2);
  }
}

bool Differs(double AX, double AY, double BX, double BY) {
  return !IsEqualTol(AX, BX, LibEpsilon) || !IsEqualTol(AY, BY, LibEpsilon);
}

// Gathers a polyline over several calls: the vertices come one element at a time, First, any
// Middle ones, then a last one, with the buffers in X carrying the run between them. PointsA holds
// the corners, PointsB the same run as Bezier points with their handles. Both counters hold the
// last index used, not the number of points.
void TElement::Vertex() {
  C.FillColor = ScreenSettings.Colors[0] & 0xFFFFFF;  // "背景色"
  TPdfExport& x = X;
  const std::uint8_t flag = R.PointFlag;
  auto appendB = [&](double PX_, double PY_) { x.PointsB[std::size_t(++x.PointCountB)] = {PX_, PY_}; };
  if (flag == VertexFlag::First) {
    x.PointCountA = x.PointCountB = 0;
    x.EnsurePointCapacity(3);
    x.PointsA[0] = {R.X, R.Y};
    x.PointsB[0] = {R.X, R.Y};
    x.PointsB[1] = {R.OutX, R.OutY};
    x.PointCountB = 1;
    x.RunIsCurve = Differs(R.OutX, R.OutY, R.X, R.Y);
    return;
  }
  if (flag == VertexFlag::Middle) {
    x.EnsurePointCapacity(x.PointCountB + 3);
    x.PointsA[std::size_t(++x.PointCountA)] = {R.X, R.Y};
    appendB(R.InX, R.InY);
    appendB(R.X, R.Y);
    appendB(R.OutX, R.OutY);
    // One handle away from its vertex turns the whole run into curves; straight parts are then
    // Bezier segments with their handles on the vertices.
    if (Differs(R.InX, R.InY, R.X, R.Y) || Differs(R.OutX, R.OutY, R.X, R.Y)) x.RunIsCurve = true;
    return;
  }
  if (flag > VertexFlag::LastOnFirst) return;
  // Empties the run on each way out from here, the early return and an exception included, so that
  // no later vertex adds to a finished run.
  struct TRunEnd {
    TPdfExport& X;
    ~TRunEnd() {
      X.PointCountA = X.PointCountB = 0;
      X.RunIsCurve = false;
    }
  } end{x};
  if ((LType == 0 || LType == LineStyle::Auxiliary) && R.Attr.FillPtn == 0) return;
  x.EnsurePointCapacity(x.PointCountB + 3);
  x.PointsA[std::size_t(++x.PointCountA)] = {R.X, R.Y};
  appendB(R.InX, R.InY);
  appendB(R.X, R.Y);
  if (Differs(R.InX, R.InY, R.X, R.Y)) x.RunIsCurve = true;
  // Closing adds a segment back to the start, with the start point itself as second handle. Three
  // vertices make 7 Bezier points when open and 10 when closed. LastOnFirst adds none here, yet
  // still counts as closed below.
  if (flag == VertexFlag::LastClosed) {
    x.EnsurePointCapacity(x.PointCountB + 3);
    x.PointsA[std::size_t(++x.PointCountA)] = x.PointsA[0];
    appendB(R.OutX, R.OutY);
    appendB(x.PointsB[0].X, x.PointsB[0].Y);
    appendB(x.PointsB[0].X, x.PointsB[0].Y);
    if (Differs(R.OutX, R.OutY, R.X, R.Y)) x.RunIsCurve = true;
  }
  if (LType == 0) C.SetLineStyle(0);
  TPdfShape s;
  s.Closed = flag > VertexFlag::LastOpen;
  s.Bezier = x.RunIsCurve;
  const std::vector<TPoint2D>& pts = s.Bezier ? x.PointsB : x.PointsA;
  const std::int32_t last = s.Bezier ? x.PointCountB : x.PointCountA;
  std::vector<float> px(std::size_t(last) + 3), py(std::size_t(last) + 3);
  // The points were stored without offsets, so the last vertex's offsets move the entire run. For
  // a curve the box is taken over the handles too; the curve cannot leave it, though the box may
  // be larger than needed.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (std::int32_t i = 0; i <= last; ++i) {
    const double wx = pts[std::size_t(i)].X + OffX, wy = pts[std::size_t(i)].Y + OffY;
    minX = std::min(minX, wx);
    maxX = std::max(maxX, wx);
    minY = std::min(minY, wy);
    maxY = std::max(maxY, wy);
    px[std::size_t(i)] = float(X.PdfX(wx));
    py[std::size_t(i)] = float(X.PdfY(wy));
  }
  s.PX = &px;
  s.PY = &py;
  s.Count = last + 1;
  s.X1 = X.PdfX(minX);
  s.X2 = X.PdfX(maxX);
  s.Y1 = X.PdfY(minY);
  s.Y2 = X.PdfY(maxY);
  PdfPaintShape(X, s, FillStateOf(*this));
}

void TElement::Text() {
  std::string text, font;
  std::int32_t textId = R.TextId, fontId = R.FontId;
  StrPoolGet(X.Pool, textId, text);
  StrPoolGet(X.Pool, fontId, font);
  C.SetLineStyle(1);
  TMTextData base;
  base.FontName = font;
  base.Height = R.Height;
  base.Width = R.Width;
  base.Spacing = R.Pitch;
  if (R.TextIniID != 0) {
    const TIni_MojiSyu& style = Env().TextStyles[R.TextIniID];
    base.Height = style.Height;
    base.Width = style.Width;
    base.Spacing = style.Spacing;
    base.UniformStyle = true;
  }
  base.Color = C.TextColor;
  std::int32_t pen = 0, layer = 0, own = 0;
  base.ColorMode = ElementColours(pen, layer, own);
  TAry_MTextData runs;
  const std::int32_t n = ParseMTextRuns(text, base, false, pen, layer, own,
                                        R.Dire == 1 && IsVerticalFontName(font), runs, true, false);
  // The view scale is paper millimetres per point, so dividing by it gives points. On A4
  // landscape, 297 by 210 mm, it is about 0.353, and a height of 3.5 becomes about 9.9. The device
  // sizes are rounded from the divided values and must be set after them.
  const double scale = X.Box.View.Scale;
  const bool dimension = IsDimensionPart(R.Attr.GeAttr1) && ScreenSettings.DimUsesScreenColor;
  for (std::int32_t i = 0; i < n; ++i) {
    TMTextData& r = runs[std::size_t(i)];
    r.Height /= scale;
    r.Width /= scale;
    r.Spacing /= scale;
    r.DeviceHeight = std::int32_t(RoundHalfToEven(r.Height));
    r.DeviceWidth = std::int32_t(RoundHalfToEven(r.Width));
    r.DeviceSpacing = std::int32_t(RoundHalfToEven(r.Spacing));
    if (dimension) r.Color = C.TextColor;
    if (!DrawingSettings.ColorOutput && !IsWhite(r.Color)) r.Color = 0;
  }
  // With style 0, PdfDrawTextRun strokes a solid-filled text in its fill colour, so no outline in
  // the line colour shows.
  if (LType == 0 && (R.Attr.FillPtn == 1 || (R.Attr.FillPtn >= 8 && R.Attr.FillPtn <= 23))) C.SetLineStyle(0);
  TPdfTextValues v;
  v.Vertical = R.Dire == 1;
  v.FillType = R.Attr.FillPtn;
  v.Height = base.Height / scale;
  v.Width = base.Width / scale;
  v.Angle = R.Angle;
  v.FillColor = A;
  v.Outline = R.OutLine;
  v.BasePoint = R.Posi;
  v.X = PX(R.MKX);
  v.Y = PY(R.MKY);
  v.ElementWidth = base.Width / scale;
  v.ElementSpacing = base.Spacing / scale;
  PdfDrawFormattedText(X, v, runs, n);
}

void TElement::Image() {
  const TPicRec* pic = nullptr;
  for (std::int32_t i = 1; i <= X.Pictures.Count(); ++i)
    if (X.Pictures[i].Id == R.PicId) {
      pic = &X.Pictures[i];
      break;
    }
  if (!pic || !pic->Picture || pic->Picture->Empty()) return;
  const TCadBox& b = R.Box;
  const double w = X.PdfLen(b.Width), h = X.PdfLen(b.Height);
  const std::int64_t left = RoundHalfUp(PX(b.OrgX)), right = RoundHalfUp(PX(b.OrgX + b.Width));
  const std::int64_t bottom = RoundHalfUp(PY(b.OrgY)), top = RoundHalfUp(PY(b.OrgY + b.Height));
  const std::int64_t rw = std::abs(right - left), rh = std::abs(top - bottom);
  if (!(w > 0 && h > 0) || rw <= 0 || rh <= 0) return;
  const std::int32_t pw = pic->Picture->Width(), ph = pic->Picture->Height();
  // The picture at its own size, or at one pixel per point where it has more pixels.
  std::int64_t iw = pw > 0 ? pw : rw, ih = ph > 0 ? ph : rh;
  // Both sides come from the box once the picture is wider than it: 3000 by 2000 pixels in a box
  // of 400 by 300 points become 400 by 300. A narrower picture keeps its own pixels.
  if (iw > rw) {
    iw = rw;
    ih = rh;
  }
  if (iw <= 0 || ih <= 0 || iw > 16384 || ih > 16384) return;
  TPDFImage image;
  image.Bitmap = QImage(int(iw), int(ih), QImage::Format_RGB32);
  image.Bitmap.fill(Qt::white);
  {
    TCanvas canvas(&image.Bitmap);
    StretchDrawPicture(canvas, TCanvasRect{0, 0, std::int32_t(iw), std::int32_t(ih)}, *pic->Picture);
  }
  if (!DrawingSettings.ColorOutput)
    image.Bitmap = image.Bitmap.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
  C.DrawImage(X.Maker->AddImage(image), PX(b.OrgX), PY(b.OrgY), w, h, b.Angle);
}

// Places a block once per array cell. A plain element is copied, moved by this placement and then
// by each outer one, and drawn as if it stood in the drawing; a nested insert is passed on with
// the placements so far. An unknown block, an external one not loaded and an array without rows or
// columns draw nothing.
void TElement::Insert(std::int32_t Depth, const TAry_InsertBase& Placements, const std::vector<std::uint32_t>& Chain) {
  const TBlockG* block = nullptr;
  for (const TBlockG& b : X.Blocks)
    if (b.BHandle == R.BHandle) {
      block = &b;
      break;
    }
  if (!block) return;
  if (block->External && !block->FileName.empty() && !block->Loaded) return;
  // A block already on the chain would place itself without end; a chain this deep is
  // taken for the same.
  if (std::find(Chain.begin(), Chain.end(), block->BHandle) != Chain.end() || Chain.size() >= MaxPdfInsertDepth) return;
  if (R.XLine <= 0 || R.YLine <= 0) return;
  const double sx = InsertScale(R.XScale), sy = InsertScale(R.YScale);
  const double bx = block->BaseX, by = block->BaseY, a = R.Box.Angle;
  std::int32_t first = std::max(block->FirstRec, 1), last = std::min(block->LastRec, X.BlockRecs.Count());
  // Without a usable record range, such as FirstRec 0, the entire table is searched; the owner
  // test below picks the block's own records either way.
  if (block->FirstRec < 1 || block->LastRec < block->FirstRec) {
    first = 1;
    last = X.BlockRecs.Count();
  }
  std::int64_t contents = 0;
  for (std::int32_t i = first; i <= last; ++i) contents += X.BlockRecs[i].OwnerBHandle == block->BHandle;
  // Every cell counts, empty blocks too, so that no array runs without end.
  const long double cells = (long double)R.XLine * R.YLine;
  if (cells * (long double)std::max<std::int64_t>(contents, 1) > (long double)X.CopyBudget)
    throw EPDFError("ブロックの配置数が多すぎるためPDFファイルを作成できません。（上限 " +
                    std::to_string(MaxPdfInsertCopies) + " 要素）");
  // The budget is shared by the entire export, nested inserts included. An array of 3 by 4 cells
  // with 5 records costs 60. The test above is done in long double because the product can exceed
  // 64 bits; once it has passed, the integer product fits.
  X.CopyBudget -= std::int64_t(cells) * std::max<std::int64_t>(contents, 1);
  TAry_InsertBase here = Placements;
  here.resize(std::size_t(Depth) + 1);
  std::vector<std::uint32_t> chain = Chain;
  chain.push_back(block->BHandle);
  static const TAry_InsertBase noPlacements;
  static const std::vector<std::uint32_t> noChain;
  // PdfDrawElement adds the drawing offset to each record it draws, so it is taken out here; the
  // area origin stays in and reaches the contents through the placement.
  const double aox = OffX - DrawingSettings.DrawOffsetX, aoy = OffY - DrawingSettings.DrawOffsetY;
  for (std::int32_t col = 1; col <= R.XLine; ++col) {
    for (std::int32_t row = 1; row <= R.YLine; ++row) {
      double cx = 0, cy = 0;
      GetArrayCellPoint(col, row, aox - bx, aoy - by, a, R.XPitch, R.YPitch, R.BX, R.BY, cx, cy);
      const TInsertBase place{a, cx, cy, bx, by, sx, sy};
      for (std::int32_t i = first; i <= last; ++i) {
        const TCadRec& content = X.BlockRecs[i];
        if (content.OwnerBHandle != block->BHandle) continue;
        TCadRec copy = content;
        ResolveBlockAttributes(copy, R, Env());
        if (copy.Kind == CadKind::Insert) {
          // A nested insert stays unplaced: its cell goes into slot Depth, and the call one level
          // down applies it to the contents. The chain, now with this block, stops a block that
          // contains itself.
          here[std::size_t(Depth)] = place;
          PdfDrawElement(X, copy, Depth + 1, here, chain);
          continue;
        }
        PlaceRec(copy, true, place.Rotation, place.MoveX, place.MoveY, place.PivotX, place.PivotY, place.ScaleX,
                 place.ScaleY);
        // Works from the nearest outer insert to the outermost: at Depth 2 first slot 1, then slot
        // 0. Reversed, a rotation or scale would act on the wrong positions.
        for (std::int32_t k = Depth - 1; k >= 0; --k) {
          const TInsertBase& p = here[std::size_t(k)];
          PlaceRec(copy, true, p.Rotation, p.MoveX, p.MoveY, p.PivotX, p.PivotY, p.ScaleX, p.ScaleY);
        }
        PdfDrawElement(X, copy, 0, noPlacements, noChain);
      }
    }
  }
}

}  // namespace

// Writes one element and, through Insert, the contents of blocks. The visibility tests come first,
// then line type, offsets and area clip, then line style, colours and width, and last the
// geometry, which relies on all of them.
void PdfDrawElement(TPdfExport& X, const TCadRec& Rec, std::int32_t Depth, const TAry_InsertBase& Placements,
                    const std::vector<std::uint32_t>& Chain) {
  const TDrawData& env = X.Env;
  const std::uint8_t k = Rec.Kind;
  if (k == CadKind::Text && Hidden(env.LayerStates[LayerStateTexts])) return;
  if ((k <= 3 || (k >= 5 && k <= 10)) && Hidden(env.LayerStates[LayerStateVectors])) return;
  // An insert skips the test of its own layer; its contents are tested one by one when they come
  // back through here.
  if (k != CadKind::Insert && Hidden(env.LayerStates[Rec.Attr.Layer])) return;
  const std::size_t area = Rec.Attr.ParentNo;
  if (area > 0 && area < X.Areas.size() && !X.Areas[area].Visible) return;

  TElement e(X, Rec);
  TPDFContents& c = e.C;
  c.SetLineStyle(1);
  const std::uint8_t join = DrawingSettings.PolygonJoinShape;
  // PDF numbers the joins 0 miter, 1 round and 2 bevel, so setting 1 gives bevel, 2 miter and
  // anything else round.
  c.LineJoin = join == 1 ? 2 : join == 2 ? 0 : 1;
  // The run-time selection value never changes how an element is written.
  e.LType = e.ResolveLineType();
  if (e.LType == LineStyle::ByBlock) e.LType = 1;
  const bool hidden = (e.LType == 0 && !DrawingSettings.HiddenAttrOutput) ||
                      (e.LType == LineStyle::Auxiliary && !DrawingSettings.DxfAuxLineOutput);
  if (hidden) {
    // A hidden line type still lets these kinds pass: a circle or text may show its fill, an
    // insert's contents have types of their own, and vertices must be gathered until the last one
    // tells whether the run is filled.
    if (k != CadKind::Circle && k != CadKind::Text && k != CadKind::Vertex && k != CadKind::Insert) return;
    const bool lastOfRun = k == CadKind::Vertex && Rec.PointFlag >= VertexFlag::LastOpen;
    if ((k == CadKind::Circle || k == CadKind::Text || lastOfRun) && Rec.Attr.FillPtn == 0) return;
  }
  if (e.LType == 0 && DrawingSettings.HiddenAttrOutput) e.LType = 1;
  if (Rec.OwnerBHandle == 0 && !env.FrameShown && Rec.Attr.GeAttr1 >= 10 && Rec.Attr.GeAttr1 <= 30) return;

  e.OffX = DrawingSettings.DrawOffsetX;
  e.OffY = DrawingSettings.DrawOffsetY;
  struct TClipEnd {
    TElement& E;
    // Runs on each way out, exceptions included, so the saved state of the area clip is closed and
    // later elements are not clipped by it.
    ~TClipEnd() {
      if (E.ClipOpen) E.C.PopState();
    }
  } clipEnd{e};
  // Records owned by a block get no area origin or clip of their own: Insert has worked the origin
  // into their placement, and its clip is still open while they are drawn.
  if (Rec.OwnerBHandle == 0) {
    double aox = 0, aoy = 0;
    AreaOrigin(Rec.Attr.ParentNo, aox, aoy, X.Areas);
    e.OffX += aox;
    e.OffY += aoy;
    e.OpenAreaClip();
  }
  e.ApplyLineStyle();
  e.ResolveColours();
  e.ApplyWidth();
  c.FillColor = NoColour;
  c.SetFontSize(10);

  switch (k) {
    case CadKind::Point: e.Point(); break;
    case CadKind::Line: e.Line(); break;
    case CadKind::Rectangle:
    case CadKind::Oval: e.RectOval(); break;
    case CadKind::Circle:
    case CadKind::Arc: e.CircleArc(); break;
    case CadKind::Vertex: e.Vertex(); break;
    case CadKind::Text: e.Text(); break;
    case CadKind::Image: e.Image(); break;
    case CadKind::Insert: e.Insert(Depth, Placements, Chain); break;
    default: break;
  }
}
