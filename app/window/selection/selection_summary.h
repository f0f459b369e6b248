#pragma once
// The selected elements of a drawing array, kept beside it so that the status counts
// after a pick read the selected records only instead of every record.
//
// The summary lists every element whose selection value is not 0 (it may also list
// elements cleared since: readers skip those). It is trusted only for the array it was
// built for, and only until Invalidate(): the pick keeps it up to date as it marks, and
// every other change of selection values goes through the drawing window, which
// invalidates it; the next count rebuilds it with one pass over the array.

#include <cstdint>
#include <vector>

#include "model/records/cad_rec.h"

class TSelectionSummary {
public:
  bool ValidFor(const TAry_CadRec& Elements) const;
  // One pass over the array: every element with a selection value becomes listed.
  void Rebuild(const TAry_CadRec& Elements);
  // The pick gave element Index a selection value (listing it twice does no harm).
  void Noted(std::int32_t Index);
  void Invalidate();
  // Every selection value of the array was just cleared: nothing is listed, and the
  // summary is trusted again without a pass.
  void ClearedAll(const TAry_CadRec& Elements);
  // The listed elements still selected, in array order, each once.
  const std::vector<std::int32_t>& Selected(const TAry_CadRec& Elements);

private:
  // Trusts the list, sorted, for this array from now on.
  void BindTo(const TAry_CadRec& Elements);

  std::vector<std::int32_t> Listed;
  bool Sorted = true;
  bool Valid = false;
  std::int32_t BuiltCount = -1;
  const TCadRec* BuiltData = nullptr;
};
