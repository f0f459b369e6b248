#pragma once
// The whole XOR preview of a running command in one pass, and the previews of the
// drawing-area commands. Every stage catches its own errors: a failing stage is noted
// in the frame and the drawing goes on, so that a hide still removes what it can.

#include <cstdint>
#include <functional>

#include "app/commands/preview/preview_frame.h"

// The stages of the shared preview a command family draws for its own commands.
enum class TPreviewStage : std::uint8_t {
  First,            // before all others: the turned frame of a grip turn
  DraggedElements,  // at a drag step: the elements that follow the cursor
  MainShape,        // the rubber band's main shape, where the command draws its own
  Figures,          // after the rubber band: the command's own figures
};

// The stages the host contributes: the families' stages (MainShape true when the
// family drew the main shape), and the text being placed.
struct TPreviewHooks {
  std::function<void(TPreviewFrame&)> First;
  std::function<void(TPreviewFrame&, std::int32_t)> DraggedElements;
  std::function<bool(TPreviewFrame&)> MainShape;
  std::function<void(TPreviewFrame&)> Figures;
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
