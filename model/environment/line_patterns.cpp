#include "model/environment/line_patterns.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "model/environment/draw_data.h"
#include "model/environment/settings_folder.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/program_path.h"

std::int32_t IniLinePatCount = 0;
TLinePatTable IniLinePats;

std::int32_t& LinePatDash(TLPat& Pat, int I) {
  switch (I) {
    case 1: return Pat.P1;
    case 2: return Pat.P2;
    case 3: return Pat.P3;
    case 4: return Pat.P4;
    case 5: return Pat.P5;
    case 6: return Pat.P6;
    case 7: return Pat.P7;
    case 8: return Pat.P8;
    case 9: return Pat.P9;
    case 10: return Pat.P10;
    default: throw std::out_of_range("dash value " + std::to_string(I) + " outside 1..10");
  }
}

std::int32_t LinePatDash(const TLPat& Pat, int I) { return LinePatDash(const_cast<TLPat&>(Pat), I); }

namespace {

const char* const AuxLineName = "補助線";

// Whether Name is (case-insensitively) the DXF name of a pattern other than Skip.
bool DxfNameUsedByOther(const TLinePatTable& Pats, int Count, int Skip, const std::string& Name) {
  for (int j = 0; j < Count; ++j)
    if (j != Skip && SameTextAscii(Pats.At0(j).DXFName, Name)) return true;
  return false;
}

bool DataNameUsedByOther(const TLinePatTable& Pats, int Count, int Skip, const std::string& Name) {
  for (int j = 0; j < Count; ++j)
    if (j != Skip && SameTextAscii(Pats.At0(j).DataName, Name)) return true;
  return false;
}

std::string Numbered(const std::string& Name, int N) { return Name + "(" + std::to_string(N) + ")"; }

}  // namespace

void AddAuxLinePattern(std::int32_t& Count, TLinePatTable& Pats) {
  const int count = std::clamp(Count, 0, MaxLinePats);
  for (int i = 0; i < count; ++i)
    if (Pats.At0(i).No == AuxLinePatNo) return;
  if (count >= MaxLinePats) return;  // no room: pushing a user pattern out would lose it

  // The auxiliary pattern takes fifth place; with fewer patterns it goes at the end.
  const int aux = std::min(AuxLinePatIndex0, count);
  for (int i = count; i > aux; --i) Pats.At0(i) = Pats.At0(i - 1);
  const int n = count + 1;
  Count = n;
  TLPat& p = Pats.At0(aux);
  p = TLPat();
  p.No = AuxLinePatNo;
  p.DataName = AuxLineName;
  p.DXFName = "HIDDEN";
  p.P1 = 2000;
  p.P2 = 2000;
  p.Stroke = 4000;

  // User patterns called "補助線" must not take the auxiliary pattern's DXF name.
  for (int i = 0; i < n; ++i) {
    if (i == aux || !SameTextAscii(Pats.At0(i).DataName, AuxLineName)) continue;
    int k = 1;
    while (DataNameUsedByOther(Pats, n, aux, Numbered(AuxLineName, k))) ++k;
    Pats.At0(i).DXFName = Numbered(AuxLineName, k);
  }

  for (int i = 0; i < n; ++i)
    if (Pats.At0(i).DXFName.empty()) Pats.At0(i).DXFName = Pats.At0(i).DataName;

  // DXF line-type names must be unique; the standard patterns 1..6 keep theirs.
  for (int i = 0; i < n; ++i) {
    TLPat& q = Pats.At0(i);
    if (q.No < 7 || q.No == AuxLinePatNo) continue;
    if (!DxfNameUsedByOther(Pats, n, i, q.DXFName)) continue;
    int k = 1;
    while (DxfNameUsedByOther(Pats, n, i, Numbered(q.DXFName, k))) ++k;
    q.DXFName = Numbered(q.DXFName, k);
  }
}

void PackLinePatterns(std::int32_t& Count, TLinePatTable& Pats) {
  const int count = std::clamp(Count, 0, MaxLinePats);
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (Pats.At0(i).No == 0) continue;
    if (kept != i) Pats.At0(kept) = Pats.At0(i);
    ++kept;
  }
  Count = kept;
}

void PrefixLinePatternNames(const std::string& FileName, TDrawData& Env) {
  const std::string stem = ChangeFileExt(ExtractFileName(FileName), "");
  const int count = std::clamp(Env.LinePatCount, 0, MaxLinePats);
  for (int i = 1; i <= count; ++i) {
    TLPat& p = Env.LinePats[i];
    if (p.Flag == 0) continue;
    p.DataName = stem + "|" + p.DataName;
    p.DXFName = stem + "|" + p.DXFName;
  }
}

namespace {

const char* const StandardPatternNames[4] = {"破線", "点線", "一点鎖線", "二点鎖線"};
const char* const StandardDxfNames[4] = {"DASHED", "DOT", "DASHDOT", "DIVIDE"};

// The section numbers n of the sections "Pat-" + n present, in number order. The
// loader takes the first DataCount of them; listing them first keeps a DataCount
// larger than the file from sending the search on without end.
std::vector<std::int64_t> PatternSectionNumbers(const TIniFile& Ini) {
  std::vector<std::int64_t> numbers;
  for (const std::string& name : Ini.ReadSections()) {
    if (name.size() < 5 || name.compare(0, 4, "Pat-") != 0) continue;
    const std::string digits = name.substr(4);
    // Only the form the writer produces: decimal digits without a leading zero.
    if (digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    numbers.push_back(std::stoll(digits));
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return numbers;
}

void ReadPatternSection(const TIniFile& Ini, const std::string& Section, TLPat& P) {
  P.No = static_cast<std::uint16_t>(Ini.ReadInteger(Section, "No", 0));
  P.DataName = Ini.ReadString(Section, "DataName", "");
  P.DXFName = Ini.ReadString(Section, "DXFName", "");
  // The keys are matched exactly, and the settings program writes "P1" where this
  // file's readers ask for "p1": both are taken, "p1" first.
  for (int d = 1; d <= 10; ++d) {
    const std::string n = std::to_string(d);
    LinePatDash(P, d) = Ini.ReadInteger(Section, "p" + n, Ini.ReadInteger(Section, "P" + n, 0));
  }
  P.WDef = Ini.ReadBool(Section, "WDef", false);
  P.Stroke = Ini.ReadInteger(Section, "Stroke", 5000);
}

}  // namespace

void LoadLinePatterns() {
  for (int i = 1; i <= 100; ++i) {
    TLPat& p = IniLinePats[i];
    p.DataName.clear();
    for (int d = 1; d <= 10; ++d) LinePatDash(p, d) = 0;
    p.Reserved = 0;
    p.WDef = false;
    p.Stroke = 0;
  }
  ForceDirectories(SettingsDir);
  TIniFile ini(SettingsDir + "LPat.Ini", TIniMode::InMemory);
  const std::vector<std::int64_t> sections = PatternSectionNumbers(ini);
  // The auxiliary pattern needs the last slot of the table.
  const std::int64_t wanted = std::clamp<std::int64_t>(ini.ReadInteger("Global", "DataCount", 0), 0, MaxLinePats - 1);
  const int count = static_cast<int>(std::min<std::int64_t>(wanted, static_cast<std::int64_t>(sections.size())));
  for (int a = 1; a <= count; ++a) {
    TLPat& p = IniLinePats[a];
    ReadPatternSection(ini, "Pat-" + std::to_string(sections[static_cast<std::size_t>(a - 1)]), p);
    if (a <= 4) p.DataName = StandardPatternNames[a - 1];
    if (p.DXFName.empty()) {
      for (int s = 0; s < 4; ++s)
        if (p.DataName == StandardPatternNames[s]) p.DXFName = StandardDxfNames[s];
    }
  }
  IniLinePatCount = count;
  AddAuxLinePattern(IniLinePatCount, IniLinePats);
  PackLinePatterns(IniLinePatCount, IniLinePats);
}

void ResetLinePatterns() {
  IniLinePatCount = 0;
  IniLinePats = TLinePatTable();
}
