/*
 * Converts bytes to and from hexadecimal text, asks readelf what a binary needs, finds the sample
 * drawings, and supplies the main that runs the tests. NeededLibraries and SamplePath report
 * failure as an empty string. The Qt application exists before the first test runs and outlives
 * the last.
 */
#include "support/test_support.h"
#include "support/sample_files.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>

namespace kvtest {

std::vector<std::uint8_t> Hex(const std::string& Text) {
  std::vector<std::uint8_t> out;
  int nibbles = 0;
  unsigned value = 0;
  for (char c : Text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    // The high digit comes first: "4B" gives 4, then 4 * 16 + 11 = 75. Text must hold only
    // hexadecimal digits and blanks; a last digit without a partner yields no byte.
    value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                   ? c - '0'
                                                   : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    if (++nibbles == 2) {
      out.push_back(static_cast<std::uint8_t>(value));
      nibbles = 0;
      value = 0;
    }
  }
  return out;
}

std::string ToHex(const std::vector<std::uint8_t>& Bytes) {
  std::string out;
  char buf[4];
  for (std::uint8_t b : Bytes) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

std::string ToHex(const std::string& Bytes) {
  return ToHex(std::vector<std::uint8_t>(Bytes.begin(), Bytes.end()));
}

std::string NeededLibraries(const std::string& OsPath) {
  QProcess readelf;
  readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QString::fromStdString(OsPath)});
  // The wait also fails when readelf could not be started.
  if (!readelf.waitForFinished(30000) || readelf.exitCode() != 0) return std::string();
  std::string out;
  // Keeps each matching line from its bracket on, such as "[libm.so.6]".
  for (const QByteArray& line : readelf.readAllStandardOutput().split('\n'))
    if (line.contains("(NEEDED)")) out += line.mid(line.indexOf('[')).toStdString() + "\n";
  return out;
}

std::string SamplePath(const std::string& Relative) {
  QByteArray root = qgetenv("KV_SHARED_DIR");
  if (root.isEmpty()) root = QByteArrayLiteral(KV_SHARED_DIR);
  const QByteArray samples = root + "/samples";
  // Only the folder is checked, so the path of an absent drawing is still returned.
  if (!QFileInfo(QString::fromUtf8(samples)).isDir()) return std::string();
  return samples.toStdString() + "/" + Relative;
}

}  // namespace kvtest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Fonts, images, painting and widgets (message boxes) need a widget application;
  // offscreen keeps it headless. The tests of the desktop clipboard run on a virtual X
  // server and name that platform in KV_TEST_PLATFORM.
  const QByteArray platform = qgetenv("KV_TEST_PLATFORM");
  // Must precede the QApplication, which reads this variable while being constructed.
  qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArrayLiteral("offscreen") : platform);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
