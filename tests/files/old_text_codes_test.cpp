// The old formatted-text codes rewritten into the current ones.
#include <gtest/gtest.h>

#include <stdexcept>

#include "files/old_text_codes.h"

namespace {

// The expected ratios follow from the arguments: \H6 divided by 3 becomes \H2x, while \H3 gives a
// ratio of 1 and is dropped, as is \W2 against the 2.
TEST(OldTextCodes, Conversions) {
  struct TCase {
    const char* In;
    const char* Out;
  };
  // Height 2, width 3, spacing 0.5.
  for (const TCase& c : {TCase{"plain 文字", "plain 文字"}, TCase{"a\\RP;b", "a\\C257;b"}, TCase{"\\RB;x", "\\C0;x"},
                         TCase{"\\RS;x", "x"}, TCase{"\\RL;x", "\\C256;x"}, TCase{"\\E0.5;a\\E0.5;b", "\\T-1;ab"},
                         TCase{"a\\\\b", "a\\b"}, TCase{"\\{x\\}", "\\{x\\}"}, TCase{"\\Px", "\\Px"},
                         TCase{"\\H3;a", "a"}, TCase{"\\H6;a", "\\H2x;a"}, TCase{"{\\W2;ab}", "{ab}"},
                         TCase{"ab\\H5", "ab5"}}) {
    std::string out;
    ParseTextFormatCodes(c.In, out, 2, 3, 0.5);
    EXPECT_EQ(out, c.Out) << c.In;
  }
  std::string out;
  // An empty number is an error, unlike the unterminated \H5 in the table, which merely loses its
  // backslash and letter.
  EXPECT_THROW(ParseTextFormatCodes("\\W;x", out, 2, 3, 0.5), std::invalid_argument);
}

}  // namespace
