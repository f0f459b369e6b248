#pragma once
// The two SXF files to and from the drawing in memory: the feature comment file (.sfc,
// features as comments of a Part 21 skeleton) and the AP202 file (.p21, the features as
// associative-draughting entity instances). Readers check every count and size against
// the bytes and fail with a Japanese message naming the line; writers take a drawing the
// session has already checked and return the whole file.

#include <functional>
#include <string>
#include <string_view>

#include "sxfconv/sxflib/part21_parser.h"
#include "sxfconv/sxflib/sxf_drawing.h"

namespace sxflib {

bool ReadSfc(std::string_view Bytes, SxfDrawing& D, P21Error& Error);
bool ReadAp202(std::string_view Bytes, SxfDrawing& D, P21Error& Error);

std::string WriteSfc(const SxfDrawing& D);
std::string WriteAp202(const SxfDrawing& D);

// Takes a written file piece by piece, in order; false when a piece could not be written.
using SxfOutput = std::function<bool(std::string_view)>;
// The same files handed to Out in pieces of about SxfOutputPieceBytes, so that no copy
// of a whole large file is built (its fresh pages cost more than the writing); false
// when Out refused a piece.
bool WriteSfc(const SxfDrawing& D, const SxfOutput& Out);
bool WriteAp202(const SxfDrawing& D, const SxfOutput& Out);
// Below the heap's mapping threshold: the piece buffer is reused, not mapped afresh.
constexpr std::size_t SxfOutputPieceBytes = std::size_t{64} << 10;

// Shared by both: the header texts, and the header lines of a written file for the mode
// word ("feature_mode", "AP202_mode").
void ReadSxfHeader(const P21File& File, SxfHeader& H);
// False, with "SXFファイルではありません" and the schema in Error, for a STEP file whose
// FILE_SCHEMA names no SXF schema (ASSOCIATIVE_DRAUGHTING).
bool CheckSxfSchema(const P21File& File, P21Error& Error);
void AppendSxfHeader(std::string& Out, const SxfHeader& H, const char* Mode);

}  // namespace sxflib
