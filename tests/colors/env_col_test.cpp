// The colour settings program's life cycle, its side of the link, the save of Kivad.ini
// and Kivad.inb, the cursor folder, and the colour sets and whole sets.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "model/environment/binary_settings.h"
#include "support/source_paths.h"
#include "model/environment/binary_settings_writer.h"
#include "model/environment/main_settings.h"
#include "model/environment/named_sets.h"
#include "platform/ini_file.h"
#include "platform/shell.h"
#include "env_col_test_env.h"

namespace kvtest {
namespace {

using TRecord = TDrawingProgramPeer::TRecord;

void WriteDistinctColorsForLoad() {
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  ini.WriteInteger("色", "背景色", 0x010203);
  ASSERT_TRUE(ini.UpdateFile());
}

// Every file of the settings folder with its bytes.
std::map<std::string, std::string> FolderFiles() {
  std::map<std::string, std::string> files;
  std::vector<TFolderEntry> entries;
  EXPECT_TRUE(ListFolder(SettingsDir, entries));
  for (const TFolderEntry& e : entries) {
    std::string bytes;
    if (ReadFileText(SettingsDir + e.Name, bytes)) files[e.Name] = bytes;
  }
  return files;
}

TEST_F(TEnvColTest, LinkAnswersTheDrawingProgramAndTheCloseBoxSavesNothing) {
  TDrawingProgramPeer peer(EnvColLinkID);
  ASSERT_TRUE(peer.Ready());
  const auto before = FolderFiles();
  TFEnv_Col& f = Open();
  EXPECT_EQ(f.CentredOn, QGuiApplication::primaryScreen()->geometry());
  const QRect m = f.CentredOn;
  EXPECT_EQ(f.pos(), QPoint(m.left() + (m.width() - f.width()) / 2, m.top() + (m.height() - f.height()) / 2));
  ASSERT_TRUE(peer.WaitForRecords(1));
  EXPECT_EQ(peer.Records(), (std::vector<TRecord>{{9220, 0, 0}}));

  EXPECT_EQ(peer.Probe(9217), 1);
  // Under a modal dialog of this program the form takes no input.
  std::int32_t underModal = -5;
  QTimer::singleShot(0, [&] {
    underModal = peer.Probe(9217);
    if (QWidget* d = QApplication::activeModalWidget()) static_cast<QDialog*>(d)->reject();
  });
  QTest::mouseDClick(&Panel(1), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
  EXPECT_EQ(underModal, 0);

  // 9218 lifts the form; 9219 and 9221 only beep.
  EXPECT_EQ(peer.Probe(9218), 0);
  ResetMessageBoxTestState();
  peer.PostToSettings(9219, 0);
  ASSERT_TRUE(WaitUntil([] { return SoundedBeeps().size() == 1; }));
  peer.PostToSettings(9221, 1);
  ASSERT_TRUE(WaitUntil([] { return SoundedBeeps().size() == 2; }));
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.SavedFlag, 0);
  EXPECT_EQ(peer.Records().size(), 1u);

  // An edit, then the window's close box.
  Panel(10).SetColor(0x00FF00);
  Click(f.CHB_P);
  f.close();
  ASSERT_TRUE(peer.WaitForRecords(2));
  EXPECT_EQ(peer.Records().back(), (TRecord{9221, 0, 0}));
  EXPECT_EQ(FolderFiles(), before);
  EXPECT_EQ(f.Tag, 0);
  EXPECT_EQ(peer.Probe(9217), 0);
}

TEST_F(TEnvColTest, CancelWritesNothingAndSaveWritesBothFiles) {
  TDrawingProgramPeer peer(EnvColLinkID);
  ASSERT_TRUE(peer.Ready());
  const auto before = FolderFiles();
  Open();
  Panel(1).SetColor(0x0000FF);
  Form->BB_CancelEnd->click();
  ASSERT_TRUE(peer.WaitForRecords(2));
  EXPECT_EQ(peer.Records().back(), (TRecord{9221, 0, 0}));
  EXPECT_EQ(FolderFiles(), before);

  // Kivad.inb starts from the reset tables and what the file held.
  IniPens[7].Color = 0x123456;
  ASSERT_NO_THROW(SaveEnvInb());
  ResetEnvTables();
  Open();
  EXPECT_EQ(IniPens[7].Color, 0x123456);
  Panel(1).SetColor(0x0000FF);
  Form->CB_IniCol->setEditText(SjisToQString("夜間"));
  Form->BB_SaveEnd->click();
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(peer.WaitForRecords(4));
  EXPECT_EQ(peer.Records().back(), (TRecord{9221, 0, 1}));
  EXPECT_FALSE(Form->isVisible());
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadInteger("色", "背景色", 0), 0x0000FF);
  EXPECT_EQ(ini.ReadString("初期値ファイル選択リスト", "画面設定", ""), "夜間");
  // What was written reads back as the drawing program reads it.
  ResetEnvironmentState();
  ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);
  LoadEnvIni();
  LoadEnvInb();
  EXPECT_EQ(ScreenSettings.Colors[0], 0x0000FF);
  EXPECT_EQ(IniPens[7].Color, 0x123456);
  // Leftovers of the save: none.
  for (const auto& [name, bytes] : FolderFiles()) EXPECT_EQ(name.find(".~new"), std::string::npos) << name;
}

TEST_F(TEnvColTest, FailedWriteKeepsBothFilesNamesTheFileAndTheFormStaysOpen) {
  TDrawingProgramPeer peer(EnvColLinkID);
  ASSERT_TRUE(peer.Ready());
  const auto before = SettingsFiles();
  Open();
  Panel(1).SetColor(0x0000FF);

  SetAtomicWriteFault(TAtomicWriteFault::Write);
  Form->BB_SaveEnd->click();
  SetAtomicWriteFault(TAtomicWriteFault::None);
  auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Kivad.ini"), std::string::npos) << shown[0];
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(SettingsFiles(), before);
  EXPECT_EQ(Form->SavedFlag, 0);

  // The second file cannot be put in place after the first was: the first gets its old
  // bytes back.
  ASSERT_TRUE(DeleteFile(SettingsDir + "Kivad.inb"));
  ASSERT_TRUE(ForceDirectories(SettingsDir + "Kivad.inb"));
  Form->BB_SaveEnd->click();
  shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Kivad.inb"), std::string::npos) << shown[0];
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(SettingsFile("Kivad.ini"), before.at("Kivad.ini"));
  ASSERT_TRUE(DeleteTree(SettingsDir + "Kivad.inb"));

  Form->close();
  ASSERT_TRUE(peer.WaitForRecords(2));
  EXPECT_EQ(peer.Records(), (std::vector<TRecord>{{9220, 0, 0}, {9221, 0, 0}}));
}

TEST_F(TEnvColTest, DamagedTableFileIsReportedAndTheFormStillFillsAndSaves) {
  WriteDistinctColorsForLoad();
  std::string bytes = SettingsFile("Kivad.inb");
  ASSERT_GT(bytes.size(), 20u);
  bytes.resize(bytes.size() / 2);
  ASSERT_TRUE(WriteFileAtomic(SettingsDir + "Kivad.inb", bytes.data(), bytes.size()));
  Open();
  EXPECT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Panel(1).Color(), 0x010203);
  // A second activation reads nothing again.
  Panel(1).SetColor(0x0000FF);
  Form->FormActivate();
  EXPECT_EQ(Panel(1).Color(), 0x0000FF);
  Form->BB_SaveEnd->click();
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(Form->isVisible());
  ResetEnvironmentState();
  ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);
  EXPECT_NO_THROW(LoadEnvInb());
}

TEST_F(TEnvColTest, CursorFolderOpensOnTheDesktop) {
  std::vector<std::string> opened;
  SetDesktopOpenHook([&](const std::string& Name) {
    opened.push_back(Name);
    return true;
  });
  Open();
  QTest::mouseClick(Form->BitBtn1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  SetDesktopOpenHook(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{SettingsDir + "cursor"}));
}

TEST_F(TEnvColTest, ColourSetsAreSavedOverwrittenLoadedAndDeleted) {
  Open();
  TFEnv_Col& f = *Form;
  // A name of the prefix, and names that would leave the settings folder, are refused.
  for (const char* bad : {"_C1", "..\\x", "a/b", "a\\b", "a:b", "a*b", "a?b", "a<b", "a|b", "..", "a\tb"}) {
    Answers = {bad};
    f.BB_IniSaveColClick();
    const auto shown = Messages();
    ASSERT_EQ(shown.size(), 1u) << bad;
    if (std::string(bad) == "_C1") {
      EXPECT_EQ(shown[0], "_C は使用できません");
    }
    EXPECT_EQ(f.CB_IniCol->count(), 0) << bad;
  }
  EXPECT_EQ(Asked.front(), "色設定初期値ファイル登録/作成した色設定ファイルの登録名/");
  // An empty name beeps; cancel does nothing.
  Answers = {""};
  f.BB_IniSaveColClick();
  EXPECT_EQ(SoundedBeeps().size(), 1u);
  Answers.clear();
  f.BB_IniSaveColClick();
  EXPECT_TRUE(Messages().empty());
  for (const auto& [name, bytes] : FolderFiles()) EXPECT_NE(name.rfind("_C", 0), 0u) << name;

  Panel(1).SetColor(0x00AA00);
  Answers = {"夜間"};
  f.BB_IniSaveColClick();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(f.CB_IniCol->count(), 1);
  EXPECT_EQ(QStringToSjis(f.CB_IniCol->currentText()), "夜間");
  TIniFile set(SettingsDir + "_C夜間.ini", TIniMode::InMemory);
  EXPECT_EQ(set.ReadInteger("色", "背景色", 0), 0x00AA00);
  EXPECT_EQ(set.ReadSections(), (std::vector<std::string>{"色"}));

  // Overwriting asks; Cancel keeps the file.
  Panel(1).SetColor(0x0000BB);
  Answers = {"夜間"};
  PushQueuedMessageBoxAnswer(mrCancel);
  f.BB_IniSaveColClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"同一名の初期設定が存在します。\r色設定 夜間 を上書きしますか？"}));
  EXPECT_EQ(TIniFile(SettingsDir + "_C夜間.ini", TIniMode::InMemory).ReadInteger("色", "背景色", 0), 0x00AA00);
  Answers = {"夜間"};
  PushQueuedMessageBoxAnswer(mrOk);
  f.BB_IniSaveColClick();
  EXPECT_EQ(TIniFile(SettingsDir + "_C夜間.ini", TIniMode::InMemory).ReadInteger("色", "背景色", 0), 0x0000BB);
  Messages();

  // Choosing the set loads it into the panels.
  Panel(1).SetColor(0x111111);
  f.CB_IniCol->setCurrentIndex(0);
  f.CB_IniColClick();
  EXPECT_EQ(Panel(1).Color(), 0x0000BB);

  // Delete: without a name a hint; with one the question, then the file goes.
  f.CB_IniCol->setCurrentIndex(-1);
  f.CB_IniCol->setEditText(QString());
  f.BB_IniDelColClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"削除する色設定初期値を選んでください"}));
  f.CB_IniCol->setCurrentIndex(0);
  PushQueuedMessageBoxAnswer(mrOk);
  f.BB_IniDelColClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"色設定 夜間 を削除しますか"}));
  EXPECT_EQ(f.CB_IniCol->count(), 0);
  EXPECT_FALSE(FileExists(SettingsDir + "_C夜間.ini"));
}

TEST_F(TEnvColTest, WholeSetsHoldTheColoursAndDeletingRemovesBothFiles) {
  // A whole set of the settings program: both files, its pens differing from now.
  ScreenSettings.Colors[0] = 0x0A0B0C;
  IniPens[3].Color = 0x445566;
  SaveWholeSetIni("標準.ini", SetPartMain | SetPartColors | SetPartLayout);
  SaveWholeSetInb("標準.inb");
  ResetEnvironmentState();
  ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);

  Open();
  TFEnv_Col& f = *Form;
  ASSERT_EQ(f.CB_IniAll->count(), 1);
  EXPECT_NE(IniPens[3].Color, 0x445566);
  // Loading reads its colours and its tables.
  f.CB_IniAll->setCurrentIndex(0);
  f.CB_IniAllClick();
  EXPECT_EQ(Panel(1).Color(), 0x0A0B0C);
  EXPECT_EQ(IniPens[3].Color, 0x445566);
  EXPECT_EQ(SettingsSetNames.System, "標準");

  // Refused names, then a set saved here: only the ini file, only [色] and the names.
  Answers = {"_A1"};
  f.BB_IniSaveClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"_A は使用できません"}));
  Panel(1).SetColor(0x00CC00);
  Answers = {"作業"};
  f.BB_IniSaveClick();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Asked.back(), "初期値ファイル登録/作成した初期値ファイルの登録名/標準");
  EXPECT_FALSE(FileExists(SettingsDir + "_A作業.inb"));
  TIniFile set(SettingsDir + "_A作業.ini", TIniMode::InMemory);
  EXPECT_EQ(set.ReadSections(), (std::vector<std::string>{"色", "初期値ファイル選択リスト"}));
  EXPECT_EQ(set.ReadInteger("色", "背景色", 0), 0x00CC00);
  EXPECT_FALSE(set.ValueExists("初期値ファイル選択リスト", "システム初期値"));

  // Deleting the settings program's set removes both of its files, so a set of the same
  // name saved here later brings no old tables.
  f.CB_IniAll->setCurrentIndex(f.CB_IniAll->findText(SjisToQString("標準")));
  PushQueuedMessageBoxAnswer(mrOk);
  f.BB_IniDelClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"初期設定 標準 を削除しますか"}));
  EXPECT_FALSE(FileExists(SettingsDir + "_A標準.ini"));
  EXPECT_FALSE(FileExists(SettingsDir + "_A標準.inb"));
  Answers = {"標準"};
  f.BB_IniSaveClick();
  ResetEnvTables();
  f.CB_IniAll->setCurrentIndex(f.CB_IniAll->findText(SjisToQString("標準")));
  f.CB_IniAllClick();
  EXPECT_NE(IniPens[3].Color, 0x445566);
  EXPECT_EQ(Panel(1).Color(), 0x00CC00);

  f.CB_IniAll->setCurrentIndex(-1);
  f.CB_IniAll->setEditText(QString());
  f.BB_IniDelClick();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"削除する初期値を選んでください"}));
}

TEST_F(TEnvColTest, ListsHoldTheSetFilesAndTheRememberedNames) {
  SaveColorSet("朝.ini");
  SaveColorSet("夜.ini");
  SaveWholeSetIni("全体.ini", SetPartColors);
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  ini.WriteString("初期値ファイル選択リスト", "システム初期値", "全体");
  ini.WriteString("初期値ファイル選択リスト", "画面設定", "夜");
  ASSERT_TRUE(ini.UpdateFile());
  Open();
  std::vector<std::string> colours;
  for (int i = 0; i < Form->CB_IniCol->count(); ++i) colours.push_back(QStringToSjis(Form->CB_IniCol->itemText(i)));
  std::sort(colours.begin(), colours.end());
  EXPECT_EQ(colours, (std::vector<std::string>{"朝", "夜"}));  // in Shift-JIS byte order
  EXPECT_EQ(Form->CB_IniAll->count(), 1);
  EXPECT_EQ(QStringToSjis(Form->CB_IniAll->currentText()), "全体");
  EXPECT_EQ(QStringToSjis(Form->CB_IniCol->currentText()), "夜");
}

// The program itself: started with the drawing program's arguments it tells "Kivado"
// it is shown and answers the presence query.
TEST(KveColProgram, StartsAndAnswersTheLink) {
  TSettingsTestEnv env;
  TSettingsRuntime runtime;
  TQcomm link;
  std::vector<std::pair<std::uint32_t, std::int32_t>> got;
  link.OnMsg = [&](TQcomm&, const std::string& From, std::uint32_t Msg, std::int32_t, std::int32_t L, std::int32_t&) {
    if (From == EnvColLinkID) got.emplace_back(Msg, L);
  };
  link.SetID(DrawingProgramLinkID);
  ASSERT_TRUE(link.HasLink());
  QProcess program;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  e.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  program.setProcessEnvironment(e);
  program.start(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::KveCol)), {QStringLiteral("12345"), QStringLiteral("QCOMM"), QStringLiteral("Kivado")});
  ASSERT_TRUE(program.waitForStarted(5000));
  ASSERT_TRUE(WaitUntil([&] { return !got.empty(); }, 60000)) << program.readAllStandardError().toStdString();
  EXPECT_EQ(got[0].first, LinkShown);
  EXPECT_TRUE(link.Send(EnvColLinkID, LinkPresenceQuery, 2, 0));
  EXPECT_EQ(link.LastResult(), 1);
  program.kill();
  program.waitForFinished(5000);
}

}  // namespace
}  // namespace kvtest
