#include "model/records/cad_rec.h"

#include <stdexcept>
#include <string>

void TRecMark::ThrowOutOfRange(std::int32_t V) {
  throw std::range_error("record mark " + std::to_string(V) + " outside -128..127");
}
