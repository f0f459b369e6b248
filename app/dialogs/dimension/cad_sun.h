#pragma once
// "寸法詳細": the dialog that edits the dimension detail record: the value text with its
// prefix and suffix and text type, and either the manual style (terminator kinds and
// sizes, fixed extension-line length, extension-line pattern) or a display of the
// drawing settings the dimensions take instead. Made for one call: SetDimData fills it,
// ShowModal shows it, GetDimData stores it back after OK.

#include <QDialog>
#include <cstdint>
#include <string>

#include "model/dimensions/dimension_detail.h"
#include "model/environment/draw_data.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFCad_Sun : public QDialog {
public:
  explicit TFCad_Sun(QWidget* Parent = nullptr);

  // The current drawing's text types; entries 1 .. 255 fill the text-type list.
  TTextStyleTable TextStyles{};
  // 1: the value text is the command's and cannot be edited here.
  std::uint8_t ValueLocked = 0;

  // Mode 1 locks the serial-notation controls, mode 2 the value text.
  void SetDimData(std::uint8_t Mode, const TSunpoDTL& Rec);
  // The fields without a control here (Keta, KihonOnly, KihonSun) are left alone, and
  // so is a field whose text is not a number.
  void GetDimData(TSunpoDTL& Rec) const;
  // 1 for OK, 2 for cancel.
  int ShowModal();

  // --- Controls ---
  QComboBox* CB_SunL = nullptr;
  QLineEdit* EB_SunNum = nullptr;
  QLineEdit* EB_SunR = nullptr;
  QLabel* LV_SunNum = nullptr;  // the value text's caption
  QLabel* LB_Plus1 = nullptr;
  QLabel* LB_Plus2 = nullptr;
  QComboBox* CB_TextType = nullptr;
  QCheckBox* CHB_M = nullptr;
  QGroupBox* GB_DTLMan = nullptr;
  QGroupBox* GB_DTLIni = nullptr;
  QComboBox* CB_EndSize1 = nullptr;
  QComboBox* CB_End1 = nullptr;
  QToolButton* SB_Chain = nullptr;
  QComboBox* CB_End2 = nullptr;
  QComboBox* CB_EndSize2 = nullptr;
  QCheckBox* CHB_AsiFix = nullptr;
  QLabel* LB_AsiLen = nullptr;
  QLineEdit* EB_SunAsi = nullptr;
  QLabel* LB_AsiMm = nullptr;
  QLabel* LB_Pattern = nullptr;
  QComboBox* CB_Sun = nullptr;
  QComboBox* CB_End = nullptr;
  QLabel* LB_YaAng = nullptr;
  QLabel* LB_YaDai = nullptr;
  QLabel* LB_RTomeDai = nullptr;
  QLabel* LB_HIK = nullptr;
  QLabel* LB_FIX = nullptr;
  QLabel* LB_Hojyo = nullptr;
  QLabel* LB_Uki = nullptr;
  QLabel* LB_CLr = nullptr;
  QLabel* LB_Tuki = nullptr;
  QComboBox* CB_SunPtn = nullptr;
  QCheckBox* CHB_HK = nullptr;
  QLineEdit* EB_SunMEJI = nullptr;
  QPushButton* BT_OK = nullptr;
  QPushButton* BT_Cancel = nullptr;

  // The line of one text type in the text-type list (" ①[ 高さ:2.5mm x 幅:自動 ]").
  static std::string TextTypeLine(std::int32_t No, const TIni_MojiSyu& Style);

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void BuildValueGroup();
  void BuildManualGroup();
  void BuildSettingsGroups();
  void BuildHiddenControls();
  void FillTextTypes();
  void ShowSettings();
  void CHB_MClick();
  void CHB_AsiFixClick();
  // The fixed-length edit open only with both switches on; otherwise the pattern that
  // goes with an unfixed length.
  void ApplyAsiRule();

  std::int32_t FormTag = 0;
  std::string EntryText;  // an edit's text when it got the focus, for Esc
};
