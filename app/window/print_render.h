#pragma once
// Printing a drawing onto one page: the world window of the page mapped onto the
// printable area's pixels, and the drawing painted there, straight (vector) or through
// a recorded picture replayed into white raster bands of 32 bits, one band at a time.
// The direct print, the frame print, the preview and the batch print all come here.

#include <cstdint>
#include <functional>

#include "app/window/drawing_painter.h"
#include "app/window/print_frame.h"
#include "platform/print_setup.h"

class QPaintDevice;
class QPainter;
class QPicture;
class TCanvas;
class TFCadMDI;

// The world window (X0, Y0) of ResX x ResY printer pixels at S world units a pixel:
// S = max(W0 / ResX, H0 / ResY).
struct TPrintWindow {
  double X0 = 0, Y0 = 0, W0 = 0, H0 = 0;
  std::int32_t ResX = 0, ResY = 0;
  double Scale() const;
};

// The window of a full page (direct or batch print) at ratio R: the printable area in
// drawing millimetres, the drawing origin at its lower left corner.
TPrintWindow FullPageWindow(const TPrinterMetrics& M, double R);
// The window of a frame print: the frame (X, Y, W, H) moved by the drawing offsets less
// the printable area's physical offset, so that what lies under the frame is printed.
TPrintWindow FramePageWindow(const TPrinterMetrics& M, double R, double X, double Y, double W, double H);

// What the raster path did: the bands, the largest band held and how many band bytes
// were held at once at most (one band when it works as it should).
struct TRasterStats {
  std::int32_t Bands = 0;
  std::int64_t LargestBandBytes = 0;
  std::int64_t PeakHeldBytes = 0;
};

// The render mode: the print data switch, where 1 (automatic) becomes 3 (raster) for a
// drawing with translucent elements and 2 (vector) otherwise.
std::uint8_t PrintRenderMode(std::uint8_t Switch, bool Translucent);
bool DrawingHasTranslucency(const TDrawingPaintData& Data);

// Paints Data (its DrawMode set to 3 here) on Canvas through the window, in mode 2 or 3.
// Canvas draws on the printable area (its pixel (0, 0) at the area's corner). The
// raster path records a picture of the page and replays it into each band.
TPaintOutcome PrintDrawingPage(TCanvas& Canvas, TDrawingPaintData Data, const TPrintWindow& Window,
                               std::uint8_t Mode, const TPrinterMetrics& Printer, TRasterStats* Stats = nullptr);
// Draws Picture with its pixel (0, 0) at (X, Y) of Painter's device, one picture pixel
// to one device pixel whatever resolution the device has (a plain replay scales the
// picture by the device's resolution over the picture's).
void DrawPicturePixels(QPainter& Painter, std::int32_t X, std::int32_t Y, const QPicture& Picture);

// Replays Picture (ResX x ResY pixels) in white bands of the plan's rows, each handed
// to Sink with its top row before the next band is made.
void ReplayInBands(const QPicture& Picture, std::int32_t ResX, std::int32_t ResY, std::int64_t BandLimit,
                   std::int32_t BitsForRows, TRasterStats* Stats,
                   const std::function<void(const class QImage&, std::int32_t)>& Sink);

// The print-frame state of a drawing window, kept beside the window for as long as the
// program runs (a few dozen bytes a window).
TPrintFrameFields& PrintFrameOf(const TFCadMDI& W);

// The paint data of a drawing window's whole drawing for the printer.
TDrawingPaintData PrintPaintData(TFCadMDI& W);

// The print frame of W from its stored state (rate: W's print rate), the printer as
// it stands now.
TPrintFrameInput FrameInputOf(const TFCadMDI& W, const TPrinterMetrics& Printer);
// Recomputes W's frame, widens its drawing area's extents over paper and frame (with
// the border space), hands the frame to the painter's marks and repaints the area.
void UpdatePrintFrame(TFCadMDI& W);
// The job title: the file name without folder and extension, else the window caption.
std::string PrintJobTitle(const TFCadMDI& W);
