#pragma once
// The north arrow of the compass-mark command: its direction (degrees counter-clockwise
// from the x axis, 90 up), its size (1..100 mm) and its pattern (1 or 2), with a live
// sketch on a small dial that also takes a direction by a click.

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFCad_Compass;

// The dial: paints the sketch of the arrow the dialog holds and takes clicks.
class TCompassDial : public QWidget {
public:
  TCompassDial(TFCad_Compass& Owner, QWidget* Parent);
  // How often the sketch was painted (tests).
  int Paints = 0;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;

private:
  TFCad_Compass& Owner;
};

class TFCad_Compass : public QDialog {
public:
  TFCad_Compass();

  QLineEdit* EB_KAK = nullptr;
  QLineEdit* EB_R = nullptr;
  QRadioButton* RB_1 = nullptr;
  QRadioButton* RB_2 = nullptr;
  QWidget* pnl_Base = nullptr;
  TCompassDial* PB = nullptr;
  QPushButton* BT_OK = nullptr;
  QPushButton* BT_Cancel = nullptr;

  // The dial's centre and radius in the paint box.
  static constexpr int DialCX = 50, DialCY = 50, DialR = 30;

  void SetCompassData(std::uint8_t Pattern, double Size, double Angle);
  void GetCompassData(std::uint8_t& Pattern, double& Size, double& Angle) const;
  // 1 OK, 2 cancel.
  int ShowModal() { return exec() == QDialog::Accepted ? 1 : 2; }

  double Angle = 90, Size = 15;
  std::uint8_t Pattern = 1;

  // The sketch of the arrow as it is now, drawn into a picture of the paint box.
  void PaintDial(class QPainter& P) const;
  // A click at (X, Y) of the paint box: the direction from the centre, in whole degrees.
  void DialClick(int X, int Y);
  void EB_KAKChange();
  void RB_1Click();
  void EB_RExit();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The remembered text of the edit that has the focus and whether the next click
  // selects its whole text.
  std::string Remembered;
  bool SelectOnClick = false;
};
