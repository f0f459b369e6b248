#pragma once
// Reads the names, style and pitch of the faces in TrueType font files (.ttf, and .ttc
// collections) for the font table.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/text/font_table.h"
#include "platform/font_files.h"
#include "platform/stream.h"

// A font file ended early or pointed outside itself.
class EFontFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Big-endian reads at the stream's position; EFontFileError on a short read.
std::uint32_t ReadBE32(TStream& Stream);
std::uint16_t ReadBE16(TStream& Stream);
std::uint8_t ReadByte8(TStream& Stream);

// Appends one entry per face of the file (FileName: its name without folder). A face
// without 'name', 'head' or 'OS/2' table, or without a family or PostScript name in
// English or Japanese, adds nothing. False when the file is damaged; the faces read
// before the damage stay appended.
bool ParseFontStream(TStream& Stream, const std::string& FileName, std::vector<TFontTable>& Entries);

// The face at the stream's position (an offset table). PitchFlags gets the pitch and
// family the face's OS/2 table describes. Throws EFontFileError on damage.
void ParseFont(TStream& Stream, const std::string& FileName, bool IsCollection,
               std::vector<TFontTable>& Entries);

// Parses every file of the list; a file that cannot be opened is skipped, a damaged
// one sounds the beep.
void ParseFontFiles(const std::vector<TInstalledFontFile>& List, std::vector<TFontTable>& Entries);
