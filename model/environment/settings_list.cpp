// The list of settings folders (".logs") and the test of what may stand in it: what
// the installer's helper library and the settings removal need of the settings folder,
// apart from the drawing program's start-up, so that they link none of the user
// interface.
#include "model/environment/settings_folder.h"

#include <algorithm>

#include "model/records/pchar_stream.h"
#include "platform/app_folders.h"
#include "platform/file_system.h"
#include "platform/program_path.h"
#include "platform/stream.h"

std::string InstallDir;
const char* const SettingsFolderName = "Kivad_ENV";
const char* const UserBaseSubFolder = "ZOQ\\Kivado\\";

std::int32_t LeadingNumber(const std::string& Text) {
  std::int64_t value = 0;
  std::size_t i = 0;
  for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i) {
    value = value * 10 + (Text[i] - '0');
    if (value > 0x7FFFFFFF) return 0;  // does not fit
  }
  return static_cast<std::int32_t>(value);
}

// --- The list of settings folders --------------------------------------------------

std::string SettingsListFile() {
  const std::string common = UserDataFolder();
  if (common.empty()) return InstallDir.empty() ? std::string() : InstallDir + ".logs";
  return common + UserBaseSubFolder + ".logs";
}

bool ParseSettingsList(const std::uint8_t* Data, std::size_t Size, std::vector<std::string>& Folders) {
  Folders.clear();
  TReadOnlyMemoryStream in(Data, Size);
  std::string header;
  std::uint8_t mark = 0;
  std::int32_t count = 0;
  if (!ReadStreamPChar(in, header) || header != SettingsListHeader || !in.ReadU8(mark) || mark != SettingsListMark ||
      !in.ReadI32(count) || count < 0)
    return false;
  for (std::int32_t i = 0; i < count; ++i) {
    std::string folder;
    if (!ReadStreamPChar(in, folder)) return false;  // damaged: keep what was read before
    if (!folder.empty()) Folders.push_back(folder);
  }
  return true;
}

bool ReadSettingsList(const std::string& FileName, std::vector<std::string>& Folders) {
  Folders.clear();
  std::vector<std::uint8_t> bytes;
  // A list of a few hundred folders is a few kilobytes; a huge file is not a list.
  if (!ReadFileBytes(FileName, bytes, 16 * 1024 * 1024)) return false;
  return ParseSettingsList(bytes.data(), bytes.size(), Folders);
}

bool WriteSettingsList(const std::string& FileName, const std::vector<std::string>& Folders) {
  TMemoryStream out;
  bool ok = WriteStreamPChar(out, SettingsListHeader) && out.WriteU8(SettingsListMark) &&
            out.WriteI32(static_cast<std::int32_t>(Folders.size()));
  for (const std::string& folder : Folders) ok = ok && WriteStreamPChar(out, folder);
  return ok && WriteFileBytes(FileName, out.Bytes().data(), out.Bytes().size());
}

// The shape of a settings folder's name: absolute, normalised, ending in
// "ZOQ\Kivado\Kivad_ENV\", and short enough to be written into the list whole.
bool HasSettingsFolderShape(const std::string& Folder) {
  const std::string tail = std::string("\\") + UserBaseSubFolder + SettingsFolderName + "\\";
  return Folder.size() > tail.size() && static_cast<int>(Folder.size()) <= MaxPCharTextBytes &&
         IsAbsoluteProgramPath(Folder) && !HasWildcard(Folder) && NormalizeProgramPath(Folder) == Folder &&
         Folder.compare(Folder.size() - tail.size(), tail.size(), tail) == 0;
}

namespace {

// Whether the entry Name of Folder is a symbolic link (false when it is missing).
bool IsLinkEntry(const std::string& Folder, const std::string& Name) {
  std::vector<TFolderEntry> entries;
  if (!ListFolder(Folder, entries)) return false;
  return std::any_of(entries.begin(), entries.end(),
                     [&](const TFolderEntry& e) { return e.Name == Name && e.IsLink; });
}

}  // namespace

bool IsRealSettingsFolder(const std::string& Folder) {
  if (!HasSettingsFolderShape(Folder) || !DirectoryExists(Folder)) return false;
  const std::string parent = ExtractFilePath(ExcludeTrailingPathDelimiter(Folder));
  return !IsLinkEntry(parent, SettingsFolderName) && FileExists(Folder + "kivver.ini") &&
         !IsLinkEntry(Folder, "kivver.ini");
}

