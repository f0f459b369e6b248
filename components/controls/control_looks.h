#pragma once
// The looks that the settings give the program's controls: the frame and transparency
// of the gradient speed buttons, transparent check boxes, the button-panel wallpaper
// on panels and grids, the colours of enabled and disabled entry controls, and the
// small placement helpers the windows share.

#include <QRect>
#include <string>

#include "components/controls/shine_speed_button.h"

class QAbstractScrollArea;
class QComboBox;
class QImage;
class QLineEdit;
class QMenu;
class QWidget;

// ftFlatFrame with "ボタンフラット", else ftEnclosedFrame.
TFrameType GetShineButtonFrameType();
// Every TSCheckBox inside Form becomes transparent; every TShineSpeedButton takes
// FrameType and the transparency of "ボタン透過".
void ApplyButtonLook(QWidget& Form, TFrameType FrameType);
// The picture of "ボタン壁紙ファイル名" as the background when "ボタン壁紙表示SW" is on
// and the file exists; otherwise the background is cleared.
void ApplyPanelWallpaper(QWidget& Panel);
void ApplyGridWallpaper(QAbstractScrollArea& Grid);
// Enabled with the window colour, disabled with the button face.
void EnableHisCombo(QComboBox& Combo, bool Enabled);
void EnableCalcEdit(QLineEdit& Edit, bool Enabled);
// A 24-bit bitmap of the system icon size with the icon file drawn at (0, 0); false
// (the bitmap cleared to that size) when the file gives no icon.
bool IconFileToBitmap(QImage& Bitmap, const std::string& FileName);
// A width or height beyond the desktop becomes the desktop's less 10; a left or top
// outside it becomes the desktop's left or top plus 10.
void FitRectToDesktop(QRect& R, const QRect& Desktop);
// Shows the menu at the mouse position.
void PopupAtCursor(QMenu& Menu);
