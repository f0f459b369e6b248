// The title-block item dialog: its rows from "zuwaku.ini" and the presets it writes
// into the settings folder (judged by iconv as CP932).
#include <QComboBox>
#include <QProcess>
#include <QTableWidget>

#include "app/app_test_env.h"
#include "app/dialogs/title_block/cad_zw_kmk_in.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace kvtest {
namespace {

class TitleBlockDialogTest : public TAppTest {
protected:
  std::string AsUtf8(const std::string& File) {
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                      QStringLiteral("UTF-8"), QString::fromStdString(ProgramPathToOsPath(File))});
    EXPECT_TRUE(p.waitForFinished(10000) && p.exitCode() == 0);
    // Back to the program's code page for comparing with its literals: iconv has judged
    // the file as CP932 already.
    return QStringToSjis(QString::fromUtf8(p.readAllStandardOutput()));
  }
  // The dialog answering the name box with Name.
  void Answer(TFCadZwKmkIn& D, const std::string& Name) {
    D.AskPresetName = [Name](std::string& N) {
      N = Name;
      return true;
    };
  }
};

TEST_F(TitleBlockDialogTest, TwentyItemsGiveTwentyRowsTheUnnamedUnused) {
  TIniFile ini(SettingsDir + "zuwaku.ini", TIniMode::InMemory);
  ini.WriteInteger("図面枠記入項目数", "項目名数", 20);
  ini.WriteString("図面枠記入項目名", "項目名15", "階数");
  ASSERT_TRUE(ini.UpdateFile());
  TFCadZwKmkIn d(Main.get());
  d.FormActivate();
  EXPECT_EQ(d.RowCount(), 21);
  EXPECT_EQ(d.SG_ZWText->rowCount(), 20);
  EXPECT_EQ(d.Cell(1, 1), "工事名称");
  EXPECT_EQ(d.Cell(1, 13), "縮尺");
  for (int r = 14; r <= 20; ++r) EXPECT_EQ(d.Cell(1, r), r == 15 ? "階数" : "未使用") << r;
  EXPECT_EQ(d.SG_ZWText->columnWidth(2), 459);
}

TEST_F(TitleBlockDialogTest, APresetIsWrittenAsItemKeysAndReadBack) {
  TFCadZwKmkIn d(Main.get());
  d.FormActivate();
  d.SetCell(2, 1, "新庁舎建設工事");
  d.SetCell(2, 3, "山田");
  Answer(d, "標準");
  d.BB_IniSaveDtlClick(1);
  const std::string file = SettingsDir + "_JZ標準.Ini";
  ASSERT_TRUE(FileExists(file));
  const std::string text = AsUtf8(file);
  EXPECT_NE(text.find("[記入項目]"), std::string::npos);
  EXPECT_NE(text.find("項目1=新庁舎建設工事"), std::string::npos);
  EXPECT_NE(text.find("項目3=山田"), std::string::npos);
  EXPECT_NE(text.find("項目14="), std::string::npos);
  ASSERT_EQ(d.CB_Init->count(), 1);
  // Another dialog lists it and fills the texts from it.
  TFCadZwKmkIn e(Main.get());
  e.FormActivate();
  ASSERT_EQ(e.CB_Init->count(), 1);
  EXPECT_EQ(QStringToSjis(e.CB_Init->itemText(0)), "標準");
  e.CB_Init->setCurrentIndex(0);
  EXPECT_EQ(e.Cell(2, 1), "新庁舎建設工事");
  EXPECT_EQ(e.Cell(2, 2), "");
}

TEST_F(TitleBlockDialogTest, NamesLeavingTheSettingsFolderAreRefusedAndAListedOneIsAskedFor) {
  TFCadZwKmkIn d(Main.get());
  d.FormActivate();
  for (const char* bad : {"..\\up", "a/b", "a\\b", ".hidden", "x..y"}) {
    ResetMessageBoxTestState();
    Answer(d, bad);
    d.BB_IniSaveDtlClick(1);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u) << bad;
    EXPECT_EQ(d.CB_Init->count(), 0) << bad;
  }
  EXPECT_TRUE(FindMatchingFiles(SettingsDir + "_JZ*", true).empty());
  EXPECT_TRUE(FindMatchingFiles(UserBaseDir + "*up*", true).empty());
  EXPECT_FALSE(IsSafePresetName(std::string("a\0b", 3)));
  EXPECT_TRUE(IsSafePresetName("表示"));  // 0x5C as a trail byte is no delimiter
  ResetMessageBoxTestState();
  Answer(d, "");
  d.BB_IniSaveDtlClick(1);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "設定ファイル名を入力してください");

  // Saving under a listed preset that is not the current one asks first; cancel keeps
  // the file, and the list gets no second entry.
  Answer(d, "A");
  d.SetCell(2, 1, "first");
  d.BB_IniSaveDtlClick(1);
  Answer(d, "B");
  d.BB_IniSaveDtlClick(1);
  ASSERT_EQ(d.CB_Init->count(), 2);
  ResetMessageBoxTestState();
  d.SetCell(2, 1, "second");
  Answer(d, "a");
  PushQueuedMessageBoxAnswer(mrCancel);
  d.BB_IniSaveDtlClick(1);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("上書きしますか"), std::string::npos);
  EXPECT_NE(AsUtf8(SettingsDir + "_JZA.Ini").find("項目1=first"), std::string::npos);
  PushQueuedMessageBoxAnswer(mrOk);
  d.BB_IniSaveDtlClick(1);
  EXPECT_NE(AsUtf8(SettingsDir + "_JZA.Ini").find("項目1=second"), std::string::npos);
  EXPECT_EQ(d.CB_Init->count(), 2);
}

TEST_F(TitleBlockDialogTest, DeletingAPresetWhoseFileIsGoneSaysSo) {
  TFCadZwKmkIn d(Main.get());
  d.FormActivate();
  Answer(d, "old");
  d.BB_IniSaveDtlClick(1);
  ASSERT_TRUE(DeleteFile(SettingsDir + "_JZold.Ini"));
  d.CB_Init->setCurrentIndex(0);
  ResetMessageBoxTestState();
  PushQueuedMessageBoxAnswer(mrOk);
  d.BB_IniSaveDtlClick(2);
  EXPECT_EQ(d.CB_Init->count(), 0);
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(ShownMessageBoxes()[1].Request.Text, "ファイルの削除に失敗しました！");
  // Nothing chosen: asked to choose.
  ResetMessageBoxTestState();
  d.BB_IniSaveDtlClick(2);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "削除する初期値を選んでください");
}

}  // namespace
}  // namespace kvtest
