/*
 * Computes the print frame's size and position, the view extents around it and the split of a
 * raster into bands, all from the arguments and with no state kept. CalcPrintFrame turns the
 * printable area into drawing millimetres through PrintRatio, which falls back on PaperFitRatio
 * for a rate below 1. MoveFrameBasePoint calls it twice to compare two base points.
 */
#include "app/window/print_frame.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/tolerance.h"

namespace {
constexpr double PrintMargin = 0;  // mm; kept in the formulas, changes nothing
}  // namespace

double PaperFitRatio(const TPaperSize& Paper, double PrintW, double PrintH) {
  // The negated tests also catch NaN, and the 1 returned keeps callers from dividing by zero.
  if (!(Paper.Width > 0) || !(Paper.Height > 0) || !(PrintW > 0) || !(PrintH > 0)) return 1.0;
  return std::min(PrintW / 10.0 / Paper.Width, PrintH / 10.0 / Paper.Height);
}

double PrintRatio(std::int32_t Rate, const TPaperSize& Paper, const TPrinterMetrics& Printer) {
  if (Rate >= 1) return Rate / 100.0;
  return PaperFitRatio(Paper, Printer.PrintW * (Printer.Scale / 100.0), Printer.PrintH * (Printer.Scale / 100.0));
}

std::int32_t FittedRate(const TPaperSize& Paper, const TPrinterMetrics& Printer) {
  return static_cast<std::int32_t>(RoundHalfUp(PrintRatio(0, Paper, Printer) * 100.0));
}

void CalcPrintFrame(const TPrintFrameInput& In, std::uint8_t BasePoint, TLine2D& Frame, double X, double Y) {
  // A rate of 0 (an empty or non-numeric edit) means the fitted paper: the frame never
  // divides by zero.
  const double r = PrintRatio(In.Rate, In.Paper, In.Printer);
  const double s = In.Printer.Scale;
  // PrintW is in 0.1 mm and s in percent, hence the 1000: 2000 at 100 percent and ratio 0.5 gives
  // 400 mm.
  double w = In.Printer.PrintW * s / 1000.0 / r - 2 * PrintMargin / r;
  double h = In.Printer.PrintH * s / 1000.0 / r - 2 * PrintMargin / r;
  if ((In.Orientation == 0 && w > h) || (In.Orientation == 1 && w < h)) std::swap(w, h);
  if (BasePoint < 1 || BasePoint > 9) BasePoint = 3;
  // Code 6 gives column 1 and row 2, so x1 = X - w / 2 and y1 stays Y.
  const int column = (BasePoint - 1) / 3, row = (BasePoint - 1) % 3;
  double x1 = X, y1 = Y;
  if (column == 1) x1 = X - w / 2;
  else if (column == 2) x1 = X - w;
  if (row == 0) y1 = Y - h;
  else if (row == 1) y1 = Y - h / 2;
  Frame.P1 = {x1, y1};
  Frame.P2 = {x1 + w, y1 + h};
}

void MoveFrameBasePoint(const TPrintFrameInput& In, std::uint8_t OldBase, std::uint8_t NewBase, double& X,
                        double& Y) {
  TLine2D a, b;
  CalcPrintFrame(In, OldBase, a, X, Y);
  CalcPrintFrame(In, NewBase, b, X, Y);
  // Both frames have the same size, so the difference of their corners is the shift: going from 3
  // to 9 adds w to X.
  X = X - b.P1.X + a.P1.X;
  Y = Y - b.P1.Y + a.P1.Y;
}

std::uint8_t NextFrameBasePoint(std::uint8_t Code) {
  if (Code < 1 || Code > 9) return 4;
  return Code == 9 ? 1 : Code + 1;
}

void FrameViewExtents(const TLine2D& Frame, const TPaperSize& Paper, double L, double (&Ext)[4]) {
  const double x1 = std::min(Frame.P1.X, Frame.P2.X), x2 = std::max(Frame.P1.X, Frame.P2.X);
  const double y1 = std::min(Frame.P1.Y, Frame.P2.Y), y2 = std::max(Frame.P1.Y, Frame.P2.Y);
  Ext[0] = std::min(x1 - L, -L);
  Ext[1] = std::min(y1 - L, -L);
  Ext[2] = std::max(x2 + L, Paper.Width + L);
  Ext[3] = std::max(y2 + L, Paper.Height + L);
}

TBandPlan PlanBands(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel, std::int64_t Limit) {
  TBandPlan p;
  if (Width <= 0 || Height <= 0) return p;
  // Rows are padded to 4 bytes: 5 pixels at 24 bits make 120 bits, so 16 bytes. The 64-bit product
  // cannot wrap before the check below.
  const std::int64_t row = ((std::int64_t(Width) * BitsPerPixel + 31) / 32) * 4;
  if (row > 0x7FFFFFFF) throw std::overflow_error("Integer overflow");
  p.RowBytes = static_cast<std::int32_t>(row);
  // A row longer than Limit still gets a band of its own.
  std::int64_t rows = std::max<std::int64_t>(1, Limit / row);
  if (Height < rows) rows = Height;
  p.BandRows = static_cast<std::int32_t>(rows);
  p.Bands = static_cast<std::int32_t>((Height + rows - 1) / rows);
  return p;
}
