#pragma once
// Small makers of the main window's menu items and tool buttons, shared by the files
// that build its menus and bars.

#include <QKeySequence>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QWidget;
class TShineSpeedButton;

// A menu item with a Shift-JIS caption that runs Handler.
QAction* AddMenuAction(QMenu* Menu, const std::string& Text, std::function<void()> Handler,
                       const QKeySequence& Keys = QKeySequence());
// A tool button 24 pixels high with a caption and a hint.
TShineSpeedButton* MakeButton(QWidget* Parent, const std::string& Caption, const std::string& Hint, int Width);
