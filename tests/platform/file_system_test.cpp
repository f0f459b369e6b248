/*
 * Exercises file calls that take program paths, backslash-separated narrow strings, against a real
 * folder on disk. Each test builds its own scratch folder and addresses it in two forms: Path()
 * for the calls under test, and Os() or slash-separated names for setting up and checking the
 * result independently. A check therefore does not rest on the path conversion it is testing.
 * Failing calls are followed by a look at LastFileError() or at the output argument, so the order
 * of the lines within a test matters.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/atomic_file.h"
#include "platform/scratch_folder.h"

TEST(FileSystemTest, ExistsCreateDeleteRename) {
  TScratchFolder dir;
  const std::string root = dir.Path();
  // The second byte of ソ in Shift-JIS is 0x5C, the same as a backslash, so a path split byte by
  // byte would cut this name in half.
  ASSERT_TRUE(ForceDirectories(root + "\\図面\\ソ\\深い"));
  EXPECT_TRUE(dir.Exists(u8"図面/ソ/深い"));
  EXPECT_TRUE(DirectoryExists(root + "\\図面\\ソ\\"));
  EXPECT_FALSE(FileExists(root + "\\図面"));

  dir.Put(u8"図面/a.kvd", "abc");
  const std::string a = root + "\\図面\\a.kvd";
  EXPECT_TRUE(FileExists(a));
  EXPECT_FALSE(DirectoryExists(a));
  EXPECT_EQ(FileSizeOf(a), 3);
  // -1 marks a missing file, since 0 is the size of an empty one.
  EXPECT_EQ(FileSizeOf(root + "\\none"), -1);
  EXPECT_FALSE(ForceDirectories(a + "\\x"));  // a file is in the way

  dir.Put(u8"図面/b.kvd", "b");
  // POSIX rename() silently replaces an existing target, so the refusal has to come from
  // RenameFile itself, reported as EEXIST.
  EXPECT_FALSE(RenameFile(a, root + "\\図面\\b.kvd"));  // target exists
  EXPECT_EQ(LastFileError(), EEXIST);
  ASSERT_TRUE(RenameFile(a, root + "\\図面\\c.kvd"));
  EXPECT_FALSE(FileExists(a));
  EXPECT_EQ(dir.Get(u8"図面/c.kvd"), "abc");

  EXPECT_FALSE(DeleteFile(root + "\\図面"));  // a folder
  ASSERT_TRUE(DeleteFile(root + "\\図面\\c.kvd"));
  EXPECT_FALSE(DeleteFile(root + "\\図面\\c.kvd"));
  EXPECT_EQ(LastFileError(), ENOENT);
  // b.kvd is still inside, so this also shows that a folder with content goes in one call.
  ASSERT_TRUE(DeleteTree(root + "\\図面"));
  EXPECT_FALSE(dir.Exists(u8"図面"));
}

TEST(FileSystemTest, DeleteTreeDoesNotFollowLinks) {
  TScratchFolder dir, outside;
  outside.Put("keep.txt", "keep");
  dir.Put("t/x.txt", "x");
  // The link sits inside the tree to be deleted and points at a folder beyond it. Removing the
  // link itself is right; descending through it would take keep.txt along.
  ASSERT_EQ(::symlink(outside.Os().c_str(), dir.Os("t/link").c_str()), 0);
  ASSERT_TRUE(DeleteTree(dir.Path() + "\\t"));
  EXPECT_FALSE(dir.Exists("t"));
  EXPECT_EQ(outside.Get("keep.txt"), "keep");
}

// One look gives a regular file's size and time; a folder, a link to one or nothing
// gives none.
TEST(FileSystemTest, RegularFileStampTakesOnlyRegularFiles) {
  TScratchFolder dir;
  dir.Put("a.kvd", "twelve bytes");
  dir.Put("sub/x", "");
  const std::string a = dir.Path() + "\\a.kvd";
  // The odd 123 milliseconds show that the time is kept finer than whole seconds.
  ASSERT_TRUE(SetFileModifiedTime(a, 1000000000123));
  ASSERT_EQ(::symlink(dir.Os("a.kvd").c_str(), dir.Os("link.kvd").c_str()), 0);
  ASSERT_EQ(::symlink(dir.Os("sub").c_str(), dir.Os("folder-link").c_str()), 0);
  struct TCase {
    const char* Name;
    bool Regular;
  };
  // A link to a file counts as the file: link.kvd must give the 12 bytes of its target, not the
  // length of the path stored in the link.
  const TCase cases[] = {{"a.kvd", true}, {"link.kvd", true}, {"sub", false}, {"folder-link", false}, {"none", false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::int64_t size = -1, ms = -1;
    EXPECT_EQ(RegularFileStamp(dir.Path() + "\\" + c.Name, size, ms), c.Regular);
    if (!c.Regular) continue;
    EXPECT_EQ(size, 12);
    EXPECT_EQ(ms, 1000000000123);
  }
}

TEST(FileSystemTest, CopyKeepsTimeAndHonoursFailIfExists) {
  TScratchFolder dir;
  dir.Put("src.kvd", "source");
  dir.Put("dst.kvd", "old");
  const std::string src = dir.Path() + "\\src.kvd", dst = dir.Path() + "\\dst.kvd";
  // A time far in the past cannot be confused with the moment of copying, so the equality below
  // proves the time was carried over.
  ASSERT_TRUE(SetFileModifiedTime(src, 1000000000000));  // 2001-09-09
  EXPECT_FALSE(CopyFile(src, dst, true));
  EXPECT_EQ(dir.Get("dst.kvd"), "old");
  ASSERT_TRUE(CopyFile(src, dst, false));
  EXPECT_EQ(dir.Get("dst.kvd"), "source");
  std::int64_t ms = 0;
  ASSERT_TRUE(FileModifiedTime(dst, ms));
  EXPECT_EQ(ms, 1000000000000);
  EXPECT_FALSE(CopyFile(src, src, false));  // onto itself: refused, not emptied
  EXPECT_EQ(dir.Get("src.kvd"), "source");
  EXPECT_FALSE(CopyFile(dir.Path() + "\\none", dst, false));
  EXPECT_EQ(LastFileError(), ENOENT);

  SetAtomicWriteFault(TAtomicWriteFault::Rename);
  // EXPECT rather than ASSERT, because a failure here must still reach the next line, which clears
  // the fault before CopyTree runs.
  EXPECT_FALSE(CopyFile(src, dir.Path() + "\\new.kvd", false));
  SetAtomicWriteFault(TAtomicWriteFault::None);
  EXPECT_FALSE(dir.Exists("new.kvd"));

  dir.Put("tree/sub/f.txt", "f");
  ASSERT_TRUE(CopyTree(dir.Path() + "\\tree", dir.Path() + "\\copy"));
  EXPECT_EQ(dir.Get("copy/sub/f.txt"), "f");
  // The target folder now exists from the first copy, and a second one is refused rather than
  // merged into it.
  EXPECT_FALSE(CopyTree(dir.Path() + "\\tree", dir.Path() + "\\copy"));
}

TEST(FileSystemTest, ListingIsSortedAndSkipsUnreachableNames) {
  TScratchFolder dir;
  dir.Put("b.txt", "12");
  dir.Put("A.txt", "1");
  dir.Put(u8"表.txt", "1");
  dir.Put(u8"caf\u00e9.txt", "1");  // no Shift-JIS form
  dir.Put("sub/x", "");
  std::vector<TFolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir.Path(), entries));
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.Name);
  // Five names were put in and four come back: the one without a Shift-JIS form is left out and
  // the listing still succeeds. The indexes used below rely on this order.
  EXPECT_EQ(names, (std::vector<std::string>{"A.txt", "b.txt", "sub", "表.txt"}));
  EXPECT_EQ(entries[1].Size, 2);
  EXPECT_TRUE(entries[2].IsDirectory);
  EXPECT_FALSE(ListFolder(dir.Path() + "\\none", entries));
  // The vector still held four entries from the first listing; a failed call must not leave them
  // looking like a result.
  EXPECT_TRUE(entries.empty());

  dir.Put("~Kivad1_2.TMP", "");
  dir.Put("~kivad3_4.tmp", "");
  dir.Put("~Kivad5.TMP", "");
  // Letter case is ignored in matching, so ~kivad3_4.tmp is found and keeps its own spelling in
  // the result. ~Kivad5.TMP lacks the underscore and drops out.
  const auto found = FindMatchingFiles(dir.Path() + "\\~Kivad*_*.TMP", true);
  EXPECT_EQ(found, (std::vector<std::string>{dir.Path() + "\\~Kivad1_2.TMP", dir.Path() + "\\~kivad3_4.tmp"}));
}

namespace raw_names_test {  // the test sources are compiled several to a unit

// Files made and read under their OS names' own bytes, which Qt cannot name.
void PutRaw(const std::string& OsName, const std::string& Bytes) {
  const int fd = ::open(OsName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // ASSERT leaves only this helper, not the calling test, which goes on to its own checks.
  ASSERT_GE(fd, 0) << OsName;
  EXPECT_EQ(::write(fd, Bytes.data(), Bytes.size()), static_cast<ssize_t>(Bytes.size()));
  ::close(fd);
}
std::string GetRaw(const std::string& OsName) {
  const int fd = ::open(OsName.c_str(), O_RDONLY);
  // A marker text keeps a missing file apart from an empty one, which reads as "".
  if (fd < 0) return "<missing>";
  // Contents beyond 64 bytes are cut off; the texts compared here are a few bytes long.
  char buf[64];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  return std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
}
QString QtReading(const std::string& OsName) { return QFile::decodeName(QByteArray::fromStdString(OsName)); }

}  // namespace raw_names_test

using namespace raw_names_test;

// A name that is no UTF-8 (Shift-JIS bytes copied from Windows) is listed, read and
// written again under its own bytes, and found from the name Qt reads it as.
TEST(FileSystemTest, NamesThatAreNoUtf8KeepTheirBytes) {
  TScratchFolder dir;
  const std::string raw = dir.Os("\x82\xA0\x90}.jww");  // あ図 in Shift-JIS, a trail byte '}'
  PutRaw(raw, "old");
  // Qt reads this as two replacement characters before ".jww", while the first name gives three
  // and a '}', so the two stay distinguishable.
  PutRaw(dir.Os("\x83\xA0.jww"), "other");
  const std::string path = OsPathToProgramPath(raw);
  EXPECT_EQ(ProgramPathToOsPath(path), raw);
  std::vector<TFolderEntry> entries;
  ASSERT_TRUE(ListFolder(dir.Path(), entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].Name == ExtractFileName(path) || entries[1].Name == ExtractFileName(path));
  EXPECT_TRUE(FileExists(path));
  std::string text;
  ASSERT_TRUE(ReadFileText(path, text));
  EXPECT_EQ(text, "old");
  ASSERT_TRUE(WriteFileBytes(path, "new", 3));
  EXPECT_EQ(GetRaw(raw), "new");
  // Still two entries: the write replaced the file under its own bytes instead of adding one under
  // a converted name.
  ASSERT_TRUE(ListFolder(dir.Path(), entries));
  EXPECT_EQ(entries.size(), 2u);

  // Qt reads each bad byte as U+FFFD: the name leads back to the file while one name of
  // its folder alone reads so, in a folder of such a name too.
  EXPECT_EQ(QtPathToProgramPath(QtReading(raw)), path);
  EXPECT_EQ(QtPathToProgramPath(QString::fromStdString(dir.Os("plain.kvd"))), dir.Path("plain.kvd"));
  ASSERT_EQ(::mkdir(dir.Os("\x95\xCA").c_str(), 0755), 0);  // 面
  PutRaw(dir.Os("\x95\xCA/\x82\xA0.kvd"), "in");
  EXPECT_EQ(ProgramPathToOsPath(QtPathToProgramPath(QtReading(dir.Os("\x95\xCA/\x82\xA0.kvd")))),
            dir.Os("\x95\xCA/\x82\xA0.kvd"));
  PutRaw(dir.Os("\x82\xA1\x90}.jww"), "twin");  // read by Qt as the first name is
  // Two files now share one Qt reading. The result must name neither, since picking one could open
  // or overwrite the wrong file.
  EXPECT_FALSE(FileExists(QtPathToProgramPath(QtReading(raw))));
}

TEST(FileSystemTest, WholeFileReadAndWrite) {
  TScratchFolder dir;
  const std::string f = dir.Path() + "\\data.bin";
  ASSERT_TRUE(WriteFileBytes(f, "\x01\x02\x03", 3));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(ReadFileBytes(f, bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  // Three bytes against a limit of two: the read fails and the bytes of the earlier read are
  // cleared, with no partial content handed back.
  EXPECT_FALSE(ReadFileBytes(f, bytes, 2));  // larger than the caller allows
  EXPECT_TRUE(bytes.empty());
  std::string text;
  EXPECT_FALSE(ReadFileText(dir.Path() + "\\none", text));
}

TEST(FileSystemTest, PrivateTempFolderIsOursAndClosed) {
  TScratchFolder runtime;
  // Kept for the end of the test: a null value means the variable was not set, and it is then
  // unset again rather than set to an empty text.
  const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.Os()));
  const std::string temp = PrivateTempDir();
  EXPECT_EQ(temp, runtime.Path() + "\\kivado\\");
  struct stat st {};
  ASSERT_EQ(::stat(runtime.Os("kivado").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type also held in st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::getuid());

  // A link planted where the folder belongs is not used.
  ASSERT_EQ(::rmdir(runtime.Os("kivado").c_str()), 0);
  TScratchFolder elsewhere;
  ASSERT_EQ(::symlink(elsewhere.Os().c_str(), runtime.Os("kivado").c_str()), 0);
  // With the name taken by a link, another folder must be supplied, a real one with the same 0700
  // mode, and not an empty path.
  const std::string other = PrivateTempDir();
  EXPECT_NE(other, runtime.Path() + "\\kivado\\");
  EXPECT_FALSE(other.empty());
  ASSERT_EQ(::lstat(ProgramPathToOsPath(other).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::rmdir(ProgramPathToOsPath(other).c_str());
  if (saved.isNull()) qunsetenv("XDG_RUNTIME_DIR");
  else qputenv("XDG_RUNTIME_DIR", saved);
}
