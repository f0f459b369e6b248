/*
 * Plays a metafile's drawing onto a canvas by keeping a device state of its own and turning
 * logical coordinates into canvas pixels. Coordinates run through the world transform, the window
 * and viewport mapping and the fit into the frame, then are rounded and held to a range. Objects
 * are stored in a table and copied out when selected; the drawing methods hand pen, brush and font
 * to the canvas just before they draw. The constructor saves the canvas's state and clips it to
 * the frame, and the destructor puts that state back.
 */
#include "graphics/metafile_dc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::uint8_t TRecordReader::U8(std::size_t At) {
  // The failure mark is never cleared by later reads, so a caller can read several fields and ask
  // Ok() once at the end.
  if (!Has(At, 1)) return Good = false, 0;
  return Data[At];
}

std::uint16_t TRecordReader::U16(std::size_t At) {
  if (!Has(At, 2)) return Good = false, 0;
  return std::uint16_t(Data[At] | Data[At + 1] << 8);
}

std::uint32_t TRecordReader::U32(std::size_t At) {
  if (!Has(At, 4)) return Good = false, 0;
  // Each byte is widened to unsigned before its shift: as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return std::uint32_t(Data[At]) | std::uint32_t(Data[At + 1]) << 8 | std::uint32_t(Data[At + 2]) << 16 |
         std::uint32_t(Data[At + 3]) << 24;
}

float TRecordReader::F32(std::size_t At) {
  const std::uint32_t bits = U32(At);
  float f;
  std::memcpy(&f, &bits, 4);
  // NaN and infinity become 0 here, so they cannot spread through the transforms built from these
  // numbers.
  return std::isfinite(f) ? f : 0.0f;
}

TMetaObject StockObject(std::uint32_t Index) {
  TMetaObject o;
  // Select passes the index with its top bit still set, the constructor without it; masking makes
  // 0x80000007 and 7 the same pen.
  switch (Index & 0x7FFFFFFF) {
    case 0: case 1: case 2: case 3: case 4: {
      static const std::int32_t Greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
      o.Kind = TMetaObject::Brush;
      o.BrushValue = {Greys[Index & 7], bsSolid};
      break;
    }
    case 5: o.Kind = TMetaObject::Brush; o.BrushValue = {0, bsClear}; break;
    case 6: o.Kind = TMetaObject::Pen; o.PenValue.Color = 0xFFFFFF; break;
    case 7: o.Kind = TMetaObject::Pen; break;
    case 8: o.Kind = TMetaObject::Pen; o.PenValue.Style = psClear; break;
    default: o.Kind = TMetaObject::Font; o.FontValue = DefaultCanvasFont(); o.FontValue.Height = 0; break;
  }
  return o;
}

TMetafileDC::TMetafileDC(TCanvas& Canvas, const TCanvasRect& FrameRect, const QRectF& LogicalBounds)
    : Target(Canvas), Frame(FrameRect), Bounds(LogicalBounds) {
  // Must come before the clip is set below, or the destructor's restore would bring back the
  // frame's clip instead of the caller's.
  CanvasState = Target.SaveDC();
  const TCanvasPoint org = Target.GetWindowOrg();
  // The frame is in canvas coordinates but regions are in device pixels, hence the window origin
  // is subtracted. A frame with negative extents gives an empty region.
  FrameRegion = QRegion(Frame.Left - org.X, Frame.Top - org.Y, std::max(Frame.Width(), 0), std::max(Frame.Height(), 0));
  MetaRegion = FrameRegion;
  Target.SelectClipRgn(&MetaRegion);
  SelPen = StockObject(7);
  SelBrush = StockObject(0);
  SelFont = StockObject(13);
}

TMetafileDC::~TMetafileDC() { Target.RestoreDC(CanvasState); }

void TMetafileDC::SetWindowExt(double X, double Y) {
  // A zero extent is ignored and the former one kept, since LogicalToCanvas divides by the window
  // extent.
  if (X != 0 && Y != 0) WinExt = {X, Y};
}

void TMetafileDC::SetViewportExt(double X, double Y) {
  if (X != 0 && Y != 0) VpExt = {X, Y};
}

// With a world transform that moves x by 10 and a T that doubles it, x = 5 becomes 20 in mode 2
// and 30 in mode 3. Other modes change nothing.
void TMetafileDC::ModifyWorldTransform(const QTransform& T, std::uint32_t Mode) {
  // GDI multiplies row vectors: left-multiplying puts T first.
  if (Mode == 1) World = QTransform();
  else if (Mode == 2) World = T * World;
  else if (Mode == 3) World = World * T;
  else if (Mode == 4) World = T;
}

QTransform TMetafileDC::LogicalToCanvas() const {
  QTransform window;
  if (MapMode == MM_ANISOTROPIC || MapMode == MM_ISOTROPIC) {
    // With window origin 100 and extent 200, viewport origin 10 and extent 400, x = 150 becomes
    // 50, then 100, then 110.
    window = QTransform::fromTranslate(-WinOrg.x(), -WinOrg.y()) *
             QTransform::fromScale(VpExt.x() / WinExt.x(), VpExt.y() / WinExt.y()) *
             QTransform::fromTranslate(VpOrg.x(), VpOrg.y());
  } else {
    // In the other modes the extents have no effect: one logical unit is one reference pixel.
    window = QTransform::fromTranslate(VpOrg.x() - WinOrg.x(), VpOrg.y() - WinOrg.y());
  }
  return World * window * ReferenceToCanvas();
}

QTransform TMetafileDC::ReferenceToCanvas() const {
  // Bounds without width or height count as 1 unit, which avoids a division by zero.
  const double bw = Bounds.width() != 0 ? Bounds.width() : 1, bh = Bounds.height() != 0 ? Bounds.height() : 1;
  return QTransform::fromTranslate(-Bounds.left(), -Bounds.top()) *
         QTransform::fromScale(Frame.Width() / bw, Frame.Height() / bh) * QTransform::fromTranslate(Frame.Left, Frame.Top);
}

QPointF TMetafileDC::Map(double X, double Y) const { return LogicalToCanvas().map(QPointF(X, Y)); }

TCanvasPoint TMetafileDC::MapPoint(double X, double Y) const {
  const QPointF p = Map(X, Y);
  // Damaged numbers may map anywhere: held to a range the canvas arithmetic takes.
  auto hold = [](double V) { return std::int32_t(std::lround(std::clamp(std::isfinite(V) ? V : 0.0, -1e8, 1e8))); };
  return {hold(p.x()), hold(p.y())};
}

double TMetafileDC::ScaleX() const {
  const QTransform t = LogicalToCanvas();
  // The length of the mapped unit vector, so a turn does not change it: a quarter turn at double
  // size has m11 = 0 and m12 = 2, giving 2. Mirroring is lost, as the result is never negative.
  return std::hypot(t.m11(), t.m12());
}

double TMetafileDC::ScaleY() const {
  const QTransform t = LogicalToCanvas();
  return std::hypot(t.m21(), t.m22());
}

void TMetafileDC::Store(std::int64_t Index, const TMetaObject& Object) {
  // The table never grows past what a damaged file could ask for cheaply.
  constexpr std::size_t kMaxObjects = 65536;
  std::size_t slot = 0;
  if (Index < 0) {
    while (slot < Objects.size() && Objects[slot].Kind != TMetaObject::None) ++slot;
  } else {
    slot = std::size_t(Index);
  }
  if (slot >= kMaxObjects) return;
  // Slots skipped over by a high index are filled with empty objects, which a later Store with a
  // negative index can take.
  if (slot >= Objects.size()) Objects.resize(slot + 1);
  Objects[slot] = Object;
}

void TMetafileDC::Select(std::uint32_t Index) {
  // The object is copied, so deleting or replacing its slot later leaves the selection intact. An
  // index outside the table gives an empty object, which selects nothing.
  const TMetaObject o = (Index & 0x80000000u) ? StockObject(Index)
                        : Index < Objects.size() ? Objects[Index] : TMetaObject();
  if (o.Kind == TMetaObject::Pen) SelPen = o;
  if (o.Kind == TMetaObject::Brush) SelBrush = o;
  if (o.Kind == TMetaObject::Font) SelFont = o;
  // A region selected as an object becomes the clip region.
  if (o.Kind == TMetaObject::Region) CombineClip(FromLogical(o.RegionRects), RGN_COPY);
}

void TMetafileDC::Delete(std::uint32_t Index) {
  // The slot is emptied rather than erased, because erasing would shift the indexes of the objects
  // after it.
  if (Index < Objects.size()) Objects[Index] = TMetaObject();
}

void TMetafileDC::SaveDC() {
  if (Saved.size() >= 1024) return;
  // The values are matched to TSaved's members by position, so both lists must keep the same
  // order.
  Saved.push_back({MapMode, WinOrg, WinExt, VpOrg, VpExt, World, SelPen, SelBrush, SelFont, Current, TextAlign,
                   TextColor, BkColor, BkMode, HasClip, Clip, MetaRegion});
}

void TMetafileDC::RestoreDC(std::int32_t Relative) {
  // -1 the last saved state, -2 the one before, ...; a positive number counts from the first.
  std::int64_t keep = Relative < 0 ? std::int64_t(Saved.size()) + Relative : std::int64_t(Relative) - 1;
  // With three states saved, -1 gives slot 2 and 1 gives slot 0; 0 or a count out of range is
  // ignored.
  if (keep < 0 || keep >= std::int64_t(Saved.size())) return;
  // Copied first, because the resize below destroys this entry along with those saved after it.
  const TSaved s = Saved[std::size_t(keep)];
  Saved.resize(std::size_t(keep));
  MapMode = s.MapMode;
  WinOrg = s.WinOrg;
  WinExt = s.WinExt;
  VpOrg = s.VpOrg;
  VpExt = s.VpExt;
  World = s.World;
  SelPen = s.Pen;
  SelBrush = s.Brush;
  SelFont = s.Font;
  Current = s.Current;
  TextAlign = s.TextAlign;
  TextColor = s.TextColor;
  BkColor = s.BkColor;
  BkMode = s.BkMode;
  HasClip = s.HasClip;
  Clip = s.Clip;
  MetaRegion = s.Meta;
  // The clip must be sent to the canvas at once, whereas pen, brush and font are sent with the
  // next drawing.
  ApplyClip();
}

void TMetafileDC::ReadyShape(bool Outline, bool Inside) {
  TCanvasPen pen = SelPen.PenValue;
  if (!Outline) pen.Style = psClear;
  // A pen has a single width, so the two scales are averaged: 4 units at scales 0.5 and 1.5 give 4
  // pixels. The lower bound below makes a width of 0 one pixel.
  const double w = SelPen.PenWidth * (ScaleX() + ScaleY()) / 2;
  pen.Width = std::int32_t(std::clamp(std::lround(w), 1L, 1000L));
  Target.SetPen(pen);
  TCanvasBrush brush = SelBrush.BrushValue;
  if (!Inside) brush.Style = bsClear;
  Target.SetBrush(brush);
  Target.SetBkMode(BkMode);
  Target.SetBkColor(BkColor);
}

void TMetafileDC::Rectangle(double L, double T, double R, double B) {
  const TCanvasPoint a = MapPoint(L, T), b = MapPoint(R, B);
  Shape(true, true, [&] { Target.Rectangle(a.X, a.Y, b.X, b.Y); });
}

void TMetafileDC::RoundRect(double L, double T, double R, double B, double W, double H) {
  const TCanvasPoint a = MapPoint(L, T), b = MapPoint(R, B);
  // Corner sizes are lengths without a position, so they are scaled rather than mapped, and capped
  // to fit 32 bits.
  const auto w = std::int32_t(std::min(std::fabs(W * ScaleX()), 1e8)), h = std::int32_t(std::min(std::fabs(H * ScaleY()), 1e8));
  Shape(true, true, [&] { Target.RoundRect(a.X, a.Y, b.X, b.Y, w, h); });
}

void TMetafileDC::Ellipse(double L, double T, double R, double B) {
  const TCanvasPoint a = MapPoint(L, T), b = MapPoint(R, B);
  Shape(true, true, [&] { Target.Ellipse(a.X, a.Y, b.X, b.Y); });
}

void TMetafileDC::ArcShape(int Kind, double L, double T, double R, double B, double X1, double Y1, double X2,
                           double Y2) {
  const TCanvasPoint a = MapPoint(L, T), b = MapPoint(R, B), s = MapPoint(X1, Y1), e = MapPoint(X2, Y2);
  // An arc (Kind 0) encloses nothing, so it is drawn without a brush.
  Shape(true, Kind != 0, [&] {
    if (Kind == 0) Target.Arc(a.X, a.Y, b.X, b.Y, s.X, s.Y, e.X, e.Y);
    else if (Kind == 1) Target.Chord(a.X, a.Y, b.X, b.Y, s.X, s.Y, e.X, e.Y);
    else Target.Pie(a.X, a.Y, b.X, b.Y, s.X, s.Y, e.X, e.Y);
  });
}

// The points are passed on unmapped, so they must already be canvas pixels; an open line skips
// Shape because it has no inside to fill.
void TMetafileDC::Poly(const std::vector<TCanvasPoint>& Points, bool Closed) {
  if (Points.empty()) return;
  if (!Closed) {
    ReadyShape(true, false);
    Target.Polyline(Points);
    return;
  }
  Shape(true, true, [&] { Target.Polygon(Points); });
}

void TMetafileDC::PolyBezier(const std::vector<TCanvasPoint>& Points) {
  ReadyShape(true, false);
  Target.PolyBezier(Points);
}

void TMetafileDC::PolyPolygon(const std::vector<TCanvasPoint>& Points, const std::vector<std::int32_t>& Counts) {
  // The canvas gets no point total, so the counts must not add up to more than Points holds.
  Shape(true, true, [&] { Target.PolyPolygon(Points.data(), Counts.data(), std::int32_t(Counts.size())); });
}

void TMetafileDC::LineTo(double X, double Y) {
  ReadyShape(true, false);
  const TCanvasPoint to = MapPoint(X, Y);
  // MoveTo and RestoreDC change Current without telling the canvas, so its position is set before
  // each line.
  Target.MoveTo(Current.X, Current.Y);
  Target.LineTo(to.X, to.Y);
  Current = to;
}

void TMetafileDC::ApplyFont() {
  TLogFont f = SelFont.FontValue;
  const double sy = ScaleY(), sx = ScaleX();
  f.Height = std::int32_t(std::clamp(std::lround(f.Height * sy), -4000L, 4000L));
  // A width far beyond the height stretches every glyph into a huge bitmap: eight
  // times the height (or the default size) is more than any real picture uses.
  const long widest = std::max(std::labs(long(f.Height)), 16L) * 8;
  // A height of 10 allows a width up to 128 (16 times 8), a height of 1000 up to 4000. A width of
  // 0 stays 0.
  f.Width = std::int32_t(std::clamp(std::lround(std::fabs(f.Width * sx)), 0L, std::min(widest, 4000L)));
  // Turns of any size mean the same within one turn.
  f.Escapement %= 3600;
  f.Orientation %= 3600;
  f.Weight = std::clamp(f.Weight, 0, 1000);
  Target.SetFont(f);
  Target.SetFontColor(TextColor);
}

void TMetafileDC::Text(double X, double Y, const std::string& Sjis) {
  if (Sjis.empty()) return;
  // Must precede the measuring below, which depends on the font set in the canvas.
  ApplyFont();
  const TCanvasPoint p = MapPoint(X, Y);
  // The canvas puts its point at the top left of the first cell: move it by the
  // alignment, along the text's direction.
  const TTextMetrics m = Target.GetTextMetrics();
  const double width = Target.TextWidth(Sjis);
  double dx = 0, dy = 0;
  // Centring (6) contains the bit for right alignment (2), so it has to be tested first; the same
  // holds for 24 and 8 below.
  if ((TextAlign & 6) == 6) dx = -width / 2;
  else if (TextAlign & 2) dx = -width;
  if ((TextAlign & 24) == 24) dy = -m.Ascent;
  else if (TextAlign & 8) dy = -m.Height;
  const double a = Target.GetLogFont().Escapement * M_PI / 1800;
  // Escapement is in tenths of a degree and y grows downwards. Right-aligned text 40 pixels wide
  // at 900 has dx = -40, giving ox = 0 and oy = 40: it starts 40 pixels below the point and runs
  // up to it.
  const double ox = dx * std::cos(a) + dy * std::sin(a), oy = -dx * std::sin(a) + dy * std::cos(a);
  Target.TextOut(std::int32_t(p.X + std::lround(ox)), std::int32_t(p.Y + std::lround(oy)), Sjis);
}
