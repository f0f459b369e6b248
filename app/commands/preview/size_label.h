#pragma once
// The two-line label of the size being drawn (length and direction, or width, height
// and angle), placed beyond the end of the measured shape in the drawing direction.

#include <cstdint>
#include <string>

#include "app/commands/preview/preview_frame.h"

struct TSizeLabel {
  std::string Text;       // CR between the lines
  std::uint8_t Code = 0;  // base-point code of the block at the anchor
  double AnchorX = 0, AnchorY = 0;
};

// Whether the running command shows a size label at all (settings and command).
bool SizeLabelWanted(const TPreviewFrame& F);
// The label of the measured shape; false when there is no shape to measure.
bool BuildSizeLabel(const TPreviewFrame& F, TSizeLabel& Label);
// The base-point code for a drawing direction in radians.
std::uint8_t SizeLabelCode(double Direction);
void DrawSizeLabelStage(TPreviewFrame& F);
