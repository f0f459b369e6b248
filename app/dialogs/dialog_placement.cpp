/*
 * Puts a dialog back where its section of formpos.ini says, and writes that section. The size is
 * settled and limited first, because centring and limiting the position both depend on it. Saving
 * leaves the stored rectangle alone while the dialog is maximized or minimized, so the last normal
 * one stays in the file.
 */
#include "app/dialogs/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

// The name is appended directly, so SettingsDir has to end with its separator.
std::string FormPosIniName() { return SettingsDir.empty() ? std::string() : SettingsDir + "formpos.ini"; }

void RestoreDialogPlacement(QWidget& Dialog, const std::string& Section, int DefaultWidth, int DefaultHeight) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  int state = 0, cw = 0, ch = 0, left = -1, top = -1;
  if (const std::string name = FormPosIniName(); !name.empty()) {
    TIniFile ini(name);
    state = ini.ReadInteger(Section, "State", 0);
    left = ini.ReadInteger(Section, "Left", -1);
    top = ini.ReadInteger(Section, "Top", -1);
    cw = ini.ReadInteger(Section, "ClientWidth", 0);
    ch = ini.ReadInteger(Section, "ClientHeight", 0);
    if (cw <= 0 || ch <= 0) cw = ini.ReadInteger(Section, "Width", 0), ch = ini.ReadInteger(Section, "Height", 0);
  }
  if (cw <= 0 || ch <= 0) cw = DefaultWidth, ch = DefaultHeight;
  constexpr int Margin = 10;
  // On a desktop 1024 wide the width ends up between 50 and 1004. The inner max keeps the bounds
  // in order on a tiny desktop, as std::clamp requires.
  cw = std::clamp(cw, 50, std::max(50, desk.width() - 2 * Margin));
  ch = std::clamp(ch, 50, std::max(50, desk.height() - 2 * Margin));
  // A negative coordinate counts as not stored and is replaced by the centred one.
  if (left < 0) left = desk.left() + (desk.width() - cw) / 2;
  if (top < 0) top = desk.top() + (desk.height() - ch) / 2;
  left = std::clamp(left, desk.left() + Margin, std::max(desk.left() + Margin, desk.right() + 1 - Margin - cw));
  top = std::clamp(top, desk.top() + Margin, std::max(desk.top() + Margin, desk.bottom() + 1 - Margin - ch));
  // A stored 1 (minimized) is not restored: the dialog opens with its normal rectangle.
  if (state == 2) {
    Dialog.setWindowState(Qt::WindowMaximized);
    return;
  }
  Dialog.resize(cw, ch);
  Dialog.move(left, top);
}

void SaveDialogPlacement(const QWidget& Dialog, const std::string& Section, TIniFile& Ini) {
  const int state = Dialog.isMaximized() ? 2 : Dialog.isMinimized() ? 1 : 0;
  if (state == 0) {
    Ini.WriteInteger(Section, "Left", Dialog.x());
    Ini.WriteInteger(Section, "Top", Dialog.y());
    Ini.WriteInteger(Section, "ClientWidth", Dialog.width());
    Ini.WriteInteger(Section, "ClientHeight", Dialog.height());
  }
  Ini.WriteInteger(Section, "State", state);
}
