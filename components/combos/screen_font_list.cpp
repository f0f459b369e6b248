/*
 * Turns the enumerated font faces into a sorted list with kind flags and shares one copy of it.
 * FontKindWord packs the properties of a face into a word, and GetFontKinds unpacks that word into
 * the filter set. The list is built on the first request that finds a GUI application, unless one
 * was installed before, and is kept until replaced or reset.
 */
#include "components/combos/screen_font_list.h"

#include <QGuiApplication>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/font_faces.h"

namespace {

constexpr std::uint8_t cSymbolCharSet = 2;
constexpr std::uint8_t cShiftJisCharSet = 128;

std::shared_ptr<const std::vector<TScreenFont>>& Installed() {
  static std::shared_ptr<const std::vector<TScreenFont>> list;
  return list;
}

}  // namespace

std::uint32_t FontKindWord(const TFontFaceInfo& Face) {
  std::uint32_t word = Face.FontType & 0x7;
  // The vector flag is set only when the type is 0, so a face with any type bit never gets it
  // here.
  if (Face.VectorFont && Face.FontType == 0) word |= fkVector;
  if (Face.FixedPitch) word |= fkFixedPitch;
  word |= static_cast<std::uint32_t>(Face.CharSet) << fkCharSetShift;
  return word;
}

TFontNameFilters GetFontKinds(const TScreenFont& Face) {
  const std::uint32_t w = Face.KindWord;
  // The cast keeps just the eight character set bits above the flags.
  const auto charSet = static_cast<std::uint8_t>(w >> fkCharSetShift);
  TFontNameFilters kinds;
  if (w & fkDeviceType) kinds.Include(fnfDevice);
  if (w & fkVector) kinds.Include(fnfVector);
  if (w & fkRasterType) kinds.Include(fnfRaster);
  if (w & fkTrueTypeType) kinds.Include(fnfTrueType);
  if (w & fkOnPrinter) kinds.Include(fnfPrinter);
  if (charSet == cSymbolCharSet) kinds.Include(fnfSymbolFont);
  if (charSet == cShiftJisCharSet) kinds.Include(fnfJapanese);
  if (w & fkFixedPitch) kinds.Include(fnfFixedPitch);
  // Windows marks the faces for vertical writing with a leading "@".
  if (!Face.Name.empty() && Face.Name[0] == '@') kinds.Include(fnfLyingFont);
  return kinds;
}

std::vector<TScreenFont> BuildScreenFontList(const std::vector<TFontFaceInfo>& Faces) {
  std::vector<TScreenFont> list;
  list.reserve(Faces.size());
  for (const TFontFaceInfo& face : Faces) {
    // The first of several adjacent reports wins, so the entry's word carries the character set of
    // that report alone.
    TScreenFont entry{face.FaceName, SjisToQString(face.FaceName), FontKindWord(face), {}};
    // A face is reported once per character set, one report after the other.
    if (!list.empty() && list.back().Face.compare(entry.Face, Qt::CaseInsensitive) == 0) continue;
    list.push_back(std::move(entry));
  }
  std::stable_sort(list.begin(), list.end(), [](const TScreenFont& a, const TScreenFont& b) {
    return a.Face.compare(b.Face, Qt::CaseInsensitive) < 0;
  });
  // Every face counts as available on the printer; none is printer-only.
  for (TScreenFont& entry : list) {
    // The printer flag has to be set before GetFontKinds reads the word, or fnfPrinter would be
    // missing from Kinds.
    entry.KindWord |= fkOnPrinter;
    entry.Kinds = GetFontKinds(entry);
  }
  return list;
}

// Callers share ownership, so a list they hold survives a later install or reset. An installed
// list is returned even without a GUI application.
std::shared_ptr<const std::vector<TScreenFont>> SharedScreenFontList() {
  std::shared_ptr<const std::vector<TScreenFont>>& list = Installed();
  // Faces are known only to a GUI application; without one nothing is kept, so a later
  // application still builds the real list.
  static const auto none = std::make_shared<const std::vector<TScreenFont>>();
  if (!list && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return none;
  if (!list) list = std::make_shared<const std::vector<TScreenFont>>(BuildScreenFontList(EnumerateFontFaces()));
  return list;
}

// The reference does not keep the list alive; code that spans an install or reset should hold the
// shared pointer instead.
const std::vector<TScreenFont>& ScreenFontList() { return *SharedScreenFontList(); }

void InstallScreenFontList(std::vector<TScreenFont> List) {
  // Entries are stored as given: they are not sorted, and Kinds is not derived again from
  // KindWord.
  Installed() = std::make_shared<const std::vector<TScreenFont>>(std::move(List));
}

void ResetScreenFontList() { Installed().reset(); }
