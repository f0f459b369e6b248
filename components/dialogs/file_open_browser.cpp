/*
 * Sets up a non-native Qt file dialog for choosing several existing drawings, runs it modally and
 * returns the choices as program paths.
 */
#include "components/dialogs/file_open_browser.h"

#include "platform/codepage.h"
#include "platform/program_path.h"

TFileOpenBrowser::TFileOpenBrowser(QWidget* Parent, const std::string& StartFolder) : QFileDialog(Parent) {
  setObjectName(QStringLiteral("FileOpenBrowser"));
  setOption(QFileDialog::DontUseNativeDialog, true);
  setAcceptMode(QFileDialog::AcceptOpen);
  setFileMode(QFileDialog::ExistingFiles);
  setWindowTitle(SjisToQString("開く"));
  setNameFilters({SjisToQString("Kivado図面 (*.kvd *.KVD *.dxf *.DXF)"), SjisToQString("すべてのファイル (*)")});
  // An empty start folder leaves the directory to QFileDialog's own default.
  if (!StartFolder.empty()) setDirectory(QString::fromStdString(ProgramPathToOsPath(StartFolder)));
}

std::vector<std::string> TFileOpenBrowser::ChosenFiles() const {
  std::vector<std::string> out;
  for (const QString& f : selectedFiles()) out.push_back(OsPathToProgramPath(f.toStdString()));
  return out;
}

bool ShowFileOpenBrowser(QWidget* Owner, bool ExternalRef, const std::string& StartFolder,
                         std::vector<std::string>& Files, TFileOpenAnswer& Answer) {
  TFileOpenBrowser browser(Owner, StartFolder);
  if (ExternalRef) browser.setWindowTitle(SjisToQString("外部ファイル参照"));
  // Answer is reset before the dialog runs, so it holds the defaults after a cancel too, while
  // Files then keeps its former content.
  Answer = TFileOpenAnswer{};
  if (browser.exec() != QDialog::Accepted) return false;
  Files = browser.ChosenFiles();
  return !Files.empty();
}
