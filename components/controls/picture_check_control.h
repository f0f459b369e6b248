#pragma once
// What the two picture check boxes share: the state, the caption, the press that
// toggles, and the geometry and drawing of box and caption.
//
// A left press on an enabled box inverts Checked and repaints at once, then reports
// OnMouseDown; presses of other buttons, and presses on a disabled box, are ignored
// entirely. OnClick comes with the release inside the box; each click of a double click
// toggles and reports once.

#include <QWidget>
#include <functional>
#include <string>

#include "components/controls/check_pictures.h"
#include "components/controls/control_types.h"
#include "platform/system_colors.h"

// Where box and caption stand in the rectangle R: the 16 x 16 box 2 pixels from the
// left edge with the caption 22 pixels in, or with BoxRight the box 18 pixels from
// the right edge and the caption 2 pixels in; both centred vertically.
struct TCheckLayout {
  QPoint Box;
  QRect Caption;
};
TCheckLayout CheckBoxLayout(const QRect& R, bool BoxRight, QSize CaptionSize);

class TPictureCheckControl : public QWidget {
public:
  using TNotifyEvent = std::function<void(TPictureCheckControl& Sender)>;
  using TMouseEvent = std::function<void(TPictureCheckControl& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TPictureCheckControl& Sender, TShiftState Shift, int X, int Y)>;

  bool Checked() const { return FChecked; }
  // Stores and repaints; no click event.
  void SetChecked(bool Value);
  TImageType ImageType() const { return FImageType; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value);

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

protected:
  explicit TPictureCheckControl(QWidget* Parent);

  // Called after a press has toggled the box and repainted it.
  virtual void Toggled() {}

  // The caption drawn left- and top-aligned at Rect with a clear background, engraved
  // (highlight one pixel down and right, shadow on top) when disabled.
  void DrawCaption(QPainter& P, const QRect& Rect, TColor Colour) const;
  void DrawBox(QPainter& P, QPoint At, TCheckPicture Picture) const;
  QSize CaptionSize() const;
  const QString& CaptionText() const { return FCaptionText; }

  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void changeEvent(QEvent* Event) override;

  TImageType FImageType = igCrossRed;

private:
  // The press of a left click: toggles and reports; false when the press is ignored.
  bool Press(QMouseEvent* Event);

  bool FChecked = false;
  std::string FCaption;
  QString FCaptionText;
  TColor FColor = clBtnFace;
  TColor FFontColor = clWindowText;
  bool ClickPending = false;
};
