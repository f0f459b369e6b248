#pragma once
// Saving and restoring the places of the main window's tool bars and tool windows in a
// settings section, nine keys per window (its name followed by "_Dock", "_Pos", "_Row",
// "_Left", "_Top", "_Width", "_Height", "_FloatingWidth", "_RollUpState"), and enabling
// a control together with everything inside it.
//
// The docks of the layout keys are the main window's four tool-bar areas: "Dock_T",
// "Dock_L", "Dock_R" and "Dock_B"; an empty dock name is a floating window. A row is
// a line of tool bars in its area (the lines are separated by breaks), the position
// the pixel offset along it: Qt packs a line itself, so on reading the positions only
// order the tool bars of a line. The tool windows are the tool bars and dock widgets
// whose parent is the main window, in creation order.

#include <string>

class QMainWindow;
class QSize;
class QWidget;
class TIniFile;

// The largest size a floating tool window restored from the settings takes: the
// desktop's (every screen together) at W's screen, at most 20000 pixels a side. A
// damaged file's tool window of 20000 by 20000 pixels took a picture of 1.6 GB to paint.
QSize LargestWindowSize(const QWidget& W);

// Restores every tool window from the keys of Section; a missing key keeps the
// window's current value. A floating window's left and top are shifted by (DX, DY)
// (the left and top of the monitor that shows the main window). The keys of
// "TB_SubNum", the old name of "TB_17", are read for it when "TB_SubNum_Left" exists.
void LoadToolbarLayout(QMainWindow& Main, const TIniFile& Ini, const std::string& Section, int DY, int DX);

// Deletes the nine "TB_SubNum" keys, then writes the nine keys of every tool window.
void SaveToolbarLayout(QMainWindow& Main, TIniFile& Ini, const std::string& Section);

// Sets the enabled state of every widget inside Control, at every depth (Control
// itself keeps its state).
void EnableControlTree(QWidget& Control, bool Enabled);
