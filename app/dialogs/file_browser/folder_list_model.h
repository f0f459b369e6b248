#pragma once
// The file browser's list of one folder: its entries as the platform layer lists them,
// so every file a program path can name is there, names that are no UTF-8 among them
// (Qt's own file model leaves those out, as Qt cannot decode them). Flat rows under the
// invalid index; columns name, size, kind and time changed. The list follows the
// folder's changes while it shows it; names may be edited (the file is renamed).

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

#include "platform/file_system.h"

class TFolderWatcher;

class TFolderListModel : public QAbstractTableModel {
public:
  explicit TFolderListModel(QObject* Owner);
  // Lists Folder (a program path). A folder that cannot be listed lists nothing and
  // leaves the list not loaded.
  void SetFolder(const std::string& Folder);
  bool Loaded() const { return FLoaded; }
  // File masks (program strings, "*" and "?"); folders are listed whatever the masks
  // say, and no masks list every file.
  void SetMasks(const std::vector<std::string>& Masks);
  // Reads the folder again: entries gone leave, new ones come, changed ones are updated.
  void Refresh();

  const TFolderEntry* Entry(const QModelIndex& Index) const;
  std::string ProgramPath(const QModelIndex& Index) const;
  QModelIndex IndexOf(const std::string& ProgramPath) const;
  // A name as the list shows it: the OS name where it is UTF-8, else the program name
  // with its bad bytes on their stand-in characters.
  static QString ShownName(const std::string& Name);
  // "KVD ファイル", "ファイル フォルダ", "ファイル".
  static QString KindText(const TFolderEntry& Entry);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
  bool Shows(const TFolderEntry& Entry) const;
  std::vector<TFolderEntry> ShownEntries() const;
  std::string FFolder;  // with its trailing delimiter
  std::vector<std::string> FMasks;
  std::vector<TFolderEntry> FEntries;
  bool FLoaded = false;
  TFolderWatcher* FWatcher = nullptr;
};
