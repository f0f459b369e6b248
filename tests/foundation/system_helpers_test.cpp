/*
 * Runs the system helpers against the real machine: processes are started, files are made and
 * deleted in a scratch folder, and the outcome is read back from disk. Helpers get program-style
 * paths with backslashes, while the scratch folder is asked with forward slashes. Two process-wide
 * settings are changed and put back inside their test, an environment variable by a scoped object
 * and the confirm handler by hand.
 */
#include "foundation/system_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include "platform/file_system.h"
#include "platform/scratch_folder.h"
#include "platform/shell.h"
#include "platform/text_file.h"

namespace {

// A script that records its arguments, one "|" after each, in out.txt of its folder.
std::string RecordingScript(const TScratchFolder& Dir, const std::string& Name) {
  // out.txt is a relative name, so it lands beside the script only if the caller passes that
  // folder as working directory. Exit code 7 tells a finished run from 0 (not waited for) and 2
  // (program missing).
  Dir.Put(Name, "#!/bin/sh\nprintf '%s|' \"$@\" > out.txt\nexit 7\n");
  ::chmod(Dir.Os(Name).c_str(), 0755);
  return Dir.Path() + "\\" + Name;
}

class EnvOverride {
public:
  // Saved is filled before the body overwrites the variable. Name is kept as a pointer, so the
  // text must outlive the object, as a literal does.
  EnvOverride(const char* Name, const std::string& Value) : Name(Name), Saved(qgetenv(Name)) {
    qputenv(Name, QByteArray::fromStdString(Value));
  }
  ~EnvOverride() {
    // A null array means the variable was not set; it is removed again rather than left behind
    // empty.
    if (Saved.isNull()) qunsetenv(Name);
    else qputenv(Name, Saved);
  }

private:
  const char* Name;
  QByteArray Saved;
};

}  // namespace

TEST(SystemHelpersTest, ShellExecuteWaitReturnsExitCodeAndPassesArguments) {
  EXPECT_EQ(ShellExecuteWait(nullptr, "sh", "-c \"exit 3\"", "", true, 1), 3u);

  TScratchFolder dir;
  const std::string script = RecordingScript(dir, "rec");
  // Blanks and quotes by the Windows command-line rules; shell characters stay plain.
  const std::string params = "\"a b\" c\\\"d \"\" 図面 $HOME;x `id` 'q'";
  // The quotes keep "a b" together, \" becomes a plain quote and "" an empty argument, hence the
  // two bars in a row below.
  EXPECT_EQ(ShellExecuteWait(nullptr, script, params, dir.Path(), true, 0), 7u);
  EXPECT_EQ(dir.Get("out.txt"), "a b|c\"d||\xE5\x9B\xB3\xE9\x9D\xA2|$HOME;x|`id`|'q'|");

  // A Windows program name finds the program without its extension.
  EXPECT_EQ(ShellExecuteWait(nullptr, script + ".exe", "x", dir.Path(), true, 0), 7u);
  EXPECT_EQ(dir.Get("out.txt"), "x|");

  EXPECT_EQ(ShellExecuteWait(nullptr, dir.Path() + "\\missing", "", "", true, 0), 2u);
  EXPECT_EQ(ShellExecuteWait(nullptr, "sh", "-c \"exit 5\"", "", false, 0), 0u);  // not waited for
}

TEST(SystemHelpersTest, WaitsKeepEventsFlowing) {
  bool fired = false;
  QTimer::singleShot(30, [&] { fired = true; });
  QElapsedTimer clock;
  clock.start();
  WaitWithMessages(120);
  EXPECT_GT(clock.elapsed(), 120);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(fired);

  fired = false;
  QTimer::singleShot(30, [&] { fired = true; });
  // The child sleeps 300 ms and the timer is due after 30 ms, so it can fire in time only if the
  // wait itself handles events.
  EXPECT_EQ(ShellExecuteWait(nullptr, "sh", "-c \"sleep 0.3\"", "", true, 0), 0u);
  EXPECT_TRUE(fired);
}

TEST(SystemHelpersTest, DiskSizeOfDrive) {
  EXPECT_EQ(DiskSizeOfDrive(""), -1);
  EXPECT_EQ(DiskSizeOfDrive("1:\\"), -1);
  EXPECT_EQ(DiskSizeOfDrive("\\dir"), -1);
  const std::int64_t c = DiskSizeOfDrive("c:\\");
  EXPECT_GT(c, 0);
  EXPECT_EQ(DiskSizeOfDrive("Z"), c);  // every letter is the root file system
}

TEST(SystemHelpersTest, DeleteToRecycleBinModes) {
  TScratchFolder dir;
  // The user's trash lies under XDG_DATA_HOME, so this must come before the deletions: mode 0 then
  // moves the file to share/Trash/files of the scratch folder.
  EnvOverride dataHome("XDG_DATA_HOME", dir.Os("share"));
  const std::string root = dir.Path();
  EXPECT_FALSE(DeleteToRecycleBin(root + "\\none.kvd", 2, nullptr));

  dir.Put("work/~Kivad1_1.TMP", "a");
  dir.Put("work/~Kivad2_7.TMP", "b");
  dir.Put("work/~temp.kvd", "c");
  EXPECT_TRUE(DeleteToRecycleBin(root + "\\work\\~Kivad*_*.TMP", 2, nullptr));
  EXPECT_EQ(dir.Entries("work"), QStringList{QStringLiteral("~temp.kvd")});
  EXPECT_FALSE(DeleteToRecycleBin(root + "\\work\\~Kivad*_*.TMP", 2, nullptr));  // nothing left

  dir.Put("dxf/sub/x.dxf", "x");
  EXPECT_TRUE(DeleteToRecycleBin(root + "\\dxf", 2, nullptr));  // a folder with its contents
  EXPECT_FALSE(dir.Exists("dxf"));

  dir.Put(u8"set/_C色.ini", "c");
  EXPECT_TRUE(DeleteToRecycleBin(root + "\\set\\_C色.ini", 0, nullptr));
  EXPECT_FALSE(dir.Exists(u8"set/_C色.ini"));
  EXPECT_EQ(dir.Get(u8"share/Trash/files/_C色.ini"), "c");

  dir.Put("set/ask.ini", "q");
  EXPECT_FALSE(DeleteToRecycleBin(root + "\\set\\ask.ini", 1, nullptr));  // nobody said yes
  EXPECT_TRUE(dir.Exists("set/ask.ini"));
  // Mode 1 asks this handler, and without one the answer counts as no. It stays installed beyond
  // this call until it is reset.
  SetFileConfirmHandler([](const std::string&) { return true; });
  EXPECT_TRUE(DeleteToRecycleBin(root + "\\set\\ask.ini", 1, nullptr));
  SetFileConfirmHandler(nullptr);
  EXPECT_FALSE(dir.Exists("set/ask.ini"));
}

TEST(SystemHelpersTest, FontNames) {
  std::vector<TFontListEntry> list;
  TFontFaceInfo f;
  f.FaceName = "ＭＳ ゴシック";
  f.FontType = 4;
  f.CharSet = 128;
  f.FixedPitch = true;
  AddFontName(f, list);
  f.FaceName = "ｍｓ ゴシック";  // the same face, case folded
  AddFontName(f, list);
  f.FaceName = "Vector";
  f.FontType = 0;
  f.CharSet = 0;
  f.FixedPitch = false;
  f.VectorFont = true;
  AddFontName(f, list);
  f.FaceName = std::string(30, 'a') + "図";  // 32 bytes: the double-byte character does not fit
  AddFontName(f, list);
  ASSERT_EQ(list.size(), 3u);
  // Type in the low bits, character set from bit 16, 0x400 for fixed pitch: 4 + 0x800000 + 0x400 =
  // 0x800404.
  EXPECT_EQ(list[0].Data, 4u | (128u << 16) | 0x400u);
  EXPECT_EQ(list[1].Data, 0x200u);
  EXPECT_EQ(list[2].Name, std::string(30, 'a'));

  std::vector<TFontListEntry> all;
  FillFontNameList(all);
  bool found = false;
  for (const auto& e : all) found = found || e.Name == "IPAMincho";
  EXPECT_TRUE(found);

  EXPECT_EQ(ValidFontName("IPAGothic"), "IPAGothic");
  EXPECT_EQ(ValidFontName("ＭＳ 明朝"), "ＭＳ 明朝");
  EXPECT_EQ(ValidFontName("No Such Face"), "ＭＳ ゴシック");
  EXPECT_EQ(ValidFontName("@No Such Face"), "@ＭＳ ゴシック");
}

TEST(SystemHelpersTest, SmallHelpers) {
  // In Shift-JIS the second byte of 表 is 0x5C, the backslash, so a bytewise look at the end in
  // that encoding would find a delimiter that is not there.
  EXPECT_EQ(AddPathDelimiter("C:\\表"), "C:\\表\\");
  EXPECT_EQ(AddPathDelimiter("C:\\dir\\"), "C:\\dir\\");
  int r = 0;
  ChooseVariant(false, 1, 2, r);
  EXPECT_EQ(r, 2);

  const std::string temp = GetTempDir();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  struct stat st {};
  ASSERT_EQ(::stat(ProgramPathToOsPath(temp).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const QString version = QString::fromStdString(GetOSVersionString());
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+$")).match(version).hasMatch()) << version.toStdString();
}

TEST(SystemHelpersTest, TextFilePositions) {
  TScratchFolder dir;
  dir.Put("a.dxf", "0\r\nSECTION\r\n");
  TTextFile f;
  EXPECT_EQ(TextFilePos(f), 0);
  EXPECT_EQ(TextFileSize(f), 0);
  ASSERT_TRUE(f.OpenRead(dir.Path() + "\\a.dxf"));
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  // Positions count raw bytes with the line end: "0" and CR LF make 3, and "SECTION" with its own
  // CR LF adds 9 to reach 12.
  EXPECT_EQ(TextFilePos(f), 3);
  EXPECT_EQ(TextFileSize(f), 12);
}
