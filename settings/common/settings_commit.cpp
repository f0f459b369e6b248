/*
 * Makes the new content of settings files in memory and replaces a group of files together.
 * SettingsIniText and SettingsStreamBytes produce the bytes a caller puts in its
 * TPendingSettingsFile entries. CommitSettingsFiles then works in three passes over the same list:
 * read the old contents, write all pending files, move them into place. The order matters, because
 * the first pass supplies what a failure in the last one puts back.
 */
#include "settings/common/settings_commit.h"

#include <cstdint>

#include "model/environment/message_box.h"
#include "platform/atomic_file.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"
#include "platform/stream.h"

namespace {

// The new content waits under this name beside its target until all are written.
std::string PendingName(const std::string& FileName) { return FileName + ".~new"; }

// Existed tells an empty file from one that was not there: the first is restored, the second
// deleted again.
struct TOldContent {
  bool Existed = false;
  std::vector<std::uint8_t> Bytes;
};

}  // namespace

std::string SettingsIniText(const std::string& FileName, void (*Write)(TIniFile&)) {
  TIniFile ini(FileName, TIniMode::InMemory);
  Write(ini);
  std::string text;
  // Throwing keeps an empty text from being taken for the new content and committed over the file.
  if (!ini.Text(text)) throw EInOutError("ファイルを保存できません: " + FileName, 0);
  return text;
}

std::string SettingsStreamBytes(void (*Build)(TMemoryStream&)) {
  TMemoryStream out;
  Build(out);
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

bool CommitSettingsFiles(const std::vector<TPendingSettingsFile>& Files, TSettingsSaveFailure& Failure) {
  const auto fail = [&Failure](const std::string& FileName) {
    Failure.FileName = FileName;
    Failure.Reason = FileErrorText(LastFileError());
    return false;
  };
  // Shares its index with Files; a target that does not exist keeps Existed false.
  std::vector<TOldContent> old(Files.size());
  for (std::size_t i = 0; i < Files.size(); ++i) {
    const std::string& name = Files[i].FileName;
    if (!FileExists(name)) continue;
    // A target that cannot be read back could not be restored either: touch nothing.
    if (!IsRegularFile(name) || !ReadFileBytes(name, old[i].Bytes, 64ll * 1024 * 1024)) return fail(name);
    old[i].Existed = true;
  }
  // Starts at From because the entries before it may already have been moved to their targets and
  // have no pending file left.
  const auto dropPending = [&Files](std::size_t From) {
    for (std::size_t i = From; i < Files.size(); ++i) DeleteFile(PendingName(Files[i].FileName));
  };

  for (std::size_t i = 0; i < Files.size(); ++i) {
    const TPendingSettingsFile& f = Files[i];
    const std::string folder = ExtractFilePath(f.FileName);
    // A name without a folder part needs no directory made.
    if ((!folder.empty() && !ForceDirectories(folder)) ||
        !WriteFileAtomic(PendingName(f.FileName), f.Bytes.data(), f.Bytes.size())) {
      // The failure is recorded before the cleanup, since the deletes are file operations too and
      // could change the last error.
      const bool result = fail(f.FileName);
      dropPending(0);
      return result;
    }
  }

  for (std::size_t i = 0; i < Files.size(); ++i) {
    if (MoveFileReplacing(PendingName(Files[i].FileName), Files[i].FileName)) continue;
    const bool result = fail(Files[i].FileName);
    // Put back what the files placed before this one held.
    for (std::size_t j = 0; j < i; ++j) {
      const std::string& name = Files[j].FileName;
      if (old[j].Existed) WriteFileAtomic(name, old[j].Bytes.data(), old[j].Bytes.size());
      else DeleteFile(name);
    }
    dropPending(i);
    return result;
  }
  return true;
}

// The reason gets a line of its own only when the system supplied a text.
bool CommitSettingsFilesReporting(const std::vector<TPendingSettingsFile>& Files, QWidget* Owner) {
  TSettingsSaveFailure failure;
  if (CommitSettingsFiles(Files, failure)) return true;
  CadMessageDlg("設定ファイルを保存できませんでした。\r" + failure.FileName +
                    (failure.Reason.empty() ? std::string() : "\r" + failure.Reason),
                mtError, {mbOK}, 0, Owner);
  return false;
}
