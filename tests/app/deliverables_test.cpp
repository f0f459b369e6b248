// What ./run puts beside the program: every program and library the drawing program
// starts or loads. The program is started from a folder that holds exactly what run
// builds, and must open an SXF drawing (through the converter library) and a DXF whose
// texts carry \M+ code-page escapes (through the code-page library).
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "platform/scratch_folder.h"
#include "support/sample_files.h"
#include "support/source_paths.h"

namespace kvtest::deliverables_test {
namespace {

// The targets of the deliverables line of ./run.
QStringList RunDeliverables() {
  QFile run(QString::fromStdString(SourcePath("run")));
  if (!run.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(run.readAll());
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^deliverables=\\(([^)]*)\\)"), QRegularExpression::MultilineOption).match(text);
  if (!m.hasMatch()) return {};
  return m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A target's file in the build: a program by its name, a library as lib<name>.so.
QString TargetFile(const QString& Target) {
  return Target.startsWith(QLatin1String("KVE_")) || Target == QLatin1String("Kivado")
             ? Target
             : QStringLiteral("lib") + Target + QStringLiteral(".so");
}

// The bytes of every undo snapshot file below Folder.
std::vector<QByteArray> Snapshots(const QString& Folder) {
  std::vector<QByteArray> out;
  QDirIterator it(Folder, {QStringLiteral("~Kivad*.TMP")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    if (f.open(QIODevice::ReadOnly)) out.push_back(f.readAll());
  }
  return out;
}

}  // namespace

TEST(DeliverablesTest, RunBuildsEveryProgramAndLibraryTheProgramStartsOrLoads) {
  QStringList files;
  for (const QString& t : RunDeliverables()) files << TargetFile(t);
  files.sort();
  QStringList expected{QStringLiteral("Kivado"),          QStringLiteral("KVE_STD"),          QStringLiteral("KVE_COL"),
                       QStringLiteral("KVE_Un"),          QStringLiteral("libTranzel.so"),    QStringLiteral("libsxf202conv.so"),
                       QStringLiteral("libsxfconv.so"),   QStringLiteral("lib_kvinst.so")};
  expected.sort();
  EXPECT_EQ(files.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

TEST(DeliverablesTest, TheProgramFromRunsFolderOpensSxfAndDecodesCodePageEscapes) {
  const std::string sxf = SamplePath("sxf/ezsxf_D0LS004Z.P21");
  if (sxf.empty()) GTEST_SKIP() << "the shared samples folder is absent";
  const QStringList targets = RunDeliverables();
  ASSERT_FALSE(targets.isEmpty()) << "no deliverables line in ./run";

  // The folder holds what run builds and nothing else of the build.
  TScratchFolder home;
  const QString bin = QString::fromStdString(home.Os("release"));
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString built = QFileInfo(QString::fromStdString(BuiltPath(TBuilt::Kivado))).path();
  for (const QString& t : targets) {
    const QString from = built + QLatin1Char('/') + TargetFile(t);
    ASSERT_TRUE(QFile::copy(from, bin + QLatin1Char('/') + TargetFile(t))) << from.toStdString();
  }
  for (const char* sub : {"config", "data", "cache", "state", "runtime"}) ASSERT_TRUE(QDir().mkpath(QString::fromStdString(home.Os(sub))));
  QFile::setPermissions(QString::fromStdString(home.Os("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home.Os()));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.Os("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.Os("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(home.Os("cache")));
  env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromStdString(home.Os("state")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(home.Os("runtime")));
  // The installation's shipped settings are the source tree's.
  env.insert(QStringLiteral("KIVADO_DATA_DIR"), QString::fromStdString(SourcePath("data")));

  QProcess kivado;
  kivado.setProcessEnvironment(env);
  kivado.start(bin + QStringLiteral("/Kivado"),
               {QString::fromStdString(DataPath("dxf/code_page_escapes_r12.dxf")), QString::fromStdString(sxf)});
  ASSERT_TRUE(kivado.waitForStarted());

  // Each opened drawing writes its first undo snapshot: the DXF's holds the decoded
  // texts, the SXF drawing's its own name. A missing library stops the program at a
  // message box, so the snapshots never come.
  const QByteArray big5 = QByteArray("A") + QByteArray("丑");  // A\M+2A4A1B
  const QByteArray gb2312 = QByteArray("C") + QByteArray("中") + "D";  // C\M+5D6D0D
  const QByteArray sxfName("ezsxf_D0LS004Z.P21");
  bool dxfDone = false, sxfDone = false, escapesLeft = false;
  QElapsedTimer clock;
  clock.start();
  while (!(dxfDone && sxfDone) && !escapesLeft && clock.elapsed() < 120000 && kivado.state() == QProcess::Running) {
    kivado.waitForFinished(100);
    for (const QByteArray& s : Snapshots(QString::fromStdString(home.Os("state")))) {
      if (s.contains("code_page_escapes_r12.dxf")) {
        escapesLeft = escapesLeft || s.contains("\\M+");
        dxfDone = dxfDone || (s.contains(big5) && s.contains(gb2312));
      }
      sxfDone = sxfDone || s.contains(sxfName);
    }
  }
  const bool ended = kivado.state() != QProcess::Running;
  kivado.kill();
  kivado.waitForFinished();
  EXPECT_FALSE(ended) << kivado.readAllStandardError().toStdString();
  EXPECT_TRUE(dxfDone);
  EXPECT_FALSE(escapesLeft);
  EXPECT_TRUE(sxfDone);
}

}  // namespace kvtest::deliverables_test
