/*
 * Switches a label between two looks as the mouse enters and leaves. Mouse moves and the leave
 * event both end in MouseMoved, which keeps the tracking and hovering flags and calls ApplyLook.
 */
#include "components/controls/j_label.h"

#include <QApplication>
#include <QMouseEvent>

TJLabel::TJLabel(QWidget* Parent) : QLabel(Parent) {
  // Without tracking Qt sends moves only while a button is held down.
  setMouseTracking(true);
  setAutoFillBackground(true);
  ApplyLook(OffMoveBColor, OffMoveFColor, false);
}

void TJLabel::ApplyLook(TColor Back, TColor Fore, bool Hover) {
  FColor = Back;
  FFontColor = Fore;
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ColorToQColor(Back));
  palette.setColor(QPalette::WindowText, ColorToQColor(Fore));
  setPalette(palette);
  QFont f = font();
  const TFontStyles styles = Hover ? OnStyles : 0;
  f.setBold(styles & fsBold);
  f.setItalic(styles & fsItalic);
  f.setUnderline(styles & fsUnderline);
  f.setStrikeOut(styles & fsStrikeOut);
  setFont(f);
}

void TJLabel::MouseMoved(int X, int Y) {
  if (!OnEnabled) return;
  if (!FTracking) {
    // Set before the window test, so the look is decided once per visit: a window activated under
    // a resting mouse does not light the label.
    FTracking = true;
    if (isEnabled() && isVisible() && window() == QApplication::activeWindow())
      ApplyLook(OnMoveBColor, OnMoveFColor, true);
  }
  const bool inside = X >= 0 && X <= width() && Y >= 0 && Y <= height();
  if (!inside && FHovering) {
    FHovering = false;
    ApplyLook(OffMoveBColor, OffMoveFColor, false);
    FTracking = false;
  } else if (inside && !FHovering) {
    FHovering = true;
  }
}

// The label takes its moves itself and passes none on.
void TJLabel::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint p = Event->position().toPoint();
  MouseMoved(p.x(), p.y());
  Event->accept();
}

// Leaving is the first move outside of a label that follows the mouse.
void TJLabel::leaveEvent(QEvent*) {
  // (-1, -1) lies outside any label size.
  if (FTracking) MouseMoved(-1, -1);
}
