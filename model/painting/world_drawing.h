#pragma once
// Previews, marks and frames drawn in world coordinates (the drawing's units, Y
// upwards) on a canvas through a drawing view's mapping: circles and elliptic arcs
// (huge ones as chains of short segments on the screen), segments clipped near the
// view, Bezier segments, polylines, rectangles, rectangles placed by a base point,
// square handles, selection frames of extents boxes, primitives and regular polygons,
// and the circumference of an ellipse. Sizes given in pixels become world lengths at
// the time of drawing, so marks look the same at every zoom.

#include <cstdint>

#include "foundation/geometry_types.h"
#include "model/geometry/cad_prim.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "platform/canvas_tools.h"

class TCanvas;
class TPaintBoxView;
class TBigBitmapCanvas;

struct TRectW {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// A circle (equal angles, ratio 1), a circular arc or an elliptic arc (Ratio the minor
// semi-axis over R, Slant its tilt). Nothing when it cannot reach the view. On the
// screen an arc of 2,000 pixels radius or more is a chain of 1-degree segments along
// the ellipse, each clipped to the view.
void DrawArcW(TCanvas& Canvas, TPaintBoxView& Box, double CX, double CY, double R, double Slant, double Ratio,
              double Start, double End);
// The segment clipped to the view grown by half its size on every side, in the pen.
void DrawLineW(TCanvas& Canvas, TPaintBoxView& Box, double X1, double Y1, double X2, double Y2);
void DrawBezierW(TCanvas& Canvas, TPaintBoxView& Box, double X0, double Y0, double X1, double Y1, double X2,
                 double Y2, double X3, double Y3);
// The first N points as one solid polyline (the pen style stays solid). N beyond the
// points throws std::out_of_range.
void DrawPolylineW(TCanvas& Canvas, TPaintBoxView& Box, const TAry_Point2D& Points, std::int32_t N);
// The outline of the axis-parallel rectangle with the corners in any order; nothing
// when it lies outside the view or only touches it.
void DrawRectW(TCanvas& Canvas, TPaintBoxView& Box, double X1, double Y1, double X2, double Y2);
void DrawRectRecW(TCanvas& Canvas, TPaintBoxView& Box, const TRectW& R);
// The corners P0 (right-top) .. P3 and P0 again of the W x H rectangle at angle A whose
// point Code (1..9, column by column) is (X, Y); Points grows to five. Nothing for a
// width or height of 0 or a code outside 1..9.
void RectFromBasePoint(std::uint8_t Code, TAry_Point2D& Points, double X, double Y, double W, double H, double A);
// That rectangle filled in the given pen and brush; the canvas's pen and brush are
// put back.
void DrawBaseRectW(TCanvas& Canvas, TPaintBoxView& Box, std::uint8_t Code, double X, double Y, double W, double H,
                   double A, TPenStyle PenStyle, std::int32_t PenColor, TBrushStyle BrushStyle,
                   std::int32_t BrushColor);
// An axis-parallel square of side Side centred on (X, Y); pen and brush put back.
void DrawSquareW(TCanvas& Canvas, TPaintBoxView& Box, std::int32_t PenWidth, double X, double Y, double Side,
                 TPenStyle PenStyle, std::int32_t PenColor, TBrushStyle BrushStyle, std::int32_t BrushColor);
// The dotted frame of the box with eight 5-pixel handles and a centre dot (a box
// without area shows a 2 x 2 frame about its origin); the canvas's tools put back.
void DrawSelFrame(TPaintBoxView& Box, TCanvas& Canvas, const TCadBox& CadBox, double OffX, double OffY);
// The box's solid outline in the current pen; nothing for a box without area.
void DrawBoxOutline(TPaintBoxView& Box, TCanvas& Canvas, const TCadBox& CadBox, double OffX, double OffY);
// The rectangle with its right column and bottom row, on a banded bitmap.
void DrawRectBig(TBigBitmapCanvas& Canvas, const TCanvasRect& Rect);
// Segment, arc or Bezier primitive; other kinds draw nothing.
void DrawPrimW(TCanvas& Canvas, TPaintBoxView& Box, const TCadPrim& Prim);
// The regular polygon of PrimTag sides with its corners on (On) or its sides touching
// (About) the primitive's circle. Fewer than three sides draw nothing.
void DrawPolygonOnCircle(TCanvas& Canvas, TPaintBoxView& Box, const TCadPrim& Prim);
void DrawPolygonAboutCircle(TCanvas& Canvas, TPaintBoxView& Box, const TCadPrim& Prim);

Extended EllipseIntegrand(Extended T, Extended E);
// The circumference of the ellipse with semi-axes A and B.
Extended EllipseIntegral(Extended A, Extended B);

// The same on the view's own canvas.
void BoxPutPixelW(TPaintBoxView& Box, double X, double Y);
void BoxDrawLineW(TPaintBoxView& Box, double X1, double Y1, double X2, double Y2);
void BoxDrawRectW(TPaintBoxView& Box, const TRectW& R);
void BoxDrawPrimW(TPaintBoxView& Box, const TCadPrim& Prim);
void BoxDrawPolygonOnCircle(TPaintBoxView& Box, TCadPrim Prim);
void BoxDrawPolygonAboutCircle(TPaintBoxView& Box, TCadPrim Prim);
