#pragma once
// The whole XOR preview of a running command in one pass, and the previews of the
// drawing-area commands. Every stage catches its own errors: a failing stage is noted
// in the frame and the drawing goes on, so that a hide still removes what it can.

#include <cstdint>
#include <functional>

#include "app/commands/preview/preview_frame.h"

// The stages other parts of the host contribute: the grip rotation's angle, the
// dragged and transformed elements of the selection commands, the text being placed.
struct TPreviewHooks {
  std::function<void(TPreviewFrame&)> GripRotation;
  std::function<void(TPreviewFrame&, std::int32_t)> DraggedElements;
  std::function<void(TPreviewFrame&, std::int32_t)> PlacedText;
};

// The shared preview of the drawing, editing, text and measuring commands (the
// canvas is in XOR mode and unclipped already).
void DrawCommandPreview(TPreviewFrame& F, std::int32_t aMode, const TPreviewHooks& Hooks);

// The resize and move commands' preview: the snap mark and the frame of AreaFrame
// with both diagonals, in "選択済要素色" at width 2.
void DrawAreaResizePreview(TPreviewFrame& F, std::int32_t aMode);
// The delete command's: the frame at width 3; the mode does not matter.
void DrawAreaDeletePreview(TPreviewFrame& F);
