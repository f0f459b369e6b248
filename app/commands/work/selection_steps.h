#pragma once
// The steps of the selection family (select, anchor select, move, copy, delete, change,
// parts save) and of the paste placement, which runs in the selection family's input
// handler: both families name the same steps.

#include <cstdint>

#include "app/commands/command_codes.h"

namespace SelectStep {
enum : std::uint8_t {
  BasePoint = 0,        // the base point of the move, copy or parts save
  DimensionPlace = 5,   // a picked dimension follows the cursor to its new offset
  Place = cStepPlace,   // the copies follow the cursor until a click places them
  Mirror = cStepMirror,
  FileBase = cStepFileBase,
  BlockBase = cStepBlockBase,
  Pick = cStepPick,
};
}
