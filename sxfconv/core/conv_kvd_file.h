#pragma once
// The converters' own native drawing file code: the writer of the drawing an import
// has built (version 1000, uncompressed, the subset of sections and items the drawing
// program needs) and the reader of the plain file the drawing program hands over for
// an export (versions 1000..1999, taking only what the export needs).

#include <cstdint>
#include <string>

#include "sxfconv/core/conv_model.h"

class TStream;

namespace sxfconv {

// Writes the drawing atomically (a temporary file beside the target, put in place once
// complete). 0 when written, 2 when the file could not be created or any write failed;
// the previous file is then untouched.
std::int32_t WriteConvertedKvd(const std::string& Path, const ConvDrawing& Drawing);

// The item stream of WriteConvertedKvd after the 17-byte header.
void WriteKvdItemsTo(TStream& File, const ConvDrawing& Drawing);

// The string-pool block: int32 n, then the entries "id" 8 "escaped text" 10.
void WriteStringPool(TStream& File, const ConvStringPool& Pool);

namespace KvdExport {
constexpr std::int32_t Ok = 0;
constexpr std::int32_t NotDrawing = 1;  // wrong magic or version
constexpr std::int32_t NoFile = 2;
constexpr std::int32_t Compressed = 3;
constexpr std::int32_t Damaged = 4;     // an unknown code, a damaged item or no section 99
}  // namespace KvdExport

// Reads a plain native drawing file into Drawing, whose tables the caller has prepared
// (a fresh ConvDrawing). What was read stays in Drawing on failure too.
std::int32_t ReadKvdForExport(const std::string& Path, ConvDrawing& Drawing);
// The same on bytes in memory (the fuzz target's entry).
std::int32_t ReadKvdForExport(TStream& File, ConvDrawing& Drawing);

// Keeps, in order, the elements whose id is not 0 or whose kind is 255.
void PackEntities(ConvRecords<ConvEntity>& Elements);

// The pool block's N bytes (without its length): entries cut at each byte 10, a 13
// before the 10 dropped, unescaped.
void ParseStringPool(const std::uint8_t* Bytes, std::size_t N, ConvStringPool& Pool);

}  // namespace sxfconv
