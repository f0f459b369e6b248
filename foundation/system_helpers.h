#pragma once
// Small wrappers around the system that the drawing program and the settings programs
// use everywhere: key and mouse state, cursors, waiting with a live user interface,
// the shell, starting programs, the trash, fonts, the temporary folder, the system
// version and positions in text files. None keeps state between calls.
//
// Paths are program paths (Shift-JIS, Windows form; see platform/program_path.h).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font_faces.h"
#include "platform/shift_state.h"

class QWidget;
class TTextFile;

// True while the key or mouse button with this virtual-key code is held down.
bool IsKeyDown(int VirtualKey);
// Bits: 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle button (ssShift ... ssMiddle).
TShiftState GetShiftStateNow();

// Gives the control the cursor (a cursor number of platform/cursors.h); nothing happens
// when it has that cursor already. Windows showed a changed cursor only after the mouse
// moved, hence its hide-nudge-show dance with the cursor display counter; Qt shows the
// new cursor at once, so there is no counter to disturb and nothing to nudge.
void SetCursorNudged(QWidget* Control, int Cursor);

template <typename T>
void ChooseVariant(bool Condition, const T& A, const T& B, T& Result) {
  Result = Condition ? A : B;
}

// The path with one trailing delimiter (a "\" that is a Shift-JIS trail byte does not
// count as one).
std::string AddPathDelimiter(const std::string& Path);

// Lets the application's events through until more than Milliseconds have passed.
void WaitWithMessages(std::uint32_t Milliseconds);

// Opens a document or address with the desktop's default program.
bool ShellOpen(const std::string& FileName);

// Total size of the drive the path's first character names; -1 when the path is empty
// or does not start with an ASCII letter. There is one file tree here, so every drive
// letter gives the size of the root file system.
std::int64_t DiskSizeOfDrive(const std::string& Path);

// Deletes a file, a folder with its contents, or every entry that a pattern with "*"
// or "?" in its last part names. Mode 0: to the trash, silently; 1: to the trash after
// the question of the file-confirmation handler (platform/shell.h); 2: for good,
// silently; any other: for good after the question. True when every entry named is
// gone; false when the path names nothing, or an entry stays (the trash refused it, the
// question was answered no, or the deletion failed).
bool DeleteToRecycleBin(const std::string& Path, std::uint8_t Mode, QWidget* Wnd);

// Starts FileName with Params (a Windows command-line text, split by Windows' rules into
// an argument list; no shell is involved) in the folder Dir ("" for none). Without Wait:
// 0 once started. With Wait: events are processed every 100 ms until the program ends,
// then its exit code. A start failure gives its Windows error code (2 no such program,
// 5 not executable, 267 no such folder). A name ending in ".exe" that does not exist is
// tried without the extension, the form programs have here; a file that is no program
// is opened with its default program (no wait is possible then; 0, or 1155 when nothing
// opens it). ShowCmd (hidden, minimised) has no counterpart for Linux programs.
std::uint32_t ShellExecuteWait(QWidget* Wnd, const std::string& FileName, const std::string& Params,
                               const std::string& Dir, bool Wait, int ShowCmd);

// A face-name list entry with the 32-bit word attached to it.
struct TFontListEntry {
  std::string Name;
  std::uint32_t Data = 0;
};
// The font enumeration callback: adds the face (cut to the 31 bytes of a face-name
// field) unless it equals the last entry (case folded); the word is the font type, the
// character set shifted left 16 bits, 0x400 for fixed pitch, 0x200 for a vector font of
// type 0. Always true (continue).
bool AddFontName(const TFontFaceInfo& Font, std::vector<TFontListEntry>& List);
// Enumerates the available faces into the list through AddFontName.
void FillFontNameList(std::vector<TFontListEntry>& List);

// The private per-user temporary folder with its trailing delimiter: temporary files
// with fixed names never lie loose in a shared folder.
std::string GetTempDir();

// "major.minor" of the running system (the kernel), "" when unknown.
std::string GetOSVersionString();

// The name itself when it is an available face; otherwise "@ＭＳ ゴシック" for a vertical
// face (starting with "@"), else "ＭＳ ゴシック".
std::string ValidFontName(const std::string& FontName);

// Bytes consumed (reading) or written (writing) so far; 0 when the file is not open.
std::int64_t TextFilePos(const TTextFile& F);
// Size of the file behind an open text file; 0 when it is not open.
std::int64_t TextFileSize(const TTextFile& F);
