#pragma once
// The whole-drawing painter: on the screen the wallpaper, grids, paper, area frames,
// every element, the origin mark and the marks of a running command; on the printer,
// in print preview and in picture export only the elements. Painting never changes the
// drawing: an element whose painter fails is skipped and counted, and the caller
// decides afterwards what to tell the user.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/snap/element_index.h"
#include "app/window/working_records.h"
#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TCanvas;
class TPaintBoxView;
class TPaintCells;

// Draw modes: 0 screen, 1 picture export, 2 clipboard metafile, 3 printer and preview.
struct TDrawingPaintData {
  std::uint8_t DrawMode = 0;
  const TAry_CadRec* Elements = nullptr;
  const TAry_CadCutArea* Areas = nullptr;
  const TAry_AreaPoly* AreaPolys = nullptr;
  const TAry_BlockG* Blocks = nullptr;
  const TAry_CadRec* BlockRecs = nullptr;
  const TAry_Hatching* Hatchings = nullptr;
  const TAry_PicRec* Pictures = nullptr;
  const TStrPool* Pool = nullptr;
  const TDrawData* DrawData = nullptr;
  const TPaperSize* Paper = nullptr;
  bool SkipBackground = false;
  bool ShowGrid = true;

  // The window's state the screen marks read.
  std::int32_t WriteArea = 0;
  std::uint8_t OpeType = 0;
  bool SelMany = false, SelOne = false, HasSelection = false;
  // Marks of a running command, when it has them: the selection frame, the pending
  // reference segment and the pending cut point.
  const TCadBox* SelFrame = nullptr;
  const double* RefSegment = nullptr;  // X1, Y1, X2, Y2
  const double* CutPoint = nullptr;    // X, Y
  // The running command's variant and measuring kind, which decide the overlays.
  std::uint8_t SubMode = 0, MeasureKind = 0;
  // The running command's marks (working records, command record sets, print range);
  // the painter clears their pending flag when it draws the command record sets.
  TCommandMarks* Marks = nullptr;
  // The main window's pending element list (records 1..PendingCount: the segments of a
  // continuous line, the sides of a free polygon), painted over the drawing.
  const TAry_CadRec* PendingRecs = nullptr;
  std::int32_t PendingCount = 0;
  // The window's element index: when it is built for Elements, a screen paint of part
  // of the view (a clipped canvas, a small view) visits only the elements that can draw
  // there; otherwise every element is visited.
  const TElementIndex* Index = nullptr;
  // The cells of the box's pixels an edit changed (see TPaintCells): with the index, a
  // paint of part of the view leaves out the elements whose outline reaches none of them.
  // The caller keeps the pixels outside the cells.
  const TPaintCells* Cells = nullptr;
};

// What painting met: the number of elements whose painter failed, and the first
// failure's message.
struct TPaintOutcome {
  std::int32_t Failures = 0;
  std::string FirstMessage;
};

// The largest screen paint of the calling thread shared out in bands since the last
// call (every field 0 or empty when there was none): its pixels, the bands and threads it took,
// its wall time, the processor time of its bands on all threads and that of the
// busiest thread (the wall time it would take with a processor for each thread).
struct TBandPaintFigures {
  std::int64_t Pixels = 0;
  std::int32_t Bands = 0, Threads = 0;
  double WallSeconds = 0, CpuSeconds = 0, BusiestSeconds = 0;
  std::vector<int> Edges;  // its bands' top row, then each band's bottom (exclusive)
};
TBandPaintFigures TakeBandPaintFigures();

// Paints the drawing on Box (its background already filled on the screen). Every
// element starts from the same pen mode and style (copy, solid), so what an element
// looks like never depends on which elements before it were drawn or culled.
TPaintOutcome PaintDrawing(TPaintBoxView& Box, const TDrawingPaintData& Data);
// PaintDrawing in steps, so that a long paint lets the interface answer between them:
// the same pixels, the elements in the same order. What is below the elements is
// painted at the start, what is above them after the last element. The steps paint
// with a renderer state of their own, taken from the thread's at the start, so that
// paints between them neither see nor change it. Box and what Data points to must stay
// as they were until the last step: the caller drops the paint when the drawing changes.
class TSteppedDrawingPaint {
public:
  TSteppedDrawingPaint(TPaintBoxView& Box, const TDrawingPaintData& Data);
  ~TSteppedDrawingPaint();
  TSteppedDrawingPaint(const TSteppedDrawingPaint&) = delete;
  TSteppedDrawingPaint& operator=(const TSteppedDrawingPaint&) = delete;
  // Paints on for about Seconds of the thread's processor time (32 elements at least,
  // one for Seconds of 0 or less); true once the whole paint is done.
  bool Step(double Seconds);
  bool Done() const;
  const TPaintOutcome& Outcome() const;

private:
  struct TState;
  std::unique_ptr<TState> S;
};
// Paints the elements Recs (ascending numbers of Data.Elements) alone, as PaintDrawing
// draws them, each vertex with the whole run it belongs to; nothing else of the drawing.
TPaintOutcome PaintElementsAlone(TPaintBoxView& Box, const TDrawingPaintData& Data, const std::vector<std::int32_t>& Recs);
// Paints what a screen paint draws above the elements (the pending records, the running
// command's overlays and record sets, the origin mark) alone, as PaintDrawing draws it.
TPaintOutcome PaintAboveElementsAlone(TPaintBoxView& Box, const TDrawingPaintData& Data);
// How far past its paint bounds (ElementPaintBounds) an element can draw on Box, in
// pixels: wide pens and their joins, the selection frame's handles, marks, rounding. Own:
// the widest own line width of the elements in question (the index knows the rest).
std::int32_t PaintReachPixels(const TPaintBoxView& Box, const TDrawingPaintData& Data, double Own);
// The world rectangle a screen paint of Box can change, grown by what any element can
// draw beyond its paint bounds (pen widths, marks and handles); false when the index
// does not fit the paint (printing, no index, an index of another array).
bool PaintQueryRect(TPaintBoxView& Box, const TDrawingPaintData& Data, TRect2D& R);

// The grids of the drawing (main, then sub). Grid settings are read, never written:
// the angle is brought into -90..90 degrees on a copy, a quarter turn at a time, each
// turn swapping the pitches so the same grid is drawn.
void PaintGrid(TPaintBoxView& Box, const TDrawingPaintData& Data, bool Sub);
// The grid angle in -90..90 degrees with its pitches as the same grid has them there.
void NormaliseGridAngle(double& Angle, double& PitchX, double& PitchY);
// Whether a grid of these pitches (world units) is drawn on Box: fewer than 100 pitches
// across the view and both pitches more than 6 pixels.
bool GridVisible(const TPaintBoxView& Box, double PitchX, double PitchY);

// Two strokes at 45 and 135 degrees through the world point, HalfPx pixels each side.
void DrawXMark(TPaintBoxView& Box, TCanvas& Canvas, std::int32_t HalfPx, double X, double Y);

// The paper's rectangle on the sheet: (0, 0) to its width and height.
void PaperExtents(const TPaperSize& Paper, double& X1, double& Y1, double& X2, double& Y2);
// Widens a world rectangle on every side by the border space of the settings, in
// pixels of Box.
void InflateByBorderSpace(const TPaintBoxView& Box, double& X1, double& Y1, double& X2, double& Y2);
