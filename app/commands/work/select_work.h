#pragma once
// The work state of the selection family's shared input handler (picking, grips and
// drags, the in-place text edit) and the plain geometry it decides with: which grip
// lies under the cursor, the sizing cursor of a grip, the resize rectangle, the arrow
// steps and the auto-scroll step. The routines need no window, so tests drive them
// with tables.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/work/command_snap.h"
#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

// Grip kinds: 1..8 resize grips, 10 the base-point handle, 11..14 rotation zones.
namespace GripKind {
constexpr std::uint8_t None = 0, FirstResize = 1, LastResize = 8, BaseHandle = 10, FirstRotation = 11,
                       LastRotation = 14;
}
inline bool IsResizeGrip(std::uint8_t K) { return K >= GripKind::FirstResize && K <= GripKind::LastResize; }
inline bool IsRotationZone(std::uint8_t K) { return K >= GripKind::FirstRotation && K <= GripKind::LastRotation; }

// What a press started: 0 nothing or a rotation, -1 a rotation of a copy, 1 an end or
// handle drag, 2 a drag-move, 3 a drag-copy.
namespace DragMode {
constexpr std::int32_t RotateCopy = -1, None = 0, EndPoint = 1, Move = 2, Copy = 3;
}

// The cursors of the selection family.
namespace SelectCursor {
constexpr int Point = 10, Hatch = 18, Text = 20, Line = 21, Dimension = 22, Spuit = 24, EndDrag = 26,
              DragCopy = 27, DragMove = 28, Rotate = 38, BaseHandle = 39;
}

// The resize rectangle as the preview shows it: its left-bottom corner, its size
// along the frame's axes (signed: a corner dragged past the one that stays mirrors),
// and the pivot and factors of the scaling along the frame's own axes.
struct TResizeRect {
  TPoint2D Corner;
  double Width = 0, Height = 0;
  TPoint2D Pivot;
  double SX = 1, SY = 1;
  bool operator==(const TResizeRect& O) const {
    return Corner.X == O.Corner.X && Corner.Y == O.Corner.Y && Width == O.Width && Height == O.Height &&
           Pivot.X == O.Pivot.X && Pivot.Y == O.Pivot.Y && SX == O.SX && SY == O.SY;
  }
  bool operator!=(const TResizeRect& O) const { return !(*this == O); }
  bool Empty() const { return Width == 0 && Height == 0; }
};

struct TSelectWork {
  std::uint8_t GripKind = 0;
  std::int32_t DragMode = 0;
  bool DragStartFlag = false;
  double StartAngle = 0;    // radians, from the rotation centre to the press point
  double PreviewAngle = 0;  // radians
  TPoint2D PreviewPoint;
  double PreviewScale = 0;
  TResizeRect Resize;
  TPoint2D RefPoint1, RefPoint2;
  std::vector<std::int32_t> Dragged;  // the picked element first, at most 43
  // The snap kind and hit record stored by a drag start or a double click.
  TCommandSnap Stored;
  // The Ctrl latch of the pick step.
  bool CtrlLatch = false;
  // The transformed work copies that the preview builds and the release writes.
  TAry_CadRec DragCopyRecs;
  // The in-place text edit: the element's text type, its text as it was loaded, the
  // box's base point on the sheet.
  std::int32_t PendingTextType = 0;
  std::string PendingText;
  TPoint2D TextBoxPos;
  bool SnapMarkCleared = false;
};

constexpr std::size_t MaxDraggedEnds = 43;
constexpr std::int32_t NoDistance = 2147483647;

// --- Grips ---
// The frame point (base-point code) each resize grip sits on, and the one that stays.
std::uint8_t GripFramePoint(std::uint8_t Kind);
std::uint8_t GripStayPoint(std::uint8_t Kind);

// The distances (pixels) of the frame points 3, 1, 9, 7, 4, 6, 2, 8 and the base-point
// handle, NoDistance where not measured, and the switches that choose the grips.
struct TGripQuery {
  std::array<std::int32_t, 9> Dist{};
  bool Mod = false, Rot = false, All = false;
  bool Dragging = false;
  std::int32_t PressDist = 0;  // press point to cursor while dragging
  std::int32_t PickDistance = 30;
  std::int32_t ClickDrag = 20;
};
// The click-or-drag distance as the grip thresholds take it: at most 3 pixels, so
// that the grips can be caught with the setting's default of 20.
std::int32_t GripThresholdDrag(std::int32_t ClickDrag);
std::uint8_t FindGripKind(const TGripQuery& Q);

// The direction class 1..8 of the angle (radians) from a frame's centre to a handle.
int HandleDirection(double Angle);
int DirectionToSizeCursor(int Direction);
// The sizing cursor of resize grip Kind on Box (the box's own coordinates).
int ResizeGripCursor(std::uint8_t Kind, const TCadBox& Box);

// The resize rectangle for the cursor (sheet coordinates) dragging grip Kind of Frame
// (whose area origin is O). Shift: a corner keeps the proportions, an edge moves both
// sides.
TResizeRect ResizeRectFor(std::uint8_t Kind, const TCadBox& Frame, const TPoint2D& O, const TPoint2D& Cursor,
                          bool Shift);

// --- Keys ---
// The moves one arrow key makes (Left -X, Up +Y, Right +X, Down -Y): none with Ctrl;
// 10 pixels without Shift and Alt; 1.0 with Shift; the area's scale step with Alt; both
// with Shift and Alt (first 1.0, then the scale step).
std::vector<TPoint2D> ArrowMoves(int VirtualKey, bool Shift, bool Ctrl, bool Alt, double PixelSize,
                                 double ScaleStep);

// --- Auto-scroll ---
// The world shift of one auto-scroll tick for the pointer at (PX, PY) in a view of
// Width x Height pixels: Step towards each edge within 50 pixels (the top edge towards
// larger world Y).
TPoint2D AutoScrollShift(int PX, int PY, int Width, int Height, double Step);
constexpr int AutoScrollBand = 50;

// --- The change command's text loading ---
// Whether a font name starts with "@" (a lead byte of a double-byte character does not).
bool IsVerticalFontName(const std::string& Face);
// The box angle of a text at Angle radians: whole degrees, halves upwards.
int TextBoxAngle(double Angle);
// The caret colour mode for an element's colour-mode byte (other values keep Current).
int CaretColourMode(std::uint8_t ElementMode, int Current);
