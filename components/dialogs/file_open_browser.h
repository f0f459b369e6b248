#pragma once
// The open command's file browser: several drawings chosen at once in the program's
// own (non-native) file dialog, with the scale the chosen files are read at (always
// 1/1 here) and whether texts follow it.

#include <QFileDialog>
#include <string>
#include <vector>

struct TFileOpenAnswer {
  bool TextScale = false;  // "↑文字列に反映する"
  double Scale = 1.0;
  std::int32_t Denominator = 1;
};

class TFileOpenBrowser : public QFileDialog {
public:
  TFileOpenBrowser(QWidget* Parent, const std::string& StartFolder);
  // The chosen files as program paths.
  std::vector<std::string> ChosenFiles() const;
};

// Shows the browser; false when nothing was chosen. Files receives the choices in the
// order of the dialog.
bool ShowFileOpenBrowser(QWidget* Owner, bool ExternalRef, const std::string& StartFolder,
                         std::vector<std::string>& Files, TFileOpenAnswer& Answer);
