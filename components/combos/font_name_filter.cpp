#include "components/combos/font_name_filter.h"

namespace {

constexpr TFontNameFilter cOptionalKinds[] = {fnfPrinter, fnfSymbolFont, fnfJapanese, fnfFixedPitch, fnfLyingFont};
constexpr TFontNameFilter cAllKinds[] = {fnfDevice,     fnfVector,   fnfRaster,     fnfTrueType, fnfPrinter,
                                         fnfSymbolFont, fnfJapanese, fnfFixedPitch, fnfLyingFont};

bool PassesFilters(const TScreenFont& Face, TFontNameFilters Exclusive, TFontNameFilters Collect) {
  TFontNameFilters kinds = GetFontKinds(Face);
  if (!(Face.KindWord & fkPrinterOnly)) kinds.Exclude(fnfPrinter);
  for (TFontNameFilter k : cOptionalKinds)
    if (kinds.Contains(k) && !Collect.Contains(k)) return false;
  if (!TFontNameFilters::FromBits(Collect.Bits() & kinds.Bits()).Intersects(BasicFontKinds)) return false;
  for (TFontNameFilter k : cAllKinds)
    if (Exclusive.Contains(k) && !kinds.Contains(k)) return false;
  return true;
}

}  // namespace

std::vector<TScreenFont> FilterFontNames(const std::vector<TScreenFont>& Source, const TFontNameList& Visible,
                                         const TFontNameList& Invisible, TFontNameFilters Exclusive,
                                         TFontNameFilters Collect) {
  std::vector<TScreenFont> listed;
  listed.reserve(Source.size());
  for (const TScreenFont& face : Source) {
    const bool shown = !Visible.Empty() && Visible.Contains(face.Face);
    if (!shown && ((!Invisible.Empty() && Invisible.Contains(face.Face)) || !PassesFilters(face, Exclusive, Collect)))
      continue;
    listed.push_back(face);
  }
  return listed;
}
