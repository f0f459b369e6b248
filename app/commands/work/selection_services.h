#pragma once
// What the selection commands compute over a drawing window's selection: the frame of
// the selected elements, their sheet bounds, the frame's corners on the sheet, and the
// selected elements themselves (read through the window's selection summary, so that
// the work after a pick grows with the selection, not with the drawing).

#include <array>
#include <cstdint>
#include <vector>

#include "app/commands/work/command_snap.h"
#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

class TFCadMDI;
class TFCadSub;

// The selected elements (selection value not 0), in array order.
const std::vector<std::int32_t>& SelectedIndices(TFCadMDI& D);
// GetSelExtents of the selected elements whose values are in Values (empty: the
// standard list), base point at the centre (type 5).
TCadBox SelectedFrame(TFCadMDI& D, const std::vector<std::int32_t>& Values);
// The sheet bounds of the selected elements, each shifted by its area's origin.
std::array<double, 4> SelectedBounds(TFCadMDI& D);
// The four corners (and the first again) of Box on the sheet.
std::array<TPoint2D, 5> FrameCorners(const TCadBox& Box, double OX, double OY);
// Clears every selection value of the drawing's elements and block elements.
void ClearSelectionOf(TFCadMDI& D);
// Whether the snap's hit list names a selected element among its first two entries.
bool HitSelected(const TFCadMDI& D, const TCommandSnap& Snap);
// Whether some element is selected (through the summary: no pass over the drawing).
bool AnySelected(TFCadMDI& D);
// Whether two frames cover the same region of the screen (the same box in the same area).
bool SameFrame(const TCadBox& A, const TCadBox& B);
// Shift while a drag runs: FollowShiftInDrag turns the snap search's 45-degree angle
// step on or off for the event, EndDragConstraint gives the step its own values back;
// DragAnchor is where the dragged point started (sheet coordinates), from which the
// constrained direction is measured.
void FollowShiftInDrag(TFCadSub& H, std::int32_t Event);
void EndDragConstraint(TFCadSub& H);
TPoint2D DragAnchor(const TFCadSub& H);
// Redraws the screen round a selection frame (its turned corners and its base point),
// 45 pixels wider; nothing for an empty frame.
void InvalidateFrameBox(TFCadMDI& D, const TCadBox& Frame);
