#pragma once
// Small metafiles built byte by byte for the playback tests.
#include <cstdint>
#include <vector>

namespace metafile_test {

using TBytes = std::vector<std::uint8_t>;

inline void Add32(TBytes& B, std::uint32_t V) {
  for (int i = 0; i < 4; ++i) B.push_back(std::uint8_t(V >> (8 * i)));
}
inline void Add16(TBytes& B, std::uint16_t V) {
  B.push_back(std::uint8_t(V));
  B.push_back(std::uint8_t(V >> 8));
}

// An enhanced metafile of 100 x 100 reference pixels (10 mm at 10 pixels per mm).
class TEmf {
public:
  TEmf() {
    Record(1, {0, 0, 99, 99, 0, 0, 1000, 1000, 0x464D4520, 0x10000, 0, 0, 0, 0, 0, 0, 1000, 1000, 100, 100});
  }
  void Record(std::uint32_t Type, const std::vector<std::int32_t>& Params) {
    Add32(Bytes, Type);
    Add32(Bytes, std::uint32_t(8 + 4 * Params.size()));
    for (std::int32_t p : Params) Add32(Bytes, std::uint32_t(p));
  }
  TBytes Finish() {
    Record(14, {0, 0, 20});
    return Bytes;
  }
  TBytes Bytes;
};

// A placeable Windows metafile whose box runs from (0, 0) to (200, 200).
class TWmf {
public:
  TWmf() {
    Add32(Bytes, 0x9AC6CDD7u);
    Add16(Bytes, 0);
    for (std::uint16_t v : {0, 0, 200, 200, 1440}) Add16(Bytes, v);
    Add32(Bytes, 0);
    Add16(Bytes, 0);
    for (std::uint16_t v : {1, 9, 0x300}) Add16(Bytes, v);
    Add32(Bytes, 0);
    Add16(Bytes, 4);
    Add32(Bytes, 0);
    Add16(Bytes, 0);
  }
  void Record(std::uint16_t Function, const std::vector<std::uint16_t>& Params) {
    Add32(Bytes, std::uint32_t(3 + Params.size()));
    Add16(Bytes, Function);
    for (std::uint16_t p : Params) Add16(Bytes, p);
  }
  TBytes Finish() {
    Record(0, {});
    return Bytes;
  }
  TBytes Bytes;
};

// Bytes as the little-endian 32-bit words of an enhanced metafile record, zero-padded.
inline std::vector<std::int32_t> Words32(const TBytes& B) {
  std::vector<std::int32_t> w((B.size() + 3) / 4, 0);
  for (std::size_t i = 0; i < B.size(); ++i) w[i / 4] |= std::int32_t(std::uint32_t(B[i]) << (8 * (i % 4)));
  return w;
}
// ... and as the 16-bit words of a Windows metafile record.
inline std::vector<std::uint16_t> Words16(const TBytes& B) {
  std::vector<std::uint16_t> w((B.size() + 1) / 2, 0);
  for (std::size_t i = 0; i < B.size(); ++i) w[i / 2] = std::uint16_t(w[i / 2] | B[i] << (8 * (i % 2)));
  return w;
}

}  // namespace metafile_test
