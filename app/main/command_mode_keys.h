#pragma once
// The remembered variants of the trim and chamfer commands in section "SubCmd" of the
// window-state file "formpos.ini": each stored as its offset within the command's
// variants and read back plus it, so that a missing or foreign value gives the first.

class TIniFile;
class TMainLink;

// Save false reads the keys into Main, true writes them (and updates the file).
void ExchangeCommandModeKeys(TMainLink& Main, bool Save);
// The same on the file's contents already open; the caller updates the file.
void ExchangeCommandModeKeys(TIniFile& Ini, TMainLink& Main, bool Save);
