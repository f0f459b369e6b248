#pragma once
// What the option panel forms of the line, point and measuring commands share: the
// builders of their controls (each named, placed in a row of its container and given
// its design settings), the rubber band hidden and shown around a change it depends
// on, the focus handed back to the drawing, and the switch look.

#include <functional>
#include <initializer_list>
#include <string>

class QComboBox;
class QLabel;
class QWidget;
class TFCadMDI;
class TFCadSubPanel;
class TRxCalcEdit;
class TRxSwitch;
class TSCheckBox;
class TShineSpeedButton;

// Design-time sizes of one row of a panel.
constexpr int PanelRowHeight = 22;

// A container panel, hidden until a command moves it into a bar.
QWidget* MakePanelBox(QWidget* Parent, const char* Name, int Width);
QLabel* MakePanelLabel(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width);
// A numeric edit in the panels' display format.
TRxCalcEdit* MakeNumEdit(QWidget* Parent, const char* Name, int& X, int Width, int Tag = 0);
TRxSwitch* MakeSwitch(QWidget* Parent, const char* Name, int ToggleKey, const char* Hint, int& X);
// A tool button; GroupIndex 0 makes a plain button, others a toggle of that group
// that may be up.
TShineSpeedButton* MakeToolButton(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width,
                                  int Tag = 0, int GroupIndex = 0);
// The small drop-down button that opens a value history.
TShineSpeedButton* MakeHistoryButton(QWidget* Parent, const char* Name, int& X, int Tag);
QComboBox* MakeCombo(QWidget* Parent, const char* Name, int& X, int Width, bool Editable,
                     std::initializer_list<const char*> Items);
TSCheckBox* MakeCheckBox(QWidget* Parent, const char* Name, const char* Caption, int& X, int Width);
void SetHint(QWidget* Control, const char* Hint);
// The number typed into an edit so far (thousands separators allowed), for the
// handlers that follow every keystroke; the edit's value while the text is no number.
double TypedValue(const QWidget* Edit);

// The rubber band of the drawing window on the drawing area: hidden (false) before a
// change it depends on, shown (true) after it.
void ShowPreview(TFCadMDI* Drawing, bool Show);
void FocusDrawingArea(TFCadMDI* Drawing);

// A switch that turns numeric entry on enables its edit (window colour), its labels and
// its history button and gives the edit the focus; turned off, they are disabled and
// the edit takes the button face.
void SetEntryEnabled(TFCadSubPanel& Panel, std::initializer_list<const char*> Names, bool Enabled);

// The Enter, Esc and function keys of a panel edit reach Handler as the virtual-key
// number (Enter 13, F2 113 ...); a true result swallows the key.
void RelayPanelKeys(QWidget* Edit, std::function<bool(int VirtualKey)> Handler);
