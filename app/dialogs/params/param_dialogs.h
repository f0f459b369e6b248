#pragma once
// The parameter dialogs of the operations on the selection: rotation and mirroring,
// translation and scaling. Each is filled by SetParams, shown modally and read back by
// GetParams; OK closes with 1, cancel (also Esc) with 2, copy with 6. All three carry
// the repeat count (1..999, a fraction rounded half up).

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;
class TRxCalcEdit;
class TSUpDown;

// What the three share: the buttons and the repeat count.
class TParamForm : public QDialog {
public:
  TParamForm(const char* Caption, int ClientWidth, int ClientHeight);

  QPushButton* SB_Ok = nullptr;
  QPushButton* SB_Cancel = nullptr;
  QPushButton* SB_Copy = nullptr;
  QLabel* Label1 = nullptr;
  TRxCalcEdit* EB_CopySu = nullptr;
  TSUpDown* UD_Kaisu = nullptr;

  // The modal result: 1 OK, 2 cancel, 6 copy.
  int ShowModal() { return exec(); }
  void reject() override { done(2); }

  std::int32_t CopyCount() const;
  void SetCopyCount(std::int32_t Count);
  void UD_KaisuClick();
  void EB_CopySuChange();

protected:
  // A numeric edit of the dialog at (X, Y).
  TRxCalcEdit* NumEdit(const char* Name, int X, int Y, int Width, const char* Format);
  QLabel* Caption(const char* Name, const char* Text, int X, int Y, int Width = 100);
  QRadioButton* Radio(const char* Name, const char* Text, int X, int Y, int Width = 110);
};

class TFDlgRot : public TParamForm {
public:
  TFDlgRot();
  QRadioButton* RB_0[6] = {};  // RB_01 .. RB_05 as 1..5
  TRxCalcEdit* EB_Deg = nullptr;
  QLabel* LB_01a = nullptr;

  void SetParams(std::uint8_t Mode, std::int32_t CopyCount, double Angle);
  void GetParams(std::uint8_t& Mode, double& Angle, std::int32_t& CopyCount) const;
  void RB_01Click();
};

class TFDlgMove : public TParamForm {
public:
  TFDlgMove();
  TRxCalcEdit* EB_MovX = nullptr;
  TRxCalcEdit* EB_MovY = nullptr;
  TRxCalcEdit* EB_MovDist = nullptr;
  TRxCalcEdit* EB_MovDeg = nullptr;

  void SetParams(double DX, double DY, double Dist, double Angle, std::int32_t CopyCount);
  void GetParams(double& DX, double& DY, double& Dist, double& Angle, std::int32_t& CopyCount) const;
  // Leaving X or Y: the distance and direction of (X, Y); leaving the distance or the
  // angle: X and Y from them.
  void EB_MovXYExit();
  void EB_MovDistDegExit();
};

class TFDlgRatio : public TParamForm {
public:
  TFDlgRatio();
  QRadioButton* RB_01 = nullptr;
  QRadioButton* RB_02 = nullptr;
  QLabel *LB_01 = nullptr, *LB_01a = nullptr, *LB_02 = nullptr, *LB_02a = nullptr, *LB_03 = nullptr, *LB_03a = nullptr;
  TRxCalcEdit* EB_Ratio = nullptr;
  TRxCalcEdit* EB_YRatio = nullptr;
  TRxCalcEdit* EB_XRatio = nullptr;

  // The factors (percent / 100).
  void SetParams(std::uint8_t Mode, double Ratio, double XRatio, double YRatio, std::int32_t CopyCount);
  void GetParams(std::uint8_t& Mode, double& Ratio, double& XRatio, double& YRatio, std::int32_t& CopyCount) const;
  void RB_01Click();
};

// The value of a dialog's numeric edit with what is typed so far taken in; a text that
// is no finite number keeps the last value.
double DialogEditValue(TRxCalcEdit* Edit);
