/*
 * Saves and restores the last used variants of two commands as offsets in an ini section. The
 * overload without a file opens it, lets the other do the exchange, and updates it only when
 * saving. Both directions check the range.
 */
#include "app/main/command_mode_keys.h"

#include "app/window/main_link.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

namespace {
constexpr int TrimFirst = 20, TrimLast = 21, FilletFirst = 42, FilletLast = 45;

std::uint8_t ReadMode(const TIniFile& Ini, const char* Key, int First, int Last) {
  // For "Filleting" a stored 3 gives 42 + 3 = 45, the last variant; a stored 4 gives 46, which is
  // out of range and becomes 42.
  const int v = First + Ini.ReadInteger("SubCmd", Key, 0);
  return std::uint8_t(v >= First && v <= Last ? v : First);
}
}  // namespace

void ExchangeCommandModeKeys(TIniFile& Ini, TMainLink& Main, bool Save) {
  if (Save) {
    const int trim = Main.LastTrimSubMode, fillet = Main.LastFilletSubMode;
    Ini.WriteInteger("SubCmd", "Trim", trim >= TrimFirst && trim <= TrimLast ? trim - TrimFirst : 0);
    Ini.WriteInteger("SubCmd", "Filleting", fillet >= FilletFirst && fillet <= FilletLast ? fillet - FilletFirst : 0);
  } else {
    Main.LastTrimSubMode = ReadMode(Ini, "Trim", TrimFirst, TrimLast);
    Main.LastFilletSubMode = ReadMode(Ini, "Filleting", FilletFirst, FilletLast);
  }
}

void ExchangeCommandModeKeys(TMainLink& Main, bool Save) {
  if (SettingsDir.empty()) return;
  TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
  ExchangeCommandModeKeys(ini, Main, Save);
  if (Save) ini.UpdateFile();
}
