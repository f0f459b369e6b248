/*
 * Packs the settings files, the frame files and a small info.ini into one ZIP, and puts such an
 * archive back. The table SettingsSets drives size counting, packing, deleting and part of the
 * entry check, so both directions agree on which files belong. A restore runs in stages:
 * PrepareRestore plans, extracts and checks the archive in a staging folder, then TRestoreApply
 * copies the present files aside, replaces them, and puts them back if a step fails. EnvRestore
 * supplies the archive paths, and RestoreSteps counts file steps so that tests can make a chosen
 * one fail.
 */
#include "model/environment/env_backup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>

#include "foundation/sjis_string.h"
#include "model/environment/frame_files.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"
#include "platform/system_info.h"
#include "platform/window_stacking.h"

TEnvRestore EnvRestore;

void ResetEnvRestore() { EnvRestore = TEnvRestore{}; }

namespace {

constexpr const char* SettingsPrefix = "Kivad_ENV\\";
constexpr const char* FramePrefix = "Zuwaku\\";
constexpr const char* InfoName = "info.ini";
constexpr const char* InfoSection = "Info";
constexpr const char* DataPathSectionKey = "デ－タパス";

// The settings files of the folder itself, of its "cursor\" and of its "STD_T\".
struct TBackupSet {
  // Either empty or ending in "\", because it is joined directly between a folder and a mask or
  // file name.
  const char* SubFolder;
  const char* Mask;
};
// ClassifyEntry uses the rows with an empty SubFolder for files directly in the settings folder,
// but it and StagedName spell out "cursor" and "STD_T" themselves. A new subfolder row therefore
// needs a branch in both, or its files would be packed and then skipped on restore.
const TBackupSet SettingsSets[] = {{"", "*.inb"}, {"", "*.bmp"}, {"", "*.ini"},         {"", "*.dta"},
                                   {"", "*.DEF"}, {"cursor\\", "*.cur"}, {"STD_T\\", "*.bmp"}};
const char* const FrameMasks[] = {"*.dxf", "*.kvf"};

// Compared with RestoreSteps, which is already 1 at the first step, so 0 can stand for no fault.
int RestoreFaultAt = 0;
int RestoreSteps = 0;
bool BackupFault = false;

// One file step of the restore; the test hook makes the chosen one fail.
bool Step(bool Ok) {
  // The file operation has already run when Step is entered, since its result is the argument. A
  // forced failure thus leaves that change on disk, and PutBack has to cope with it.
  ++RestoreSteps;
  if (RestoreFaultAt != 0 && RestoreSteps == RestoreFaultAt) return false;
  return Ok;
}

void ErrorMessage(const std::string& Text) { EnvSystemMessage(Text, "エラー", idiMessageError); }

}  // namespace

int EnvSystemMessage(const std::string& Text, const char* Title, int Icon, bool YesNo) {
  TMessageBoxRequest r;
  r.Title = Title;
  r.Text = Text;
  r.IconId = Icon;
  if (YesNo)
    r.Buttons = {{"はい(&Y)", IDYES}, {"いいえ(&N)", IDNO}};
  else
    r.Buttons = {{"OK", IDOK}};
  return ShowPlatformMessageBox(r);
}

namespace {

// Mask "*.ext": the name ends in ".ext", without case.
bool MatchesMask(const std::string& Name, const std::string& Mask) {
  // Dropping the "*" turns "*.inb" into ".inb". The name must be longer than that, so "a.inb"
  // matches but a file called just ".inb" does not. The mask must hold at least one character, as
  // substr(1) throws on an empty string.
  const std::string ext = Mask.substr(1);
  return Name.size() > ext.size() && SameTextAscii(Name.substr(Name.size() - ext.size()), ext);
}

// Parts of a normalised entry name, split at single-byte "\".
std::vector<std::string> SplitEntryName(const std::string& Name) {
  // Starting with one empty part means that the result has at least one element, so callers may
  // use back() even for an empty name.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const auto b = static_cast<unsigned char>(Name[i]);
    // The second byte of a Shift-JIS character can be 0x5C, the same value as "\". Copying both
    // bytes together keeps such a character from being split into two folders.
    if (IsSjisLeadByte(b) && i + 1 < Name.size()) {
      parts.back().append(Name, i, 2);
      ++i;
    } else if (b == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += Name[i];
    }
  }
  return parts;
}

// A fresh folder of our own (0700) below the private temporary folder.
std::string MakeStagingFolder(const char* Stem) {
  const std::string parent = PrivateTempDir();
  if (parent.empty()) return std::string();
  // mkdtemp overwrites the six X in place, which is why the name is held in a modifiable string
  // and read back afterwards.
  std::string os = ProgramPathToOsPath(parent + Stem) + "XXXXXX";
  if (!::mkdtemp(os.data())) return std::string();
  // The trailing delimiter lets callers append file names directly. An empty result means failure
  // and has to be tested before anything is joined to it.
  return IncludeTrailingPathDelimiter(OsPathToProgramPath(os));
}

std::string FrameFolderOfUser() { return UserBaseDir + "Zuwaku\\"; }

bool SameFolder(const std::string& A, const std::string& B) {
  // An unknown folder equals nothing, not even another unknown one, so an empty claim in an
  // archive cannot match an empty FrameDir.
  if (A.empty() || B.empty()) return false;
  return SameTextAscii(IncludeTrailingPathDelimiter(NormalizeProgramPath(A)),
                       IncludeTrailingPathDelimiter(NormalizeProgramPath(B)));
}

}  // namespace

// --- Small routines -------------------------------------------------------------------

std::string EnvInfoVersionText() {
  int major = 0, minor = 0;
  KernelVersion(major, minor);
  return std::to_string(major) + "." + std::to_string(minor);
}

namespace {
// Stores the collected digits into field Counter (0 Major, 1 Minor, 2 Release); from
// field 3 on, and for digits that do not make a number, nothing is stored.
void VersionParseStep(std::string& Digits, std::int32_t Counter, std::int32_t& Major, std::int32_t& Minor,
                      std::int32_t& Release) {
  // Nine digits give at most 999999999, which fits in 32 bits, while ten might not. A longer run
  // leaves its field at 0.
  if (!Digits.empty() && Digits.size() <= 9 && Counter <= 2) {
    const std::int32_t v = std::atoi(Digits.c_str());
    (Counter == 0 ? Major : Counter == 1 ? Minor : Release) = v;
  }
  Digits.clear();
}
}  // namespace

void ParseVersionText(const std::string& Text, std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release,
                      std::int32_t& Letter) {
  // Fields that the text does not supply stay 0. "1.5.4b" stores 1 and 5 at the two dots, then 4
  // when "b" arrives, and Letter becomes 2. "1" alone gives 1, 0, 0, 0.
  Major = Minor = Release = Letter = 0;
  std::int32_t counter = 0;
  std::string digits;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto c = static_cast<unsigned char>(Text[i]);
    if (IsSjisLeadByte(c) && i + 1 < Text.size()) {
      // The second byte can have the value of a lowercase letter and would otherwise be taken for
      // Letter.
      ++i;  // double-byte characters do not count
      continue;
    }
    if (c >= '0' && c <= '9') {
      digits += static_cast<char>(c);
    } else if (c == '.') {
      VersionParseStep(digits, counter, Major, Minor, Release);
      ++counter;
    } else {
      // Only a letter right after the release number is taken; digits before any other
      // character in the first two fields are dropped.
      if (counter == 2) {
        // The release number has no dot after it here, so its digits are stored before the clear
        // below discards them.
        VersionParseStep(digits, counter, Major, Minor, Release);
        if (c >= 'a' && c <= 'z') {
          Letter = c - 'a' + 1;
          ++counter;
        }
      }
      // A foreign character also moves on to the next field. In "1a.5" the "a" drops the 1 and
      // moves to field 1, the dot moves to field 2, and the 5 ends up in Release. After a release
      // letter the counter is 4, so later digits are ignored.
      ++counter;
      digits.clear();
    }
  }
  // The last field has no separator behind it, so its digits are still waiting here.
  VersionParseStep(digits, counter, Major, Minor, Release);
}

std::int64_t SumFileSizes(const std::string& Folder, const std::string& Mask) {
  std::int64_t sum = 0;
  // A negative size counts as 0, so that it cannot reduce the sum.
  for (const std::string& f : FindMatchingFiles(Folder + Mask, true)) sum += std::max<std::int64_t>(0, FileSizeOf(f));
  return sum;
}

bool AnyFileMatches(const std::string& Folder, const std::string& Mask) {
  return !FindMatchingFiles(Folder + Mask, true).empty();
}

bool DeleteFilesByMask(const std::string& Folder, const std::string& Mask) {
  bool ok = true;
  // Step stands before "&& ok", so the remaining files are still tried after one has failed, while
  // the result stays false. With the operands swapped, the first failure would stop the deleting.
  for (const std::string& f : FindMatchingFiles(Folder + Mask, true)) ok = Step(DeleteFile(f)) && ok;
  return ok;
}

bool CopyMatchingFiles(const std::string& FromFolder, const std::string& ToFolder, const std::string& Mask) {
  bool ok = true;
  for (const std::string& f : FindMatchingFiles(FromFolder + Mask, true))
    ok = Step(CopyFile(f, ToFolder + ExtractFileName(f), false)) && ok;
  return ok;
}

void DeleteFolderTree(const std::string& Folder) {
  // An empty name is the mark for "no folder made". Cleanup code relies on this test to call the
  // routine without checking first.
  if (!Folder.empty()) DeleteTree(ExcludeTrailingPathDelimiter(Folder));
}

// --- Backup ---------------------------------------------------------------------------

std::int64_t EnvBackupSize(const std::string& SettingsFolder, const std::string& FrameFolder) {
  // Adds the plain file sizes before compression and leaves out info.ini. Both folders must end
  // with a delimiter, as the masks are appended directly.
  std::int64_t sum = 0;
  for (const TBackupSet& s : SettingsSets) sum += SumFileSizes(SettingsFolder + s.SubFolder, s.Mask);
  for (const char* m : FrameMasks) sum += SumFileSizes(FrameFolder, m);
  return sum;
}

std::string EnvBackupSizeQuestion(std::int64_t Bytes) {
  const double mb = static_cast<double>(Bytes) / 1024.0 / 1024.0;
  // Exactly 40 MB (41943040 bytes) asks nothing. One byte more does ask, although the two decimals
  // then show "40.00M".
  if (!(mb > 40)) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%.2fM", mb);
  return std::string("容量が") + text + "ありますが圧縮しますか？";
}

namespace {
bool AddFilesToZip(TZipWriter& Zip, const std::string& Folder, const std::string& EntryPrefix,
                   const std::string& Mask) {
  // No matching file counts as success, so a settings folder without cursors can still be backed
  // up. The first file that cannot be added ends the loop.
  for (const std::string& f : FindMatchingFiles(Folder + Mask, true))
    if (!Zip.AddFile(f, EntryPrefix + ExtractFileName(f))) return false;
  return true;
}
}  // namespace

bool WriteEnvBackupZip(const std::string& ZipFile, const std::string& SettingsFolder, const std::string& FrameFolder) {
  // info.ini is written in a folder of our own made for this backup, never in a shared
  // or reused one.
  const std::string work = MakeStagingFolder("envbackup-");
  // Nothing has been created yet, so there is nothing to clean up on this way out.
  if (work.empty()) return false;
  bool ok = false;
  {
    const std::string info = work + InfoName;
    TIniFile ini(info, TIniMode::InMemory);
    ini.WriteInteger(InfoSection, "Win32", EnvInfoPlatformId);
    ini.WriteString(InfoSection, "Version", EnvInfoVersionText());
    ini.WriteString(InfoSection, "UName", CurrentUser);
    TZipWriter zip;
    // UpdateFile comes first because the ini object works in memory, and info.ini has to be on
    // disk before the writer is given its path. From here on ok carries the first failure through
    // the chain, and the later steps are skipped.
    ok = ini.UpdateFile() && zip.Create(ZipFile) && zip.AddFile(info, InfoName);
    for (const TBackupSet& s : SettingsSets)
      ok = ok && AddFilesToZip(zip, SettingsFolder + s.SubFolder, std::string(SettingsPrefix) + s.SubFolder, s.Mask);
    std::int64_t stamp = 0;
    // The fallback turns seconds into milliseconds, the unit of stamp, so a missing frame folder
    // is dated with the present time.
    if (!FileModifiedTime(ExcludeTrailingPathDelimiter(FrameFolder), stamp)) stamp = std::int64_t(std::time(nullptr)) * 1000;
    ok = ok && zip.AddFolder("Zuwaku", stamp);
    for (const char* m : FrameMasks) ok = ok && AddFilesToZip(zip, FrameFolder, FramePrefix, m);
    if (BackupFault) DeleteFile(info);  // the archive's own file is gone when it is written
    // Reached with ok true only if every earlier addition succeeded, so an incomplete archive is
    // not committed.
    ok = ok && zip.Commit();
  }
  // The inner block has ended, so the ZIP writer and the ini object are gone before the folder
  // with their source file is removed.
  DeleteFolderTree(work);
  return ok;
}

bool RunEnvBackup() {
  const bool ok = WriteEnvBackupZip(EnvRestore.BackupFile, SettingsDir, FrameDir);
  // The result must not stay hidden behind the program's stay-on-top windows.
  const TTopWindowsLowered lowered;
  if (ok)
    EnvSystemMessage("環境設定のバックアップが完了しました", "情報", idiMessageInformation);
  else
    ErrorMessage("環境設定のバックアップに失敗しました。");
  return ok;
}

// --- Checking a restore archive -------------------------------------------------------

bool NormalizeEntryName(const std::string& Name, std::string& Out) {
  // Out is filled while the name is being checked, so after a false result it may hold part of a
  // refused name and must not be used.
  Out.clear();
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const auto b = static_cast<unsigned char>(Name[i]);
    // A pair is copied unchanged, so a second byte of 0x5C is not mistaken for a separator. A lead
    // byte at the very end is a cut character and refuses the name.
    if (IsSjisLeadByte(b)) {
      if (i + 1 >= Name.size()) return false;
      Out.append(Name, i, 2);
      ++i;
      continue;
    }
    // Refusing ":" rules out drive names such as "C:\x".
    if (b < 0x20 || b == 0x7F || b == ':') return false;
    Out += b == '/' ? '\\' : static_cast<char>(b);
  }
  // Tested after "/" has become "\", so "/x" and "\x" are both refused as absolute.
  if (Out.empty() || Out.front() == '\\') return false;
  // Whole parts are compared: "a\..\b" is refused, while "a..b" is an ordinary name.
  for (const std::string& part : SplitEntryName(Out))
    if (part == "..") return false;
  return true;
}

namespace {
// The kind of entry a normalised name stands for; false for one the restore leaves out.
bool ClassifyEntry(const std::string& Name, TRestoreEntryKind& Kind) {
  const std::vector<std::string> parts = SplitEntryName(Name);
  const std::string& file = parts.back();
  if (!IsPlainFrameName(file)) return false;
  // Without a folder the one name accepted is info.ini. Kind is set even when the result is false,
  // so callers look at it only after true.
  if (parts.size() == 1) {
    Kind = TRestoreEntryKind::Info;
    return SameTextAscii(file, InfoName);
  }
  if (SameTextAscii(parts[0], "Kivad_ENV")) {
    Kind = TRestoreEntryKind::Settings;
    // Directly in the folder, only masks without a subfolder count: "Kivad_ENV\a.ini" is taken,
    // "Kivad_ENV\a.cur" is not, since "*.cur" belongs to "cursor".
    if (parts.size() == 2) {
      for (const TBackupSet& s : SettingsSets)
        if (*s.SubFolder == 0 && MatchesMask(file, s.Mask)) return true;
      return false;
    }
    if (parts.size() == 3 && SameTextAscii(parts[1], "cursor")) return MatchesMask(file, "*.cur");
    if (parts.size() == 3 && SameTextAscii(parts[1], "STD_T")) return MatchesMask(file, "*.bmp");
    return false;
  }
  if (parts.size() == 2 && SameTextAscii(parts[0], "Zuwaku")) {
    Kind = TRestoreEntryKind::Frame;
    return MatchesMask(file, "*.dxf") || MatchesMask(file, "*.kvf");
  }
  return false;
}

// The name as the restore stores it: the fixed folders spelt as the program spells them.
std::string StagedName(const std::string& Name, TRestoreEntryKind Kind) {
  // Folder names are matched without case but stored in one spelling, because later steps open
  // fixed paths in the staging folder. "KIVAD_ENV\CURSOR\a.cur" becomes "Kivad_ENV\cursor\a.cur".
  // The file's own name keeps its spelling, apart from info.ini.
  std::vector<std::string> parts = SplitEntryName(Name);
  if (Kind == TRestoreEntryKind::Info) return InfoName;
  if (Kind == TRestoreEntryKind::Frame) return FramePrefix + parts.back();
  // ClassifyEntry lets through three-part names for these two subfolders alone, so whatever is not
  // "cursor" must be "STD_T".
  if (parts.size() == 3) return SettingsPrefix + std::string(SameTextAscii(parts[1], "cursor") ? "cursor\\" : "STD_T\\") + parts[2];
  return SettingsPrefix + parts.back();
}
}  // namespace

bool PlanRestoreEntries(const TZipReader& Zip, std::vector<TRestoreEntry>& Plan, std::string& Reason) {
  Plan.clear();
  Reason.clear();
  std::set<std::string> seen;
  std::uint64_t total = 0;
  for (const TZipEntryInfo& e : Zip.Entries()) {
    std::string name;
    // Name and link are checked for every entry, even one the restore would not take, and a bad
    // one refuses the whole archive. Format, size and duplicates matter just for the entries that
    // are taken.
    if (!NormalizeEntryName(e.Name, name)) {
      Reason = "フォルダの外を指す項目があります： " + e.Name;
      return false;
    }
    if (e.IsLink) {
      Reason = "リンクの項目があります： " + name;
      return false;
    }
    // Folder entries are not needed, as ExtractPlanned creates the folders its files require.
    if (e.IsFolder) continue;
    TRestoreEntryKind kind;
    if (!ClassifyEntry(name, kind)) continue;
    if (e.Encrypted || !e.KnownMethod) {
      Reason = "読み込めない形式の項目があります： " + name;
      return false;
    }
    // An entry over its own limit is refused before it is added, so total grows by at most 256 MB
    // at a time and cannot overflow. Four entries of 256 MB reach 1024 MB and pass; a further byte
    // is refused.
    if (e.Size > RestoreEntryLimit || (total += e.Size) > RestoreTotalLimit) {
      Reason = "大きすぎる項目があります： " + name;
      return false;
    }
    TRestoreEntry r;
    r.Zip = e;
    r.Kind = kind;
    r.Relative = StagedName(name, kind);
    // Names are compared in upper case, so "a.kvf" and "A.KVF" count as duplicates. FindPlanned,
    // which ignores case, can therefore meet at most one match.
    if (!seen.insert(UpperCaseAscii(r.Relative)).second) {
      Reason = "同じ名前の項目が重複しています： " + name;
      return false;
    }
    Plan.push_back(std::move(r));
  }
  return true;
}

namespace {

// The pointer refers into Plan and holds as long as Plan is not changed. Null means that the
// archive has no such entry.
const TRestoreEntry* FindPlanned(const std::vector<TRestoreEntry>& Plan, const std::string& Relative) {
  for (const TRestoreEntry& e : Plan)
    if (SameTextAscii(e.Relative, Relative)) return &e;
  return nullptr;
}

// Extracts the planned entries into Staging; Reason names a damaged one.
bool ExtractPlanned(const TZipReader& Zip, const std::vector<TRestoreEntry>& Plan, const std::string& Staging,
                    std::string& Reason) {
  // Stops at the first entry that fails and leaves the earlier ones in Staging, which
  // PrepareRestore then removes.
  for (const TRestoreEntry& e : Plan) {
    const std::string target = Staging + e.Relative;
    if (!ForceDirectories(ExtractFilePath(target)) || !Zip.ExtractEntry(e.Zip, target, RestoreEntryLimit)) {
      Reason = "壊れた項目があります： " + e.Relative;
      return false;
    }
  }
  return true;
}

bool CheckStaged(TRestoreCheck& Check) {
  // Runs after the extraction, since it reads the staged files. The archive must hold kivver.ini,
  // Kivad.ini and info.ini; a missing one gives false without a reason text. On success Foreign
  // and FrameFolder are set for the restore.
  const std::string& s = Check.Staging;
  bool ok = false;
  if (FindPlanned(Check.Plan, "Kivad_ENV\\kivver.ini")) {
    const TIniFile ver(s + "Kivad_ENV\\kivver.ini", TIniMode::InMemory);
    std::int32_t major = 0, minor = 0, release = 0, letter = 0;
    ParseVersionText(ver.ReadString("KIV", "Version", ""), major, minor, release, letter);
    // A missing version text parses to 0 and is refused. "1.5.4b" passes, "2.0" does not.
    ok = major == 1;
  }
  ok = ok && FindPlanned(Check.Plan, "Kivad_ENV\\Kivad.ini") != nullptr;
  std::string claim;
  if (ok) {
    const TIniFile ini(s + "Kivad_ENV\\Kivad.ini", TIniMode::InMemory);
    claim = ini.ReadString(DataPathSectionKey, "KVFデ－タパス", FrameFolderOfUser());
    if (!ini.ReadBool(DataPathSectionKey, "KVFFlag", false)) RelocateFrameFolder(claim);
    claim = IncludeTrailingPathDelimiter(claim);
  }
  ok = ok && FindPlanned(Check.Plan, InfoName) != nullptr;
  if (ok) {
    const TIniFile info(s + InfoName, TIniMode::InMemory);
    // One difference is enough to make the archive foreign. A missing "Win32" reads as 0, which
    // differs from 10. The same user's archive also becomes foreign once the kernel's major or
    // minor number has changed.
    Check.Foreign = info.ReadInteger(InfoSection, "Win32", 0) != EnvInfoPlatformId ||
                    info.ReadString(InfoSection, "Version", "") != EnvInfoVersionText() ||
                    info.ReadString(InfoSection, "UName", "") != CurrentUser;
  }
  if (!ok) return false;
  // The frame files go only into this user's frame folder: the one the program uses now
  // or the per-user default. A folder the archive names elsewhere is not written to.
  if (Check.Foreign) {
    // The claimed folder is ignored here, and FrameFolderReset stays false, because Foreign by
    // itself makes EditRestoredSettings write the new path.
    Check.FrameFolder = FrameFolderOfUser();
  } else if (SameFolder(claim, FrameDir) || SameFolder(claim, FrameFolderOfUser())) {
    Check.FrameFolder = claim;
  } else {
    Check.FrameFolder = FrameFolderOfUser();
    // Tells EditRestoredSettings to replace the path in the restored Kivad.ini, which would
    // otherwise still name the folder that was not taken.
    Check.FrameFolderReset = true;
  }
  return true;
}

}  // namespace

bool PrepareRestore(const std::string& FileName, TRestoreCheck& Check) {
  // Everything in Check is replaced, including a Staging path from an earlier call, so that folder
  // has to be removed beforehand. After success the new Staging folder belongs to the caller, who
  // must delete it.
  Check = TRestoreCheck{};
  std::string reason;
  bool ok = false;
  TZipReader zip;
  if (!zip.Open(FileName)) {
    reason = "ZIPファイルが壊れているか、読み込めません。";
  } else if (PlanRestoreEntries(zip, Check.Plan, reason)) {
    Check.Staging = MakeStagingFolder("envrestore-");
    if (Check.Staging.empty())
      reason = "作業フォルダを作成できません。";
    else
      ok = ExtractPlanned(zip, Check.Plan, Check.Staging, reason) && CheckStaged(Check);
  }
  if (!ok) {
    // Staging is still empty if the failure came before it was made, and DeleteFolderTree then
    // does nothing.
    DeleteFolderTree(Check.Staging);
    Check.Staging.clear();
    std::string msg = "指定されたファイルは復元することが出来ません";
    if (!reason.empty()) msg += "\r\r" + reason;
    ErrorMessage(msg);
  }
  return ok;
}

bool CheckRestoreArchive(const std::string& FileName, bool& Foreign, std::string& FrameFolder) {
  TRestoreCheck check;
  // On failure Foreign and FrameFolder keep the caller's values, and the message has already been
  // shown.
  if (!PrepareRestore(FileName, check)) return false;
  Foreign = check.Foreign;
  FrameFolder = check.FrameFolder;
  DeleteFolderTree(check.Staging);
  return true;
}

// --- Restoring ------------------------------------------------------------------------

namespace {

// The restore's changes, with the copies that put everything back.
class TRestoreApply {
public:
  // Keeps a reference, so the check must outlive this object.
  TRestoreApply(const TRestoreCheck& C) : Check(C) {}
  ~TRestoreApply() { DeleteFolderTree(Keep); }

  // Keeps the current settings files and the frame files the restore replaces.
  bool KeepOld() {
    // Changes nothing outside the Keep folder, so a failure here needs no PutBack.
    Keep = MakeStagingFolder("envkeep-");
    if (Keep.empty()) return false;
    OldSettings = SettingsFilesIn(SettingsDir);
    for (const std::string& n : OldSettings)
      if (!Step(ForceDirectories(ExtractFilePath(Keep + SettingsPrefix + n)) &&
                CopyFile(SettingsDir + n, Keep + SettingsPrefix + n, false)))
        return false;
    // Not counted as a step. It runs even without frame files, and if it fails, the copies into
    // the folder report the failure.
    ForceDirectories(Keep + FramePrefix);
    for (const std::string& f : FindMatchingFiles(Check.FrameFolder + "*", true)) {
      const std::string name = ExtractFileName(f);
      if (!MatchesMask(name, "*.kvf") && !MatchesMask(name, "*.dxf")) continue;
      if (!Step(CopyFile(f, Keep + FramePrefix + name, false))) return false;
      // Recorded after the copy has succeeded, so each name in OldFrames has a copy in Keep.
      OldFrames.push_back(name);
    }
    return true;
  }

  bool Apply() {
    bool ok = true;
    // The old files go first, so that settings absent from the archive do not survive among the
    // restored ones. From this point a failure has to be followed by PutBack.
    for (const TBackupSet& s : SettingsSets) ok = ok && DeleteFilesByMask(SettingsDir + s.SubFolder, s.Mask);
    // Only "*.kvf" is cleared, as the question in RunEnvRestore announces. Existing "*.dxf" files
    // stay unless the archive has one of the same name.
    ok = ok && DeleteFilesByMask(Check.FrameFolder, "*.kvf");
    const std::string from = Check.Staging + SettingsPrefix;
    for (const std::string& n : SettingsFilesIn(from)) {
      if (!ok) break;
      ok = Step(ForceDirectories(ExtractFilePath(SettingsDir + n)) && CopyFile(from + n, SettingsDir + n, false));
    }
    // Must follow the copying, because it edits the Kivad.ini that has just arrived in
    // SettingsDir.
    ok = ok && EditRestoredSettings();
    ok = ok && Step(ForceDirectories(Check.FrameFolder));
    for (const char* m : FrameMasks) {
      if (!ok) break;
      for (const std::string& f : FindMatchingFiles(Check.Staging + FramePrefix + m, true)) {
        // Noted before the copy, so that PutBack also removes a file left half written.
        NewFrames.push_back(ExtractFileName(f));
        if (!(ok = Step(CopyFile(f, Check.FrameFolder + ExtractFileName(f), false)))) break;
      }
    }
    return ok;
  }

  // Puts back what KeepOld kept; false when that too failed (Keep is then left on disk).
  bool PutBack() {
    // Works without Step, so a test fault cannot strike here and the step count stays that of the
    // restore itself. Each action stands before "&& ok", so one failure does not stop the others.
    bool ok = true;
    for (const TBackupSet& s : SettingsSets)
      for (const std::string& f : FindMatchingFiles(SettingsDir + s.SubFolder + s.Mask, true)) ok = DeleteFile(f) && ok;
    for (const std::string& n : OldSettings)
      ok = ForceDirectories(ExtractFilePath(SettingsDir + n)) && CopyFile(Keep + SettingsPrefix + n, SettingsDir + n, false) && ok;
    // The result is ignored, since a name may be listed whose copy was never made. This must come
    // before the old frames return, or it would delete a restored file of the same name.
    for (const std::string& n : NewFrames) DeleteFile(Check.FrameFolder + n);
    for (const std::string& f : FindMatchingFiles(Check.FrameFolder + "*.kvf", true)) ok = DeleteFile(f) && ok;
    for (const std::string& n : OldFrames) ok = CopyFile(Keep + FramePrefix + n, Check.FrameFolder + n, false) && ok;
    if (!ok) Keep.clear();  // left for the user
    return ok;
  }
  std::string KeptFolder() const { return Keep; }
  std::string Prefix;

private:
  bool EditRestoredSettings() {
    // An archive from this system whose frame folder was accepted keeps its Kivad.ini unchanged,
    // and no step is counted.
    if (!Check.Foreign && !Check.FrameFolderReset) return true;
    TIniFile ini(SettingsDir + "Kivad.ini", TIniMode::InMemory);
    const std::string s = DataPathSectionKey;
    bool ok = true;
    if (Check.Foreign) {
      // RunEnvRestore puts this text before its success message, so the user learns that the data
      // paths were set anew.
      Prefix = "データパスを初期化して";
      if (!ini.ReadBool(s, "ラストパス参照フラグ", true)) {
        const char* const keys[] = {"KVD", "DXF", "SXF", "JWC", "JWK", "PDF", "DWG"};
        // For "KVD" this writes ExeDir + "DATA\KVD\" under the key "KVDデ－タパス".
        for (const char* k : keys)
          ok = ini.WriteString(s, std::string(k) + "デ－タパス", ExeDir + "DATA\\" + k + "\\") && ok;
      }
      // Another computer's DWG converter is no program of this one.
      ok = ini.WriteInteger("作図全般", "DwgType", 0) && ini.WriteString("作図全般", "DwgFile", "") && ok;
    }
    // The flag is set along with the path because CheckStaged passes the path through
    // RelocateFrameFolder when the flag is off.
    ok = ini.WriteString(s, "KVFデ－タパス", Check.FrameFolder) && ini.WriteBool(s, "KVFFlag", true) && ok;
    // The edits are in memory until UpdateFile, which is skipped if one of them failed.
    return Step(ok && ini.UpdateFile());
  }

  const TRestoreCheck& Check;
  std::string Keep;
  // OldSettings holds names relative to SettingsDir, subfolder included; the two frame lists hold
  // bare file names.
  std::vector<std::string> OldSettings, OldFrames, NewFrames;
};

}  // namespace

bool RunEnvRestore() {
  // Counting starts anew for each run, so a fault number means the same step every time.
  RestoreSteps = 0;
  if (!FileExists(EnvRestore.RestoreFile)) {
    ErrorMessage("環境設定の復元ファイルが見つかりません");
    return false;
  }
  TRestoreCheck check;
  // PrepareRestore has already shown its own message, so the user sees this one as a second.
  if (!PrepareRestore(EnvRestore.RestoreFile, check)) {
    ErrorMessage("バックアップされた環境設定ファイルを指定してください");
    return false;
  }
  bool ok = false;
  {
    if (AnyFileMatches(check.FrameFolder, "*.kvf") &&
        EnvSystemMessage("ファイル「" + check.FrameFolder + "*.kvf」が削除されます。\r\r環境設定の復元を行いますか？", "警告",
                      idiMessageWarning, true) != IDYES) {
      // This return skips the cleanup at the end, so the staging folder is removed here. No
      // settings or frame file has been touched yet, and an answer other than Yes counts as No.
      DeleteFolderTree(check.Staging);
      return false;
    }
    TRestoreApply apply(check);
    if (!apply.KeepOld()) {
      ErrorMessage("環境設定の復元に失敗しました。\r元の環境設定はそのままです。");
    } else if (!apply.Apply()) {
      if (apply.PutBack())
        ErrorMessage("環境設定の復元に失敗しました。\r元の環境設定に戻しました。");
      else
        ErrorMessage("環境設定の復元に失敗しました。\r元の環境設定は次のフォルダに残っています：\r" + apply.KeptFolder());
    } else {
      ok = true;
      EnvSystemMessage(apply.Prefix + "環境設定を復元しました", "情報", idiMessageInformation);
    }
  }
  DeleteFolderTree(check.Staging);
  return ok;
}

// The number stays set across runs, as RunEnvRestore resets just the counter; 0 switches it off
// again.
void SetEnvRestoreFaultAt(int Step) { RestoreFaultAt = Step; }
// A run without a fault gives the number of steps, and a test can then make each of them fail in
// turn.
int EnvRestoreStepsTaken() { return RestoreSteps; }
void SetEnvBackupFault(bool On) { BackupFault = On; }
