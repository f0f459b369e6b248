/*
 * Thin adapters from Windows-style calls to the platform layer: most functions pass straight
 * through, and the rest translate names, modes and results first. Starting a program first
 * separates documents and addresses from programs, then maps an ".exe" name to a local one, runs
 * it and folds the outcome into one number. Deleting turns a path or pattern into a list of
 * targets and handles them one by one. Font listing feeds each enumerated face through the
 * callback, which relies on the order of arrival to drop repeats.
 */
#include "foundation/system_helpers.h"

#include <cstdio>

#include "platform/cursors.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/program_path.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "platform/text_file.h"
#include "platform/virtual_keys.h"

namespace {

constexpr std::size_t cFaceNameBytes = 31;  // a 32-byte face-name field with its zero
constexpr std::uint32_t cErrorNoAssociation = 1155;

bool IsAsciiLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }

// Cuts at most Max bytes without splitting a double-byte character.
std::string CutBytes(const std::string& S, std::size_t Max) {
  // Walks whole characters from the start, because a trail byte can't be recognised on its own.
  // With Max 31 and sixteen double-byte characters, i stops at 30, since 30 + 2 exceeds 31. A lead
  // byte at the very end counts as one byte.
  std::size_t i = 0;
  while (i < S.size()) {
    const std::size_t n = IsSjisLeadByte(static_cast<unsigned char>(S[i])) && i + 1 < S.size() ? 2 : 1;
    if (i + n > Max) break;
    i += n;
  }
  return S.substr(0, i);
}

bool EndsWithExe(const std::string& Name) {
  return Name.size() > 4 && SameTextAscii(Name.substr(Name.size() - 4), ".exe");
}

// The program a Windows-style name stands for here.
std::string ProgramFor(const std::string& FileName) {
  if (EndsWithExe(FileName) && !FileExists(FileName)) {
    const std::string bare = FileName.substr(0, FileName.size() - 4);
    // A name without a folder is passed on bare even if no such file exists here, so "tool.exe"
    // becomes "tool". With a folder, the bare file must exist, otherwise the original name is
    // kept.
    if (FileExists(bare) || LastDelimiter(bare, true) == std::string::npos) return bare;
  }
  return FileName;
}

// A missing file is not a document, so it goes on to the program start, which reports the error.
bool IsDocument(const std::string& FileName) {
  if (FileName.find("://") != std::string::npos) return true;
  return FileExists(FileName) && !IsExecutableFile(FileName);
}

}  // namespace

bool IsKeyDown(int VirtualKey) { return IsVirtualKeyDown(VirtualKey); }

TShiftState GetShiftStateNow() { return ShiftStateNow(); }

void SetCursorNudged(QWidget* Control, int Cursor) {
  if (Control == nullptr || WidgetCursorId(Control) == Cursor) return;
  SetWidgetCursor(Control, Cursor);
}

std::string AddPathDelimiter(const std::string& Path) { return IncludeTrailingPathDelimiter(Path); }

void WaitWithMessages(std::uint32_t Milliseconds) { ProcessEventsFor(Milliseconds); }

bool ShellOpen(const std::string& FileName) { return OpenWithDesktop(FileName); }

std::int64_t DiskSizeOfDrive(const std::string& Path) {
  if (Path.empty() || !IsAsciiLetter(Path[0])) return -1;
  return FileSystemTotalBytes(std::string(1, PathDelim));
}

bool DeleteToRecycleBin(const std::string& Path, std::uint8_t Mode, QWidget* /*Wnd*/) {
  std::vector<std::string> targets;
  if (HasWildcard(Path)) {
    targets = FindMatchingFiles(Path, false);
  } else if (FileExists(Path) || DirectoryExists(Path)) {
    targets.push_back(Path);
  }
  if (targets.empty()) return false;
  bool allGone = true;
  for (const std::string& t : targets) {
    const std::string name = "\"" + ExtractFileName(ExcludeTrailingPathDelimiter(t)) + "\"";
    bool gone = false;
    switch (Mode) {
      case 0: gone = MoveToTrash(t); break;
      case 1: gone = ConfirmFileOperation(name + " をごみ箱に移動しますか？") && MoveToTrash(t); break;
      case 2: gone = DeleteTree(t); break;
      default: gone = ConfirmFileOperation(name + " を完全に削除しますか？") && DeleteTree(t); break;
    }
    // The entry is handled before this line, so one failure does not stop the remaining ones.
    allGone = allGone && gone;
  }
  return allGone;
}

std::uint32_t ShellExecuteWait(QWidget* /*Wnd*/, const std::string& FileName, const std::string& Params,
                               const std::string& Dir, bool Wait, int /*ShowCmd*/) {
  // Params, Dir and Wait have no effect on this path.
  if (IsDocument(FileName)) return OpenWithDesktop(FileName) ? 0 : cErrorNoAssociation;
  TProcessRequest r;
  r.Program = ProgramFor(FileName);
  r.Arguments = SplitCommandLine(Params);
  r.WorkingFolder = Dir;
  r.Wait = Wait;
  r.PollMs = 100;
  const TProcessResult res = RunProcess(r);
  switch (res.Outcome) {
    case TProcessOutcome::FailedToStart: return res.StartError;
    case TProcessOutcome::Started: return 0;
    case TProcessOutcome::Exited:
    case TProcessOutcome::Crashed: return res.ExitCode;
    case TProcessOutcome::TimedOut:
    case TProcessOutcome::Stopped: return cProcessCrashExitCode;
  }
  return 0;
}

bool AddFontName(const TFontFaceInfo& Font, std::vector<TFontListEntry>& List) {
  const std::string name = CutBytes(Font.FaceName, cFaceNameBytes);
  // Compared after the cut, so neighbouring long names with the same first 31 bytes merge, and the
  // first one's word stays. Equal names further apart are both kept.
  if (!List.empty() && SameFaceName(List.back().Name, name)) return true;
  // Type 4 with character set 128 gives 0x800004, and fixed pitch makes it 0x800404.
  std::uint32_t data = Font.FontType | (static_cast<std::uint32_t>(Font.CharSet) << 16);
  if (Font.FixedPitch) data |= 0x400;
  if (Font.VectorFont && Font.FontType == 0) data |= 0x200;
  List.push_back({name, data});
  return true;
}

void FillFontNameList(std::vector<TFontListEntry>& List) {
  // Entries already in the list stay, and the first face is compared with the last of them.
  for (const TFontFaceInfo& f : EnumerateFontFaces())
    if (!AddFontName(f, List)) break;
}

std::string GetTempDir() { return PrivateTempDir(); }

std::string GetOSVersionString() {
  int major = 0, minor = 0;
  if (!KernelVersion(major, minor)) return std::string();
  // Two 32-bit numbers need at most 11 characters each, so with the dot and the zero 24 bytes
  // suffice.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d.%d", major, minor);
  return buf;
}

std::string ValidFontName(const std::string& FontName) {
  if (FontFaceAvailable(FontName)) return FontName;
  return !FontName.empty() && FontName[0] == '@' ? "@ＭＳ ゴシック" : "ＭＳ ゴシック";
}

std::int64_t TextFilePos(const TTextFile& F) { return F.IsOpen() ? F.Position() : 0; }

std::int64_t TextFileSize(const TTextFile& F) { return F.IsOpen() ? F.FileSize() : 0; }
