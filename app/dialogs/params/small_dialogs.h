#pragma once
// Small windows of the program: the criteria of the duplicate-line removal, the numeric
// origin of a drawing area and the about box. Each is made by its caller for one use.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSaNumEdit;

// Which attributes must agree for two elements to be duplicates. OK ("確定") closes
// with 1, cancel (also Esc) with 2.
class TFOverLap : public QDialog {
public:
  TFOverLap();
  QGroupBox* GroupBox1 = nullptr;
  QCheckBox *Ck_Layer = nullptr, *Ck_Color = nullptr, *Ck_Pen = nullptr;
  QPushButton *BB_SaveEnd = nullptr, *BB_CancelEnd = nullptr;

  int ShowModal() { return exec(); }
  void reject() override { done(2); }
  bool GetLayerCheck() const;
  bool GetColorCheck() const;
  bool GetPenCheck() const;
  void SetLayerCheck(bool On);
  void SetColorCheck(bool On);
  void SetPenCheck(bool On);
};

// The origin of the write area, typed absolute (from the sheet's 0, 0) or relative to
// the current origin. OK closes with 1, cancel with 2.
class TFCadGenten : public QDialog {
public:
  TFCadGenten();
  QRadioButton *RB1 = nullptr, *RB2 = nullptr;
  TSaNumEdit *SE_X = nullptr, *SE_Y = nullptr;
  QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
  // The current origin in the dialog's millimetres, set by the caller before showing.
  double OriginX = 0, OriginY = 0;

  int ShowModal() { return exec(); }
  void reject() override { done(2); }
  bool IsAbsolute() const;
  void SetAbsolute(bool Absolute);
  double GetX() const;
  void SetX(double Value);
  double GetY() const;
  void SetY(double Value);
  // The edits for the choice: the origin when absolute, 0 and 0 when relative.
  void FillEdits();

protected:
  void showEvent(QShowEvent* Event) override;

private:
  int FormTag = 0;
};

// The about box: the program's name and version; "閉じる" closes it with 1.
class TFCad_Ver : public QDialog {
public:
  explicit TFCad_Ver(QWidget* Owner = nullptr);
  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  int ShowModal() { return exec(); }
};
