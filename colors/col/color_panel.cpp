/*
 * Shows a colour as a filled panel and turns mouse events into callbacks and into drags between
 * panels. A left press only calls OnMouseDown; the panel never arms itself, so a drag starts only
 * if BeginDrag has been called from outside. The source's number travels as decimal text in the
 * mime data, and SourceOf checks it on enter, on move and again at the drop, which ends in
 * OnDragDrop on the target.
 */
#include "colors/col/color_panel.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

const char* const TColorPanel::MimeType = "application/x-kivado-color-panel";

TColor QColorToColor(const QColor& Color) {
  // Red goes in the low byte: red 255, green 128, blue 0 gives 0x0080FF.
  return static_cast<TColor>((Color.blue() << 16) | (Color.green() << 8) | Color.red());
}

TColorPanel::TColorPanel(int Number, QWidget* Parent) : QFrame(Parent), FNumber(Number) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  // The colour is the palette's Window brush, which Qt fills in for a child widget only with this
  // on.
  setAutoFillBackground(true);
  setAcceptDrops(true);
  SetColor(0);
}

void TColorPanel::SetColor(TColor Value) {
  FColor = Value;
  // A disabled panel still shows its colour; only its frame tells it apart.
  QPalette p = palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(g, QPalette::Window, ColorToQColor(Value));
  setPalette(p);
  update();
}

QMimeData* TColorPanel::DragData() const {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(MimeType), QByteArray::number(FNumber));
  return data;
}

int TColorPanel::SourceOf(const QMimeData* Data) {
  if (!Data || !Data->hasFormat(QString::fromLatin1(MimeType))) return 0;
  bool ok = false;
  const int n = Data->data(QString::fromLatin1(MimeType)).toInt(&ok);
  return ok && n > 0 ? n : 0;
}

void TColorPanel::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && OnMouseDown) {
    // Stored before the callback, as the drag distance is measured from here.
    PressAt = Event->position().toPoint();
    OnMouseDown(*this);
  }
  QFrame::mousePressEvent(Event);
}

void TColorPanel::mouseMoveEvent(QMouseEvent* Event) {
  if (!Armed || !(Event->buttons() & Qt::LeftButton)) return QFrame::mouseMoveEvent(Event);
  if ((Event->position().toPoint() - PressAt).manhattanLength() < QApplication::startDragDistance()) return;
  // Disarmed before exec, which runs its own event loop, so that later moves cannot start a second
  // drag.
  Armed = false;
  ++DragsStarted;
  auto* drag = new QDrag(this);
  drag->setMimeData(DragData());
  QPixmap swatch(16, 16);
  swatch.fill(ColorToQColor(FColor));
  drag->setPixmap(swatch);
  drag->exec(Qt::CopyAction);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* Event) {
  Armed = false;
  QFrame::mouseReleaseEvent(Event);
}

void TColorPanel::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return QFrame::mouseDoubleClickEvent(Event);
  Armed = false;
  if (OnDblClick) OnDblClick(*this);
}

void TColorPanel::dragEnterEvent(QDragEnterEvent* Event) {
  if (SourceOf(Event->mimeData()) > 0) Event->acceptProposedAction();
}

void TColorPanel::dragMoveEvent(QDragMoveEvent* Event) {
  if (SourceOf(Event->mimeData()) > 0) Event->acceptProposedAction();
}

void TColorPanel::dropEvent(QDropEvent* Event) {
  const int source = SourceOf(Event->mimeData());
  if (source <= 0) return;
  Event->acceptProposedAction();
  // A panel dropped on itself is reported too, with its own number as the source.
  if (OnDragDrop) OnDragDrop(*this, source);
}
