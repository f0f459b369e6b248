#include "app/main/form_positions.h"

#include <cmath>

#include "app/window/main_link.h"
#include "foundation/tolerance.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

double SaneMeasureUnitFactor(double Factor) {
  for (const double f : {1.0, 0.1, 0.001})
    if (std::isfinite(Factor) && IsEqualTol(Factor, f, LibEpsilon)) return f;
  return 1.0;
}

void ExchangeFormPosIni(TMainLink& Main, bool Save) {
  if (SettingsDir.empty()) return;
  TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
  if (Save) {
    SaveSunpoDTL(ini, CurSunpoDTL, SunZeroPad);
    ini.WriteFloat("SubCom", "寸法測定単位", Main.MeasureUnitFactor);
    ini.UpdateFile();
  } else {
    LoadSunpoDTL(ini, CurSunpoDTL, SunZeroPad);
    Main.MeasureUnitFactor = SaneMeasureUnitFactor(ini.ReadFloat("SubCom", "寸法測定単位", 1.0));
  }
}
