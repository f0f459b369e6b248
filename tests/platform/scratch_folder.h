#pragma once
// A fresh temporary folder per test, removed afterwards, with plain OS-level helpers so
// tests can set up and inspect files without the code under test.

#include <ftw.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "platform/program_path.h"

class TScratchFolder {
public:
  TScratchFolder() : Dir(QDir::tempPath() + QStringLiteral("/kvtest-XXXXXX")) {}
  // Removed by the OS names of its entries: Qt cannot name, and so cannot remove, one
  // whose name is no UTF-8. What this leaves (a folder made unwritable) Qt tries again.
  ~TScratchFolder() {
    if (!Dir.isValid()) return;
    ::nftw(Dir.path().toStdString().c_str(), [](const char* Path, const struct stat*, int, FTW*) {
      std::remove(Path);
      return 0;
    }, 16, FTW_DEPTH | FTW_PHYS);
  }

  // OS path (UTF-8) of a name inside the folder; Name is UTF-8 with "/".
  std::string Os(const std::string& Name = std::string()) const {
    const std::string root = Dir.path().toStdString();
    return Name.empty() ? root : root + "/" + Name;
  }
  // The same as a program path (Shift-JIS, "\").
  std::string Path(const std::string& Utf8Name = std::string()) const { return OsPathToProgramPath(Os(Utf8Name)); }

  void Put(const std::string& Name, const std::string& Bytes) const {
    QDir().mkpath(QFileInfo(QString::fromStdString(Os(Name))).path());
    QFile f(QString::fromStdString(Os(Name)));
    if (f.open(QIODevice::WriteOnly)) f.write(Bytes.data(), static_cast<qint64>(Bytes.size()));
  }
  std::string Get(const std::string& Name) const {
    QFile f(QString::fromStdString(Os(Name)));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    const QByteArray b = f.readAll();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
  }
  bool Exists(const std::string& Name) const { return QFileInfo::exists(QString::fromStdString(Os(Name))); }
  // Names of the folder's entries (hidden ones included), sorted.
  QStringList Entries(const std::string& Name = std::string()) const {
    return QDir(QString::fromStdString(Os(Name))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

private:
  QTemporaryDir Dir;
};
