/*
 * Fills the global paper table and looks sizes up in it by name. LoadPaperIni reads "paper.ini"
 * from SettingsDir, which must be set first; when the file yields no sizes it fills the table from
 * BuiltInPaperSize and the margins in PaperSizeSettings. Positions passed in or returned are
 * 1-based, while IniPapers is indexed from 0.
 */
#include "model/environment/paper_sizes.h"

#include <algorithm>

#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

std::vector<TPaperSize> IniPapers;
std::int32_t IniPaperCount = 0;

namespace {

struct TBuiltInPaper {
  const char* Name;
  double Width, Height;
};

// Landscape and portrait of each size; A5 is 149 mm high, not 148.
const TBuiltInPaper BuiltInPapers[BuiltInPaperSizeCount] = {
    {"A0横", 1189, 841}, {"A0縦", 841, 1189}, {"A1横", 841, 594},   {"A1縦", 594, 841},
    {"A2横", 594, 420},  {"A2縦", 420, 594},  {"A3横", 420, 297},   {"A3縦", 297, 420},
    {"A4横", 297, 210},  {"A4縦", 210, 297},  {"A5横", 210, 149},   {"A5縦", 149, 210},
    {"B0横", 1456, 1030}, {"B0縦", 1030, 1456}, {"B1横", 1030, 728}, {"B1縦", 728, 1030},
    {"B2横", 728, 515},  {"B2縦", 515, 728},  {"B3横", 515, 364},   {"B3縦", 364, 515},
    {"B4横", 364, 257},  {"B4縦", 257, 364},  {"B5横", 257, 182},   {"B5縦", 182, 257},
};

}  // namespace

TPaperSize BuiltInPaperSize(int N) {
  TPaperSize p;
  // N = 9 reads row 8, A4 landscape (297 x 210), and being odd gets Direction 1. Outside 1..24 the
  // result has no name and zero sizes.
  if (N < 1 || N > BuiltInPaperSizeCount) return p;
  const TBuiltInPaper& b = BuiltInPapers[N - 1];
  p.Width = b.Width;
  p.Height = b.Height;
  p.Name = b.Name;
  p.Direction = N % 2 == 1 ? 1 : 0;  // odd rows are landscape
  return p;
}

void LoadPaperIni() {
  TIniFile ini(SettingsDir + "paper.ini", TIniMode::InMemory);
  const std::string s = "用紙定義";
  // The clamp bounds the allocation below and turns a negative count into 0, which leads to the
  // built-in sizes.
  const std::int32_t count = std::clamp(ini.ReadInteger(s, "定義数", 0), 0, MaxPaperSizes);
  IniPapers.assign(static_cast<std::size_t>(count) + 1, TPaperSize());
  for (std::int32_t n = 0; n < count; ++n) {
    const std::string num = std::to_string(n);
    TPaperSize& p = IniPapers[static_cast<std::size_t>(n)];
    // Keys count from 0, as in "0W"; a size with missing keys falls back to A4 landscape.
    p.Width = ini.ReadFloat(s, num + "W", 297.0);
    p.Height = ini.ReadFloat(s, num + "H", 210.0);
    p.Name = ini.ReadString(s, num + "Name", "A4");
    p.Direction = static_cast<std::uint8_t>(ini.ReadInteger(s, num + "方向", 1));
    p.Lock = ini.ReadBool(s, num + "ロック", false);
    p.TopMargin = ini.ReadFloat(s, num + "上部スペース", 0);
    p.BottomMargin = ini.ReadFloat(s, num + "下部スペース", 0);
    p.LeftMargin = ini.ReadFloat(s, num + "左部スペース", 0);
    p.RightMargin = ini.ReadFloat(s, num + "右部スペース", 0);
  }
  IniPaperCount = count;
  if (count != 0) return;

  IniPapers.assign(BuiltInPaperSizeCount + 1, TPaperSize());
  const TPaperSizeSettings& m = PaperSizeSettings;
  for (int n = 1; n <= BuiltInPaperSizeCount; ++n) {
    TPaperSize& p = IniPapers[static_cast<std::size_t>(n - 1)];
    // Replaces the whole entry, so the lock and margins must be set after it.
    p = BuiltInPaperSize(n);
    p.Lock = true;
    p.TopMargin = m.TopMargin[n];
    p.BottomMargin = m.BottomMargin[n];
    p.LeftMargin = m.LeftMargin[n];
    p.RightMargin = m.RightMargin[n];
  }
  IniPaperCount = BuiltInPaperSizeCount;
}

std::int32_t FindPaperSizeIndex(const TPaperSize& Paper) {
  // Sizes past the 24th are not searched: a name found only there gives 0.
  const std::int32_t n = std::min<std::int32_t>({IniPaperCount, BuiltInPaperSizeCount,
                                                  static_cast<std::int32_t>(IniPapers.size())});
  for (std::int32_t i = 0; i < n; ++i)
    if (SameTextAscii(IniPapers[static_cast<std::size_t>(i)].Name, Paper.Name)) return i + 1;
  return 0;
}

void ResetPaperSizes() {
  IniPapers.clear();
  IniPaperCount = 0;
}
