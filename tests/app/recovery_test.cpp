// Undo snapshot files of the drawing windows: one file per generation, their ring of 101
// slots, what "modified" means, and crash recovery from files left by an earlier run.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>

#include "app/app_test_env.h"
#include "app/window/snapshot_tag_lock.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "support/test_support.h"

using kvtest::TAppTest;

namespace {
std::vector<std::uint8_t> SnapshotWithLines(int Lines, const std::string& Title) {
  TSnapshotDrawing d;
  for (int i = 0; i < Lines; ++i) {
    TCadRec& r = d.Elements.Append();
    r.Kind = 1;
    r.Handle = 100 + i;
  }
  d.Paper = TPaperSize{594, 420, "A2", 1};
  d.Title = Title;
  TMemoryStream s;
  WriteUndoSnapshot(s, d);
  return s.Bytes();
}
}  // namespace

class RecoveryTest : public TAppTest {
protected:
  void Put(std::int32_t Tag, std::int32_t Slot, const std::vector<std::uint8_t>& Bytes, std::int64_t Ms) {
    const std::string f = SnapshotFileName(TempDir, Tag, Slot);
    ASSERT_TRUE(WriteFileBytes(f, Bytes.data(), Bytes.size()));
    SetFileModifiedTime(f, Ms);
  }
  std::int64_t Now() const { return QDateTime::currentMSecsSinceEpoch(); }
};

TEST_F(RecoveryTest, TheEmptyDrawingsFileIsTheGoldenFileAndAnOutsideReaderWalksIt) {
  Start();
  ASSERT_EQ(Windows().size(), 1u);
  const std::string file = SnapshotFileName(TempDir, 1, 0);
  std::vector<std::uint8_t> bytes, golden;
  ASSERT_TRUE(ReadFileBytes(file, bytes));
  ASSERT_TRUE(ReadFileBytes(OsPathToProgramPath(::kvtest::DataPath("app/empty_drawing.TMP")), golden));
  EXPECT_EQ(bytes, golden);
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QString::fromStdString(::kvtest::SourcePath("tests/app/snapshot_walk.py")),
                QString::fromStdString(ProgramPathToOsPath(file))});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(), "walked " + std::to_string(bytes.size()));
}

TEST_F(RecoveryTest, TheRingReusesItsSlotsButModifiedFollowsTheGenerations) {
  Start();
  TFCadMDI* w = Windows()[0];  // slot 0 holds its first generation
  for (int i = 1; i <= 100; ++i) w->OpeUndo.Save();
  EXPECT_EQ(w->OpeUndo.CurrentSlot(), 100);
  w->NoteSavedToFile();
  EXPECT_FALSE(w->IsModified());
  const std::vector<std::uint8_t> before = [&] {
    std::vector<std::uint8_t> b;
    ReadFileBytes(w->SnapshotFile(0), b);
    return b;
  }();
  w->Elements.Append().Kind = 1;
  w->OpeUndo.Save();  // the 102nd save
  EXPECT_EQ(w->OpeUndo.CurrentSlot(), 0);
  std::vector<std::uint8_t> after;
  ReadFileBytes(w->SnapshotFile(0), after);
  EXPECT_NE(after, before);
  EXPECT_TRUE(w->IsModified());
  // 101 saves later the ring stands on the saved slot again; the drawing still differs.
  for (int i = 0; i < 100; ++i) w->OpeUndo.Save();
  EXPECT_EQ(w->OpeUndo.CurrentSlot(), 100);
  EXPECT_TRUE(w->IsModified());
  // Closing leaves none of the 101 files behind, slot 100 included.
  PushQueuedMessageBoxAnswer(mrNo);
  w->close();
  ::kvtest::SettleEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the window goes
  EXPECT_TRUE(FindMatchingFiles(TempDir + "~Kivad1_*.TMP", true).empty());
}

TEST_F(RecoveryTest, UndoAndRedoLoadTheGenerationsBack) {
  Start();
  TFCadMDI* w = Windows()[0];
  w->Elements.Append().Kind = 1;
  w->Title = "二階";
  w->OpeUndo.Save();
  Main->SB_UndoClick();
  EXPECT_EQ(w->Elements.Count(), 0);
  Main->SB_RedoClick();
  EXPECT_EQ(w->Elements.Count(), 1);
  EXPECT_EQ(w->Title, "二階");
  // A damaged slot file changes nothing of the drawing.
  const std::string bad = "\x06" "9.0.06xxxx" "\x7F\x7F";
  WriteFileBytes(w->SnapshotFile(0), bad.data(), bad.size());
  EXPECT_FALSE(w->OpeUndoLoad(0));
  EXPECT_EQ(w->Elements.Count(), 1);
}

TEST_F(RecoveryTest, AFailedSnapshotWriteSaysSoAndLeavesTheSlotFileAsItWas) {
  Start();
  TFCadMDI* w = Windows()[0];
  std::vector<std::uint8_t> before, after;
  ASSERT_TRUE(ReadFileBytes(w->SnapshotFile(0), before));
  w->Elements.Append().Kind = 1;
  for (TAtomicWriteFault fault : {TAtomicWriteFault::Write, TAtomicWriteFault::Sync, TAtomicWriteFault::Rename}) {
    SetAtomicWriteFault(fault);
    EXPECT_NO_THROW(w->OpeUndoSave(0));  // the edit stays and the program goes on
    SetAtomicWriteFault(TAtomicWriteFault::None);
    ASSERT_TRUE(ReadFileBytes(w->SnapshotFile(0), after));
    EXPECT_EQ(after, before);
  }
  // Told once, not at every failing edit.
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text.rfind("作業フォルダに元に戻す情報を保存できません", 0), 0u);
}

TEST_F(RecoveryTest, OnlyWindowsWithASecondGenerationAreOfferedAndYesRestoresThem) {
  Put(3, 0, SnapshotWithLines(1, "古い"), Now() - 60000);
  Put(3, 1, SnapshotWithLines(4, "新しい"), Now() - 1000);
  Put(5, 0, SnapshotWithLines(2, "x"), Now());
  PushQueuedMessageBoxAnswer(mrYes);
  Start();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "前回起動時に正常に終了されなかったデータを\r\n復旧しますか？");
  ASSERT_EQ(Windows().size(), 1u);  // no extra empty window
  TFCadMDI* w = Windows()[0];
  EXPECT_EQ(w->WindowNo, 3);
  EXPECT_EQ(w->Elements.Count(), 4);
  EXPECT_EQ(w->Title, "新しい");       // kept beyond the ring's own layout
  EXPECT_EQ(w->Paper.Name, "A2");
  EXPECT_EQ(w->Ids.LastEntityId, 103);  // recomputed from the records
  EXPECT_EQ(NewWindow()->WindowNo, 4);
}

TEST_F(RecoveryTest, NoDeletesTheLeftFiles) {
  Put(3, 0, SnapshotWithLines(1, ""), Now() - 5000);
  Put(3, 1, SnapshotWithLines(1, ""), Now());
  Put(5, 0, SnapshotWithLines(1, ""), Now());
  PushQueuedMessageBoxAnswer(mrNo);
  Start();
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  for (auto [tag, slot] : {std::pair{3, 0}, {3, 1}, {5, 0}})
    EXPECT_FALSE(FileExists(SnapshotFileName(TempDir, tag, slot))) << tag << "_" << slot;
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->Caption(), "新しい図面1");
}

// Files another running program writes are not left-overs of a crash: they are neither
// offered nor deleted, and a new window does not take their number.
TEST_F(RecoveryTest, ALiveProgramsFilesAreLeftAlone) {
  // A live holder of tag 1 (this process stands in for the other program).
  std::unique_ptr<TOwnerLock> other = LockSnapshotTag(TempDir, 1);
  ASSERT_TRUE(other);
  Put(1, 0, SnapshotWithLines(1, ""), Now() - 5000);
  Put(1, 1, SnapshotWithLines(1, ""), Now());
  Start();
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_TRUE(FileExists(SnapshotFileName(TempDir, 1, 1)));
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->WindowNo, 2);
}

namespace {
constexpr const char* KillChildWork = "KV_KILL_CHILD_WORK";
constexpr const char* KillChildRuntime = "KV_KILL_CHILD_RUNTIME";
// Large enough that the snapshot of the edit is still being written when the parent
// kills the child.
constexpr int KillChildLines = 40000;
}  // namespace

// The child half of the next test: a large drawing, then one more line, and the parent
// is told the moment the edit has returned.
TEST_F(RecoveryTest, ChildCommitsAnEditAndIsKilled) {
  const char* work = std::getenv(KillChildWork);
  if (work == nullptr) GTEST_SKIP() << "runs as the second process of AKillRightAfterAnEditRecoversItOrTheOneBefore";
  setenv("XDG_RUNTIME_DIR", std::getenv(KillChildRuntime), 1);
  TempDir = OsPathToProgramPath(work);
  Start();
  TFCadMDI* w = Windows().at(0);
  for (int i = 0; i < KillChildLines; ++i) {
    TCadRec& r = w->Elements.Append();
    r.Kind = 1;
    r.X2 = i;
  }
  w->OpeUndo.Save();
  w->SettleSnapshotWrite();
  w->Elements.Append().Kind = 1;
  w->OpeUndo.Save();
  std::fputs("committed\n", stdout);
  std::fflush(stdout);
  for (;;) ProcessEventsFor(100);
}

// kill -9 the moment an edit has returned: every snapshot file left reads whole, and the
// next start brings back the edit or the drawing just before it.
TEST_F(RecoveryTest, AKillRightAfterAnEditRecoversItOrTheOneBefore) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  env.insert(QString::fromLatin1(KillChildWork), QString::fromStdString(ProgramPathToOsPath(TempDir)));
  env.insert(QString::fromLatin1(KillChildRuntime), QString::fromStdString(Runtime.Os()));
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=RecoveryTest.ChildCommitsAnEditAndIsKilled")});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray out;
  while (!out.contains("committed\n") && child.waitForReadyRead(120000)) out += child.readAllStandardOutput();
  ASSERT_TRUE(out.contains("committed\n")) << out.toStdString();
  child.kill();
  ASSERT_TRUE(child.waitForFinished());

  const std::vector<std::string> left = FindMatchingFiles(TempDir + "~Kivad*_*.TMP", true);
  ASSERT_GE(left.size(), 2u);
  for (const std::string& f : left) {
    TFileStream in(f, TFileMode::OpenRead);
    TSnapshotDrawing d;
    EXPECT_EQ(ReadUndoSnapshot(in, d), TSnapshotRead::Ok) << f;
  }
  // A reboot empties the runtime folder with the child's lock.
  QDir(QString::fromStdString(Runtime.Os())).removeRecursively();
  QDir().mkpath(QString::fromStdString(Runtime.Os()));
  QFile::setPermissions(QString::fromStdString(Runtime.Os()), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  PushQueuedMessageBoxAnswer(mrYes);
  Start();
  ASSERT_EQ(Windows().size(), 1u);
  const std::int32_t n = Windows()[0]->Elements.Count();
  EXPECT_TRUE(n == KillChildLines || n == KillChildLines + 1) << n;
}
