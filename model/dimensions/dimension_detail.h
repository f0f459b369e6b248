#pragma once
// The dimension detail record: how the next dimension is written (value text with
// prefix and suffix, text type, terminators, extension-line pattern and fixed length,
// serial notation, decimals, and whether all this comes from the drawing settings).
// The program keeps one record for its whole run, CurSunpoDTL, loaded from and saved to
// the window-state file's section "SunpoDTL".

#include <cstdint>
#include <string>

class TIniFile;

// The text fields hold at most this many bytes, cut at a character boundary.
constexpr std::int32_t MaxSunpoTextBytes = 255;
// Terminator kinds 0 (none) .. 13.
constexpr std::uint8_t MaxDimEndKind = 13;

struct TSunpoDTL {
  bool UseIni = true;            // style from the drawing settings instead of this record
  std::string SunNum;            // value text
  std::string FMoji;             // text before the value
  std::string RMoji;             // text after the value
  std::uint8_t Style = 2;        // extension-line pattern 0..3
  std::uint8_t EndKind1 = 5;     // terminator kind at the start, 0..13
  std::uint8_t EndKind2 = 5;     // at the end
  float EndSize1 = 0.25f;        // terminator sizes, mm
  float EndSize2 = 0.25f;
  std::uint8_t SunPtn = 0;       // serial notation pattern 0..3
  std::uint8_t LeadOut = 1;      // 1: lead out the values of the end dimensions
  double AsiLen = 5;             // fixed extension-line length, mm
  bool AsiFix = true;            // extension lines have the fixed length
  std::uint8_t Keta = 2;         // decimals of dimension and measure values, 0..15
  double Meji = 30;              // joint limit of serial dimensions, mm (0 off)
  bool KihonOnly = false;        // abbreviated serial notation only at the basic dimension
  double KihonSun = 0;           // basic dimension of serial dimensions
  std::uint8_t MojiSyuNo = 4;    // text type 1..255 of the value text
};

extern TSunpoDTL CurSunpoDTL;
// "少数桁ゼロ表記": write the decimals with trailing zeros. Kept in the same section.
extern bool SunZeroPad;

// Both back to the start-up values (tests).
void ResetSunpoDTL();

// Reads section "SunpoDTL". A missing key, or a value that is not a number of the
// field's range (a terminator kind above 13, a size that is not a finite Single, ...),
// gives that field's default. FMoji and RMoji are emptied, SunNum is kept.
void LoadSunpoDTL(const TIniFile& Ini, TSunpoDTL& Rec, bool& ZeroPad);
// Writes the 16 keys of the section in their fixed order.
void SaveSunpoDTL(TIniFile& Ini, const TSunpoDTL& Rec, bool ZeroPad);

// The shortest decimal text that reads back as the same Single ("0.25", "0.1").
std::string SingleToShortText(float Value);
