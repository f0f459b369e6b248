#pragma once
// The window-state file "formpos.ini" of the settings folder: what the program keeps
// between runs beside its settings. The main window reads it at start and writes it when
// it closes; without a settings folder nothing is read or written.

// Save false reads the file into the program's state, true writes that state.
void ExchangeFormPosIni(bool Save);
