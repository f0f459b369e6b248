/*
 * Keeps one process-wide counter, starting at zero and only raised.
 */
#include "app/window/drawing_change_count.h"

namespace {
std::uint64_t Changes = 0;
}  // namespace

std::uint64_t DrawingChangeCount() { return Changes; }
void CountDrawingChange() { ++Changes; }
