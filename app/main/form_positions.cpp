/*
 * Carries the dimension settings and the measuring unit between the program's state and
 * "formpos.ini", with one flag choosing the direction. The overload that takes just Main opens the
 * file in the settings folder, passes it to the overload for an open TIniFile and updates it after
 * a save. That one in turn hands the dimension command's keys to ExchangeDimensionKeys. The
 * distance, the unit and the sub-mode are checked on reading, so a damaged number there becomes a
 * default.
 */
#include "app/main/form_positions.h"

#include <cmath>
#include <string>

#include "app/commands/dimension/dimension_state.h"
#include "app/window/main_link.h"
#include "foundation/tolerance.h"
#include "model/dimensions/dimension_detail.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

namespace {
constexpr int FirstDimSubMode = 24, LastDimSubMode = 31;
constexpr double DefaultSunDist = 10.0;
}  // namespace

void ExchangeDimensionKeys(TIniFile& Ini, TMainLink& Main, bool Save) {
  if (Save) {
    Ini.WriteFloat("INPUT", "SunDist", Main.DefaultDimDistance);
    for (int n = 1; n <= 10; ++n) {
      Ini.WriteString("CadSunpoFMoji", "前置寸法" + std::to_string(n), DimKeep().CadSunpoFMoji[std::size_t(n)]);
      Ini.WriteString("CadSunpoRMoji", "後付寸法" + std::to_string(n), DimKeep().CadSunpoRMoji[std::size_t(n)]);
    }
    const int sub = DimKeep().LastDimSubMode;
    // Kept as an offset from 24: sub-mode 27 is written as 3, and one outside 24..31 as 0, which
    // reads back as 24.
    Ini.WriteInteger("SubCmd", "Sunpo", sub >= FirstDimSubMode && sub <= LastDimSubMode ? sub - FirstDimSubMode : 0);
    return;
  }
  const double dist = Ini.ReadFloat("INPUT", "SunDist", DefaultSunDist);
  Main.DefaultDimDistance = std::isfinite(dist) ? dist : DefaultSunDist;
  for (int n = 1; n <= 10; ++n) {
    std::string& f = DimKeep().CadSunpoFMoji[std::size_t(n)];
    std::string& r = DimKeep().CadSunpoRMoji[std::size_t(n)];
    // The present text serves as the default, so a missing key leaves the prefix as it is.
    f = Ini.ReadString("CadSunpoFMoji", "前置寸法" + std::to_string(n), f);
    r = Ini.ReadString("CadSunpoRMoji", "後付寸法" + std::to_string(n), r);
  }
  const std::int32_t kept = Ini.ReadInteger("SubCmd", "Sunpo", 0);
  const bool inRange = kept >= 0 && kept <= LastDimSubMode - FirstDimSubMode;
  DimKeep().LastDimSubMode = std::uint8_t(FirstDimSubMode + (inRange ? kept : 0));
}

// Gives back the listed constant, not the value read, so a small rounding difference from the
// file's text does not stay in the factor.
double SaneMeasureUnitFactor(double Factor) {
  for (const double f : {1.0, 0.1, 0.001})
    if (std::isfinite(Factor) && IsEqualTol(Factor, f, LibEpsilon)) return f;
  return 1.0;
}

void ExchangeFormPosIni(TIniFile& Ini, TMainLink& Main, bool Save) {
  if (Save) {
    SaveSunpoDTL(Ini, CurSunpoDTL, SunZeroPad);
    Ini.WriteFloat("SubCom", "寸法測定単位", Main.MeasureUnitFactor);
    ExchangeDimensionKeys(Ini, Main, true);
  } else {
    LoadSunpoDTL(Ini, CurSunpoDTL, SunZeroPad);
    Main.MeasureUnitFactor = SaneMeasureUnitFactor(Ini.ReadFloat("SubCom", "寸法測定単位", 1.0));
    ExchangeDimensionKeys(Ini, Main, false);
  }
}

void ExchangeFormPosIni(TMainLink& Main, bool Save) {
  if (SettingsDir.empty()) return;
  TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
  ExchangeFormPosIni(ini, Main, Save);
  if (Save) ini.UpdateFile();
}
