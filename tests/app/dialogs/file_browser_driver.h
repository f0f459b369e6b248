#pragma once
// Drives the file browser "ファイルの読込" as a user does: it waits until the browser is
// up, moves its tree to a folder, waits for the list to hold the folder's files, selects
// the named files and presses "ファイルを開く" (or runs another action on it).

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/file_browser/cad_thum.h"
#include "app/main/file_dialog_driver.h"
#include "platform/program_path.h"

namespace kvtest {

// Moves the browser to OsFolder and waits until its list shows the folder.
inline bool ShowFolderInBrowser(TFCadThum& B, const std::string& OsFolder) {
  if (!B.MoveTreeTo(OsPathToProgramPath(OsFolder))) return false;
  return QTest::qWaitFor([&B] { return B.ListLoaded(); }, 10000);
}

// Selects the listed files whose names are in Names (in list order); false when one is
// not listed.
// not listed. The list fills in the background: it waits until every name is there.
inline bool SelectInBrowser(TFCadThum& B, const std::vector<std::string>& Names) {
  QAbstractItemView* v = B.ThumbnailBox1;
  auto rowsOf = [v, &Names] {
    QModelIndexList rows;
    const QModelIndex root = v->rootIndex();
    for (const std::string& n : Names)
      for (int r = 0; r < v->model()->rowCount(root); ++r) {
        const QModelIndex i = v->model()->index(r, 0, root);
        if (i.data().toString() == QString::fromStdString(n)) rows << i;
      }
    return rows;
  };
  if (!QTest::qWaitFor([&] { return rowsOf().size() == static_cast<int>(Names.size()); }, 10000)) return false;
  QItemSelectionModel* sel = v->selectionModel();
  sel->clearSelection();
  for (const QModelIndex& i : rowsOf()) sel->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  return true;
}

// Once the browser is up: shows OsFolder, selects Names and presses "ファイルを開く";
// Then runs afterwards (the window may have stayed open).
inline void WhenBrowserShows(const std::string& OsFolder, const std::vector<std::string>& Names,
                             std::function<void(TFCadThum&)> Then = nullptr) {
  WhenDialogShows<TFCadThum>([OsFolder, Names, Then](TFCadThum& B) {
    ShowFolderInBrowser(B, OsFolder);
    SelectInBrowser(B, Names);
    B.SB_OpenClick();
    if (Then) Then(B);
  });
}

// The same for files given by their full OS names (all in one folder).
inline void ChooseInBrowser(const std::vector<std::string>& OsNames) {
  std::vector<std::string> names;
  for (const std::string& n : OsNames) names.push_back(QFileInfo(QString::fromStdString(n)).fileName().toStdString());
  WhenBrowserShows(QFileInfo(QString::fromStdString(OsNames.front())).path().toStdString(), names);
}

}  // namespace kvtest
