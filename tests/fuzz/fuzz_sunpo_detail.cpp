// Reads arbitrary bytes as the window-state file and loads the dimension detail record
// from it. Whatever the file holds, every field must come out inside its range (a kind
// the terminator routine knows, a pattern the dialog offers, finite sizes, a text type
// of the table), and what is saved must load back as the same record (doubles to the
// 15 digits they are written with).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz_scratch.h"
#include "model/dimensions/dimension_detail.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

namespace {

bool InRange(const TSunpoDTL& R) {
  return R.Style <= 3 && R.EndKind1 <= MaxDimEndKind && R.EndKind2 <= MaxDimEndKind && R.SunPtn <= 3 &&
         R.LeadOut <= 1 && R.Keta <= 15 && R.MojiSyuNo >= 1 && std::isfinite(R.EndSize1) &&
         std::isfinite(R.EndSize2) && std::isfinite(R.AsiLen) && std::isfinite(R.Meji) && std::isfinite(R.KihonSun) &&
         R.FMoji.empty() && R.RMoji.empty();
}

// Doubles are written with the program's 15 significant digits.
bool Near(double A, double B) { return std::fabs(A - B) <= 1e-14 * std::fmax(std::fabs(A), std::fabs(B)) + 1e-300; }

bool Same(const TSunpoDTL& A, const TSunpoDTL& B) {
  return A.UseIni == B.UseIni && A.Style == B.Style && A.EndKind1 == B.EndKind1 && A.EndKind2 == B.EndKind2 &&
         A.EndSize1 == B.EndSize1 && A.EndSize2 == B.EndSize2 && A.SunPtn == B.SunPtn && A.LeadOut == B.LeadOut &&
         Near(A.AsiLen, B.AsiLen) && A.AsiFix == B.AsiFix && A.Keta == B.Keta && Near(A.Meji, B.Meji) &&
         A.KihonOnly == B.KihonOnly && Near(A.KihonSun, B.KihonSun) && A.MojiSyuNo == B.MojiSyuNo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  {
    std::ofstream out(FuzzPath("formpos.ini"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  TSunpoDTL rec;
  rec.FMoji = "[";
  rec.RMoji = "]";
  bool zeroPad = false;
  LoadSunpoDTL(TIniFile(OsPathToProgramPath(FuzzPath("formpos.ini")), TIniMode::InMemory), rec, zeroPad);
  if (!InRange(rec)) __builtin_trap();

  std::remove(FuzzPath("saved.ini").c_str());
  {
    TIniFile saved(OsPathToProgramPath(FuzzPath("saved.ini")), TIniMode::InMemory);
    SaveSunpoDTL(saved, rec, zeroPad);
    saved.UpdateFile();
  }
  TSunpoDTL again;
  bool zeroPadAgain = !zeroPad;
  LoadSunpoDTL(TIniFile(OsPathToProgramPath(FuzzPath("saved.ini")), TIniMode::InMemory), again, zeroPadAgain);
  if (!Same(rec, again) || zeroPad != zeroPadAgain) __builtin_trap();
  return 0;
}
