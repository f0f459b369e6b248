#pragma once
// The folder chooser: a modal directory dialog that starts on a chosen folder, keeps
// the user inside a chosen root, reports every change of the selection to an event
// that may set a status text and enable or disable OK, and returns the chosen folder's
// path and display name. Special folders stand for the desktop's standard folders
// (the desktop folder, or the home folder without one); "My Computer" and the desktop
// as the top of the tree stand for the whole file tree ("/").

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QWidget;

enum TSelectFolder : std::uint8_t {
  sfDesktop, sfManual, sfDrives, sfDesktopDir, sfFavorites, sfPrograms, sfRecent, sfSendTo, sfStartMenu, sfStartup,
  sfTemplates,
};
enum TRootFolder : std::uint8_t {
  rfDesktop, rfManual, rfDrives, rfDesktopDir, rfFavorites, rfPrograms, rfRecent, rfSendTo, rfStartMenu, rfStartup,
  rfTemplates,
};
enum TSHBrowseOption : std::uint8_t {
  sboDontGoBelowDomain, sboReturnFSAncestors, sboReturnOnlyFSDirs, sboStatusTextAndShowPath, sboStatusText,
};
using TSHBrowseOptions = std::uint8_t;  // bit (1 << option)
// Scoped: the tool bars' scroll styles use the same short names.
enum class TShowStyle : std::uint8_t { ssNone, ssCenterScreen, ssClient };
enum TOKButtonState : std::uint8_t { obsDefault, obsEnabled, obsDisabled };

// The dialog while it is shown.
class TFolderBrowserDialog : public QFileDialog {
public:
  TFolderBrowserDialog(QWidget* Parent, const QString& Root);
  QLabel* StatusLabel() const { return Status; }
  // False when the folder lies outside the root.
  bool UnderRoot(const QString& Folder) const;
  const QString& Root() const { return RootFolder; }
  bool OkForbidden = false;

  void accept() override;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QString RootFolder;
  QLabel* Status = nullptr;
};

class TSHBrowseForFolderEx : public QObject {
public:
  using TSHBrowseEvent = std::function<void(TSHBrowseForFolderEx& Sender, QWidget* Wnd, const std::string& Path,
                                            std::string& ShowText, TOKButtonState& OKButtonState)>;
  explicit TSHBrowseForFolderEx(QObject* Owner = nullptr);

  TSelectFolder SelectFolder = sfDrives;
  std::string SelectFolderName;  // a program path, used with sfManual
  std::string Caption;
  TSHBrowseOptions Options = 1 << sboReturnOnlyFSDirs;
  TRootFolder RootFolder = rfDesktop;
  std::string RootFolderName;  // a program path, used with rfManual
  TShowStyle ShowStyle = TShowStyle::ssClient;
  TSHBrowseEvent OnSelectionChanged;

  // Modal; true when a folder was chosen. Results are cleared first.
  virtual bool Execute();
  const std::string& FolderName() const { return FFolderName; }    // the whole path (a program path)
  const std::string& DisplayName() const { return FDisplayName; }
  // The dialog while Execute runs, else null.
  TFolderBrowserDialog* Dialog() const { return FDialog; }

  // The OS folder a special folder stands for.
  static QString SpecialFolder(TSelectFolder Folder);
  static QString SpecialRoot(TRootFolder Folder);

protected:
  virtual void DoSelectionChanged(QWidget* Wnd, const std::string& Path, std::string& ShowText,
                                  TOKButtonState& OKButtonState);

private:
  void SelectionChanged(const QString& OsPath);
  void Place();
  std::string FFolderName, FDisplayName;
  QPointer<TFolderBrowserDialog> FDialog;
};
