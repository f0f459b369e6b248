#pragma once
// The standard tables of the drawing environment, read from "Kivad.inb" of the
// settings folder: pens, layer settings, text styles, and eleven attribute sets and
// dimension attribute sets. Two layouts exist: the old fixed one (recognised by its
// 11-byte header) and the tagged one, a 32-bit format number above 100 followed by
// sections of tagged items.

#include <array>
#include <cstdint>
#include <string>

#include "model/environment/draw_data.h"
#include "platform/stream.h"

// One entry of an attribute set: a switch and five small values.
struct TIni_Attr {
  std::array<std::uint8_t, 6> Bytes{};  // byte 0 the switch (0 or 1)
};

// One entry of a dimension attribute set.
struct TIni_SunAttr {
  std::array<std::uint8_t, 8> Bytes{};  // byte 0 a switch (0 or 1)
  double Float1 = 0;
  std::string String1;
  double Float2 = 0;
  double Float3 = 0;
  std::string String2;
  std::string String3;
};

constexpr int AttrSetCount = 31;       // sets 0..30
constexpr int NamedAttrSetCount = 11;  // sets 0..10 carry entry names
using TAttrSet = std::array<TIni_Attr, 256>;
using TSunAttrSet = std::array<TIni_SunAttr, 256>;
using TNameTable = std::array<std::string, 256>;

extern TPenTable IniPens;                  // pens 1..255
extern TNameTable IniPenNames;             // 1..255
extern TLayerTable IniLayers;              // 0..255
extern TNameTable IniLayerNames;           // 0..255, the old layout only
extern TTextStyleTable IniMojiSyu;         // 0..255
extern TNameTable IniMojiSyuNames;         // 1..255
extern std::array<TAttrSet, AttrSetCount> IniAttrSets;
extern std::array<TNameTable, NamedAttrSetCount> IniAttrNames;
extern std::array<TSunAttrSet, AttrSetCount> IniSunAttrSets;
extern std::array<TNameTable, NamedAttrSetCount> IniSunAttrNames;

// The first 11 bytes of an old-layout file: a counted text "1.0.00    ".
extern const std::uint8_t OldInbHeader[11];
constexpr std::int32_t OldInbFormat = 100;

// Reads "Kivad.inb" of the settings folder, when it exists, into the tables. A file
// the end cuts short keeps what was read up to there and throws the platform's
// input/output error (EInOutError).
void LoadEnvInb();
// The same on an open stream positioned at the start of the file.
void ReadEnvInb(TStream& File);

// The items of a tagged file after its format number, until its end: items 1 to 3
// into the tables (with Tables false read and dropped), items 4 and 5 into the
// attribute sets when AttrSets (else passed over value by value), any other item
// number handed to Other (nullptr: passed over, as the closing values 98 and 99 are).
using TInbItemReader = void (*)(TStream& File, std::int32_t Format, std::int64_t Item);
void ReadTaggedInbItems(TStream& File, std::int32_t Format, bool Tables, bool AttrSets, TInbItemReader Other);

// Read one table; a format of 100 or less selects the old layout. With Store false
// the table is read and dropped (the position advances the same way).
void ReadInbPens(TStream& File, std::int32_t Format, bool Store);
void ReadInbLayers(TStream& File, std::int32_t Format, bool Store);
void ReadInbTextStyles(TStream& File, std::int32_t Format, bool Store);
// Set numbers outside 0..30 are read and dropped.
void ReadInbAttrSet(TStream& File, std::int32_t Format, std::int32_t SetNo);
void ReadInbDimAttrSet(TStream& File, std::int32_t Format, std::int32_t SetNo);

// Empties every table.
void ResetBinarySettings();
