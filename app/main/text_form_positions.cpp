#include "app/main/text_form_positions.h"

#include <cmath>

#include "app/window/main_link.h"
#include "model/environment/binary_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/ini_file.h"

namespace {
const char* const FreeText = "FREETEXT";
const char* const SubCom = "SubCom";
const char* const TextNo = "TextNo";
const char* const Leader = "引き出し線";

// A size read back: a number a text can have, else Default.
double ReadSize(const TIniFile& Ini, const char* Section, const char* Key, double Default) {
  const double v = Ini.ReadFloat(Section, Key, Default);
  return std::isfinite(v) && v >= 0 && v < 1e4 ? v : Default;
}
}  // namespace

void ExchangeTextFormPos(TIniFile& Ini, TMainLink& Main, bool Save) {
  // The program-wide free size: new drawings start their free-size type from it.
  TIni_MojiSyu& free = IniMojiSyu[0];
  if (Save) {
    Ini.WriteString(FreeText, "フォント名", free.FontName);
    Ini.WriteFloat(FreeText, "文字高", free.Height);
    Ini.WriteFloat(FreeText, "文字幅", free.Width);
    Ini.WriteFloat(FreeText, "文字間隔", free.Spacing);
    Ini.WriteBool(FreeText, "文字ＷＨ連動", Main.FontChain);
    Ini.WriteBool(SubCom, "文字列連続配置", Main.ContinuousText);
    Ini.WriteInteger(SubCom, "文字列基点", Main.InputState.TextBase);
    Ini.WriteInteger(TextNo, "文字種類初期Ｎｏ．", Main.TextType);
    Ini.WriteInteger(Leader, "端部記号種類", Main.LeaderEndKind);
    Ini.WriteFloat(Leader, "端部記号サイズ", Main.LeaderEndSize);
    return;
  }
  // Without the keys the free size stays as the settings give it (new drawings and
  // their files begin from it); a text command makes an unusable one usable.
  if (Ini.ValueExists(FreeText, "フォント名")) {
    free.FontName = Ini.ReadString(FreeText, "フォント名", "ＭＳ ゴシック");
    if (free.FontName.empty()) free.FontName = "ＭＳ ゴシック";
  }
  if (Ini.ValueExists(FreeText, "文字高")) {
    const double h = ReadSize(Ini, FreeText, "文字高", 3);
    free.Height = h > 0 ? h : 3;
  }
  if (Ini.ValueExists(FreeText, "文字幅")) free.Width = ReadSize(Ini, FreeText, "文字幅", 3);
  if (Ini.ValueExists(FreeText, "文字間隔")) free.Spacing = ReadSize(Ini, FreeText, "文字間隔", 0);
  Main.FontChain = Ini.ReadBool(FreeText, "文字ＷＨ連動", false);
  Main.ContinuousText = Ini.ReadBool(SubCom, "文字列連続配置", false);
  // Without the key the base point the main window starts with stays (new drawings
  // and their files begin from it).
  const std::int32_t base = Ini.ValueExists(SubCom, "文字列基点") ? Ini.ReadInteger(SubCom, "文字列基点", 1)
                                                                   : Main.InputState.TextBase;
  Main.InputState.TextBase = std::uint8_t(base >= 1 && base <= 9 ? base : 1);
  const std::int32_t type = Ini.ReadInteger(TextNo, "文字種類初期Ｎｏ．", 1);
  Main.TextType = type >= 0 && type <= 255 ? type : 1;
  const std::int32_t kind = Ini.ReadInteger(Leader, "端部記号種類", 0);
  Main.LeaderEndKind = std::uint8_t(kind >= 0 && kind <= 13 ? kind : 0);
  const double size = ReadSize(Ini, Leader, "端部記号サイズ", 3);
  Main.LeaderEndSize = size > 0 ? size : 3;
}

void ExchangeTextFormPos(TMainLink& Main, bool Save) {
  if (SettingsDir.empty()) return;
  TIniFile ini(SettingsDir + "formpos.ini", TIniMode::InMemory);
  ExchangeTextFormPos(ini, Main, Save);
  if (Save) ini.UpdateFile();
}
