/*
 * Turns font files into table entries by reading big-endian fields from a stream. ParseFontFiles
 * opens the listed files, ParseFontStream finds where each face starts, and ParseFont looks up
 * three tables of a face and fills one entry, its names chosen by TNameCollector. The read and
 * seek helpers report damage by throwing EFontFileError, which ParseFontStream turns into false.
 * They all share the stream's single position, so whatever is needed from one place is read before
 * the next seek.
 */
#include "model/text/font_file_parser.h"

#include <QString>

#include "platform/codepage.h"
#include "platform/message_box.h"

namespace {

constexpr std::uint32_t TagCollection = 0x74746366;  // 'ttcf'
constexpr std::uint16_t PlatformMicrosoft = 3;
constexpr std::uint16_t LanguageEnglishUS = 0x409;
constexpr std::uint16_t LanguageJapanese = 0x411;
constexpr std::uint16_t NameFamily = 1;
constexpr std::uint16_t NamePostScript = 6;

void SeekTo(TStream& Stream, std::int64_t Pos) {
  if (!Stream.SetPosition(Pos)) throw EFontFileError("font file: offset outside the file");
}

// Fails before a count drives a loop or an allocation past what the file can hold.
void CheckRemaining(TStream& Stream, std::uint64_t Bytes) {
  if (Bytes > static_cast<std::uint64_t>(Stream.Remaining())) throw EFontFileError("font file: count too large");
}

// T[0] goes into the top byte, as ReadBE32 places the first byte read, so the two compare
// directly: "name" gives 0x6E616D65.
std::uint32_t Tag(const char (&T)[5]) {
  return (std::uint32_t(std::uint8_t(T[0])) << 24) | (std::uint32_t(std::uint8_t(T[1])) << 16) |
         (std::uint32_t(std::uint8_t(T[2])) << 8) | std::uint32_t(std::uint8_t(T[3]));
}

struct TNameRecord {
  std::uint16_t PlatformId, EncodingId, LanguageId, NameId, Length, Offset;
};

// A name string: UTF-16 big-endian, kept in the program's code page.
std::string ReadNameText(TStream& Stream, std::int64_t Pos, std::uint16_t Length) {
  SeekTo(Stream, Pos);
  std::string bytes(Length, '\0');
  if (!Stream.ReadExact(bytes.data(), bytes.size())) throw EFontFileError("font file: name cut short");
  QString text;
  // The bound i + 1 leaves out an odd last byte. The bytes 0x30 0x42 become U+3042.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    text.append(QChar(static_cast<char16_t>((std::uint8_t(bytes[i]) << 8) | std::uint8_t(bytes[i + 1]))));
  return QStringToSjis(text);
}

// The pitch-and-family byte the font system reports for a face, from its PANOSE
// classification: monospaced faces are fixed pitch (and "modern"), others are told
// apart by family kind and serif style.
std::int32_t PitchAndFamilyFromPanose(std::uint8_t FamilyType, std::uint8_t SerifStyle, std::uint8_t Proportion) {
  constexpr std::uint8_t PanoseMonospaced = 9;
  // Proportion is tested before the family kind, so a monospaced script face still gives 0x31 (1 |
  // 0x30).
  if (Proportion == PanoseMonospaced) return PitchFixed | FamilyModern;
  switch (FamilyType) {
    case 3: return PitchVariable | FamilyScript;
    case 4:
    case 5: return PitchVariable | FamilyDecorative;
    default: break;
  }
  // Serif style counts only for family types other than 3 to 5: style 2 gives 0x12, style 11 gives
  // 0x22, style 0 or 1 just 0x02.
  if (SerifStyle >= 2 && SerifStyle <= 10) return PitchVariable | FamilyRoman;
  if (SerifStyle >= 11 && SerifStyle <= 15) return PitchVariable | FamilySwiss;
  return PitchVariable | FamilyDontCare;
}

// Applies one family or PostScript name record to the entry being filled.
struct TNameCollector {
  TFontTable& Entry;
  const std::string& FileName;
  bool IsCollection;
  bool UnicodeFamilySeen = false;
  bool UnicodePostScriptSeen = false;

  std::string FileNameFor(const std::string& Family) const { return IsCollection ? Family + ".ttf" : FileName; }

  // Relies on IsWantedName having filtered R: a family record that is not English is taken as
  // Japanese, and anything else as a PostScript name.
  void Take(const TNameRecord& R, const std::string& Text) {
    const bool unicode = R.EncodingId == 1;
    if (R.NameId == NameFamily && R.LanguageId == LanguageEnglishUS) {
      if (Entry.FontFileName.empty() || R.EncodingId == 1 || R.EncodingId == 2)
        Entry.FontFileName = FileNameFor(Text);
      // Among Unicode records the Japanese name wins in either order: it overwrites an English
      // one, and once it is seen UnicodeFamilySeen keeps the English one out.
      if (Entry.FaceName.empty() || (unicode && !UnicodeFamilySeen)) Entry.FaceName = Text;
      UnicodeFamilySeen = UnicodeFamilySeen || unicode;
      if (Entry.EnglishName.empty()) Entry.EnglishName = Text;
    } else if (R.NameId == NameFamily) {  // Japanese
      if (Entry.FaceName.empty() || unicode) Entry.FaceName = Text;
      UnicodeFamilySeen = UnicodeFamilySeen || unicode;
      if (Entry.EnglishName.empty()) Entry.EnglishName = Text;
      if (Entry.FontFileName.empty()) Entry.FontFileName = FileNameFor(Text);
    } else {  // PostScript name
      // A Unicode record once seen is not overwritten by a later non-Unicode one.
      if (Entry.PostScriptName.empty() || unicode || !UnicodePostScriptSeen) Entry.PostScriptName = Text;
      UnicodePostScriptSeen = UnicodePostScriptSeen || unicode;
    }
  }
};

bool IsWantedName(const TNameRecord& R) {
  return R.PlatformId == PlatformMicrosoft &&
         (R.LanguageId == LanguageEnglishUS || R.LanguageId == LanguageJapanese) &&
         (R.NameId == NameFamily || R.NameId == NamePostScript);
}

// Reads the name table into Entry; false when it holds none of the wanted records.
bool ReadNames(TStream& Stream, std::int64_t NameOffset, TNameCollector& Names) {
  SeekTo(Stream, NameOffset);
  ReadBE16(Stream);  // format
  const std::uint16_t count = ReadBE16(Stream);
  ReadBE16(Stream);  // stringOffset: the strings are taken to follow the records
  // Six 16-bit fields make 12 bytes a record, so a count of 100 needs 1200 bytes left in the
  // stream.
  CheckRemaining(Stream, std::uint64_t(count) * 12);
  std::vector<TNameRecord> records(count);
  for (TNameRecord& r : records) {
    r.PlatformId = ReadBE16(Stream);
    r.EncodingId = ReadBE16(Stream);
    r.LanguageId = ReadBE16(Stream);
    r.NameId = ReadBE16(Stream);
    r.Length = ReadBE16(Stream);
    r.Offset = ReadBE16(Stream);
  }
  // Taken before the first string is read, because ReadNameText moves the stream; record offsets
  // count from here.
  const std::int64_t storage = Stream.Position();
  bool took = false;
  for (const TNameRecord& r : records) {
    if (!IsWantedName(r)) continue;
    Names.Take(r, ReadNameText(Stream, storage + r.Offset, r.Length));
    took = true;
  }
  return took;
}

}  // namespace

std::uint32_t ReadBE32(TStream& Stream) {
  std::uint8_t b[4];
  if (!Stream.ReadExact(b, 4)) throw EFontFileError("font file: cut short");
  // b[0] is widened first, since as an int a value of 0x80 or more would be shifted into the sign
  // bit.
  return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

std::uint16_t ReadBE16(TStream& Stream) {
  std::uint8_t b[2];
  if (!Stream.ReadExact(b, 2)) throw EFontFileError("font file: cut short");
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint8_t ReadByte8(TStream& Stream) {
  std::uint8_t b;
  if (!Stream.ReadExact(&b, 1)) throw EFontFileError("font file: cut short");
  return b;
}

void ParseFont(TStream& Stream, const std::string& FileName, bool IsCollection,
               std::vector<TFontTable>& Entries) {
  ReadBE32(Stream);  // sfnt version
  const std::uint16_t numTables = ReadBE16(Stream);
  ReadBE16(Stream);  // searchRange
  ReadBE16(Stream);  // entrySelector
  ReadBE16(Stream);  // rangeShift
  // -1 marks a table not found; 64 bits keep it apart from every 32-bit offset, 0xFFFFFFFF
  // included.
  std::int64_t nameOffset = -1, headOffset = -1, os2Offset = -1;
  // A false numTables needs no check of its own: nothing is allocated for it, and a read past the
  // end throws.
  for (unsigned i = 0; i < numTables; ++i) {
    const std::uint32_t tag = ReadBE32(Stream);
    ReadBE32(Stream);  // checksum
    const std::uint32_t offset = ReadBE32(Stream);
    ReadBE32(Stream);  // length
    if (tag == Tag("name")) nameOffset = offset;
    if (tag == Tag("head")) headOffset = offset;
    if (tag == Tag("OS/2")) os2Offset = offset;
  }
  // Not treated as damage: ParseFontStream goes on to the next face and can still return true.
  if (nameOffset < 0 || headOffset < 0 || os2Offset < 0) return;

  TFontTable entry;
  TNameCollector names{entry, FileName, IsCollection};
  const bool took = ReadNames(Stream, nameOffset, names);

  SeekTo(Stream, headOffset + 44);
  const std::uint16_t macStyle = ReadBE16(Stream);
  entry.BoldFlag = macStyle & 1;
  entry.ItalicFlag = (macStyle >> 1) & 1;

  // sFamilyClass lies at 30 and the PANOSE bytes start at 32 in every table version.
  SeekTo(Stream, os2Offset + 32);
  const std::uint8_t familyType = ReadByte8(Stream);
  const std::uint8_t serifStyle = ReadByte8(Stream);
  ReadByte8(Stream);  // weight
  const std::uint8_t proportion = ReadByte8(Stream);
  entry.PitchFlags = PitchAndFamilyFromPanose(familyType, serifStyle, proportion);

  // The entry is added last, so damage found while reading this face leaves no half-filled entry
  // behind.
  if (took) Entries.push_back(std::move(entry));
}

bool ParseFontStream(TStream& Stream, const std::string& FileName, std::vector<TFontTable>& Entries) {
  try {
    SeekTo(Stream, 0);
    std::uint8_t head[12];
    if (!Stream.ReadExact(head, sizeof head)) throw EFontFileError("font file: too short");
    SeekTo(Stream, 0);
    if (ReadBE32(Stream) != TagCollection) {
      SeekTo(Stream, 0);
      ParseFont(Stream, FileName, false, Entries);
      return true;
    }
    ReadBE32(Stream);  // version
    const std::uint32_t numFonts = ReadBE32(Stream);
    // The product is formed in 64 bits, since 0x40000000 fonts times 4 would wrap to 0 in 32 bits
    // and pass.
    CheckRemaining(Stream, std::uint64_t(numFonts) * 4);
    std::vector<std::uint32_t> offsets(numFonts);
    // All offsets are read first, as ParseFont leaves the stream elsewhere.
    for (std::uint32_t& o : offsets) o = ReadBE32(Stream);
    for (std::uint32_t o : offsets) {
      SeekTo(Stream, o);
      ParseFont(Stream, FileName, true, Entries);
    }
    return true;
  } catch (const EFontFileError&) {
    return false;
  }
}

void ParseFontFiles(const std::vector<TInstalledFontFile>& List, std::vector<TFontTable>& Entries) {
  for (const TInstalledFontFile& file : List) {
    std::unique_ptr<TStream> stream = OpenFontFile(file.Path);
    if (!stream) continue;
    if (!ParseFontStream(*stream, file.FileName, Entries)) PlatformMessageBeep(TBeepSound::Default);
  }
}
