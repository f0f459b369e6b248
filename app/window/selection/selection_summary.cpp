/*
 * Keeps the numbers of selected records in a list that picks only append to, leaving sorting,
 * duplicates and deselected records to the next read.
 */
#include "app/window/selection/selection_summary.h"

#include <algorithm>

bool TSelectionSummary::ValidFor(const TAry_CadRec& Elements) const {
  // An empty array has no first record to take the address of, so its count alone decides.
  return Valid && BuiltCount == Elements.Count() && (BuiltCount == 0 || BuiltData == &Elements[1]);
}

void TSelectionSummary::Rebuild(const TAry_CadRec& Elements) {
  Listed.clear();
  for (std::int32_t i = 1; i <= Elements.Count(); ++i)
    if (Elements[i].Attr.Tag != 0) Listed.push_back(i);
  BindTo(Elements);
}

void TSelectionSummary::ClearedAll(const TAry_CadRec& Elements) {
  Listed.clear();
  BindTo(Elements);
}

void TSelectionSummary::BindTo(const TAry_CadRec& Elements) {
  Sorted = true;
  Valid = true;
  BuiltCount = Elements.Count();
  BuiltData = BuiltCount > 0 ? &Elements[1] : nullptr;
}

void TSelectionSummary::Noted(std::int32_t Index) {
  // Nothing is lost by dropping the note: Rebuild finds the record by its Tag.
  if (!Valid) return;
  // Equal counts as unsorted too: 3, 7 and then 7 again leads Selected to sort and drop the second
  // 7.
  if (!Listed.empty() && Index <= Listed.back()) Sorted = false;
  Listed.push_back(Index);
}

void TSelectionSummary::Invalidate() {
  Valid = false;
  Listed.clear();
}

// Check ValidFor first, since the listed numbers index Elements directly; the returned reference
// is to the member list, which later calls change.
const std::vector<std::int32_t>& TSelectionSummary::Selected(const TAry_CadRec& Elements) {
  if (!Sorted) {
    std::sort(Listed.begin(), Listed.end());
    Listed.erase(std::unique(Listed.begin(), Listed.end()), Listed.end());
    Sorted = true;
  }
  // Elements cleared since they were listed leave the list here, so it never grows
  // beyond what was selected at once.
  Listed.erase(std::remove_if(Listed.begin(), Listed.end(), [&](std::int32_t i) { return Elements[i].Attr.Tag == 0; }),
               Listed.end());
  return Listed;
}
