#include "exchange/dxf/dxf_text_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string_view>

#include "dxf_test_support.h"
#include "exchange/dxf/dxf_import_state.h"
#include "model/environment/main_settings.h"
#include "model/records/cad_rec.h"

namespace {

struct TTextCase {
  const char* In;
  const char* Out;
  bool Result = true;
};

}  // namespace

using DxfTextDecodingTest = DxfTest;

TEST_F(DxfTextDecodingTest, Utf8SwitchFollowsTheVersion) {
  struct { const char* Version; std::int32_t Setting; bool Utf8; } cases[] = {
      {"AC1021", 1021, true}, {"ac1021", 1024, true},  // AC1021 whatever the setting
      {"AC1024", 1021, true}, {"AC1018", 1021, false}, {"AC1018", 1018, true},
      {"AC10xx", 1000, false}, {"AC", 0, false},       {"R12", 0, false},
      {"", 0, false},
  };
  for (const auto& c : cases) {
    DrawingSettings.InDxfUtfVer = c.Setting;
    DxfAcadVer = c.Version;
    DxfUtf8Text = !c.Utf8;
    CheckDxfUtf8Version();
    EXPECT_EQ(DxfUtf8Text, c.Utf8) << c.Version << " with " << c.Setting;
  }
}

TEST_F(DxfTextDecodingTest, CharacterEscapes) {
  const TTextCase cases[] = {
      {"\\U+00B0", "°"},
      {"\\U+2205", "φ"},                  // the empty set, which Shift-JIS lacks
      {"\\U+003F", "?"},
      {"x\\U+0E01y", "x\\U+0E01y"},       // a Thai letter stays as written
      {"\\U+41G", "\\U+41G"},             // cut short by a letter
      {"\\\\U+0041", "\\\\U+0041"},       // a doubled backslash is no escape
      {"\\U+00B0\\", "°"},                // a lone backslash at the end is dropped
      {"A\\U+00", "A"},                   // so is an incomplete escape
      {"\\U00041\\U+00B0", "A°"},         // five digits without the "+" also convert
      {"\\U00041", "\\U00041"},           // (but alone they do not call for the scan)
      {"\\M+193FA", "日"},                 // Shift-JIS bytes
      {"\\M+18540", "\\M+18540"},         // an undefined Shift-JIS pair
      {"\\M+9A4A1", "\\M+9A4A1"},         // no such code page
      {"\\U+00B0\\P\\M+1", "°\\P"},
      {"図\\U+00B0面", "図°面"},
      {"\\U+\\U+00B0", "\\U+\\U+00B0"},   // a backslash ends the first escape as written
      {"\\U+00+0", "\\U+00+0"},           // so does a second "+"
      {"plain \\M text", "plain \\M text"},  // no "\U+" or "\M+": left alone
  };
  for (const TTextCase& c : cases) {
    std::string t = c.In;
    DecodeDxfEscapes(t);
    EXPECT_EQ(t, c.Out) << c.In;
  }
}

TEST_F(DxfTextDecodingTest, TextAndAttribCleaner) {
  const TTextCase cases[] = {
      {"%%c50", "Φ50"},      {"%%C50", "Φ50"},     {"100%%%", "100%"},   {"%%uABC%%u", "ABC"},
      {"A\\0B", "AB"},       {"A\\\\0B", "A\\\\0B"}, {"30%%d", "30°"},     {"%%p0.5", "±0.5"},
      {"%%127%%128%%129", "°±Φ"}, {"\\OA\\U", "A"}, {"\\u", "\\u"},      {"", ""},
      {"{\\}", "{\\}"},      // braces belong to the other cleaners
      {"表\\0", "表"},        // a trail byte 0x5C is no backslash
  };
  for (const TTextCase& c : cases) {
    std::string t = c.In;
    EXPECT_TRUE(DecodeDxfText(t));
    EXPECT_EQ(t, c.Out) << c.In;
  }
}

TEST_F(DxfTextDecodingTest, DimensionTextCleaner) {
  const TTextCase cases[] = {
      {"{\\H2.5;<>}", "<>", true}, {"%%c<>", "Φ<>", true},   {"ABC", "ABC", false},
      {"", "", true},              {"{}", "", true},           {"\\S1/2;mm", "mm", false},
      {"\\Fgdt;X", "X", false},    {"\\C1", "", true},         {"\\{A\\}", "{A}", false},
      {"A\\\\B", "A\\B", false},   {"\\^I<>", "\\^I<>", true}, {"{A{B}C}", "ABC}", false},
      {"<>\r\nmm\nA", "<>\\Pmm\\PA", true},  // a line feed breaks the line as \P does
  };
  for (const TTextCase& c : cases) {
    std::string t = c.In;
    EXPECT_EQ(DecodeDxfDimText(t), c.Result) << c.In;
    EXPECT_EQ(t, c.Out) << c.In;
  }
}

TEST_F(DxfTextDecodingTest, DimensionMeasurementReplacesEveryPlaceholder) {
  struct { const char* Template; const char* Value; const char* Result; } cases[] = {
      {"R<>", "12.5", "R12.5"}, {"<> x <>", "3", "3 x 3"}, {"<>", "<<>>", "<<>>"},
      {"A<>", "<>", "A<>"},     {"none", "1", "none"},
  };
  for (const auto& c : cases) {
    std::string r = "stale";
    ReplaceDimMeasurement(c.Template, c.Value, r);
    EXPECT_EQ(r, c.Result) << c.Template;
  }
}

TEST_F(DxfTextDecodingTest, MTextCleaner) {
  TCadRec rec;
  rec.Height = 5;
  rec.Width = 5;
  const TTextCase cases[] = {
      {"\\H2.5;ABC", "\\H0.5x;ABC", false},
      {"\\H2x;ABC", "\\H2x;ABC", false},
      {"\\W0.8;AB", "\\W0.8;AB", false},
      {"\\Farial|b0;AB", "AB", false},
      {"\\PAB", "\\PAB", false},
      {"A\\\\B", "A\\B", false},
      {"{\\H10;A}B", "{\\H2x;A}B", false},
      {"\\H10\\H5;A", "\\H2x;\\H1x;A", false},  // a backslash also ends a height code
      {"\\T2;A", "\\T2;A", false},
      {"%%c<>", "Φ<>", true},
      {"", "", true},
      {"{}", "", true},
      {"\\M+193FA\\M+2A4A1", "日\\M+2A4A1", false},  // only Shift-JIS escapes here
      {"A\\", "A", false},                          // the escape step drops a lone backslash
      // A line feed (the reader's "^J") breaks the line as \P does, CR LF once; other
      // control characters stay.
      {"Xxp\nabc", "Xxp\\Pabc", false},
      {"a\r\nb\n\nc\r\td", "a\\Pb\\P\\Pc\r\td", false},
  };
  for (const TTextCase& c : cases) {
    std::string t = c.In;
    EXPECT_EQ(DecodeDxfMText(t, rec), c.Result) << c.In;
    EXPECT_EQ(t, c.Out) << c.In;
  }
  std::string kanji = "\\H漢;A";
  EXPECT_THROW(DecodeDxfMText(kanji, rec), std::invalid_argument);
}

// Each code is replaced at most 101 times per pass (the listed pass, then the upper-cased
// one), as though the text were searched anew after each replacement. A long text full
// of codes (a pasted document: half a megabyte, 150 of each code) must still be cleaned
// in one pass over it, not one pass per replacement: that took some ten seconds.
TEST_F(DxfTextDecodingTest, LongTextsFullOfCodesAreCleanedQuickly) {
  const char* const codes[] = {"%%d", "%%127", "%%p", "%%128", "%%c", "%%129", "%%%",
                               "%%o", "%%u",  "\\0", "\\o",   "\\U"};
  std::string text;
  for (int n = 0; n < 150; ++n)
    for (const char* code : codes) text += std::string(code) + " 穴" + std::string(280, 'x') + "\\P";
  const auto count = [](std::string_view In, std::string_view What) {
    int n = 0;
    for (std::size_t at = In.find(What); at != std::string_view::npos; at = In.find(What, at + What.size())) ++n;
    return n;
  };
  TCadRec rec;
  rec.Height = 5;
  rec.Width = 5;
  std::string plain, dim, mtext;
  // The fastest of three rounds, so that a busy machine does not make it look slow: one
  // pass per replacement takes some ten seconds each round.
  double fastest = 1e9;
  for (int round = 0; round < 3; ++round) {
    plain = dim = mtext = text;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(DecodeDxfText(plain));
    EXPECT_FALSE(DecodeDxfDimText(dim));
    EXPECT_FALSE(DecodeDxfMText(mtext, rec));
    fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
  EXPECT_LT(fastest, 4.0);
  // A code with a letter is left 49 times (its upper-cased pass finds none); one without
  // is found by both passes, 202 times at most, so none is left.
  for (const char* code : codes) {
    const std::string c = code;
    const int left = c.find_first_of("dpcouU", 1) == std::string::npos || c == "\\U" ? 0 : 49;
    EXPECT_EQ(count(plain, c), left) << c;
    EXPECT_EQ(count(dim, c), left) << c;
    EXPECT_EQ(count(mtext, c), left) << c;
  }
  EXPECT_EQ(count(plain, "°"), 101 + 150);
  EXPECT_EQ(count(plain, "穴"), 150 * 12);
}
