#pragma once
// Tells when the entries of watched folders change (an entry made, removed, renamed or
// its attributes changed, or the folder itself removed or moved). Folders are program
// paths, so a folder whose OS name is no UTF-8 is watched as well as any other (Qt's
// watcher takes a QString path, which cannot name such a folder). The calls come on
// the thread that made the watcher, from its event loop, once per folder for every
// batch of changes read together.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QSocketNotifier;

class TFolderWatcher : public QObject {
public:
  explicit TFolderWatcher(QObject* Owner = nullptr);
  ~TFolderWatcher() override;
  TFolderWatcher(const TFolderWatcher&) = delete;
  TFolderWatcher& operator=(const TFolderWatcher&) = delete;

  // Starts watching Folder (a program path, with or without its trailing delimiter);
  // false when it cannot be watched (no such folder, no watches left). Watching a
  // folder twice watches it once.
  bool Watch(const std::string& Folder);
  void Unwatch(const std::string& Folder);
  void UnwatchAll();
  bool Watches(const std::string& Folder) const;

  // Called with the folder as it was given to Watch.
  std::function<void(const std::string& Folder)> OnChanged;

private:
  void ReadEvents();
  int FFd = -1;
  QSocketNotifier* FNotifier = nullptr;
  // The folders each watch descriptor stands for (one folder reached by two paths
  // shares a descriptor), and the descriptor of each folder as given.
  std::map<int, std::vector<std::string>> FFolders;
  std::map<std::string, int> FWatches;
};
