#include "app/main/form_positions.h"

#include "model/dimensions/dimension_detail.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

void ExchangeFormPosIni(bool Save) {
  if (SettingsDir.empty()) return;
  TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
  if (Save) {
    SaveSunpoDTL(ini, CurSunpoDTL, SunZeroPad);
    ini.UpdateFile();
  } else {
    LoadSunpoDTL(ini, CurSunpoDTL, SunZeroPad);
  }
}
