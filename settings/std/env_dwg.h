#pragma once
// The DWG converter dialog: the standard converter or a converter program the user
// names, through which the drawing program reads and writes DWG files.

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFEnvDWG : public QDialog {
public:
  explicit TFEnvDWG(QWidget* Owner);

  QRadioButton *RB_DWG1 = nullptr, *RB_DWG2 = nullptr;
  QLabel* lbl_file = nullptr;
  QLineEdit* E_File = nullptr;
  QPushButton *btnfile = nullptr, *btnPaperChg = nullptr, *btnPaperDel = nullptr;
  // The file chooser: FileName starts as the edit's text; true when a file was chosen.
  // Tests replace it.
  std::function<bool(std::string& FileName)> OpenDialog1;

  void RB_DWG1Click();
  void btnfileClick();
  void btnPaperChgClick();
};
