#pragma once
// The two SXF files to and from the drawing in memory: the feature comment file (.sfc,
// features as comments of a Part 21 skeleton) and the AP202 file (.p21, the features as
// associative-draughting entity instances). Readers check every count and size against
// the bytes and fail with a Japanese message naming the line; writers take a drawing the
// session has already checked and return the whole file.

#include <string>
#include <string_view>

#include "sxfconv/sxflib/part21_parser.h"
#include "sxfconv/sxflib/sxf_drawing.h"

namespace sxflib {

bool ReadSfc(std::string_view Bytes, SxfDrawing& D, P21Error& Error);
bool ReadAp202(std::string_view Bytes, SxfDrawing& D, P21Error& Error);

std::string WriteSfc(const SxfDrawing& D);
std::string WriteAp202(const SxfDrawing& D);

// Shared by both: the header texts, and the header lines of a written file for the mode
// word ("feature_mode", "AP202_mode").
void ReadSxfHeader(const P21File& File, SxfHeader& H);
void AppendSxfHeader(std::string& Out, const SxfHeader& H, const char* Mode);

}  // namespace sxflib
