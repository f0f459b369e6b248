/*
 * Moves a drawing frame's settings between an ini file and TZuwaku, and turns its title-block
 * items into text records. Loading and saving share one walk over the keys, ExchangeFrameKeys,
 * which is handed a reader or a writer object with the same method names. BuildFrameTexts combines
 * the frame with the texts from ReadTitleBlockTexts and a base angle such as FrameTextBaseAngle
 * gives. The role code it stores in GeAttr1 is what IsFrameRec tests.
 */
#include "model/environment/frame_data.h"

#include "model/environment/frame_files.h"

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

// Keeps the low eight bits, so a number outside 0..255 wraps: 256 becomes 0 and -1 becomes 255.
std::uint8_t Byte(std::int32_t V) { return static_cast<std::uint8_t>(V); }

// The keys of a KVF file, each once: the drawing window's reader, the editor's reader and
// the writer all walk this list, so a key can never be spelt two ways. Switch keys are
// integers that count as on when not 0; flag keys are booleans written "1" and "0".
template <class TKeys>
void ExchangeFrameKeys(TKeys& K, TZuwaku& F) {
  // The third argument is the default and serves reading only; the writer ignores it. Title and
  // TitleByte have no key in this list, so a read leaves them cleared.
  K.Byte(InfoSection, "用紙サイズ番号", 1, F.PaperNo);
  K.Text(InfoSection, "図枠デ－タ名(拡張子抜き)", "", F.DataName);
  K.Switch(InfoSection, "枠デ－タ作図スイッチ", 0, F.DataDrawSw);
  K.Text(InfoSection, "枠デ－タ名（フルパス）", "", F.DataFullName);
  K.Switch(InfoSection, "工事項目作図スイッチ", 1, F.ItemsDrawSw);
  K.Flag(InfoSection, "枠文字列回転", true, F.TextRotate);
  for (int n = 1; n <= FrameItemCount; ++n) {
    const std::string k = std::to_string(n);
    TZuWakuKmk& it = F.Items[std::size_t(n)];
    K.Flag(ItemSection, k + "記入フラグ", false, it.Enter);
    K.Float(ItemSection, k + "Ｘ座標", 0, it.X);
    K.Float(ItemSection, k + "Ｙ座標", 0, it.Y);
    K.Byte(ItemSection, k + "文字種番号", 0, it.TextStyle);
    K.Float(ItemSection, k + "文字高", 3.0, it.Height);
    K.Float(ItemSection, k + "文字幅", 0, it.Width);
    K.Float(ItemSection, k + "文字間隔", 0, it.Spacing);
    K.Byte(ItemSection, k + "文字基点", 3, it.BasePoint);
    K.Text(ItemSection, k + "文字フォント", "ＭＳ ゴシック", it.FontName);
    K.Float(ItemSection, k + "文字角度", 0, it.Angle);
    K.Byte(ItemSection, k + "文字使用色", 2, it.ColorUse);
    K.Int(ItemSection, k + "文字色", 0, it.Color);
    K.Byte(ItemSection, k + "ペン番号", 1, it.PenNo);
  }
}

struct TFrameKeyReader {
  const TIniFile& Ini;
  void Byte(const char* S, const std::string& K, std::int32_t D, std::uint8_t& V) { V = ::Byte(Ini.ReadInteger(S, K, D)); }
  // Compares before narrowing, so 256 counts as on, where Byte would turn it into 0.
  void Switch(const char* S, const std::string& K, std::int32_t D, std::uint8_t& V) { V = Ini.ReadInteger(S, K, D) != 0; }
  void Flag(const char* S, const std::string& K, bool D, std::uint8_t& V) { V = Ini.ReadBool(S, K, D) ? 1 : 0; }
  void Int(const char* S, const std::string& K, std::int32_t D, std::int32_t& V) { V = Ini.ReadInteger(S, K, D); }
  void Float(const char* S, const std::string& K, double D, double& V) { V = Ini.ReadFloat(S, K, D); }
  void Text(const char* S, const std::string& K, const char* D, std::string& V) { V = Ini.ReadString(S, K, D); }
};

// Ok stays true only while every write succeeds. The write stands left of &&, so it still runs
// after an earlier failure, and the caller tests Ok once at the end.
struct TFrameKeyWriter {
  TIniFile& Ini;
  bool Ok = true;
  void Byte(const char* S, const std::string& K, std::int32_t, std::uint8_t& V) { Ok = Ini.WriteInteger(S, K, V) && Ok; }
  void Switch(const char* S, const std::string& K, std::int32_t, std::uint8_t& V) {
    Ok = Ini.WriteInteger(S, K, V != 0 ? 1 : 0) && Ok;
  }
  void Flag(const char* S, const std::string& K, bool, std::uint8_t& V) { Ok = Ini.WriteBool(S, K, V != 0) && Ok; }
  void Int(const char* S, const std::string& K, std::int32_t, std::int32_t& V) { Ok = Ini.WriteInteger(S, K, V) && Ok; }
  void Float(const char* S, const std::string& K, double, double& V) { Ok = Ini.WriteFloat(S, K, V) && Ok; }
  void Text(const char* S, const std::string& K, const char*, std::string& V) { Ok = Ini.WriteString(S, K, V) && Ok; }
};

}  // namespace

bool ReadFrameFile(const std::string& Folder, const std::string& FileName, TZuwaku& Frame) {
  Frame = TZuwaku{};
  const std::string path = Folder + FileName;
  if (FileName.empty() || !FileExists(path)) return false;
  const TIniFile ini(path, TIniMode::InMemory);
  TFrameKeyReader keys{ini};
  ExchangeFrameKeys(keys, Frame);
  return true;
}

// A missing file is no special case as it is in ReadFrameFile: the keys take their defaults, such
// as PaperNo 1 and text height 3.0, instead of staying zero.
void ReadFrameData(const std::string& FileName, TZuwaku& Frame) {
  Frame = TZuwaku{};
  const TIniFile ini(FileName, TIniMode::InMemory);
  TFrameKeyReader keys{ini};
  ExchangeFrameKeys(keys, Frame);
}

bool WriteFrameData(const std::string& FileName, const TZuwaku& Frame) {
  TIniFile ini(FileName, TIniMode::InMemory);
  // The shared key walk takes a non-const frame because the reader fills it, so the writer works
  // on a copy. UpdateFile is reached only if every key was stored.
  TZuwaku copy = Frame;
  TFrameKeyWriter keys{ini};
  ExchangeFrameKeys(keys, copy);
  return keys.Ok && ini.UpdateFile();
}

bool ReadTitleBlockTexts(const std::string& Folder, TFrameTexts& Texts) {
  const std::string path = Folder + TextFile;
  if (!FileExists(path)) return false;
  {
    // The inner block ends the ini object's life before the file is deleted. A missing key reads
    // as "", so a hand-over replaces all 50 texts, not just those it names.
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
  // Force overrides only the frame's switch; an item whose Enter is 0 is still skipped below.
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
    // Item 1 gets 11 and item 50 gets 60, the range IsFrameRec tests; changing one side alone
    // would make it miss some of these texts.
    a.GeAttr1 = static_cast<std::uint8_t>(FrameRoleBorder + n);
    // A non-finite angle from a damaged file would poison every later box computation.
    const double degrees = std::isfinite(it.Angle) ? BaseAngle + it.Angle : BaseAngle;
    const double x = std::isfinite(it.X) ? it.X : 0, y = std::isfinite(it.Y) ? it.Y : 0;
    const std::int32_t before = Recs.Count();
    // The angle goes in as radians, so 270 degrees becomes about 4.712. BasePoint counts from 0 in
    // the frame and from 1 here: the file default 3 is passed as 4.
    AddTextRec(Box, true, NextId, x, y, degrees * M_PI / 180.0, static_cast<std::uint8_t>(it.BasePoint + 1),
               it.TextStyle, it.Height, it.Width, it.Spacing, it.FontName, Texts[std::size_t(n)], Options.Dire,
               Options.LineGapMode, Options.LineGap1, Options.LineGap2, Options.TextExtra, Options.OutLine,
               Options.Horizontal, Options.Vertical, a, Recs, Pool, Areas);
    added += Recs.Count() - before;
  }
  return added;
}

// The border code is enough by itself, whatever the record's kind. Codes 11..60 count only on
// text, so a record of another kind carrying 25 is not taken as part of the frame.
bool IsFrameRec(const TCadRec& Rec) {
  const std::uint8_t role = Rec.Attr.GeAttr1;
  return role == FrameRoleBorder || (role >= FrameRoleFirstItem && role <= FrameRoleLastItem && Rec.Kind == CadKind::Text);
}
