/*
 * Holds the current dimension settings and carries them to and from the settings section. Loading
 * sends each number through a reader that replaces an unusable value with that field's default, so
 * one bad key costs one setting and not the whole record. The defaults come from a freshly
 * constructed record. Loading and saving share nothing but the key texts, so a key renamed in one
 * has to be renamed in the other.
 */
#include "model/dimensions/dimension_detail.h"

#include <cmath>
#include <limits>

#include "platform/float_text.h"
#include "platform/ini_file.h"

TSunpoDTL CurSunpoDTL;
bool SunZeroPad = false;

namespace {

const char* const Section = "SunpoDTL";

// An integer key of a byte field: the default unless the value lies in Low..High.
std::uint8_t ReadByteKey(const TIniFile& Ini, const char* Key, std::uint8_t Default, std::int32_t Low,
                         std::int32_t High) {
  // The range is tested on the full integer, before narrowing. A stored terminator kind of 258
  // fails 0..13 and gives the default 5; cast first, it would pass as 2.
  const std::int32_t v = Ini.ReadInteger(Section, Key, Default);
  return v >= Low && v <= High ? static_cast<std::uint8_t>(v) : Default;
}

// A float key: the default for a value that is not finite.
double ReadFiniteKey(const TIniFile& Ini, const char* Key, double Default) {
  const double v = Ini.ReadFloat(Section, Key, Default);
  return std::isfinite(v) ? v : Default;
}

// A Single key: the default for a value a Single cannot hold.
float ReadSingleKey(const TIniFile& Ini, const char* Key, float Default) {
  const double v = ReadFiniteKey(Ini, Key, Default);
  // Tested as a double because casting a value outside the Single range is undefined. 1e39 is a
  // finite double but too large for a Single, so it gives the default.
  return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<float>(v) : Default;
}

}  // namespace

void ResetSunpoDTL() {
  // Unlike loading, this empties SunNum too.
  CurSunpoDTL = TSunpoDTL();
  SunZeroPad = false;
}

void LoadSunpoDTL(const TIniFile& Ini, TSunpoDTL& Rec, bool& ZeroPad) {
  // Fallbacks come from here and not from what Rec held before, so a missing key resets its field.
  const TSunpoDTL d;
  Rec.UseIni = Ini.ReadBool(Section, "初期値使用", d.UseIni);
  Rec.LeadOut = ReadByteKey(Ini, "引き出し線処理", d.LeadOut, 0, 1);
  Rec.SunPtn = ReadByteKey(Ini, "連続寸法自動表記パターン", d.SunPtn, 0, 3);
  Rec.KihonOnly = Ini.ReadBool(Section, "基本寸法時のみ省略表記にする", d.KihonOnly);
  Rec.KihonSun = ReadFiniteKey(Ini, "連続寸法基本寸法", d.KihonSun);
  Rec.Meji = ReadFiniteKey(Ini, "連続寸法目地判定寸法", d.Meji);
  Rec.AsiFix = Ini.ReadBool(Section, "足長固定", d.AsiFix);
  Rec.Style = ReadByteKey(Ini, "スタイル", d.Style, 0, 3);
  Rec.EndKind1 = ReadByteKey(Ini, "始端止め種類", d.EndKind1, 0, MaxDimEndKind);
  Rec.EndKind2 = ReadByteKey(Ini, "終端止め種類", d.EndKind2, 0, MaxDimEndKind);
  Rec.EndSize1 = ReadSingleKey(Ini, "始端サイズ", d.EndSize1);
  Rec.EndSize2 = ReadSingleKey(Ini, "終端サイズ", d.EndSize2);
  Rec.AsiLen = ReadFiniteKey(Ini, "足長さ", d.AsiLen);
  Rec.Keta = ReadByteKey(Ini, "小数点以下ケタ数精度", d.Keta, 0, 15);
  Rec.MojiSyuNo = ReadByteKey(Ini, "文字種番号", d.MojiSyuNo, 1, 255);
  // This default is not part of TSunpoDTL; ResetSunpoDTL repeats the same false.
  ZeroPad = Ini.ReadBool(Section, "少数桁ゼロ表記", false);
  // The dimension command fills prefix and suffix for each kind it places.
  Rec.FMoji.clear();
  Rec.RMoji.clear();
}

void SaveSunpoDTL(TIniFile& Ini, const TSunpoDTL& Rec, bool ZeroPad) {
  // SunNum, FMoji and RMoji are not written, so the texts of the last dimension do not outlive the
  // run.
  Ini.WriteBool(Section, "初期値使用", Rec.UseIni);
  Ini.WriteInteger(Section, "引き出し線処理", Rec.LeadOut);
  Ini.WriteInteger(Section, "連続寸法自動表記パターン", Rec.SunPtn);
  Ini.WriteBool(Section, "基本寸法時のみ省略表記にする", Rec.KihonOnly);
  Ini.WriteFloat(Section, "連続寸法基本寸法", Rec.KihonSun);
  Ini.WriteFloat(Section, "連続寸法目地判定寸法", Rec.Meji);
  Ini.WriteBool(Section, "足長固定", Rec.AsiFix);
  Ini.WriteInteger(Section, "スタイル", Rec.Style);
  Ini.WriteInteger(Section, "始端止め種類", Rec.EndKind1);
  Ini.WriteInteger(Section, "終端止め種類", Rec.EndKind2);
  // Sizes are Singles: their shortest text keeps "0.1" from becoming 0.100000001490116.
  Ini.WriteString(Section, "始端サイズ", SingleToShortText(Rec.EndSize1));
  Ini.WriteString(Section, "終端サイズ", SingleToShortText(Rec.EndSize2));
  Ini.WriteFloat(Section, "足長さ", Rec.AsiLen);
  Ini.WriteInteger(Section, "小数点以下ケタ数精度", Rec.Keta);
  Ini.WriteInteger(Section, "文字種番号", Rec.MojiSyuNo);
  Ini.WriteBool(Section, "少数桁ゼロ表記", ZeroPad);
}

std::string SingleToShortText(float Value) {
  // Tries 6, 7, then 8 digits and takes the first text that converts back to the same Single. 0.25
  // succeeds at 6, while 16777216 needs 8, since fewer digits round it to another number.
  for (int digits = 6; digits < 9; ++digits) {
    const std::string text = FloatToStrGeneral(Value, digits);
    double back = 0;
    if (TryStrToFloat(text, back) && static_cast<float>(back) == Value) return text;
  }
  // Nine significant digits are enough to identify any finite Single, so no check is needed here.
  return FloatToStrGeneral(Value, 9);
}
