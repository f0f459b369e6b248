#pragma once
// What the installer's helper library does for an install script: the settings
// generation an installation holds, and the take-over marks ("ENVSW" of each settings
// folder's "kivver.ini" and the installation's "BASE_ENV\info.txt") that the drawing
// program's start-up reads. Settings are kept per user; the folders are those of the
// invoking user's ".logs" list and the user's own settings folder. Only real settings
// folders (IsRealSettingsFolder) are ever written into.

#include <cstdint>
#include <string>
#include <vector>

// Results of CopyEnvFolders besides 0 (done).
constexpr int CopyEnvNoInstallation = -1;  // the installation folder does not exist
constexpr int CopyEnvWriteFailed = -2;     // a mark or the list could not be written

// The user's configuration folder (with delimiter, "" when the system names none);
// true: every user may mark the settings folders of their own list.
bool GetUserEnvFolder(std::string& Folder);
// The leading decimal digits of Text as a number; 0 when none or too large.
std::int32_t LeadingDigitsToInt(const std::string& Text);
// The folders of the ".logs" list (file order, empty entries dropped), then the user's
// own settings folder when it is not listed and holds "Kivad.ini".
void CollectEnvFolders(std::vector<std::string>& List);

// The settings generation of InstallFolder: the leading number of "Version" in
// BASE_ENV\kivver.ini, else in Kivad_ENV\kivver.ini; else, when either folder holds
// Kivad.inb, 1 when some listed settings folder is of generation 1 and 0 otherwise;
// else -1.
int EnvGeneration(const std::string& InstallFolder);
// Marks the settings folders for take-over (mode letter "A" 0, "B" 1, "C" 2 and all
// users; scope "A" this user only, anything else all users) and records the choice in
// InstallFolder's BASE_ENV\info.txt. Creates an empty ".logs" list when there is none.
int CopyEnvFolders(const std::string& InstallFolder, const std::string& ModeLetter, const std::string& ScopeLetter);
