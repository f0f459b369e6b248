#pragma once
// A label that changes its colours and font style while the mouse is over it. The
// hover look shows only while the label is enabled, visible and its window active.

#include <QFont>
#include <QLabel>
#include <cstdint>

#include "platform/system_colors.h"

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;

class TJLabel : public QLabel {
public:
  explicit TJLabel(QWidget* Parent = nullptr);

  TColor OnMoveBColor = clBtnFace;    // background while hovered
  TColor OffMoveBColor = clBtnFace;   // background otherwise
  TColor OnMoveFColor = clHighlight;  // text colour while hovered
  TColor OffMoveFColor = clWindowText;
  TFontStyles OnStyles = 0;           // font style while hovered
  bool OnEnabled = true;  // the hover effect is on

  bool Hovering() const { return FHovering; }
  bool Tracking() const { return FTracking; }
  TColor Color() const { return FColor; }
  TColor FontColor() const { return FFontColor; }

  // A mouse move at (X, Y) in client coordinates, as the label handles it.
  void MouseMoved(int X, int Y);

protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  void ApplyLook(TColor Back, TColor Fore, bool Hover);

  bool FHovering = false;
  // The label follows the mouse from its first move over it until the mouse leaves
  // (the platform's capture of the mouse).
  bool FTracking = false;
  TColor FColor = clBtnFace;
  TColor FFontColor = clWindowText;
};
