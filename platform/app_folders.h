#pragma once
// Where the program and its user live: the user's configuration and data folders
// (the application-data folders of the settings), the program's own folder, the
// folder holding the files the installation ships (BASE_ENV, Kivad_ENV ...), the
// user's name and whether the user is the administrator.
//
// Every folder is a program path (Shift-JIS, Windows form) with a trailing delimiter,
// or "" when it cannot be had.

#include <string>

// $XDG_CONFIG_HOME, else $HOME/.config (the per-user application-data folder).
// Relative values are ignored, as the XDG rules ask.
std::string UserConfigFolder();
// $XDG_DATA_HOME, else $HOME/.local/share (the shared application-data folder).
std::string UserDataFolder();
// $XDG_STATE_HOME, else $HOME/.local/state: what a program keeps between its runs on a
// disk that survives a reboot, but that is not worth a backup (the undo snapshots).
std::string UserStateFolder();

// The folder of the running program file.
std::string ExecutableFolder();

// The environment variable that names the installation's data folder (tests and
// development builds set it).
constexpr const char* InstallDataDirVariable = "KIVADO_DATA_DIR";
// The installation's data folder: $KIVADO_DATA_DIR when set; else the first of
// <program folder>/data, <program folder>/../share/kivado, and a "data" folder of a
// parent of the program folder (a development build inside the source tree) that
// holds BASE_ENV; else the program folder itself.
std::string InstallDataFolder();
// The same search from a given program folder (an operating-system path), without the
// variable.
std::string InstallDataFolderFrom(const std::string& ProgramOsFolder);

// The login name of the user running the program.
std::string CurrentUserName();
// The administrator is the effective user 0.
bool IsAdministrator();
