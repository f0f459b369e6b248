#pragma once
// The pixels of a view that an edit changed, kept as cells of 8 x 8 pixels: the pixels
// the changed elements showed before the edit and show after it. A repaint of those
// cells alone draws the elements whose outline can reach them, and leaves every other
// pixel of the view as it was; since a pixel's colour comes from the elements drawn over
// it alone, that is the picture a whole repaint gives.
//
// The cells are grouped in blocks of 8 x 8 cells, each knowing the box of its marked
// cells, so that a test of an element visits only the blocks that hold marks.

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

class QImage;

class TPaintCells {
public:
  static constexpr int CellPixels = 8;
  static constexpr int BlockCells = 8;

  // Cells over a view of Width x Height pixels, none marked.
  void Reset(int Width, int Height);
  void Clear();
  bool Empty() const { return Marked == 0; }
  // Most of the view is marked: a whole repaint costs less than a test of every element.
  bool CoversMost() const { return Marked > 0 && std::int64_t(Marked) * 2 > std::int64_t(Cols) * Rows; }
  int Width() const { return ViewWidth; }
  int Height() const { return ViewHeight; }
  // Marks the cells of the pixels [L, R) x [T, B), clipped to the view.
  void MarkRect(int L, int T, int R, int B);
  // Marks the cells of the pixels of Image inside Within that are not Colour (32-bit
  // pixels, Colour with its alpha byte as the image holds it).
  void MarkPixelsOtherThan(const QImage& Image, const QRect& Within, std::uint32_t Colour);
  // Whether Other marks the same cells of a view of the same size.
  bool SameMarks(const TPaintCells& Other) const {
    return ViewWidth == Other.ViewWidth && ViewHeight == Other.ViewHeight && Marked == Other.Marked && Bits == Other.Bits;
  }
  // The box of the marked cells' pixels (empty when none), within the view.
  QRect Bounds() const;
  // The pixels of Within that lie in no marked cell.
  QRegion UnmarkedIn(const QRect& Within) const;

  // Whether an outline can reach a marked cell, in the view's pixels (continuous
  // coordinates, pixel (X, Y) covering [X, X + 1) x [Y, Y + 1)), Reach pixels from its
  // geometry in either axis: a rectangle, a segment, a ring between two radii round a
  // centre.
  bool MeetsRect(double L, double T, double R, double B, double Reach) const;
  bool MeetsSegment(double X1, double Y1, double X2, double Y2, double Reach) const;
  bool MeetsRing(double CX, double CY, double Inner, double Outer, double Reach) const;

private:
  struct TBlock {
    int Marked = 0;
    int MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;  // pixels of its marked cells, max outside
  };
  bool CellMarked(int C, int R) const { return Bits[std::size_t(R) * Cols + C] != 0; }
  void MarkCell(int C, int R);
  template <class F>
  bool AnyCell(double L, double T, double R, double B, F&& Test) const;

  int ViewWidth = 0, ViewHeight = 0;
  int Cols = 0, Rows = 0, BlockCols = 0, BlockRows = 0;
  int Marked = 0;
  std::vector<std::uint8_t> Bits;
  std::vector<TBlock> Blocks;
  std::vector<int> MarkedBlocks;
};
