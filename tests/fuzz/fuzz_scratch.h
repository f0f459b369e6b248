#pragma once
// The folder fuzz targets that must go through files write their inputs into: in memory
// where /dev/shm is writable (saves sync their file, which there costs nothing), else
// in the temporary folder. One folder per process, removed when it ends.
//
// A process that is killed keeps its folder: the fuzzer ends a run that hangs, and its
// whole campaign, with SIGKILL, and its forked children make a folder each. Over a day
// of fuzzing thousands of them filled the memory disk, so a folder's name holds the id
// of its process, and each process first removes the folders of processes that are gone.

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <string>

// Removes the folders "kv-fuzz-PID-*" in Parent whose process PID has ended.
inline void RemoveEndedFuzzFolders(const QString& Parent) {
  const QString prefix = QStringLiteral("kv-fuzz-");
  const QDir parent(Parent);
  for (const QString& name : parent.entryList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
    const qsizetype dash = name.indexOf(QLatin1Char('-'), prefix.size());
    bool isNumber = false;
    const qint64 pid = name.mid(prefix.size(), dash - prefix.size()).toLongLong(&isNumber);
    if (dash < 0 || !isNumber || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) QDir(parent.filePath(name)).removeRecursively();
  }
}

inline const QTemporaryDir& FuzzFolder() {
  static const QTemporaryDir folder([] {
    const QString parent =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    RemoveEndedFuzzFolders(parent);
    return parent + QStringLiteral("/kv-fuzz-%1-XXXXXX").arg(::getpid());
  }());
  return folder;
}

// OS path of Name in that folder.
inline std::string FuzzPath(const char* Name) { return FuzzFolder().path().toStdString() + "/" + Name; }
