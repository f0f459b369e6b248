#pragma once
// The placement of a resizable dialog in formpos.ini: one section per dialog with
// "State", "Left", "Top", "ClientWidth", "ClientHeight" (the outer "Width" and "Height"
// as fallback, then the given default size), centred by default and kept inside the
// desktop with 10-pixel margins.

#include <string>

class QWidget;
class TIniFile;

// The formpos.ini of the settings folder, empty before the settings are known.
std::string FormPosIniName();
void RestoreDialogPlacement(QWidget& Dialog, const std::string& Section, int DefaultWidth, int DefaultHeight);
// Writes the placement (position and size only in the normal state) into Ini, which
// the caller updates.
void SaveDialogPlacement(const QWidget& Dialog, const std::string& Section, TIniFile& Ini);
