#include "exchange/pdf_sxf/sjis_cid.h"

#include <algorithm>
#include <iterator>

namespace {

struct TCidRange {
  std::uint16_t First, Last, Cid;
};

// Generated from the CMap file by scripts/make_sjis_cid_table.py.
constexpr TCidRange cRanges[] = {
#include "exchange/pdf_sxf/sjis_cid_table.inc"
};

constexpr std::uint16_t cUnmappedCid = 1;

}  // namespace

std::uint16_t SjisCodeToCid(std::uint16_t Code) {
  // The last range starting at or before Code is the only one that can hold it.
  const auto after = std::upper_bound(std::begin(cRanges), std::end(cRanges), Code,
                                      [](std::uint16_t C, const TCidRange& R) { return C < R.First; });
  if (after == std::begin(cRanges)) return cUnmappedCid;
  const TCidRange& r = *std::prev(after);
  return Code <= r.Last ? static_cast<std::uint16_t>(r.Cid + (Code - r.First)) : cUnmappedCid;
}

std::uint16_t SjisToCid(std::string_view Ch) {
  if (Ch.empty()) return cUnmappedCid;
  const auto lead = static_cast<unsigned char>(Ch[0]);
  if (Ch.size() == 1) return SjisCodeToCid(lead);
  return SjisCodeToCid(static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(Ch[1])));
}
