/*
 * Lets the user choose between two DWG converters and, for the second, name the program file. The
 * constructor fills the controls from DrawingSettings, the radio buttons switch the file row on
 * and off, and the file button passes the edit's text through the replaceable chooser. Only OK
 * writes the choice back, after checking the file when the second converter is selected;
 * cancelling leaves DrawingSettings as it was.
 */
#include "settings/std/env_dwg.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "settings/common/form_builders.h"

using namespace envform;

namespace {

// Lists the executable files (a converter has no ".exe" here), the folders to reach them.
bool ChooseExecutable(QWidget* Owner, std::string& FileName) {
  QFileDialog dialog(Owner, SjisToQString("コンバートツールの選択"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
  // The settings hold the path in the program's form, so it is converted for Qt here and converted
  // back after the choice.
  if (!FileName.empty()) dialog.selectFile(QString::fromStdString(ProgramPathToOsPath(FileName)));
  // FileName is assigned only after an accepted choice, so a cancelled dialog leaves the caller's
  // text as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = OsPathToProgramPath(dialog.selectedFiles().first().toStdString());
  return true;
}

// The text without the control characters and blanks at either end.
std::string TrimBlanks(const std::string& S) {
  // The bytes are compared unsigned because the lead bytes of Shift-JIS lie above 0x7F and would
  // be negative, and so count as blanks, where char is signed. Two blanks, "abc" and one blank
  // give b = 2 and e = 5, hence "abc"; a text of blanks alone ends with b equal to e and gives an
  // empty string.
  std::size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

}  // namespace

TFEnvDWG::TFEnvDWG(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("FEnvDWG"));
  setWindowTitle(SjisToQString("DWG設定"));
  setFixedSize(293, 168);
  auto* group = Group(this, "GB_DWG", "使用するDWGコンバートツール", 8, 6, 277, 72);
  RB_DWG1 = Radio(group, "RB_DWG1", "EveryDWG", 12, 20, 250);
  RB_DWG2 = Radio(group, "RB_DWG2", "ODA Teigha File Converter", 12, 44, 250);
  RB_DWG1->setChecked(true);
  lbl_file = Label(this, "lbl_file", "ファイル", 10, 90);
  E_File = Edit(this, "E_File", 60, 88, 190);
  SetHint(E_File, "ODA Teigha File Converterの実行ファイルを指定してください");
  btnfile = Button(this, "btnfile", "...", 254, 87, 30);
  btnPaperChg = Button(this, "btnPaperChg", "OK", 92, 130, 92, 28);
  btnPaperDel = Button(this, "btnPaperDel", "ｷｬﾝｾﾙ", 192, 130, 92, 28);
  OpenDialog1 = [this](std::string& FileName) { return ChooseExecutable(this, FileName); };
  for (QRadioButton* r : {RB_DWG1, RB_DWG2}) connect(r, &QRadioButton::clicked, this, [this] { RB_DWG1Click(); });
  connect(btnfile, &QPushButton::clicked, this, [this] { btnfileClick(); });
  connect(btnPaperChg, &QPushButton::clicked, this, [this] { btnPaperChgClick(); });
  connect(btnPaperDel, &QPushButton::clicked, this, &QDialog::reject);

  SetTextOf(E_File, DrawingSettings.DwgFile);
  (DrawingSettings.DwgType == 1 ? RB_DWG2 : RB_DWG1)->setChecked(true);
  // setChecked emits no clicked signal, so the file row is brought in line with the stored choice
  // here.
  RB_DWG1Click();
}

void TFEnvDWG::RB_DWG1Click() {
  const bool named = RB_DWG2->isChecked();
  lbl_file->setEnabled(named);
  EnableEdit(E_File, named);
  btnfile->setEnabled(named);
}

void TFEnvDWG::btnfileClick() {
  std::string name = TextOf(E_File);
  if (OpenDialog1 && OpenDialog1(name)) SetTextOf(E_File, name);
}

void TFEnvDWG::btnPaperChgClick() {
  if (RB_DWG2->isChecked()) {
    const std::string path = TrimBlanks(TextOf(E_File));
    // A folder is refused as well, since the converter must be a file. The dialog stays open after
    // the message and nothing has been stored yet.
    if (path.empty() || !FileExists(path) || DirectoryExists(path)) {
      CadMessageDlg("コンバートツールのファイルを指定してください。", mtError, {mbOK}, 0, this);
      return;
    }
  }
  DrawingSettings.DwgType = RB_DWG1->isChecked() ? 0 : 1;
  DrawingSettings.DwgFile = TextOf(E_File);
  accept();
}
