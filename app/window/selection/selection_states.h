#pragma once
// The selection of a drawing lives in its records: every record's selection value
// (0 not selected, 1 selected, 2 about to be erased, 3 placed block records, 11 to 16
// selected with a role, 20 to 22 further states, negative values the same drawn with the
// exclusive-or pen). These routines decide what may be selected and set, clear, invert
// and redraw selections.

#include <cstdint>
#include <vector>

#include "app/window/render/element_renderer.h"
#include "app/window/snap/snap_types.h"

class TCanvas;
class TPaintBoxView;

// Whether the element may be selected by select-all, invert and pick: its area shown,
// the auxiliary-line test (not for texts and inserts), its layer and class states.
bool IsSelectableRec(const TSnapDrawing& D, const TCadAttr& Attr, std::uint8_t Kind);

void ClearSelectFlags(std::int32_t Count, TAry_CadRec& Elements, std::int32_t BlockCount, TAry_CadRec& BlockRecs);
void ClearArraySelection(std::int32_t Count, TAry_CadRec& Recs);
// KeepArea: clears every record outside Area; otherwise every record in it.
void ClearSelectByArea(bool KeepArea, std::uint8_t Area, std::int32_t Count, TAry_CadRec& Recs);
// Records of value OldValue in the write area become NewValue; the result is the new
// SelOnePicture (one record selected, a picture).
std::uint8_t SelectLike(const TSnapDrawing& D, bool FilterSelectable, bool NeedLine, std::int32_t OldValue,
                        std::int32_t NewValue);
// Outside the write area every value becomes 0; inside ValueA becomes ValueB and a
// selectable ValueB becomes ValueA.
void InvertSelection(const TSnapDrawing& D, std::int32_t ValueA, std::int32_t ValueB);
bool HasSelection(const TAry_CadRec& Elements);
bool HasSingleSelection(const TAry_CadRec& Elements);
// The extents box of the records whose value is in Values (empty: the standard list).
TCadBox CalcSelectionBox(const TSnapDrawing& D, const std::vector<std::int32_t>& Values);
TPoint2D BoxCenter(double X1, double Y1, double X2, double Y2);

// What the redraw routines draw with.
struct TSelectionCanvas {
  const TDrawCadSource* Source = nullptr;
  TPaintBoxView* View = nullptr;
  TCanvas* Canvas = nullptr;
  bool SelOne = false;  // draws a single selected record with its frame
};
// Ends a run of selection drawing on the canvas.
void EndSelectionDraw(TCanvas& Canvas);
// Every selected record drawn once with its value negated (the exclusive-or look turns
// the selected look back to normal); values stay as they were.
void DrawSelectedAsNormal(std::int32_t Count, TAry_CadRec& Elements, const TSelectionCanvas& C);
// Erases the selected look of every selected record and clears its value.
void DeselectAndRedraw(std::int32_t Count, TAry_CadRec& Elements, const TSelectionCanvas& C);
// The same for the records of exactly Value (1 or 2), one record after the other.
void ClearValueAndRedraw(std::int32_t Value, std::int32_t Count, TAry_CadRec& Elements, const TSelectionCanvas& C);
