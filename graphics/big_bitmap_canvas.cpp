/*
 * Lets a picture split into bands be drawn on as if it were one surface. Drawing and state calls
 * are small lambdas given to OnEveryBand, which has PrepareBand load the shared tools and shift
 * the origin, runs the lambda and resets the origin. Pen position, open path and clipping live in
 * the bands' own canvases, so calls such as MoveTo and BeginPath must reach every band before the
 * calls that build on them. GetPath, GetTextMetrics and GetDeviceCaps ask band 0 alone.
 */
#include "graphics/big_bitmap_canvas.h"

#include "graphics/big_bitmap.h"
#include "graphics/path_utils.h"
#include "platform/stream.h"

TCanvas& TBigBitmapCanvas::PrepareBand(std::int32_t I) {
  TCanvas& c = Bitmap.Band(I).Canvas();
  // The tools are public fields that can change without notice, so they are all set again before
  // each call; a new pen or brush takes effect with the next drawing call.
  c.SetFont(Font);
  c.SetFontColor(FontColor);
  c.SetPen(Pen);
  c.SetBrush(Brush);
  c.SetCopyMode(CopyMode);
  c.SetStretchBltMode(StretchMode);
  // At 0 the band keeps whatever resolution its canvas already has.
  if (PixelsPerInch > 0) c.SetPixelsPerInch(PixelsPerInch);
  // With 1118 rows per band, band 2 gets the origin 2236, so image row 2500 lands on its row 264.
  c.SetWindowOrg(0, I * Bitmap.BandHeight());
  return c;
}

template <class F>
void TBigBitmapCanvas::OnEveryBand(bool Modifies, F&& Call) {
  for (std::int32_t i = 0; i < Bitmap.BandCount(); ++i) {
    TCanvas& c = PrepareBand(i);
    Call(c);
    // Put back so that code using a band's canvas directly finds the band's own coordinates.
    c.SetWindowOrg(0, 0);
  }
  if (Modifies && Bitmap.BandCount() > 0) Bitmap.Modified = true;
}

void TBigBitmapCanvas::CopyRect(const TCanvasRect& Dest, const TCanvas& Source, const TCanvasRect& SourceRect) {
  OnEveryBand(true, [&](TCanvas& c) { c.CopyRect(Dest, Source, SourceRect); });
}

void TBigBitmapCanvas::Draw(std::int32_t X, std::int32_t Y, const QImage& Image) {
  OnEveryBand(true, [&](TCanvas& c) { c.Draw(X, Y, Image); });
}

// Converts the picture to an image once, ahead of the loop, instead of once for each band.
void TBigBitmapCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Picture) { Draw(X, Y, Picture.ToImage()); }

void TBigBitmapCanvas::StretchDraw(const TCanvasRect& Rect, const QImage& Image) {
  OnEveryBand(true, [&](TCanvas& c) { c.StretchDraw(Rect, Image); });
}

void TBigBitmapCanvas::StretchDraw(const TCanvasRect& Rect, const TBitmap& Picture) { StretchDraw(Rect, Picture.ToImage()); }

void TBigBitmapCanvas::Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  OnEveryBand(true, [&](TCanvas& c) { c.Ellipse(X1, Y1, X2, Y2); });
}

void TBigBitmapCanvas::Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  OnEveryBand(true, [&](TCanvas& c) { c.Rectangle(X1, Y1, X2, Y2); });
}

void TBigBitmapCanvas::FillRect(const TCanvasRect& Rect) {
  OnEveryBand(true, [&](TCanvas& c) { c.FillRect(Rect); });
}

// Each band draws the whole line from its own pen position, left by the last MoveTo or drawing
// call. Bands rebuilt by SetBitmaps have lost that position, so MoveTo is needed again after a
// resize.
void TBigBitmapCanvas::LineTo(std::int32_t X, std::int32_t Y) {
  OnEveryBand(true, [&](TCanvas& c) { c.LineTo(X, Y); });
}

void TBigBitmapCanvas::Polyline(const std::vector<TCanvasPoint>& Points) {
  OnEveryBand(true, [&](TCanvas& c) { c.Polyline(Points); });
}

void TBigBitmapCanvas::Polygon(const std::vector<TCanvasPoint>& Points) {
  OnEveryBand(true, [&](TCanvas& c) { c.Polygon(Points); });
}

void TBigBitmapCanvas::PolyBezier(const std::vector<TCanvasPoint>& Points) {
  OnEveryBand(true, [&](TCanvas& c) { c.PolyBezier(Points); });
}

bool TBigBitmapCanvas::ExtTextOut(std::int32_t X, std::int32_t Y, std::uint32_t Options, const TCanvasRect* Rect,
                                  const std::string& Text, const std::int32_t* Dx) {
  bool done = false;
  OnEveryBand(true, [&](TCanvas& c) {
    // The background is filled before the clip is set. Without a Rect neither option has any
    // effect.
    if (Rect && (Options & ETO_OPAQUE)) c.FillRect(*Rect, Brush.Color);
    // The clip is bracketed by SaveDC and RestoreDC so that it ends with this text and a clip set
    // through SelectClipPath comes back; 0 means nothing was saved and skips both steps.
    const std::int32_t saved = Rect && (Options & ETO_CLIPPED) ? c.SaveDC() : 0;
    if (saved) c.IntersectClipRect(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
    done = ExtTextOutDx(c, X, Y, Text, Dx);
    if (saved) c.RestoreDC(saved);
  });
  return done;
}

void TBigBitmapCanvas::MoveTo(std::int32_t X, std::int32_t Y) {
  OnEveryBand(false, [&](TCanvas& c) { c.MoveTo(X, Y); });
}

std::int32_t TBigBitmapCanvas::SetTextCharacterExtra(std::int32_t Extra) {
  std::int32_t previous = 0;
  OnEveryBand(false, [&](TCanvas& c) { previous = c.SetTextCharacterExtra(Extra); });
  return previous;
}

void TBigBitmapCanvas::BeginPath() {
  OnEveryBand(false, [](TCanvas& c) { c.BeginPath(); });
}
void TBigBitmapCanvas::EndPath() {
  OnEveryBand(false, [](TCanvas& c) { c.EndPath(); });
}
void TBigBitmapCanvas::FlattenPath() {
  OnEveryBand(false, [](TCanvas& c) { c.FlattenPath(); });
}
// The three calls that paint the path pass true, as they change pixels; the bracket, flattening
// and clipping calls pass false and leave Modified alone.
void TBigBitmapCanvas::StrokePath() {
  OnEveryBand(true, [](TCanvas& c) { c.StrokePath(); });
}
void TBigBitmapCanvas::FillPath() {
  OnEveryBand(true, [](TCanvas& c) { c.FillPath(); });
}
void TBigBitmapCanvas::StrokeAndFillPath() {
  OnEveryBand(true, [](TCanvas& c) { c.StrokeAndFillPath(); });
}
// The clip stays on the bands across later drawing calls, since OnEveryBand does not touch it,
// until RemoveClip takes it off.
void TBigBitmapCanvas::SelectClipPath(std::int32_t Mode) {
  OnEveryBand(false, [&](TCanvas& c) { c.SelectClipPath(Mode); });
}
void TBigBitmapCanvas::RemoveClip() {
  OnEveryBand(false, [](TCanvas& c) { c.SelectClipRgn(nullptr); });
}

void TBigBitmapCanvas::ReplayPathStream(TPath& Path, TStream& Stream) {
  const std::int64_t start = Stream.Position();
  OnEveryBand(true, [&](TCanvas& c) {
    // Reading moves the stream on, so without the rewind the second band would start reading
    // behind the path. Without bands nothing is read, and neither Path nor the stream position
    // changes.
    Stream.SetPosition(start);
    Path.LoadFromStream(Stream);
    Path.Replay(c);
  });
}

void TBigBitmapCanvas::GetPath(TPath& Path) const {
  // Band 0 starts at image row 0, so its path is already in image coordinates.
  if (Bitmap.BandCount() > 0) Path.CaptureFromCanvas(Bitmap.Band(0).Canvas());
}

bool TBigBitmapCanvas::GetTextMetrics(TTextMetrics& Metrics) const {
  if (Bitmap.BandCount() == 0) return false;
  TCanvas& c = Bitmap.Band(0).Canvas();
  // PrepareBand does not run for this query, so the font is set here; otherwise a font changed
  // since the last drawing call would give the old metrics.
  c.SetFont(Font);
  Metrics = c.GetTextMetrics();
  return true;
}

std::int32_t TBigBitmapCanvas::GetDeviceCaps(std::int32_t Index) const {
  if (Bitmap.BandCount() == 0) return 0;
  TCanvas& c = Bitmap.Band(0).Canvas();
  if (PixelsPerInch > 0) c.SetPixelsPerInch(PixelsPerInch);
  return c.GetDeviceCaps(Index);
}
