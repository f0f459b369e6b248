#pragma once
// The whole-drawing painter of the views: the background, the paper, and then the
// elements through the element renderer. The element renderer is a separate part that
// installs itself here (SetElementRenderer); until one is installed a view shows the
// empty sheet, which is all a drawing without elements has to show.

#include <cstdint>
#include <functional>

#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TQPaintBox;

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
};

// Draws the elements of Data on Box's canvas.
using TElementRenderer = std::function<void(TQPaintBox& Box, const TDrawingPaintData& Data)>;
void SetElementRenderer(TElementRenderer Renderer);
bool HasElementRenderer();

// Paints the drawing on Box: the paper (when the settings show it) and the elements.
// The box's background has already been filled.
void PaintDrawing(TQPaintBox& Box, const TDrawingPaintData& Data);

// The paper's rectangle on the sheet: (0, 0) to its width and height.
void PaperExtents(const TPaperSize& Paper, double& X1, double& Y1, double& X2, double& Y2);
// Widens a world rectangle on every side by the border space of the settings, in
// pixels of Box.
void InflateByBorderSpace(const TQPaintBox& Box, double& X1, double& Y1, double& X2, double& Y2);
