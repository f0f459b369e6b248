#pragma once
// The main window's look: the menus drawn by the program and the gradient they use,
// and the mouse cursors of the settings folder.

#include <QProxyStyle>
#include <cstdint>
#include <string>

class QPainter;
class QRect;

// Fills Rect with a gradient from the Windows colour From to To (0x00BBGGRR): one line
// of one pixel per step along the width (Horizontal) or the height, each channel
// From + i * (To - From) / n with integer division. Equal colours fill plainly.
void FillGradientRect(QPainter& Canvas, const QRect& Rect, std::int32_t From, bool Horizontal, std::int32_t To);

// The menu items drawn by the program: the selected item on a gradient from FFC1C1 to
// 800000 in a grey frame with white text, the others on a gradient from F5F5F5 to the
// button face; captions from x = 38, the shortcut text right-aligned ending 15 pixels
// before the item's right edge, the item's image at x = 8.
class TMenuItemStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                   const QWidget* Widget) const override;
  QSize sizeFromContents(ContentsType Type, const QStyleOption* Option, const QSize& Size,
                         const QWidget* Widget) const override;
};

// A cursor file in the public CUR layout (type 2, the hot spot in the directory entry):
// the cursor and its hot spot; false for a missing or damaged file.
bool LoadCursorFile(const std::string& FileName, QImage& Image, int& HotX, int& HotY);
bool ParseCursorBytes(const std::uint8_t* Data, std::size_t Size, QImage& Image, int& HotX, int& HotY);
