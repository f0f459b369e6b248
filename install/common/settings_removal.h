#pragma once
// The removal of the user's settings folders when the program is uninstalled: the
// folders named in the ".logs" list and the user's own settings folder, after one
// question, then the list is emptied. Only entries that are real settings folders
// (IsRealSettingsFolder) are ever deleted; links are never followed.
//
// The list is the invoking user's (under $XDG_DATA_HOME), so "all users" here are the
// settings folders this user's programs recorded.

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

// Nothing and 0 when Path is neither an existing file nor folder; otherwise deletes it
// (mode 0 to the trash without asking, 1 to the trash, 2 for good without asking, other
// modes for good, asking) and gives 1 whatever the outcome.
int DeletePath(const std::string& Path, int Mode);

// The question, the deletion and the emptied list.
void RemoveEnvFolders();

// The program: exactly one argument "-KVE" (any case) runs RemoveEnvFolders; any other
// command line does nothing. Returns the exit code.
int KveUnMain(int argc, char** argv);
