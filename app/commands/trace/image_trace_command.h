#pragma once
// The contour trace (slot 41): a click renders the drawing as the drawing area shows
// it (without the grid), follows the outline of the first drawn shape from the clicked pixel and adds one
// line per outline step. It runs only while the drawing holds a picture.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

class TFCadSub;
class TFCadMDI;

// The trace waits at its one step for the pixel to start from: each click traces.
namespace ImageTraceStep {
enum : std::uint8_t { Start = 0 };
}

class TImageTraceCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;

  void QoiImageTraceInit();
  void QoiImageTraceInput();
  void QoiImageTraceFinal();
};

const TPromptRows& ImageTracePrompts();

// Most outline points one trace keeps; a longer outline is cut there.
constexpr std::int32_t TraceOutlineCapacity = 65535;

// The trace from pixel (PX, PY) of D's drawing area: the lines it added (0 when it
// found no shape), with one undo generation when it added any, the traced outline shown
// over the drawing area at once.
std::int32_t TraceFromPixel(TFCadSub& Host, TFCadMDI& D, std::int32_t PX, std::int32_t PY);
