#include "model/environment/frame_data.h"

#include <cmath>

#include "foundation/sjis_string.h"
#include "model/entities/entity_builders.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace {
constexpr const char* InfoSection = "図枠情報";
constexpr const char* ItemSection = "工事項目作図位置";
constexpr const char* TextFile = "zuwaku.$$$";
constexpr const char* TextSection = "項目";

std::uint8_t Byte(std::int32_t V) { return static_cast<std::uint8_t>(V); }
std::uint8_t Switch(std::int32_t V) { return V != 0 ? 1 : 0; }
}  // namespace

bool ReadFrameFile(const std::string& Folder, const std::string& FileName, TZuwaku& Frame) {
  Frame = TZuwaku{};
  const std::string path = Folder + FileName;
  if (FileName.empty() || !FileExists(path)) return false;
  const TIniFile ini(path, TIniMode::InMemory);
  Frame.PaperNo = Byte(ini.ReadInteger(InfoSection, "用紙サイズ番号", 1));
  Frame.DataName = ini.ReadString(InfoSection, "図枠デ－タ名(拡張子抜き)", "");
  Frame.DataDrawSw = Switch(ini.ReadInteger(InfoSection, "枠デ－タ作図スイッチ", 0));
  Frame.DataFullName = ini.ReadString(InfoSection, "枠デ－タ名（フルパス）", "");
  Frame.ItemsDrawSw = Switch(ini.ReadInteger(InfoSection, "工事項目作図スイッチ", 1));
  Frame.TextRotate = ini.ReadBool(InfoSection, "枠文字列回転", true) ? 1 : 0;
  for (int n = 1; n <= FrameItemCount; ++n) {
    const std::string k = std::to_string(n);
    TZuWakuKmk& it = Frame.Items[std::size_t(n)];
    it.Enter = ini.ReadBool(ItemSection, k + "記入フラグ", false) ? 1 : 0;
    it.X = ini.ReadFloat(ItemSection, k + "Ｘ座標", 0);
    it.Y = ini.ReadFloat(ItemSection, k + "Ｙ座標", 0);
    it.TextStyle = Byte(ini.ReadInteger(ItemSection, k + "文字種番号", 0));
    it.Height = ini.ReadFloat(ItemSection, k + "文字高", 3.0);
    it.Width = ini.ReadFloat(ItemSection, k + "文字幅", 0);
    it.Spacing = ini.ReadFloat(ItemSection, k + "文字間隔", 0);
    it.BasePoint = Byte(ini.ReadInteger(ItemSection, k + "文字基点", 3));
    it.FontName = ini.ReadString(ItemSection, k + "文字フォント", "ＭＳ ゴシック");
    it.Angle = ini.ReadFloat(ItemSection, k + "文字角度", 0);
    it.ColorUse = Byte(ini.ReadInteger(ItemSection, k + "文字使用色", 2));
    it.Color = ini.ReadInteger(ItemSection, k + "文字色", 0);
    it.PenNo = Byte(ini.ReadInteger(ItemSection, k + "ペン番号", 1));
  }
  return true;
}

bool ReadTitleBlockTexts(const std::string& Folder, TFrameTexts& Texts) {
  const std::string path = Folder + TextFile;
  if (!FileExists(path)) return false;
  {
    const TIniFile ini(path, TIniMode::InMemory);
    for (int n = 1; n <= FrameItemCount; ++n)
      Texts[std::size_t(n)] = LeftBytesMB(ini.ReadString(TextSection, std::string("項目") + std::to_string(n), ""), 255);
  }
  Texts[0].clear();
  // The hand-over is read once: the next rebuild keeps the texts it gave.
  DeleteFile(path);
  return true;
}

double FrameTextBaseAngle(const TZuwaku& Frame, std::uint8_t PaperDirection) {
  if (Frame.TextRotate == 0) return 0;
  return PaperDirection != 0 ? 0 : 270;
}

std::int32_t BuildFrameTexts(TPaintBoxView& Box, const TZuwaku& Frame, const TFrameTexts& Texts, bool Force,
                             double BaseAngle, const TFrameTextOptions& Options, std::uint8_t FrameLayer,
                             const TTextStyleTable& Styles, std::uint32_t& NextId, TAry_CadRec& Recs,
                             TStrPool& Pool, const TAry_CadCutArea& Areas) {
  if (!Force && Frame.ItemsDrawSw == 0) return 0;
  std::int32_t added = 0;
  for (int n = 1; n <= FrameItemCount; ++n) {
    const TZuWakuKmk& it = Frame.Items[std::size_t(n)];
    if (it.Enter == 0) continue;
    TCadAttr a;
    a.ParentNo = 0;
    a.Layer = FrameLayer;
    a.LStyle = LineStyle::Solid;
    a.PenNo = it.TextStyle > 0 ? Styles[it.TextStyle].PenNo : it.PenNo;
    a.LineCol = it.Color;
    a.LineUseColSw = it.ColorUse;
    a.FillUseColSw = 2;
    a.Fill2UseColSw = 2;
    a.LineWidth = 0.13;
    a.LineUseWidthSw = UseSw::Layer;
    a.Alpha = 100;
    a.GeAttr1 = static_cast<std::uint8_t>(FrameRoleBorder + n);
    // A non-finite angle from a damaged file would poison every later box computation.
    const double degrees = std::isfinite(it.Angle) ? BaseAngle + it.Angle : BaseAngle;
    const double x = std::isfinite(it.X) ? it.X : 0, y = std::isfinite(it.Y) ? it.Y : 0;
    const std::int32_t before = Recs.Count();
    AddTextRec(Box, true, NextId, x, y, degrees * M_PI / 180.0, static_cast<std::uint8_t>(it.BasePoint + 1),
               it.TextStyle, it.Height, it.Width, it.Spacing, it.FontName, Texts[std::size_t(n)], Options.Dire,
               Options.LineGapMode, Options.LineGap1, Options.LineGap2, Options.TextExtra, Options.OutLine,
               Options.Horizontal, Options.Vertical, a, Recs, Pool, Areas);
    added += Recs.Count() - before;
  }
  return added;
}

bool IsFrameRec(const TCadRec& Rec) {
  const std::uint8_t role = Rec.Attr.GeAttr1;
  return role == FrameRoleBorder || (role >= FrameRoleFirstItem && role <= FrameRoleLastItem && Rec.Kind == CadKind::Text);
}
