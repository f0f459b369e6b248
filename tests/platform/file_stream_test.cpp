#include "platform/file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/scratch_folder.h"
#include "support/test_support.h"

TEST(FileStreamTest, OpensByShiftJisPathAndReadsFields) {
  TScratchFolder dir;
  dir.Put(u8"図面.bin", std::string("\x01\x02\x03\x04\x05", 5));
  TFileStream f(dir.Path() + "\\図面.bin", TFileMode::OpenRead);
  ASSERT_TRUE(f.IsOpen());
  EXPECT_EQ(f.Size(), 5);
  std::uint32_t v = 0;
  ASSERT_TRUE(f.ReadU32(v));
  EXPECT_EQ(v, 0x04030201u);
  EXPECT_FALSE(f.ReadU32(v));  // only one byte left: clean failure, position kept
  EXPECT_EQ(f.Position(), 4);
  EXPECT_EQ(f.Write("x", 1), 0u);  // read-only
}

TEST(FileStreamTest, OpenFailuresAreClean) {
  TScratchFolder dir;
  TFileStream missing(dir.Path() + "\\none.bin", TFileMode::OpenRead);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_EQ(missing.LastError(), ENOENT);
  std::uint8_t b;
  EXPECT_FALSE(missing.ReadU8(b));
  TFileStream folder(dir.Path(), TFileMode::OpenRead);
  EXPECT_FALSE(folder.IsOpen());
  TFileStream noFolder(dir.Path() + "\\no\\x.bin", TFileMode::Create);
  EXPECT_FALSE(noFolder.IsOpen());
}

TEST(FileStreamTest, CreateWritesSeeksAndReadsBack) {
  TScratchFolder dir;
  const std::string name = dir.Path() + "\\out.bin";
  {
    TFileStream f(name, TFileMode::Create);
    ASSERT_TRUE(f.IsOpen());
    ASSERT_TRUE(f.WriteU32(0));  // count placeholder
    for (int i = 0; i < 30000; ++i) ASSERT_TRUE(f.WriteU16(static_cast<std::uint16_t>(i)));
    ASSERT_TRUE(f.SetPosition(0));
    ASSERT_TRUE(f.WriteU32(30000));  // patched after the data
    ASSERT_TRUE(f.SetPosition(4 + 2 * 29999));
    std::uint16_t last = 0;
    ASSERT_TRUE(f.ReadU16(last));
    EXPECT_EQ(last, 29999);
    EXPECT_TRUE(f.Close());
  }
  const std::string bytes = dir.Get("out.bin");
  ASSERT_EQ(bytes.size(), 60004u);
  EXPECT_EQ(kvtest::ToHex(bytes.substr(0, 8)), "30 75 00 00 00 00 01 00");
  TFileStream rw(name, TFileMode::OpenReadWrite);
  ASSERT_TRUE(rw.SetPosition(60004));
  ASSERT_TRUE(rw.WriteU8(7));
  EXPECT_EQ(rw.Size(), 60005);
}

TEST(AtomicFileTest, ReplacesWholeAndKeepsMode) {
  TScratchFolder dir;
  dir.Put("a.txt", "old content");
  ::chmod(dir.Os("a.txt").c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomic(dir.Path() + "\\a.txt", "new", 3));
  EXPECT_EQ(dir.Get("a.txt"), "new");
  struct stat st {};
  ::stat(dir.Os("a.txt").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(dir.Entries().size(), 1);  // no temporary file left
}

TEST(AtomicFileTest, AnyFailureLeavesThePreviousFile) {
  for (TAtomicWriteFault fault : {TAtomicWriteFault::Write, TAtomicWriteFault::Sync, TAtomicWriteFault::Rename}) {
    TScratchFolder dir;
    dir.Put("a.kvd", "previous");
    SetAtomicWriteFault(fault);
    const bool ok = WriteFileAtomic(dir.Path() + "\\a.kvd", "replacement", 11);
    SetAtomicWriteFault(TAtomicWriteFault::None);
    EXPECT_FALSE(ok) << static_cast<int>(fault);
    EXPECT_EQ(dir.Get("a.kvd"), "previous");
    EXPECT_EQ(dir.Entries(), QStringList{QStringLiteral("a.kvd")});
  }
}

// Without the disk sync a failure still leaves the previous file; there is no sync to fail.
TEST(AtomicFileTest, CachedWriterFailsOnlyOnWriteOrRename) {
  const struct {
    TAtomicWriteFault Fault;
    bool Replaced;
  } cases[] = {{TAtomicWriteFault::Write, false}, {TAtomicWriteFault::Sync, true}, {TAtomicWriteFault::Rename, false}};
  for (const auto& c : cases) {
    TScratchFolder dir;
    dir.Put("a.bmp", "previous");
    SetAtomicWriteFault(c.Fault);
    TAtomicFileWriter w(dir.Path() + "\\a.bmp", TSaveDurability::Cached);
    const bool ok = w.IsOpen() && w.WriteExact("replacement", 11) && w.Commit();
    SetAtomicWriteFault(TAtomicWriteFault::None);
    EXPECT_EQ(ok, c.Replaced) << static_cast<int>(c.Fault);
    EXPECT_EQ(dir.Get("a.bmp"), c.Replaced ? "replacement" : "previous");
    EXPECT_EQ(dir.Entries(), QStringList{QStringLiteral("a.bmp")});
  }
}

TEST(AtomicFileTest, DroppedWriterAndLinksAndMissingFolder) {
  TScratchFolder dir;
  dir.Put("a.kvd", "previous");
  {
    TAtomicFileWriter w(dir.Path() + "\\a.kvd");
    ASSERT_TRUE(w.IsOpen());
    ASSERT_TRUE(w.WriteU32(1));
  }  // no Commit
  EXPECT_EQ(dir.Get("a.kvd"), "previous");
  EXPECT_EQ(dir.Entries().size(), 1);

  ASSERT_EQ(::symlink(dir.Os("a.kvd").c_str(), dir.Os("link.kvd").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomic(dir.Path() + "\\link.kvd", "via link", 8));
  EXPECT_EQ(dir.Get("a.kvd"), "via link");
  struct stat st {};
  ASSERT_EQ(::lstat(dir.Os("link.kvd").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  EXPECT_FALSE(WriteFileAtomic(dir.Path() + "\\missing\\x", "x", 1));
}

// A temporary made ahead becomes the next save's file when it still stands, empty, beside
// the target; otherwise it is removed and the save makes its own. (A folder made
// read-only since is met by the drawing window's snapshot tests.)
TEST(AtomicFileTest, TemporaryMadeAheadIsTakenOnlyWhereTheSaveWouldMakeIt) {
  enum class Then { Nothing, MadeElsewhere, Removed, Written };
  const struct {
    Then Change;
    bool Taken;
  } cases[] = {{Then::Nothing, true}, {Then::MadeElsewhere, false}, {Then::Removed, false}, {Then::Written, false}};
  for (const auto& c : cases) {
    const int at = static_cast<int>(c.Change);
    TScratchFolder dir;
    dir.Put("a.kvd", "previous");
    ASSERT_TRUE(ForceDirectories(dir.Path() + "\\other"));
    const std::string folder = c.Change == Then::MadeElsewhere ? "other" : "";
    TAtomicTemporary ahead(dir.Path() + (folder.empty() ? "" : "\\" + folder) + "\\b.kvd");
    ASSERT_TRUE(ahead.Ready()) << at;
    const QStringList made = dir.Entries(folder).filter(QStringLiteral(".tmp"));
    ASSERT_EQ(made.size(), 1) << at;
    const std::string name = (folder.empty() ? "" : folder + "/") + made[0].toStdString();
    if (c.Change == Then::Removed) ASSERT_EQ(::unlink(dir.Os(name).c_str()), 0);
    if (c.Change == Then::Written) dir.Put(name, "someone's");
    {
      TAtomicFileWriter w(dir.Path() + "\\a.kvd", std::move(ahead));
      ASSERT_TRUE(w.IsOpen()) << at;
      EXPECT_EQ(dir.Exists(name), c.Taken) << at;  // the writer's file, else removed
      ASSERT_TRUE(w.WriteExact("replacement", 11) && w.Commit()) << at;
    }
    EXPECT_EQ(dir.Get("a.kvd"), "replacement") << at;
    // Nothing is left but the saved file and the folder made for the test.
    EXPECT_EQ(dir.Entries(), (QStringList{QStringLiteral("a.kvd"), QStringLiteral("other")})) << at;
    EXPECT_TRUE(dir.Entries("other").isEmpty()) << at;
  }
  // One dropped unused is removed.
  TScratchFolder dir;
  { TAtomicTemporary unused(dir.Path() + "\\a.kvd"); }
  EXPECT_TRUE(dir.Entries().isEmpty());
}

// Reads of at least the stream's 64 KB buffer go straight to the caller's memory: mixed
// with small buffered reads, seeks and a write on the same stream they still give the
// file's bytes in order, and the end of the file stops them.
TEST(FileStreamTest, LargeReadsMixWithBufferedOnes) {
  TScratchFolder dir;
  std::string bytes(300000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  dir.Put("big.bin", bytes);
  TFileStream f(dir.Path() + "\\big.bin", TFileMode::OpenReadWrite);
  std::string got(bytes.size() + 100000, '\0');  // room for a read past the end
  const std::size_t steps[] = {10, 70000, 3, 65536, 100000, 1};
  std::size_t at = 0;
  for (std::size_t n : steps) {
    ASSERT_EQ(f.Read(&got[at], n), n);
    at += n;
  }
  ASSERT_TRUE(f.SetPosition(5));
  ASSERT_EQ(f.Read(&got[5], 80000), 80000u);
  ASSERT_TRUE(f.SetPosition(static_cast<std::int64_t>(at)));
  EXPECT_EQ(f.Read(&got[at], bytes.size() - at + 100000), bytes.size() - at);  // only what is left
  EXPECT_EQ(got.substr(0, bytes.size()), bytes);

  ASSERT_TRUE(f.SetPosition(200000));
  ASSERT_TRUE(f.WriteU8(0x5A));  // waits in the buffer until the next read flushes it
  ASSERT_TRUE(f.SetPosition(199999));
  ASSERT_EQ(f.Read(&got[0], 70000), 70000u);
  bytes[200000] = 0x5A;
  EXPECT_EQ(got.substr(0, 70000), bytes.substr(199999, 70000));
}
