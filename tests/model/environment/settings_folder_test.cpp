/*
 * Runs the settings start-up against a scratch folder tree and checks what it leaves on disk, in
 * global variables and in the recorded message boxes. The start-up tests prepare files through
 * Env, call Start(), and then compare file contents and globals. Calling Start() twice within one
 * Env plays a second run of the program over the folder the first one left, so the order of file
 * changes and starts matters. Results such as SettingsDir and SettingsBackupDir live in globals,
 * so they have to be read before the next start. The last three tests call single helpers
 * directly, without a start.
 */
#include "model/environment/settings_folder.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include "model/environment/draw_data.h"
#include "model/records/pchar_stream.h"
#include "platform/bitmap.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "settings_test_env.h"
#include "support/test_support.h"

namespace {

using Env = kvtest::TSettingsTestEnv;

// Goes through WriteStreamPChar on a memory stream, so the expected bytes of a list file are built
// with the stream's own string format instead of a second copy of it here.
std::string Counted(const std::string& Text) {
  TMemoryStream s;
  WriteStreamPChar(s, Text);
  return std::string(s.Bytes().begin(), s.Bytes().end());
}

// Builds the exact bytes expected in a settings list: the counted header, the letter d, a
// four-byte folder count, then each folder as a counted string. With no folders the result ends
// after the four zero bytes of the count.
std::string List(const std::string& Header, const std::vector<std::string>& Folders) {
  std::string out = Counted(Header) + "d";
  const std::int32_t n = static_cast<std::int32_t>(Folders.size());
  out.append(reinterpret_cast<const char*>(&n), 4);  // little-endian host
  for (const std::string& f : Folders) out += Counted(f);
  return out;
}

std::string Ini(const Env& E, const std::string& Name, const std::string& Key) {
  TIniFile ini(E.Folder().Path(Name));
  return ini.ReadString("KIV", Key, "<none>");
}

// Starts the program's settings start-up afresh, as a new run would.
TSettingsInitResult Start() {
  // Without the reset InitSettingsFolder would just return the result of the earlier call and
  // touch no file, so a second start in the same test would check nothing.
  ResetSettingsFolder();
  return InitSettingsFolder();
}

}  // namespace

TEST(SettingsFolderTest, FirstStartSeedsTheFolderFromTheBaseSettings) {
  Env env;
  // The start-up adds its folder to a list that exists but does not create one, so an empty list
  // has to be in place for the list check further down.
  env.Folder().Put(Env::ListFile, List("Kivado_ENV", {}));
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  EXPECT_EQ(SettingsDir, env.Folder().Path("config") + "\\ZOQ\\Kivado\\Kivad_ENV\\");
  EXPECT_EQ(UserBaseDir, env.Folder().Path("config") + "\\ZOQ\\Kivado\\");
  EXPECT_TRUE(SettingsSeeded);  // an installation settings folder exists beside the program
  // Each file must exist and equal its base copy. The check against "<missing>" comes first
  // because two absent files would otherwise compare as equal.
  for (const char* f : {"Kivad.ini", "Kivad.inb", "LPat.Ini", "ScaleList.inb"}) {
    const std::string copy = env.Folder().Get(std::string(Env::UserSettings) + f);
    EXPECT_NE(copy, "<missing>") << f;
    EXPECT_EQ(copy, env.Folder().Get(std::string(Env::Base) + f)) << f;
  }
  EXPECT_TRUE(env.Folder().Exists(std::string(Env::UserSettings) + "STD_T"));
  EXPECT_TRUE(env.Folder().Exists(std::string(Env::UserSettings) + "cursor"));
  // Compared as a whole, so the order of the keys and the CR LF line ends count as well as the
  // values.
  EXPECT_EQ(env.Folder().Get(std::string(Env::UserSettings) + "kivver.ini"),
            "[KIV]\r\nVersion=1.5.4\r\nENVSW=2\r\nAPDATA=0\r\n");
  EXPECT_EQ(env.Folder().Get(Env::ListFile), List("Kivado_ENV", {SettingsDir}));
  EXPECT_TRUE(ShownMessageBoxes().empty());

  // The rest of the start-up values.
  EXPECT_EQ(StdTDir, SettingsDir + "STD_T\\");
  // The data folders lie in the user's own folder, which the user can write.
  EXPECT_EQ(DataFolders.Kvd, UserBaseDir + "DATA\\KVD\\");
  EXPECT_EQ(DataFolders.Dwg, UserBaseDir + "DATA\\DWG\\");
  EXPECT_EQ(FrameDir, InstallDir + "ZUWAKU\\");
  EXPECT_FALSE(TempDir.empty());
  EXPECT_EQ(ScanFile, TempDir + "SCANTEMP.BMP");
  EXPECT_EQ(DefaultAttr.LStyle, 1);
  EXPECT_EQ(DefaultAttr.PenNo, 1);
  EXPECT_EQ(DefaultAttr.FillPtn, 1);
  EXPECT_EQ(DefaultAttr.LineUseColSw, 1);
  EXPECT_EQ(DefaultAttr.FillUseColSw, 1);
  EXPECT_EQ(DefaultAttr.LineWidth, 0.13);
  EXPECT_EQ(DefaultAttr.Alpha, 100);
  EXPECT_EQ(DefaultAttr.Layer, 0);
  EXPECT_EQ(PointBufferCapacity, 65535);
  EXPECT_EQ(PointBuffer.size(), 65535u);
  EXPECT_EQ(TextMeasureHeight, 10000);
  EXPECT_NE(OSVersion.find('.'), std::string::npos) << OSVersion;
  // An assertion, not an expectation, because the next line dereferences the pointer.
  ASSERT_TRUE(WorkBitmap);
  EXPECT_EQ(WorkBitmap->Width(), 1);

  EXPECT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready);  // a second call does nothing
  // The work bitmap belongs to the initialised state: a reset releases it, and it stays empty
  // until the next start.
  ResetSettingsFolder();
  EXPECT_FALSE(WorkBitmap);
}

TEST(SettingsFolderTest, FirstStartWithoutInstallationSettingsCopiesAtTheVersionCheck) {
  Env env;
  // Takes away the installation's own settings folder but leaves BASE_ENV, so there is still
  // something to copy from. SettingsSeeded therefore stays false, yet the user's folder is filled
  // in the same start.
  QDir(QString::fromStdString(env.Folder().Os("install/Kivad_ENV"))).removeRecursively();
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  EXPECT_FALSE(SettingsSeeded);
  EXPECT_EQ(EnvSw, 2);
  EXPECT_EQ(env.Folder().Get(std::string(Env::UserSettings) + "kivver.ini"),
            "[KIV]\r\nVersion=1.5.4\r\nENVSW=2\r\nAPDATA=0\r\n");
  EXPECT_TRUE(env.Folder().Exists(std::string(Env::UserSettings) + "Kivad.ini"));
  EXPECT_FALSE(env.Folder().Exists(Env::ListFile));  // the installer makes the list
}

TEST(SettingsFolderTest, SecondStartCopiesNothing) {
  Env env;
  env.Folder().Put(Env::ListFile, List("Kivado_ENV", {}));
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  const std::string user = Env::UserSettings;
  // One file is edited and another deleted. A start that copied again would undo the edit or bring
  // the deleted file back, so both kinds of copying would be noticed.
  env.Folder().Put(user + "Kivad.ini", "[ＵＩ]\r\nﾃﾞｰﾀ検出距離=44\r\n");
  QFile::remove(QString::fromStdString(env.Folder().Os(user + "LPat.Ini")));
  // Taken after the first start has entered the folder, so the final comparison also shows that
  // the same folder is not entered twice.
  const std::string list = env.Folder().Get(Env::ListFile);
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  EXPECT_EQ(env.Folder().Get(user + "Kivad.ini"), "[ＵＩ]\r\nﾃﾞｰﾀ検出距離=44\r\n");
  EXPECT_FALSE(env.Folder().Exists(user + "LPat.Ini"));
  EXPECT_FALSE(SettingsSeeded);
  EXPECT_EQ(env.Folder().Get(Env::ListFile), list);
}

TEST(SettingsFolderTest, AnotherSettingsGenerationIsReplacedWhole) {
  Env env;
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  const std::string user = Env::UserSettings;
  // ENVSW stays at 2, the value of a folder that needs nothing, so the different version alone has
  // to cause the copy. The number here is higher than 1.5.4, which shows that a newer generation
  // is replaced too.
  env.Folder().Put(user + "kivver.ini", "[KIV]\r\nVersion=2.0\r\nENVSW=2\r\nAPDATA=0\r\n");
  env.Folder().Put(user + "Kivad.ini", "mine");
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  EXPECT_EQ(env.Folder().Get(user + "Kivad.ini"), env.Folder().Get(std::string(Env::Base) + "Kivad.ini"));
  EXPECT_EQ(Ini(env, user + "kivver.ini", "Version"), "1.5.4");
  EXPECT_EQ(Ini(env, user + "kivver.ini", "ENVSW"), "2");
}

// A full copy over a folder the user has worked in keeps the files it replaces in a
// dated folder beside it, and says so once.
TEST(SettingsFolderTest, FullCopyOverTheUsersFolderKeepsTheReplacedFilesFirst) {
  // Every row leads to the same full copy: a version that differs, or a version file that gives no
  // usable version. A null VersionFile deletes the file instead of writing it.
  struct TCase {
    const char* Name;
    const char* VersionFile;  // nullptr: no "kivver.ini" at all
  } cases[] = {
      {"another generation", "[KIV]\r\nVersion=2.0\r\nENVSW=2\r\nAPDATA=0\r\n"},
      {"damaged", "\x00\xFF\x13\x8E\x9A garbage"},
      {"cut short", "[KIV]\r\nVers"},
      {"empty", ""},
      {"missing", nullptr},
  };
  const std::string mine = "[ＵＩ]\r\nﾃﾞｰﾀ検出距離=44\r\n\x00\xFF";
  for (const TCase& c : cases) {
    // A new environment for each row, so the backup folder of one case is not counted in the next.
    Env env;
    ASSERT_EQ(Start(), TSettingsInitResult::Ready) << c.Name;
    ASSERT_TRUE(SettingsBackupDir.empty()) << c.Name;  // a first start replaces nothing
    const std::string user = Env::UserSettings;
    env.Folder().Put(user + "Kivad.ini", mine);
    env.Folder().Put(user + "cursor/mine.cur", "cursor");  // the base has no such file
    if (c.VersionFile) env.Folder().Put(user + "kivver.ini", c.VersionFile);
    else QFile::remove(QString::fromStdString(env.Folder().Os(user + "kivver.ini")));
    // Forgets boxes recorded so far, so the count below belongs to the second start alone.
    ResetMessageBoxTestState();

    ASSERT_EQ(Start(), TSettingsInitResult::Ready) << c.Name;
    EXPECT_EQ(env.Folder().Get(user + "Kivad.ini"), env.Folder().Get(std::string(Env::Base) + "Kivad.ini")) << c.Name;
    EXPECT_EQ(Ini(env, user + "kivver.ini", "Version"), "1.5.4") << c.Name;
    // The code below takes entry 0 as the settings folder and entry 1 as the backup. The name
    // Kivad_ENV is the beginning of the backup's name, so it comes first in name order.
    const QStringList beside = env.Folder().Entries("config/ZOQ/Kivado");
    ASSERT_EQ(beside.size(), 2) << c.Name;  // the settings folder and one backup
    const std::string backup = "config/ZOQ/Kivado/" + beside[1].toStdString() + "/";
    // Just the ten fixed characters are compared, because the dated rest of the name changes from
    // run to run.
    EXPECT_EQ(beside[1].left(10), QStringLiteral("Kivad_ENV_")) << c.Name;
    // SettingsBackupDir ends in a backslash. The slash at the end of the local path is cut off
    // before the conversion, and the backslash is added afterwards.
    EXPECT_EQ(SettingsBackupDir, env.Folder().Path(backup.substr(0, backup.size() - 1)) + "\\") << c.Name;
    EXPECT_EQ(env.Folder().Get(backup + "Kivad.ini"), mine) << c.Name;  // byte for byte
    EXPECT_TRUE(env.Folder().Exists(backup + "LPat.Ini")) << c.Name;  // replaced too
    EXPECT_FALSE(env.Folder().Exists(backup + "cursor/mine.cur")) << c.Name;  // not replaced: not kept
    EXPECT_EQ(env.Folder().Get(user + "cursor/mine.cur"), "cursor") << c.Name;
    ASSERT_EQ(ShownMessageBoxes().size(), 1u) << c.Name;
    const TMessageBoxRequest& box = ShownMessageBoxes()[0].Request;
    EXPECT_NE(box.Text.find(SettingsBackupDir), std::string::npos) << c.Name;
    EXPECT_EQ(box.Title, "情報") << c.Name;

    // The next start finds current settings: nothing is replaced, nothing said.
    ResetMessageBoxTestState();
    ASSERT_EQ(Start(), TSettingsInitResult::Ready) << c.Name;
    EXPECT_TRUE(SettingsBackupDir.empty()) << c.Name;
    EXPECT_EQ(env.Folder().Entries("config/ZOQ/Kivado").size(), 2) << c.Name;
    EXPECT_TRUE(ShownMessageBoxes().empty()) << c.Name;
  }
}

// A version file that cannot be read, or a folder in its place, is kept by moving it
// into the backup with the files the copy replaces: the backup is real, the message
// says so once, and the next start finds current settings.
TEST(SettingsFolderTest, AVersionFileInTheWayIsMovedIntoTheBackup) {
  // Two ways the version file can be in the way: its permissions are removed, or a folder takes
  // its name. Neither can be read as a version, and a plain copy cannot be relied on to save or
  // replace them.
  enum class TWay { Unreadable, Folder };
  for (TWay way : {TWay::Unreadable, TWay::Folder}) {
    const char* name = way == TWay::Unreadable ? "unreadable" : "folder";
    Env env;
    ASSERT_EQ(Start(), TSettingsInitResult::Ready) << name;
    const std::string user = Env::UserSettings;
    env.Folder().Put(user + "Kivad.ini", "mine");
    const QString version = QString::fromStdString(env.Folder().Os(user + "kivver.ini"));
    if (way == TWay::Unreadable) {
      QFile::setPermissions(version, QFileDevice::Permissions());
      // Removing the permissions does not stop every account from reading. Trying to open the file
      // finds out whether the case can be set up at all; if not, it is skipped with the
      // permissions restored.
      QFile probe(version);
      if (probe.open(QIODevice::ReadOnly)) {
        QFile::setPermissions(version, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        continue;  // the super-user reads any file: nothing stands in the way
      }
    } else {
      ASSERT_TRUE(QFile::remove(version));
      // Makes a folder called kivver.ini with a subfolder in it. Finding "inside" in the backup
      // later proves that the folder was moved with its contents, not replaced by an empty one.
      ASSERT_TRUE(QDir().mkpath(version + QStringLiteral("/inside")));
    }
    ResetMessageBoxTestState();
    ASSERT_EQ(Start(), TSettingsInitResult::Ready) << name;
    EXPECT_EQ(Ini(env, user + "kivver.ini", "Version"), "1.5.4") << name;
    const QStringList beside = env.Folder().Entries("config/ZOQ/Kivado");
    ASSERT_EQ(beside.size(), 2) << name;
    const std::string backup = "config/ZOQ/Kivado/" + beside[1].toStdString() + "/";
    EXPECT_EQ(env.Folder().Get(backup + "Kivad.ini"), "mine") << name;
    if (way == TWay::Folder) EXPECT_TRUE(env.Folder().Exists(backup + "kivver.ini/inside")) << name;
    else EXPECT_TRUE(env.Folder().Exists(backup + "kivver.ini")) << name;
    ASSERT_EQ(ShownMessageBoxes().size(), 1u) << name;
    EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find(SettingsBackupDir), std::string::npos) << name;

    ResetMessageBoxTestState();
    ASSERT_EQ(Start(), TSettingsInitResult::Ready) << name;
    EXPECT_TRUE(SettingsBackupDir.empty()) << name;
    EXPECT_EQ(env.Folder().Entries("config/ZOQ/Kivado").size(), 2) << name;
    EXPECT_TRUE(ShownMessageBoxes().empty()) << name;
    if (way == TWay::Unreadable)  // the scratch folder must be able to remove it
      QFile::setPermissions(QString::fromStdString(env.Folder().Os(backup + "kivver.ini")),
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

// A backup that cannot be completed leaves nothing behind: the copies it made go, the
// folder it made goes, and nothing is reported.
TEST(SettingsFolderTest, ABackupThatFailsHalfWayIsTakenBack) {
  Env env;
  // KeepFilesInDatedFolder takes any folder and a list of names relative to it, so a plain folder
  // will do and no start is needed.
  env.Folder().Put("settings/Kivad.ini", "mine");
  env.Folder().Put("settings/cursor/a.cur", "cursor");
  std::string backup;
  // The missing "gone.ini" stands last, so two files have already been copied when the failure
  // comes. Those two copies and their subfolder are what has to be taken back.
  EXPECT_FALSE(KeepFilesInDatedFolder(env.Folder().Path("settings"), {"Kivad.ini", "cursor\\a.cur", "gone.ini"}, backup));
  EXPECT_TRUE(backup.empty());
  // The filter looks for "settings_" with the underscore, so it finds backups beside the folder
  // but not the folder "settings" itself.
  EXPECT_TRUE(env.Folder().Entries("").filter(QStringLiteral("settings_")).isEmpty());
  EXPECT_EQ(env.Folder().Get("settings/Kivad.ini"), "mine");
  EXPECT_EQ(env.Folder().Get("settings/cursor/a.cur"), "cursor");
  // A complete one stays, and names its folder.
  EXPECT_TRUE(KeepFilesInDatedFolder(env.Folder().Path("settings"), {"Kivad.ini", "cursor\\a.cur"}, backup));
  ASSERT_FALSE(backup.empty());
  EXPECT_EQ(env.Folder().Entries("").filter(QStringLiteral("settings_")).size(), 1);
}

// Two full copies in one start (the seeding, then the copy the seeded version file
// asks for): the second replaces only what the first put there, so the user's files
// are kept once, and a first start keeps nothing.
TEST(SettingsFolderTest, SecondFullCopyOfOneStartKeepsNothingMore) {
  Env env;
  // ENVSW=0 in the base version file is what leads to the second copy: the seeding brings this
  // file into the user's folder, and the version check then reads it there and asks for a full
  // copy again.
  env.Folder().Put(std::string(Env::Base) + "kivver.ini", "[KIV]\r\nVersion=1.5.4\r\nENVSW=0\r\n");
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  EXPECT_TRUE(SettingsBackupDir.empty());
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(env.Folder().Entries("config/ZOQ/Kivado").size(), 1);

  const std::string user = Env::UserSettings;
  env.Folder().Put(user + "Kivad.ini", "mine");
  // With the version file gone the folder no longer counts as current, so the next start copies
  // over the user's edited file.
  QFile::remove(QString::fromStdString(env.Folder().Os(user + "kivver.ini")));
  env.Folder().Put(std::string(Env::Base) + "kivver.ini", "[KIV]\r\nVersion=1.5.4\r\nENVSW=0\r\n");
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  const QStringList beside = env.Folder().Entries("config/ZOQ/Kivado");
  ASSERT_EQ(beside.size(), 2);
  // If the second copy made the backup, this file would hold the base text that the first copy had
  // just written. Finding "mine" shows that it was saved before the first one.
  EXPECT_EQ(env.Folder().Get("config/ZOQ/Kivado/" + beside[1].toStdString() + "/Kivad.ini"), "mine");
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST(SettingsFolderTest, TakeOverOneCopiesOnlyFilesNotOlderThanTheCopy) {
  Env env;
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  const std::string user = Env::UserSettings;
  // The version matches, so ENVSW=1 decides: files are compared by time one by one instead of
  // being replaced as a whole.
  env.Folder().Put(user + "kivver.ini", "[KIV]\r\nVersion=1.5.4\r\nENVSW=1\r\nAPDATA=0\r\n");
  env.Folder().Put(user + "Kivad.ini", "newer");
  env.Folder().Put(user + "LPat.Ini", "older");
  const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
  // The times are set explicitly, one hour (3,600,000 ms) after and before now, so the result does
  // not depend on how fast the files were written or how finely the file system stores times.
  ASSERT_TRUE(SetFileModifiedTime(env.Folder().Path(user + "Kivad.ini"), now + 3600 * 1000));
  ASSERT_TRUE(SetFileModifiedTime(env.Folder().Path(user + "LPat.Ini"), now - 3600 * 1000));
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  EXPECT_EQ(env.Folder().Get(user + "Kivad.ini"), "newer");
  EXPECT_EQ(env.Folder().Get(user + "LPat.Ini"), env.Folder().Get(std::string(Env::Base) + "LPat.Ini"));
  // The switch is moved on to 2 once the files are taken over, so the comparison is not repeated
  // at the next start.
  EXPECT_EQ(Ini(env, user + "kivver.ini", "ENVSW"), "2");
}

TEST(SettingsFolderTest, WithoutBaseSettingsTheProgramCannotStart) {
  Env env;
  // Without BASE_ENV there is no source for any copy, so the start-up has to give up after one
  // message.
  QDir(QString::fromStdString(env.Folder().Os("install/BASE_ENV"))).removeRecursively();
  EXPECT_EQ(Start(), TSettingsInitResult::Fatal);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  const TMessageBoxRequest& box = ShownMessageBoxes()[0].Request;
  EXPECT_EQ(box.Text, "環境設定ファイルがコピーできなかったため起動できません");
  EXPECT_EQ(box.Title, "エラー");
  ASSERT_EQ(box.Buttons.size(), 1u);
  EXPECT_EQ(box.Buttons[0].Caption, "OK");
  EXPECT_EQ(InitSettingsFolder(), TSettingsInitResult::Fatal);  // told once
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_TRUE(StdTDir.empty());  // the rest of the start-up was skipped
}

TEST(SettingsFolderTest, SettingsFolderThatCannotBeMadeIsFatal) {
  Env env;
  // A plain file holds the name that the folder path needs, so creating the folders below it fails
  // whatever rights the user has.
  env.Folder().Put("config/ZOQ", "a file where the maker folder should be");
  EXPECT_EQ(Start(), TSettingsInitResult::Fatal);
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST(SettingsFolderTest, ForeignListIsRewrittenWithTheCurrentFolderOnly) {
  Env env;
  QFile fixture(QString::fromStdString(kvtest::DataPath("settings/ForeignHeader.logs")));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QByteArray foreign = fixture.readAll();
  // The length is passed along with the data, so zero bytes in the list file do not cut the text
  // short.
  env.Folder().Put(Env::ListFile, std::string(foreign.constData(), static_cast<std::size_t>(foreign.size())));
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  // Nothing of the old list is carried over when its header is not the expected one; the folder of
  // this start becomes the single entry.
  EXPECT_EQ(env.Folder().Get(Env::ListFile), List("Kivado_ENV", {SettingsDir}));
}

TEST(SettingsFolderTest, ListKeepsOtherSettingsFoldersAndDropsWhatCannotBeOne) {
  Env env;
  // The test does not create this folder, so keeping it cannot depend on finding it on the disk.
  const std::string other = "\\home\\someone\\.config\\ZOQ\\Kivado\\Kivad_ENV\\";
  // Beside the good entry stand an empty one, the root, a path without the expected folder names,
  // and one that ends correctly but climbs with "..". These four have to go.
  env.Folder().Put(Env::ListFile, List("Kivado_ENV", {other, "", "\\", "\\etc\\", "\\a\\..\\ZOQ\\Kivado\\Kivad_ENV\\"}));
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  std::vector<std::string> folders;
  ASSERT_TRUE(ReadSettingsList(env.Folder().Path(Env::ListFile), folders));
  EXPECT_EQ(folders, (std::vector<std::string>{other, SettingsDir}));

  // A list cut short keeps the folders before the damage.
  std::string cut = List("Kivado_ENV", {other, "\\home\\b\\.config\\ZOQ\\Kivado\\Kivad_ENV\\"});
  // Three bytes less reach into the second folder's text, while the count still says two. The
  // parser must report failure but hand over the first folder, which is complete.
  cut.resize(cut.size() - 3);
  const std::vector<std::uint8_t> bytes(cut.begin(), cut.end());
  EXPECT_FALSE(ParseSettingsList(bytes.data(), bytes.size(), folders));
  // The vector still held two folders from the call above, so this also shows that parsing
  // replaces its contents instead of adding to them.
  EXPECT_EQ(folders, (std::vector<std::string>{other}));
}

TEST(SettingsFolderTest, OnlyRealSettingsFoldersCountAsSuch) {
  Env env;
  ASSERT_EQ(Start(), TSettingsInitResult::Ready);
  // Has to be true first, otherwise the refusals below would prove nothing. They change one thing
  // at a time: no closing backslash, the parent folder, a step through "..", a relative path, a
  // wildcard.
  EXPECT_TRUE(IsRealSettingsFolder(SettingsDir));
  EXPECT_FALSE(IsRealSettingsFolder(ExcludeTrailingPathDelimiter(SettingsDir)));
  EXPECT_FALSE(IsRealSettingsFolder(UserBaseDir));
  EXPECT_FALSE(IsRealSettingsFolder(UserBaseDir + "x\\..\\Kivad_ENV\\"));
  EXPECT_FALSE(IsRealSettingsFolder("ZOQ\\Kivado\\Kivad_ENV\\"));
  EXPECT_FALSE(IsRealSettingsFolder("\\ZOQ\\Kivado\\Kivad_ENV\\*\\..\\"));
  // A folder of that name without the version file is not one.
  QDir().mkpath(QString::fromStdString(env.Folder().Os("other/ZOQ/Kivado/Kivad_ENV")));
  EXPECT_FALSE(IsRealSettingsFolder(env.Folder().Path("other") + "\\ZOQ\\Kivado\\Kivad_ENV\\"));
  // Nor is a link that leads to a real one elsewhere.
  QDir().mkpath(QString::fromStdString(env.Folder().Os("linked/ZOQ/Kivado")));
  // The version file can be reached through this link, so the refusal must come from the link
  // itself and not from a missing file.
  ASSERT_TRUE(QFile::link(QString::fromStdString(env.Folder().Os("config/ZOQ/Kivado/Kivad_ENV")),
                          QString::fromStdString(env.Folder().Os("linked/ZOQ/Kivado/Kivad_ENV"))));
  EXPECT_FALSE(IsRealSettingsFolder(env.Folder().Path("linked") + "\\ZOQ\\Kivado\\Kivad_ENV\\"));
}

TEST(SettingsFolderTest, InstallationTakeOverSwitchGoesIntoTheInstallationsVersionFile) {
  Env env;
  env.UseSettingsFolder("config/ZOQ/Kivado/Kivad_ENV");
  CurrentUser = "kiv";
  // "1" is written when ENVSW is 1 and either AllSW is 1 or UserName is the current user. In the
  // second row "KIV" matches "kiv", so case is ignored. The other rows give "2".
  struct Case { const char* info; const char* written; } cases[] = {
      {"[KIV]\r\nENVSW=1\r\nAllSW=1\r\nUserName=other\r\n", "1"},
      {"[KIV]\r\nENVSW=1\r\nAllSW=0\r\nUserName=KIV\r\n", "1"},
      {"[KIV]\r\nENVSW=0\r\nAllSW=0\r\nUserName=other\r\n", "2"},
      {"", "2"},  // installed for a user of no name, not for all: settings are current
  };
  for (const auto& c : cases) {
    env.Folder().Put("install/BASE_ENV/info.txt", c.info);
    SetEnvSwFromInfo();
    EXPECT_EQ(Ini(env, "install/Kivad_ENV/kivver.ini", "ENVSW"), c.written) << c.info;
  }
  // A complete user folder leaves the installation alone.
  env.Folder().Put(std::string(Env::UserSettings) + "kivver.ini", "[KIV]\r\n");
  env.Folder().Put(std::string(Env::UserSettings) + "Kivad.inb", "x");
  // The same switches gave "1" in the first row. The installation's file still holds "2" from the
  // last row, so reading "2" afterwards means that it was not written.
  env.Folder().Put("install/BASE_ENV/info.txt", "[KIV]\r\nENVSW=1\r\nAllSW=1\r\n");
  SetEnvSwFromInfo();
  EXPECT_EQ(Ini(env, "install/Kivad_ENV/kivver.ini", "ENVSW"), "2");
}

TEST(SettingsFolderTest, FrameFolderOfTheInstallationMovesToTheUser) {
  Env env;
  env.UseSettingsFolder("config/ZOQ/Kivado/Kivad_ENV");
  env.Folder().Put("install/ZUWAKU/A3.kvf", "frame");
  env.Folder().Put("install/ZUWAKU/A3.txt", "not a frame");
  // Written in small letters and without a closing backslash, unlike FrameDir, to show that the
  // installation's folder is recognised all the same.
  std::string frames = InstallDir + "zuwaku";
  RelocateFrameFolder(frames);
  EXPECT_EQ(frames, UserBaseDir + "Zuwaku\\");
  EXPECT_EQ(env.Folder().Get("config/Zuwaku/A3.kvf"), "frame");
  EXPECT_FALSE(env.Folder().Exists("config/Zuwaku/A3.txt"));
  // A folder outside the installation keeps its place. Its path is just tidied: the "\.\" step
  // goes and a closing backslash is added.
  std::string elsewhere = env.Folder().Path("mine") + "\\.\\frames";
  RelocateFrameFolder(elsewhere);
  EXPECT_EQ(elsewhere, env.Folder().Path("mine") + "\\frames\\");
}

TEST(SettingsFolderTest, SmallHelpers) {
  // Digits are read from the start until the first other character. No leading digit gives 0, and
  // so does a full-width digit. A number above 2147483647 also gives 0 instead of being clamped or
  // wrapped.
  struct NumberCase { const char* text; std::int32_t value; } numbers[] = {
      {"1.5.4", 1}, {"12abc", 12}, {"", 0}, {"v2", 0}, {"99999999999", 0}, {"１", 0}, {"2147483647", 2147483647}};
  for (const auto& c : numbers) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;

  StdTDir = "\\s\\STD_T\\";
  // The file number is the argument less 23, padded to three digits: 24 gives 001, 123 gives 100
  // and 255 gives 232.
  EXPECT_EQ(GetNumberedBmpName(24), "\\s\\STD_T\\001.bmp");
  EXPECT_EQ(GetNumberedBmpName(123), "\\s\\STD_T\\100.bmp");
  EXPECT_EQ(GetNumberedBmpName(255), "\\s\\STD_T\\232.bmp");

  Env env;
  ExeDir = env.Folder().Path("bin") + "\\";
  // A later converter wins over an earlier one when both are there. dconvert.exe counts just when
  // ADINIT.DAT lies beside it, so alone it gives kind 0.
  struct ConverterCase { std::vector<const char*> files; std::uint8_t kind; const char* path; } converters[] = {
      {{}, 0, ""},
      {{"dconvert.exe"}, 0, ""},
      {{"dconvert.exe", "ADINIT.DAT"}, 1, "dconvert.exe"},
      {{"dconvert.exe", "DConvertCon.exe"}, 2, "DConvertCon.exe"},
      {{"DConvertCon.exe", "EveryDWG.exe"}, 3, "EveryDWG.exe"},
  };
  for (const auto& c : converters) {
    // Empties the folder between rows, otherwise a converter left from an earlier row could be
    // found again.
    QDir(QString::fromStdString(env.Folder().Os("bin"))).removeRecursively();
    for (const char* f : c.files) env.Folder().Put(std::string("bin/") + f, "x");
    // The calls below take no argument, so the kind found is stored in the global first.
    DwgConverterKind = FindDwgConverter();
    EXPECT_EQ(DwgConverterKind, c.kind);
    EXPECT_EQ(IsDwgConverterReady(), c.kind != 0);
    EXPECT_EQ(IsDwgConverterReady2(), c.kind >= 2);
    EXPECT_EQ(GetDwgConverterPath(), c.kind ? ExeDir + c.path : "");
  }
}
