/*
 * Holds the program's single mark-write counter and the out-of-line throw for out-of-range marks.
 */
#include "model/records/cad_rec.h"

#include <stdexcept>
#include <string>

std::atomic<std::uint64_t> rec_mark_detail::Writes{0};

void TRecMark::ThrowOutOfRange(std::int32_t V) {
  throw std::range_error("record mark " + std::to_string(V) + " outside -128..127");
}
