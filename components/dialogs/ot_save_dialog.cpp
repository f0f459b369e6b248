#include "components/dialogs/ot_save_dialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>

#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/named_child.h"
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
  // Room the dialog gains goes to the file list, not to the panel under it.
  // Qt's own name for its dialog's list splitter, which a Qt version may change.
  if (QWidget* list = FindNamedChild<QSplitter>(*this, "splitter")) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    const int at = grid->indexOf(list);
    if (at >= 0) {
      grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
      grid->setRowStretch(row, 1);
      if (Bottom) grid->setRowStretch(rows, 0);
    }
  }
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
  if (Event->spontaneous()) return;
  // Large enough for the file list to show a good number of entries above the caller's
  // panels, never larger than the screen, and centred on the screen of the window it
  // belongs to.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* screen = owner && owner->screen() ? owner->screen() : this->screen();
  if (screen) {
    const QRect avail = screen->availableGeometry();
    const QSize frameExtra = frameGeometry().size() - size();
    const int listRows = 10 * fontMetrics().height();
    const QSize wanted = size().expandedTo(sizeHint() + QSize(0, listRows)).expandedTo(QSize(760, 0));
    resize(wanted.boundedTo(avail.size() - frameExtra));
    const QSize outer = size() + frameExtra;
    move(avail.left() + (avail.width() - outer.width()) / 2, avail.top() + (avail.height() - outer.height()) / 2);
  }
  if (OnShow) OnShow();
}
