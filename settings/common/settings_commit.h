#pragma once
// Saving settings files together, as both settings programs end with "保存終了": every
// file's new content is made in memory first, then all are written beside their targets
// and only when every one of them is on disk are they put in place. A failure at any
// step leaves every target byte for byte as it was (a file put in place already gets its
// old content back) and names the file that failed.

#include <string>
#include <vector>

class QWidget;
class TIniFile;
class TMemoryStream;

struct TPendingSettingsFile {
  std::string FileName;  // program path
  std::string Bytes;
};

struct TSettingsSaveFailure {
  std::string FileName;  // the file that could not be written
  std::string Reason;    // the system's text for the error
};

// True when every file was replaced.
bool CommitSettingsFiles(const std::vector<TPendingSettingsFile>& Files, TSettingsSaveFailure& Failure);
// CommitSettingsFiles; a failure is shown as an error naming the file. True when saved.
bool CommitSettingsFilesReporting(const std::vector<TPendingSettingsFile>& Files, QWidget* Owner);

// The text an ini file of the settings folder gets: the file as it is (its other
// sections and keys kept) with what Write sets. Throws EInOutError naming the file when
// the text cannot be made.
std::string SettingsIniText(const std::string& FileName, void (*Write)(TIniFile&));
// The bytes Build appends to an empty stream.
std::string SettingsStreamBytes(void (*Build)(TMemoryStream&));
