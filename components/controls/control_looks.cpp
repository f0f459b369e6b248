// Control looks from the settings and the placement helpers.
#include "components/controls/control_looks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include "components/controls/s_check_box.h"
#include "model/environment/main_settings.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {
// Gives a null image when the setting is off, the file name is empty, or the file is missing or
// cannot be read as a picture; callers take null as no wallpaper.
QImage PanelWallpaper() {
  QImage picture;
  const std::string& file = ScreenSettings.ButtonWallpaperFile;
  if (ScreenSettings.ButtonWallpaperShown && !file.empty() && FileExists(file))
    picture.load(QString::fromStdString(ProgramPathToOsPath(file)));
  return picture;
}

// A null picture brings back the application's own brushes and stops the automatic fill. Both
// roles are set because scroll area viewports usually paint with Base, while plain panels paint
// with Window.
void SetBackground(QWidget& W, const QImage& Picture) {
  QPalette pal = W.palette();
  pal.setBrush(QPalette::Window, Picture.isNull() ? QApplication::palette().brush(QPalette::Window) : QBrush(Picture));
  pal.setBrush(QPalette::Base, Picture.isNull() ? QApplication::palette().brush(QPalette::Base) : QBrush(Picture));
  W.setAutoFillBackground(!Picture.isNull());
  W.setPalette(pal);
}

void SetEntryColour(QWidget& W, bool Enabled) {
  W.setEnabled(Enabled);
  QPalette pal = W.palette();
  // Without a colour group, setColor fills the role for active, inactive and disabled alike, so
  // the button face also shows while the control is disabled.
  pal.setColor(QPalette::Base, QApplication::palette().color(Enabled ? QPalette::Base : QPalette::Button));
  W.setPalette(pal);
}
}  // namespace

TFrameType GetShineButtonFrameType() { return ScreenSettings.ButtonFlat ? ftFlatFrame : ftEnclosedFrame; }

void ApplyButtonLook(QWidget& Form, TFrameType FrameType) {
  // The controls carry no meta-object of their own: found as widgets, told apart by type.
  for (QWidget* w : Form.findChildren<QWidget*>()) {
    if (auto* c = dynamic_cast<TSCheckBox*>(w)) c->SetTransparent(true);
    if (auto* b = dynamic_cast<TShineSpeedButton*>(w)) {
      b->SetFrameType(FrameType);
      b->SetTransparent(ScreenSettings.ButtonTransparent);
    }
  }
}

void ApplyPanelWallpaper(QWidget& Panel) { SetBackground(Panel, PanelWallpaper()); }

void ApplyGridWallpaper(QAbstractScrollArea& Grid) {
  // Both widgets are cleared first, so an earlier wallpaper does not linger once the setting is
  // off; a new picture then goes on the viewport alone.
  SetBackground(Grid, QImage());
  SetBackground(*Grid.viewport(), QImage());
  const QImage picture = PanelWallpaper();
  if (!picture.isNull()) SetBackground(*Grid.viewport(), picture);
}

void EnableHisCombo(QComboBox& Combo, bool Enabled) { SetEntryColour(Combo, Enabled); }
void EnableCalcEdit(QLineEdit& Edit, bool Enabled) { SetEntryColour(Edit, Enabled); }

bool IconFileToBitmap(QImage& Bitmap, const std::string& FileName) {
  const int size = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize) : 32;
  // Made and filled before the checks, so a caller that gets false still holds a white square of
  // the icon size.
  Bitmap = QImage(size, size, QImage::Format_RGB888);
  Bitmap.fill(Qt::white);
  if (!FileExists(FileName)) return false;
  const QIcon icon(QString::fromStdString(ProgramPathToOsPath(FileName)));
  const QPixmap pm = icon.pixmap(size, size);
  if (pm.isNull()) return false;
  QPainter p(&Bitmap);
  p.drawPixmap(0, 0, pm);
  return true;
}

void FitRectToDesktop(QRect& R, const QRect& Desktop) {
  // With a desktop 1920 wide starting at 0, a rectangle at left -50 and 2000 wide is cut to 1910,
  // then moved to 10, and so ends flush with the right edge.
  if (R.width() > Desktop.width()) R.setWidth(Desktop.width() - 10);
  if (R.height() > Desktop.height()) R.setHeight(Desktop.height() - 10);
  if (R.left() < Desktop.left() || R.left() >= Desktop.left() + Desktop.width()) R.moveLeft(Desktop.left() + 10);
  if (R.top() < Desktop.top() || R.top() >= Desktop.top() + Desktop.height()) R.moveTop(Desktop.top() + 10);
}

void PopupAtCursor(QMenu& Menu) { Menu.popup(QCursor::pos()); }
