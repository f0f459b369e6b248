// The settings program's life cycle, its side of the link and the save.
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include "components/controls/rx_calc_edit.h"
#include "support/source_paths.h"
#include "model/environment/main_settings.h"
#include "model/environment/binary_settings.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "model/environment/line_patterns.h"
#include "platform/ini_file.h"
#include "settings/std/env_dwg.h"
#include "settings/std/settings_controls.h"
#include "settings/std/settings_save.h"
#include "env_std_test_env.h"

namespace kvtest {
namespace {

using TRecord = TDrawingProgramPeer::TRecord;

// Gives object names in tab order, so the checks do not depend on the captions.
std::vector<std::string> VisibleTabs(QTabWidget* Tabs) {
  std::vector<std::string> names;
  for (int i = 0; i < Tabs->count(); ++i)
    if (Tabs->isTabVisible(i)) names.push_back(Tabs->widget(i)->objectName().toStdString());
  return names;
}

// Follows one form from opening to closing as the peer sees it. Opening yields the record 9220 and
// closing yields 9221, whose last value is 0 here because nothing was saved; the save test below
// expects 1 there.
TEST_F(TEnvStdTest, LinkAnswersTheDrawingProgramAndTheCloseBoxSavesNothing) {
  TDrawingProgramPeer peer;
  ASSERT_TRUE(peer.Ready());
  const auto before = SettingsFiles();
  TFEnv_Std& f = Open();
  EXPECT_EQ(f.CentredOn, QGuiApplication::primaryScreen()->geometry());
  ASSERT_TRUE(peer.WaitForRecords(1));
  EXPECT_EQ(peer.Records(), (std::vector<TRecord>{{9220, 0, 0}}));

  EXPECT_EQ(peer.Probe(9217), 1);
  // Under a modal dialog of this program the form takes no input.
  std::int32_t underModal = -5;
  // The timer fires once the modal dialog opened by btnDWGClick runs its event loop. It probes
  // from there and then rejects the dialog, without which the click would not return. The start
  // value -5 makes the check fail if the timer never ran.
  QTimer::singleShot(0, [&] {
    underModal = peer.Probe(9217);
    if (QWidget* m = QApplication::activeModalWidget()) static_cast<QDialog*>(m)->reject();
  });
  f.btnDWGClick();
  EXPECT_EQ(underModal, 0);

  const std::vector<std::string> all = VisibleTabs(f.PC_2);
  peer.PostToSettings(9238, 0);
  EXPECT_EQ(peer.Probe(9217), 1);  // the post before it has been handled
  // 9238 with 0 leaves the tabs as they were; with 1, further down, it cuts them to the few listed
  // there.
  EXPECT_EQ(VisibleTabs(f.PC_2), all);
  EXPECT_EQ(VisibleTabs(f.PC_1), (std::vector<std::string>{"TS_01", "TS_02", "TS03"}));
  peer.PostToSettings(9238, 1);
  peer.PostToSettings(9219, 0);
  // A post does not wait for its receiver, so the beep serves as the sign that the posts were
  // handled before the tabs are compared.
  ASSERT_TRUE(WaitUntil([] { return !SoundedBeeps().empty(); }));
  EXPECT_EQ(VisibleTabs(f.PC_1), (std::vector<std::string>{"TS03"}));
  EXPECT_EQ(VisibleTabs(f.PC_2), (std::vector<std::string>{"TS_Txt", "TS_Paper"}));

  // An edit, then the window's close box.
  SetTextOf(f.EB_ArrowMove, "77");
  f.close();
  ASSERT_TRUE(peer.WaitForRecords(2));
  EXPECT_EQ(peer.Records().back(), (TRecord{9221, 0, 0}));
  EXPECT_EQ(SettingsFiles(), before);
  // Hidden, the form is no longer there for the drawing program.
  EXPECT_EQ(peer.Probe(9217), 0);
}

// The peer's records add up over both rounds: opening and closing make two each time, so the first
// round waits for 2 and the second for 4.
TEST_F(TEnvStdTest, CancelWritesNothingAndSaveWritesTheSettingsFiles) {
  TDrawingProgramPeer peer;
  ASSERT_TRUE(peer.Ready());
  const auto before = SettingsFiles();
  Open();
  SetTextOf(Form->EB_ArrowMove, "77");
  Form->BB_CancelEnd->click();
  ASSERT_TRUE(peer.WaitForRecords(2));
  EXPECT_EQ(peer.Records().back(), (TRecord{9221, 0, 0}));
  EXPECT_EQ(SettingsFiles(), before);

  Open();
  SetTextOf(Form->EB_ArrowMove, "77");
  Form->EB_GridMainPitchX->SetValue(12.5);
  // This changes the paper table in memory directly instead of going through a control; the save
  // has to pick it up from there.
  IniPapers[0].Name = "特注";
  Form->SG->item(0, 0)->setText(QStringLiteral("1/250"));
  Form->BB_SaveEnd->click();
  EXPECT_TRUE(Messages().empty());
  ASSERT_TRUE(peer.WaitForRecords(4));
  // The last value 1 tells the drawing program that the settings were saved.
  EXPECT_EQ(peer.Records().back(), (TRecord{9221, 0, 1}));
  EXPECT_FALSE(Form->isVisible());
  const auto after = SettingsFiles();
  for (const char* name : {"Kivad.ini", "Kivad.inb", "ScaleList.inb", "paper.ini", "LPat.Ini"})
    EXPECT_NE(after.at(name), "<missing>") << name;
  // No line pattern was edited, yet the save writes this file anew and its bytes change.
  EXPECT_NE(after.at("LPat.Ini"), before.at("LPat.Ini"));
  TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadInteger("ＵＩ", "矢印ｷｰ移動", 0), 77);
  EXPECT_EQ(ini.ReadFloat("ＵＩ", "ﾒｲﾝｸﾞﾘｯﾄﾞXﾋﾟｯﾁ", 0), 12.5);
  // What was written reads back as the drawing program reads it.
  ResetEnvironmentState();
  // The state in memory was reset just before, so the values checked below have to come from the
  // saved files.
  ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);
  LoadEnvIni();
  EXPECT_EQ(UISettings.ArrowKeyStep, 77);
  EXPECT_EQ(IniPapers[0].Name, "特注");
  // The first grid row, typed as "1/250", comes back as the denominator 250 at index 1, not 0.
  EXPECT_EQ(IniScaleDens[1], 250);
  // Leftovers of the save: none.
  std::vector<TFolderEntry> entries;
  ASSERT_TRUE(ListFolder(SettingsDir, entries));
  for (const TFolderEntry& e : entries) EXPECT_EQ(e.Name.find(".~new"), std::string::npos) << e.Name;
}

// The first save of a fresh settings folder keeps the initial paper of new drawings:
// the shipped settings, and settings whose initial paper has a size but no name (the
// reader's defaults: index 4, 297 x 210, landscape).
TEST_F(TEnvStdTest, FirstSaveKeepsNewDrawingsPaper) {
  // Both rounds share one settings folder: the second starts from what the first one saved, then
  // sets the index to 4 and empties the paper's name.
  for (const bool shipped : {true, false}) {
    SCOPED_TRACE(shipped ? "shipped settings" : "a paper without a name");
    if (!shipped) {
      TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
      ini.WriteInteger("作図全般", "図面編集初期用紙サイズ", 4);
      ini.WriteString("作図全般", "図面編集初期用紙サイズ名称", "");
      ASSERT_TRUE(ini.UpdateFile());
    }
    Open();
    Form->BB_SaveEnd->click();
    EXPECT_TRUE(Messages().empty());
    ResetEnvironmentState();
    ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);
    LoadEnvIni();
    const TPaperSize& p = DrawingSettings.InitialPaper;
    // The last value, 1, is the landscape direction, matching the width of 297 over the height of
    // 210.
    EXPECT_EQ(std::tie(p.Name, p.Width, p.Height, p.Direction), std::make_tuple(std::string("A4横"), 297.0, 210.0, std::uint8_t(1)));
    // The shipped file's index names the same paper (the writer leaves the key alone).
    ASSERT_LT(DrawingSettings.InitialPaperNo, IniPaperCount);
    if (shipped) {
      EXPECT_EQ(IniPapers[std::size_t(DrawingSettings.InitialPaperNo)].Name, "A4横");
    }
  }
}

// The form is only constructed here, never shown, so the constructor has to write the file.
TEST_F(TEnvStdTest, MissingLinePatternFileIsMadeBeforeTheFormShows) {
  DeleteFile(SettingsDir + "LPat.Ini");
  TFEnv_Std f;
  TIniFile ini(SettingsDir + "LPat.Ini", TIniMode::InMemory);
  // The four patterns are numbered 2 to 5, so the count is 4 although the highest section is Pat-5
  // and there is no Pat-1.
  EXPECT_EQ(ini.ReadInteger("Global", "DataCount", 0), 4);
  EXPECT_FALSE(ini.SectionExists("Pat-1"));
  EXPECT_EQ(ini.ReadString("Pat-2", "DataName", ""), "破線");
  EXPECT_EQ(ini.ReadSection("Pat-2"), (std::vector<std::string>{"No", "DataName", "P1", "P2", "P3", "WDef", "Stroke"}));
  EXPECT_EQ(ini.ReadInteger("Pat-2", "P1", 0), 5000);
  // The default -1 tells a stored zero from a missing key. The P values end with a written zero:
  // Pat-2 stops at P3 and has no P4, while Pat-5 has 3000 in P6 and its zero in P7.
  EXPECT_EQ(ini.ReadInteger("Pat-2", "P3", -1), 0);
  EXPECT_EQ(ini.ReadInteger("Pat-5", "P6", 0), 3000);
  EXPECT_EQ(ini.ReadInteger("Pat-5", "P7", -1), 0);
  EXPECT_EQ(ini.ReadString("Pat-4", "WDef", ""), "0");
  EXPECT_EQ(ini.ReadInteger("Pat-4", "Stroke", 0), 3500);
  // The drawing program reads the four patterns (and adds its auxiliary line).
  EXPECT_EQ(IniLinePats[2].DataName, "点線");
  // Section Pat-5 lands at index 4, one below its number.
  EXPECT_EQ(IniLinePats[4].P6, 3000);
}

// The message has to contain both the field's label and the text typed, so the user can find the
// entry. The form stays open and the files keep their bytes, although the other fields were
// readable.
TEST_F(TEnvStdTest, UnreadableIntegerNamesItsFieldAndWritesNothing) {
  TDrawingProgramPeer peer;
  ASSERT_TRUE(peer.Ready());
  const auto before = SettingsFiles();
  Open();
  SetTextOf(Form->EB_XorLimit, "12a");
  Form->BB_SaveEnd->click();
  const auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("個別要素XOR表示省略設定"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("12a"), std::string::npos);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(SettingsFiles(), before);
  EXPECT_EQ(Form->SavedFlag, 0);
}

// Tries two failures in turn on the same open form: one while writing the new contents, one while
// putting the files in place. After each, one message names the file concerned and the form stays
// visible for another try.
TEST_F(TEnvStdTest, FailedWriteKeepsEveryFileAndTheFormOpen) {
  TDrawingProgramPeer peer;
  ASSERT_TRUE(peer.Ready());
  const auto before = SettingsFiles();
  Open();
  SetTextOf(Form->EB_ArrowMove, "77");

  SetAtomicWriteFault(TAtomicWriteFault::Write);
  Form->BB_SaveEnd->click();
  // The fault is global and would also hit later writes, so it is cleared before anything else
  // happens.
  SetAtomicWriteFault(TAtomicWriteFault::None);
  auto shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Kivad.ini"), std::string::npos) << shown[0];
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(SettingsFiles(), before);

  // The last file cannot be put in place after the first three were: they get their
  // old bytes back.
  DeleteFile(SettingsDir + "paper.ini");
  // A folder under the file's own name cannot be replaced by a file, which makes just this one
  // fail.
  ASSERT_TRUE(ForceDirectories(SettingsDir + "paper.ini"));
  Form->BB_SaveEnd->click();
  // Again a single message is expected, so Messages() has to hand over what was shown and forget
  // it.
  shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("paper.ini"), std::string::npos) << shown[0];
  EXPECT_TRUE(Form->isVisible());
  auto now = SettingsFiles();
  for (const char* name : {"Kivad.ini", "Kivad.inb", "ScaleList.inb", "LPat.Ini"}) EXPECT_EQ(now.at(name), before.at(name)) << name;
  EXPECT_EQ(Form->SavedFlag, 0);
  ASSERT_TRUE(DeleteTree(SettingsDir + "paper.ini"));

  // Closed now, it says the settings were not saved; the failures said nothing.
  Form->close();
  ASSERT_TRUE(peer.WaitForRecords(2));
  EXPECT_EQ(peer.Records(), (std::vector<TRecord>{{9220, 0, 0}, {9221, 0, 0}}));
}

// Each binary file is cut to half its length in turn. Opening must report that once and still show
// usable values, and saving must then replace the damaged file with one that loads without
// throwing.
TEST_F(TEnvStdTest, DamagedFileIsReportedAndTheFormStillFillsAndSaves) {
  TDrawingProgramPeer peer;
  ASSERT_TRUE(peer.Ready());
  for (const char* name : {"Kivad.inb", "ScaleList.inb"}) {
    std::string bytes = SettingsFile(name);
    // Makes sure that the half left over still holds some bytes, so the case is a truncated file
    // and not an empty one.
    ASSERT_GT(bytes.size(), 20u) << name;
    bytes.resize(bytes.size() / 2);
    Files.Put("half", bytes);
    // The bytes are put in the scratch folder first and copied over the existing settings file;
    // false allows the overwrite.
    ASSERT_TRUE(CopyFile(Files.Path("half"), SettingsDir + name, false));
    Open();
    EXPECT_EQ(Messages().size(), 1u) << name;
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(TextOf(Form->EB_ArrowMove), std::to_string(UISettings.ArrowKeyStep)) << name;
    Form->BB_SaveEnd->click();
    // The report about the damage was already taken above, so a message here would come from the
    // save itself.
    EXPECT_TRUE(Messages().empty()) << name;
    EXPECT_FALSE(Form->isVisible()) << name;
    ResetEnvironmentState();
    ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);
    EXPECT_NO_THROW(LoadEnvInb()) << name;
    EXPECT_NO_THROW(LoadScaleList()) << name;
  }
}

// The three files are committed in order and the third is blocked by a folder of its name. Undoing
// means two different things: a.ini gets its old bytes back, while b.ini, which did not exist
// before, is deleted.
TEST(SettingsFileCommit, ANewFileIsRemovedAgainWhenALaterOneFails) {
  TScratchFolder dir;
  dir.Put("a.ini", "old a");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.Os("c.ini"))));
  TSettingsSaveFailure failure;
  EXPECT_FALSE(CommitSettingsFiles({{dir.Path("a.ini"), "new a"}, {dir.Path("b.ini"), "new b"}, {dir.Path("c.ini"), "new c"}},
                                   failure));
  EXPECT_EQ(failure.FileName, dir.Path("c.ini"));
  EXPECT_EQ(dir.Get("a.ini"), "old a");
  EXPECT_FALSE(FileExists(dir.Path("b.ini")));
  EXPECT_FALSE(FileExists(dir.Path("a.ini.~new")));
  // Without the blocked file the same commit succeeds, so the failed attempt left nothing behind
  // that stands in its way.
  EXPECT_TRUE(CommitSettingsFiles({{dir.Path("a.ini"), "new a"}, {dir.Path("b.ini"), "new b"}}, failure));
  EXPECT_EQ(dir.Get("a.ini"), "new a");
  EXPECT_EQ(dir.Get("b.ini"), "new b");
}

TEST(SettingsControls, PageControlAndImeGrid) {
  TPageControlEx pages;
  pages.addTab(new QWidget, QStringLiteral("a"));
  pages.SetTabPositionEx(tpeLeft);
  EXPECT_EQ(pages.tabPosition(), QTabWidget::West);
  EXPECT_TRUE(pages.VerticalTabs());
  pages.SetTabPositionEx(tpeBottom);
  EXPECT_EQ(pages.tabPosition(), QTabWidget::South);

  TImeStrGrid grid;
  grid.setRowCount(2);
  grid.setColumnCount(1);
  // Set before editing starts, so that the editor created below takes the mode over.
  grid.SetImeMode(imDisable);
  grid.show();
  grid.setCurrentCell(0, 0);
  // A fresh cell has no item, and editItem needs one. The comma expression creates it, hands it to
  // the grid and then yields it.
  grid.editItem(grid.item(0, 0) ? grid.item(0, 0) : (grid.setItem(0, 0, new QTableWidgetItem), grid.item(0, 0)));
  QWidget* editor = grid.InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(editor->testAttribute(Qt::WA_InputMethodEnabled));
}

// The program itself: started without arguments it tells "Kivado" it is shown and
// answers the presence query.
TEST(KveStdProgram, StartsAndAnswersTheLink) {
  TSettingsTestEnv env;
  TSettingsRuntime runtime;
  TQcomm link;
  std::vector<std::uint32_t> got;
  link.OnMsg = [&](TQcomm&, const std::string& From, std::uint32_t Msg, std::int32_t, std::int32_t, std::int32_t&) {
    // Only messages from the settings program count.
    if (From == EnvStdLinkID) got.push_back(Msg);
  };
  // The test takes the drawing program's ID before the start, so that the first message finds a
  // receiver.
  link.SetID(DrawingProgramLinkID);
  ASSERT_TRUE(link.HasLink());
  QProcess program;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  e.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  program.setProcessEnvironment(e);
  program.start(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::KveStd)), {});
  ASSERT_TRUE(program.waitForStarted(5000));
  ASSERT_TRUE(WaitUntil([&] { return !got.empty(); }, 60000)) << program.readAllStandardError().toStdString();
  EXPECT_EQ(got[0], LinkShown);
  EXPECT_TRUE(link.Send(EnvStdLinkID, LinkPresenceQuery, 2, 0));
  // The result 1 means the form is there, as the probes above expect while it is visible and not
  // under a dialog.
  EXPECT_EQ(link.LastResult(), 1);
  program.kill();
  // Waits for the killed process to end, so that the QProcess is not destroyed while it still
  // runs.
  program.waitForFinished(5000);
}

}  // namespace
}  // namespace kvtest
