#pragma once
// The program's list of screen font faces for font-name lists: every face once, sorted,
// each with a kind word telling its font type, pitch, character set and whether the
// printer has it. Built from the installed faces the first time it is asked for.

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct TFontFaceInfo;

// The kinds a font-name list filters by; a set of them is TFontNameFilters.
enum TFontNameFilter : std::uint8_t {
  fnfDevice,
  fnfVector,
  fnfRaster,
  fnfTrueType,
  fnfPrinter,
  fnfSymbolFont,
  fnfJapanese,
  fnfFixedPitch,
  fnfLyingFont,  // vertical writing: the name begins with "@"
};

class TFontNameFilters {
public:
  constexpr TFontNameFilters() = default;
  constexpr TFontNameFilters(std::initializer_list<TFontNameFilter> Kinds) {
    for (TFontNameFilter k : Kinds) Set |= Bit(k);
  }
  static constexpr TFontNameFilters FromBits(std::uint16_t Bits) {
    TFontNameFilters s;
    s.Set = Bits & 0x1FF;
    return s;
  }
  constexpr std::uint16_t Bits() const { return Set; }
  constexpr bool Contains(TFontNameFilter K) const { return (Set & Bit(K)) != 0; }
  constexpr bool Intersects(TFontNameFilters Other) const { return (Set & Other.Set) != 0; }
  constexpr void Include(TFontNameFilter K) { Set |= Bit(K); }
  constexpr void Exclude(TFontNameFilter K) { Set &= static_cast<std::uint16_t>(~Bit(K)); }
  constexpr bool operator==(TFontNameFilters Other) const { return Set == Other.Set; }
  constexpr bool operator!=(TFontNameFilters Other) const { return Set != Other.Set; }

private:
  static constexpr std::uint16_t Bit(TFontNameFilter K) { return static_cast<std::uint16_t>(1u << K); }
  std::uint16_t Set = 0;
};

// The four font types, of which an exclusive filter names at most one.
inline constexpr TFontNameFilters BasicFontKinds{fnfDevice, fnfVector, fnfRaster, fnfTrueType};

// Bits of the kind word.
enum : std::uint32_t {
  fkRasterType = 0x1,
  fkDeviceType = 0x2,
  fkTrueTypeType = 0x4,
  fkVector = 0x200,
  fkFixedPitch = 0x400,
  fkPrinterOnly = 0x800,
  fkCharSetShift = 16,  // bits 16..23: the character set
  fkOnPrinter = 0x80000000u,
};

struct TScreenFont {
  std::string Name;    // Shift-JIS, as the program stores face names
  QString Face;        // the same name for Qt
  std::uint32_t KindWord = 0;
  TFontNameFilters Kinds;  // GetFontKinds of the entry, kept for the filters
};

// The kind word of an enumerated face (not yet marked as available on the printer).
std::uint32_t FontKindWord(const TFontFaceInfo& Face);
// The kinds of a face, fnfPrinter included.
TFontNameFilters GetFontKinds(const TScreenFont& Face);

// The list, built from EnumerateFontFaces on first use (empty without a GUI application).
const std::vector<TScreenFont>& ScreenFontList();
// The same list, kept alive for holders of pointers into it past a later replacement.
std::shared_ptr<const std::vector<TScreenFont>> SharedScreenFontList();
// Builds the list from faces in enumeration order: a face equal to the one added just
// before it (case ignored) is skipped, the rest sorted by name (case ignored), and
// every face marked as available on the printer.
std::vector<TScreenFont> BuildScreenFontList(const std::vector<TFontFaceInfo>& Faces);
// Replaces the program's list (tests and a later refresh).
void InstallScreenFontList(std::vector<TScreenFont> List);
// Forgets the list; the next ScreenFontList builds it again.
void ResetScreenFontList();
