#include "exchange/dxf/dxf_tables_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "exchange/dxf/dxf_group.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "foundation/tolerance.h"
#include "model/environment/binary_settings.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/text/mtext.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/text_file.h"

namespace {

constexpr int cMaxLayerIndex = 255;
constexpr std::int32_t cMaxDrawingPatterns = 249;  // the drawing's own, copied first
constexpr std::int32_t cNewPatternStroke = 20000;
constexpr double cLayerZeroWidth = 0.13;

// "h-h" with two lower-case hexadecimal digits: the DXF writer's name for an unnamed layer.
bool IsNameForUnnamedLayer(const std::string& Name) {
  const auto hex = [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f'); };
  return Name.size() == 3 && hex(Name[0]) && Name[1] == '-' && hex(Name[2]);
}

// A length in thousandths, to the nearest integer (halves to even). A value no 32-bit
// number holds ends the pass, as the conversion would overflow.
std::int32_t Thousandths(double Value) {
  const Extended v = static_cast<Extended>(Value) * 1000;
  if (!(std::fabs(v) <= std::numeric_limits<std::int32_t>::max())) throw EDxfInvalidFile();
  return static_cast<std::int32_t>(RoundHalfToEven(v));
}

// The file's 0xRRGGBB as a colour value (red in the low byte).
std::int32_t TrueColourToColour(std::int32_t V) {
  const std::uint32_t u = static_cast<std::uint32_t>(V);
  return static_cast<std::int32_t>((u & 0xFF00FF00u) | (u & 0xFFu) << 16 | (u >> 16 & 0xFFu));
}

bool IsUnimportedLineType(const std::string& Name) {
  return SameTextAscii(Name, "BYLAYER") || SameTextAscii(Name, "BYBLOCK") || SameTextAscii(Name, "CONTINUOUS");
}

// The collected pattern whose DXF name is Name (ignoring case), or nullptr. The
// entities' line types are looked up here: the thread's table is taken once, not at
// every pattern.
TLPat* FindDxfPattern(const std::string& Name) {
  TLinePatTable& patterns = DxfLinePatterns;
  const std::int32_t count = DxfLinePatternCount;
  for (std::int32_t i = 1; i <= count; ++i)
    if (SameTextAscii(patterns[i].DXFName, Name)) return &patterns[i];
  return nullptr;
}

void ClearPatternValues(TLPat& P) {
  for (int k = 1; k <= LinePatValueCount; ++k) LinePatValue(P, k) = 0;
}

class TTablesPass {
public:
  TTablesPass(TDrawData& Target, std::uint8_t Mode) : Data(Target), LayerNameMode(Mode) {}

  enum class TEnd { Read, NotDxf };
  TEnd ReadLoop(TTextFile& File, bool Strict);
  void Complete();

private:
  bool Dispatch();  // false: the pass has read what it reads
  bool OnWord();
  bool OnName();
  void OnLayerValue();
  void OnLineTypeValue();
  void BeginLineType(const std::string& Name);

  bool InLayerEntry() const {
    return Section == DxfSection::Tables && TableName == "LAYER" && Word == "LAYER" && LayerIndex >= 0 &&
           LayerIndex <= cMaxLayerIndex;
  }
  bool InLineTypeEntry() const {
    return Section == DxfSection::Tables && Keyword == DxfKeyword::LType && Pattern != nullptr;
  }
  TIni_Layer& Layer() { return Data.Layers[static_cast<std::size_t>(LayerIndex)]; }
  TIni_Layer& CollectedLayer() { return DxfLayers[static_cast<std::size_t>(LayerIndex)]; }

  TDrawData& Data;
  std::uint8_t LayerNameMode;
  _Group G;
  TDxfStartTest Start;
  std::uint8_t Section = DxfSection::None;
  std::uint8_t Keyword = DxfKeyword::Empty;
  std::string Word, TableName;
  std::int32_t LayerIndex = -1;  // counts every group 0 of the LAYER table
  bool CommentSeen = false, OwnFile = false;
  bool LayerTableStarted = false;
  TLPat* Pattern = nullptr;  // the LTYPE entry being read
};

TTablesPass::TEnd TTablesPass::ReadLoop(TTextFile& File, bool Strict) {
  while (!File.Eof()) {
    ReadDxfTableGroup(File, G);
    if (!Start.Check(G)) {
      if (!Strict) return TEnd::NotDxf;
      PlatformMessageBeep(TBeepSound::Default);
      throw EDxfInvalidFile();
    }
    if (!Dispatch()) break;
  }
  return TEnd::Read;
}

bool TTablesPass::Dispatch() {
  switch (G.Code) {
    case 0:
    case 9:
      return OnWord();
    case 1:
      if (Section == DxfSection::Header && Word == "$ACADVER") {
        DxfAcadVer = G.Text;
        CheckDxfUtf8Version();
      }
      return true;
    case 2:
      return OnName();
    case 999:
      // The file's first comment says whether Kivado wrote it.
      if (!CommentSeen) OwnFile = G.Text.rfind("Outputted By Kivado", 0) == 0;
      CommentSeen = true;
      return true;
    case 6:
    case 62:
    case 70:
    case 370:
    case 420:
      if (InLayerEntry()) OnLayerValue();
      return true;
    case 40:
    case 49:
    case 74:
      if (InLineTypeEntry()) OnLineTypeValue();
      return true;
    default:
      return true;
  }
}

bool TTablesPass::OnWord() {
  if (Section == DxfSection::Tables && TableName == "LAYER") {
    // Every group 0 of the table moves on, its closing ENDTAB too, so after n layers
    // the index is n.
    if (++LayerIndex > cMaxLayerIndex) return false;
    Layer().Shown = true;
    Layer().Locked = false;
  }
  AssignDxfWord(Word, G.Text);
  Keyword = DxfKeywordCode(Word);
  if (Section == DxfSection::Tables && Keyword == DxfKeyword::Layer && !LayerTableStarted) {
    LayerTableStarted = true;
    NumberDxfLinePatterns();  // the layers' line types name numbered patterns
  }
  if (Word == "EOF") return false;
  if (Word == "ENDSEC") Section = DxfSection::None;
  if (Word == "ENDTAB") TableName.clear();
  return true;
}

bool TTablesPass::OnName() {
  if (Word == "SECTION") {
    Section = DxfSectionCode(G.Text);
    return Section != DxfSection::Blocks && Section != DxfSection::Entities;
  }
  if (Section != DxfSection::Tables) return true;
  if (TableName.empty()) {
    TableName = G.Text;
  } else if (TableName == "LTYPE" && Word == "LTYPE") {
    BeginLineType(G.Text);
  } else if (InLayerEntry()) {
    // The name Kivado gives an unnamed layer in the table ("0-0" .. "f-f") names the
    // entities' layer, but the layer itself comes back unnamed, as it was drawn.
    if (LayerNameMode == DxfLayerNameMode::IntoDrawing) Layer().Name = OwnFile && IsNameForUnnamedLayer(G.Text) ? std::string() : G.Text;
    CollectedLayer().Name = G.Text;
  }
  return true;
}

void TTablesPass::OnLayerValue() {
  const std::int32_t v = G.IntValue;
  switch (G.Code) {
    case 6:
      Layer().LineType = DxfLineTypeIndex(G.Text);
      break;
    case 62: {
      if (v < 0) Layer().Shown = false;  // a negative colour number turns the layer off
      const std::int64_t n = std::llabs(static_cast<std::int64_t>(v));
      Layer().Color = DxfAciColors[n <= 255 ? n : 0];
      break;
    }
    case 70:
      if (v & 4) Layer().Locked = true;
      break;
    case 370: {
      const double width = v >= 0 ? v / 100.0 : DrawingSettings.DxfDwgDefaultLineWidth;
      Layer().Width = width;
      CollectedLayer().Width = width;
      break;
    }
    case 420:
      Layer().Color = TrueColourToColour(v);
      break;
  }
}

void TTablesPass::OnLineTypeValue() {
  switch (G.Code) {
    case 40:
      Pattern->Stroke = Thousandths(G.RealValue);
      break;
    case 49: {
      // Elements take the dash values in order; a dot (length 0) is marked -1 so that
      // it keeps its place until the patterns are numbered.
      const std::int32_t length = G.RealValue == 0.0 ? -1 : std::abs(Thousandths(G.RealValue));
      for (int k = 1; k <= LinePatValueCount; ++k) {
        if (LinePatValue(*Pattern, k) != 0) continue;
        LinePatValue(*Pattern, k) = length;
        break;
      }
      break;
    }
    case 74:
      if (G.IntValue != 0) Pattern->Stroke = -1;  // shapes or texts: a complex line type
      break;
  }
}

void TTablesPass::BeginLineType(const std::string& Name) {
  Pattern = nullptr;
  if (IsUnimportedLineType(Name)) return;
  if (TLPat* existing = FindDxfPattern(Name)) {
    existing->Stroke = 0;
    existing->Flag = 1;
    ClearPatternValues(*existing);
    Pattern = existing;
    return;
  }
  if (DxfLinePatternCount >= MaxLinePats) return;
  TLPat& p = DxfLinePatterns[++DxfLinePatternCount];
  p = TLPat();
  p.DataName = Name;
  p.DXFName = Name;
  p.Stroke = cNewPatternStroke;
  p.Flag = 1;
  Pattern = &p;
}

void TTablesPass::Complete() {
  if (LayerIndex < 0) LayerIndex = 0;
  bool hasLayerZero = false;
  for (std::int32_t i = 0; i < LayerIndex && i <= cMaxLayerIndex; ++i)
    if (SameTextAscii(Data.Layers[static_cast<std::size_t>(i)].Name, "0")) hasLayerZero = true;
  if (!hasLayerZero && LayerIndex <= cMaxLayerIndex) {
    TIni_Layer& l = Layer();
    l.Name = "0";
    l.Locked = false;
    l.Color = 0;
    l.LineType = 1;
    l.Width = cLayerZeroWidth;
    CollectedLayer().Name = "0";
    CollectedLayer().Width = cLayerZeroWidth;
  }
  DxfLayerCount = LayerIndex;
  if (LayerNameMode == DxfLayerNameMode::StandardLayers) {
    for (std::size_t i = 0; i < Data.Layers.size(); ++i) {
      Data.Layers[i] = IniLayers[i];
      Data.Layers[i].Name = IniLayers[i].InName;
    }
  }
  // A LTYPE table that comes after the LAYER table was not numbered at its start.
  NumberDxfLinePatterns();
}

void ResetTablesPassState(const TDrawData& Data) {
  DxfAcadVer.clear();
  DxfUtf8Text = false;
  DxfLtScale = 1.0;
  DxfLayers = Data.Layers;
  const std::int32_t own = std::clamp(Data.LinePatCount, 0, cMaxDrawingPatterns);
  CopyLinePatterns(own, Data.LinePats, true, DxfLinePatterns, DxfLinePatternCount);
  DxfLayerCount = -1;
}

}  // namespace

bool ReadDxfTables(bool Strict, const std::string& FileName, std::uint8_t LayerNameMode, TDrawData& Data) {
  if (!FileExists(FileName)) {
    ResetTablesPassState(Data);
    // Quiet with the read (the file browser's thumbnails read on a thread of their own).
    ShowPlainMessage(FileName + "が見つかりません！");
    return false;
  }
  TTextFile file;
  OpenDxfTextFile(file, FileName);
  return ReadDxfTablesFrom(Strict, file, LayerNameMode, Data);
}

bool ReadDxfTablesFrom(bool Strict, TTextFile& File, std::uint8_t LayerNameMode, TDrawData& Data) {
  ResetTablesPassState(Data);
  TTablesPass pass(Data, LayerNameMode);
  bool read = false;
  try {
    if (!File.IsReading()) throw EDxfInvalidFile();
    if (pass.ReadLoop(File, Strict) == TTablesPass::TEnd::NotDxf) return false;
    read = true;
  } catch (const std::exception& e) {
    if (Strict) CadMessageDlg(e.what(), mtError, {mbOK});
  }
  pass.Complete();
  return read;
}

std::int32_t DxfLayerIndex(const std::string& Name) {
  TLayerTable& layers = DxfLayers;  // this thread's, taken once for the search
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].Name == Name) return static_cast<std::int32_t>(i);
  if (DxfLayerCount >= cMaxLayerIndex) return 0;
  ++DxfLayerCount;
  layers[static_cast<std::size_t>(DxfLayerCount)].Name = Name;
  return DxfLayerCount;
}

namespace {

// BYLAYER and BYBLOCK name the line types 252 and 253 (0 for any other name).
std::uint8_t ByLayerOrBlock(const std::string& Name) {
  const std::string upper = UpperCaseAscii(Name);
  if (upper == "BYLAYER") return LineStyle::ByLayer;
  if (upper == "BYBLOCK") return LineStyle::ByBlock;
  return 0;
}

}  // namespace

std::uint8_t DxfLineTypeNo(const std::string& Name) {
  if (const std::uint8_t special = ByLayerOrBlock(Name)) return special;
  const TLPat* p = FindDxfPattern(Name);
  return p != nullptr ? static_cast<std::uint8_t>(p->No) : LineStyle::Solid;
}

std::uint8_t DxfLineTypeIndex(const std::string& Name) {
  if (const std::uint8_t special = ByLayerOrBlock(Name)) return special;
  const TLPat* p = FindDxfPattern(Name);
  if (p == nullptr) return LineStyle::Solid;
  // Layers number the patterns after the five fixed line types and the auxiliary line.
  if (p->No == AuxLinePatNo) return 6;
  return static_cast<std::uint8_t>(p->No > 6 ? p->No + 3 : p->No);
}

void NumberDxfLinePatterns() {
  TLinePatTable& patterns = DxfLinePatterns;  // this thread's, taken once
  const std::int32_t count = DxfLinePatternCount;
  std::array<bool, 256> used{};
  for (int n = 1; n <= 6; ++n) used[static_cast<std::size_t>(n)] = true;
  used[AuxLinePatNo] = true;
  for (std::int32_t i = 1; i <= count; ++i)
    if (patterns[i].No > 0 && patterns[i].No < used.size()) used[patterns[i].No] = true;
  for (std::int32_t i = 1; i <= count; ++i)
    for (int k = 1; k <= LinePatValueCount; ++k)
      if (LinePatValue(patterns[i], k) == -1) LinePatValue(patterns[i], k) = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    TLPat& p = patterns[i];
    if (p.No == 0) {
      for (std::uint16_t n = 7; n <= MaxLinePats; ++n) {
        if (used[n]) continue;
        p.No = n;
        used[n] = true;
        break;
      }
    }
    if (p.Stroke == -1) {
      ClearPatternValues(p);
      p.Stroke = 4000;
      p.P1 = 1000;
      p.P2 = 1000;
    }
  }
}
