// Paper sizes, the scale list and the layer-name list of the settings folder.
#include <gtest/gtest.h>

#include "model/environment/layer_names.h"
#include "model/environment/main_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/records/pchar_stream.h"
#include "model/environment/scale_list.h"
#include "platform/file_stream.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace {

// Gives each test its own environment with "set" as the settings folder. The loaders take no path
// and fill global lists, so a test writes its file there, calls the loader and reads the globals.
class SettingsListsTest : public ::testing::Test {
protected:
  void SetUp() override { Env.UseSettingsFolder("set"); }
  kvtest::TSettingsTestEnv Env{false};
};

}  // namespace

TEST_F(SettingsListsTest, PaperIniWithoutSizesGivesTheBuiltInSizes) {
  // An empty file, a count of zero and a negative count all have to lead to the same built-in
  // list.
  for (const char* content : {"", "[用紙定義]\r\n定義数=0\r\n", "[用紙定義]\r\n定義数=-3\r\n"}) {
    ResetPaperSizes();
    Env.Folder().Put("set/paper.ini", content);
    // The margin settings count from 1 and the paper list from 0, so the value set at 12 turns up
    // in IniPapers[11].
    PaperSizeSettings.TopMargin[12] = 4.5;
    LoadPaperIni();
    ASSERT_EQ(IniPaperCount, 24) << content;
    EXPECT_EQ(IniPapers.size(), 25u);
    EXPECT_EQ(IniPapers[0].Name, "A0横");
    EXPECT_EQ(IniPapers[0].Width, 1189);
    EXPECT_EQ(IniPapers[0].Direction, 1);
    EXPECT_EQ(IniPapers[11].Name, "A5縦");
    EXPECT_EQ(IniPapers[11].Width, 149);
    EXPECT_EQ(IniPapers[11].Direction, 0);
    EXPECT_EQ(IniPapers[11].TopMargin, 4.5);
    EXPECT_TRUE(IniPapers[11].Lock);
    EXPECT_EQ(IniPapers[23].Name, "B5縦");
    EXPECT_EQ(IniPapers[23].Height, 257);
  }
}

TEST_F(SettingsListsTest, PaperIniSizesAreReadFromZero) {
  // Size 0 is given in full and size 1 by name alone, so the second shows the defaults. The vector
  // holds one entry more than the count, three for two sizes.
  Env.Folder().Put("set/paper.ini",
                   "[用紙定義]\r\n定義数=2\r\n0W=100\r\n0H=50\r\n0Name=特注\r\n0方向=0\r\n0ロック=1\r\n0左部スペース=3\r\n"
                   "1Name=a4横\r\n");
  LoadPaperIni();
  ASSERT_EQ(IniPaperCount, 2);
  EXPECT_EQ(IniPapers.size(), 3u);
  EXPECT_EQ(IniPapers[0].Name, "特注");
  EXPECT_EQ(IniPapers[0].Width, 100);
  EXPECT_EQ(IniPapers[0].Direction, 0);
  EXPECT_TRUE(IniPapers[0].Lock);
  EXPECT_EQ(IniPapers[0].LeftMargin, 3);
  EXPECT_EQ(IniPapers[1].Width, 297.0);  // defaults
  EXPECT_EQ(IniPapers[1].Direction, 1);
  TPaperSize p;
  p.Name = "A4横";
  // The result is the position plus one: the paper at index 1 gives 2, which leaves 0 free to mean
  // not found.
  EXPECT_EQ(FindPaperSizeIndex(p), 2);  // ASCII letters without case
  p.Name = "B9";
  EXPECT_EQ(FindPaperSizeIndex(p), 0);
}

TEST_F(SettingsListsTest, PaperIniClaimingMillionsOfSizesIsCut) {
  // The file claims two billion sizes but describes none. The count has to be limited before it
  // sets the size of the list.
  Env.Folder().Put("set/paper.ini", "[用紙定義]\r\n定義数=2000000000\r\n");
  LoadPaperIni();
  EXPECT_EQ(IniPaperCount, MaxPaperSizes);
}

TEST_F(SettingsListsTest, ScaleListOfTheCurrentLayoutHasFactors) {
  QFile::copy(QString::fromStdString(::kvtest::SourcePath("data/BASE_ENV/ScaleList.inb")),
              QString::fromStdString(Env.Folder().Os("set/ScaleList.inb")));
  LoadScaleList();
  ASSERT_EQ(IniScaleCount, 20);
  EXPECT_EQ(IniScaleDens[1], 1);
  EXPECT_EQ(IniScaleDens[9], 100);
  EXPECT_EQ(IniScaleFactors[20], 1.0);

  // With this header each entry is a pair of texts, denominator then factor. Both lists are filled
  // from index 1, so "50", "2" lands in element 1 of each.
  Env.Folder().Put("set/ScaleList.inb", kvtest::ScaleListBytes("2.0.00", 2, {"50", "2", "65535", "0.5"}));
  LoadScaleList();
  ASSERT_EQ(IniScaleCount, 2);
  EXPECT_EQ(IniScaleDens[1], 50);
  EXPECT_EQ(IniScaleFactors[1], 2.0);
  EXPECT_EQ(IniScaleDens[2], 65535);
  EXPECT_EQ(IniScaleFactors[2], 0.5);
}

TEST_F(SettingsListsTest, ScaleListWithAnotherHeaderHasNoFactors) {
  // Under this header an entry is the denominator alone, and the factors are set to 1.0.
  Env.Folder().Put("set/ScaleList.inb", kvtest::ScaleListBytes("1.0.00", 2, {"100", "200"}));
  LoadScaleList();
  ASSERT_EQ(IniScaleCount, 2);
  EXPECT_EQ(IniScaleDens[2], 200);
  EXPECT_EQ(IniScaleFactors[1], 1.0);
  EXPECT_EQ(IniScaleFactors[2], 1.0);
}

TEST_F(SettingsListsTest, ScaleListWithMoreThanTwentyEntriesGivesTheFirstTwenty) {
  QFile::copy(QString::fromStdString(::kvtest::DataPath("settings/ScaleListMoreThanTwenty.inb")),
              QString::fromStdString(Env.Folder().Os("set/ScaleList.inb")));
  LoadScaleList();
  ASSERT_EQ(IniScaleCount, 20);
  EXPECT_EQ(IniScaleDens[20], 200);
}

TEST_F(SettingsListsTest, DamagedScaleListsRaiseAndKeepWhatWasRead) {
  IniScaleCount = 0;
  LoadScaleList();  // missing: nothing happens
  EXPECT_EQ(IniScaleCount, 0);

  // Three entries are promised, but the data ends after the second denominator. The first pair is
  // complete and stays, so the count is 1.
  Env.Folder().Put("set/ScaleList.inb", kvtest::ScaleListBytes("2.0.00", 3, {"10", "1", "20"}));
  EXPECT_THROW(LoadScaleList(), EInOutError);
  EXPECT_EQ(IniScaleCount, 1);
  EXPECT_EQ(IniScaleDens[1], 10);

  // "1/100" is not a plain number, while 70000 is one but lies above 65535, so the two raise
  // different exceptions.
  Env.Folder().Put("set/ScaleList.inb", kvtest::ScaleListBytes("2.0.00", 1, {"1/100", "1"}));
  EXPECT_THROW(LoadScaleList(), std::invalid_argument);
  Env.Folder().Put("set/ScaleList.inb", kvtest::ScaleListBytes("2.0.00", 1, {"70000", "1"}));
  EXPECT_THROW(LoadScaleList(), std::range_error);
  // The length byte says six but three characters follow. The literal is split because the hex
  // escape would otherwise take in the digit 2.
  Env.Folder().Put("set/ScaleList.inb", "\x06" "2.0");
  EXPECT_THROW(LoadScaleList(), EInOutError);
}

TEST_F(SettingsListsTest, LayerNamesComeFromTheListOrTheFiveStandardNames) {
  // The old entry must disappear, since loading replaces the list even when there is no file.
  std::vector<std::string> names{"old"};
  LoadLayerNameList(names);
  EXPECT_EQ(names, (std::vector<std::string>{"汎用", "通り芯", "躯体", "仕上げ", "寸法"}));
  // Mixes CR LF with a bare LF and has an empty line, which stays as an empty name so that later
  // layers keep their positions. The final line end adds no further name.
  Env.Folder().Put("set/layerlist.ini", "壁\r\n\r\n建具\nソファ\r\n");
  LoadLayerNameList(names);
  EXPECT_EQ(names, (std::vector<std::string>{"壁", "", "建具", "ソファ"}));
}
