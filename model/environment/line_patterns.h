#pragma once
// Line patterns: the dash patterns a drawing's line types name, with the line-type
// names used in DXF files. The settings folder's "LPat.Ini" feeds the global table;
// every drawing copies it into its environment, and the native file reader and the
// main window tidy a drawing's table with the list operations below.

#include <cstdint>
#include <string>

#include "model/records/fixed_one_based_array.h"

class TDrawData;

// One line pattern.
struct TLPat {
  std::uint16_t No = 0;        // pattern number; 0 an empty slot, 99 the auxiliary line
  std::string DataName;        // the name shown to the user
  std::string DXFName;         // the line-type name in DXF files
  std::int32_t P1 = 0;         // dash values
  std::int32_t P2 = 0;
  std::int32_t P3 = 0;
  std::int32_t P4 = 0;
  std::int32_t P5 = 0;
  std::int32_t P6 = 0;
  std::int32_t P7 = 0;
  std::int32_t P8 = 0;
  std::int32_t P9 = 0;
  std::int32_t P10 = 0;
  std::int32_t Reserved = 0;   // kept and copied, always cleared when loaded
  bool WDef = false;
  std::int32_t Stroke = 0;     // 5000 when a pattern file does not say
  std::uint8_t Flag = 0;       // taken over from another drawing (see PrefixLinePatternNames)
};

// Dash value I (1..10) of a pattern.
std::int32_t& LinePatDash(TLPat& Pat, int I);
std::int32_t LinePatDash(const TLPat& Pat, int I);

// A table holds at most this many patterns, numbered 1..250.
constexpr int MaxLinePats = 250;
using TLinePatTable = TFixedOneBasedArray<TLPat, MaxLinePats>;

// The number of the auxiliary-line pattern and the place it takes in a table.
constexpr std::uint16_t AuxLinePatNo = 99;
constexpr int AuxLinePatIndex0 = 4;  // the fifth pattern

// The global line patterns (read from "LPat.Ini"): patterns 1..IniLinePatCount.
extern std::int32_t IniLinePatCount;
extern TLinePatTable IniLinePats;

// Makes sure the table holds the auxiliary-line pattern (No 99 "補助線" / "HIDDEN")
// in fifth place (at the end when fewer than four patterns come before it), then
// gives every pattern a DXF name and makes the DXF names of user patterns unique.
// A table that is already full gets no auxiliary pattern (no pattern is pushed out).
void AddAuxLinePattern(std::int32_t& Count, TLinePatTable& Pats);

// Removes the patterns whose No is 0, keeping the order of the others; Count becomes
// the number kept.
void PackLinePatterns(std::int32_t& Count, TLinePatTable& Pats);

// For every pattern of Env whose flag is set: DataName and DXFName each become the
// file name (without folder and extension) + "|" + the old name.
void PrefixLinePatternNames(const std::string& FileName, TDrawData& Env);

// Reads "LPat.Ini" of the settings folder into the global table (see the .cpp).
void LoadLinePatterns();

// Empties the global table.
void ResetLinePatterns();
