// Line types, pen widths and the pen of an element: by-pen and by-layer line types
// resolved, line patterns turned into pixel dashes, and the geometric pen for patterns,
// flat ends and wide lines.
#include <cmath>

#include "app/window/render/draw_context.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {

std::int32_t ByPenLineType(const TDrawContext& C, std::int32_t Self);

// Line type of the record's layer, as the by-pen rule reads it.
std::int32_t ByLayerLineType(const TDrawContext& C, std::int32_t Self) {
  const std::int32_t c = C.Env().Layers[C.Rec().Attr.Layer].LineType;
  if (c < 6) return c;
  if (c == 6) return LineStyle::Auxiliary;
  if (c == 7) {
    const std::int32_t k = C.Env().Pens[C.Rec().Attr.PenNo].LineType;
    if (k < 7) return k;
    if (k == 7 || k == 8) return 1;
    return Self;
  }
  if (c == 8) return 1;
  return c - 3;
}

std::int32_t ByPenLineType(const TDrawContext& C, std::int32_t Self) {
  const std::int32_t k = C.Env().Pens[C.Rec().Attr.PenNo].LineType;
  if (k >= 0 && k <= 5) return k;
  if (k == 6) return LineStyle::Auxiliary;
  if (k == 7) return 1;
  if (k == 8) {
    const std::int32_t c = C.Env().Layers[C.Rec().Attr.Layer].LineType;
    if (c >= 0 && c <= 6) return c;
    return 1;
  }
  if (k == 9) return Self;
  return k - 3;
}

void SetStyleForLineType(TDrawContext& C) {
  TCanvas& cv = *C.Canvas;
  switch (C.LType) {
    case 0: cv.SetPenStyle(C.XorMode() ? psSolid : psClear); break;
    case 1: case 20: cv.SetPenStyle(psSolid); break;
    case 2: cv.SetPenStyle(psDash); break;
    case 3: case 21: case 99: cv.SetPenStyle(psDot); break;
    case 4: cv.SetPenStyle(psDashDot); break;
    case 5: cv.SetPenStyle(psDashDotDot); break;
    default: break;
  }
}

const TLPat* FindLinePattern(const TDrawData& Env, std::int32_t LType) {
  const std::int32_t n = std::min(Env.LinePatCount, MaxLinePats);
  for (std::int32_t i = 1; i <= n; ++i)
    if (Env.LinePats[i].No == LType) return &Env.LinePats[i];
  return nullptr;
}

// The pattern's dashes in pixels of the view; a dash too short to show sets the solid
// flag, and the gaps before the last dash are at least a pixel, so the rhythm stays.
void PatternDashes(TDrawContext& C, const TLPat& Pat) {
  long double total = 0;
  for (int i = 1; i <= 10; ++i) total += LinePatDash(Pat, i);
  total /= 1000;
  C.Dash.fill(0);
  if (total <= 0) return;
  for (int i = 1; i <= 10; ++i) {
    const std::int32_t d = LinePatDash(Pat, i);
    if (d == 0) continue;
    const double len = double(d / 1000.0L / total * Pat.Stroke / 1000.0L * C.Env().DrawScale);
    C.Dash[i - 1] = C.Box->WorldToLocalLen(len);
    if (C.Dash[i - 1] == 0) C.SolidFlag = true;
  }
  bool seenNonZero = false;
  for (int i = 9; i >= 0; --i) {
    if (C.Dash[i] != 0) seenNonZero = true;
    else if (seenNonZero) C.Dash[i] = 1;
  }
  C.DashTotal = 0;
  for (int i = 0; i < 10; ++i) C.DashTotal += C.Dash[i];
}

// Most elements find the shared pen pattern solid already: they leave it as it is.
bool IsSolidPattern(const std::vector<double>& Pattern) {
  return Pattern.size() == 1 && Pattern[0] == SolidPatternValue;
}

void BuildPenPattern(TDrawContext& C) {
  std::vector<double>& pattern = C.Shared->PenPattern;
  if (!IsSolidPattern(pattern)) pattern.assign(1, SolidPatternValue);
  if (C.LType <= 1) return;
  int last = -1;
  for (int i = 0; i < 11; ++i)
    if (C.Dash[std::size_t(i)] != 0) last = i;
  if (last + 1 <= 1) return;
  pattern.clear();
  for (int i = 0; i <= last; ++i) pattern.push_back(double(C.Dash[std::size_t(i)]) / std::max(C.PenWidth, 1));
}

void CreateGeometricPen(TDrawContext& C) {
  TCanvas& cv = *C.Canvas;
  C.PrevPen = cv.Pen();
  C.PenCreated = true;
  TCanvasPen pen = cv.Pen();
  pen.Geometric = true;
  pen.EndCap = DrawingSettings.LineEndShape != 0 ? pecFlat : pecRound;
  pen.Join = DrawingSettings.PolygonJoinShape == 1 ? pjBevel : DrawingSettings.PolygonJoinShape == 2 ? pjMiter : pjRound;
  if (C.LType == 0) pen.Style = psClear;
  // The canvas pen has no user dash style: a pattern keeps its flag and is stroked
  // dash by dash through a path with these pen ends.
  const bool userStyle = C.Dash[0] != 0 && C.Shared->PenPattern.size() > 1;
  if (!userStyle) {
    if (pen.Style != psClear) pen.Style = psSolid;
    C.PatternFlag = false;
  }
  pen.Width = cv.Pen().Width;
  cv.SetPen(pen);
}

// The bodies of ResolveLineType and TakeElementLineTypeAndWidth, which can take them
// inline.
void ResolveType(TDrawContext& C, bool SetStyle) {
  const TCadRec& r = C.Rec();
  const std::int32_t sel = r.Attr.Tag;
  if (r.Kind == CadKind::Line && ((sel >= 11 && sel <= 16) || (sel >= -16 && sel <= -11))) {
    C.LType = 3;
  } else {
    const std::int32_t t = r.Attr.LStyle;
    if (t <= 250) C.LType = t;
    else if (t == LineStyle::ByPen) C.LType = ByPenLineType(C, t);
    else if (t == LineStyle::ByLayer) C.LType = ByLayerLineType(C, t);
    else if (t == LineStyle::ByBlock) C.LType = 1;
    else C.LType = t;
    if (C.LType == 0 && (C.Mode == 1 || C.Mode == 2) && DrawingSettings.HiddenAttrOutput) C.LType = 1;
  }
  if (SetStyle) SetStyleForLineType(C);
}

void TakePenWidth(TDrawContext& C) {
  std::int32_t px = 1;
  if (!(C.OnScreen() && !C.Shared->ShowThickLines)) {
    const TCadAttr& a = C.Rec().Attr;
    const TDrawData& env = C.Env();
    double w = 0.13;
    const std::uint8_t mode = C.Shared->DisplayWidthMode;
    if (mode == 1) w = env.Pens[a.PenNo].Width;
    else if (mode == 2) w = env.Layers[a.Layer].Width;
    else if (mode == 3) {
      if (a.LineUseWidthSw == UseSw::Own) w = a.LineWidth;
      else if (a.LineUseWidthSw == UseSw::Pen) w = env.Pens[a.PenNo].Width;
      else if (a.LineUseWidthSw == UseSw::Layer) w = env.Layers[a.Layer].Width;
    }
    if (w < 0) w = 0.13;
    px = C.Box->WorldToLocalLen(w);
    if (px < 1 || C.Rec().Kind == CadKind::Text) px = 1;
  }
  C.PenWidth = px;
  C.Canvas->SetPenWidth(px);
  C.Shared->StyleLine.SetPenWidth(px);
}

}  // namespace

void ResolveLineType(TDrawContext& C, bool SetStyle) { ResolveType(C, SetStyle); }

void TakeElementLineTypeAndWidth(TDrawContext& C) {
  TakePenWidth(C);
  ResolveType(C, false);
  C.RecordLType = C.LType;
}

void BeginElementPen(TDrawContext& C) {
  TCanvas& cv = *C.Canvas;
  // The type and width the record resolved to when its drawing began: nothing they
  // depend on changes while it is drawn, but a pen begun before has changed the type.
  C.LType = C.RecordLType;
  SetStyleForLineType(C);
  if (C.Rec().Kind == CadKind::Point && C.LType != 0) C.LType = 1;
  C.PatternFlag = false;
  C.SolidFlag = false;
  C.Dash.fill(0);
  C.DashTotal = 0;
  std::int32_t threshold = 5;
  const bool custom = (C.LType >= 2 && C.LType <= 5) || (C.LType >= 7 && C.LType <= 250);
  bool patternFound = false;
  if (C.LType == LineStyle::Auxiliary && IsAuxLineHidden(C)) {
    C.LType = 0;
    cv.SetPenStyle(psClear);
  } else if (custom) {
    if (const TLPat* pat = FindLinePattern(C.Env(), C.LType)) {
      PatternDashes(C, *pat);
      threshold = std::int32_t(std::lround(pat->Stroke / 1000.0));
      C.PatternFlag = true;
      patternFound = true;
    }
  }
  // Set again: the canvas and the style line are shared, and an insert's contents drawn
  // since set widths of their own.
  cv.SetPenWidth(C.PenWidth);
  C.Shared->StyleLine.SetPenWidth(C.PenWidth);
  if (!C.PatternFlag && DrawingSettings.LineEndShape == 1) C.PatternFlag = true;
  BuildPenPattern(C);
  // A pattern whose dashes come to a few pixels reads as a solid line. The canvas's own
  // dash styles of the standard types without a pattern of the drawing stay.
  const bool tooShort = C.DashTotal <= threshold || C.DashTotal <= 1 || C.SolidFlag;
  if (tooShort && (C.PenWidth == 1 || DrawingSettings.LineEndShape == 0) && (patternFound || C.LType == 1)) {
    C.SolidFlag = true;
    C.PatternFlag = false;
    if (!IsSolidPattern(C.Shared->PenPattern)) C.Shared->PenPattern.assign(1, SolidPatternValue);
    if ((C.LType >= 1 && C.LType <= 98) || C.LType >= 100) cv.SetPenStyle(psSolid);
  } else if (!patternFound && C.PatternFlag && C.LType != 1) {
    C.PatternFlag = C.Shared->PenPattern.size() > 1;
  }
  if (!C.KeepPenMode) {
    const std::int32_t s = C.Rec().Attr.Tag;
    const bool xorLook = (s >= -22 && s <= -20) || (s >= -16 && s <= -11) || s == -1;
    cv.SetPenMode(xorLook ? pmXor : pmCopy);
  }
  EndElementPen(C);
  if (C.PatternFlag || C.PenWidth > 1) CreateGeometricPen(C);
}

void EndElementPen(TDrawContext& C) {
  if (!C.PenCreated) return;
  // The element's colour, width, style and mode stay; only the geometric ends go.
  TCanvasPen pen = C.Canvas->Pen();
  pen.Geometric = C.PrevPen.Geometric;
  pen.EndCap = C.PrevPen.EndCap;
  pen.Join = C.PrevPen.Join;
  C.Canvas->SetPen(pen);
  C.PenCreated = false;
}

void BeginShapePath(TDrawContext& C) { C.Canvas->BeginPath(); }

void StrokeRecordedPath(TDrawContext& C) {
  TCanvas& cv = *C.Canvas;
  cv.EndPath();
  cv.FlattenPath();
  C.Shared->Path.CaptureFromCanvas(cv);
  cv.AbortPath();
  C.Shared->Path.StrokeDashed(cv, cv.Pen().Color, C.Shared->StyleLine.PenWidth(), C.Shared->PenPattern,
                              DrawingSettings.LineEndShape != 0);
}
