// Every SFC and P21 file the tests of this program write is copied aside as it is written
// and, once all tests have run, read by a strict checker of the public SXF rules
// (tests/tools/sxf_strict_check.py): named sheets with their sizes, numbers in fixed
// decimals, doubled apostrophes, no text 0 high.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "support/source_paths.h"

namespace {

class StrictSxfFiles : public ::testing::Environment {
public:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // A folder given from outside keeps the copies after the run.
    if (const char* given = std::getenv("KV_SXF_KEEP_WRITTEN"); given && *given) path = QString::fromLocal8Bit(given);
    else path = folder.path();
    setenv("KV_SXF_KEEP_WRITTEN", path.toLocal8Bit().constData(), 1);
  }
  void TearDown() override {
    if (QDir(path).entryList(QDir::Files).isEmpty()) return;
    QProcess checker;
    const QString script = QString::fromStdString(::kvtest::SourcePath("tests/tools/sxf_strict_check.py"));
    checker.start(QStringLiteral("/usr/bin/python3"), {script, path});
    ASSERT_TRUE(checker.waitForFinished(300000));
    const QByteArray out = checker.readAllStandardOutput() + checker.readAllStandardError();
    EXPECT_EQ(checker.exitCode(), 0) << out.constData();
  }

private:
  QTemporaryDir folder;
  QString path;
};

const ::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new StrictSxfFiles);

// The checker itself refuses what it is there to refuse.
TEST(StrictSxfChecker, RefusesWhatStrictReadersRefuse) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/bad.sfc");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("ISO-10303-21;\r\nHEADER;\r\nFILE_DESCRIPTION(('SCADEC level2 feature_mode'),'2;1');\r\n"
          "FILE_NAME('bad.sfc','2024-1-1T0:0:0',(''),(''),'x','x','');\r\n"
          "FILE_SCHEMA(('ASSOCIATIVE_DRAUGHTING'));\r\nENDSEC;\r\nDATA;\r\n"
          "/*SXF\r\n#10 = text_string_feature('1','1','1',\\'it's\\','1.0E-5','2.0','0.0','0.0','0.0','0.0','0.0','1','1')\r\nSXF*/\r\n"
          "/*SXF\r\n#20 = drawing_sheet_feature(\\'\\','3','1','0','0')\r\nSXF*/\r\n"
          "ENDSEC;\r\nEND-ISO-10303-21;\r\n");
  f.close();
  QProcess checker;
  checker.start(QStringLiteral("/usr/bin/python3"),
                {QString::fromStdString(::kvtest::SourcePath("tests/tools/sxf_strict_check.py")), path});
  ASSERT_TRUE(checker.waitForFinished(60000));
  const QString out = QString::fromUtf8(checker.readAllStandardOutput());
  EXPECT_EQ(checker.exitCode(), 1);
  for (const char* what : {"apostrophe", "fixed decimals", "0 high", "no name", "not 420 x 297"})
    EXPECT_TRUE(out.contains(QString::fromUtf8(what))) << what << "\n" << out.toStdString();
}

}  // namespace
