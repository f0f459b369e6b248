/*
 * Writes small settings files into a test folder, loads them and checks the global settings that
 * result, covering defaults, limits, folder repair, the shipped file and a damaged scale list. The
 * fixture prepares the folder and the Kivad.ini text, then LoadEnvIni reads that file together
 * with the scale list and paper sizes beside it. Results land in shared globals such as
 * UISettings, DataFolders and IniPapers, so several tests first store a value unlike the expected
 * one. A load that skipped the setting would then be noticed.
 */
#include "model/environment/main_settings.h"

#include <gtest/gtest.h>
#include <tuple>

#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace {

// Env must exist before SetUp runs, because the folders below are all made from its path. A test
// writes its file with Put before it loads, and Saved gives the text back afterwards to show
// whether the load rewrote it.
class MainSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    Env.UseSettingsFolder("set");
    // The program's folder settings end in a backslash, so the separator is added here by hand.
    // FrameDir is later compared as a whole string with the value written to the file, and would
    // differ without it.
    TempDir = Env.Folder().Path("tmp") + "\\";
    FrameDir = Env.Folder().Path("frames") + "\\";
    QDir().mkpath(QString::fromStdString(Env.Folder().Os("frames")));
    // Starts as true so that the false expected after loading an empty file can only come from the
    // load itself.
    KvfFlag = true;
  }
  void Put(const std::string& Content) { Env.Folder().Put("set/Kivad.ini", Content); }
  std::string Saved() const { return Env.Folder().Get("set/Kivad.ini"); }
  kvtest::TSettingsTestEnv Env{false};
};

}  // namespace

TEST_F(MainSettingsTest, EmptyFileGivesEveryDefault) {
  Put("");
  // These three values differ from the defaults 30, true and 0x0080FF. They show that a missing
  // key overwrites what was in memory, unlike the folder keys, which keep their old value.
  UISettings.PickDistance = 99;
  DrawingSettings.MakeBackup = false;
  ScreenSettings.Colors[29] = 1;
  LoadEnvIni();
  EXPECT_EQ(UISettings.PickDistance, 30);
  EXPECT_EQ(UISettings.HistoryPopupMax, 15);
  EXPECT_DOUBLE_EQ(UISettings.ZoomFactor, 1.2);
  EXPECT_EQ(UISettings.GridShape, 3);
  EXPECT_EQ(UISettings.MainPitchX, 10.0);
  EXPECT_EQ(UISettings.SubPitchY, 10.0);
  EXPECT_TRUE(UISettings.MaximizeChildren);
  EXPECT_TRUE(DrawingSettings.MakeBackup);
  EXPECT_EQ(DrawingSettings.InitialPaperNo, 4);
  EXPECT_EQ(DrawingSettings.InitialPaper.Width, 297.0);
  EXPECT_EQ(DrawingSettings.InitialPaper.Height, 210.0);
  EXPECT_EQ(DrawingSettings.InitialPaper.Direction, 1);
  EXPECT_EQ(DrawingSettings.InputJwScaleMode, 3);
  EXPECT_EQ(DrawingSettings.InDxfUtfVer, 1021);
  EXPECT_DOUBLE_EQ(DrawingSettings.DxfDwgDefaultLineWidth, 0.13);
  EXPECT_EQ(DrawingSettings.FrameLayer, 15);
  EXPECT_EQ(ScreenSettings.WallpaperPattern, 3);
  EXPECT_EQ(ScreenSettings.Colors[2], 0xFF7070);
  EXPECT_EQ(ScreenSettings.Colors[29], 0x0080FF);
  EXPECT_TRUE(PaperSizeSettings.FrameShown[24]);
  EXPECT_EQ(PaperSizeSettings.FrameDataName[1], "未設定");
  EXPECT_EQ(IniZumenSyu[30].AutoCutScale, 7);
  EXPECT_EQ(IniZumenSyu[0].AreaToGridBottom, 20);
  EXPECT_TRUE(UseLastPath);
  EXPECT_FALSE(KvfFlag);
  EXPECT_EQ(IniPaperCount, 24);  // no paper.ini: the built-in sizes
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(MainSettingsTest, ValuesAreReadAndCheckedAgainstTheirLimits) {
  // Mixes good values with ones out of range. The colour -2147483643 is 0x80000005 as a signed
  // 32-bit number, which is a system colour index of 5 and not an RGB value. Layer 256 and cut
  // scale 70000 are refused and give the same 15 and 7 as an empty file.
  Put("[ＵＩ]\r\nﾃﾞｰﾀ検出距離=5\r\nﾒｲﾝｸﾞﾘｯﾄﾞXﾋﾟｯﾁ=0\r\nｻﾌﾞｸﾞﾘｯﾄﾞYﾋﾟｯﾁ=-4\r\nｸﾞﾘｯﾄﾞ形状=300\r\n"
      "拡大縮小倍率=1.5\r\n"
      "[色]\r\n背景色=16777215\r\n点グリッド色=-2147483643\r\n"
      "[作図全般]\r\n小数点以下有効桁数=7\r\n図面枠レイヤ=256\r\n図面編集初期用紙サイズ名称=A3横\r\nDwgFile=x.exe\r\n"
      "[作図(印刷マージン設定枠)]\r\n24右部スペース=12.5\r\n"
      "[用紙サイズ別初期図面枠設定]\r\n3用紙サイズ別初期図枠表示スイッチ=0\r\n"
      "[配置]\r\n図面種類名称5=平面図\r\n自動切り取り縮尺5=70000\r\n"
      "[初期値ファイル選択リスト]\r\n寸法属性設定10=D10\r\n通常属性設定=A0\r\n");
  LoadEnvIni();
  EXPECT_EQ(UISettings.PickDistance, 20);   // below 20 reads as 20
  EXPECT_EQ(UISettings.MainPitchX, 100.0);  // a zero pitch gives 100
  EXPECT_EQ(UISettings.MainPitchY, 10.0);   // a missing one 10
  // A negative pitch is treated differently from a zero one: -4 gives the default 10, while 0
  // gives 100.
  EXPECT_EQ(UISettings.SubPitchY, 10.0);
  EXPECT_EQ(UISettings.GridShape, 3);       // not a byte: the default
  EXPECT_DOUBLE_EQ(UISettings.ZoomFactor, 1.5);
  EXPECT_EQ(ScreenSettings.Colors[0], 0xFFFFFF);
  EXPECT_EQ(ScreenSettings.Colors[1], 0xFFFFFF);  // system colour 5, the window colour
  EXPECT_EQ(DrawingSettings.DecimalDigits, 7);
  EXPECT_EQ(DrawingSettings.FrameLayer, 15);
  EXPECT_EQ(DrawingSettings.InitialPaper.Name, "A3横");
  EXPECT_EQ(DrawingSettings.DwgFile, "x.exe");
  // The number in front of a key is the array index here, so key 24 fills RightMargin[24].
  EXPECT_EQ(PaperSizeSettings.RightMargin[24], 12.5);
  EXPECT_FALSE(PaperSizeSettings.FrameShown[3]);
  EXPECT_EQ(IniZumenSyu[5].Name, "平面図");
  EXPECT_EQ(IniZumenSyu[5].AutoCutScale, 7);
  EXPECT_EQ(SettingsSetNames.DimAttrSets[10], "D10");
  EXPECT_EQ(SettingsSetNames.AttrSets[0], "A0");
  ASSERT_EQ(IniPaperCount, 24);
  // IniPapers counts from 0 while the margin keys count from 1, so the 12.5 stored under key 24
  // appears at index 23. The margins therefore have to be read before the built-in papers are
  // built from them.
  EXPECT_EQ(IniPapers[23].RightMargin, 12.5);  // built-in margins from the main file
}

TEST_F(MainSettingsTest, FoldersKeepTheirValuesWhenKeysAreMissing) {
  // Set before the load, since a folder key that is absent must leave the current value alone.
  // Only the DXF folder is named in the file, so only that one may change.
  DataFolders.Kvd = "\\keep\\kvd\\";
  DedicatedCadId = 4;
  Put("[デ－タパス]\r\nDXFデ－タパス=\\other\\dxf\\\r\n");
  LoadEnvIni();
  EXPECT_EQ(DataFolders.Kvd, "\\keep\\kvd\\");
  EXPECT_EQ(DataFolders.Dxf, "\\other\\dxf\\");
  EXPECT_EQ(DedicatedCadId, 4);
}

TEST_F(MainSettingsTest, UnreachableDataFolderIsReplacedWrittenBackAndReportedOnce) {
  // A plain file stands where a parent folder would be needed, so creating KVD or JWK below it has
  // to fail on any system and for any user rights.
  Env.Folder().Put("blocker", "a file, so no folder can be made below it");
  const std::string bad = Env.Folder().Path("blocker") + "\\KVD\\";
  const std::string badJwk = Env.Folder().Path("blocker") + "\\JWK\\";
  // These folders exist, so their settings pass the check. Only KVD and JWK are left to be
  // replaced, and the test can tell a selective repair from a general reset.
  for (const char* name : {"dxf", "sxf", "jwc", "pdf", "dwg"}) QDir().mkpath(QString::fromStdString(Env.Folder().Os(name)));
  Put("[デ－タパス]\r\nラストパス参照フラグ=0\r\nKVFFlag=1\r\nKVDデ－タパス=" + bad + "\r\nJWKデ－タパス=" + badJwk +
      "\r\nDXFデ－タパス=" + Env.Folder().Path("dxf") + "\\\r\nSXFデ－タパス=" + Env.Folder().Path("sxf") +
      "\\\r\nJWCデ－タパス=" + Env.Folder().Path("jwc") + "\\\r\nPDFデ－タパス=" + Env.Folder().Path("pdf") +
      "\\\r\nDWGデ－タパス=" + Env.Folder().Path("dwg") + "\\\r\n");
  LoadEnvIni();
  EXPECT_EQ(DataFolders.Kvd, UserBaseDir + "DATA\\KVD\\");
  EXPECT_EQ(DataFolders.Jwk, UserBaseDir + "DATA\\JWK\\");
  EXPECT_EQ(DataFolders.Dxf, Env.Folder().Path("dxf") + "\\");
  EXPECT_TRUE(DirectoryExists(UserBaseDir + "DATA\\KVD\\"));
  // The replacement folder is made below UserBaseDir and not below the installation folder.
  EXPECT_FALSE(Env.Folder().Exists("install/DATA/KVD"));
  // Two folders failed, yet one message is expected: the repair collects its failures and reports
  // them together.
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "データパスが作成できませんでした。初期値を設定しました。");
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Title, "情報");
  // Opened again from disk, so the checks below see what was really written and not just the
  // values in memory.
  TIniFile saved(SettingsDir + "Kivad.ini");
  EXPECT_EQ(saved.ReadString("デ－タパス", "KVDデ－タパス", ""), UserBaseDir + "DATA\\KVD\\");
  EXPECT_EQ(saved.ReadString("デ－タパス", "KVFデ－タパス", ""), FrameDir);
  EXPECT_TRUE(saved.ReadBool("デ－タパス", "KVFFlag", false));
}

TEST_F(MainSettingsTest, WithTheLastUsedFolderTheDataFoldersAreNeitherCheckedNorRewritten) {
  const std::string bad = Env.Folder().Path("nowhere") + "\\KVD\\";
  // The flag is 1 here, where the repair test has 0. The same kind of unusable KVD path must then
  // stay as it is, and the file must keep its exact text.
  const std::string content = "[デ－タパス]\r\nラストパス参照フラグ=1\r\nKVFFlag=1\r\nKVDデ－タパス=" + bad + "\r\n";
  Put(content);
  LoadEnvIni();
  EXPECT_EQ(DataFolders.Kvd, bad);
  EXPECT_FALSE(Env.Folder().Exists("nowhere"));
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(Saved(), content);
}

TEST_F(MainSettingsTest, SettingsSetFilesDoNotRepairFolders) {
  Env.Folder().Put("set/other.ini", "[デ－タパス]\r\nラストパス参照フラグ=0\r\nKVDデ－タパス=\\nowhere\\\r\n");
  TIniFile ini(SettingsDir + "other.ini", TIniMode::InMemory);
  // Calls the reader directly with the flag at 0 and a missing folder. Nothing is repaired, so the
  // repair belongs to LoadEnvIni and not to ReadIniDataPaths, which other settings files can
  // share.
  ReadIniDataPaths(ini);
  EXPECT_EQ(DataFolders.Kvd, "\\nowhere\\");
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(MainSettingsTest, ShippedDefaultsReadAsTheDefaults) {
  Env.Folder().Put("set/Kivad.ini", std::string());
  // QFile::copy does not overwrite an existing file, so the empty one has to be removed first.
  QFile::remove(QString::fromStdString(Env.Folder().Os("set/Kivad.ini")));
  QFile::copy(QString::fromStdString(::kvtest::SourcePath("data/BASE_ENV/Kivad.ini")), QString::fromStdString(Env.Folder().Os("set/Kivad.ini")));
  LoadEnvIni();
  // A default-constructed structure holds the built-in defaults, so the shipped file is compared
  // with the code and not with a second list of numbers.
  const TUISettings ui;
  EXPECT_EQ(UISettings.PickDistance, ui.PickDistance);
  EXPECT_DOUBLE_EQ(UISettings.ZoomFactor, ui.ZoomFactor);
  EXPECT_EQ(UISettings.RulerBottom, ui.RulerBottom);
  const TDrawingSettings d;
  EXPECT_EQ(DrawingSettings.InputJwScaleMode, d.InputJwScaleMode);
  EXPECT_DOUBLE_EQ(DrawingSettings.DimTextLift, d.DimTextLift);
  EXPECT_EQ(DrawingSettings.MakeBackup, d.MakeBackup);
  for (int i = 0; i < ScreenColorCount; ++i) EXPECT_EQ(ScreenSettings.Colors[i], DefaultScreenColor(i)) << i;
  EXPECT_EQ(IniZumenSyu[17].AreaToGridBottom, 20);
  // The initial paper is one paper by index, size and name: A4 landscape.
  const TPaperSize& p = DrawingSettings.InitialPaper;
  EXPECT_EQ(std::tie(p.Name, p.Width, p.Height, p.Direction), std::make_tuple(std::string("A4横"), 297.0, 210.0, std::uint8_t(1)));
  // Both bounds are asserted before the number is used as an index, so a bad value ends the test
  // instead of reading outside the list.
  ASSERT_GE(DrawingSettings.InitialPaperNo, 0);
  ASSERT_LT(DrawingSettings.InitialPaperNo, IniPaperCount);
  const TPaperSize& listed = IniPapers[std::size_t(DrawingSettings.InitialPaperNo)];
  EXPECT_EQ(std::tie(listed.Name, listed.Width, listed.Height, listed.Direction), std::tie(p.Name, p.Width, p.Height, p.Direction));
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// One damaged settings file costs only its own settings: the scale list's error still
// reaches the caller, but the paper sizes after it in the order are loaded all the same.
TEST_F(MainSettingsTest, DamagedScaleListStillLetsThePaperSizesLoad) {
  // PaperIni is null where no paper.ini should exist, and Papers is the count expected after the
  // failed load. In the header-only case the length byte announces six characters and three
  // follow. Its literal is split in two because a hex escape would otherwise take in the digit 2.
  struct TCase {
    const char* Name;
    std::string ScaleList;
    const char* PaperIni;
    std::int32_t Papers;
  } cases[] = {
      {"cut short, built-in papers", kvtest::ScaleListBytes("2.0.00", 3, {"10", "1", "20"}), nullptr, 24},
      {"header only", "\x06" "2.0", nullptr, 24},
      {"no number", kvtest::ScaleListBytes("2.0.00", 1, {"1/100", "1"}), "[用紙定義]\r\n定義数=1\r\n0Name=特注\r\n", 1},
      {"out of range", kvtest::ScaleListBytes("1.0.00", 1, {"70000"}), "[用紙定義]\r\n定義数=2\r\n", 2},
  };
  for (const TCase& c : cases) {
    // Papers from the case before would hide a load that never happened, so the table is reset and
    // the old paper.ini is removed each time.
    ResetPaperSizes();
    Put("[ＵＩ]\r\nﾃﾞｰﾀ検出距離=44\r\n");
    Env.Folder().Put("set/ScaleList.inb", c.ScaleList);
    QFile::remove(QString::fromStdString(Env.Folder().Os("set/paper.ini")));
    if (c.PaperIni) Env.Folder().Put("set/paper.ini", c.PaperIni);
    UISettings.PickDistance = 0;
    EXPECT_ANY_THROW(LoadEnvIni()) << c.Name;
    EXPECT_EQ(UISettings.PickDistance, 44) << c.Name;
    ASSERT_EQ(IniPaperCount, c.Papers) << c.Name;
    // One defined paper carries its own name, two entries without names start with A4, and without
    // a paper.ini the built-in list starts with A0横.
    EXPECT_EQ(IniPapers[0].Name, c.PaperIni && c.Papers == 1 ? "特注" : c.PaperIni ? "A4" : "A0横") << c.Name;
  }
  // The error is the scale list's own, as before.
  Env.Folder().Put("set/ScaleList.inb", kvtest::ScaleListBytes("2.0.00", 3, {"10", "1", "20"}));
  EXPECT_THROW(LoadEnvIni(), EInOutError);
}
