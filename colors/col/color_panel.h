#pragma once
// A colour swatch of the colour settings program: a framed panel filled with one screen
// colour (a colour value 0x00BBGGRR). A left press arms a drag that begins once the
// mouse has moved by the platform's drag threshold with the button held; a drag carries
// the panel's number, and a panel dropped on reports the number of the panel dragged.

#include <QFrame>
#include <functional>

#include "platform/system_colors.h"

class QMimeData;

class TColorPanel : public QFrame {
public:
  using TPanelEvent = std::function<void(TColorPanel& Sender)>;
  using TDropEvent = std::function<void(TColorPanel& Target, int SourceNumber)>;

  // The format of a panel drag: the source panel's number as decimal text.
  static const char* const MimeType;

  TColorPanel(int Number, QWidget* Parent);

  int Number() const { return FNumber; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  // Arms a drag from the last left press; EndDrag disarms it.
  void BeginDrag() { Armed = true; }
  void EndDrag() { Armed = false; }
  bool DragArmed() const { return Armed; }
  // What a drag of this panel carries.
  QMimeData* DragData() const;
  // The number of the panel a drag's data names, 0 for data of no panel drag.
  static int SourceOf(const QMimeData* Data);
  // How many drags this panel started.
  int DragsStarted = 0;

  TPanelEvent OnDblClick, OnMouseDown;
  TDropEvent OnDragDrop;

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

private:
  int FNumber;
  TColor FColor = 0;
  bool Armed = false;
  QPoint PressAt;
};

// The colour value of a Qt colour (its red, green and blue).
TColor QColorToColor(const QColor& Color);
