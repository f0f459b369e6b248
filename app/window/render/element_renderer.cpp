// The entry of the element renderer: whether a record is drawn, its colours, page
// offset, culling, area clipping and small-element box, then the painter of its kind.
#include "app/window/render/element_renderer.h"

#include <cmath>

#include "app/window/render/draw_context.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/picture_resolution.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"
#include "model/geometry/measured_box.h"

const TDrawData& EmptyDrawData() {
  static const TDrawData env;
  return env;
}

namespace {

bool IsFigureKind(std::uint8_t K) { return K <= 3 || (K >= 5 && K <= 9) || K == CadKind::Image; }

bool SmallBoxEligible(const TDrawContext& C) {
  if (C.Rec().Kind != CadKind::Vertex) return true;
  return C.Rec().PointFlag >= 2 && !C.XorMode();
}

// Display states, layer, auxiliary lines, area and frame: false when the record is
// not drawn at all.
bool PassesVisibility(const TDrawContext& C, const TCadRec& r) {
  const TDrawData& env = C.Env();
  const std::uint8_t textState = env.LayerStates[LayerStateTexts];
  const std::uint8_t figureState = env.LayerStates[LayerStateVectors];
  auto hidden = [](std::uint8_t S) { return S == LayerState::HiddenLocked || S == LayerState::HiddenUnlocked; };
  if (r.Kind == CadKind::Text && hidden(textState)) return false;
  if (IsFigureKind(r.Kind) && hidden(figureState)) return false;
  if (r.Kind != CadKind::Insert && hidden(env.LayerStates[r.Attr.Layer])) return false;
  if (r.Attr.LStyle == LineStyle::Auxiliary && r.Kind != CadKind::Insert && r.Kind != CadKind::Image &&
      !C.Shared->ShowAuxLines) {
    const bool filledKeeps = (r.Kind == CadKind::Circle || r.Kind == CadKind::Text) && r.Attr.FillPtn != 0;
    if (!filledKeeps) return false;
  }
  return true;
}

bool AreaVisible(const TDrawContext& C, const TCadRec& R) {
  const TAry_CadCutArea* areas = C.Source->Areas;
  const std::size_t n = R.Attr.ParentNo;
  if (!areas || n == 0 || n >= areas->size()) return true;
  return (*areas)[n].Visible;
}

void PageOffsetAndColours(TDrawContext& C) {
  C.OffX = C.OffY = 0;
  TCanvas& cv = *C.Canvas;
  if (C.Mode == DrawMode::Printer) {
    SetElementColors(C, C.Rec().Attr.Tag);
    if (!DrawingSettings.ColorOutput) {
      if ((cv.Pen().Color & 0xFFFFFF) != 0xFFFFFF) cv.SetPenColor(0);
      if ((cv.FontColor() & 0xFFFFFF) != 0xFFFFFF) cv.SetFontColor(0);
      const std::uint8_t f = C.Rec().Attr.FillPtn;
      if (f == FillPattern::Solid) {
        C.FillCol1 = ColorToGray(C.FillCol1);
      } else if (f >= 2 && f <= 7) {
        if ((C.FillCol1 & 0xFFFFFF) != 0xFFFFFF) C.FillCol1 = 0;
        C.FillCol2 = ColorToGray(C.FillCol2);
      }
    }
    const TRenderShared& s = *C.Shared;
    const double k = 25.4 * s.PrinterScalePercent / 100.0 / (s.PrinterDpi > 0 ? s.PrinterDpi : 600);
    C.OffX = DrawingSettings.DrawOffsetX - s.PrinterOffsetX * k;
    C.OffY = DrawingSettings.DrawOffsetY - s.PrinterOffsetY * k;
    C.PageOffX = C.OffX;
    C.PageOffY = C.OffY;
  } else if (!(C.KeepPenMode && C.XorMode())) {
    SetElementColors(C, C.Rec().Attr.Tag);
  }
}

}  // namespace

namespace {

// The four corners of a turned box (or one with an infinite side).
void TurnedViewBounds(double Angle, double ox, double oy, double w, double h, double OffX, double OffY,
                      TRect2D& R) {
  Extended c = 1, s = 0;
  if (Angle != 0) {
    c = std::cos(Angle);
    s = std::sin(Angle);
  }
  const Extended along[4] = {0, w, w, 0}, up[4] = {0, 0, h, h};
  for (int k = 0; k < 4; ++k)
    WidenRect2D(R, static_cast<double>(ox + along[k] * c - up[k] * s) + OffX,
               static_cast<double>(oy + along[k] * s + up[k] * c) + OffY);
}

// ElementViewBounds, which the culling below can take inline.
void ViewBounds(const TCadBox& Box, double OffX, double OffY, TRect2D& R) {
  const TMeasuredBox m = MeasuredBox(Box);
  const double ox = m.OrgX, oy = m.OrgY, w = m.Width, h = m.Height;
  R = {1e300, 1e300, -1e300, -1e300};
  if (Box.Angle == 0 && std::isfinite(w) && std::isfinite(h)) {
    // Unturned, as nearly every box is: of the corners' long double sums only the far
    // edges remain, the other terms being exact zeros.
    WidenRect2D(R, ox + OffX, oy + OffY);
    WidenRect2D(R, static_cast<double>(Extended(ox) + w) + OffX, static_cast<double>(Extended(oy) + h) + OffY);
    return;
  }
  TurnedViewBounds(Box.Angle, ox, oy, w, h, OffX, OffY, R);
}

}  // namespace

void ElementViewBounds(const TCadBox& Box, double OffX, double OffY, TRect2D& R) { ViewBounds(Box, OffX, OffY, R); }

namespace {

// The origin corner of an unturned box lies in the view: then its bounds meet the view,
// and building them can wait. ViewBounds's unturned branch takes this corner first; inside
// +-1e300 it replaces the starting bounds, and the far corner can only widen them away
// from it, so it stays a bounds edge on each axis. A bounds edge on each axis within the
// view is the corner that RectMeetsBounds accepts first.
bool OriginCornerInView(const TDrawContext& C, const TCadBox& Box) {
  if (Box.Angle != 0 || !std::isfinite(Box.Width) || !std::isfinite(Box.Height)) return false;
  const TMeasuredBox m = MeasuredBox(Box);
  const double x = m.OrgX + C.OffX, y = m.OrgY + C.OffY;
  return std::abs(x) < 1e300 && std::abs(y) < 1e300 && x >= C.ViewMinX() && x <= C.ViewMaxX() &&
         y >= C.ViewMinY() && y <= C.ViewMaxY();
}

bool OutOfView(const TDrawContext& C, const TCadBox& Box) {
  if (OriginCornerInView(C, Box)) return false;
  TRect2D b;
  ViewBounds(Box, C.OffX, C.OffY, b);
  // RectTouchesRect's test, without clipping the bounds nobody reads afterwards.
  return !RectMeetsBounds(b.MinX, b.MinY, b.MaxX, b.MaxY, C.ViewMinX(), C.ViewMinY(), C.ViewMaxX(), C.ViewMaxY());
}

bool Culled(const TDrawContext& C, const TCadRec& r) {
  if (C.Mode != DrawMode::Screen || C.Canvas->Pen().Mode != pmCopy) return false;
  if (C.Chain && !C.Chain->Bases.empty() && r.Kind == CadKind::Insert) return false;
  if (r.Kind == CadKind::Vertex && r.PointFlag < 2) return false;
  const std::int32_t s = r.Attr.Tag;
  if (s >= -16 && s <= -11) return false;
  return OutOfView(C, r.Box);
}

}  // namespace

bool BoxOutOfView(const TDrawContext& C, const TCadBox& Box) { return OutOfView(C, Box); }

namespace {

// The area's rectangle in pixels of this view, kept per area until the view moves.
void ApplyAreaClip(TDrawContext& C) {
  const TCadRec& r = C.Rec();
  const TAry_CadCutArea* areas = C.Source->Areas;
  const std::size_t n = r.Attr.ParentNo;
  if (n == 0 || !C.Shared->ClipLock || !areas || areas->size() <= 1 || n >= areas->size() ||
      n >= C.Shared->AreaClips.size())
    return;
  const TCadCutArea& a = (*areas)[n];
  TRenderShared::TAreaClip& clip = C.Shared->AreaClips[n];
  const double left = C.Box->GetWorld(0), top = C.Box->GetWorld(3), scale = C.Box->GetScale();
  if (!clip.Valid || clip.Scale != scale || clip.Left != left || clip.Top != top) {
    const std::int32_t x1 = C.Box->WorldToLocalX(a.OrgX), x2 = C.Box->WorldToLocalX(a.OrgX + a.Width);
    const std::int32_t y1 = C.Box->WorldToLocalY(a.OrgY + a.Height), y2 = C.Box->WorldToLocalY(a.OrgY);
    clip.Region = QRegion(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    clip.Valid = true;
    clip.Scale = scale;
    clip.Left = left;
    clip.Top = top;
  }
  // Laid over the clip the paint already has: a band or a partial repaint must not be
  // drawn outside its own part, nor the elements after this one unclipped.
  C.ClippedBefore = C.Canvas->GetClipRgn(C.ClipBefore);
  C.Canvas->ExtSelectClipRgn(&clip.Region, RGN_AND);
  C.AreaClipped = true;
  static const TPoint2D noOutline[TDrawContext::AreaPolyPoints] = {};
  C.AreaPoly = noOutline;
  if (C.Source->AreaPolys && n < C.Source->AreaPolys->size()) {
    const TAreaPoly& poly = (*C.Source->AreaPolys)[n];
    static_assert(std::tuple_size_v<TAreaPoly> >= TDrawContext::AreaPolyPoints);
    C.AreaPoly = poly.data();
    C.AreaMinX = std::min(poly[0].X, poly[2].X);
    C.AreaMaxX = std::max(poly[0].X, poly[2].X);
    C.AreaMinY = std::min(poly[0].Y, poly[2].Y);
    C.AreaMaxY = std::max(poly[0].Y, poly[2].Y);
  }
}

// The box outline of a small element, corners counter-clockwise from the origin and
// back. A turned box takes its sine and cosine in double, as its corners only become
// pixels.
//
// An unturned box (nearly every one) has two distinct corner X and two corner Y, so
// four pixel conversions serve its five corners. They are bit for bit the sums of the
// turned formula at cosine 1 and sine 0: there OrgX + along - up * 0 subtracts a zero
// (up finite), which only turns an OrgX + 0 of -0 into +0, as + 0.0 does here, and
// leaves the far sum, never zero for a width other than 0, alone; in Y likewise.
void SmallBoxOutline(TDrawContext& C, const TCadBox& B) {
  if (B.Width == 0 || B.Height == 0) return;
  const Extended w = B.Width, h = B.Height;
  TCanvasPoint corners[5];
  const TPaintBoxView& box = *C.Box;
  if (B.Angle == 0 && std::isfinite(B.Width) && std::isfinite(B.Height)) {
    const std::int32_t x0 = box.WorldToLocalX((B.OrgX + 0.0) + C.OffX);
    const std::int32_t x1 = box.WorldToLocalX(static_cast<double>(B.OrgX + w) + C.OffX);
    const std::int32_t y0 = box.WorldToLocalY((B.OrgY + 0.0) + C.OffY);
    const std::int32_t y1 = box.WorldToLocalY(static_cast<double>(B.OrgY + h) + C.OffY);
    corners[0] = corners[4] = {x0, y0};
    corners[1] = {x1, y0};
    corners[2] = {x1, y1};
    corners[3] = {x0, y1};
  } else {
    Extended c = 1, s = 0;
    if (B.Angle != 0) {
      c = std::cos(B.Angle);
      s = std::sin(B.Angle);
    }
    const Extended along[4] = {0, w, w, 0}, up[4] = {0, 0, h, h};
    for (int i = 0; i <= 4; ++i) {
      const int k = i % 4;
      const double x = static_cast<double>(B.OrgX + along[k] * c - up[k] * s) + C.OffX;
      const double y = static_cast<double>(B.OrgY + along[k] * s + up[k] * c) + C.OffY;
      corners[i] = {box.WorldToLocalX(x), box.WorldToLocalY(y)};
    }
  }
  TCanvas& cv = *C.Canvas;
  const TPenStyle style = cv.Pen().Style;
  cv.SetPenStyle(psSolid);
  // A solid one-pixel polyline on an image steps each side as LineTo does, in one call;
  // elsewhere (paths, wide pens, other devices) the sides stay separate lines.
  if (!cv.InPath() && cv.Pen().Width <= 1 && cv.HasImage()) {
    cv.Polyline(corners, 5);
    cv.MoveTo(corners[4].X, corners[4].Y);
  } else {
    cv.MoveTo(corners[0].X, corners[0].Y);
    for (int i = 1; i <= 4; ++i) cv.LineTo(corners[i].X, corners[i].Y);
  }
  cv.SetPenStyle(style);
}

// Texts, runs, inserts and pictures under 8 x 8 pixels on the screen become their box.
// Inside inserts the placed copy decides.
bool DrawnAsSmallBox(TDrawContext& C) {
  const TCadRec& r = C.Rec();
  if (C.Mode != DrawMode::Screen || !SmallBoxEligible(C)) return false;
  if (r.Kind != CadKind::Text && r.Kind != CadKind::Vertex && r.Kind != CadKind::Insert && r.Kind != CadKind::Image)
    return false;
  auto small = [&](const TCadBox& B) {
    return C.Box->WorldToLocalLen(std::abs(B.Width)) < 8 && C.Box->WorldToLocalLen(std::abs(B.Height)) < 8;
  };
  if (!small(r.Box)) return false;
  if (!C.Chain || C.Chain->Bases.empty()) {
    SmallBoxOutline(C, r.Box);  // nothing places it elsewhere: no copy to make
    return true;
  }
  TCadRec placed = r;
  for (auto it = C.Chain->Bases.rbegin(); it != C.Chain->Bases.rend(); ++it)
    PlaceRec(placed, true, it->Rotation, it->MoveX, it->MoveY, it->PivotX, it->PivotY, it->ScaleX, it->ScaleY);
  if (!small(placed.Box)) return false;
  SmallBoxOutline(C, placed.Box);
  return true;
}

}  // namespace

void PlaceByBase(TCadRec& Rec, const TInsertBase& B) {
  PlaceRec(Rec, true, B.Rotation, B.MoveX, B.MoveY, B.PivotX, B.PivotY, B.ScaleX, B.ScaleY);
}

void PlaceByChain(TCadRec& Rec, const TInsertChain& Chain) {
  for (auto it = Chain.Bases.rbegin(); it != Chain.Bases.rend(); ++it) PlaceByBase(Rec, *it);
}

TCadBox PlacedByChain(const TCadBox& Box, const TInsertChain& Chain) {
  TCadRec probe;
  probe.Kind = CadKind::Rectangle;  // a kind whose box is carried as it is
  probe.Box = Box;
  PlaceByChain(probe, Chain);
  return probe.Box;
}

bool InsertCellDrawnAsBox(TDrawContext& C, const TCadBox& Placed) {
  if (C.Mode != DrawMode::Screen) return false;
  // A box never worked out (or of a block without width or height) says nothing of
  // where the content lies.
  if (!(Placed.Width > 0 && Placed.Height > 0) || !std::isfinite(Placed.Width + Placed.Height)) return false;
  // The placed content is drawn with no offset but the page's, which the screen has not.
  const double offX = C.OffX, offY = C.OffY;
  C.OffX = C.PageOffX;
  C.OffY = C.PageOffY;
  struct TRestore {
    TDrawContext& C;
    double X, Y;
    ~TRestore() { C.OffX = X, C.OffY = Y; }
  } restore{C, offX, offY};
  // Left out as the culling leaves out a record out of view, and in the same looks.
  const std::int32_t tag = C.Rec().Attr.Tag;
  if (C.Canvas->Pen().Mode == pmCopy && !(tag >= -16 && tag <= -11) && OutOfView(C, Placed)) return true;
  if (C.Box->WorldToLocalLen(Placed.Width) >= 8 || C.Box->WorldToLocalLen(Placed.Height) >= 8) return false;
  SmallBoxOutline(C, Placed);
  return true;
}

namespace {

void Dispatch(TDrawContext& C) {
  const double x = C.OffX, y = C.OffY;
  switch (C.Rec().Kind) {
    case CadKind::Point:
      if (C.Mode != DrawMode::Screen && C.LType == LineStyle::Auxiliary) return;
      PaintPoint(C, x, y);
      return;
    case CadKind::Line:
    case CadKind::Rectangle:
    case CadKind::Oval: PaintLineRectOval(C, x, y); return;
    case CadKind::Circle:
    case CadKind::Arc: PaintCircleArc(C, x, y); return;
    case CadKind::Text: PaintText(C, x, y); return;
    case CadKind::Vertex: PaintPolyline(C, x, y); return;
    case CadKind::Insert: PaintBlockInsert(C, x, y); return;
    case CadKind::Image: PaintPicture(C, x, y); return;
    default: return;
  }
}

// The clean-up that runs on every way out, also when a painter throws.
struct TCallGuard {
  TDrawContext& C;
  ~TCallGuard() {
    EndElementPen(C);
    if (C.AreaClipped) C.Canvas->SelectClipRgn(C.ClippedBefore ? &C.ClipBefore : nullptr);
  }
};

}  // namespace

bool TDrawContext::XorMode() const { return Canvas->Pen().Mode == pmXor; }
void TDrawContext::LoadView() const {
  const TViewMapping& m = Box->Mapping();  // one call where four would ask it again
  for (int i = 0; i < 4; ++i) ViewRect[i] = m.World[i];
  ViewKnown = true;
}
bool TDrawContext::InView(double X, double Y) const {
  return SegmentTouchesRect(X, Y, X, Y, ViewMinX(), ViewMinY(), ViewMaxX(), ViewMaxY());
}
bool TDrawContext::InAreaRect(double X, double Y) const {
  return X >= AreaMinX && X <= AreaMaxX && Y >= AreaMinY && Y <= AreaMaxY;
}
bool TDrawContext::AreaClipAsked() const { return Rec().Attr.ParentNo > 0 && Shared->ClipLock; }

void TDrawPass::TakeView() {
  const TViewMapping& m = Box->Mapping();
  for (int i = 0; i < 4; ++i) View[i] = m.World[i];
  ViewTaken = true;
}

void DrawCadRec(bool Highlight, std::uint8_t Mode, bool FrameSelected, const TCadRec& Rec,
                const TDrawCadSource& Source, TPaintBoxView& Box, TCanvas& Canvas, TRecFilter Filter,
                bool KeepPenMode, const TInsertChain* Chain) {
  TDrawPass pass;
  pass.Highlight = Highlight;
  pass.Mode = Mode;
  pass.FrameSelected = FrameSelected;
  pass.Source = &Source;
  pass.Box = &Box;
  pass.Canvas = &Canvas;
  pass.Filter = Filter;
  pass.KeepPenMode = KeepPenMode;
  pass.Chain = Chain;
  DrawCadRec(pass, Rec);
}

void DrawCadRec(const TDrawPass& Pass, const TCadRec& Rec) {
  if (Pass.Filter && Pass.Filter(Rec) != 1) return;
  TDrawContext c(Rec);
  static_cast<TDrawArgs&>(c) = Pass;
  c.Shared = &RenderShared();
  if (Pass.ViewTaken) c.KnowView(Pass.View);
  if (!PassesVisibility(c, Rec) || !AreaVisible(c, Rec)) return;
  double ox = 0, oy = 0;
  if (Rec.OwnerBHandle == 0) {
    if (!c.Env().FrameShown) {
      const std::uint8_t role = Rec.Attr.GeAttr1;
      if (role == 10 || (Rec.Kind == CadKind::Text && role >= 11 && role <= 60)) return;
    }
    if (const TAry_CadCutArea* areas = Pass.Source->Areas) AreaOrigin(Rec.Attr.ParentNo, ox, oy, *areas);
  }
  // Culling needs only the area origin (the page offset is zero on the screen), so a
  // record out of view costs its bounds test and nothing of the pen and colours.
  c.OffX = ox;
  c.OffY = oy;
  if (Culled(c, Rec)) return;
  c.Shared->StyleLine.Canvas = c.Canvas;
  c.Shared->StyleLine.SetLineType(0);
  TakeElementLineTypeAndWidth(c);
  if (IsLineHidden(c)) {
    const TCadRec& r = c.Rec();
    const bool filled = r.Attr.FillPtn != 0;
    bool keep = false;
    if (r.Kind == CadKind::Insert) keep = true;
    else if (r.Kind == CadKind::Circle || r.Kind == CadKind::Text) keep = filled;
    else if (r.Kind == CadKind::Vertex) keep = r.PointFlag < 2 || filled;
    if (!keep) return;
  }
  PageOffsetAndColours(c);
  c.OffX += ox;
  c.OffY += oy;
  c.Canvas->SetBrushStyle(bsClear);
  TCallGuard guard{c};
  ApplyAreaClip(c);
  if (DrawnAsSmallBox(c)) return;
  Dispatch(c);
}
