#pragma once
// What the SXF file library's tests share: a drawing read whole through the calls of one
// build, records flattened to their parameter values for comparison, and random records.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "sxfconv/sxflib/sxf_drawing.h"

namespace kvtest {

// One build's calls, so a test runs for both.
struct SxfCalls {
  int Form;  // 1 feature comments, 2 AP202
  int (*Open)(const char*, int, double, double, double, int, int, char*, char*, char*, char*);
  int (*Close)();
  int (*ReadTable)(int, void*, int*);
  int (*ReadAssembly)(int, void*&, int*);
  int (*ReadFeature)(char*, void*&, int*);
  int (*DeleteFeature)(const char*, void*&);
  int (*DeleteAssembly)(int, void*&);
  int (*WriteTable)(int, void*);
  int (*WriteAssembly)(int, void*);
  int (*WriteFeature)(const char*, void*);
  int (*PopMsg)(char*&, int*, char*&);
};
const SxfCalls& Part21Calls();
const SxfCalls& Ap202Calls();

// What a whole read delivered: tables with the codes the reads answered, assemblies in
// the order 3, 2, 1 with their features.
struct SxfReadBack {
  int openResult = 0, closeResult = 0;
  std::string detail;
  sxflib::SxfDrawing drawing;
  std::vector<std::int32_t> codes[8];
  std::vector<std::int32_t> curveCodes;
};
SxfReadBack ReadThroughCalls(const SxfCalls& C, const std::string& Path);
// Writes D through the calls; false (with the failing call in Why) when a call refused.
bool WriteThroughCalls(const SxfCalls& C, const std::string& Path, const sxflib::SxfDrawing& D, std::string& Why);

// A record's parameters as text, reals with 17 digits, in the record's order.
std::vector<std::string> Flatten(const sxflib::SxfFeatureRec& F);
template <class R> std::vector<std::string> FlattenRecord(const R& Rec);
// Compares two flattened records; reals within Tolerance (0: bit for bit).
std::string FirstDifference(const std::vector<std::string>& A, const std::vector<std::string>& B, double Tolerance);

// A drawing of random records of every kind that the library accepts: all 16 predefined
// colours and 15 line types, the 9 standard widths, 9 fonts and 9 layers declared, so
// that every code the features carry has its table entry.
sxflib::SxfDrawing RandomDrawing(std::mt19937& Rng, int FeaturesPerKind);
// What the AP202 file does not carry, set as its reader gives it back.
void NormaliseForAp202(sxflib::SxfDrawing& D);

}  // namespace kvtest
