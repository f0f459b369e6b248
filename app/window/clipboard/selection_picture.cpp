/*
 * Draws the same records twice, as SVG and as a raster image, both at one pixel size derived from
 * the extents and the millimetres per pixel. That size is checked against a limit before anything
 * is allocated. A shared colour setting is switched while drawing and put back afterwards.
 */
#include "app/window/clipboard/selection_picture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QSvgGenerator>
#include <cmath>
#include <utility>

#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

namespace {
void DrawRecs(TCanvas& Canvas, const TAry_CadRec& Recs, const TDrawCadSource& Source, double Scale, double Left,
              double Top) {
  TPlainPaintBoxView view(Canvas, Scale, Left, Top);
  for (const TCadRec& r : Recs) {
    TCadRec plain = r;
    plain.Attr.Tag = 0;
    DrawCadRec(false, DrawMode::Clipboard, false, plain, Source, view, Canvas);
  }
}
}  // namespace

double ScreenMmPerPixel() {
  double dpi = 96;
  if (const QScreen* s = QGuiApplication::primaryScreen()) {
    const QSizeF mm = s->physicalSize();
    // A screen 1920 pixels and 508 mm wide gives 1920 * 25.4 / 508 = 96.
    if (mm.width() > 0 && s->geometry().width() > 0) dpi = s->geometry().width() * 25.4 / mm.width();
  }
  dpi = std::round(dpi);
  if (!(dpi >= 24 && dpi <= 1200)) dpi = 96;
  return 25.4 / dpi;
}

namespace {
// The picture's width and height in pixels.
std::pair<double, double> PicturePixels(const TRect2D& Extents, double MmPerPixel) {
  // The 2 is a 1 mm margin on each side, matching the shifted left and top of the drawing: 100 mm
  // at 0.25 mm per pixel makes 408 pixels.
  const double w = Extents.MaxX - Extents.MinX + 2, h = Extents.MaxY - Extents.MinY + 2;
  return {std::round(w / MmPerPixel), std::round(h / MmPerPixel)};
}
}  // namespace

bool SelectionPictureTooLarge(const TRect2D& Extents, double MmPerPixel) {
  const auto [pw, ph] = PicturePixels(Extents, MmPerPixel);
  // The negated comparison also refuses a NaN size; passing this test keeps the later casts to
  // integers in range.
  return !(pw * ph <= double(MaxClipboardPicturePixels)) || pw < 1 || ph < 1;
}

TSelectionPicture DrawSelectionPicture(const TAry_CadRec& Recs, const TDrawCadSource& Source, const TRect2D& Extents,
                                       double MmPerPixel) {
  TSelectionPicture out;
  const double left = Extents.MinX - 1, top = Extents.MaxY + 1;
  const auto [pw, ph] = PicturePixels(Extents, MmPerPixel);
  if (SelectionPictureTooLarge(Extents, MmPerPixel)) {
    out.TooLarge = true;
    return out;
  }
  out.Width = static_cast<std::int32_t>(pw);
  out.Height = static_cast<std::int32_t>(ph);
  const int dpi = static_cast<int>(std::lround(25.4 / MmPerPixel));
  // Taken from the rounded pixels and dpi, so the millimetres can differ slightly from the
  // extents.
  out.WidthMm = out.Width * 25.4 / dpi;
  out.HeightMm = out.Height * 25.4 / dpi;

  // The clipboard picture is always in colour.
  const bool colour = DrawingSettings.ColorOutput;
  DrawingSettings.ColorOutput = true;
  {
    QBuffer buffer(&out.Svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(QSize(out.Width, out.Height));
    svg.setViewBox(QRect(0, 0, out.Width, out.Height));
    svg.setResolution(dpi);
    // Declared last, the canvas is destroyed before the generator and buffer it draws into.
    TCanvas canvas(&svg);
    DrawRecs(canvas, Recs, Source, MmPerPixel, left, top);
  }
  out.Png = QImage(out.Width, out.Height, QImage::Format_RGB32);
  // A new QImage holds uninitialised pixels, so the background must be filled before drawing.
  out.Png.fill(Qt::white);
  {
    TCanvas canvas(&out.Png);
    DrawRecs(canvas, Recs, Source, MmPerPixel, left, top);
  }
  DrawingSettings.ColorOutput = colour;
  return out;
}
