#pragma once
// The export-options form: never shown itself, it lends its DXF panel to the save
// dialog while DXF or DWG is chosen. The panel holds the DXF version, whether vertical
// texts are split into single characters (offered for R12 only) and whether and how
// coordinates are rounded.

#include <QWidget>
#include <cstdint>

class QComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TRadioGroup;

class TFCadDialog01 : public QWidget {
public:
  explicit TFCadDialog01(QWidget* Owner = nullptr);

  QWidget* pnl_DXF = nullptr;
  QLabel* Label3 = nullptr;
  QRadioButton* RB_DXFR14 = nullptr;  // Tag 1
  QRadioButton* RB_DXFR12 = nullptr;  // Tag 2
  TRadioGroup* RG_DXFOUT = nullptr;
  QCheckBox* Chk_RndFlag = nullptr;
  QGroupBox* pnl_Rnd = nullptr;
  QComboBox* CB_Keta = nullptr;
  QComboBox* CB_Rnd = nullptr;

  void Chk_RndFlagClick();
  void RB_DXFR14Click(int SenderTag);
  bool GetRoundFlag() const;
  void SetRoundFlag(bool On);

  // The values the save command reads.
  std::uint8_t VersionCode() const;  // R12 0, R14 2, neither 0
  bool SplitVertical() const;        // "分解する" chosen
  std::uint8_t Digits() const;       // 5 when none is chosen
  std::uint8_t RoundMode() const;    // 0 when none or out of range
  void SetRoundMode(std::uint8_t Mode);
  void SetOutVersion(bool R14);
  void SetSplitVertical(bool Split);
  // Takes the panel back from wherever it was lent.
  void TakeBackPanel();
};
