#pragma once
// The desktop shell's services: opening a document or address with its default
// program, the trash, the user's special folders, and the confirmation questions the
// Windows shell asked itself during file operations.

#include <functional>
#include <string>

// Opens a file (program path) or an address ("http://...", "mailto:...") with the
// desktop's default program. True when the desktop accepted the request.
bool OpenWithDesktop(const std::string& FileOrUrl);
// While a hook is set (tests set one), OpenWithDesktop hands every request to it instead
// of the desktop and answers what the hook answers. An empty hook restores the desktop.
using TDesktopOpenHook = std::function<bool(const std::string& FileOrUrl)>;
void SetDesktopOpenHook(TDesktopOpenHook Hook);

// Moves a file or folder to the user's trash (freedesktop.org trash). False when the
// trash cannot take it; the entry is then left where it is, never deleted for good.
bool MoveToTrash(const std::string& Path);

enum class TSpecialFolder {
  Desktop,       // XDG desktop folder
  Favorites,     // none here: ""
  Documents,     // XDG documents folder
  ProgramsMenu,  // $XDG_DATA_HOME/applications
  SendTo,        // none here: ""
  StartMenu,     // $XDG_DATA_HOME/applications
  System,        // "\usr\bin", where the system's programs are
  Temp,          // the private temporary folder
  Windows,       // "\usr"
};
// Program path without a trailing delimiter; "" for a folder this system has not.
std::string SpecialFolderPath(TSpecialFolder Folder);

// The shell asked before overwriting or deleting when not told otherwise. The
// application installs a handler that asks the user (through its message box); without
// one, or when tests install none, every question is answered "no", so nothing is
// overwritten or deleted that was not asked for silently.
using TConfirmHandler = std::function<bool(const std::string& Question)>;
void SetFileConfirmHandler(TConfirmHandler Handler);
bool ConfirmFileOperation(const std::string& Question);
