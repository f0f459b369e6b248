/*
 * Finds a free number and free names for a new line pattern, tells whether records use a pattern,
 * and checks edited ratios. The functions compute from their arguments and change nothing but N in
 * the ratio check. A number of 0 or a non-empty message means refusal, and the caller acts on it.
 */
#include "app/dialogs/drawing_env/line_style_rules.h"

#include <set>

const char* const LinePatternCapMessage = "線種の数が上限(249)に達しているため、これ以上追加できません。";
const char* const LinePatNameBadChars = "<>/\\~:?*|,=`";
const char* const LinePatDxfBadChars = "<>/\\\";:?*|,=`()（）ー";

namespace {
std::set<std::string> Names(const TLinePatTable& Pats, std::int32_t Count, bool Dxf) {
  std::set<std::string> s;
  for (int i = 1; i <= std::min<std::int32_t>(Count, MaxLinePats); ++i) s.insert(Dxf ? Pats[i].DXFName : Pats[i].DataName);
  return s;
}
}  // namespace

int NewLinePatternNumber(const TLinePatTable& Pats, std::int32_t Count) {
  if (Count >= MaxDrawingLinePats) return 0;
  std::set<int> taken{AuxLinePatNo};
  for (int i = 1; i <= std::min<std::int32_t>(Count, MaxLinePats); ++i) taken.insert(Pats[i].No);
  for (int n = 7; n <= 252; ++n)
    if (!taken.count(n)) return n;
  return 0;
}

std::string NewLinePatternName(const TLinePatTable& Pats, std::int32_t Count) {
  const std::set<std::string> used = Names(Pats, Count, false);
  std::string name = "新規線種";
  // With 新規線種 and 新規線種(1) taken the result is 新規線種(2).
  for (int n = 1; used.count(name); ++n) name = "新規線種(" + std::to_string(n) + ")";
  return name;
}

std::string NewLinePatternDxfName(const TLinePatTable& Pats, std::int32_t Count) {
  const std::set<std::string> used = Names(Pats, Count, true);
  std::string name = "新規線種";
  for (int n = 1; used.count(name); ++n) name = "新規線種_" + std::to_string(n);
  return name;
}

bool LinePatternInUse(int No, const TAry_CadRec& Elements, const TAry_CadRec& BlockRecs) {
  for (const TCadRec& r : Elements)
    if (r.Attr.LStyle == No) return true;
  for (const TCadRec& r : BlockRecs)
    if (r.Attr.LStyle == No) return true;
  return false;
}

// Even places are spaces: {10, 5} gives N = 2 and passes, {10, 5, 8} gives N = 3 and ends on a
// dash, {10, 0, 8, 5} has a zero inside. All zeros give N = 0 and pass.
std::string CheckLinePatternRatios(const std::array<double, 10>& Ratios, int& N) {
  N = 0;
  for (int i = 0; i < 10; ++i)
    if (Ratios[std::size_t(i)] != 0) N = i + 1;
  bool zeroInside = false;
  for (int i = 0; i < N; ++i) zeroInside = zeroInside || Ratios[std::size_t(i)] == 0;
  if (N % 2 == 1 || zeroInside) return "スペースには０は設定できません。\r\n入力しなおしてください。";
  return std::string();
}
