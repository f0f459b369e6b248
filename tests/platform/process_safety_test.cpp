// What keeps a killed, full or signalled program from losing or hiding anything: the
// private folders, the atomic writer's left-overs, exception reports and the end signals.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

#include "platform/application_exception.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/scratch_folder.h"
#include "platform/termination_signals.h"

namespace {
// Sets environment variables for one test and puts them back.
class TEnvOverride {
public:
  void Set(const char* Name, const char* Value) {
    const char* old = std::getenv(Name);
    Saved.push_back({Name, old != nullptr, old ? old : ""});
    if (Value) setenv(Name, Value, 1);
    else unsetenv(Name);
  }
  ~TEnvOverride() {
    for (auto it = Saved.rbegin(); it != Saved.rend(); ++it)
      if (it->Had) setenv(it->Name.c_str(), it->Value.c_str(), 1);
      else unsetenv(it->Name.c_str());
  }

private:
  struct TSaved {
    std::string Name;
    bool Had;
    std::string Value;
  };
  std::vector<TSaved> Saved;
};

mode_t ModeOf(const std::string& Os) {
  struct stat st {};
  return ::lstat(Os.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string BootKey() {
  std::string k;
  if (std::FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "r")) {
    char text[64] = {};
    if (std::fgets(text, sizeof text, f)) k.assign(text, 8);
    std::fclose(f);
  }
  return k;
}

// The pid of a process that has ended.
pid_t EndedPid() {
  QProcess p;
  p.start(QStringLiteral("/bin/true"), {});
  p.waitForFinished();
  return static_cast<pid_t>(p.processId() != 0 ? p.processId() : 0x7FFFFFF0);
}
}  // namespace

// Without a runtime folder the private folder sits in the user's own cache folder, at a
// fixed place (so a second start finds the first), never in a shared /tmp.
TEST(PrivateFolderTest, WithoutARuntimeFolderTheCacheFolderHoldsIt) {
  TScratchFolder home;
  TEnvOverride env;
  env.Set("XDG_RUNTIME_DIR", nullptr);
  env.Set("XDG_CACHE_HOME", home.Os("cache").c_str());
  const std::string first = PrivateTempDir();
  EXPECT_EQ(first, home.Path("cache") + "\\kivado-runtime\\");
  EXPECT_EQ(ModeOf(home.Os("cache/kivado-runtime")) & 07777, 0700u);
  EXPECT_EQ(PrivateTempDir(), first);  // the same on every call

  // A runtime folder whose "kivado" is someone else's: the cache folder again, not /tmp.
  TScratchFolder runtime;
  env.Set("XDG_RUNTIME_DIR", runtime.Os().c_str());
  ASSERT_EQ(::mkdir(runtime.Os("kivado").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(runtime.Os("kivado").c_str(), 0777), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(runtime.Os("kivado").c_str(), 65534, 65534), 0);
    EXPECT_EQ(PrivateTempDir(), first);
    EXPECT_EQ(ModeOf(runtime.Os("kivado")) & 07777, 0777u);  // left as it was
  }

  // A cache folder that is not ours either: no folder at all rather than a borrowed one.
  ASSERT_EQ(::rmdir(home.Os("cache/kivado-runtime").c_str()), 0);
  TScratchFolder elsewhere;
  ASSERT_EQ(::symlink(elsewhere.Os().c_str(), home.Os("cache/kivado-runtime").c_str()), 0);
  EXPECT_EQ(PrivateTempDir(), "");
}

TEST(PrivateFolderTest, TheStateFolderAndPrivateFoldersBelowIt) {
  TScratchFolder home;
  TEnvOverride env;
  env.Set("XDG_STATE_HOME", home.Os("state").c_str());
  EXPECT_EQ(UserStateFolder(), home.Path("state") + "\\");
  env.Set("XDG_STATE_HOME", nullptr);
  env.Set("HOME", home.Os().c_str());
  EXPECT_EQ(UserStateFolder(), home.Path(".local/state") + "\\");

  ASSERT_TRUE(EnsurePrivateFolder(home.Path("state/ZOQ/Kivado") + "\\"));
  EXPECT_TRUE(S_ISDIR(ModeOf(home.Os("state/ZOQ/Kivado"))));
  EXPECT_EQ(ModeOf(home.Os("state/ZOQ/Kivado")) & 07777, 0700u);
  // A folder that is a link is not taken for ours.
  TScratchFolder elsewhere;
  ASSERT_EQ(::symlink(elsewhere.Os().c_str(), home.Os("state/link").c_str()), 0);
  EXPECT_FALSE(EnsurePrivateFolder(home.Path("state/link")));
}

// A save that was killed leaves ".NAME.<pid><boot><random>.tmp"; the next save of that
// name removes those whose writer is gone, and nothing else.
TEST(AtomicWriterTest, TheNextSaveRemovesOnlyLeftOversOfEndedWriters) {
  TScratchFolder dir;
  const std::string boot = BootKey();
  ASSERT_EQ(boot.size(), 8u);
  char ended[16], alive[16];
  std::snprintf(ended, sizeof ended, "%08x", static_cast<unsigned>(EndedPid()));
  std::snprintf(alive, sizeof alive, "%08x", static_cast<unsigned>(::getpid()));
  const std::string otherBoot = boot == "00000000" ? "11111111" : "00000000";
  struct Case {
    std::string Name;
    bool Removed;
  } cases[] = {
      {".a.kvd." + std::string(ended) + boot + "0badf00d.tmp", true},        // its writer ended
      {".a.kvd." + std::string(alive) + otherBoot + "0badf00d.tmp", true},   // written before this boot
      {".a.kvd." + std::string(alive) + boot + "0badf00d.tmp", false},       // its writer still runs
      {".a.kvd.0123456789ab.tmp", false},                                     // not of this writer's form
      {".b.kvd." + std::string(ended) + boot + "0badf00d.tmp", false},       // another drawing's
      {".a.kvd." + std::string(ended) + boot + "0BADF00D.tmp", false},       // not our digits
      {"a.kvd." + std::string(ended) + boot + "0badf00d.tmp", false},        // not hidden
  };
  for (const Case& c : cases) {
    dir.Put(c.Name, "half");
    // Files of another boot count as old only when they were written before it began.
    if (c.Name.find(otherBoot) != std::string::npos) SetFileModifiedTime(dir.Path(c.Name), 1000);
  }
  ASSERT_TRUE(WriteFileAtomic(dir.Path("a.kvd"), "new", 3));
  for (const Case& c : cases) EXPECT_EQ(dir.Exists(c.Name), !c.Removed) << c.Name;
  EXPECT_EQ(dir.Get("a.kvd"), "new");

  // The writer's own temporary name records it and this boot.
  TAtomicFileWriter w(dir.Path("c.kvd"));
  ASSERT_TRUE(w.IsOpen());
  QStringList temps = dir.Entries().filter(QStringLiteral(".c.kvd."));
  ASSERT_EQ(temps.size(), 1);
  EXPECT_TRUE(temps[0].startsWith(QStringLiteral(".c.kvd.") + QString::fromLatin1(alive) + QString::fromStdString(boot)))
      << temps[0].toStdString();
  w.Discard();
}

namespace {
struct TCapturedLog {
  static inline QStringList Lines;
  static void Handler(QtMsgType, const QMessageLogContext&, const QString& Text) { Lines << Text; }
};
}  // namespace

// What was caught is told: in the error box while a window shows, else in the log; an
// exception that reaches the event delivery is reported and the program goes on.
TEST(ExceptionReportTest, TheBoxWhileAWindowShowsTheLogOtherwise) {
  ResetMessageBoxTestState();
  TCapturedLog::Lines.clear();
  const QtMessageHandler previous = qInstallMessageHandler(&TCapturedLog::Handler);
  struct Case {
    std::function<void()> Throw;
    std::string Text;
  } cases[] = {
      {[] { throw std::runtime_error("書けません"); }, "書けません"},
      {[] { throw 42; }, "予期しないエラーが発生しました (test)"},
  };
  for (const Case& c : cases) {
    try {
      c.Throw();
    } catch (...) {
      ReportCaughtException("test");
    }
  }
  EXPECT_TRUE(ShownMessageBoxes().empty());
  ASSERT_EQ(TCapturedLog::Lines.size(), 2);
  EXPECT_EQ(TCapturedLog::Lines[0], QStringLiteral("test: 書けません"));
  EXPECT_EQ(TCapturedLog::Lines[1], QStringLiteral("test: 予期しないエラーが発生しました (test)"));

  QWidget window;
  window.show();
  for (const Case& c : cases) {
    EXPECT_FALSE(DeliverReportingExceptions([&c]() -> bool {
      c.Throw();
      return true;
    }, "test"));
  }
  ASSERT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "書けません");
  EXPECT_EQ(ShownMessageBoxes()[0].Request.IconId, idiMessageError);
  EXPECT_EQ(ShownMessageBoxes()[1].Request.Text, "予期しないエラーが発生しました (test)");
  EXPECT_EQ(TCapturedLog::Lines.size(), 2);  // nothing more in the log
  EXPECT_TRUE(DeliverReportingExceptions([] { return true; }, "test"));
  qInstallMessageHandler(previous);
  ResetMessageBoxTestState();
}

// The signal reaches the event loop as a call, never as work done inside the handler.
TEST(TerminationSignalsTest, TermAndHupArriveThroughTheEventLoop) {
  for (int signal : {SIGTERM, SIGHUP}) {
    std::vector<int> got;
    {
      TTerminationSignals handlers([&got](int S) { got.push_back(S); });
      ASSERT_TRUE(handlers.IsActive());
      ASSERT_EQ(::raise(signal), 0);
      EXPECT_TRUE(got.empty());  // nothing runs inside the handler
      QElapsedTimer t;
      t.start();
      while (got.empty() && t.elapsed() < 10000) ProcessEventsFor(10);
    }
    EXPECT_EQ(got, std::vector<int>{signal});
  }
  // The default handlers are back: a second object can take them again.
  TTerminationSignals again([](int) {});
  EXPECT_TRUE(again.IsActive());
}
