// The code-page library through its exports, loaded as the program loads it. Every
// two-byte sequence of the four code pages is checked against Python's codecs (cp950,
// euc_kr, johab and gb2312), the reference the Windows code pages 950, 20949, 1361 and
// 20936 are published with.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <cstdio>
#include <map>
#include <string>

#include "codepage/tranzel_exports.h"
#include "support/source_paths.h"
#include "platform/program_path.h"
#include "platform/shared_library.h"
#include "platform/system_strings.h"
#include "support/test_support.h"

namespace {

struct TDecoded {
  std::int32_t Result = -1;
  std::u16string Text;
};

class TranzelTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Library = new TSharedLibrary;
    Library->Load(IncludeTrailingPathDelimiter(OsPathToProgramPath(::kvtest::BuiltPath(::kvtest::TBuilt::TranzelFolder))) +
                  SharedLibraryFileName(TranzelLibraryName));
  }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }

  static TTranzelDecodeFunc Export(const char* Name) {
    return reinterpret_cast<TTranzelDecodeFunc>(Library->Symbol(Name));
  }

  static TDecoded Decode(const char* Name, const std::string& Hex) {
    TDecoded d;
    const TTranzelDecodeFunc f = Export(Name);
    if (f == nullptr) return d;
    const TCountedString src(Hex);
    BSTR dest = nullptr;
    d.Result = f(src.Chars(), &dest);
    const TSysStringHolder holder(dest);
    d.Text.assign(dest != nullptr ? dest : u"", SysStringLen(dest));
    return d;
  }

  static TSharedLibrary* Library;
};

TSharedLibrary* TranzelTest::Library = nullptr;

// Python's verdict on every pair: the UTF-16 unit, or 0 when it rejects the pair.
std::map<int, char16_t> OracleTable(const char* Codec, const char* LeadFirst, const char* LeadLast,
                                    const char* TrailFirst, const char* TrailLast) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QString::fromStdString(::kvtest::SourcePath("tests/tools/codepage_pairs_oracle.py")), QString::fromUtf8(Codec),
           QString::fromUtf8(LeadFirst), QString::fromUtf8(LeadLast), QString::fromUtf8(TrailFirst),
           QString::fromUtf8(TrailLast)});
  p.waitForFinished(60000);
  std::map<int, char16_t> table;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    if (line.size() < 6) continue;
    const int pair = line.left(4).toInt(nullptr, 16);
    table[pair] = line.mid(5) == "-" ? 0 : static_cast<char16_t>(line.mid(5).toInt(nullptr, 16));
  }
  return table;
}

std::string HexPair(int Pair) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", Pair);
  return buf;
}

// The library frees what it returned with its own export, and it is a decoder: it
// needs no part of the user interface, printing, network or window system.
TEST_F(TranzelTest, TheLibraryFreesItsStringsAndLinksOnlyWhatItUses) {
  ASSERT_TRUE(Library->Loaded());
  const auto release = reinterpret_cast<TTranzelFreeFunc>(Library->Symbol("FreeTranzelString"));
  ASSERT_NE(release, nullptr);
  const TCountedString src("A4A4");
  BSTR dest = nullptr;
  ASSERT_EQ(Export("GetBig5")(src.Chars(), &dest), 1);
  release(dest);  // LeakSanitizer checks that it went
  release(nullptr);
  const std::string needed = ::kvtest::NeededLibraries(::kvtest::BuiltPath(::kvtest::TBuilt::TranzelFolder) + "/libTranzel.so");
  ASSERT_NE(needed.find("libc.so"), std::string::npos) << needed;
  for (const char* unwanted : {"Widgets", "Gui", "Network", "PrintSupport", "libX11", "libxcb", "fontconfig"})
    EXPECT_EQ(needed.find(unwanted), std::string::npos) << unwanted << " in " << needed;
}

}  // namespace

// Where the system's tables and Python's differ, the library keeps the system's, as
// Windows decodes them (each case below says how it decides).
std::u16string ExpectedWhereTablesDiffer(const std::string& Codec, int Pair) {
  const int lead = Pair >> 8, trail = Pair & 0xFF;
  if (Codec == "cp950" && Pair >= 0xC6A1 && Pair <= 0xC8FE && (trail >= 0xA1 || (trail >= 0x40 && trail <= 0x7E))) {
    // The user-defined range of code page 950 decodes to the private use area in code
    // order (157 trail bytes a lead); Python puts the ETEN kana extension in part of it.
    const int index = (lead - 0xC6) * 157 + (trail >= 0xA1 ? trail - 0xA1 + 63 : trail - 0x40) - 63;
    return std::u16string(1, static_cast<char16_t>(0xF6B1 + index));
  }
  // Circled hangul ieung u, added in 2002, which Python's tables do not have yet.
  if ((Codec == "euc_kr" && Pair == 0xA2E8) || (Codec == "johab" && Pair == 0xD9E8)) return u"\u327E";
  // The hangul filler, which Python reads only as the start of a composed sequence.
  if (Codec == "euc_kr" && Pair == 0xA4D4) return u"\u3164";
  // Johab codes of a lone consonant in final position where the consonant has an
  // initial position code (which is the character's code), and the all-filler code:
  // not characters of the code page.
  static const std::string finalOnlyTwins = "\x41\x42\x43\x45\x48\x49\x51\x53\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D";
  if (Codec == "johab" && lead == 0x84 && finalOnlyTwins.find(static_cast<char>(trail)) != std::string::npos)
    return u"?";
  return std::u16string();
}

TEST_F(TranzelTest, EveryPairAgreesWithPythonsCodecs) {
  ASSERT_TRUE(Library->Loaded());
  // The lead bytes of each code page; every other byte is a character of its own.
  struct { const char* Export; const char* Codec; const char* LeadFirst; const char* LeadLast; } pages[] = {
      {"GetBig5", "cp950", "81", "FE"},   {"GetWansung", "euc_kr", "A1", "FE"}, {"GetJohab", "johab", "84", "D3"},
      {"GetJohab", "johab", "D8", "DE"},  {"GetJohab", "johab", "E0", "F9"},    {"GetGb2312", "gb2312", "A1", "FE"},
  };
  int differing = 0;
  for (const auto& page : pages) {
    const std::map<int, char16_t> oracle = OracleTable(page.Codec, page.LeadFirst, page.LeadLast, "21", "FE");
    ASSERT_GT(oracle.size(), 1000u) << page.Codec;
    int mismatches = 0;
    for (const auto& [pair, unit] : oracle) {
      std::u16string expected = ExpectedWhereTablesDiffer(page.Codec, pair);
      if (!expected.empty()) ++differing;
      else expected = unit != 0 ? std::u16string(1, unit) : u"?";
      const TDecoded d = Decode(page.Export, HexPair(pair));
      if ((d.Text == expected && d.Result == (expected == u"?" ? 0 : 1)) || ++mismatches > 10) continue;
      ADD_FAILURE() << page.Codec << " " << HexPair(pair) << ": expected U+" << std::hex << int(expected[0])
                    << ", got result " << d.Result << " and " << d.Text.size() << " units, the first U+"
                    << (d.Text.empty() ? 0 : int(d.Text[0]));
    }
    EXPECT_EQ(mismatches, 0) << page.Codec;
  }
  EXPECT_EQ(differing, 408 + 2 + 1 + 17);
}

TEST_F(TranzelTest, SingleCallsAndTheirResults) {
  ASSERT_TRUE(Library->Loaded());
  struct { const char* Export; const char* Hex; std::u16string Text; std::int32_t Result; } cases[] = {
      {"GetBig5", "A4A4", u"\u4E2D", 1},
      {"GetBig5", "a4a4", u"\u4E2D", 1},       // either case of digits
      {"GetBig5", "A130", u"?", 0},            // a lead byte with a bad trail byte
      {"GetWansung", "B0A1", u"\uAC00", 1},
      {"GetJohab", "8861", u"\uAC00", 1},      // the same syllable in the other encoding
      {"GetGb2312", "D6D0", u"\u4E2D", 1},
      {"GetGb2312", "414", u"A", 1},           // a last odd digit is ignored
      {"GetGb2312", "D6D", u"?", 0},           // so is a lead byte's lost trail byte
      {"GetBig5", "3F", u"?", 0},              // a real question mark still reads as failure
      {"GetBig5", "41A4A4", u"A\u4E2D", 1},
      {"GetWansung", "", u"", 1},
      {"GetJohab", "G1", u"", 0},              // not hexadecimal
  };
  for (const auto& c : cases) {
    const TDecoded d = Decode(c.Export, c.Hex);
    EXPECT_EQ(d.Result, c.Result) << c.Export << " " << c.Hex;
    EXPECT_TRUE(d.Text == c.Text) << c.Export << " " << c.Hex;
  }
}

TEST_F(TranzelTest, DestIsReplacedAndANullSourceIsEmpty) {
  ASSERT_TRUE(Library->Loaded());
  const TTranzelDecodeFunc big5 = Export("GetBig5");
  ASSERT_NE(big5, nullptr);
  BSTR dest = SysAllocStringLen(u"previous", 8);  // freed by the call, which LeakSanitizer checks
  EXPECT_EQ(big5(nullptr, &dest), 1);
  EXPECT_EQ(SysStringLen(dest), 0u);
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(dest[0], u'\0');
  const TCountedString src("A4A4");
  EXPECT_EQ(big5(src.Chars(), &dest), 1);
  ASSERT_EQ(SysStringLen(dest), 1u);
  EXPECT_EQ(dest[0], u'\u4E2D');
  EXPECT_EQ(dest[1], u'\0');
  SysFreeString(dest);
  EXPECT_EQ(big5(src.Chars(), nullptr), 0);
}
