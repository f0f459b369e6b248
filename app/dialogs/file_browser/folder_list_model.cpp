/*
 * Shows one folder as a flat four-column table and keeps it in step with the disk. SetFolder and
 * SetMasks replace the rows within a model reset, while Refresh, run by the watcher and after a
 * rename, changes only the rows that differ. They read the folder through ShownEntries, which
 * filters with Shows, and keep the result in FEntries, from which data and the lookups answer.
 * FLoaded is set by SetFolder alone; while it is false, neither new masks nor Refresh read the
 * disk.
 */
#include "app/dialogs/file_browser/folder_list_model.h"

#include <QDateTime>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/folder_watcher.h"
#include "platform/program_path.h"

TFolderListModel::TFolderListModel(QObject* Owner) : QAbstractTableModel(Owner) {
  FWatcher = new TFolderWatcher(this);
  // Refresh reads FFolder, the one folder watched, so the path handed in is not needed.
  FWatcher->OnChanged = [this](const std::string&) { Refresh(); };
}

void TFolderListModel::SetFolder(const std::string& Folder) {
  // The watch on the old folder ends before FFolder changes, and only a folder that could be
  // listed gets a new one.
  FWatcher->UnwatchAll();
  beginResetModel();
  FFolder = IncludeTrailingPathDelimiter(Folder);
  FEntries.clear();
  std::vector<TFolderEntry> all;
  FLoaded = !Folder.empty() && ListFolder(FFolder, all);
  if (FLoaded) FEntries = ShownEntries();
  endResetModel();
  if (FLoaded) FWatcher->Watch(FFolder);
}

void TFolderListModel::SetMasks(const std::vector<std::string>& Masks) {
  beginResetModel();
  FMasks = Masks;
  // FEntries holds only what the old masks let through, so the folder is read anew to find the
  // files the new masks add.
  FEntries = FLoaded ? ShownEntries() : std::vector<TFolderEntry>{};
  endResetModel();
}

bool TFolderListModel::Shows(const TFolderEntry& E) const {
  // Tested before the folder check, so hidden folders are left out too, whatever the masks say.
  if (E.Name.empty() || E.Name[0] == '.') return false;  // hidden, as the desktop keeps them
  if (E.IsDirectory || FMasks.empty()) return true;
  return std::any_of(FMasks.begin(), FMasks.end(), [&E](const std::string& M) { return MatchesFileMask(E.Name, M); });
}

std::vector<TFolderEntry> TFolderListModel::ShownEntries() const {
  std::vector<TFolderEntry> all, shown;
  // A folder that cannot be read looks the same as one with nothing to show: Refresh then removes
  // every row, while FLoaded stays true.
  if (!ListFolder(FFolder, all)) return shown;
  for (TFolderEntry& e : all)
    if (Shows(e)) shown.push_back(std::move(e));
  return shown;
}

void TFolderListModel::Refresh() {
  if (!FLoaded) return;
  const std::vector<TFolderEntry> now = ShownEntries();
  auto findIn = [](auto& List, const std::string& Name) {
    return std::find_if(List.begin(), List.end(), [&Name](const TFolderEntry& E) { return E.Name == Name; });
  };
  // Rows stay where they are (the list sorts them itself): the selection keeps its items.
  for (int r = static_cast<int>(FEntries.size()) - 1; r >= 0; --r) {
    // Going from the last row down, an erase shifts only rows already checked: with a, b, c held
    // and only b on disk, row 2 goes, row 1 stays, row 0 goes.
    if (findIn(now, FEntries[static_cast<std::size_t>(r)].Name) != now.end()) continue;
    beginRemoveRows(QModelIndex(), r, r);
    FEntries.erase(FEntries.begin() + r);
    endRemoveRows();
  }
  for (const TFolderEntry& e : now) {
    const auto it = findIn(FEntries, e.Name);
    if (it == FEntries.end()) {
      // Names are the key, so a renamed file counts as one gone and one new, and the new one gets
      // the last row.
      const int r = static_cast<int>(FEntries.size());
      beginInsertRows(QModelIndex(), r, r);
      FEntries.push_back(e);
      endInsertRows();
    } else if (it->Size != e.Size || it->ModifiedMs != e.ModifiedMs || it->IsDirectory != e.IsDirectory) {
      *it = e;
      const int r = static_cast<int>(it - FEntries.begin());
      emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
  }
}

const TFolderEntry* TFolderListModel::Entry(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.row() < 0 || Index.row() >= static_cast<int>(FEntries.size())) return nullptr;
  // The pointer leads into FEntries and holds only until the next Refresh, SetFolder or SetMasks.
  return &FEntries[static_cast<std::size_t>(Index.row())];
}

std::string TFolderListModel::ProgramPath(const QModelIndex& Index) const {
  const TFolderEntry* e = Entry(Index);
  return e ? FFolder + e->Name : std::string();
}

QModelIndex TFolderListModel::IndexOf(const std::string& ProgramPath) const {
  // The joined path is compared byte for byte, so another letter case or another folder gives the
  // invalid index.
  for (std::size_t r = 0; r < FEntries.size(); ++r)
    if (FFolder + FEntries[r].Name == ProgramPath) return index(static_cast<int>(r), 0);
  return QModelIndex();
}

QString TFolderListModel::ShownName(const std::string& Name) {
  const std::string os = ProgramPathToOsPath(Name);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works only when its result is turned into a QString, so this must be done before
  // hasError is asked. Being stateless, it also counts a sequence cut off at the end as an error.
  const QString text = utf8(QByteArrayView(os.data(), static_cast<qsizetype>(os.size())));
  return utf8.hasError() ? SjisToQString(Name) : text;
}

QString TFolderListModel::KindText(const TFolderEntry& E) {
  if (E.IsDirectory) return SjisToQString("ファイル フォルダ");
  std::string ext = ExtractFileExt(E.Name);
  // An extension of a lone dot counts as none; .kvd loses its dot below and is shown as KVD.
  if (ext.size() <= 1) return SjisToQString("ファイル");
  return SjisToQString(ext.substr(1)).toUpper() + SjisToQString(" ファイル");
}

int TFolderListModel::rowCount(const QModelIndex& Parent) const {
  // A valid parent is a cell of this flat table, and cells have no rows under them.
  return Parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

int TFolderListModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : 4; }

QVariant TFolderListModel::data(const QModelIndex& Index, int Role) const {
  const TFolderEntry* e = Entry(Index);
  if (e == nullptr) return QVariant();
  if (Role == Qt::TextAlignmentRole && Index.column() == 1)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (Role != Qt::DisplayRole && Role != Qt::EditRole) return QVariant();
  switch (Index.column()) {
    case 0: return ShownName(e->Name);
    case 1: return e->IsDirectory ? QString() : QLocale::system().formattedDataSize(e->Size);
    case 2: return KindText(*e);
    case 3: return QDateTime::fromMSecsSinceEpoch(e->ModifiedMs);
    default: return QVariant();
  }
}

bool TFolderListModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  const TFolderEntry* e = Entry(Index);
  if (e == nullptr || Role != Qt::EditRole || Index.column() != 0) return false;
  const QString text = Value.toString();
  const std::string name = QStringToSjis(text);
  // A name Shift-JIS cannot hold, or one with a folder part, names no file here.
  if (name.empty() || SjisToQString(name) != text || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('\\')))
    return false;
  // An unchanged name is a success without touching the disk.
  if (name == e->Name) return true;
  if (!RenameFile(FFolder + e->Name, FFolder + name)) return false;
  // The renamed file leaves its row and comes back as the last one, or not at all if the new name
  // is hidden or fits no mask. The pointer e must not be used after this.
  Refresh();
  return true;
}

Qt::ItemFlags TFolderListModel::flags(const QModelIndex& Index) const {
  if (Entry(Index) == nullptr) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (Index.column() == 0) f |= Qt::ItemIsEditable;
  return f;
}
