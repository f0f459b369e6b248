// No edit is lost: the undo snapshots live on a disk a reboot keeps, stay within their
// budget, survive a full disk, a kill and the end signals, and are always offered back.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTabBar>
#include <linux/capability.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include "app/app_test_env.h"
#include "app/main/drawing_files.h"
#include "app/main/jw_export.h"
#include "app/window/snapshot_tag_lock.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/file_error_text.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/picture.h"
#include "platform/termination_signals.h"

namespace kvtest::snapshot_safety_test {  // own namespace: the test sources are compiled several to a unit

using kvtest::TAppTest;

namespace {
std::vector<std::uint8_t> SnapshotBytes(int Lines, const std::string& Name, const std::string& Title) {
  TSnapshotDrawing d;
  d.DrawingName = Name;
  for (int i = 0; i < Lines; ++i) {
    TCadRec& r = d.Elements.Append();
    r.Kind = 1;
    r.Handle = 100 + i;
  }
  d.Title = Title;
  TMemoryStream s;
  WriteUndoSnapshot(s, d);
  return s.Bytes();
}

void AddLines(TFCadMDI& W, int Count) {
  for (int i = 0; i < Count; ++i) {
    TCadRec& r = W.Elements.Append();
    r.Kind = 1;
    r.X2 = 10 + i;
  }
}

// A photograph-like raster, different for every seed.
QImage Photo(int W, int H, int Seed) {
  QImage image(W, H, QImage::Format_RGB32);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) image.setPixel(x, y, qRgb((x * 7 + Seed * 31) % 256, (y * 5 + Seed) % 256, (x + y) % 256));
  return image;
}

void SetPhoto(TFCadMDI& W, const QImage& Image) {
  if (W.Pictures.Count() == 0) {
    TPicRec& p = W.Pictures.Append();
    p.Id = 1;
  }
  W.Pictures[1].Picture = std::make_shared<TPicture>();
  W.Pictures[1].Picture->SetImage(Image);
}

// The window's photograph as it is now (null when it has none).
QImage PhotoOf(const TFCadMDI& W) {
  if (W.Pictures.Count() == 0 || !W.Pictures[1].Picture || !W.Pictures[1].Picture->Image()) return QImage();
  return W.Pictures[1].Picture->Image()->convertToFormat(QImage::Format_RGB32);
}

std::vector<std::string> PictureFiles(const std::string& Folder, std::int32_t Tag) {
  return FindMatchingFiles(Folder + "~Kivad" + std::to_string(Tag) + "_P*.TMP", true);
}

// The bytes of the snapshot files of one tag in Folder.
std::int64_t SnapshotBytesOnDisk(const std::string& Folder, std::int32_t Tag) {
  std::int64_t total = 0;
  for (const std::string& f : FindMatchingFiles(Folder + "~Kivad" + std::to_string(Tag) + "_*.TMP", true))
    total += FileSizeOf(f);
  return total;
}

// A small tmpfs of its own, where the test may mount one (as root).
class TSmallDisk {
public:
  TSmallDisk(const std::string& Os, const char* Size) : Path(Os) {
    QDir().mkpath(QString::fromStdString(Os));
    const std::string options = std::string("size=") + Size + ",mode=0700";
    Mounted = ::mount("tmpfs", Os.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~TSmallDisk() {
    if (Mounted) ::umount2(Path.c_str(), MNT_DETACH);
  }
  std::string Path;
  bool Mounted = false;
};

// Takes the file-access override capabilities out of the effective set while it lives,
// so that a test running as root meets permissions as a user does.
class TNoAccessOverride {
public:
  TNoAccessOverride() {
    Header.version = _LINUX_CAPABILITY_VERSION_3;
    Header.pid = 0;
    if (::syscall(SYS_capget, &Header, Saved) != 0) return;
    __user_cap_data_struct reduced[2] = {Saved[0], Saved[1]};
    reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    Reduced = ::syscall(SYS_capset, &Header, reduced) == 0;
  }
  ~TNoAccessOverride() {
    if (Reduced) ::syscall(SYS_capset, &Header, Saved);
  }

private:
  __user_cap_header_struct Header{};
  __user_cap_data_struct Saved[2]{};
  bool Reduced = false;
};

// The environment for a second process of the tests: no sharding of this run's.
QProcessEnvironment ChildEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
  env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
  return env;
}

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 60000) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < TimeoutMs) ProcessEventsFor(20);
  return Done();
}

constexpr const char* ChildWork = "KV_CHILD_WORK";
constexpr const char* ChildRuntime = "KV_CHILD_RUNTIME";
constexpr const char* ChildReady = "KV_CHILD_READY";
constexpr const char* ChildUndos = "KV_CHILD_UNDOS";
}  // namespace

class SnapshotSafetyTest : public TAppTest {
protected:
  // A new start that answers Yes to the recovery question, which must come, and brings
  // back one drawing.
  void RestartAndRecover() {
    ResetMessageBoxTestState();
    Main = std::make_unique<TFCadMain>();
    PushQueuedMessageBoxAnswer(mrYes);
    Start();
    ASSERT_EQ(ShownMessageBoxes().size(), 1u);
    ASSERT_EQ(Windows().size(), 1u);
  }
  void Put(std::int32_t Tag, std::int32_t Slot, const std::vector<std::uint8_t>& Bytes, std::int64_t AgeMs) {
    const std::string f = SnapshotFileName(TempDir, Tag, Slot);
    ASSERT_TRUE(WriteFileBytes(f, Bytes.data(), Bytes.size()));
    SetFileModifiedTime(f, QDateTime::currentMSecsSinceEpoch() - AgeMs);
  }
};

// The work folder is disk-backed and private; the setting still names another; the
// locks lie beside the snapshot files, where every program of the user sees them.
TEST_F(SnapshotSafetyTest, TheWorkFolderIsOnDiskAndTheLocksBesideTheSnapshots) {
  const std::string state = Env.Folder().Path("state") + "\\ZOQ\\Kivado\\";
  EXPECT_EQ(TempDir, state);
  struct stat st {};
  ASSERT_EQ(::stat(ProgramPathToOsPath(state).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  Start();
  TFCadMDI* w = Windows().at(0);
  EXPECT_TRUE(FileExists(SnapshotFileName(state, w->WindowNo, 0)));
  EXPECT_EQ(PrivateTempDir(), OsPathToProgramPath(Runtime.Os() + "/kivado") + "\\");
  const QStringList locks = QDir(QString::fromStdString(ProgramPathToOsPath(state))).entryList({QStringLiteral("*.lock")});
  EXPECT_EQ(locks, QStringList{QStringLiteral("~Kivad%1.lock").arg(w->WindowNo)});
  EXPECT_TRUE(QDir(QString::fromStdString(Runtime.Os() + "/kivado")).entryList({QStringLiteral("~Kivad*.lock")}).isEmpty());

  // "テンポラリパス" with the automatic folder off.
  TIniFile ini(Files.Path("Kivado.ini"));
  ini.WriteBool("デ－タパス", "自動テンポラリ", false);
  ini.WriteString("デ－タパス", "テンポラリパス", Files.Path("own"));
  ASSERT_TRUE(ForceDirectories(Files.Path("own")));
  ReadIniDataPaths(ini);
  EXPECT_EQ(TempDir, Files.Path("own") + "\\");
}

// A full work folder: every edit stays one undo step (the generations whose files do
// not fit are kept in memory), and the message comes once, as the first write fails.
TEST_F(SnapshotSafetyTest, AFullWorkFolderLosesNoUndoStep) {
  TSmallDisk disk(Files.Os("full"), "40k");
  if (!disk.Mounted) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  TempDir = Files.Path("full") + "\\";
  Start();  // the first generation (about 24 KB) still fits
  TFCadMDI* w = Windows().at(0);
  w->SettleSnapshotWrite();
  ASSERT_TRUE(FileExists(w->SnapshotFile(0)));
  ASSERT_TRUE(ShownMessageBoxes().empty());
  for (int line = 1; line <= 3; ++line) {
    AddLines(*w, 1);
    w->OpeUndo.Save();  // the window's change: two copies of the drawing do not fit
    // The failed write is told as it fails, before any further edit.
    if (line == 1) {
      EXPECT_TRUE(WaitFor([] { return !ShownMessageBoxes().empty(); }));
    }
    EXPECT_EQ(w->Elements.Count(), line);
  }
  w->SettleSnapshotWrite();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "作業フォルダの空き容量が不足しているため、元に戻す情報を保存できません");
  for (int lines = 2; lines >= 0; --lines) {
    ASSERT_TRUE(Main->SB_Undo->isEnabled());
    Main->SB_UndoClick();
    EXPECT_EQ(w->Elements.Count(), lines);
    EXPECT_TRUE(Main->SB_Redo->isEnabled());
  }
  EXPECT_FALSE(w->OpeUndo.CanUndo());
  EXPECT_EQ(w->UndoGeneration, w->SlotGeneration[0]);
  for (int lines = 1; lines <= 3; ++lines) {
    Main->SB_RedoClick();
    EXPECT_EQ(w->Elements.Count(), lines);
  }
  EXPECT_FALSE(Main->SB_Redo->isEnabled());
  // The work goes on with the folder still full: no second message, undo still one step.
  AddLines(*w, 1);
  w->OpeUndo.Save();
  w->SettleSnapshotWrite();
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  Main->SB_UndoClick();
  EXPECT_EQ(w->Elements.Count(), 3);
}

// A save onto a full disk says that the disk is full, whatever the format, and the
// file there stays as it was.
TEST_F(SnapshotSafetyTest, ASaveOnAFullDiskSaysTheDiskIsFull) {
  TSmallDisk disk(Files.Os("disk"), "64k");
  if (!disk.Mounted) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  Start();
  TFCadMDI* w = Windows().at(0);
  for (int i = 0; i < 2000; ++i) {
    TCadRec& r = w->Elements.Append();
    r.Kind = CadKind::Line;
    r.X1 = i, r.X2 = i + 10.5, r.Y2 = 3.25;
  }
  const std::string full = "ディスクの空き容量が不足しています。";
  const auto path = [this](const char* Name) { return Files.Path(std::string("disk/") + Name); };
  for (const char* name : {"a.kvd", "a.dxf", "a.jww", "a.jwc"}) Files.Put(std::string("disk/") + name, "before");
  {
    // The rest of the disk taken by another file.
    QFile filler(QString::fromStdString(Files.Os("disk/filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
  }
  try {
    WriteKvdFromWindow(path("a.kvd"), *w);
    ADD_FAILURE() << "the native save claimed success";
  } catch (const EInOutError& e) {
    EXPECT_EQ(FileErrorText(e.ErrorCode), full);
  }
  try {
    WriteDxfFromWindow(path("a.dxf"), *w, TDxfSaveChoices{});
    ADD_FAILURE() << "the DXF save claimed success";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(full), std::string::npos) << e.what();
  }
  EXPECT_FALSE(SaveJwwFromWindow(Main.get(), *w, path("a.jww"), 700, false));
  EXPECT_FALSE(SaveJwcFromWindow(Main.get(), *w, path("a.jwc")));
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  for (const TShownMessageBox& m : ShownMessageBoxes())
    EXPECT_NE(m.Request.Text.find(full), std::string::npos) << m.Request.Text;
  for (const char* name : {"a.kvd", "a.dxf", "a.jww", "a.jwc"}) EXPECT_EQ(Files.Get(std::string("disk/") + name), "before");
}

// Another write failure names its cause; the slot file is as it was.
TEST_F(SnapshotSafetyTest, AnotherWriteFailureNamesItsCause) {
  Start();
  TFCadMDI* w = Windows().at(0);
  ASSERT_EQ(::chmod(ProgramPathToOsPath(TempDir).c_str(), 0500), 0);
  TNoAccessOverride asUser;
  AddLines(*w, 1);
  w->OpeUndo.Save();
  ::chmod(ProgramPathToOsPath(TempDir).c_str(), 0700);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "作業フォルダに元に戻す情報を保存できません\r\n" + FileErrorText(EACCES));
  EXPECT_EQ(w->Elements.Count(), 1);
}

// A read generation whose write, put off until after the paint, cannot be made: the
// failure is told once with its cause when the write starts, the drawing read stays,
// and the ring takes the next edit as usual once the folder can be written again.
TEST_F(SnapshotSafetyTest, APutOffReadGenerationThatCannotBeWrittenSaysSoOnce) {
  Start();
  TFCadMDI* w = Windows().at(0);
  const std::string file = WriteDrawing("read.kvd", 4);
  Main->OpenMode = true;
  ASSERT_EQ(::chmod(ProgramPathToOsPath(TempDir).c_str(), 0500), 0);
  {
    TNoAccessOverride asUser;
    ASSERT_TRUE(Main->OpenDrawingFile(false, w, file, 0, 0, 1.0, 1, false));
    EXPECT_TRUE(ShownMessageBoxes().empty()) << "nothing is written before the paint";
    w->SettleSnapshotWrite();
  }
  ::chmod(ProgramPathToOsPath(TempDir).c_str(), 0700);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "作業フォルダに元に戻す情報を保存できません\r\n" + FileErrorText(EACCES));
  EXPECT_EQ(w->Elements.Count(), 4);
  EXPECT_EQ(w->DeferredSnapshot, nullptr);
  AddLines(*w, 1);
  w->OpeUndo.Save();
  w->SettleSnapshotWrite();
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_TRUE(FileExists(w->SnapshotFile(w->UndoSlot)));
  EXPECT_EQ(w->Elements.Count(), 5);
}

// The budget: the files of one drawing never pass it; the oldest undo steps go, and the
// newest still load.
TEST_F(SnapshotSafetyTest, ADrawingsSnapshotsStayWithinTheBudget) {
  UndoBudgetMB = 2;
  Start();
  TFCadMDI* w = Windows().at(0);
  AddLines(*w, 2000);  // about half a megabyte a snapshot
  std::int64_t most = 0;
  for (int edit = 0; edit < 200; ++edit) {
    AddLines(*w, 1);
    w->OpeUndo.Save();
    most = std::max(most, SnapshotBytesOnDisk(TempDir, w->WindowNo));
  }
  EXPECT_LE(most, 2 << 20);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  const std::int32_t steps = w->OpeUndo.UndoSteps();
  EXPECT_GE(steps, 2);
  EXPECT_LT(steps, 8);
  const std::int32_t count = w->Elements.Count();
  for (std::int32_t i = 1; i <= steps; ++i) {
    Main->SB_UndoClick();
    EXPECT_EQ(w->Elements.Count(), count - i);
  }
  EXPECT_FALSE(w->OpeUndo.CanUndo());
  Main->SB_RedoClick();
  EXPECT_EQ(w->Elements.Count(), count - steps + 1);
}

// A large picture goes into a picture file of its own, written once and named by every
// generation that holds it unchanged; undo and redo through line edits and picture
// changes (a new picture, another graphic loaded into the same picture) restore each
// generation's pixels exactly; files no generation names any more go, and the end of
// the program takes the rest.
TEST_F(SnapshotSafetyTest, AnUnchangedPhotographIsWrittenOnceAndEveryGenerationComesBack) {
  Start();
  TFCadMDI* w = Windows().at(0);
  const std::int32_t tag = w->WindowNo;
  struct TGeneration {
    std::int32_t Lines;
    QImage Image;
  };
  std::vector<TGeneration> kept{{0, QImage()}};
  const auto save = [&] {
    w->OpeUndo.Save();
    kept.push_back({w->Elements.Count(), PhotoOf(*w)});
  };
  SetPhoto(*w, Photo(400, 300, 1));
  AddLines(*w, 1);
  save();
  w->SettleSnapshotWrite();
  const std::vector<std::string> one = PictureFiles(TempDir, tag);
  ASSERT_EQ(one.size(), 1u);
  const std::int64_t photoBytes = FileSizeOf(one[0]);
  EXPECT_GE(photoBytes, 400 * 300 * 3);
  // Dated back: a file written again would carry the time of its writing.
  const std::int64_t written = QDateTime::currentMSecsSinceEpoch() - 3600000;
  ASSERT_TRUE(SetFileModifiedTime(one[0], written));
  for (int edit = 0; edit < 3; ++edit) {
    AddLines(*w, 1);
    save();
  }
  w->SettleSnapshotWrite();
  EXPECT_EQ(PictureFiles(TempDir, tag), one);
  std::int64_t modified = 0;
  ASSERT_TRUE(FileModifiedTime(one[0], modified));
  EXPECT_EQ(modified, written);
  EXPECT_LT(FileSizeOf(SnapshotFileName(TempDir, tag, w->UndoSlot)), photoBytes / 4);
  SetPhoto(*w, Photo(320, 240, 2));
  save();
  w->Pictures[1].Picture->SetImage(Photo(300, 300, 3));  // the same picture object, another graphic
  AddLines(*w, 1);
  save();
  w->SettleSnapshotWrite();
  EXPECT_EQ(PictureFiles(TempDir, tag).size(), 3u);
  const auto expectGeneration = [&](std::size_t G) {
    SCOPED_TRACE(testing::Message() << "generation " << G);
    EXPECT_EQ(w->Elements.Count(), kept[G].Lines);
    const QImage now = PhotoOf(*w);
    EXPECT_EQ(now.isNull(), kept[G].Image.isNull());
    EXPECT_TRUE(now == kept[G].Image);
  };
  for (std::size_t g = kept.size() - 1; g-- > 0;) {
    Main->SB_UndoClick();
    expectGeneration(g);
  }
  for (std::size_t g = 1; g < kept.size(); ++g) {
    Main->SB_RedoClick();
    expectGeneration(g);
  }
  // Back to the first photograph and on from there: the later graphics' files go with
  // the generations that named them.
  for (int i = 0; i < 3; ++i) Main->SB_UndoClick();
  expectGeneration(kept.size() - 4);
  AddLines(*w, 1);
  w->OpeUndo.Save();
  w->SettleSnapshotWrite();
  EXPECT_EQ(PictureFiles(TempDir, tag), one);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  Main.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(PictureFiles(TempDir, tag).empty());
  EXPECT_FALSE(FileExists(SnapshotFileName(TempDir, tag, 0)));
}

// A generation whose picture file is gone is refused whole: the drawing stays as it is.
TEST_F(SnapshotSafetyTest, AGenerationWithoutItsPictureFileIsRefused) {
  Start();
  TFCadMDI* w = Windows().at(0);
  SetPhoto(*w, Photo(400, 300, 4));
  AddLines(*w, 1);
  w->OpeUndo.Save();
  w->SettleSnapshotWrite();
  std::vector<std::uint8_t> slot;
  ASSERT_TRUE(ReadFileBytes(SnapshotFileName(TempDir, w->WindowNo, w->UndoSlot), slot));
  for (const std::string& f : PictureFiles(TempDir, w->WindowNo)) DeleteFile(f);
  AddLines(*w, 2);
  EXPECT_FALSE(w->LoadSnapshotBytes(slot));
  EXPECT_EQ(w->Elements.Count(), 3);
  EXPECT_FALSE(PhotoOf(*w).isNull());
}

// Files on the command line wait for the question about an earlier run's drawings, and
// take none of their numbers.
TEST_F(SnapshotSafetyTest, GivenFilesStillMeetTheRecoveryQuestion) {
  Put(1, 0, SnapshotBytes(1, "", "一"), 60000);
  Put(1, 1, SnapshotBytes(4, "", "二"), 1000);
  const std::string a = WriteDrawing("a.kvd", 2);
  PushQueuedMessageBoxAnswer(mrYes);
  Start({a});
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "前回起動時に正常に終了されなかったデータを\r\n復旧しますか？");
  ASSERT_EQ(Windows().size(), 2u);
  TFCadMDI* recovered = Windows()[0];
  TFCadMDI* opened = Windows()[1];
  EXPECT_EQ(recovered->WindowNo, 1);
  EXPECT_EQ(recovered->Elements.Count(), 4);
  EXPECT_EQ(recovered->Title, "二");
  EXPECT_EQ(opened->DrawingName, a);
  EXPECT_NE(opened->WindowNo, 1);
}

// Before the question, no new window writes into an orphan's files.
TEST_F(SnapshotSafetyTest, ANewWindowPassesOverAnOrphansNumber) {
  Put(1, 0, SnapshotBytes(1, "", ""), 60000);
  Put(1, 1, SnapshotBytes(3, "", ""), 1000);
  std::vector<std::uint8_t> before;
  ASSERT_TRUE(ReadFileBytes(SnapshotFileName(TempDir, 1, 0), before));
  // The question comes from the start timer a moment after the showing or the first
  // activation; held back here (its timeout silenced, so the activation's start of it
  // does nothing either), so that a slow machine cannot ask it (unanswered, which
  // removes the orphan) while the window opens.
  Main->CreateTimer->blockSignals(true);
  Main->show();
  Main->CreateTimer->stop();
  TFCadMDI* w = NewWindow();
  EXPECT_EQ(w->WindowNo, 2);
  EXPECT_EQ(w->Caption(), "新しい図面2");
  std::vector<std::uint8_t> after;
  ASSERT_TRUE(ReadFileBytes(SnapshotFileName(TempDir, 1, 0), after));
  EXPECT_EQ(after, before);
}

TEST_F(SnapshotSafetyTest, ARecoveredDrawingsTabAndTitleNameTheSameDrawing) {
  const std::string name = "C:\\図面\\平面図.kvd";
  Put(2, 0, SnapshotBytes(1, name, ""), 60000);
  Put(2, 1, SnapshotBytes(2, name, ""), 1000);
  PushQueuedMessageBoxAnswer(mrYes);
  Start();
  ASSERT_EQ(Windows().size(), 1u);
  TFCadMDI* w = Windows()[0];
  EXPECT_EQ(w->Caption(), name);
  ASSERT_GE(w->TC_MdiName->currentIndex(), 0);
  EXPECT_EQ(QStringToSjis(w->TC_MdiName->tabText(w->TC_MdiName->currentIndex())), "平面図.kvd");
  for (int i = 0; i < w->TC_MdiName->count(); ++i)
    EXPECT_NE(QStringToSjis(w->TC_MdiName->tabText(i)), "新しい図面1");
}

// The end signals: every window closes without a question, the snapshot files stay for
// recovery and the locks go.
TEST_F(SnapshotSafetyTest, EndingOnASignalAsksNothingAndKeepsTheSnapshots) {
  Start();
  TFCadMDI* w = Windows().at(0);
  const std::int32_t tag = w->WindowNo;
  AddLines(*w, 3);
  w->OpeUndo.Save();
  ASSERT_TRUE(w->IsModified());
  {
    TTerminationSignals handlers([this](int) { Main->EndWithoutQuestions(); });
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(WaitFor([this] { return !Main->isVisible(); }));
  }
  EXPECT_TRUE(ShownMessageBoxes().empty());
  Main.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(FileExists(SnapshotFileName(TempDir, tag, 0)));
  EXPECT_TRUE(FileExists(SnapshotFileName(TempDir, tag, 1)));
  EXPECT_TRUE(LockSnapshotTag(TempDir, tag));  // nobody holds it any more
}

// The child half of the next test: edits a drawing, says so, and waits to be killed.
TEST_F(SnapshotSafetyTest, ChildEditsAndWaitsToBeKilled) {
  const char* work = std::getenv(ChildWork);
  if (work == nullptr) GTEST_SKIP() << "runs as the second process of KilledEditsComeBackAfterAReboot";
  // No runtime folder at all: a start from ssh or su.
  const char* runtime = std::getenv(ChildRuntime);
  if (runtime != nullptr && runtime[0] != '\0') setenv("XDG_RUNTIME_DIR", runtime, 1);
  else unsetenv("XDG_RUNTIME_DIR");
  TempDir = OsPathToProgramPath(work);
  Start();
  TFCadMDI* w = Windows().at(0);
  w->Title = "再起動後";
  SetPhoto(*w, Photo(400, 300, 5));  // kept in a picture file of its own
  for (int edit = 0; edit < 3; ++edit) {
    AddLines(*w, 1);
    w->OpeUndo.Save();
  }
  const char* undos = std::getenv(ChildUndos);
  for (int undo = undos ? std::atoi(undos) : 0; undo > 0; --undo) Main->SB_UndoClick();
  w->SettleSnapshotWrite();  // the third edit's file has landed before the parent is told
  QFile ready(QString::fromLocal8Bit(std::getenv(ChildReady)));
  ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
  ready.close();
  for (;;) ProcessEventsFor(100);
}

// Starts the child half above with its own runtime folder (none when Runtime is empty)
// and Undos undone edits; true once it has written them.
bool StartEditingChild(QProcess& Child, const std::string& Work, const std::string& Runtime,
                       const std::string& Ready, const std::string& Cache, int Undos = 0) {
  QProcessEnvironment env = ChildEnvironment();
  env.insert(QString::fromLatin1(ChildWork), QString::fromStdString(Work));
  env.insert(QString::fromLatin1(ChildRuntime), QString::fromStdString(Runtime));
  env.insert(QString::fromLatin1(ChildReady), QString::fromStdString(Ready));
  env.insert(QString::fromLatin1(ChildUndos), QString::number(Undos));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(Cache));
  Child.setProcessEnvironment(env);
  Child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=SnapshotSafetyTest.ChildEditsAndWaitsToBeKilled")});
  if (!Child.waitForStarted()) return false;
  const QString ready = QString::fromStdString(Ready);
  WaitFor([&] { return QFile::exists(ready) || Child.state() == QProcess::NotRunning; }, 120000);
  return QFile::exists(ready);
}

// kill -9, then a reboot (the runtime folder is emptied): the next start offers the
// drawing and brings it back.
TEST_F(SnapshotSafetyTest, KilledEditsComeBackAfterAReboot) {
  QProcess child;
  ASSERT_TRUE(StartEditingChild(child, ProgramPathToOsPath(TempDir), Runtime.Os(), Files.Os("ready"), Files.Os("cache")))
      << child.readAllStandardOutput().toStdString();
  child.kill();
  ASSERT_TRUE(child.waitForFinished());
  QDir(QString::fromStdString(Runtime.Os())).removeRecursively();
  QDir().mkpath(QString::fromStdString(Runtime.Os()));
  ::chmod(Runtime.Os().c_str(), 0700);

  PushQueuedMessageBoxAnswer(mrYes);
  Start();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  ASSERT_EQ(Windows().size(), 1u);
  TFCadMDI* w = Windows()[0];
  EXPECT_EQ(w->Elements.Count(), 3);
  EXPECT_EQ(w->Title, "再起動後");
  EXPECT_TRUE(PhotoOf(*w) == Photo(400, 300, 5));
}

// A second program started with another runtime folder, or none (as from ssh or su),
// takes the first one's drawing for what it is, live: no question, nothing of it
// removed, neither at its start nor at its end. Once the first is killed, its drawing
// is offered.
TEST_F(SnapshotSafetyTest, ASecondProgramLeavesALiveProgramsSnapshotsAlone) {
  QProcess child;
  ASSERT_TRUE(StartEditingChild(child, ProgramPathToOsPath(TempDir), "", Files.Os("ready"), Files.Os("cache")))
      << child.readAllStandardOutput().toStdString();
  const std::vector<std::string> theirs = FindMatchingFiles(TempDir + "~Kivad*_*.TMP", true);
  ASSERT_GE(theirs.size(), 4u);  // four generations and the photograph's file
  PushQueuedMessageBoxAnswer(mrNo);
  Start();
  EXPECT_TRUE(ShownMessageBoxes().empty());
  ASSERT_EQ(Windows().size(), 1u);
  const std::int32_t ours = Windows()[0]->WindowNo;
  Main.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const std::string& f : theirs) EXPECT_TRUE(FileExists(f)) << f;
  child.kill();
  ASSERT_TRUE(child.waitForFinished());

  ASSERT_NO_FATAL_FAILURE(RestartAndRecover());
  EXPECT_NE(Windows()[0]->WindowNo, ours);
  EXPECT_EQ(Windows()[0]->Elements.Count(), 3);
}

// A lock beside the snapshots that names another machine (one home on two machines) is
// that machine's live drawing; one written before this machine's reboot is left behind.
TEST_F(SnapshotSafetyTest, ALockOfAnotherMachineIsLiveAndOneOfAnEndedBootIsNot) {
  Put(7, 0, SnapshotBytes(1, "", ""), 60000);
  Put(7, 1, SnapshotBytes(3, "", ""), 1000);
  Put(8, 0, SnapshotBytes(1, "", ""), 60000);
  Put(8, 1, SnapshotBytes(5, "", ""), 1000);
  const auto lock = [this](std::int32_t Tag, const std::string& Host, const std::string& Boot) {
    const std::string text = "1\n" + Host + "\n" + Boot + "\n";
    ASSERT_TRUE(WriteFileBytes(TempDir + "~Kivad" + std::to_string(Tag) + ".lock", text.data(), text.size()));
  };
  lock(7, OwnerLockHost() + "-elsewhere", OwnerLockBoot());
  lock(8, OwnerLockHost(), "an-ended-boot");
  PushQueuedMessageBoxAnswer(mrYes);
  Start();
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0]->WindowNo, 8);
  EXPECT_EQ(Windows()[0]->Elements.Count(), 5);
  Main.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(FileExists(SnapshotFileName(TempDir, 7, 1)));
}

// Recovery gives the drawing as it stood: edits undone before the kill stay undone.
TEST_F(SnapshotSafetyTest, UndoneEditsStayUndoneAfterAKill) {
  for (int undos : {1, 3}) {
    SCOPED_TRACE(testing::Message() << undos << " undone");
    QProcess child;
    const std::string ready = Files.Os("ready" + std::to_string(undos));
    ASSERT_TRUE(StartEditingChild(child, ProgramPathToOsPath(TempDir), Runtime.Os(), ready, Files.Os("cache"), undos))
        << child.readAllStandardOutput().toStdString();
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    ASSERT_NO_FATAL_FAILURE(RestartAndRecover());
    EXPECT_EQ(Windows()[0]->Elements.Count(), 3 - undos);
    EXPECT_EQ(PhotoOf(*Windows()[0]).isNull(), undos == 3);
    Main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Open messages say what happened, and a failed open leaves the untouched window as it was.
TEST_F(SnapshotSafetyTest, OpenMessagesNameTheAccessErrorAndTheEmptyFile) {
  Start();
  TFCadMDI* w = Windows().at(0);
  const std::string locked = WriteDrawing("locked.kvd", 2);
  ASSERT_EQ(::chmod(ProgramPathToOsPath(locked).c_str(), 0), 0);
  Files.Put("empty.dxf", "");
  const std::string empty = Files.Path("empty.dxf");
  const std::int32_t patterns = w->DrawData.LinePatCount;
  {
    TNoAccessOverride asUser;
    Main->FileToOpen = locked;
    Main->SB_OpenClick();
  }
  Main->FileToOpen = empty;
  Main->SB_OpenClick();
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "ファイルを開けません: " + locked + "\r\n" + FileErrorText(EACCES));
  EXPECT_EQ(ShownMessageBoxes()[1].Request.Text, "データ形式が正しくないため、読込を中止します");
  ASSERT_EQ(Windows().size(), 1u);
  EXPECT_EQ(Windows()[0], w);
  EXPECT_EQ(w->Caption(), "新しい図面1");
  EXPECT_TRUE(w->DrawingName.empty());
  EXPECT_EQ(w->DrawData.LinePatCount, patterns);
  EXPECT_FALSE(w->OpeUndo.CanUndo());
}

}  // namespace kvtest::snapshot_safety_test
