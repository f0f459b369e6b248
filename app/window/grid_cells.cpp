/*
 * Reads and writes the text, image and flags of table cells by row and column. Writers go through
 * one helper that makes a missing item, while readers leave the table as it is and answer with an
 * empty value. A cell keeps its image twice: as a number under a data role of its own, which later
 * calls compare and read back, and as the icon drawn once from that number and then shared.
 */
#include "app/window/grid_cells.h"

#include <QPainter>
#include <QPixmap>
#include <QTableWidget>
#include <array>

#include "platform/codepage.h"

namespace {
constexpr int ImageRole = Qt::UserRole + 1;

QPixmap DrawImage(int Image) {
  QPixmap p(14, 14);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  switch (Image) {
    case GridImage::Shown:  // an open eye
      g.setPen(QPen(QColor(0, 0, 128), 1.2));
      g.setBrush(Qt::white);
      g.drawEllipse(QRectF(1, 4, 12, 6));
      g.setBrush(QColor(0, 0, 128));
      g.drawEllipse(QRectF(5, 5, 4, 4));
      break;
    case GridImage::Hidden:  // a closed eye
      g.setPen(QPen(QColor(128, 128, 128), 1.2));
      g.drawLine(QPointF(1, 7), QPointF(13, 7));
      g.drawLine(QPointF(4, 7), QPointF(3, 10));
      g.drawLine(QPointF(10, 7), QPointF(11, 10));
      break;
    case GridImage::Locked:  // a closed padlock
    case GridImage::Unlocked: {
      const bool locked = Image == GridImage::Locked;
      const QColor c = locked ? QColor(160, 0, 0) : QColor(0, 128, 0);
      g.setPen(QPen(c, 1.4));
      g.setBrush(Qt::NoBrush);
      // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. Closed,
      // the shackle spans x 4 to 10, centred on the body's 3 to 11; open, it spans 7 to 13 and
      // overhangs the right side.
      g.drawArc(QRectF(locked ? 4 : 7, 1, 6, 8), 0, 180 * 16);
      g.setBrush(c);
      g.drawRect(QRectF(3, 6, 8, 6));
      break;
    }
    case GridImage::BaseScale:
    case GridImage::AreaScale:  // a ruler
      g.setPen(QPen(Image == GridImage::BaseScale ? QColor(0, 0, 160) : QColor(0, 120, 120), 1));
      g.setBrush(QColor(255, 255, 200));
      g.drawRect(QRectF(1, 4, 12, 6));
      // Ticks at x 3, 7 and 11 reach down to y 8, those at 5 and 9 to y 6.
      for (int x = 3; x < 13; x += 2) g.drawLine(QPointF(x, 4), QPointF(x, x % 4 == 3 ? 8 : 6));
      break;
    case GridImage::Current: {  // a pointing triangle
      g.setPen(Qt::NoPen);
      g.setBrush(QColor(200, 0, 0));
      const QPointF tri[3] = {{3, 2}, {12, 7}, {3, 12}};
      g.drawPolygon(tri, 3);
      break;
    }
    default:
      break;
  }
  return p;
}
}  // namespace

QIcon GridImageIcon(int Image) {
  // The image number is the index, so the size must stay one above the highest number, 22.
  static std::array<QIcon, 23> icons;
  // Keeps the index in range; 0 gets a null icon, which clears the cell's picture.
  if (Image < GridImage::Shown || Image > GridImage::Current) return QIcon();
  QIcon& i = icons[std::size_t(Image)];
  if (i.isNull()) i = QIcon(DrawImage(Image));
  return i;
}

QTableWidgetItem& GridCell(QTableWidget& Grid, int Row, int Col) {
  QTableWidgetItem* it = Grid.item(Row, Col);
  if (!it) {
    it = new QTableWidgetItem();
    // The grid owns the item from here on.
    Grid.setItem(Row, Col, it);
  }
  return *it;
}

std::string GridText(const QTableWidget& Grid, int Row, int Col) {
  const QTableWidgetItem* it = Grid.item(Row, Col);
  return it ? QStringToSjis(it->text()) : std::string();
}

void SetGridText(QTableWidget& Grid, int Row, int Col, const std::string& Text) {
  GridCell(Grid, Row, Col).setText(SjisToQString(Text));
}

void SetGridImage(QTableWidget& Grid, int Row, int Col, int Image) {
  QTableWidgetItem& it = GridCell(Grid, Row, Col);
  // The icon is made from the number alone. Icons never compare equal, so setting the
  // same one again would repaint the cell: the panels set every cell after each edit.
  const QVariant held = it.data(ImageRole);
  // A cell never given an image would also read as 0, hence the validity test.
  if (held.isValid() && held.toInt() == Image) return;
  it.setData(ImageRole, Image);
  it.setIcon(GridImageIcon(Image));
}

void SetGridFlags(QTableWidget& Grid, int Row, int Col, Qt::ItemFlags Flags) {
  QTableWidgetItem& it = GridCell(Grid, Row, Col);
  // Setting flags repaints the cell even when they are the same.
  if (it.flags() != Flags) it.setFlags(Flags);
}

int GridImageOf(const QTableWidget& Grid, int Row, int Col) {
  const QTableWidgetItem* it = Grid.item(Row, Col);
  return it ? it->data(ImageRole).toInt() : 0;
}
