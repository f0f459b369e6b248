// The pages of the settings form and its two dialogs, driven through their controls.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "components/dialogs/frame_data/frame_data_dialogs.h"
#include "components/controls/p_check.h"
#include "components/controls/rx_calc_edit.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "settings/std/env_dwg.h"
#include "settings/std/env_zuwaku.h"
#include "env_std_test_env.h"

namespace kvtest {
namespace {

// Drives the settings form, its frame dialog and its converter dialog through their widgets, then
// checks the global settings, the files on disk and the boxes shown. A test that needs values from
// Kivad.ini writes that file before Open(), because the form is filled at its start. Clicks and
// Leave() run the form's handlers, while the Collect methods copy a page's widgets into
// DrawingSettings without a save. Where the answer to a box matters, it is queued before the click
// that raises the box. Messages() empties the record of boxes, so each check sees only those shown
// since the previous call.
TEST_F(TEnvStdTest, LeavingADataFolderEditEndsItWithOneDelimiter) {
  Open();
  Form->PC_1->setCurrentWidget(Form->TS_01);
  // While RB_LastPath1 is checked, only edit 2 is enabled. The other radio has to be chosen first,
  // or edit 3 could not take the focus and Leave() would test nothing.
  Form->RB_LastPath2->click();
  struct TCase {
    const char* Typed;
    const char* Left;
  };
  // The first row ends in a two-byte character whose last byte equals the delimiter, so a look at
  // the last byte alone would add nothing. The second already ends in the delimiter and must not
  // gain another, and an empty text becomes the delimiter by itself.
  const TCase cases[] = {
      {"C:\\データソ", "C:\\データソ\\"},  // the trail byte of "ソ" is 0x5C
      {"C:\\data\\", "C:\\data\\"},
      {"", "\\"},
      {"C:\\data", "C:\\data\\"},
  };
  for (const TCase& c : cases) {
    QLineEdit* e = Form->EB_DataPath[3];
    SetTextOf(e, c.Typed);
    Leave(e);
    // Shown in this system's form, kept in the program's.
    EXPECT_EQ(TextOf(e), ShownPathText(c.Left)) << c.Typed;
    // The edit and the global differ in their separators: "C:\x" typed further down is shown as
    // "C:/x/", while the global keeps backslashes.
    EXPECT_EQ(DataFolders.Dxf, c.Left) << c.Typed;
  }
  // A folder typed with "/" is kept with "\".
  SetTextOf(Form->EB_DataPath[3], "/home/user/dxf");
  Leave(Form->EB_DataPath[3]);
  EXPECT_EQ(TextOf(Form->EB_DataPath[3]), "/home/user/dxf/");
  EXPECT_EQ(DataFolders.Dxf, "\\home\\user\\dxf\\");
  // Enter moves on as leaving does, and goes no further.
  QLineEdit* dxf = Form->EB_DataPath[3];
  SetTextOf(dxf, "C:\\x");
  dxf->setFocus();
  QTest::keyClick(dxf, Qt::Key_Return);
  EXPECT_FALSE(dxf->hasFocus());
  EXPECT_EQ(TextOf(dxf), "C:/x/");
  // An Enter that travelled on to the form could end it, so the form still being there shows that
  // the edit used up the key.
  EXPECT_TRUE(Form->isVisible());

  // The first click switches from the automatic work folder to a typed one, which enables the
  // edit. The second click below switches back and disables it again.
  Form->CB_Temp->click();
  SetTextOf(Form->EB_TempPath, "");
  Leave(Form->EB_TempPath);
  EXPECT_EQ(TempDir, "\\");
  // Back to the automatic work folder: the private per-user one, its case kept.
  Form->CB_Temp->click();
  EXPECT_EQ(TextOf(Form->EB_TempPath), ShownPathText(DefaultWorkFolder()));
  EXPECT_EQ(TempDir, DefaultWorkFolder());
  EXPECT_FALSE(Form->EB_TempPath->isEnabled());
}

// The default data folders lie in the user's own folder of the program (the
// installation's cannot be written) and are made when the settings use them.
TEST_F(TEnvStdTest, DefaultDataFoldersAreTheUsersAndAreMade) {
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  // With this flag off the data folders themselves are in use. With it on, the form leaves all but
  // the frame folder disabled and does not make them.
  ini.WriteBool("デ－タパス", "ラストパス参照フラグ", false);
  ASSERT_TRUE(ini.UpdateFile());
  Open();
  for (const std::string* f : {&DataFolders.Kvd, &DataFolders.Dxf, &DataFolders.Sxf, &DataFolders.Jwc, &DataFolders.Jwk, &DataFolders.Pdf}) {
    // rfind with start 0 can match only at position 0, so this is a test for the prefix.
    EXPECT_EQ(f->rfind(UserBaseDir + "DATA\\", 0), 0u) << *f;
    EXPECT_TRUE(DirectoryExists(*f)) << *f;
  }
  Form->BB_SaveEnd->click();
  EXPECT_TRUE(Messages().empty());
}

// Tries three saves in turn with a missing frame folder: refused by the user, impossible to make,
// and made. The missing DXF folder must never raise a question, because the last-path switch puts
// it out of use.
TEST_F(TEnvStdTest, LastPathSwitchLeavesOnlyTheFrameFolderChecked) {
  const std::string dxf = Files.Path("gone/dxf") + "\\";
  const std::string frame = Files.Path("gone/frame") + "\\";
  {
    TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
    ini.WriteBool("デ－タパス", "ラストパス参照フラグ", true);
    ini.WriteString("デ－タパス", "DXFデ－タパス", dxf);
    ASSERT_TRUE(ini.UpdateFile());
  }
  TDrawingProgramPeer peer;
  ASSERT_TRUE(peer.Ready());
  Open();
  EXPECT_TRUE(Form->RB_LastPath1->isChecked());
  for (int t = 1; t <= DataPathCount; ++t) {
    EXPECT_EQ(Form->EB_DataPath[static_cast<std::size_t>(t)]->isEnabled(), t == 2) << t;
    EXPECT_EQ(Form->SB_DataPath[static_cast<std::size_t>(t)]->isEnabled(), t == 2) << t;
  }
  EXPECT_FALSE(DirectoryExists(dxf));
  SetTextOf(Form->EB_DataPath[2], frame);

  // The missing frame folder is asked about; No keeps the form open, nothing written.
  const auto before = SettingsFiles();
  PushQueuedMessageBoxAnswer(mrNo);
  Form->BB_SaveEnd->click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"データパス設定のフォルダが存在しません\r作成しますか？"}));
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(SettingsFiles(), before);
  EXPECT_EQ(TextOf(Form->EB_DataPath[2]), frame);  // as typed

  // A folder that cannot be made (below a file) is reported.
  Files.Put("file", "x");
  // "file" is a regular file, so no folder can be made below it, whatever rights the user running
  // the test has.
  SetTextOf(Form->EB_DataPath[2], Files.Path("file/frame") + "\\");
  // Answers are used in the order queued: Yes to the question, then OK to the report that the
  // folder could not be made.
  PushQueuedMessageBoxAnswer(mrYes);
  PushQueuedMessageBoxAnswer(mrOk);
  Form->BB_SaveEnd->click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"データパス設定のフォルダが存在しません\r作成しますか？",
                                                  "データパス設定のフォルダを作成することが出来ませんでした\rデータパス設定を見直してください"}));
  EXPECT_EQ(SettingsFiles(), before);

  // Yes makes the frame folder, never the DXF folder, and saves.
  SetTextOf(Form->EB_DataPath[2], frame);
  PushQueuedMessageBoxAnswer(mrYes);
  Form->BB_SaveEnd->click();
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(DirectoryExists(frame));
  EXPECT_FALSE(DirectoryExists(dxf));
  EXPECT_FALSE(Form->isVisible());
}

TEST_F(TEnvStdTest, ZeroPitchWarnsOnLeavingButSaves) {
  TDrawingProgramPeer peer;
  ASSERT_TRUE(peer.Ready());
  Open();
  Form->PC_1->setCurrentWidget(Form->TS_02);
  Form->EB_GridMainPitchX->setText(QStringLiteral("0"));
  Form->EB_GridMainPitchX->setFocus();
  // Another window taking the focus is no leaving of the edit.
  {
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(Messages().empty());
  }
  // The other window is destroyed at the end of its block. The form has to be active again before
  // Leave(), since focus moves between its widgets only count in the active window.
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  EXPECT_TRUE(Messages().empty());
  PushQueuedMessageBoxAnswer(mrOk);
  Leave(Form->EB_GridMainPitchX);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"メイングリッドのピッチに０は設定できません。"}));
  Form->EB_GridSubPitchY->setText(QStringLiteral("0"));
  Leave(Form->EB_GridSubPitchY);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"サブグリッドのピッチに０は設定できません。"}));
  Form->BB_SaveEnd->click();
  EXPECT_FALSE(Form->isVisible());
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  // The default of 1 differs from the expected 0, so a key that was never written would fail the
  // check.
  EXPECT_EQ(ini.ReadFloat("ＵＩ", "ﾒｲﾝｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", 1), 0.0);
}

TEST_F(TEnvStdTest, LeaderRadiosStoreZeroThreeFour) {
  struct TCase {
    int Stored;
    int Radio;  // 0 none: the stored value is not shown by any radio
    int Saved;
  };
  // For example, a stored 3 checks the second radio and is collected as 3. A stored 1 matches no
  // radio, so the first one stays checked and 0 is collected, which replaces the 1.
  const TCase cases[] = {{0, 1, 0}, {3, 2, 3}, {4, 3, 4}, {1, 0, 0}, {2, 0, 0}};
  for (const TCase& c : cases) {
    {
      TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
      ini.WriteInteger("作図全般", "寸法自動引き出しSW", c.Stored);
      ASSERT_TRUE(ini.UpdateFile());
    }
    Open();
    QRadioButton* radios[] = {Form->RB_Hik1, Form->RB_Hik2, Form->RB_Hik3};
    // A fresh form shows "無し" unless the stored value checks another radio.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(radios[i]->isChecked(), i + 1 == (c.Radio ? c.Radio : 1)) << c.Stored;
    Form->CollectDrawingPage();
    EXPECT_EQ(DrawingSettings.DimAutoLeaderSw, c.Saved) << c.Stored;
    Form->RB_Hik3->click();
    Form->CollectDrawingPage();
    EXPECT_EQ(DrawingSettings.DimAutoLeaderSw, 4);
    // Open() builds the new form before its assignment frees the old one. Dropping the old one
    // here keeps two forms from existing at once.
    Form.reset();
  }
}

TEST_F(TEnvStdTest, DimensionTextStyleListStopsAtTheFirstEmptyStyle) {
  Open();
  IniMojiSyu[1] = {1, "ＭＳ ゴシック", 12.5, 0, 0};
  IniMojiSyu[2] = {1, "ＭＳ ゴシック", 3, 2.5, 0};
  IniMojiSyu[3].Height = 0;
  IniMojiSyu[4].Height = 5;
  // Style 4 has a height but stands behind the empty style 3, so it gets no list item. The
  // selection is therefore -1, and collecting the page stores that -1.
  DrawingSettings.DimTextStyle = 4;
  Form->FillDimTextStyleList();
  ASSERT_EQ(Form->CB_TextType->count(), 2);
  EXPECT_EQ(QStringToSjis(Form->CB_TextType->itemText(0)), " ①[ 高さ:2.5mm x 幅:自動 ]");
  EXPECT_EQ(QStringToSjis(Form->CB_TextType->itemText(1)), " ②[ 高さ:  3mm x 幅:2.5 ]");
  EXPECT_EQ(Form->CB_TextType->currentIndex(), -1);
  Form->CollectDrawingPage();
  EXPECT_EQ(DrawingSettings.DimTextStyle, -1);
  for (int s = 1; s <= 22; ++s) IniMojiSyu[static_cast<std::size_t>(s)].Height = 1;
  Form->FillDimTextStyleList();
  // The substr lengths count Shift-JIS bytes: a blank and a two-byte circled number make 3.
  // Circled numbers end at 20, so item 20 (style 21) has two blanks and plain digits, 4 bytes.
  EXPECT_EQ(QStringToSjis(Form->CB_TextType->itemText(19)).substr(0, 3), " ⑳");
  EXPECT_EQ(QStringToSjis(Form->CB_TextType->itemText(20)).substr(0, 4), "  21");
}

TEST_F(TEnvStdTest, DecimalDigitsOutsideZeroToThreeAreRefused) {
  Open();
  // A hidden or disabled edit cannot take the focus, and the range is checked only on leaving, so
  // the edit is shown and enabled by hand.
  Form->EB_Ika->show();
  Form->EB_Ika->setEnabled(true);
  SetTextOf(Form->EB_Ika, "4");
  Leave(Form->EB_Ika);
  EXPECT_EQ(TextOf(Form->EB_Ika), "3");
  ASSERT_FALSE(SoundedBeeps().empty());
  EXPECT_EQ(SoundedBeeps().front(), TBeepSound::Default);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"小数点以下は０～３までの数値を入力してください！"}));
  SetTextOf(Form->EB_Ika, "2");
  Leave(Form->EB_Ika);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(TEnvStdTest, FrameDialogCancelRestoresEverySlot) {
  Open();
  const auto shown = PaperSizeSettings.FrameShown;
  const auto names = PaperSizeSettings.FrameDataName;
  bool sawSlots = false;
  // SpeedButton1Click returns only when the modal dialog closes. The zero timer therefore fires
  // inside the dialog's own event loop, which is the only place from which the test can work its
  // controls.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    auto* z = static_cast<TFEnv_Zuwaku*>(d);
    sawSlots = QStringToSjis(z->CB[1]->text()) == "Ａ０横" && QStringToSjis(z->CB[24]->text()) == "Ｂ５縦" &&
               QStringToSjis(z->CB[10]->text()) == "Ａ４縦";
    z->CB[10]->click();  // "Ａ４縦"
    z->CB[1]->click();
    // The slot's button opens the frame selection for its paper; Cancel keeps the name.
    int filter = 0;
    // The hook takes the place of the frame selection's own modal run. It notes the paper filter
    // set by the slot's button, 10 here, and answers as Cancel would.
    TFCadZWSel::ExecHook = [&](TFCadZWSel&) {
      filter = ZuWakuPaperFilter;
      return int(QDialog::Rejected);
    };
    z->SB[10]->click();
    // The hook is static and would otherwise outlive this lambda, whose local variable it refers
    // to.
    TFCadZWSel::ExecHook = nullptr;
    sawSlots = sawSlots && filter == 10 && ShownMessageBoxes().empty() && z->SB[10]->text() == SjisToQString(names[10]);
    z->btnPaperDel->click();
  });
  Form->SpeedButton1Click();
  EXPECT_TRUE(sawSlots);
  // Drops the boxes of the first run, so that the count of one below belongs to the second run
  // alone.
  Messages();
  EXPECT_EQ(PaperSizeSettings.FrameShown, shown);
  EXPECT_EQ(PaperSizeSettings.FrameDataName, names);

  // OK keeps the change, and a layer number that is no integer keeps the dialog open.
  QTimer::singleShot(0, [&] {
    auto* z = static_cast<TFEnv_Zuwaku*>(QApplication::activeModalWidget());
    z->CB[10]->click();
    SetTextOf(z->EB_Lay, "x");
    z->btnPaperChg->click();
    EXPECT_TRUE(z->isVisible());
    SetTextOf(z->EB_Lay, "300");
    z->btnPaperChg->click();
  });
  Form->SpeedButton1Click();
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_EQ(PaperSizeSettings.FrameShown[10], !shown[10]);
  // Only the low byte of the layer number is kept: 300 - 256 = 44.
  EXPECT_EQ(DrawingSettings.FrameLayer, 300 & 0xFF);
}

TEST_F(TEnvStdTest, DwgVersionListFollowsTheConverter) {
  Open();
  const std::string exeDir = Files.Path("exe") + "\\";
  ForceDirectories(exeDir);
  ExeDir = exeDir;
  Files.Put("oda", "#!/bin/sh\n");
  struct TCase {
    const char* Beside;  // converter file beside the program, or ""
    int Choice;
    const char* File;
    const char* Stored;
    std::vector<const char*> Items;  // empty: the group is hidden
    const char* Selected;
  };
  // A stored version that the converter's list lacks gives way to another: R13 with the named file
  // selects 2007, the second item, and 2004 with DConvertCon.exe selects 2000. R14 is on the list
  // for EveryDWG.exe and stays.
  const TCase cases[] = {
      {"", 0, "", "", {}, ""},
      {"", 1, "oda", "R13", {"2010", "2007", "2004", "2000", "R14", "R12"}, "2007"},
      {"", 1, "missing", "", {}, ""},
      {"EveryDWG.exe", 0, "", "R14", {"2007", "2004", "2000", "R14", "R12"}, "R14"},
      {"DConvertCon.exe", 0, "", "2004", {"2000", "R14", "R12"}, "2000"},
  };
  for (const TCase& c : cases) {
    // Both converters are removed first, or the file put there for an earlier row would decide the
    // list of this one.
    for (const char* f : {"EveryDWG.exe", "DConvertCon.exe"}) DeleteFile(exeDir + f);
    if (c.Beside[0]) Files.Put(std::string("exe/") + c.Beside, "x");
    DrawingSettings.DwgType = c.Choice;
    DrawingSettings.DwgFile = c.File[0] ? Files.Path(c.File) : "";
    DrawingSettings.DwgToDxfVersion = c.Stored;
    Form->BuildDwgVersionList();
    // isHidden() asks about the group alone. isVisible() would also be false whenever the page
    // around it is not the current one.
    EXPECT_EQ(!Form->GB_InputDWGVersion->isHidden(), !c.Items.empty()) << c.Beside << c.Choice << c.File;
    if (c.Items.empty()) continue;
    std::vector<std::string> items;
    for (int i = 0; i < Form->CB_InputDWGVersion->count(); ++i)
      items.push_back(Form->CB_InputDWGVersion->itemText(i).toStdString());
    EXPECT_EQ(items, std::vector<std::string>(c.Items.begin(), c.Items.end()));
    EXPECT_EQ(Form->CB_InputDWGVersion->currentText().toStdString(), c.Selected);
  }
}

TEST_F(TEnvStdTest, ThreeWayChoiceWithoutARadioSavesThree) {
  {
    TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
    ini.WriteInteger("作図全般", "入力時のJWのデータスケール設定", 0);
    ini.WriteInteger("作図全般", "入力時のブロック設定", 2);
    ASSERT_TRUE(ini.UpdateFile());
  }
  Open();
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Form->RB_InDataScaleB.RB[static_cast<std::size_t>(i)]->isChecked());
  EXPECT_TRUE(Form->RB_InBlock.RB[2]->isChecked());
  Form->CollectExchangePage();
  // With no radio checked the page collects 3, so the stored 0 does not survive.
  EXPECT_EQ(DrawingSettings.InputJwScaleMode, 3);
  EXPECT_EQ(DrawingSettings.InputBlockMode, 2);
}

TEST_F(TEnvStdTest, ConverterDialogNeedsAnExistingFileForTheNamedConverter) {
  DrawingSettings.DwgType = 1;
  // A path of blanks alone counts as no file.
  DrawingSettings.DwgFile = "   ";
  TFEnvDWG d(nullptr);
  EXPECT_TRUE(d.E_File->isEnabled());
  d.show();
  PushQueuedMessageBoxAnswer(mrOk);
  d.btnPaperChg->click();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"コンバートツールのファイルを指定してください。"}));
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(DrawingSettings.DwgType, 1);

  // "EveryDWG" greys the path but keeps it, and is taken without a file.
  d.RB_DWG1->click();
  EXPECT_FALSE(d.E_File->isEnabled());
  d.btnPaperChg->click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(DrawingSettings.DwgType, 0);
  // Accepting the other converter changes the type only; the path is kept for a later switch back.
  EXPECT_EQ(DrawingSettings.DwgFile, "   ");
}

}  // namespace
}  // namespace kvtest
