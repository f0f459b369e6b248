/*
 * Checks the file helpers against real files in a scratch folder: copying, moving, renaming and
 * deleting, then system folders, path conversion, folder listing and length-prefixed text records.
 * The shell tests compare the number ShellFileOperation returns and then look at the folder, since
 * a refused operation must also leave the files as they were. Whether an existing file may be
 * replaced depends on the sfo flags and on a confirmation handler set for the whole program. The
 * scratch folder takes UTF-8 names with forward slashes, while the functions under test take
 * backslash paths in plain literals.
 */
#include "model/environment/file_operations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/scratch_folder.h"
#include "platform/shell.h"
#include "support/test_support.h"

namespace {

constexpr std::int32_t cQuietReplace = sfoNoConfirmation | sfoFilesOnly | sfoSilent;

// Answers each confirmation with the given value while the object lives. The destructor clears the
// handler instead of bringing back an earlier one, so after a nested pair the outer object no
// longer answers.
struct TAnswer {
  explicit TAnswer(bool Yes) {
    SetFileConfirmHandler([Yes](const std::string&) { return Yes; });
  }
  ~TAnswer() { SetFileConfirmHandler(nullptr); }
};

}  // namespace

TEST(FileOperationsTest, CopyReplacesOnlyWhenAllowed) {
  TScratchFolder dir;
  const std::string root = dir.Path();
  dir.Put("in.sfc", "new");
  dir.Put("~temp.sfc", "old");
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, root + "\\in.sfc", root + "\\~temp.sfc", sfoSilent), -1);
  EXPECT_EQ(dir.Get("~temp.sfc"), "old");  // nobody agreed to the replacement
  {
    // The inner block removes this answer before the last copy below, which can then succeed only
    // through its own flags.
    TAnswer yes(true);
    EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, root + "\\in.sfc", root + "\\~temp.sfc", 0), 0);
  }
  EXPECT_EQ(dir.Get("~temp.sfc"), "new");
  dir.Put("in.sfc", "newer");
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, root + "\\in.sfc", root + "\\~temp.sfc", cQuietReplace), 0);
  EXPECT_EQ(dir.Get("~temp.sfc"), "newer");
  EXPECT_EQ(dir.Get("in.sfc"), "newer");
}

TEST(FileOperationsTest, CopyCases) {
  TScratchFolder dir;
  const std::string root = dir.Path();
  dir.Put(u8"図.kvd", "x");
  const std::string src = root + "\\図.kvd";
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, src, src, sfoNoConfirmation), 113);  // onto itself
  // The first copy takes the plain copy suffix. The second finds that name in use and moves on to
  // "(2)".
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, src, src, sfoRenameOnCollision), 0);
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, src, src, sfoRenameOnCollision), 0);
  EXPECT_EQ(dir.Get(u8"図 - コピー.kvd"), "x");
  EXPECT_EQ(dir.Get(u8"図 - コピー (2).kvd"), "x");
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, root + "\\none", root + "\\x", sfoNoConfirmation), 2);
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, src, root + "\\no\\x.kvd", sfoNoConfirmation), 3);

  // Because keep.txt makes dest exist beforehand, the result is dest/tree/... and not the contents
  // of tree directly in dest.
  dir.Put("tree/sub/a.txt", "a");
  dir.Put("dest/keep.txt", "k");
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, root + "\\tree", root + "\\dest", sfoNoConfirmation), 0);
  EXPECT_EQ(dir.Get("dest/tree/sub/a.txt"), "a");  // into the existing folder

  // The folder d.TMP matches the pattern too, so its absence from "made" shows sfoFilesOnly at
  // work. "made" does not exist before the copy.
  dir.Put("pat/1.TMP", "1");
  dir.Put("pat/2.TMP", "2");
  dir.Put("pat/d.TMP/inner", "i");
  EXPECT_EQ(ShellFileOperation(nullptr, sfoCopy, root + "\\pat\\*.TMP", root + "\\made", cQuietReplace), 0);
  EXPECT_EQ(dir.Entries("made"), (QStringList{QStringLiteral("1.TMP"), QStringLiteral("2.TMP")}));  // files only
}

TEST(FileOperationsTest, MoveDeleteRename) {
  TScratchFolder dir;
  const std::string root = dir.Path();
  // Undoable deletes go to the trash below XDG_DATA_HOME. Pointing it into the scratch folder
  // keeps them out of the user's own trash and lets the test look there.
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.Os("share")));

  dir.Put("a.kvd", "a");
  dir.Put("b/", "");
  ASSERT_TRUE(ForceDirectories(root + "\\b"));
  EXPECT_EQ(ShellFileOperation(nullptr, sfoMove, root + "\\a.kvd", root + "\\b", 0), 0);
  EXPECT_EQ(dir.Get("b/a.kvd"), "a");
  EXPECT_FALSE(dir.Exists("a.kvd"));

  dir.Put("c.kvd", "c");
  // No flag and no handler counts as a refusal. The source must survive it, as the next line moves
  // the same file.
  EXPECT_EQ(ShellFileOperation(nullptr, sfoMove, root + "\\c.kvd", root + "\\b\\a.kvd", 0), -1);  // asked, no
  EXPECT_EQ(ShellFileOperation(nullptr, sfoMove, root + "\\c.kvd", root + "\\b\\a.kvd", sfoNoConfirmation), 0);
  EXPECT_EQ(dir.Get("b/a.kvd"), "c");

  // The target of a rename is a bare name, and the file stays in the source's folder.
  EXPECT_EQ(ShellFileOperation(nullptr, sfoRename, root + "\\b\\a.kvd", "名前.kvd", 0), 0);
  EXPECT_EQ(dir.Get(u8"b/名前.kvd"), "c");
  dir.Put("b/other.kvd", "o");
  EXPECT_EQ(ShellFileOperation(nullptr, sfoRename, root + "\\b\\other.kvd", "名前.kvd", 0), 183);

  EXPECT_EQ(ShellFileOperation(nullptr, sfoDelete, root + "\\b\\other.kvd", "", 0), -1);
  EXPECT_TRUE(dir.Exists("b/other.kvd"));
  // With sfoAllowUndo the file turns up in the trash; the folder delete further down goes without
  // that flag.
  EXPECT_EQ(ShellFileOperation(nullptr, sfoDelete, root + "\\b\\other.kvd", "", sfoNoConfirmation | sfoAllowUndo), 0);
  EXPECT_EQ(dir.Get("share/Trash/files/other.kvd"), "o");
  EXPECT_EQ(ShellFileOperation(nullptr, sfoDelete, root + "\\b", "", sfoNoConfirmation), 0);
  EXPECT_FALSE(dir.Exists("b"));
  EXPECT_EQ(ShellFileOperation(nullptr, sfoDelete, root + "\\b", "", sfoNoConfirmation), 2);

  // A null value means the variable was not set at all, which differs from set but empty, so it is
  // removed again.
  if (saved.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", saved);
}

TEST(FileOperationsTest, SystemFoldersAndLongNames) {
  // The starting text tells two outcomes apart: number 9 leaves the output alone, while number 1
  // empties it.
  std::string path = "unchanged";
  GetSystemFolder(nullptr, 9, path);
  EXPECT_EQ(path, "unchanged");
  GetSystemFolder(nullptr, 7, path);
  EXPECT_EQ(path, PrivateTempDir());  // fixed temporary names stay out of a shared /tmp
  EXPECT_EQ(path.back(), '\\');
  GetSystemFolder(nullptr, 6, path);
  EXPECT_EQ(path, "\\usr\\bin\\");
  GetSystemFolder(nullptr, 1, path);
  EXPECT_EQ(path, "");
  GetSystemFolder(nullptr, 2, path);
  EXPECT_FALSE(path.empty());
  EXPECT_NE(path.back(), '\\');

  // Doubled separators shrink to one and slashes turn into backslashes, but the leading pair of a
  // server path stays. In code page 932 the second byte of 表 and ソ is 5C, the backslash value, so
  // the text must be walked by character: 表 followed by one separator is no doubled separator.
  struct Case { const char* in; const char* out; } cases[] = {
      {"C:\\a\\\\b/c", "C:\\a\\b\\c"},
      {"\\\\srv\\share\\x", "\\\\srv\\share\\x"},
      {"C:\\表\\\\ソ", "C:\\表\\ソ"},
  };
  for (const auto& c : cases) {
    std::string out;
    ExpandLongPathName(c.in, out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(FileOperationsTest, ListFolderFilesDepthFirst) {
  TScratchFolder dir;
  dir.Put("b.kvd", "");
  dir.Put("a/z.kvd", "");
  dir.Put("a/y/x.kvd", "");
  dir.Put("c.kvd", "");
  ASSERT_EQ(::symlink(dir.Os().c_str(), dir.Os("loop").c_str()), 0);  // no endless walk
  const std::string root = dir.Path();
  // The old entry must vanish, as the list is replaced and not added to.
  std::vector<std::string> list{"stale"};
  ASSERT_TRUE(ListFolderFiles(root, list));
  const std::vector<std::string> expected{root + "\\a\\y\\x.kvd", root + "\\a\\z.kvd", root + "\\b.kvd", root + "\\c.kvd"};
  EXPECT_EQ(list, expected);
  // A path to a file lists the whole folder holding it, not just that file.
  ASSERT_TRUE(ListFolderFiles(root + "\\b.kvd", list));  // a file inside an existing folder
  EXPECT_EQ(list, expected);
  EXPECT_FALSE(ListFolderFiles(root + "\\none\\x", list));
  EXPECT_TRUE(list.empty());
}

TEST(FileOperationsTest, PathsResolveWithoutChangingTheCurrentFolder) {
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  std::string r;
  ExpandPathFrom("C:\\data\\drawings", "..\\parts\\p.kvp", r);
  EXPECT_EQ(r, "C:\\data\\parts\\p.kvp");
  ExpandPathFrom("\\tmp", "", r);
  EXPECT_EQ(r, "");
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);

  MakeRelativePath("C:\\data\\drawings\\", "C:\\data\\parts\\p.kvp", r);
  EXPECT_EQ(r, "..\\parts\\p.kvp");
  // The flag switches the conversion: with false the path comes back as given.
  ToRelativePathIf("C:\\data\\", false, "C:\\data\\x.kvp", r);
  EXPECT_EQ(r, "C:\\data\\x.kvp");
  ToRelativePathIf("C:\\data\\", true, "C:\\data\\x.kvp", r);
  EXPECT_EQ(r, "x.kvp");
  ToAbsolutePathIf("C:\\data\\", true, "x.kvp", r);
  EXPECT_EQ(r, "C:\\data\\x.kvp");
  ToAbsolutePathIf("C:\\data\\", false, "x.kvp", r);
  EXPECT_EQ(r, "x.kvp");
}

TEST(FileOperationsTest, TextRecordsOnFiles) {
  TScratchFolder dir;
  const std::string name = dir.Path() + "\\rec.bin";
  {
    TFileStream f(name, TFileMode::Create);
    ASSERT_TRUE(WriteFileStreamPChar(f, "ABC"));
    ASSERT_TRUE(WriteFileStreamPChar(f, ""));
    ASSERT_TRUE(f.Close());
  }
  // Each record is a four-byte length, low byte first, then the text and a zero. The length counts
  // that zero, so "ABC" gives 4 and an empty text gives 1.
  EXPECT_EQ(kvtest::ToHex(dir.Get("rec.bin")), "04 00 00 00 41 42 43 00 01 00 00 00 00");
  TFileStream f(name, TFileMode::OpenRead);
  std::string text;
  ASSERT_TRUE(ReadFileStreamPChar(f, text));
  EXPECT_EQ(text, "ABC");
  ReadFilePChar(f, text);
  EXPECT_EQ(text, "");
  EXPECT_THROW(ReadFilePChar(f, text), EInOutError);  // end of file

  // The length promises five bytes and only two follow. The explicit size 6 is needed because the
  // literal contains zeros.
  dir.Put("cut.bin", std::string("\x05\x00\x00\x00\x41\x42", 6));
  TFileStream cut(dir.Path() + "\\cut.bin", TFileMode::OpenRead);
  EXPECT_THROW(ReadFilePChar(cut, text), EInOutError);
  // All five promised bytes are present, but the text ends at the first zero among them, leaving
  // "A".
  dir.Put("zero.bin", std::string("\x05\x00\x00\x00\x41\x00\x42\x43\x00", 9));
  TFileStream zero(dir.Path() + "\\zero.bin", TFileMode::OpenRead);
  ReadFilePChar(zero, text);
  EXPECT_EQ(text, "A");
}
