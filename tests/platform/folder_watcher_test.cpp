#include "platform/folder_watcher.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "platform/program_path.h"
#include "platform/scratch_folder.h"

namespace {
// Handles events until Done holds (or ten seconds have gone).
template <typename TDone>
bool HandleEventsUntil(TDone Done) {
  QElapsedTimer t;
  t.start();
  while (!Done() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  return Done();
}

void Touch(const std::string& Os) {
  const int fd = ::open(Os.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd >= 0) ::close(fd);
}
}  // namespace

// Folders are watched by program path, names that are no UTF-8 as well; each is told
// by the name it was given, an unwatched one no more, and a removed one once before it
// is forgotten.
TEST(FolderWatcherTest, TellsTheChangesOfWatchedFoldersWhateverTheirNames) {
  TScratchFolder dir;
  const std::string a = dir.Os("\x82\xA0"), b = dir.Os("caf\xE9");  // あ in Shift-JIS, café in Latin-1
  ASSERT_EQ(::mkdir(a.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(b.c_str(), 0755), 0);
  TFolderWatcher w;
  std::vector<std::string> told;
  w.OnChanged = [&told](const std::string& F) { told.push_back(F); };
  const std::string pa = OsPathToProgramPath(a), pb = OsPathToProgramPath(b) + "\\";
  EXPECT_FALSE(w.Watch(dir.Path("none")));
  ASSERT_TRUE(w.Watch(pa));
  ASSERT_TRUE(w.Watch(pb));
  EXPECT_TRUE(w.Watch(pa));  // once

  Touch(a + "/x.kvd");
  ASSERT_TRUE(HandleEventsUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told, std::vector<std::string>{pa});

  told.clear();
  w.Unwatch(pa);
  EXPECT_FALSE(w.Watches(pa));
  Touch(a + "/y.kvd");
  Touch(b + "/y.kvd");
  ASSERT_TRUE(HandleEventsUntil([&] { return !told.empty(); }));
  EXPECT_EQ(told, std::vector<std::string>{pb});

  told.clear();
  ASSERT_EQ(::unlink((b + "/y.kvd").c_str()), 0);
  ASSERT_EQ(::rmdir(b.c_str()), 0);
  ASSERT_TRUE(HandleEventsUntil([&] { return !w.Watches(pb); }));
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), pb);
}
