#pragma once
// The removal of the user's settings folders when the program is uninstalled: the
// folders named in the ".logs" list and the user's own settings folder, after one
// question, then the list is emptied. Only entries that are real settings folders
// (IsRealSettingsFolder) are ever deleted; links are never followed.
//
// The list is the invoking user's (under $XDG_DATA_HOME), so "all users" here are the
// settings folders this user's programs recorded.

#include <functional>
#include <string>
#include <vector>

#include "install/common/env_folder_list.h"

// Nothing and 0 when Path is neither an existing file nor folder; otherwise deletes it
// (mode 0 to the trash without asking, 1 to the trash, 2 for good without asking, other
// modes for good, asking) and gives 1 whatever the outcome.
int DeletePath(const std::string& Path, int Mode);

// Removes from the settings folder Folder the files a settings folder is made of
// (SettingsFilesIn), then its sub-folders "cursor" and "STD_T" and Folder itself when
// nothing else is left in them. Whatever else is there (a drawing, a folder of the
// user's, a link) stays where it is and is added to Left as a full program path.
void RemoveSettingsFiles(const std::string& Folder, std::vector<std::string>& Left);

// How the removal asks its one question and tells what it left: Ask gives mrYes or
// another answer, Tell shows a closing note.
struct TRemovalDialogue {
  std::function<int(const std::string& Question)> Ask;
  std::function<void(const std::string& Note)> Tell;
};

// The message box dialogue (CadMessageDlg).
TRemovalDialogue MessageBoxDialogue();

// The closing note for what stayed in the settings folders:
// "設定フォルダに設定以外のファイルが残っています: " and the paths in the system's form.
std::string LeftFilesNote(const std::vector<std::string>& Left);

enum class TRemovalOutcome { NothingToRemove, NotAsked, Declined, Removed };

// The question, the deletion and the emptied list, then the note on what stayed.
// NotAsked: the question could not be asked (Ask gave mrNone); nothing was removed.
TRemovalOutcome RemoveEnvFolders(const TRemovalDialogue& Dialogue = MessageBoxDialogue());

// The program: exactly one argument "-KVE" (any case) runs RemoveEnvFolders; any other
// command line does nothing. With a screen the question is a message box; without one
// (an uninstall script) it is asked on the terminal, and without a terminal the
// program says so on its error output and ends with 1, removing nothing. Returns the
// exit code.
int KveUnMain(int argc, char** argv);
