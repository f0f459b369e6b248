#pragma once
// Which screen faces a font-name list shows.

#include <vector>

#include "components/combos/font_name_list.h"
#include "components/combos/screen_font_list.h"

// The faces of Source to list, in order (pointers into Source): a face in Visible always; else none in
// Invisible, none with a kind from fnfPrinter on that Collect lacks (fnfPrinter counts
// only for printer-only faces), one of the four font types that Collect has, and every
// kind of Exclusive.
std::vector<const TScreenFont*> FilterFontNames(const std::vector<TScreenFont>& Source, const TFontNameList& Visible,
                                         const TFontNameList& Invisible, TFontNameFilters Exclusive,
                                         TFontNameFilters Collect);
