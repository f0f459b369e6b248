#pragma once
// What the text commands keep in the window-state file "formpos.ini": the program-wide
// free-size text type and the height-width link ("FREETEXT"), continuous placing and
// the text base point ("SubCom"), the initial text type ("TextNo") and the leader's end
// symbol ("引き出し線").

class TIniFile;
class TMainLink;

// Save false reads the keys into Main, true writes them (and updates the file).
void ExchangeTextFormPos(TMainLink& Main, bool Save);
// The same on the file's contents already open; the caller updates the file.
void ExchangeTextFormPos(TIniFile& Ini, TMainLink& Main, bool Save);
