#pragma once
// The table of installed TrueType faces: for every face the name it is selected by
// (its Japanese family name when it has one), its English family name, PostScript
// name, file name, style and pitch, and each face a second time with "@" for vertical
// writing. Formatted-text codes, the exchange formats and the PDF writer translate
// between these names through the lookups below.

#include <cstdint>
#include <string>
#include <vector>

struct TFontTable {
  std::int32_t PitchFlags = 0;  // 0x8000 | the face's pitch-and-family byte
  std::string FaceName;         // the name that selects the face
  std::string FontFileName;     // file name; for a face of a collection its family + ".ttf"
  std::string PostScriptName;
  std::string EnglishName;      // first English family name (or the Japanese one)
  std::string FaceNameLower;
  std::string EnglishNameLower;
  std::uint8_t UsedFlag = 0;    // 1 once a face-name or any-name lookup found it
  std::uint8_t BoldFlag = 0;
  std::uint8_t ItalicFlag = 0;
  std::uint8_t VariablePitch = 0;
};

// Bits of the pitch-and-family byte (as in a Windows LOGFONT) and the mark of PitchFlags.
enum : std::int32_t {
  PitchFixed = 1,
  PitchVariable = 2,
  FamilyDontCare = 0x00,
  FamilyRoman = 0x10,
  FamilySwiss = 0x20,
  FamilyModern = 0x30,
  FamilyScript = 0x40,
  FamilyDecorative = 0x50,
  PitchFlagsMark = 0x8000,
};

// Builds the table from the installed font files (called once, by the main window).
void BuildFontTable();

// The entry whose FaceName is Name (exact). Missing: the default entry with Name as
// FaceName and EnglishName and VariablePitch 1; with Mode 1 an all-empty entry.
void GetFontTableByFaceName(const std::string& Name, std::uint8_t Mode, TFontTable& Entry);
// The entry whose English or face name is Name, case ignored. Missing: the default
// entry with Name as FaceName and EnglishName and VariablePitch 1.
void GetFontTableByAnyName(const std::string& Name, TFontTable& Entry);
// The entries the two lookups above copy out, moved to the faces in use the same way,
// in place (valid until the table is installed or emptied again, whatever other
// lookups do meanwhile, on any thread); null where they give the entry for a missing
// face. Lookups made for every text use these: the copy of an entry's strings cost
// more than the search.
const TFontTable* FindFontTableByFaceName(const std::string& Name);
const TFontTable* FindFontTableByAnyName(const std::string& Name);
// The entry whose English name is Name, case ignored; the default entry when missing.
// Unlike the two lookups above it does not move the entry to the faces in use.
void GetFontTableByEnglishName(const std::string& Name, TFontTable& Entry);

// Whether an entry's FaceName is Name (exact); unlike the lookups above it moves nothing.
bool FontTableHasFace(const std::string& Name);

// The MS Gothic entry every failed lookup starts from ("@" forms for "@" names).
TFontTable DefaultFontTableEntry(const std::string& RequestedName);

// A copy of the valid entries; those in use stand at the front in the order they were
// first found. The lookups may be made on several threads at once.
std::vector<TFontTable> FontTableItems();
int FontTableCount();
// Marks the entry at place Index of FontTableItems' order used and moves it behind the
// entries already in use; its new place.
int PromoteEntry(int Index);

// The steps of BuildFontTable, in order, for callers that build from other sources.
// Adds the Windows Japanese faces ("ＭＳ ゴシック" ...) as copies of the installed faces
// that stand in for them, unless a face of that name is installed itself.
void AddWindowsJapaneseFaces(std::vector<TFontTable>& Entries);
// Fills the lower-case names and appends the "@" twin of every entry.
void AddVerticalTwins(std::vector<TFontTable>& Entries);
// Keeps only the faces the font system can select by FaceName, in order, and marks
// their PitchFlags and VariablePitch.
void KeepSelectableFaces(std::vector<TFontTable>& Entries);
// Replaces the table.
void InstallFontTable(std::vector<TFontTable> Entries);

// Empties the table (as before BuildFontTable).
void ResetFontTable();
