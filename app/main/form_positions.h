#pragma once
// The window-state file "formpos.ini" of the settings folder: what the program keeps
// between runs beside its settings. The main window reads it at start and writes it when
// it closes; without a settings folder nothing is read or written.

class TMainLink;

// Save false reads the file into the program's state and Main, true writes that state.
void ExchangeFormPosIni(TMainLink& Main, bool Save);

// The measuring unit factor as read from the file: 1, 0.1 or 0.001; any other value
// (a damaged or foreign entry) gives 1.
double SaneMeasureUnitFactor(double Factor);
