/*
 * Carries out copy, move, delete and rename requests in the manner of the Windows shell, and adds
 * helpers for paths, folder listings and length-prefixed text. ShellFileOperation turns Source
 * into a list of existing items and hands them one by one to CopyOne, MoveOne, DeleteOne or
 * RenameOne. They share one TOperation, which holds the options, the first error and whether the
 * user declined something. An error ends the run, whereas a declined question just skips that
 * item.
 */
#include "model/environment/file_operations.h"

#include <cerrno>
#include <iterator>

#include "foundation/system_helpers.h"
#include "model/records/pchar_stream.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/shell.h"

namespace {

// Windows error codes the callers of the shell's file operation know.
enum : std::int32_t {
  cErrFileNotFound = 2,
  cErrPathNotFound = 3,
  cErrAccessDenied = 5,
  cErrInvalidParameter = 87,
  cErrDiskFull = 112,
  cErrSameFile = 113,
  cErrInvalidName = 123,
  cErrBadPathName = 161,
  cErrAlreadyExists = 183,
  cErrFilenameTooLong = 206,
  cErrWriteFault = 29,
};

std::int32_t WindowsError(int Errno) {
  // Several system errors share one Windows code, for example ENOSPC and EDQUOT both give 112. An
  // error not listed becomes the general write fault 29.
  switch (Errno) {
    case ENOENT: return cErrFileNotFound;
    case ENOTDIR: return cErrPathNotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: return cErrAccessDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return cErrDiskFull;
    case EEXIST: return cErrAlreadyExists;
    case EINVAL: return cErrInvalidParameter;
    case EILSEQ: return cErrInvalidName;
    case ENAMETOOLONG: return cErrFilenameTooLong;
    default: return cErrWriteFault;
  }
}

struct TOperation {
  std::int32_t Options = 0;
  // Kept apart from Error, so that a declined item does not stop the items after it.
  bool Aborted = false;    // the user said no to some part
  std::int32_t Error = 0;  // the first failure

  bool Has(std::int32_t Bit) const { return (Options & Bit) != 0; }
  bool Failed() const { return Error != 0; }
  void Fail(std::int32_t Code) {
    // The first failure is kept, as later ones may merely follow from it.
    if (Error == 0) Error = Code;
  }
  // Reads the file layer's last error, so it has to be called right after the failed operation,
  // before another file call.
  void FailFromSystem() { Fail(WindowsError(LastFileError())); }
  // The shell's question, answered yes at once with sfoNoConfirmation.
  bool Ask(const std::string& Question) {
    if (Has(sfoNoConfirmation) || ConfirmFileOperation(Question)) return true;
    Aborted = true;
    return false;
  }
};

bool Exists(const std::string& Path) { return FileExists(Path) || DirectoryExists(Path); }

std::string Quoted(const std::string& Path) { return "\"" + ExtractFileName(ExcludeTrailingPathDelimiter(Path)) + "\""; }

// "name - コピー.ext", then "name - コピー (2).ext" ..., the first that is free.
std::string CollisionName(const std::string& Path) {
  const bool folder = DirectoryExists(Path);
  const std::string p = ExcludeTrailingPathDelimiter(Path);
  // A folder has no extension here, so "a.b" becomes "a.b - コピー", while the file "a.txt" becomes
  // "a - コピー.txt" and, if that is taken, "a - コピー (2).txt".
  const std::string ext = folder ? std::string() : ExtractFileExt(p);
  const std::string stem = p.substr(0, p.size() - ext.size());
  for (int n = 1;; ++n) {
    const std::string candidate = stem + " - コピー" + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ext;
    if (!Exists(candidate)) return candidate;
  }
}

std::string Child(const std::string& Folder, const std::string& Name) { return IncludeTrailingPathDelimiter(Folder) + Name; }

bool SameEntry(const std::string& A, const std::string& B) {
  // Both paths are made absolute and normalised first, so a relative and a full spelling of the
  // same path compare equal.
  return ProgramPathToOsPath(NormalizeProgramPath(ExpandProgramPath(std::string(), A))) ==
         ProgramPathToOsPath(NormalizeProgramPath(ExpandProgramPath(std::string(), B)));
}

void CopyOne(TOperation& Op, const std::string& Src, std::string Dst) {
  const bool srcFolder = DirectoryExists(Src);
  if (SameEntry(Src, Dst)) {
    // Copying an item onto itself is an error unless renaming is allowed; then it produces a copy
    // beside the original.
    if (!Op.Has(sfoRenameOnCollision)) return Op.Fail(cErrSameFile);
    Dst = CollisionName(Dst);
  } else if (Exists(Dst) && Op.Has(sfoRenameOnCollision)) {
    Dst = CollisionName(Dst);
  }
  if (!Exists(Dst)) {
    if (!(srcFolder ? CopyTree(Src, Dst) : CopyFile(Src, Dst, true))) Op.FailFromSystem();
    return;
  }
  const bool dstFolder = DirectoryExists(Dst);
  // A file cannot replace a folder, nor a folder a file, and the user is not asked.
  if (srcFolder != dstFolder) return Op.Fail(cErrAlreadyExists);
  // Reached without sfoRenameOnCollision only, since with it Dst was changed to a free name above.
  if (srcFolder) {  // folder onto folder: the contents are merged
    std::vector<TFolderEntry> entries;
    if (!ListFolder(Src, entries)) return Op.FailFromSystem();
    for (const TFolderEntry& e : entries) {
      // Each child goes through the same checks and may raise its own question. Answering no keeps
      // that one file and the merge continues.
      CopyOne(Op, Child(Src, e.Name), Child(Dst, e.Name));
      if (Op.Failed()) return;
    }
    return;
  }
  // A declined question skips the copy and records no error; Ask has already set Aborted.
  if (Op.Ask(Quoted(Dst) + " は既に存在します。置き換えますか？") && !CopyFile(Src, Dst, false)) Op.FailFromSystem();
}

void MoveOne(TOperation& Op, const std::string& Src, std::string Dst) {
  const bool srcFolder = DirectoryExists(Src);
  // Unlike in CopyOne, sfoRenameOnCollision does not help here: moving an item onto itself is an
  // error in either case.
  if (SameEntry(Src, Dst)) return Op.Fail(cErrSameFile);
  if (Exists(Dst) && Op.Has(sfoRenameOnCollision)) Dst = CollisionName(Dst);
  if (!Exists(Dst)) {
    if (!RenameFile(Src, Dst)) Op.FailFromSystem();
    return;
  }
  const bool dstFolder = DirectoryExists(Dst);
  if (srcFolder != dstFolder) return Op.Fail(cErrAlreadyExists);
  if (srcFolder) {  // folder onto folder: the contents move over, then the empty folder goes
    std::vector<TFolderEntry> entries;
    if (!ListFolder(Src, entries)) return Op.FailFromSystem();
    for (const TFolderEntry& e : entries) {
      MoveOne(Op, Child(Src, e.Name), Child(Dst, e.Name));
      if (Op.Failed()) return;
    }
    // The source folder is listed again because files whose replacement was declined are still in
    // it. It is deleted only when nothing is left, as DeleteTree would take those files along.
    if (ListFolder(Src, entries) && entries.empty() && !DeleteTree(Src)) Op.FailFromSystem();
    return;
  }
  if (Op.Ask(Quoted(Dst) + " は既に存在します。置き換えますか？") && !MoveFileReplacing(Src, Dst)) Op.FailFromSystem();
}

void DeleteOne(TOperation& Op, const std::string& Path) {
  const bool toTrash = Op.Has(sfoAllowUndo);
  const std::string question = Quoted(Path) + (toTrash ? " をごみ箱に移動しますか？" : " を完全に削除しますか？");
  if (!Op.Ask(question)) return;
  if (toTrash ? !MoveToTrash(Path) : !DeleteTree(Path)) {
    // A failed move to the trash is reported as access denied (5), not by the system's error.
    if (toTrash) Op.Fail(cErrAccessDenied);
    else Op.FailFromSystem();
  }
}

void RenameOne(TOperation& Op, const std::string& Src, const std::string& Target) {
  // A target without a folder part stays beside the source: "D:\a\x.txt" with target "y.txt" gives
  // "D:\a\y.txt".
  std::string dst = ExtractFilePath(Target).empty() ? ExtractFilePath(ExcludeTrailingPathDelimiter(Src)) + Target : Target;
  if (SameEntry(Src, dst)) return;  // nothing to do
  if (Exists(dst)) {
    // Also met when a pattern matches several files: the first takes the target name, and the next
    // finds it in use. It then fails, or gets a collision name if the option allows.
    if (!Op.Has(sfoRenameOnCollision)) return Op.Fail(cErrAlreadyExists);
    dst = CollisionName(dst);
  }
  if (!RenameFile(Src, dst)) Op.FailFromSystem();
}

// Where a source goes: into Target when that is a folder (always for a pattern).
bool TargetFolderReady(TOperation& Op, const std::string& Target) {
  if (DirectoryExists(Target)) return true;
  // False has two causes, a declined question or a failed creation; the caller tells them apart by
  // Aborted.
  if (!Op.Ask("フォルダ " + Quoted(Target) + " を作成しますか？")) return false;
  if (!ForceDirectories(Target)) Op.FailFromSystem();
  return !Op.Failed();
}

}  // namespace

std::int32_t ShellFileOperation(QWidget* /*Wnd*/, std::uint8_t Kind, const std::string& Source,
                                const std::string& Target, std::int32_t Options) {
  TOperation op;
  op.Options = Options;
  if (Source.empty()) return cErrFileNotFound;
  const bool pattern = HasWildcard(ExtractFileName(Source));
  std::vector<std::string> sources;
  if (pattern) {
    sources = FindMatchingFiles(Source, op.Has(sfoFilesOnly));
  } else if (Exists(Source)) {
    // Without the trailing delimiter, ExtractFileName later yields the folder's own name and not
    // an empty one.
    sources.push_back(ExcludeTrailingPathDelimiter(Source));
  }
  // A pattern without matches is reported like a missing file.
  if (sources.empty()) return cErrFileNotFound;

  if (Kind == sfoDelete) {
    for (const std::string& s : sources) {
      if (op.Failed()) break;
      DeleteOne(op, s);
    }
  } else if (Kind == sfoCopy || Kind == sfoMove) {
    if (Target.empty()) return cErrBadPathName;
    if (pattern && !TargetFolderReady(op, Target)) return op.Aborted ? -1 : op.Error;
    for (const std::string& s : sources) {
      if (op.Failed()) break;
      // With an existing folder as target, "a.txt" goes to "Target\a.txt". Otherwise Target is
      // itself the new name of the single source.
      std::string dst = (pattern || DirectoryExists(Target)) ? Child(Target, ExtractFileName(s))
                                                             : ExcludeTrailingPathDelimiter(Target);
      const std::string parent = ExtractFilePath(dst);
      // For a single source a missing parent folder is not created but reported as error 3. A bare
      // name without a folder part passes.
      if (!parent.empty() && !DirectoryExists(parent)) {
        op.Fail(cErrPathNotFound);
        break;
      }
      if (Kind == sfoCopy) CopyOne(op, s, dst);
      else MoveOne(op, s, dst);
    }
  } else {
    // Any Kind other than delete, copy and move is handled as a rename.
    if (Target.empty()) return cErrBadPathName;
    for (const std::string& s : sources) {
      if (op.Failed()) break;
      RenameOne(op, s, Target);
    }
  }
  // A declined question takes precedence: the result is -1 even if a later item failed.
  if (op.Aborted) return -1;
  return op.Error;
}

void GetSystemFolder(QWidget* /*Wnd*/, std::uint8_t Kind, std::string& Path) {
  // Kind is the index into this table, so the order is part of the interface and entries must not
  // be rearranged.
  static const TSpecialFolder cKinds[] = {
      TSpecialFolder::Desktop,   TSpecialFolder::Favorites, TSpecialFolder::Documents,
      TSpecialFolder::ProgramsMenu, TSpecialFolder::SendTo, TSpecialFolder::StartMenu,
      TSpecialFolder::System,    TSpecialFolder::Temp,      TSpecialFolder::Windows,
  };
  // An unknown Kind leaves Path as the caller passed it.
  if (Kind >= std::size(cKinds)) return;
  const std::string folder = SpecialFolderPath(cKinds[Kind]);
  // Kinds 0 to 5 are returned as they come; 6 to 8 (System, Temp, Windows) are cleaned and end
  // with a delimiter. An empty folder is returned as such, so that it does not turn into a lone
  // delimiter.
  if (Kind <= 5 || folder.empty()) {
    Path = folder;
    return;
  }
  std::string longName;
  ExpandLongPathName(ExcludeTrailingPathDelimiter(folder), longName);
  Path = AddPathDelimiter(longName);
}

void ExpandLongPathName(const std::string& Path, std::string& LongPath) {
  std::string out;
  bool lastWasDelimiter = false;  // not out.back(): that may be a trail byte 0x5C
  for (std::size_t i = 0; i < Path.size(); ++i) {
    const char c = Path[i];
    if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < Path.size()) {
      out += c;
      out += Path[++i];
      lastWasDelimiter = false;
      continue;
    }
    if (c == '\\' || c == '/') {
      // Two delimiters at the very start are kept for network paths and further repeats are
      // dropped: "//srv//x" becomes "\\srv\x".
      const bool uncStart = i == 1 && lastWasDelimiter;
      if (!lastWasDelimiter || uncStart) out += '\\';
      lastWasDelimiter = true;
      continue;
    }
    out += c;
    lastWasDelimiter = false;
  }
  LongPath = out;
}

bool ListFolderFiles(const std::string& Path, std::vector<std::string>& List) {
  List.clear();
  std::string folder;
  // A path that is not a folder stands for the folder containing it, so a file name lists its
  // neighbours too. List is emptied even when the result is false.
  if (DirectoryExists(Path)) {
    folder = Path;
  } else if (!ExtractFilePath(Path).empty() && DirectoryExists(ExtractFilePath(Path))) {
    folder = ExtractFilePath(Path);
  } else {
    return false;
  }
  CollectFolderFiles(folder, List);
  return true;
}

void CollectFolderFiles(const std::string& Folder, std::vector<std::string>& List) {
  // Adds to List without clearing it, which the recursion depends on.
  const std::string folder = AddPathDelimiter(Folder);
  std::vector<TFolderEntry> entries;
  if (!ListFolder(folder, entries)) return;  // a folder that cannot be listed adds nothing
  for (const TFolderEntry& e : entries) {
    // Linked folders are not entered, so a link to a parent folder cannot cause endless recursion.
    // Linked files are listed.
    if (!e.IsDirectory) List.push_back(folder + e.Name);
    else if (!e.IsLink) CollectFolderFiles(folder + e.Name, List);
  }
}

void ExpandPathFrom(const std::string& Base, const std::string& FileName, std::string& Result) {
  Result = ExpandProgramPath(Base, FileName);
}

void MakeRelativePath(const std::string& Base, const std::string& FileName, std::string& Result) {
  Result = RelativeProgramPath(Base, FileName);
}

void ToAbsolutePathIf(const std::string& Base, bool Flag, const std::string& FileName, std::string& Result) {
  if (Flag) ExpandPathFrom(Base, FileName, Result);
  else Result = FileName;
}

void ToRelativePathIf(const std::string& Base, bool Flag, const std::string& FileName, std::string& Result) {
  if (Flag) MakeRelativePath(Base, FileName, Result);
  else Result = FileName;
}

bool WriteFileStreamPChar(TFileStream& FileStream, const std::string& Text) { return WriteStreamPChar(FileStream, Text); }

bool ReadFileStreamPChar(TFileStream& FileStream, std::string& Text) { return ReadStreamPChar(FileStream, Text); }

void ReadFilePChar(TFileStream& F, std::string& Text) {
  // Taken before the read, which moves the position, so that the message names where the damaged
  // text begins.
  const std::int64_t start = F.Position();
  // Throws on failure, where ReadFileStreamPChar returns false for the same condition.
  if (!ReadStreamPChar(F, Text)) {
    throw EInOutError("length-prefixed text at byte " + std::to_string(start) + " of " + F.FileName() +
                      " is damaged or cut short");
  }
}
