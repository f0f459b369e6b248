#include "components/dialogs/ot_save_dialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QShowEvent>

#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

TOtSaveDialog::TOtSaveDialog(QWidget* Parent) : TOtOpenDialog(Parent) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  // The overwrite question goes through the program's message box (queued in tests).
  setOption(QFileDialog::DontConfirmOverwrite, true);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setSizeGripEnabled(true);
  QObject::connect(this, &QFileDialog::filterSelected, this, [this](const QString& F) {
    const int i = static_cast<int>(QtFilters.indexOf(F));
    if (i >= 0) Index = i + 1;
    if (OnTypeChange) OnTypeChange();
  });
  QObject::connect(this, &QFileDialog::currentChanged, this, [this](const QString& Path) {
    CurrentName = QtPathToProgramPath(Path);
    if (OnSelectionChange) OnSelectionChange();
  });
}

void TOtSaveDialog::SetPanels(QWidget* Bottom, QWidget* Right) {
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (Panelled || grid == nullptr) return;
  Panelled = true;
  const int rows = grid->rowCount(), columns = grid->columnCount();
  if (Right) grid->addWidget(Right, 0, columns, rows, 1);
  if (Bottom) grid->addWidget(Bottom, rows, 0, 1, columns + (Right ? 1 : 0));
}

void TOtSaveDialog::accept() {
  const std::string name = FileName();
  if (name.empty()) return;
  if (DirectoryExists(name)) {
    TOtOpenDialog::accept();  // a folder typed or chosen is entered
    return;
  }
  bool canClose = true;
  if (OnCanClose) OnCanClose(canClose);
  if (!canClose) return;
  if (FileExists(name) &&
      CadMessageDlg(ExtractFileName(name) + " は既に存在します。\r\n上書きしますか？", mtWarning, mbYesNo, 0, this) !=
          mrYes)
    return;
  TOtOpenDialog::accept();
}

void TOtSaveDialog::showEvent(QShowEvent* Event) {
  TOtOpenDialog::showEvent(Event);
  if (OnShow && !Event->spontaneous()) OnShow();
}
