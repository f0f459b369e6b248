#pragma once
// The print frame: the rectangle of the sheet a print covers, the printer's printable
// area measured in drawing millimetres at the print rate, placed by one of its nine
// points. Each drawing window keeps where its frame lies; the print-range command
// places it, the print panel moves its base point, turns it and changes its rate.
//
// Base-point codes go column by column: 1 左上, 2 左中, 3 左下, 4 中上, 5 中心, 6 中下,
// 7 右上, 8 右中, 9 右下 ("top" is the larger y: the sheet's y grows upwards).

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/environment/paper_sizes.h"
#include "platform/print_setup.h"

// The frame state of a drawing window.
struct TPrintFrameFields {
  TPaperSize PrintPaper;            // the paper when the frame was placed; zeros for a direct print
  bool FrameActive = false;         // a frame has been placed
  double FrameX = 0, FrameY = 0;    // where its base point lies
  std::uint8_t FrameBasePoint = 3;  // 1..9; another value counts as 3
  std::int32_t FrameRate = 100;     // the rate stored with the frame
  std::uint8_t FrameOrientation = 0;  // 0 portrait (height >= width), 1 landscape
  // Of the print-range command: the frame belongs to the printer set-up noted here.
  bool FrameValid = false;
  std::int32_t RateBefore = 100, RateAtSetup = 100;
  bool FinishAfterPrint = false;
  std::int32_t FramePrintPxW = 0, FramePrintPxH = 0, FramePhysPxW = 0, FramePhysPxH = 0;
};

// What the frame is computed from besides its place: the print rate in percent (0, or
// anything below 1, fits the paper to the printable area), the printer's page, the
// orientation and the drawing's paper.
struct TPrintFrameInput {
  std::int32_t Rate = 100;
  TPrinterMetrics Printer;
  std::uint8_t Orientation = 0;
  TPaperSize Paper;
};

// The largest scale at which Paper fits a printable area of PrintW x PrintH (0.1 mm);
// 1 when either side is empty.
double PaperFitRatio(const TPaperSize& Paper, double PrintW, double PrintH);
// The print ratio: Rate / 100, or the fitted ratio for a rate below 1.
double PrintRatio(std::int32_t Rate, const TPaperSize& Paper, const TPrinterMetrics& Printer);
// The fitted rate in percent, rounded.
std::int32_t FittedRate(const TPaperSize& Paper, const TPrinterMetrics& Printer);

// The frame for BasePoint at (X, Y): Frame.P1 the minimum corner, P2 the maximum.
void CalcPrintFrame(const TPrintFrameInput& In, std::uint8_t BasePoint, TLine2D& Frame, double X, double Y);
// The new (X, Y) that keeps the frame where it is when its base point changes from
// OldBase to NewBase.
void MoveFrameBasePoint(const TPrintFrameInput& In, std::uint8_t OldBase, std::uint8_t NewBase, double& X,
                        double& Y);
// The "基準点" button's step: 1..8 to the next, 9 to 1, anything else to 4.
std::uint8_t NextFrameBasePoint(std::uint8_t Code);

// The view extents that cover the paper and the frame with a border L around both.
void FrameViewExtents(const TLine2D& Frame, const TPaperSize& Paper, double L, double (&Ext)[4]);

// The rows of one raster band: the printer path allows Limit bytes per band of rows of
// BitsPerPixel (96,000,000 at 24 bits), the preview 1 MiB at 32 bits.
struct TBandPlan {
  std::int32_t RowBytes = 0;
  std::int32_t BandRows = 0;
  std::int32_t Bands = 0;
};
TBandPlan PlanBands(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel, std::int64_t Limit);
constexpr std::int64_t PrinterBandBytes = 96000000;
constexpr std::int64_t PreviewBandBytes = 1048576;
