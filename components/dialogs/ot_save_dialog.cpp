#include "components/dialogs/ot_save_dialog.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QShowEvent>

#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
std::vector<std::string> SplitBar(const std::string& S) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = S.find('|', start);
    parts.push_back(S.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

// The mask's patterns in both cases of their ASCII letters, so "*.KVD" also lists
// "plan.kvd".
QString BothCases(const std::string& Mask) {
  QStringList out;
  for (const QString& p : SjisToQString(Mask).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    for (const QString& v : {p, p.toLower(), p.toUpper()})
      if (!out.contains(v)) out << v;
  }
  return out.join(QLatin1Char(' '));
}
}  // namespace

TOtSaveDialog::TOtSaveDialog(QWidget* Parent) : QFileDialog(Parent) {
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
    CurrentName = OsPathToProgramPath(Path.toStdString());
    if (OnSelectionChange) OnSelectionChange();
  });
}

void TOtSaveDialog::SetFilter(const std::string& Filter) {
  MaskList.clear();
  QtFilters.clear();
  const std::vector<std::string> parts = SplitBar(Filter);
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    MaskList.push_back(parts[i + 1]);
    QtFilters << SjisToQString(parts[i]) + QStringLiteral(" (") + BothCases(parts[i + 1]) + QLatin1Char(')');
  }
  setNameFilters(QtFilters);
  SetFilterIndex(Index);
}

void TOtSaveDialog::SetFilterIndex(std::int32_t Value) {
  Index = Value;
  if (Value >= 1 && Value <= static_cast<std::int32_t>(QtFilters.size())) selectNameFilter(QtFilters[Value - 1]);
}

std::string TOtSaveDialog::FileName() const {
  const QStringList files = selectedFiles();
  if (!files.isEmpty() && !files.first().isEmpty()) return OsPathToProgramPath(files.first().toStdString());
  return CurrentName;
}

void TOtSaveDialog::SetFileName(const std::string& Name) {
  CurrentName = Name;
  if (Name.empty()) {
    if (QLineEdit* e = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) e->clear();
    return;
  }
  selectFile(QString::fromStdString(ProgramPathToOsPath(Name)));
}

void TOtSaveDialog::SetInitialDir(const std::string& Folder) {
  if (!Folder.empty()) setDirectory(QString::fromStdString(ProgramPathToOsPath(Folder)));
}

void TOtSaveDialog::SetTitle(const std::string& Title) { setWindowTitle(SjisToQString(Title)); }

void TOtSaveDialog::SetDefaultExt(const std::string& Ext) { setDefaultSuffix(SjisToQString(Ext)); }

void TOtSaveDialog::SetPanels(QWidget* Bottom, QWidget* Right) {
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (Panelled || grid == nullptr) return;
  Panelled = true;
  const int rows = grid->rowCount(), columns = grid->columnCount();
  if (Right) grid->addWidget(Right, 0, columns, rows, 1);
  if (Bottom) grid->addWidget(Bottom, rows, 0, 1, columns + (Right ? 1 : 0));
}

bool TOtSaveDialog::Execute() { return exec() == QDialog::Accepted; }

void TOtSaveDialog::accept() {
  const std::string name = FileName();
  if (name.empty()) return;
  if (DirectoryExists(name)) {
    QFileDialog::accept();  // a folder typed or chosen is entered
    return;
  }
  bool canClose = true;
  if (OnCanClose) OnCanClose(canClose);
  if (!canClose) return;
  if (FileExists(name) &&
      CadMessageDlg(ExtractFileName(name) + " は既に存在します。\r\n上書きしますか？", mtWarning, mbYesNo, 0, this) !=
          mrYes)
    return;
  QFileDialog::accept();
}

void TOtSaveDialog::showEvent(QShowEvent* Event) {
  QFileDialog::showEvent(Event);
  if (OnShow && !Event->spontaneous()) OnShow();
}
