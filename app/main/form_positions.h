#pragma once
// The window-state file "formpos.ini" of the settings folder: what the program keeps
// between runs beside its settings. The main window reads it at start and writes it when
// it closes; without a settings folder nothing is read or written.

class TFCadMain;
class TIniFile;
class TMainLink;

// Save false reads the file into the program's state and Main, true writes that state.
void ExchangeFormPosIni(TMainLink& Main, bool Save);
// The same on the file's contents already open; the caller updates the file.
void ExchangeFormPosIni(TIniFile& Ini, TMainLink& Main, bool Save);

// The measuring unit factor as read from the file: 1, 0.1 or 0.001; any other value
// (a damaged or foreign entry) gives 1.
double SaneMeasureUnitFactor(double Factor);

// The dimension command's keys: [INPUT] "SunDist", the prefixes and suffixes of the ten
// dimension kinds ([CadSunpoFMoji] "前置寸法1".., [CadSunpoRMoji] "後付寸法1"..) and
// [SubCmd] "Sunpo" (the last sub-mode less 24). A distance that is no finite number
// reads as 10, a sub-mode outside 24..31 as 24.
void ExchangeDimensionKeys(TIniFile& Ini, TMainLink& Main, bool Save);

// The main window's own keys: read once at its start (after the default bounds are in
// place; a missing file takes the wide tool-bar template) and written when it closes.
// With "フォーム位置保持" off no bounds, state, shape or tool-bar keys are written.
void LoadFormPos(TFCadMain& Main);
void SaveFormPos(TFCadMain& Main);
