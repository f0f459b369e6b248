#pragma once
// Saving the settings files together: every file's new content is made in memory
// first, then all are written beside their targets and only when every one of them is
// on disk are they put in place. A failure at any step leaves every target byte for
// byte as it was (a file put in place already gets its old content back) and names the
// file that failed.

#include <string>
#include <vector>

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

// The files "保存終了" writes, made from the settings globals: Kivad.ini (its other
// sections and keys kept), Kivad.inb, ScaleList.inb, paper.ini and LPat.Ini (its other
// content kept) of the settings folder. Throws EInOutError naming the file when one cannot be made (a settings file
// too large to be one).
std::vector<TPendingSettingsFile> BuildSettingsFiles();
