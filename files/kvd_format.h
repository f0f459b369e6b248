#pragma once
// The container every native drawing file (KVD) shares:
//
//   offset  size  content
//   0       8     magic: length byte 7 and "Kivado."
//   8       4     version, int32 (1000 for the files written here)
//   12      4     length field, int32: compressed files the main part's byte count
//                 less 12, plain files 0 (the loader sizes its progress bar by it)
//   16      1     compression flag: 1 the main part is one zlib stream, 0 plain
//   17      ...   main part: tagged items, sections 1 to 6 and then 0 = 7 or 0 = 99
//   ...     ...   picture trailer after 0 = 7, never compressed, ending with 0 = 99
//
// Main-part sections: 1 header, 2 tables, 3 blocks, 4 hatchings, 5 areas, 6 elements,
// 7 pictures, 99 end. Item 0 = n opens section n, item 1 = k record group k.

#include <cstdint>

#include "platform/stream.h"

constexpr std::uint8_t KvdMagic[8] = {7, 'K', 'i', 'v', 'a', 'd', 'o', '.'};
constexpr std::int32_t KvdVersion = 1000;
constexpr std::int64_t KvdLengthFieldOffset = 12;
constexpr std::int64_t KvdMainPartOffset = 17;
// The length field is the main part's byte count less this.
constexpr std::int32_t KvdLengthFieldBias = 12;

namespace KvdSection {
constexpr std::uint16_t Header = 1;
constexpr std::uint16_t Tables = 2;
constexpr std::uint16_t Blocks = 3;
constexpr std::uint16_t Hatchings = 4;
constexpr std::uint16_t Areas = 5;
constexpr std::uint16_t Elements = 6;
constexpr std::uint16_t Pictures = 7;
constexpr std::uint16_t End = 99;
}  // namespace KvdSection

struct TKvdFileHeader {
  std::int32_t Version = 0;
  std::int32_t LengthField = 0;  // 0 below version 1000, where the field is absent
  bool Compressed = false;
};

// Reads the file header from the start of Stream: false (Stream rewound) when the
// magic is not there or the header is cut short. Afterwards Stream stands at the main
// part.
bool ReadKvdFileHeader(TStream& Stream, TKvdFileHeader& Header);

// The decoded size of a compressed main part as the length field gives it, for a
// reader that takes the whole part (TInflateStream's WholeSize); -1 for a plain file
// or one without the field.
inline std::int64_t KvdMainPartBytes(const TKvdFileHeader& Header) {
  if (!Header.Compressed || Header.LengthField <= 0) return -1;
  return std::int64_t{Header.LengthField} + KvdLengthFieldBias;
}
