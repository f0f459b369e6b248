// The folder chooser run modally and driven from the event loop: where it opens, what
// cancel and OK leave, the event's hold on OK, the root, and long paths.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

#include "components/dialogs/folder_browser.h"
#include "components/dialogs/modal_driver.h"
#include "platform/program_path.h"

namespace {

// Picked by role rather than caption, so the wording or language of the button does not matter.
// Null means the box holds no button with the accept role.
QAbstractButton* OkButton(QFileDialog& D) {
  auto* box = D.findChild<QDialogButtonBox*>();
  for (QAbstractButton* b : box->buttons())
    if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b;
  return nullptr;
}

// Qt works with the system's paths and the browser with the program's, so both the names given to
// it and the names expected back pass through this conversion.
std::string Program(const QString& Os) { return OsPathToProgramPath(Os.toStdString()); }

// As the user enters a folder.
void Enter(QFileDialog& D, const QString& Folder) {
  D.setDirectory(Folder);
  // Emitted after the move, so a handler of the signal already finds the dialog in the new folder.
  emit D.directoryEntered(Folder);
}

TEST(FolderBrowserTest, AMissingManualFolderOpensOnTheDesktopAndCancelLeavesNothing) {
  TSHBrowseForFolderEx browser;
  browser.SelectFolder = sfManual;
  browser.SelectFolderName = Program(QStringLiteral("/no/such/folder/anywhere"));
  QString opened;
  // Set up before Execute, which returns when the dialog has closed: the timer started here fires
  // inside the modal loop and runs the action there.
  kvtest::WhenModalShows<TFolderBrowserDialog>([&](TFolderBrowserDialog& D) {
    opened = D.directory().absolutePath();
    D.reject();
  });
  EXPECT_FALSE(browser.Execute());
  EXPECT_EQ(opened, TSHBrowseForFolderEx::SpecialFolder(sfDesktop));
  EXPECT_TRUE(browser.FolderName().empty());
  EXPECT_TRUE(browser.DisplayName().empty());
}

TEST(FolderBrowserTest, TheEventKeepsOkDisabledAndSeesWholeLongPaths) {
  QTemporaryDir tmp;
  // Six 99-byte names: a path of more than 600 bytes, beyond the old fixed buffers.
  QString deep = tmp.path();
  // Each round adds a slash and 99 copies of one letter, 600 bytes in all, and the last folder is
  // named with 99 times "f", the DisplayName expected below.
  for (int i = 0; i < 6; ++i) deep += QLatin1Char('/') + QString(99, QLatin1Char('a' + i));
  ASSERT_TRUE(QDir().mkpath(deep));
  ASSERT_GT(deep.toUtf8().size(), 600);
  TSHBrowseForFolderEx browser;
  browser.SelectFolder = sfManual;
  browser.SelectFolderName = Program(deep);
  browser.Options = 1 << sboStatusText;
  std::vector<std::string> seen;
  bool forbid = true;
  browser.OnSelectionChanged = [&](TSHBrowseForFolderEx&, QWidget*, const std::string& Path, std::string& Text,
                                   TOKButtonState& Ok) {
    seen.push_back(Path);
    Text = "状態";
    // Ok is left alone once forbid is cleared, so the later accept works only if an earlier
    // refusal does not carry over to the next event.
    if (forbid) Ok = obsDisabled;
  };
  bool disabledWhileForbidden = false, stillOpen = false;
  kvtest::WhenModalShows<TFolderBrowserDialog>([&](TFolderBrowserDialog& D) {
    // The dialog opened on deep, so going out first makes the entry into deep a real change of
    // folder.
    Enter(D, tmp.path());
    Enter(D, deep);
    disabledWhileForbidden = !OkButton(D)->isEnabled();
    D.accept();  // refused while the event forbids it
    stillOpen = D.isVisible();
    forbid = false;
    // Clearing forbid changes a local variable and nothing in the dialog; entering folders again
    // runs the handler with the new value.
    Enter(D, tmp.path());
    Enter(D, deep);
    D.accept();
  });
  ASSERT_TRUE(browser.Execute());
  EXPECT_TRUE(disabledWhileForbidden);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(browser.FolderName(), Program(deep));
  EXPECT_EQ(browser.DisplayName(), std::string(99, 'f'));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), Program(deep));
}

TEST(FolderBrowserTest, TheUserStaysUnderTheRoot) {
  QTemporaryDir tmp;
  ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("inner")));
  TSHBrowseForFolderEx browser;
  browser.RootFolder = rfManual;
  browser.RootFolderName = Program(tmp.path());
  browser.SelectFolder = sfDrives;  // "/" lies outside: the root is taken
  QString first, afterEscape;
  kvtest::WhenModalShows<TFolderBrowserDialog>([&](TFolderBrowserDialog& D) {
    first = D.directory().absolutePath();
    // The dialog really is moved to "/" here, so the path read next shows whether the signal
    // brought it back.
    Enter(D, QStringLiteral("/"));
    afterEscape = D.directory().absolutePath();
    D.reject();
  });
  EXPECT_FALSE(browser.Execute());
  EXPECT_EQ(first, QDir(tmp.path()).absolutePath());
  EXPECT_EQ(afterEscape, QDir(tmp.path()).absolutePath());
}

}  // namespace
