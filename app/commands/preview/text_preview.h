#pragma once
// The text a command is about to place, drawn XOR-wise at the place point in the
// current text style, turned by the command angle.

#include <cstdint>

#include "app/commands/preview/preview_frame.h"

// Whether the running command shows the text it places.
bool PlacedTextWanted(const TPreviewCommand& C);
void DrawPlacedTextStage(TPreviewFrame& F, std::int32_t aMode);
