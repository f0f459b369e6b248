#pragma once
// Handlers of the main window that each do one thing: the overview's menu switch, close
// box and keys; the scanner items of the import menu; the further settings program,
// the manual and the web page; fitting the data to the paper; text replacement from a
// list file; and the re-reading of external references.
//
// They live on a helper object owned by the main window (made once at start by
// Bind), so that their state and event filters need no members of the main window.

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QDockWidget;
class QMenu;
class TFCadMain;
class TQPaintBox;

class TMainTools : public QObject {
public:
  explicit TMainTools(TFCadMain& Main);
  // Makes the menu items and binds the overview's and the message strip's events.
  void Bind();

  // --- Overview window ---
  void PMK_UPVIEWClick();
  void tw97OverClose();
  void pntOverKeyDown(std::uint16_t Key);
  void pntOverKeyUp(std::uint16_t Key);

  // --- Scanner (SANE through scanimage) ---
  void N12Click();  // choose the source
  void N11Click();  // scan one page and hand it to the paste command
  // The source chosen with N12 in this run; "" until one was chosen.
  std::string ChosenScanSource;

  // --- Settings programs, help and web page ---
  void PMK_ENVEXClick();
  void HELP2Click();
  void MsgSCR1Click();

  // --- Tool commands ---
  void N44Click();
  void PMK_TextRepClick();
  void btnreloadClick();

  QAction* PMK_UPVIEW = nullptr;
  QAction* N11 = nullptr;
  QAction* N12 = nullptr;
  QAction* HELP2 = nullptr;
  QAction* N44 = nullptr;
  QAction* PMK_TextRep = nullptr;
  QAction* btnreload = nullptr;  // hidden: reachable only by its name

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QDockWidget* Overview() const;
  QMenu* TopMenu(const char* Title) const;
  TFCadMain& Main;
  QObject* WatchedOverview = nullptr;
  QObject* WatchedStrip = nullptr;
};

// The helper object of the main window (made by the main window's start).
TMainTools& MainTools(TFCadMain& Main);

// Re-reads the current drawing's external references from their files, reports those
// that failed and records one undo generation.
void ReloadExternalRefs(TFCadMain& Main);

// The web addresses of section "WEB" of the main settings file: key "ホームページ" the
// program's page, "会員登録ページ" the member registration page. Only http and https
// addresses count; anything else, and a missing key, is "" (nothing is opened).
std::string ConfiguredWebAddress(const char* Key);
