#pragma once
// Small routines of the command host that several commands share.

#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"

// Cuts the text before the first Delim off S into Token (one leading Delim of S is
// dropped first, and exactly one character at the delimiter is skipped). Without a
// delimiter Token is S and S stays.
void SplitToken(const std::string& Delim, std::string& S, std::string& Token);
// 1 above 0, 0 for 0 (and -0), -1 otherwise, NaN included.
std::int32_t SignOf(Extended X);
// A - B - 180 in degrees, raised by 360 at most twice while below 0.
double TurnAngle(double A, double B);
// The factor of the measuring unit row: 1 cm (0.1), 2 m (0.001), any other mm (1).
double MeasureUnitFactorOfRow(std::int32_t Row);
// The row of a measuring unit factor (1, 0.1, 0.001), -1 for any other factor.
int MeasureUnitRowOf(double Factor);
