#pragma once
// "用紙内固定位置記入項目設定": the title-block texts of a drawing, one row per item
// named in "zuwaku.ini" of the settings folder, and named presets of the texts kept as
// files "_JZ" + name + ".Ini" in the settings folder. The caller fills column 2 from
// the drawing's texts, shows the dialog modally and takes the texts back on OK.

#include <QDialog>
#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TFCadZwKmkIn : public QDialog {
public:
  explicit TFCadZwKmkIn(QWidget* Owner = nullptr);

  QTableWidget* SG_ZWText = nullptr;
  QLabel* Label32 = nullptr;
  QComboBox* CB_Init = nullptr;
  QPushButton* BB_IniSaveDtl = nullptr;  // Tag 1
  QPushButton* BB_IniDelDtl = nullptr;   // Tag 2
  QPushButton* BB_OK = nullptr;
  QPushButton* BB_Can = nullptr;
  int Tag = 0;

  // The grid's rows as the form counts them: row 0 the headers, rows 1..n the items.
  int RowCount() const;
  // Column 1 (names) and column 2 (texts) of item row Row (1..n).
  std::string Cell(int Col, int Row) const;
  void SetCell(int Col, int Row, const std::string& Text);

  void FormActivate();
  void LoadItemNames();
  void ListPresets();
  void LoadPreset(const std::string& Name);
  // False when the file could not be written (after the message).
  bool SavePreset(const std::string& Name);
  void BB_IniSaveDtlClick(int SenderTag);
  void CB_InitChange();

  // The input box of the preset name ("設定初期値ファイル登録"): false on cancel. Tests
  // put their own answer here.
  std::function<bool(std::string& Name)> AskPresetName;

protected:
  void showEvent(QShowEvent* Event) override;
};

// A preset name that stays a plain file name inside the settings folder: not empty,
// no path delimiter, no "..", no NUL, no control character, no leading dot.
bool IsSafePresetName(const std::string& Name);
