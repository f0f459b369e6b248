// How the program itself ends: on the end signals as closing its window does, and as a
// second start whose first one does not answer.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <signal.h>

#include "app/app_test_env.h"
#include "support/source_paths.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/local_link.h"

using kvtest::TAppTest;

namespace {
QProcessEnvironment ProgramEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  return env;
}

}  // namespace

class ProgramEndTest : public TAppTest {};

TEST_F(ProgramEndTest, TermAndHupEndItCleanlyAndKeepTheSnapshots) {
  const QString runtime = QString::fromStdString(Runtime.Os() + "/kivado");
  const QString socket = QString::fromStdString(LinkSocketPath(HandOverLinkName("Kivado")));
  const std::string snapshot = SnapshotFileName(TempDir, 1, 0);
  // What this test process itself holds there (its main window's links) stays.
  const QStringList before = QDir(runtime).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (int signal : {SIGTERM, SIGHUP}) {
    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment());
    program.start(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::Kivado)), {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(WaitUntil([&] { return (QFile::exists(socket) && FileExists(snapshot)) || program.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(program.state(), QProcess::Running);
    ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << signal;
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(FileExists(snapshot)) << signal;  // kept for the next start
    EXPECT_FALSE(QFile::exists(socket)) << signal;
    // The instance lock, the tag lock and the sockets are gone.
    EXPECT_EQ(QDir(runtime).entryList(QDir::Files | QDir::Hidden | QDir::System), before) << signal;
    for (const std::string& f : FindMatchingFiles(TempDir + "~Kivad*_*.TMP", true)) DeleteFile(f);
  }
}

TEST_F(ProgramEndTest, ASecondStartSaysWhenTheFirstDoesNotAnswer) {
  std::unique_ptr<QLockFile> first = TakeInstanceLock("Kivado");  // holds the lock, never listens
  ASSERT_TRUE(first);
  QProcess second;
  second.setProcessEnvironment(ProgramEnvironment());
  QElapsedTimer t;
  t.start();
  second.start(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::Kivado)), {QStringLiteral("a.kvd")});
  ASSERT_TRUE(second.waitForStarted());
  ASSERT_TRUE(WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 120000));
  EXPECT_GE(t.elapsed(), HandOverWaitMs);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("起動中のKivadoが応答しません")));
}

// Started from the desktop a second start has no terminal: the message is a box.
TEST_F(ProgramEndTest, TheFirstStartNotAnsweringIsToldInABox) {
  std::unique_ptr<QLockFile> first = TakeInstanceLock("Kivado");  // holds the lock, never listens
  ASSERT_TRUE(first);
  EXPECT_FALSE(HandOverToRunningProgram("Kivado", {"a.kvd"}));
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].Request.Text, "起動中のKivadoが応答しません");
}
