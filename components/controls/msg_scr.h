#pragma once
// The message strip of the main window: one line of text that scrolls from right to
// left, two pixels per tick. The text is drawn once into a strip bitmap (as wide as
// the text, or as the panel when the text is shorter, plus half the font size); the
// strip starts at the right edge and starts there again once it has left the panel.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <string>

#include "platform/system_colors.h"

class TMsgSCR : public QWidget {
public:
  explicit TMsgSCR(QWidget* Parent = nullptr);

  const std::string& Msg() const { return FMsg; }
  void SetMsg(const std::string& Value);
  bool Show() const { return FShow; }
  void SetShow(bool Value);
  int Interval() const { return ScrollTimer.interval(); }
  void SetInterval(int Value) { ScrollTimer.setInterval(Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);

  int ScrollX() const { return FScrollX; }
  int StripWidth() const { return FStripWidth; }
  bool Scrolling() const { return ScrollTimer.isActive(); }
  // One tick of the scroll timer.
  void ScrollStep();

  void setVisible(bool Visible) override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void BuildStrip();
  void StartScroll();
  void StopScroll() { ScrollTimer.stop(); }
  bool ShownAndEnabledUpToTop() const;

  std::string FMsg;
  bool FShow = false;
  TColor FColor = clBtnFace;
  TColor FFontColor = clWindowText;
  QImage ScrollStrip;
  int FStripWidth = 0;
  int FScrollX = 0;
  bool Moved = false;
  QTimer ScrollTimer;
};
