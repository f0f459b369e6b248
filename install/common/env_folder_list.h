#pragma once
// The settings folders the install helpers act on: the ".logs" list with the user's own
// folder, and the path helpers both helpers share. None of it needs a screen.

#include <string>
#include <vector>

// Blanks trimmed; "" stays ""; "X:" gets "\"; a text ending in a single-byte "\" is
// kept; anything else gets "\" (a "\" that is the trail byte of a double-byte
// character does not count).
std::string AddTrailingDelimiter(const std::string& Path);
// Blanks trimmed, then every trailing single-byte "\" removed.
std::string RemoveTrailingDelimiter(const std::string& Path);

// The user's own settings folder (configuration folder + "ZOQ\Kivado\Kivad_ENV\"),
// "" when the system names no configuration folder.
std::string OwnSettingsFolder();

// The user whose settings are removed or marked (the installing user's name in
// info.txt). Every user may act on their own settings: the list and the folders are
// the user's own, so there is no administrator test and no access list to grant.
std::string GetLoginUserName();

// The listed folders in file order (empty entries dropped), then the user's own
// settings folder when it is not listed (case-insensitive) and holds "Kivad.ini".
void ReadEnvFolderList(std::vector<std::string>& List);

// Whether Folder (a program path) is reached without a symbolic link on the way: no
// folder of the path is a link, except those on the way to the user's own
// configuration folder, which the user set up.
bool ReachedWithoutLinks(const std::string& Folder);

