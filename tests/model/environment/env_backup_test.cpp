/*
 * Backs up the settings and frame folders into a ZIP file and restores them, comparing the user's
 * whole folder tree before and after. The fixture builds a small set of settings in a scratch
 * home; archives come from WriteEnvBackupZip or, for foreign and damaged ones, from a Python
 * script. RunEnvBackup and RunEnvRestore take their file names from the global EnvRestore and talk
 * through message boxes, so a test queues the answers first and reads the shown texts afterwards.
 * Fault switches make a backup, or a chosen step of a restore, fail on purpose.
 */
#include "model/environment/env_backup.h"

#include <QDirIterator>
#include <QProcess>
#include <gtest/gtest.h>
#include <map>

#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace {

using BackupEnvBase = kvtest::TSettingsTestEnv;

// Every file below an OS folder with its bytes.
std::map<QString, QByteArray> TreeBytes(const std::string& OsFolder) {
  std::map<QString, QByteArray> tree;
  const QString root = QString::fromStdString(OsFolder);
  // Hidden and system files are included, so that leftovers of a restore cannot escape the
  // comparison.
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    // Names are kept relative to the root. An unreadable file gets a marker instead of empty
    // content, so it is not taken for an empty file.
    tree[QDir(root).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
  }
  return tree;
}

struct TCmd {
  int Code = -1;
  QString Out;
};
TCmd RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  // Both output channels go into one text, so a failing check can print the tool's error messages
  // too.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(Program, Args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
}

// A settings folder, a frame folder and the program's folders in a scratch home.
class EnvBackupFixture : public ::testing::Test {
protected:
  // The folder globals are derived from the scratch home, so the settings folder is set up first;
  // FrameDir in turn builds on UserBaseDir. Fault switches and restore state are cleared before
  // the files are written.
  void SetUp() override {
    env.UseSettingsFolder("config/ZOQ/Kivado/Kivad_ENV");
    UserBaseDir = IncludeTrailingPathDelimiter(env.Folder().Path("config/ZOQ/Kivado"));
    FrameDir = UserBaseDir + "Zuwaku\\";
    ExeDir = IncludeTrailingPathDelimiter(env.Folder().Path("program"));
    CurrentUser = "kvuser";
    ResetEnvRestore();
    SetEnvRestoreFaultAt(0);
    SetEnvBackupFault(false);
    Put("Kivad_ENV/Kivad.ini", "[SAMPLE]\r\nOld=1\r\n");
    Put("Kivad_ENV/kivver.ini", "[KIV]\r\nVersion=1.5.4\r\n");
    Put("Kivad_ENV/Kivad.inb", std::string(100, '\x01'));
    Put("Kivad_ENV/cursor/pen1.cur", "old cursor");
    Put("Kivad_ENV/STD_T/001.bmp", "BM old");
    // Lies in the settings folder but belongs to no kind of file that is backed up, so it must
    // stay out of the archive.
    Put("Kivad_ENV/notes.txt", "not a settings file");
    Put("Zuwaku/old.kvf", "[x]\r\nold=1\r\n");
    Put("Zuwaku/old.dxf", "0\r\nEOF\r\n");
  }
  void TearDown() override {
    // The switches outlive the fixture; one left on would make a later test fail.
    SetEnvRestoreFaultAt(0);
    SetEnvBackupFault(false);
    ResetEnvRestore();
  }
  void Put(const std::string& Rel, const std::string& Bytes) { env.Folder().Put("config/ZOQ/Kivado/" + Rel, Bytes); }
  std::string Os(const std::string& Rel) const { return env.Folder().Os(Rel); }
  std::map<QString, QByteArray> UserTree() const { return TreeBytes(Os("config/ZOQ/Kivado")); }
  // An archive written by Python's zipfile (see tests/tools/restore_archives.py).
  std::string PythonArchive(const char* Kind, const std::string& Version = "1.5.4", bool SameSystem = true) {
    // The archive is named after its kind, so asking for the same kind again writes to the same
    // path.
    const std::string out = Os(std::string(Kind) + ".zip");
    const TCmd c = RunTool(QStringLiteral("/usr/bin/python3"),
                           {QString::fromStdString(::kvtest::SourcePath("tests/tools/restore_archives.py")), QString::fromLatin1(Kind),
                            QString::fromStdString(out), QString::fromStdString(Version),
                            QString::number(SameSystem ? EnvInfoPlatformId : 2),
                            QString::fromStdString(SameSystem ? EnvInfoVersionText() : std::string("6.1")),
                            QStringLiteral("kvuser")});
    // EXPECT is used because ASSERT would need a function without a result; after a failed script
    // the path is still returned.
    EXPECT_EQ(c.Code, 0) << c.Out.toStdString();
    return OsPathToProgramPath(out);
  }
  std::string LastMessage() const {
    return ShownMessageBoxes().empty() ? std::string() : ShownMessageBoxes().back().Request.Text;
  }
  bool Shown(const std::string& Text) const {
    for (const TShownMessageBox& b : ShownMessageBoxes())
      if (b.Request.Text.find(Text) != std::string::npos) return true;
    return false;
  }

  BackupEnvBase env;
};

}  // namespace

TEST(EnvBackupVersionTest, ParseTable) {
  struct TCase {
    const char* Text;
    // The letter counts only in lower case behind the third number, b being 2. A part that is not
    // a plain number, as in "1a", or that is too large gives 0, and the parts behind it are still
    // read.
    std::int32_t Major, Minor, Release, Letter;
  } cases[] = {
      {"1.5.4", 1, 5, 4, 0}, {"2.0.0", 2, 0, 0, 0}, {"1a", 0, 0, 0, 0},   {"1.5.4b", 1, 5, 4, 2},
      {"1.5", 1, 5, 0, 0},   {"", 0, 0, 0, 0},      {"1.2.3.4", 1, 2, 3, 0}, {"版1.5", 1, 5, 0, 0},
      {"1.5.4B", 1, 5, 4, 0}, {"99999999999.1", 0, 1, 0, 0},
  };
  for (const TCase& c : cases) {
    // Starting from -1 shows that all four results are written, even for an empty text.
    std::int32_t a = -1, b = -1, r = -1, l = -1;
    ParseVersionText(c.Text, a, b, r, l);
    EXPECT_EQ(std::tie(a, b, r, l), std::tie(c.Major, c.Minor, c.Release, c.Letter)) << c.Text;
  }
}

TEST(EnvBackupVersionTest, SizeQuestionStartsAbove40MB) {
  const std::int64_t mb = 1024 * 1024;
  EXPECT_EQ(EnvBackupSizeQuestion(40 * mb), "");
  // 40.01 * 1048576 is 41953525.76, which the cast cuts to 41953525. One byte more brings the size
  // just above 40.01 MB, so the text shows 40.01 even if the digits are cut and not rounded.
  EXPECT_EQ(EnvBackupSizeQuestion(static_cast<std::int64_t>(40.01 * mb) + 1), "容量が40.01Mありますが圧縮しますか？");
}

TEST_F(EnvBackupFixture, BackupHoldsTheLayoutAndZipToolsFindItIntact) {
  // The full-width name tests how names outside ASCII are stored; its bytes are checked further
  // down.
  ASSERT_TRUE(WriteFileBytes(FrameDir + "Ａ３.kvf", "[x]\r\n", 5));
  const std::string zip = env.Folder().Path("Kivad_ENV-20261214.ZIP");
  ASSERT_TRUE(WriteEnvBackupZip(zip, SettingsDir, FrameDir));
  const TCmd list = RunTool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), QString::fromStdString(ProgramPathToOsPath(zip))});
  ASSERT_EQ(list.Code, 0) << list.Out.toStdString();
  QStringList names = list.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (const char* n : {"info.ini", "Kivad_ENV\\Kivad.ini", "Kivad_ENV\\kivver.ini", "Kivad_ENV\\Kivad.inb",
                        "Kivad_ENV\\cursor\\pen1.cur", "Kivad_ENV\\STD_T\\001.bmp", "Zuwaku", "Zuwaku\\old.kvf",
                        "Zuwaku\\old.dxf"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n << "\n" << list.Out.toStdString();
  EXPECT_FALSE(list.Out.contains(QStringLiteral("notes.txt")));
  EXPECT_EQ(names.size(), 10);  // the nine above and the full-width frame name
  // The frame folder has an entry of its own, and the leading d shows that it is marked as a
  // folder.
  const TCmd verbose = RunTool(QStringLiteral("zipinfo"), {QString::fromStdString(ProgramPathToOsPath(zip)), QStringLiteral("Zuwaku")});
  EXPECT_TRUE(verbose.Out.contains(QStringLiteral("drwx"))) << verbose.Out.toStdString();
  // The entry names are the program's Shift-JIS bytes, as zipinfo prints them raw.
  QProcess raw;
  // Run directly and not through RunTool, which would decode the output and lose the raw bytes
  // compared below.
  raw.start(QStringLiteral("zipinfo"), {QStringLiteral("-1"), QString::fromStdString(ProgramPathToOsPath(zip))});
  raw.waitForFinished(60000);
  EXPECT_TRUE(raw.readAll().contains(QByteArray("Zuwaku\\\x82\x60\x82\x52.kvf")));
  const TCmd test = RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), QString::fromStdString(ProgramPathToOsPath(zip))});
  EXPECT_LE(test.Code, 1) << test.Out.toStdString();  // 1: the warning about "\" in names
  EXPECT_TRUE(test.Out.contains(QStringLiteral("No errors detected"))) << test.Out.toStdString();
  // One OK for each of the ten entries, so none was skipped.
  EXPECT_EQ(test.Out.count(QStringLiteral(" OK")), 10) << test.Out.toStdString();
  // info.ini names this system and user.
  TZipReader reader;
  ASSERT_TRUE(reader.Open(zip));
  for (const TZipEntryInfo& e : reader.Entries())
    if (e.Name == "info.ini") {
      std::vector<std::uint8_t> bytes;
      // The last argument limits the size that is accepted for the entry.
      ASSERT_TRUE(reader.ReadEntry(e, bytes, 4096));
      const std::string text(bytes.begin(), bytes.end());
      EXPECT_NE(text.find("Win32=10"), std::string::npos) << text;
      EXPECT_NE(text.find("Version=" + EnvInfoVersionText()), std::string::npos) << text;
      EXPECT_NE(text.find("UName=kvuser"), std::string::npos) << text;
    }
}

TEST_F(EnvBackupFixture, FailedBackupKeepsThePreviousArchive) {
  const std::string zip = env.Folder().Path("backup.zip");
  ASSERT_TRUE(WriteEnvBackupZip(zip, SettingsDir, FrameDir));
  const std::string before = env.Folder().Get("backup.zip");
  // With this file added a new archive would differ from the old one, so equal bytes below prove
  // that the old archive was kept.
  Put("Kivad_ENV/extra.ini", "more");
  SetEnvBackupFault(true);
  EXPECT_FALSE(WriteEnvBackupZip(zip, SettingsDir, FrameDir));
  EXPECT_EQ(env.Folder().Get("backup.zip"), before);
  EnvRestore.BackupFile = zip;
  EXPECT_FALSE(RunEnvBackup());
  EXPECT_EQ(LastMessage(), "環境設定のバックアップに失敗しました。");
  EXPECT_EQ(env.Folder().Get("backup.zip"), before);
  // The same call succeeds once the fault is off, so the failed attempt left nothing behind that
  // blocks the next one.
  SetEnvBackupFault(false);
  EXPECT_TRUE(RunEnvBackup());
  EXPECT_EQ(LastMessage(), "環境設定のバックアップが完了しました");
}

TEST_F(EnvBackupFixture, RestoreOfOwnBackupPutsEverythingBack) {
  const std::string zip = env.Folder().Path("own.zip");
  ASSERT_TRUE(WriteEnvBackupZip(zip, SettingsDir, FrameDir));
  const auto saved = UserTree();
  Put("Kivad_ENV/Kivad.ini", "[SAMPLE]\r\nChanged=1\r\n");
  // Added after the backup, like the frame file below, so both must be gone after the restore.
  Put("Kivad_ENV/later.ini", "later");
  Put("Zuwaku/later.kvf", "later");
  EnvRestore.RestoreFile = zip;
  // The answer must be queued before the call, as the question comes up while RunEnvRestore is
  // running.
  PushQueuedMessageBoxAnswer(IDYES);  // the frame files' warning
  ASSERT_TRUE(RunEnvRestore()) << LastMessage();
  EXPECT_EQ(ShownMessageBoxes().front().Request.Text,
            "ファイル「" + FrameDir + "*.kvf」が削除されます。\r\r環境設定の復元を行いますか？");
  EXPECT_EQ(LastMessage(), "環境設定を復元しました");
  // The saved tree includes notes.txt, which the archive does not hold, so the restore has to
  // leave such files in place while it removes the two later ones.
  EXPECT_EQ(UserTree(), saved);
}

TEST_F(EnvBackupFixture, VersionAndRequiredEntriesDecide) {
  struct TCase {
    const char* Kind;
    const char* Version;
    // "1a" is read as version 0.0.0 and refused, as is 2.0.0; an archive without one of its
    // required entries is refused whatever its version.
    bool Passes;
  } cases[] = {{"good", "1.5.4", true}, {"good", "2.0.0", false}, {"good", "1a", false},
               {"noinfo", "1.5.4", false}, {"nokivad", "1.5.4", false}};
  for (const TCase& c : cases) {
    // Clears the boxes of the case before, so an empty list or the last message belongs to this
    // case.
    ResetMessageBoxTestState();
    // Starts as true, so the check below shows that the call really sets it.
    bool foreign = true;
    std::string frames;
    EXPECT_EQ(CheckRestoreArchive(PythonArchive(c.Kind, c.Version), foreign, frames), c.Passes) << c.Kind << c.Version;
    if (c.Passes) {
      EXPECT_FALSE(foreign);
      EXPECT_TRUE(ShownMessageBoxes().empty());
    } else {
      EXPECT_EQ(LastMessage(), "指定されたファイルは復元することが出来ません") << c.Kind << c.Version;
    }
  }
}

TEST_F(EnvBackupFixture, HostileArchivesAreRefusedAndNothingChanges) {
  const auto before = UserTree();
  struct TCase {
    const char* Kind;
    const char* Reason;
  } cases[] = {{"dotdot", "フォルダの外を指す項目があります"}, {"absolute", "フォルダの外を指す項目があります"},
               {"drive", "フォルダの外を指す項目があります"},  {"symlink", "リンクの項目があります"},
               {"crc", "壊れた項目があります"},                {"truncated", "ZIPファイルが壊れているか"},
               {"nokivad", ""},                                 {"huge", "大きすぎる項目があります"}};
  for (const TCase& c : cases) {
    ResetMessageBoxTestState();
    EnvRestore.RestoreFile = PythonArchive(c.Kind);
    // No question should come up, but if the restore got that far, this answer would let it go on
    // and the comparison of the trees would show the damage.
    PushQueuedMessageBoxAnswer(IDYES);
    EXPECT_FALSE(RunEnvRestore()) << c.Kind;
    // The first box gives the refusal with its reason, the last one asks for a proper backup file.
    ASSERT_GE(ShownMessageBoxes().size(), 2u) << c.Kind;
    const std::string first = ShownMessageBoxes()[0].Request.Text;
    // rfind with position 0 tests whether the text begins with the message; the reason may follow
    // it.
    EXPECT_EQ(first.rfind("指定されたファイルは復元することが出来ません", 0), 0u) << c.Kind;
    EXPECT_NE(first.find(c.Reason), std::string::npos) << c.Kind << ": " << first;
    EXPECT_EQ(LastMessage(), "バックアップされた環境設定ファイルを指定してください");
    EXPECT_EQ(UserTree(), before) << c.Kind;
    // The tree covers the user's folders only, so this looks for a file that landed above them in
    // the scratch home.
    EXPECT_FALSE(env.Folder().Exists("x.ini")) << c.Kind;
  }
}

TEST_F(EnvBackupFixture, ForeignArchiveResetsDataPathsAndConverter) {
  Put("Kivad_ENV/Kivad.ini", "");
  // The last argument writes another platform and version into the archive, which makes it
  // foreign.
  const std::string zip = PythonArchive("good", "1.5.4", false);
  // Give the archive's Kivad.ini paths of the other system and a converter.
  {
    TRestoreCheck check;
    ASSERT_TRUE(PrepareRestore(zip, check));
    EXPECT_TRUE(check.Foreign);
    EXPECT_EQ(check.FrameFolder, UserBaseDir + "Zuwaku\\");
    // PrepareRestore leaves its unpacked files in the staging folder; as no restore follows from
    // this check, the test removes them itself.
    DeleteFolderTree(check.Staging);
  }
  EnvRestore.RestoreFile = zip;
  PushQueuedMessageBoxAnswer(IDYES);
  ASSERT_TRUE(RunEnvRestore()) << LastMessage();
  EXPECT_EQ(LastMessage(), "データパスを初期化して環境設定を復元しました");
  const TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  EXPECT_EQ(ini.ReadString("SAMPLE", "Restored", ""), "KIVAD-INI-FROM-ARCHIVE");
  // The frame path now leads to this user's own folder, and the flag for it is switched on.
  EXPECT_EQ(ini.ReadString("デ－タパス", "KVFデ－タパス", ""), UserBaseDir + "Zuwaku\\");
  EXPECT_TRUE(ini.ReadBool("デ－タパス", "KVFFlag", false));
  // The default "?" would show up if the key were missing, so both converter keys must have been
  // written with their reset values.
  EXPECT_EQ(ini.ReadString("作図全般", "DwgType", "?"), "0");
  EXPECT_EQ(ini.ReadString("作図全般", "DwgFile", "?"), "");
  // The old frame files went; the archive's came (its "/" entry too).
  EXPECT_FALSE(env.Folder().Exists("config/ZOQ/Kivado/Zuwaku/old.kvf"));
  EXPECT_EQ(env.Folder().Get("config/ZOQ/Kivado/Zuwaku/frame.kvf"), "[x]\r\nkvf=FROM-ARCHIVE\r\n");
  EXPECT_TRUE(env.Folder().Exists("config/ZOQ/Kivado/Zuwaku/frame.dxf"));
  EXPECT_EQ(env.Folder().Get("config/ZOQ/Kivado/Kivad_ENV/cursor/pen1.cur"), "CURSOR-FROM-ARCHIVE");
}

TEST_F(EnvBackupFixture, FramesGoOnlyToThisUsersFrameFolder) {
  // Our own archive naming a frame folder elsewhere: that folder is neither warned
  // about, emptied nor written to.
  Put("Kivad_ENV/Kivad.ini", "[デ－タパス]\r\nKVFFlag=1\r\nKVFデ－タパス=" + env.Folder().Path("elsewhere") + "\\\r\n");
  // Has the extension that a restore deletes, so the file would be lost if the folder named in the
  // settings were used.
  env.Folder().Put("elsewhere/theirs.kvf", "theirs");
  const std::string zip = env.Folder().Path("own.zip");
  ASSERT_TRUE(WriteEnvBackupZip(zip, SettingsDir, FrameDir));
  EnvRestore.RestoreFile = zip;
  PushQueuedMessageBoxAnswer(IDYES);
  ASSERT_TRUE(RunEnvRestore()) << LastMessage();
  // The warning names the user's own frame folder and not the one from the settings file.
  EXPECT_EQ(ShownMessageBoxes().front().Request.Text,
            "ファイル「" + FrameDir + "*.kvf」が削除されます。\r\r環境設定の復元を行いますか？");
  EXPECT_EQ(env.Folder().Get("elsewhere/theirs.kvf"), "theirs");
  // Still one entry, so no frame file of the archive was written here either.
  EXPECT_EQ(env.Folder().Entries("elsewhere").size(), 1);
  const TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
  // The restored settings no longer name the other folder, although the archive's own copy does.
  EXPECT_EQ(ini.ReadString("デ－タパス", "KVFデ－タパス", ""), FrameDir);
}

TEST_F(EnvBackupFixture, NoToTheWarningAndNoFramesAsksNothing) {
  const std::string zip = env.Folder().Path("own.zip");
  ASSERT_TRUE(WriteEnvBackupZip(zip, SettingsDir, FrameDir));
  // Makes the settings differ from the archive, so a restore that went on despite the No would
  // show in the tree.
  Put("Kivad_ENV/Kivad.ini", "changed");
  const auto before = UserTree();
  EnvRestore.RestoreFile = zip;
  PushQueuedMessageBoxAnswer(IDNO);
  EXPECT_FALSE(RunEnvRestore());
  EXPECT_EQ(UserTree(), before);
  // Without frame files no question is asked.
  DeleteFile(FrameDir + "old.kvf");
  // No answer is queued from here on. The old.dxf still in the folder raises no question, as only
  // .kvf files do.
  ResetMessageBoxTestState();
  ASSERT_TRUE(RunEnvRestore());
  // The single box is the message that the restore is done.
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(LastMessage(), "環境設定を復元しました");
}

TEST_F(EnvBackupFixture, MissingArchiveIsReported) {
  EnvRestore.RestoreFile = env.Folder().Path("none.zip");
  // No answer is queued here: the missing file is reported before any question.
  EXPECT_FALSE(RunEnvRestore());
  EXPECT_EQ(LastMessage(), "環境設定の復元ファイルが見つかりません");
}

TEST_F(EnvBackupFixture, FailureAtEveryStepLeavesTheOldSettingsWhole) {
  // A foreign archive is used so that the resetting of the paths and the converter is part of the
  // run too.
  const std::string zip = PythonArchive("good", "1.5.4", false);
  const auto before = UserTree();
  EnvRestore.RestoreFile = zip;
  int step = 1;
  // Each round lets the restore fail one step later. If a restore takes n steps, rounds 1 to n
  // fail and round n + 1 never reaches its fault, so it succeeds and ends the loop.
  for (;; ++step) {
    ResetMessageBoxTestState();
    SetEnvRestoreFaultAt(step);
    PushQueuedMessageBoxAnswer(IDYES);
    const bool ok = RunEnvRestore();
    // Fewer steps taken than the number of the fault means that the fault was not reached.
    if (EnvRestoreStepsTaken() < step) {
      EXPECT_TRUE(ok) << LastMessage();  // every step passed: the restore is done
      break;
    }
    EXPECT_FALSE(ok) << step;
    EXPECT_EQ(LastMessage().rfind("環境設定の復元に失敗しました。", 0), 0u) << step << LastMessage();
    // Stops the test at the first difference, as every later round starts from this tree and would
    // only repeat the failure.
    ASSERT_EQ(UserTree(), before) << "step " << step;
  }
  // Makes sure that at least ten different steps were made to fail, so the loop cannot pass by
  // ending early.
  EXPECT_GT(step, 10);
  // The last round really changed the settings, so the equal trees before it were not due to a
  // restore that does nothing.
  EXPECT_NE(UserTree(), before);
}
