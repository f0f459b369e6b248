/*
 * Checks how LoadSunpoDTL and SaveSunpoDTL move a dimension record between memory and the
 * [SunpoDTL] section of an ini file. Most loads go into a record already filled by Changed(), so a
 * field the loader fails to set shows up as a leftover. Saving is checked twice, first as the
 * exact text on disk and then by loading it into a fresh record. The last test covers the number
 * text used for single-precision values.
 */
#include "model/dimensions/dimension_detail.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "platform/ini_file.h"
#include "platform/scratch_folder.h"

namespace {

// gtest builds a new fixture for each test, so each has its own Scratch folder and can reuse the
// name formpos.ini. The reset runs on both sides, so a test neither inherits state from earlier
// ones nor leaves its own.
class DimensionDetailTest : public ::testing::Test {
protected:
  void SetUp() override { ResetSunpoDTL(); }
  void TearDown() override { ResetSunpoDTL(); }

  // A record whose every field differs from its default.
  static TSunpoDTL Changed() {
    TSunpoDTL r;
    r.UseIni = false;
    r.SunNum = "1,250";
    r.FMoji = "[L= ";
    r.RMoji = "]";
    r.Style = 3;
    r.EndKind1 = 1;
    r.EndKind2 = 13;
    // 0.1 has no exact binary form, so the saved text shows whether a single is written as "0.1"
    // or with the digits of its widened value.
    r.EndSize1 = 0.1f;
    r.EndSize2 = 2.5f;
    r.SunPtn = 2;
    r.LeadOut = 0;
    r.AsiLen = 7.5;
    r.AsiFix = false;
    r.Keta = 3;
    r.Meji = 12.5;
    r.KihonOnly = true;
    r.KihonSun = 900;
    r.MojiSyuNo = 17;
    return r;
  }

  TScratchFolder Scratch;
};

TEST_F(DimensionDetailTest, AFileWithoutTheSectionGivesTheDefaults) {
  // The key name is a real one but stands in another section; if the section were ignored, Style
  // would load as 0 instead of 2.
  Scratch.Put("formpos.ini", "[Other]\r\nスタイル=0\r\n");
  TIniFile ini(Scratch.Path("formpos.ini"));
  TSunpoDTL r = Changed();
  // Starts as the opposite of the expected result, so the loader has to clear it.
  bool zeroPad = true;
  LoadSunpoDTL(ini, r, zeroPad);
  EXPECT_TRUE(r.UseIni);
  EXPECT_EQ(r.Style, 2);
  EXPECT_EQ(r.EndKind1, 5);
  EXPECT_EQ(r.EndKind2, 5);
  EXPECT_EQ(r.EndSize1, 0.25f);
  EXPECT_EQ(r.EndSize2, 0.25f);
  EXPECT_EQ(r.AsiLen, 5);
  EXPECT_TRUE(r.AsiFix);
  EXPECT_EQ(r.Keta, 2);
  EXPECT_EQ(r.MojiSyuNo, 4);
  EXPECT_EQ(r.Meji, 30);
  EXPECT_EQ(r.SunPtn, 0);
  EXPECT_EQ(r.LeadOut, 1);
  EXPECT_FALSE(r.KihonOnly);
  EXPECT_EQ(r.KihonSun, 0);
  EXPECT_FALSE(zeroPad);
  // Prefix and suffix are the command's to fill; the value text stays.
  EXPECT_EQ(r.FMoji, "");
  EXPECT_EQ(r.RMoji, "");
  EXPECT_EQ(r.SunNum, "1,250");
}

TEST_F(DimensionDetailTest, SavedKeysReadBackInTheirOrderAsShiftJis) {
  TIniFile ini(Scratch.Path("formpos.ini"));
  const TSunpoDTL saved = Changed();
  SaveSunpoDTL(ini, saved, true);

  // An outside converter decodes the file, so an error in the program's own Shift-JIS conversion
  // cannot cancel itself out between writing and reading. Bytes that are invalid in CP932 make
  // iconv exit with a nonzero code.
  QProcess iconv;
  iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                        QStringLiteral("UTF-8"), QString::fromStdString(Scratch.Os("formpos.ini"))});
  ASSERT_TRUE(iconv.waitForFinished());
  ASSERT_EQ(iconv.exitCode(), 0);
  const std::string utf8 = iconv.readAllStandardOutput().toStdString();
  // Comparing the whole text fixes the key order, the CRLF line ends and the switches written as 0
  // or 1. It also shows that SunNum, FMoji and RMoji are not saved. The cast is needed where u8
  // literals have type char8_t, as in C++20.
  EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"[SunpoDTL]\r\n"
                                                u8"初期値使用=0\r\n"
                                                u8"引き出し線処理=0\r\n"
                                                u8"連続寸法自動表記パターン=2\r\n"
                                                u8"基本寸法時のみ省略表記にする=1\r\n"
                                                u8"連続寸法基本寸法=900\r\n"
                                                u8"連続寸法目地判定寸法=12.5\r\n"
                                                u8"足長固定=0\r\n"
                                                u8"スタイル=3\r\n"
                                                u8"始端止め種類=1\r\n"
                                                u8"終端止め種類=13\r\n"
                                                u8"始端サイズ=0.1\r\n"
                                                u8"終端サイズ=2.5\r\n"
                                                u8"足長さ=7.5\r\n"
                                                u8"小数点以下ケタ数精度=3\r\n"
                                                u8"文字種番号=17\r\n"
                                                u8"少数桁ゼロ表記=1\r\n"));

  TSunpoDTL loaded;
  // The value text has no key in the file, so loading must leave this as it is.
  loaded.SunNum = "kept";
  bool zeroPad = false;
  // A second TIniFile on the same path, so the values don't come from the object that saved them.
  LoadSunpoDTL(TIniFile(Scratch.Path("formpos.ini")), loaded, zeroPad);
  TSunpoDTL expected = saved;
  expected.SunNum = "kept";
  expected.FMoji.clear();
  expected.RMoji.clear();
  EXPECT_EQ(loaded.UseIni, expected.UseIni);
  EXPECT_EQ(loaded.SunNum, expected.SunNum);
  EXPECT_EQ(loaded.Style, expected.Style);
  EXPECT_EQ(loaded.EndKind1, expected.EndKind1);
  EXPECT_EQ(loaded.EndKind2, expected.EndKind2);
  EXPECT_EQ(loaded.EndSize1, expected.EndSize1);
  EXPECT_EQ(loaded.EndSize2, expected.EndSize2);
  EXPECT_EQ(loaded.SunPtn, expected.SunPtn);
  EXPECT_EQ(loaded.LeadOut, expected.LeadOut);
  EXPECT_EQ(loaded.AsiLen, expected.AsiLen);
  EXPECT_EQ(loaded.AsiFix, expected.AsiFix);
  EXPECT_EQ(loaded.Keta, expected.Keta);
  EXPECT_EQ(loaded.Meji, expected.Meji);
  EXPECT_EQ(loaded.KihonOnly, expected.KihonOnly);
  EXPECT_EQ(loaded.KihonSun, expected.KihonSun);
  EXPECT_EQ(loaded.MojiSyuNo, expected.MojiSyuNo);
  EXPECT_TRUE(zeroPad);
}

TEST_F(DimensionDetailTest, ValuesOutsideTheirFieldReadAsDefaults) {
  struct Case {
    const char* line;
    const char* what;
  } cases[] = {
      {"スタイル=abc", "a text for a number"},
      {"スタイル=9", "a pattern past 3"},
      {"始端止め種類=200", "a terminator kind past 13"},
      {"終端止め種類=-1", "a negative kind"},
      {"始端サイズ=NAN", "NaN"},
      {"終端サイズ=1e300", "beyond a Single"},
      {"足長さ=INF", "infinity"},
      {"文字種番号=0", "text type 0"},
      {"文字種番号=256", "text type past the table"},
      {"小数点以下ケタ数精度=40", "too many decimals"},
      {"引き出し線処理=7", "a switch that is neither 0 nor 1"},
  };
  // A default-constructed record is the reference, which ties the loader's fallbacks to the
  // initial values of the type.
  const TSunpoDTL d;
  for (const Case& c : cases) {
    Scratch.Put("formpos.ini", std::string("[SunpoDTL]\r\n") + c.line + "\r\n");
    // Each file holds one bad key and lacks the others, so all the compared fields must return to
    // their defaults. A bad value is replaced, not clamped: style 9 gives 2 rather than 3, and
    // terminator kind 200 gives 5 rather than 13.
    TSunpoDTL r = Changed();
    bool zeroPad = false;
    LoadSunpoDTL(TIniFile(Scratch.Path("formpos.ini")), r, zeroPad);
    EXPECT_EQ(r.Style, d.Style) << c.what;
    EXPECT_EQ(r.EndKind1, d.EndKind1) << c.what;
    EXPECT_EQ(r.EndKind2, d.EndKind2) << c.what;
    EXPECT_EQ(r.EndSize1, d.EndSize1) << c.what;
    EXPECT_EQ(r.EndSize2, d.EndSize2) << c.what;
    EXPECT_EQ(r.AsiLen, d.AsiLen) << c.what;
    EXPECT_EQ(r.MojiSyuNo, d.MojiSyuNo) << c.what;
    EXPECT_EQ(r.Keta, d.Keta) << c.what;
    EXPECT_EQ(r.LeadOut, d.LeadOut) << c.what;
  }
}

TEST_F(DimensionDetailTest, SinglesGetTheirShortestText) {
  EXPECT_EQ(SingleToShortText(0.25f), "0.25");
  EXPECT_EQ(SingleToShortText(0.1f), "0.1");
  EXPECT_EQ(SingleToShortText(100), "100");
  // The nearest single to 1/3 is about 0.333333343. Seven digits, 0.3333333, would read back as a
  // neighbouring single, so eight are needed.
  EXPECT_EQ(SingleToShortText(1.0f / 3), "0.33333334");
}

}  // namespace
