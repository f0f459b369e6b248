/*
 * Puts together the contents of five settings files in memory and pairs each with its path;
 * writing them is left to the caller. As an exception leaves the function before the list is
 * returned, the caller gets either the full set or nothing.
 */
#include "settings/std/settings_save.h"

#include "model/environment/binary_settings_writer.h"
#include "model/environment/main_settings_writer.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"
#include "settings/std/line_types.h"

namespace {

// Binds the global pattern count and table, giving the one-argument form that SettingsIniText is
// passed.
void WriteLinePatterns(TIniFile& Ini) { WriteLinePatternFile(Ini, IniLinePatCount, IniLinePats); }

}  // namespace

std::vector<TPendingSettingsFile> BuildSettingsFiles() {
  std::vector<TPendingSettingsFile> files;
  files.push_back({SettingsDir + "Kivad.ini", SettingsIniText(SettingsDir + "Kivad.ini", WriteEnvIniSections)});
  files.push_back({SettingsDir + "Kivad.inb", SettingsStreamBytes(BuildEnvInb)});
  files.push_back({SettingsDir + "ScaleList.inb", SettingsStreamBytes(BuildScaleList)});
  files.push_back({SettingsDir + "paper.ini", SettingsIniText(SettingsDir + "paper.ini", WritePaperIniKeys)});
  files.push_back({SettingsDir + "LPat.Ini", SettingsIniText(SettingsDir + "LPat.Ini", WriteLinePatterns)});
  return files;
}
