#pragma once
// Cursor numbers as the program uses them (the negative numbers of the standard
// cursors, positive numbers for the program's own), and setting them on widgets.

#include <QCursor>

class QWidget;

enum : int {
  crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -5,
  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
  crHandPoint = -21, crSizeAll = -22,
};

// The program's own cursors, registered once at start under their numbers.
void RegisterCursor(int Id, const QCursor& Cursor);
// The cursor for a number (unknown numbers give the arrow).
QCursor CursorFromId(int Id);

// The number last set on the widget with SetWidgetCursor (crDefault when none).
int WidgetCursorId(const QWidget* Widget);
// Sets the widget's cursor. Qt shows a changed widget cursor at once, so the nudge of
// the mouse that Windows needed for that is not done here.
void SetWidgetCursor(QWidget* Widget, int Id);
