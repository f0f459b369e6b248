// Reads arbitrary bytes as text pasted or typed into the numeric edit (the clipboard
// and the input method hand over Shift-JIS text the program never chose). The first
// byte picks the edit's settings. Whatever comes in, the kept text must be a number
// text within the edit's limits, normalising it again must change nothing, and its
// display and value must follow from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "components/controls/num_edit_text.h"

namespace {

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

// Digits with at most a leading "-" and one ".", within the limits.
void CheckNumberText(const std::string& Text, const TNumTextRules& Rules) {
  std::size_t points = 0, intDigits = 0, decimals = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '-') {
      Check(i == 0 && Rules.Minus);
    } else if (c == '.') {
      Check(++points == 1 && Rules.DecimalLength > 0);
    } else {
      Check(c >= '0' && c <= '9');
      ++(points ? decimals : intDigits);
    }
  }
  Check(intDigits <= std::size_t(Rules.IntegerLength));
  Check(decimals <= std::size_t(Rules.DecimalLength));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  TNumTextRules rules;
  const std::uint8_t config = Data[0];
  rules.DecimalLength = config & 3;
  rules.IntegerLength = 1 + ((config >> 2) & 7);
  rules.Minus = config & 0x20;
  rules.Comma = config & 0x40;
  rules.DecimalFixed = config & 0x80;
  rules.LeftMark = (config & 1) ? "\x81\x8F" : "";  // the yen sign
  rules.RightMark = (config & 2) ? "mm" : "";
  const std::string pasted(reinterpret_cast<const char*>(Data + 1), Size - 1);

  const std::string text = StripLeadingZeros(NormalizeNumberText(pasted, rules));
  CheckNumberText(text, rules);
  Check(StripLeadingZeros(NormalizeNumberText(text, rules)) == text);
  Check(text.size() <= std::size_t(rules.IntegerLength + rules.DecimalLength + 2));

  const std::string display = FormatNumberDisplay(text, rules);
  Check(display.empty() == (text.empty() && !rules.DecimalFixed));
  const std::string prefix = CaretDisplayPrefix(text, rules);
  Check(prefix.size() <= display.size() + 2);

  const Extended value = NumberTextValue(text);
  Check(value == value);  // never NaN
  const std::string left = TextOnExit(text, config & 0x10);
  CheckNumberText(left, rules);
  Check(NumberTextValue(left) == value);
  return 0;
}
