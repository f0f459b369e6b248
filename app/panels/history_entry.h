#pragma once
// The text of a history entry: a value ("12.5") or a pair ("100, 50"), as menus may
// show it with an access-key "&" put in.

#include <string>

struct THistoryValues {
  bool Ok = false;
  double First = 0, Second = 0;
  std::string BadText;  // the part that is no number
};

// The caption without its first "&", read as one value, or as a pair split at the first
// comma (blanks around each part accepted; without a comma the whole text is both).
// Both parts are converted before the caller writes anything.
THistoryValues ParseHistoryEntry(const std::string& Caption, bool Pair);

// "X, Y" with the shortest text of each value.
std::string PairHistoryEntry(double X, double Y);
