#include "components/combos/font_name_filter.h"

namespace {

// The kinds from fnfPrinter on, which a face may have only when they are collected.
constexpr std::uint16_t cOptionalKinds =
    TFontNameFilters{fnfPrinter, fnfSymbolFont, fnfJapanese, fnfFixedPitch, fnfLyingFont}.Bits();

bool PassesFilters(const TScreenFont& Face, TFontNameFilters Exclusive, TFontNameFilters Collect) {
  TFontNameFilters kinds = Face.Kinds;
  if (!(Face.KindWord & fkPrinterOnly)) kinds.Exclude(fnfPrinter);
  const std::uint16_t have = kinds.Bits();
  if (have & cOptionalKinds & ~Collect.Bits()) return false;  // a kind not collected
  if (!(have & Collect.Bits() & BasicFontKinds.Bits())) return false;  // no collected font type
  return (Exclusive.Bits() & ~have) == 0;  // every exclusive kind
}

}  // namespace

std::vector<const TScreenFont*> FilterFontNames(const std::vector<TScreenFont>& Source, const TFontNameList& Visible,
                                         const TFontNameList& Invisible, TFontNameFilters Exclusive,
                                         TFontNameFilters Collect) {
  std::vector<const TScreenFont*> listed;
  listed.reserve(Source.size());
  for (const TScreenFont& face : Source) {
    const bool shown = !Visible.Empty() && Visible.Contains(face.Face);
    if (!shown && ((!Invisible.Empty() && Invisible.Contains(face.Face)) || !PassesFilters(face, Exclusive, Collect)))
      continue;
    listed.push_back(&face);
  }
  return listed;
}
