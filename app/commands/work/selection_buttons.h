#pragma once
// The host's buttons of the selection panels, which every command of the selection
// family sets at its start and finish: the pick-mode buttons (1 any element, 2 a line,
// 3 a text, 4 a dimension), the base-point and mirror buttons; the main window's
// pick-mode buttons of the selection palette; the items of the host's popups.

class QAction;
class QMenu;
class TFCadSub;
class TShineSpeedButton;

// The name of pick-mode button Mode (1..4).
const char* PickModeButtonName(int Mode);
// The host's button Name (nullptr only while the host has no such control yet).
TShineSpeedButton* SelectionButton(const TFCadSub& Host, const char* Name);
// Whether the host's button Name is down.
bool SelectionButtonDown(const TFCadSub& Host, const char* Name);
// The main window's pick-mode button Mode (those of the selection palette), never the host's.
TShineSpeedButton* MainPickButton(const TFCadSub& Host, int Mode);
void EnableMainPickButtons(const TFCadSub& Host);
// Item Name of the host's popup Menu (nullptr for no menu); a name the menu lacks
// stops the program.
QAction* PopupItem(QMenu* Menu, const char* Name);
// The controls every selection command's bar shows: the labels and bevels round the
// pick modes; the range pick's switch and the select all, none and invert buttons.
void ShowPickModeFrame(TFCadSub& Host);
void ShowPickRangeButtons(TFCadSub& Host);
// Runs the main window's edit menu item Name, enabled for the run when it is disabled.
void RunEditMenuItem(const TFCadSub& Host, const char* Name);
