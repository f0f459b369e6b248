#pragma once
// The frame data dialogs: "図面枠デ－タ作成" (TFCadZwIn: one KVF file and the item names
// of zuwaku.ini) and "図面枠デ－タ選択" (TFCadZWSel: the frame folder's KVF files, to
// pick one for a paper, open one in the editor, or delete one). The drawing program and
// the settings program open them alike.

#include <QDialog>
#include <array>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/environment/frame_files.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QWidget;

// Shared by the two dialogs and their openers.
extern std::string ZuWakuEditName;       // frame to edit ("" new); the choice for the current paper
extern std::uint8_t ZuWakuPaperFilter;   // 0 all frames; 1..24 only that paper's, below "未設定"
extern std::uint8_t ZuWakuSelectTarget;  // with a filter: 0 into ZuWakuPaperNames, 1 into ZuWakuEditName
extern std::array<std::string, 25> ZuWakuPaperNames;  // per paper size number 1..24

// The grid's columns.
enum : int {
  ZwColName = 0, ZwColEnter, ZwColX, ZwColY, ZwColStyle, ZwColHeight, ZwColWidth, ZwColSpacing, ZwColFont,
  ZwColBase, ZwColAngle, ZwColColorUse, ZwColColor, ZwColPen, ZwColumnCount
};

class TFCadZwIn : public QDialog {
public:
  explicit TFCadZwIn(QWidget* Owner = nullptr);

  QComboBox* CB_PSize = nullptr;
  QLineEdit* EB_KVFName = nullptr;
  QCheckBox* CB_WAKU = nullptr;
  QWidget* Pnl_Waku = nullptr;
  QLineEdit* EB_DataName = nullptr;
  QPushButton* DataSan = nullptr;
  QCheckBox* CB_KOJI = nullptr;
  QTableWidget* SG_ZWText = nullptr;
  QLineEdit* EB_RowCount = nullptr;
  QSpinBox* UD_RowCount = nullptr;
  QCheckBox* CHB_ROT = nullptr;
  QPushButton* BB_OK = nullptr;
  QPushButton* BB_Can = nullptr;
  int Tag = 0;

  TZuwaku Copy;                // the editor's copy of the frame
  std::string FrameFolder;     // where the KVF files lie (the frame data folder)
  std::string SettingsFolder;  // where zuwaku.ini lies
  // The file the editor changes; set by the selection to the listed file, else
  // name + ".kvf".
  std::string EditFileName;

  void FormActivate();
  void ReadFrameData(const std::string& Name);
  bool WriteFrameData(const std::string& FileName);
  void BB_OKClick();
  void CB_PSizeChange();
  void EB_KVFNameChange();
  void EB_DataNameChange();
  void CB_WAKUClick();
  void CB_KOJIClick();
  void CHB_ROTClick();
  void EB_RowCountChange();
  void EB_RowCountExit();
  void DataSanClick();
  // The colour cell of a row takes a new colour (the colour dialog's choice).
  void SetRowColor(int Item, std::int32_t Color);

  // Shows the dialog modally (or hands it to ExecHook, which tests set) and returns the
  // result.
  int Run();
  static std::function<int(TFCadZwIn&)> ExecHook;

  static const char* const BasePointNames[9];
  static const char* const ColorUseNames[3];

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ShowCopy();
  void ShowSwitches();
  // Checks every cell; false (with its message shown and the cell selected) for the first
  // that holds no number.
  bool CheckCells();
  void GridToCopy();
  QStringList StyleLines() const;
  bool Updating = false;
};

class TFCadZWSel : public QDialog {
public:
  explicit TFCadZWSel(QWidget* Owner = nullptr);

  QTableWidget* SG1 = nullptr;
  QPushButton* SB_Del = nullptr;
  QPushButton* BB_OK = nullptr;
  QPushButton* BB_Can = nullptr;
  int Tag = 0;
  std::string FrameFolder;
  std::string SettingsFolder;

  void FormActivate();
  void ListFrames();
  void SG1DblClick();
  void SB_DelClick();
  // True when Row (grid row, 1 = the first below the header) may be chosen.
  bool ValidRow(int Row) const;
  // The listed entries, in list order.
  const std::vector<TFrameListEntry>& Listed() const { return Entries; }
  // Grid row of the first entry (1 without a filter, 2 below "未設定").
  int FirstEntryRow() const { return ZuWakuPaperFilter != 0 ? 2 : 1; }
  int CurrentRow() const;
  void SelectRow(int Row);
  int Run();
  static std::function<int(TFCadZWSel&)> ExecHook;

protected:
  void showEvent(QShowEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  std::vector<TFrameListEntry> Entries;
};
