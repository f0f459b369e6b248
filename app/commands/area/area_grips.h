#pragma once
// The grips of the drawing areas: what the resize and move commands find under the
// cursor, by a plain pass over the areas or through an index of the areas kept between
// mouse moves.

#include <cstdint>
#include <functional>
#include <vector>

#include "app/window/drawing_change_count.h"
#include "foundation/geometry_types.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/cad_arrays.h"

// What the resize and move commands hold of an area: 1..8 a grip, 9 the whole area.
struct TAreaGrip {
  std::int32_t Area = 0;
  std::uint8_t Handle = 0;
};
// The pixel position of an area corner: the caller's view maps sheet to pixels.
struct TAreaPixels {
  double Left, Bottom, Width, Height;  // pixels; Bottom lies below the top (larger y)
};
// The eight grips of an area in pixels, in grip order.
void AreaGripPixels(const TAreaPixels& P, double (&X)[8], double (&Y)[8]);
// The grip or area under the cursor Q (sheet) with Qx, Qy its pixels: the nearest grip
// within Tolerance pixels over all visible areas (WithGrips only), else the lowest-
// numbered visible area holding Q. PixelsOf gives an area's pixel rectangle; it is asked
// only of areas within Tolerance pixels of Q, at WorldPerPixel sheet units a pixel.
TAreaGrip FindAreaGrip(const TAry_CadCutArea& Areas, const TAry_AreaPoly& Polys, bool WithGrips, double Tolerance,
                       TPoint2D Q, double Qx, double Qy, double WorldPerPixel,
                       const std::function<TAreaPixels(const TCadCutArea&)>& PixelsOf);
// An area's pixel rectangle in View, as the area commands place their grips.
TAreaPixels AreaPixelsIn(const TViewMapping& View, const TCadCutArea& A);

// The areas in cells of the sheet, and their rectangles and grips for the last view asked
// about: a search looks only at the areas of the cells round the cursor and maps an area
// to pixels once per view. Most searches end at the nearest grip, clearly nearer than
// the tolerance and than any other; the rest weigh the grips' distances as the plain
// search does. It is rebuilt when the drawing change count (DrawingChangeCount) has
// moved since it was built, or the table is another one or of another length; whether
// an area is shown it asks the table itself. Its answers are FindAreaGrip's with
// AreaPixelsIn.
class TAreaGripIndex {
public:
  void Clear();
  // Whether the index was built for this table as it is now.
  bool BuiltFor(const TAry_CadCutArea& Areas) const {
    return Built && BuiltChanges == DrawingChangeCount() && BuiltData == Areas.data() && BuiltSize == Areas.size();
  }
  void Build(const TAry_CadCutArea& Areas);
  // FindAreaGrip over View.
  TAreaGrip Find(const TAry_CadCutArea& Areas, const TAry_AreaPoly& Polys, bool WithGrips, double Tolerance,
                 TPoint2D Q, double Qx, double Qy, const TViewMapping& View);

private:
  static constexpr std::int32_t Cells = 64;  // along the longer side
  bool Built = false;
  std::uint64_t BuiltChanges = 0;
  const TCadCutArea* BuiltData = nullptr;
  std::size_t BuiltSize = 0;
  // More areas than a mask holds: every search is the plain one.
  bool Plain = false;
  double OriginX = 0, OriginY = 0, PerCellX = 1, PerCellY = 1, Slack = 0;
  std::int32_t Cols = 1, Rows = 1;
  // Per column and per row of cells the areas (bit n for area n) whose rectangle, Slack
  // wider on every side, reaches into it: an area touches a cell when it reaches into
  // both the cell's column and its row. Always: the areas with a rectangle that is not
  // finite.
  std::uint64_t ColumnAreas[Cells] = {}, RowAreas[Cells] = {};
  std::uint64_t Always = 0;
  // The pixel rectangles and grips for PixelView, per area once asked, with the corners
  // the search compares the cursor with: the sheet rectangle's (left, bottom and right,
  // top) and the pixel rectangle's (left, top and right, bottom), each summed as the
  // plain search sums them.
  struct TAreaInView {
    double SheetLow[2], SheetHigh[2];
    double PixelLow[2], PixelHigh[2];
    TAreaPixels Rect;
    double GripX[8], GripY[8];
    bool InsideOut;  // a negative width or height: the grips need not lie on the rectangle
  };
  TViewMapping PixelView;
  std::uint64_t PixelsKnown = 0;
  std::vector<TAreaInView> Pixels;
  // Area N in PixelView: mapped once, then read back (most searches only read).
  const TAreaInView& InView(std::int32_t N, const TCadCutArea& A) {
    if (PixelsKnown >> N & 1) return Pixels[std::size_t(N)];
    return MapInView(N, A);
  }
  const TAreaInView& MapInView(std::int32_t N, const TCadCutArea& A);
  // An area whose grips may be taken; no grip of it lies nearer than Bound pixels.
  struct TGripCandidate {
    double Bound;
    std::int32_t Area;
  };
  // The grip part of Find: the grip taken among the areas of Near, or none.
  TAreaGrip FindGrip(const TAry_CadCutArea& Areas, double Tolerance, TPoint2D Q, double Qx, double Qy,
                     double GripReach, std::uint64_t Near);
  // The grip FindAreaGrip's pass in area order takes among the candidates (reordered)
  // for a tolerance not below zero: the smallest distance, of equal ones the last in
  // area and grip order.
  TAreaGrip WeighGrips(TGripCandidate* Cands, int Count, double Tolerance, double Qx, double Qy) const;
};
