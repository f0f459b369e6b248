#pragma once
// The folder fuzz targets that must go through files write their inputs into: in memory
// where /dev/shm is writable (saves sync their file, which there costs nothing), else
// in the temporary folder. One folder per process, removed when it ends.

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

inline const QTemporaryDir& FuzzFolder() {
  static const QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                        ? QStringLiteral("/dev/shm/kv-fuzz-XXXXXX")
                                        : QDir::tempPath() + QStringLiteral("/kv-fuzz-XXXXXX"));
  return folder;
}

// OS path of Name in that folder.
inline std::string FuzzPath(const char* Name) { return FuzzFolder().path().toStdString() + "/" + Name; }
