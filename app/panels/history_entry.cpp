/*
 * Converts between the text of a history menu item and its one or two numbers.
 */
#include "app/panels/history_entry.h"

#include <cmath>

#include "platform/float_text.h"

namespace {
bool ReadValue(const std::string& Text, double& Value, std::string& Bad) {
  double v = 0;
  if (TryStrToFloat(Text, v) && std::isfinite(v)) {
    Value = v;
    return true;
  }
  Bad = Text;
  return false;
}
}  // namespace

THistoryValues ParseHistoryEntry(const std::string& Caption, bool Pair) {
  std::string text = Caption;
  // Drops the first ampersand, which menus use to mark a shortcut letter: "&10" is read as "10".
  if (const std::size_t amp = text.find('&'); amp != std::string::npos) text.erase(amp, 1);
  THistoryValues v;
  if (!Pair) {
    v.Ok = ReadValue(text, v.First, v.BadText);
    return v;
  }
  const std::size_t comma = text.find(',');
  // Without a comma the one text serves as both values, so "5" gives 5 and 5.
  const std::string first = comma == std::string::npos ? text : text.substr(0, comma);
  const std::string second = comma == std::string::npos ? text : text.substr(comma + 1);
  v.Ok = ReadValue(first, v.First, v.BadText) && ReadValue(second, v.Second, v.BadText);
  return v;
}

std::string PairHistoryEntry(double X, double Y) { return FloatToStrGeneral(X) + ", " + FloatToStrGeneral(Y); }
