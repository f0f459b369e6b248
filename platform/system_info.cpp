/*
 * Asks the system for a file system's size and the kernel's version.
 */
#include "platform/system_info.h"

#include <sys/statvfs.h>

#include <QString>
#include <QSysInfo>
#include <cstdio>

#include "platform/program_path.h"

std::int64_t FileSystemTotalBytes(const std::string& Path) {
  struct statvfs st {};
  if (::statvfs(ProgramPathToOsPath(Path).c_str(), &st) != 0) return -1;
  // f_blocks counts units of f_frsize, not f_bsize: 1000 blocks of 4096 give 4096000 bytes.
  return static_cast<std::int64_t>(st.f_blocks) * static_cast<std::int64_t>(st.f_frsize);
}

bool KernelVersion(int& Major, int& Minor) {
  const std::string v = QSysInfo::kernelVersion().toStdString();
  return std::sscanf(v.c_str(), "%d.%d", &Major, &Minor) == 2;
}
