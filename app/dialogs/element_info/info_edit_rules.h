#pragma once
// The rules of "要素情報" that need no widget: reading the numbers of list entries,
// which numeric rows the OK check tests and what each accepts, the message of the
// refused rows, and the line pattern a line-style entry names.

#include <cstdint>
#include <string>
#include <vector>

#include "model/environment/line_patterns.h"

// The decimal integer in the first Count bytes of an entry, blanks trimmed (" 4．実線"
// with 2 gives 4); 0 when there is none.
std::int32_t InfoLeadNumber(const std::string& Entry, std::size_t Count);
// The pen number of a pen entry: its bytes 5 to 7 ("Pen.  7 [0.13mm]" gives 7).
std::int32_t InfoPenNumber(const std::string& Entry);

// A numeric row of the OK check: a real (finite, at most MaxReal in size) or an
// integer within Min .. Max.
struct TInfoNumberRow {
  const char* Name;
  bool Integer;
  std::int64_t Min;
  std::int64_t Max;
};
constexpr double InfoMaxReal = 1e15;
const std::vector<TInfoNumberRow>& InfoNumberRows();
// Whether a marked row's value may be written: an emptied row may not, as it would
// leave its field as it was while the row claims a change.
bool InfoNumberFits(const TInfoNumberRow& Row, const std::string& Value);
// The keys joined by ", ", a new line (carriage return) whenever the run passes 50
// bytes, then "不正な値が設定されています"; "" for no keys.
std::string InvalidValuesMessage(const std::vector<std::string>& Keys);

// The index of the line pattern that line-style entry N (10 and on) names, walking the
// patterns as the list was built (patterns 6 .. Count without "|"); 0 when the list
// has no such entry.
std::int32_t InfoPatternOfEntry(std::int32_t N, const TLinePatTable& Pats, std::int32_t Count);
