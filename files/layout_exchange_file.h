#pragma once
// The layout exchange file "Kivad.$$$" that the companion layout program writes into
// the work folder before it tells the drawing program that a layout is ready. No
// header; little-endian: one drawing-area record (349 bytes), the element count N
// (signed 32-bit), N element records (257 bytes each) in full-size units of that area,
// then the string pool (its stream form) with the texts and font names the text
// records refer to.
//
// The reader checks the file whole before anything is handed on: a count that does
// not fit the bytes, an area without a usable scale, a damaged pool or bytes left over
// make the file damaged.

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

constexpr const char* LayoutExchangeFileName = "Kivad.$$$";

struct TLayoutExchange {
  TCadCutArea Area;
  TAry_CadRec Recs;  // 1..N
  TStrPool Pool;
};

enum class TLayoutReadResult { Ok, Missing, Damaged };

// The file is refused (damaged) above this size (two million records, far beyond any
// layout), so that a foreign file cannot take the memory.
constexpr std::int64_t MaxLayoutExchangeBytes = std::int64_t(512) << 20;

TLayoutReadResult ReadLayoutExchangeBytes(const std::uint8_t* Data, std::size_t Size, TLayoutExchange& Out);
TLayoutReadResult ReadLayoutExchangeFile(const std::string& FileName, TLayoutExchange& Out);
