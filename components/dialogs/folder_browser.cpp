/*
 * Lets the user pick a folder in a modal Qt dialog confined to a root. Execute resolves the start
 * and root folders, creates the dialog on its stack and routes the dialog's signals to
 * SelectionChanged, which asks the event for a status text and an OK state. A refusal reaches the
 * dialog as OkForbidden, which both its button filter and accept obey. FDialog is set only while
 * Execute runs, and the helpers do nothing without it.
 */
#include "components/dialogs/folder_browser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
QString Home() { return QDir::homePath(); }

// A location that is unknown or does not exist on disk falls back to the home folder.
QString Standard(QStandardPaths::StandardLocation L) {
  const QString p = QStandardPaths::writableLocation(L);
  return !p.isEmpty() && QFileInfo(p).isDir() ? QDir::cleanPath(p) : Home();
}

QString Xdg(const QString& Relative) {
  const QString p = Home() + QLatin1Char('/') + Relative;
  return QFileInfo(p).isDir() ? p : Home();
}

// A folder given by name when it is an existing folder, else an empty text.
QString UsableFolder(const std::string& ProgramPath) {
  if (ProgramPath.empty()) return {};
  const QString os = QString::fromStdString(ProgramPathToOsPath(ProgramPath));
  const QFileInfo info(os);
  return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

// One bit per option: sboStatusText is 4, so its bit is 1 << 4 = 16.
bool Has(TSHBrowseOptions Options, TSHBrowseOption O) { return Options & (1u << O); }
}  // namespace

// --- The dialog ---

TFolderBrowserDialog::TFolderBrowserDialog(QWidget* Parent, const QString& Root)
    : QFileDialog(Parent), RootFolder(QDir::cleanPath(Root)) {
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::ShowDirsOnly, true);
  setFileMode(QFileDialog::Directory);
  setAcceptMode(QFileDialog::AcceptOpen);
  setSidebarUrls({QUrl::fromLocalFile(RootFolder)});
  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("statusText"));
  // The label gets a new last row across the full width of the dialog's grid.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(Status, grid->rowCount(), 0, 1, grid->columnCount());
  // The user stays inside the root.
  connect(this, &QFileDialog::directoryEntered, this, [this](const QString& Dir) {
    if (!UnderRoot(Dir)) setDirectory(RootFolder);
  });
  // The accept button is watched so that eventFilter can switch it off again.
  if (auto* box = findChild<QDialogButtonBox*>())
    for (QAbstractButton* b : box->buttons())
      if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->installEventFilter(this);
}

bool TFolderBrowserDialog::UnderRoot(const QString& Folder) const {
  const QString f = QDir::cleanPath(Folder);
  // Adding a slash to this root would give "//", which no cleaned path below it starts with, so it
  // is tested separately.
  if (RootFolder == QLatin1String("/")) return f.startsWith(QLatin1Char('/'));
  // The added slash keeps neighbours out: for root /home/a, /home/a/b is inside and /home/ab is
  // not.
  return f == RootFolder || f.startsWith(RootFolder + QLatin1Char('/'));
}

bool TFolderBrowserDialog::eventFilter(QObject* Watched, QEvent* Event) {
  // The file dialog enables its OK button again on every change; the event's answer holds.
  if (Event->type() == QEvent::EnabledChange && OkForbidden) {
    auto* b = qobject_cast<QWidget*>(Watched);
    // Disabling raises another EnabledChange, but the button is then no longer enabled, so the
    // filter stops there.
    if (b && b->isEnabled()) b->setEnabled(false);
  }
  return QFileDialog::eventFilter(Watched, Event);
}

void TFolderBrowserDialog::accept() {
  // The dialog can be accepted without the OK button, so the ban and the root are tested here as
  // well.
  if (OkForbidden) return;
  const QStringList files = selectedFiles();
  if (files.isEmpty() || !UnderRoot(files.first())) return;
  QFileDialog::accept();
}

// --- The component ---

TSHBrowseForFolderEx::TSHBrowseForFolderEx(QObject* Owner) : QObject(Owner) {}

QString TSHBrowseForFolderEx::SpecialFolder(TSelectFolder Folder) {
  switch (Folder) {
    case sfDrives: return QStringLiteral("/");
    case sfPrograms:
    case sfStartMenu: return Standard(QStandardPaths::ApplicationsLocation);
    case sfStartup: return Xdg(QStringLiteral(".config/autostart"));
    case sfTemplates: return Xdg(QStringLiteral("Templates"));
    case sfFavorites:
    case sfRecent:
    case sfSendTo: return Home();
    case sfDesktop:
    case sfManual:
    case sfDesktopDir:
    default: return Standard(QStandardPaths::DesktopLocation);
  }
}

QString TSHBrowseForFolderEx::SpecialRoot(TRootFolder Folder) {
  // The desktop holds the whole tree.
  if (Folder == rfDesktop || Folder == rfManual || Folder == rfDrives) return QStringLiteral("/");
  // The cast needs both enumerations to keep the same order: rfRecent and sfRecent are both 6.
  return SpecialFolder(static_cast<TSelectFolder>(Folder));
}

void TSHBrowseForFolderEx::DoSelectionChanged(QWidget* Wnd, const std::string& Path, std::string& ShowText,
                                              TOKButtonState& OKButtonState) {
  if (OnSelectionChanged) OnSelectionChanged(*this, Wnd, Path, ShowText, OKButtonState);
}

void TSHBrowseForFolderEx::SelectionChanged(const QString& OsPath) {
  if (!FDialog) return;
  const QFileInfo info(OsPath);
  // Paths are handed over whole, however long.
  const std::string path = info.isDir() ? QtPathToProgramPath(QDir::cleanPath(info.absoluteFilePath()))
                                        : std::string();
  std::string showText;
  // With no handler set these starting values stand: no text, and OK left alone.
  TOKButtonState state = obsDefault;
  DoSelectionChanged(FDialog, path, showText, state);
  const bool showPath = Has(Options, sboStatusTextAndShowPath);
  FDialog->StatusLabel()->setText(SjisToQString(showPath ? path : showText));
  // The path option wins over the handler's text; with neither status option the label appears
  // only if the handler gave a text.
  FDialog->StatusLabel()->setVisible(showPath || Has(Options, sboStatusText) || !showText.empty());
  // obsDefault leaves OK to the dialog's own judgement.
  FDialog->OkForbidden = state == obsDisabled;
  // OkForbidden must already be up to date here: enabling the button raises EnabledChange, and an
  // old ban would make the filter disable it again.
  if (state != obsDefault) {
    if (auto* box = FDialog->findChild<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) b->setEnabled(state == obsEnabled);
  }
}

void TSHBrowseForFolderEx::Place() {
  if (!FDialog) return;
  if (ShowStyle == TShowStyle::ssCenterScreen) {
    const QScreen* s = FDialog->screen() ? FDialog->screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect work = s->availableGeometry();
    FDialog->move((work.width() - FDialog->width()) / 2, (work.height() - FDialog->height()) / 3);
  } else if (ShowStyle == TShowStyle::ssClient) {
    QWidget* owner = FDialog->parentWidget();
    if (owner && owner->window()) FDialog->move(owner->window()->mapToGlobal(QPoint(0, 0)));
  }
}

bool TSHBrowseForFolderEx::Execute() {
  FFolderName.clear();
  FDisplayName.clear();
  QString start;
  if (SelectFolder == sfManual) start = UsableFolder(SelectFolderName);
  // A manual name that is empty or not an existing folder also ends here; SpecialFolder answers
  // sfManual with the desktop folder.
  if (start.isEmpty()) start = SpecialFolder(SelectFolder);
  QString root;
  if (RootFolder == rfManual) root = UsableFolder(RootFolderName);
  if (root.isEmpty()) root = SpecialRoot(RootFolder);
  if (root.isEmpty()) return false;
  QWidget* owner = QApplication::activeWindow();
  TFolderBrowserDialog dialog(owner, root);
  // For example, start "/" with root /home/u/Documents opens at the root.
  if (!dialog.UnderRoot(start)) start = root;
  dialog.setWindowTitle(SjisToQString(Caption));
  dialog.setDirectory(start);
  FDialog = &dialog;
  connect(&dialog, &QFileDialog::currentChanged, this, [this](const QString& P) { SelectionChanged(P); });
  connect(&dialog, &QFileDialog::directoryEntered, this, [this](const QString& P) { SelectionChanged(P); });
  dialog.adjustSize();
  Place();
  // The directory was set before the signals were connected, so the first report is made by hand;
  // the status text and OK are then right before the dialog appears.
  SelectionChanged(start);
  const bool chosen = dialog.exec() == QDialog::Accepted;
  FDialog = nullptr;
  if (!chosen) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  const QFileInfo info(QDir::cleanPath(files.first()));
  FFolderName = QtPathToProgramPath(info.absoluteFilePath());
  // The folder "/" has no file name, so its whole path becomes the display name.
  FDisplayName = QStringToSjis(info.fileName().isEmpty() ? info.absoluteFilePath() : info.fileName());
  if (owner) owner->activateWindow();
  return true;
}
