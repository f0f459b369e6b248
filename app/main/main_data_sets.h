#pragma once
// The main window's own element data sets, apart from the drawings: the temporary set
// (a file read for the save dialog's preview, a drawing read for batch printing, the
// commands' scratch records) and the block set (a block's contents for the block
// dialogs), and the painter that draws one of them on a view or the printer.

#include <array>
#include <cstdint>

#include "app/window/drawing_extents.h"
#include "model/geometry/rect2d.h"

#include "files/kvd_document.h"

class TPaintBoxView;

struct TMainDataSet : TKvdDrawingStore {
  // Empties elements, pictures, blocks, hatchings, the string pool and the areas (the
  // base area stays, shown).
  void Clear();
  // Only the base area remains.
  void ClearAreas();
};

struct TDataSetPaintArgs {
  std::uint8_t Mode = 0;  // 0 screen, 3 printer
  std::int32_t Count = 0;  // elements 1..Count are drawn
  bool ShowPaper = false;
  const TPaperSize* Paper = nullptr;
  std::uint8_t OpeType = 0;
  std::uint8_t SubMode = 0;
  // Printer mode: the print offsets less the printer's unprintable margin, in mm; the
  // area frames shift by them on the page.
  double ShiftX = 0, ShiftY = 0;
  // Screen mode, when set: the area alignment's guide line (X1, Y1, X2, Y2) and the
  // paste base point (X, Y) to mark.
  const double* AlignLine = nullptr;
  const double* BaseMark = nullptr;
  // The command host's working record sets, drawn over the elements in the operations
  // that show them.
  std::array<const TAry_CadRec*, 3> WorkingSets{};
};

// Whether operation OpeType in SubMode shows the command host's working record sets.
bool ShowsWorkingSets(std::uint8_t OpeType, std::uint8_t SubMode);
// The guide line of the area alignment, and the paste base point's mark (a circle of 2
// pixels), in Colour.
void PaintAlignLine(TPaintBoxView& Box, const double* Line, std::int32_t Colour);
void PaintBasePointMark(TPaintBoxView& Box, double X, double Y, std::int32_t Colour);

// Paints the data set: on the screen the paper and its printable area (with
// ShowPaper), the shown areas' frames (with eight 7 x 7 handles while the area size
// operation 17 runs) and the elements; on the printer the frames and elements in
// black. Selected elements are highlighted in the selection operations 1 and 2.
void PaintDataSet(TPaintBoxView& Box, const TMainDataSet& Set, const TDataSetPaintArgs& Args);
