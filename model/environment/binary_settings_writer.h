#pragma once
// Writing the binary settings files back in the forms binary_settings.h and
// scale_list.h read: "Kivad.inb" (format 101: tagged items 1 to 5) and
// "ScaleList.inb" ("2.0.00" layout). Each file is built whole in memory and then saved
// atomically, so a failure leaves the previous file byte for byte.

#include <cstdint>
#include <string>

#include "model/records/tagged_item.h"
#include "platform/stream.h"

constexpr std::int32_t InbFormat = 101;

// The line widths the tables start from, in millimetres: the pens graded as drafting
// pens are (pen 1 the finest, each next one the next standard width, pens past the
// ninth repeating the grades), every layer a medium line. The shipped settings and the
// reset both take these; scripts/make_default_settings.py reads them from here.
constexpr double DefaultPenWidths[9] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.4, 2.0};
constexpr double DefaultLayerWidth = 0.25;
// The default width of pen PenNo (1..255).
constexpr double DefaultPenWidth(int PenNo) { return DefaultPenWidths[(PenNo - 1) % 9]; }

// Puts the pen, layer, text-style, attribute-set and dimension-attribute-set tables
// to the values the settings programs start from, those of the shipped Kivad.inb (and
// empties the layer texts).
void ResetEnvTables();

// One counted text: cut at a character boundary to at most 255 bytes.
bool WriteFilePChar(TStream& File, const std::string& Text);
// Tag, then the value in the form the tag's range fixes (tags 700..709 and those of
// no range are written alone). False when the stream did not take it.
bool WriteTaggedValue(TStream& File, std::uint16_t Tag, const TTaggedValue& Value);

// The tagged items of the tables: item 1 pens, 2 layers, 3 text styles, 4 attribute
// set SetNo, 5 dimension attribute set SetNo (0..10).
void WriteInbPens(TStream& File);
void WriteInbLayers(TStream& File);
void WriteInbTextStyles(TStream& File);
void WriteInbAttrSet(TStream& File, std::int32_t SetNo);
void WriteInbDimAttrSet(TStream& File, std::int32_t SetNo);
// Items 1, 2, 3, then 4 and 5 for each set 0..10 in turn.
void WriteInbTables(TStream& File);

// Saves Bytes as the whole file FileName (atomically, its folder created when
// missing); a failure throws EInOutError naming the file.
void SaveStreamToFile(const std::string& FileName, const TMemoryStream& Bytes);

// Writes "Kivad.inb" of the settings folder: the format number, then WriteInbTables.
void SaveEnvInb();
// The bytes SaveEnvInb writes, appended to Out.
void BuildEnvInb(TMemoryStream& Out);
// Writes "ScaleList.inb": the header, the count (the last position whose denominator
// or factor is not 0), then per position the denominator and the factor as texts.
void SaveScaleList();
// The bytes SaveScaleList writes, appended to Out.
void BuildScaleList(TMemoryStream& Out);
