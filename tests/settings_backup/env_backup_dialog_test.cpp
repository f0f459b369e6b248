// The backup dialog records requests through its buttons; the main window refuses while
// drawings are open and does the recorded work when it is destroyed, backup first.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include "app/app_test_env.h"
#include "app/dialogs/env_backup/env_backup_dialog.h"
#include "model/environment/env_backup.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/message_box_probe.h"
#include "platform/program_path.h"
#include "support/settings_program_peer.h"

namespace kvtest {
namespace {

// Drives the backup dialog with real mouse clicks and follows a request from the click to the
// finished archive. A click only fills EnvRestore; the zip work runs later, when Main is destroyed
// or RunEnvBackup is called directly. Message boxes take their answers from a queue, so an answer
// has to be pushed before the click that raises the box. The texts of the boxes shown tell how far
// a request got.
class EnvBackupDialogTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    ResetEnvRestore();
  }
  void TearDown() override {
    TFEnvBackup::ExecHook = nullptr;
    // Cleared before the base teardown, so a request left by a failed test is not carried out if
    // the main window goes away there.
    ResetEnvRestore();
    TAppTest::TearDown();
  }
  // With no box shown this gives an empty string, so a comparison fails cleanly instead of calling
  // back() on an empty list.
  std::string LastText() const { return ShownMessageBoxes().empty() ? "" : ShownMessageBoxes().back().Request.Text; }
};

TEST_F(EnvBackupDialogTest, DefaultNamesAndTexts) {
  TFEnvBackup d;
  EXPECT_EQ(ExtractFileName(TFEnvBackup::DefaultBackupName(QDate(2026, 12, 14))), "Kivad_ENV-20261214.ZIP");
  EXPECT_EQ(QStringToSjis(d.windowTitle()), "環境設定のバックアップ");
  EXPECT_EQ(QStringToSjis(d.E_File->text()), TFEnvBackup::DefaultBackupName(QDate::currentDate()));
  // Mode 1 is the restore: title, button text and proposed file name all change, and the name then
  // carries no date.
  d.SetMode(1);
  EXPECT_EQ(QStringToSjis(d.windowTitle()), "環境設定の復元");
  EXPECT_EQ(QStringToSjis(d.btn1->text()), "復元");
  EXPECT_EQ(ExtractFileName(QStringToSjis(d.E_File->text())), "Kivad_ENV.ZIP");
}

TEST_F(EnvBackupDialogTest, SizeQuestionOnlyAbove40MB) {
  const std::int64_t mb = 1024 * 1024;
  // What the two folders already hold is measured first, so the filler file can bring the total to
  // an exact byte count.
  const std::int64_t others = EnvBackupSize(SettingsDir, FrameDir);
  const std::string big = SettingsDir + "big.dta";
  // Exactly 40 MB (41943040 bytes) does not ask. The second total is 41953525 after the cast, plus
  // 1, which lies just above 40.01 MB and so is shown as 40.01.
  for (const auto& [total, asks] : {std::pair<std::int64_t, bool>{40 * mb, false}, {static_cast<std::int64_t>(40.01 * mb) + 1, true}}) {
    QFile f(QString::fromStdString(ProgramPathToOsPath(big)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(total - others));  // sparse
    f.close();
    // Forgets the box of the previous pass; the count of one below is per pass.
    ResetMessageBoxTestState();
    TFEnvBackup d;
    d.E_File->setText(SjisToQString(Files.Path("new.zip")));
    // No ends the request at whichever question comes first, so a refused size question is not
    // followed by the general one.
    PushQueuedMessageBoxAnswer(IDNO);
    QTest::mouseClick(d.btn1, Qt::LeftButton);
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(LastText(), asks ? std::string("容量が40.01Mありますが圧縮しますか？")
                               : std::string("環境設定のバックアップを行います。\r処理を実行しますか？\r(Kivadoは自動的に終了します。)"));
    EXPECT_FALSE(EnvRestore.DoBackup);
  }
  DeleteFile(big);
}

TEST_F(EnvBackupDialogTest, RunningSettingsProgramBlocksBothActions) {
  TDrawingProgramPeer running("Kivado", "Kivado-ENV-STD");
  // Without a peer that is up, the dialog would find no running settings program and the test
  // would prove nothing.
  ASSERT_TRUE(running.Ready());
  for (int mode : {0, 1}) {
    ResetMessageBoxTestState();
    TFEnvBackup d;
    d.SetMode(mode);
    QTest::mouseClick(d.btn1, Qt::LeftButton);
    EXPECT_EQ(LastText(), "動作環境設定が起動しています終了してください");
    EXPECT_FALSE(EnvRestore.DoBackup || EnvRestore.DoRestore);
  }
}

TEST_F(EnvBackupDialogTest, OpenDrawingsRefuseAndTheRequestClosesTheProgram) {
  Start();
  // A drawing with unsaved changes refuses; closing it asks whether to save it.
  TFCadMDI* changed = NewWindow();
  TCadRec& line = changed->Elements.Append();
  line.Kind = CadKind::Line;
  line.X2 = 10;
  changed->OpeUndo.Save();
  // No ExecHook is set yet: the refusal has to come before the dialog is run.
  Main->findChild<QAction*>(QStringLiteral("PMK_EnvBak"))->trigger();
  EXPECT_EQ(LastText(), "全ての図面を閉じてから行ってください。");
  // Answers the save question of the changed drawing, which is raised inside close().
  PushQueuedMessageBoxAnswer(IDNO);
  for (TFCadMDI* w : Windows()) w->close();
  ::kvtest::SettleEvents();
  ASSERT_TRUE(Windows().empty());
  // The hook takes the place of the modal run: it acts as the user would and hands the dialog's
  // result back to the menu command.
  TFEnvBackup::ExecHook = [&](TFEnvBackup& D) {
    EXPECT_EQ(D.Mode(), 0);
    D.E_File->setText(SjisToQString(Files.Path("menu.zip")));
    PushQueuedMessageBoxAnswer(IDYES);
    QTest::mouseClick(D.btn1, Qt::LeftButton);
    return D.result();
  };
  Main->findChild<QAction*>(QStringLiteral("PMK_EnvBak"))->trigger();
  EXPECT_TRUE(EnvRestore.DoBackup);
  EXPECT_FALSE(Main->isVisible());  // the request closed the main window
  EXPECT_FALSE(Files.Exists("menu.zip"));  // nothing happens before the destruction
  // Destroying the main window carries out the recorded backup, reports it and clears the request.
  Main.reset();
  EXPECT_TRUE(Files.Exists("menu.zip"));
  EXPECT_EQ(LastText(), "環境設定のバックアップが完了しました");
  EXPECT_FALSE(EnvRestore.DoBackup);
}

TEST_F(EnvBackupDialogTest, StayOnTopWindowsAreLoweredWhileTheBackupReports) {
  QWidget palette(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  palette.setGeometry(30, 40, 80, 60);
  palette.show();
  QWidget plain;
  plain.show();
  ::kvtest::SettleEvents();
  // The state of the palette at the moment a box appears; after RunEnvBackup returns it is already
  // back to normal.
  struct TSeen {
    bool OnTop, Shown;
  };
  std::vector<TSeen> seen;
  SetMessageBoxProbe([&](const TMessageBoxRequest&) {
    seen.push_back({palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint), palette.isVisible()});
  });
  // One backup that succeeds and one whose target folder does not exist: the palette must come
  // back after either report.
  for (const char* name : {"ok.zip", "missing\\folder\\no.zip"}) {
    seen.clear();
    EnvRestore.BackupFile = Files.Path(name);
    RunEnvBackup();
    ASSERT_EQ(seen.size(), 1u) << name;
    EXPECT_FALSE(seen[0].OnTop) << name;
    EXPECT_TRUE(seen[0].Shown) << name;
    EXPECT_TRUE(palette.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << name;
    // Changing the window flags of a QWidget hides it, so being visible and in the old place has
    // to be checked as well as the flag.
    EXPECT_TRUE(palette.isVisible()) << name;
    EXPECT_EQ(palette.pos(), QPoint(30, 40)) << name;
  }
  // Putting the flags back must not raise a window that never stayed on top.
  EXPECT_FALSE(plain.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The probe refers to locals of this test and must be gone before they are.
  SetMessageBoxProbe(nullptr);
}

TEST_F(EnvBackupDialogTest, RestoreIsCheckedInTheDialog) {
  TFEnvBackup d;
  d.SetMode(1);
  d.E_File->setText(SjisToQString(Files.Path("none.zip")));
  QTest::mouseClick(d.btn1, Qt::LeftButton);
  EXPECT_EQ(LastText(), "指定されたファイルが見つかりません");
  EXPECT_EQ(ShownMessageBoxes().back().Request.Title, "エラー");
  Files.Put("bad.zip", "not a zip");
  d.E_File->setText(SjisToQString(Files.Path("bad.zip")));
  QTest::mouseClick(d.btn1, Qt::LeftButton);
  // Only the start of the text is compared, as position 0 of rfind shows; the message may go on
  // after it.
  EXPECT_EQ(LastText().rfind("指定されたファイルは復元することが出来ません", 0), 0u);
  EXPECT_FALSE(EnvRestore.DoRestore);
}

TEST_F(EnvBackupDialogTest, DestructionBacksUpBeforeItRestores) {
  // An archive of the settings as they are now, then a changed setting: the destruction
  // saves the changed one first and then puts the archived one back.
  const std::string first = Files.Path("first.zip");
  ASSERT_TRUE(WriteEnvBackupZip(first, SettingsDir, FrameDir));
  std::string original;
  ASSERT_TRUE(ReadFileText(SettingsDir + "Kivad.ini", original));
  // 16 is the length of the text in bytes: 3 + 2 for the section line, 9 + 2 for the value line.
  ASSERT_TRUE(WriteFileBytes(SettingsDir + "Kivad.ini", "[x]\r\nchanged=1\r\n", 16));
  // Both requests are set directly, without the dialog, so that one destruction has to order them.
  EnvRestore.DoBackup = EnvRestore.DoRestore = true;
  EnvRestore.BackupFile = Files.Path("second.zip");
  EnvRestore.RestoreFile = first;
  for (int i = 0; i < 4; ++i) PushQueuedMessageBoxAnswer(IDYES);
  Main.reset();
  std::string restored;
  ASSERT_TRUE(ReadFileText(SettingsDir + "Kivad.ini", restored));
  EXPECT_EQ(restored, original);
  TZipReader second;
  ASSERT_TRUE(second.Open(Files.Path("second.zip")));
  bool found = false;
  // The changed text inside second.zip proves the order: had the restore run first, the backup
  // would hold the original settings.
  for (const TZipEntryInfo& e : second.Entries())
    if (e.Name == "Kivad_ENV\\Kivad.ini") {
      std::vector<std::uint8_t> bytes;
      ASSERT_TRUE(second.ReadEntry(e, bytes, 1 << 20));
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[x]\r\nchanged=1\r\n");
      found = true;
    }
  // Without this a missing entry would let the loop pass without having compared anything.
  EXPECT_TRUE(found);
  EXPECT_EQ(LastText(), "環境設定を復元しました");
}

}  // namespace
}  // namespace kvtest
