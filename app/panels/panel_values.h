#pragma once
// Reading and writing the value of a numeric control of the option panels, whatever
// kind of control it is (numeric edit, edit box, combo box), and the other small state
// the host sets on controls it finds by name.

#include <string>

class QWidget;

// The control's text (Shift-JIS); empty for a control without one.
std::string ControlText(const QWidget* Control);
void SetControlText(QWidget* Control, const std::string& Text);
// The value of a numeric edit; for other controls their text read as a number
// (Fallback when it is none).
double ControlValue(const QWidget* Control, double Fallback = 0.0);
// Numeric edits take the value; other controls its shortest text.
void SetControlValue(QWidget* Control, double Value);
// Checked, down or on, as the control's kind has it.
bool ControlChecked(const QWidget* Control);
void SetControlChecked(QWidget* Control, bool Checked);
// Window colour when enabled, button face when not (the look of the panels' edits).
void SetEditEnabledLook(QWidget* Control, bool Enabled);
