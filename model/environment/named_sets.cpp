/*
 * Saves the current settings under a name the user can pick again, and loads them back into the
 * same globals. The prefix of a file name tells the kind of set; SetFileName checks the name and
 * builds the path for every load and save. Ini sets reuse the section readers and writers of the
 * main settings, while binary sets hold a format number followed by tagged items, each closed by a
 * tag 0. Binary loading also accepts an older layout, recognised by its header. Line patterns and
 * papers are read into local tables first and replace the globals once their whole body has been
 * read.
 */
#include "model/environment/named_sets.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

#include "model/environment/binary_settings.h"
#include "model/environment/binary_settings_writer.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/main_settings_writer.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "model/records/tagged_item.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"
#include "platform/sjis_bytes.h"

namespace {

// Counted in bytes, not characters: a name made of double-byte characters can have at most 100 of
// them.
constexpr std::size_t MaxSetNameBytes = 200;
// A full pattern table keeps one place free, as the line-type page does.
constexpr std::int32_t MaxSetLinePats = MaxLinePats - 1;

// Takes single-byte characters only; IsValidSetName steps over double-byte ones before asking. A
// zero byte is caught by the first test.
bool IsReservedNameChar(unsigned char C) {
  return C < 0x20 || C == 0x7F || std::strchr("\\/:*?\"<>|", C) != nullptr;
}

// --- ini sets ---------------------------------------------------------------------

template <typename F>
void LoadIniSet(const std::string& Prefix, const std::string& Name, F Read) {
  // Makes no check that the file exists, unlike LoadDataIoSet and the binary loaders; Read runs on
  // whatever the ini then holds.
  TIniFile ini(SetFileName(Prefix, Name), TIniMode::InMemory);
  Read(ini);
}

// SetFileName comes first, so a refused name throws before the folder is created. Write then sets
// its keys over those the file already has, which means that saving under an existing name updates
// that set and does not empty it first.
template <typename F>
void SaveIniSet(const std::string& Prefix, const std::string& Name, F Write) {
  const std::string file = SetFileName(Prefix, Name);
  if (!ForceDirectories(SettingsDir)) throw EInOutError("フォルダを作成できません: " + SettingsDir, LastFileError());
  TIniFile ini(file, TIniMode::InMemory);
  Write(ini);
  SaveIniFile(ini);
}

// The exchange keys of a "_JD" set, in the order written; the defaults are those of
// TDrawingSettings.
using D = TDrawingSettings;
using TDataIoField = std::variant<bool D::*, std::uint8_t D::*, std::int32_t D::*, double D::*, std::string D::*>;
// Joins an ini key to the TDrawingSettings member it stands for. The alternative held by the
// variant carries the member's type, from which the load and save loops choose the ini call.
struct TDataIoKey {
  const char* Key;
  TDataIoField Field;
};
// LoadDataIoSet and SaveDataIoSet both walk this table, so one new line here covers both
// directions. A member whose type is not among the alternatives of TDataIoField does not compile.
const TDataIoKey DataIoKeys[] = {
    {"挿入時文字列変更縮尺連動", &D::InsertTextFollowsScale},
    {"入力文字列文字種展開SW", &D::InputTextStyleExpand},
    {"入力時のブロック設定", &D::InputBlockMode},
    {"入力時のJW以外のデータスケール設定", &D::InputOtherScaleMode},
    {"入力時のJWのデータスケール設定", &D::InputJwScaleMode},
    {"入力時のレイヤ名称テーブル設定", &D::InputLayerNameTable},
    {"DXF尺度設定", &D::DxfScaleSetting},
    {"入力時の初期表示スケール", &D::InputInitialViewScale},
    {"ＤＸＦＤＷＧ線幅既定値", &D::DxfDwgDefaultLineWidth},
    {"DWGToDXFVersion", &D::DwgToDxfVersion},
    {"出力時の文字設定", &D::OutputTextMode},
    {"出力文字列文字種展開SW", &D::OutputTextStyleExpand},
    {"出力時のレイヤ名称テーブル設定", &D::OutputLayerNameTable},
    {"レイヤテーブル保存設定", &D::LayerTableSaveMode},
    {"曲線多角形分割距離", &D::CurveSegmentDistance},
    {"ＤＸＦ補助線出力SW", &D::DxfAuxLineOutput},
    {"隠し属性出力SW", &D::HiddenAttrOutput},
    {"出力時エリアデータをブロックとして保存", &D::OutputAreasAsBlocks},
    {"DwgType", &D::DwgType},
    {"DwgFile", &D::DwgFile},
};
const char* const DrawingSection = "作図全般";

// --- binary sets ------------------------------------------------------------------

// Runs Read, turning the tagged reader's end-of-file error into the file layer's.
template <typename F>
auto WithFileErrors(F Read) {
  // Only ETaggedFileReadError is translated. The std::out_of_range thrown for a bad pattern or
  // paper number passes through unchanged, so callers have to expect both kinds. Nested use does
  // no harm, as the inner call has already done the translation.
  try {
    return Read();
  } catch (const ETaggedFileReadError& e) {
    throw EInOutError(e.what());
  }
}

// Must be called at the start of the stream. After a match the stream stands right behind the
// header, where the old data begins; otherwise the position has moved, so callers go back to 0
// before reading the format number. A file shorter than the header counts as no match.
bool StartsWithOldHeader(TStream& File) {
  std::uint8_t head[sizeof OldInbHeader];
  return File.ReadExact(head, sizeof head) && std::memcmp(head, OldInbHeader, sizeof head) == 0;
}

// The items of one body up to its closing tag 0 (or the end of the file), handed to
// Apply(tag, value).
template <typename F>
void ForEachBodyValue(TStream& File, F Apply) {
  std::uint16_t tag = 0;
  TTaggedValue value;
  // The closing item is read here too, so the stream is left behind the body and the next item can
  // follow. Its value is not looked at: any tag 0 ends the body.
  while (!File.AtEnd() && ReadTaggedItem(File, tag, value)) {
    if (tag == 0) break;
    Apply(tag, value);
  }
}

std::int64_t AsInt(const TTaggedValue& V) { return TaggedValueToInt64(V); }

// The stream must stand at the body, with the item's opening tag (or the old header) already read.
// An item number without a case reads nothing.
void ReadItemBody(TStream& File, std::int32_t Format, int Item) {
  switch (Item) {
    case 1: ReadInbPens(File, Format, true); break;
    case 2: ReadInbLayers(File, Format, true); break;
    case 3: ReadInbTextStyles(File, Format, true); break;
    case 6: ReadInbLineTypes(File, Format, true); break;
    case 7: ReadInbPapers(File, Format, true); break;
    default: break;
  }
}

void LoadBinarySet(const std::string& Prefix, const std::string& Name, int Item) {
  const std::string file = SetFileName(Prefix, Name);
  // A missing set leaves the current settings as they are, without an error, while a file that
  // exists but cannot be opened throws.
  if (!FileExists(file)) return;
  TFileStream in(file, TFileMode::OpenRead);
  if (!in.IsOpen()) throw EInOutError("ファイルを開けません: " + file, in.LastError());
  // The result is not used: a file holding another item is refused before anything is applied, so
  // the settings simply stay unchanged.
  ReadSingleItemSet(in, Item);
}

void SaveBinarySet(const std::string& Prefix, const std::string& Name, void (*Write)(TStream&)) {
  const std::string file = SetFileName(Prefix, Name);
  // The set is built in memory and goes to disk only when complete, so an exception from Write
  // leaves an existing file alone. The format number comes first because the loaders read it
  // before any item.
  TMemoryStream out;
  out.WriteI32(InbFormat);
  Write(out);
  SaveStreamToFile(file, out);
}

}  // namespace

bool IsValidSetName(const std::string& Name) {
  // Two dots in a row are refused anywhere in the name, so "a..b" fails while "a.b" passes.
  if (Name.empty() || Name.size() > MaxSetNameBytes || Name.find("..") != std::string::npos) return false;
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    // The name is walked as Shift-JIS text. In "表" (0x95 0x5C) the lead byte 0x95 makes the loop
    // skip 0x5C, which taken alone would be a backslash and refuse the name. A lead byte at the
    // very end, or one without a proper trail byte, makes the name invalid.
    if (IsSjisLeadByte(c)) {
      if (i + 1 >= Name.size() || !IsSjisTrailByte(static_cast<unsigned char>(Name[i + 1]))) return false;
      ++i;  // a trail byte 0x5C is part of its character, no delimiter
      continue;
    }
    if (IsReservedNameChar(c)) return false;
  }
  return true;
}

// Nothing is added after Name, so a file extension, where one is wanted, has to be part of it.
std::string SetFileName(const std::string& Prefix, const std::string& Name) {
  if (!IsValidSetName(Name)) throw ESetNameError("この名前では設定を保存できません: " + Name);
  return SettingsDir + Prefix + Name;
}

// The load and save of a pair must use the same prefix. No prefix in this file is the beginning of
// another, so sets of different kinds can share a name: "A" gives "_DA" for paths and "_UA" for
// the user interface.
void LoadPathSet(const std::string& Name) { LoadIniSet("_D", Name, ReadIniDataPaths); }
void SavePathSet(const std::string& Name) { SaveIniSet("_D", Name, WriteIniDataPaths); }
void LoadUiSet(const std::string& Name) { LoadIniSet("_U", Name, ReadIniUI); }
void SaveUiSet(const std::string& Name) { SaveIniSet("_U", Name, WriteIniUI); }
void LoadDrawingSet(const std::string& Name) { LoadIniSet("_I", Name, ReadIniDrawing); }
void SaveDrawingSet(const std::string& Name) { SaveIniSet("_I", Name, WriteIniDrawing); }
void LoadColorSet(const std::string& Name) { LoadIniSet("_C", Name, ReadIniColors); }
void SaveColorSet(const std::string& Name) { SaveIniSet("_C", Name, WriteIniColors); }

void LoadDataIoSet(const std::string& Name) {
  const std::string file = SetFileName("_JD", Name);
  if (!FileExists(file)) return;
  const TIniFile ini(file, TIniMode::InMemory);
  // A key missing from the set takes the default from this fresh object, not the value currently
  // in use. Drawing settings outside the table are not touched.
  const TDrawingSettings defaults;
  TDrawingSettings& d = DrawingSettings;
  const std::string s = DrawingSection;
  for (const TDataIoKey& k : DataIoKeys) {
    std::visit(
        [&](auto Field) {
          using T = std::decay_t<decltype(d.*Field)>;
          if constexpr (std::is_same_v<T, bool>) {
            d.*Field = ini.ReadBool(s, k.Key, defaults.*Field);
          } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            // A value a byte cannot hold reads as the default, as in "Kivad.ini".
            const std::int32_t v = ini.ReadInteger(s, k.Key, defaults.*Field);
            d.*Field = v >= 0 && v <= 255 ? static_cast<std::uint8_t>(v) : defaults.*Field;
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            d.*Field = ini.ReadInteger(s, k.Key, defaults.*Field);
          } else if constexpr (std::is_same_v<T, double>) {
            d.*Field = ini.ReadFloat(s, k.Key, defaults.*Field);
          } else {
            // Only std::string is left at this point; a type added to TDataIoField needs a branch
            // of its own above.
            d.*Field = ini.ReadString(s, k.Key, defaults.*Field);
          }
        },
        k.Field);
  }
}

void SaveDataIoSet(const std::string& Name) {
  SaveIniSet("_JD", Name, [](TIniFile& Ini) {
    const TDrawingSettings& d = DrawingSettings;
    const std::string s = DrawingSection;
    for (const TDataIoKey& k : DataIoKeys) {
      std::visit(
          [&](auto Field) {
            using T = std::decay_t<decltype(d.*Field)>;
            // The last branch serves both the byte and the 32-bit members, since both are written
            // as decimal integers.
            if constexpr (std::is_same_v<T, bool>) Ini.WriteBool(s, k.Key, d.*Field);
            else if constexpr (std::is_same_v<T, double>) Ini.WriteFloat(s, k.Key, d.*Field);
            else if constexpr (std::is_same_v<T, std::string>) Ini.WriteString(s, k.Key, d.*Field);
            else Ini.WriteInteger(s, k.Key, d.*Field);
          },
          k.Field);
    }
  });
}

// The number is the item that must open the file, so it has to agree with the writer used for
// saving: WriteInbLineTypes starts with item 6 and WriteInbPapers with item 7.
void LoadPenSet(const std::string& Name) { LoadBinarySet("_P", Name, 1); }
void SavePenSet(const std::string& Name) { SaveBinarySet("_P", Name, WriteInbPens); }
void LoadLayerSet(const std::string& Name) { LoadBinarySet("_L", Name, 2); }
void SaveLayerSet(const std::string& Name) { SaveBinarySet("_L", Name, WriteInbLayers); }
void LoadTextTypeSet(const std::string& Name) { LoadBinarySet("_T", Name, 3); }
void SaveTextTypeSet(const std::string& Name) { SaveBinarySet("_T", Name, WriteInbTextStyles); }
void LoadLineTypeSet(const std::string& Name) { LoadBinarySet("_JS", Name, 6); }
void SaveLineTypeSet(const std::string& Name) { SaveBinarySet("_JS", Name, WriteInbLineTypes); }
void LoadPaperSet(const std::string& Name) { LoadBinarySet("_JP", Name, 7); }
void SavePaperSet(const std::string& Name) { SaveBinarySet("_JP", Name, WriteInbPapers); }

// Parts is a bit mask of the groups to write; the set names are written whatever it holds. A group
// left out is not removed from an existing file, so its older keys remain there.
void SaveWholeSetIni(const std::string& Name, int Parts) {
  SaveIniSet("_A", Name, [Parts](TIniFile& Ini) {
    if (Parts & SetPartMain) {
      WriteIniDataPaths(Ini);
      WriteIniUI(Ini);
      WriteIniDrawing(Ini);
    }
    if (Parts & SetPartColors) WriteIniColors(Ini);
    if (Parts & SetPartLayout) WriteIniLayout(Ini);
    WriteIniSettingsSetNames(Ini, false);
  });
}

void LoadWholeSetIni(const std::string& Name, int Parts) {
  LoadIniSet("_A", Name, [Parts](TIniFile& Ini) {
    if (Parts & SetPartMain) {
      ReadIniDataPaths(Ini);
      ReadIniUI(Ini);
      ReadIniDrawing(Ini);
    }
    if (Parts & SetPartColors) ReadIniColors(Ini);
    if (Parts & SetPartLayout) ReadIniLayout(Ini);
    // A whole set carries every remembered name but that of the system set.
    const std::string system = SettingsSetNames.System;
    ReadIniSettingsSetNames(Ini);
    // The set has no key for the system name, so the reader cannot supply the current one. The
    // copy taken before the read puts it back.
    SettingsSetNames.System = system;
  });
}

// Uses the prefix "_A" just as SaveWholeSetIni does, so the two need different names, or they
// would write to the same file.
void SaveWholeSetInb(const std::string& Name) {
  SaveBinarySet("_A", Name, [](TStream& File) {
    WriteInbTables(File);
    WriteInbLineTypes(File);
    WriteInbPapers(File);
  });
}

void LoadWholeSetInb(const std::string& Name, int Flags) {
  const std::string file = SetFileName("_A", Name);
  if (!FileExists(file)) return;
  TFileStream in(file, TFileMode::OpenRead);
  if (!in.IsOpen()) throw EInOutError("ファイルを開けません: " + file, in.LastError());
  ReadWholeSetInb(in, Flags);
}

// --- items 6 and 7 -------------------------------------------------------------------

void WriteInbLineTypes(TStream& File) {
  WriteTaggedValue(File, 0, static_cast<std::int16_t>(6));
  const std::int32_t count = std::clamp(IniLinePatCount, 0, MaxLinePats);
  // Patterns count from 1 and entry 0 is not written. Tag 350 has to come first for each pattern,
  // because the reader files all values that follow under the last number it saw.
  for (int k = 1; k <= count; ++k) {
    const TLPat& p = IniLinePats[k];
    WriteTaggedValue(File, 350, static_cast<std::uint16_t>(k));
    WriteTaggedValue(File, 351, p.No);
    WriteTaggedValue(File, 2, p.DataName);
    WriteTaggedValue(File, 3, p.DXFName);
    for (int j = 1; j <= LinePatValueCount; ++j) {
      // The position goes out before its value: the reader keeps j from tag 150 and uses it to
      // place the next tag 100.
      WriteTaggedValue(File, 150, static_cast<std::uint8_t>(j));
      WriteTaggedValue(File, 100, LinePatValue(p, j));
    }
    WriteTaggedValue(File, 120, p.Stroke);
  }
  WriteTaggedValue(File, 0, static_cast<std::int16_t>(98));
}

void WriteInbPapers(TStream& File) {
  WriteTaggedValue(File, 0, static_cast<std::int16_t>(7));
  // Limits the count to the entries that exist and turns a negative one into 0, which gives an
  // item with an empty body.
  const std::int32_t count = std::clamp<std::int32_t>(IniPaperCount, 0, static_cast<std::int32_t>(IniPapers.size()));
  for (std::int32_t n = 1; n <= count; ++n) {
    const TPaperSize& p = IniPapers[static_cast<std::size_t>(n - 1)];
    WriteTaggedValue(File, 1, static_cast<std::int16_t>(n));
    WriteTaggedValue(File, 10, p.Width);
    WriteTaggedValue(File, 20, p.Height);
    WriteTaggedValue(File, 2, p.Name);
    WriteTaggedValue(File, 150, p.Direction);
    WriteTaggedValue(File, 200, p.Lock);
    WriteTaggedValue(File, 11, p.LeftMargin);
    WriteTaggedValue(File, 21, p.BottomMargin);
    WriteTaggedValue(File, 12, p.RightMargin);
    WriteTaggedValue(File, 22, p.TopMargin);
  }
  WriteTaggedValue(File, 0, static_cast<std::int16_t>(98));
}

void ReadInbLineTypes(TStream& File, std::int32_t Format, bool Apply) {
  if (Format <= OldInbFormat) return;  // the older layout has no line patterns
  // Read into a table of its own: a damaged set must not leave half a table behind.
  auto pats = std::make_unique<TLinePatTable>();
  // Ends up as the highest pattern number seen, not as how many there were: numbers 1, 2 and 5
  // give 5, with 3 and 4 left as empty entries.
  std::int32_t count = 0;
  int k = 0, j = 0;
  WithFileErrors([&] {
    ForEachBodyValue(File, [&](std::uint16_t Tag, const TTaggedValue& V) {
      if (Tag == 350) {
        const std::int64_t n = AsInt(V);
        // The check is made on the 64-bit value, before the narrowing cast could turn a huge
        // number into a valid index.
        if (n < 1 || n > MaxLinePats) throw std::out_of_range("線種の番号が範囲外です: " + std::to_string(n));
        k = static_cast<int>(n);
        count = std::max(count, static_cast<std::int32_t>(k));
        return;
      }
      if (Tag == 150) {
        j = static_cast<int>(AsInt(V));
        return;
      }
      if (k == 0) return;  // values before the first pattern number belong to none
      TLPat& p = (*pats)[k];
      switch (Tag) {
        case 351: p.No = static_cast<std::uint16_t>(AsInt(V)); break;
        case 2: p.DataName = TaggedValueToString(V); break;
        case 3: p.DXFName = TaggedValueToString(V); break;
        case 120: p.Stroke = static_cast<std::int32_t>(AsInt(V)); break;
        case 100:
          // A value whose position is out of range is dropped and reading goes on, unlike a bad
          // pattern number, which ends the load.
          if (j >= 1 && j <= LinePatValueCount) LinePatValue(p, j) = static_cast<std::int32_t>(AsInt(V));
          break;
        default: break;
      }
    });
  });
  // Without Apply the body has still been read, which moves the stream past it while the settings
  // stay as they were.
  if (!Apply) return;
  PackLinePatterns(count, *pats);
  IniLinePats = *pats;
  // With MaxLinePats patterns the count is cut to MaxLinePats - 1, which leaves the last place
  // free.
  IniLinePatCount = std::min(count, MaxSetLinePats);
}

void ReadInbPapers(TStream& File, std::int32_t Format, bool Apply) {
  if (Format <= OldInbFormat) return;  // the older layout has no paper sizes
  std::vector<TPaperSize> papers;
  std::int32_t n = 0;
  WithFileErrors([&] {
    ForEachBodyValue(File, [&](std::uint16_t Tag, const TTaggedValue& V) {
      if (Tag == 1) {
        const std::int64_t v = AsInt(V);
        if (v < 1 || v > MaxPaperSizes) throw std::out_of_range("用紙の番号が範囲外です: " + std::to_string(v));
        n = static_cast<std::int32_t>(v);
        // The table grows to the highest number, with one spare entry as the reader of
        // "paper.ini" leaves it.
        if (papers.size() < static_cast<std::size_t>(n) + 1) papers.resize(static_cast<std::size_t>(n) + 1);
        return;
      }
      if (n == 0) return;
      // Fetched anew for each value, because a tag 1 may have resized the vector and moved its
      // entries.
      TPaperSize& p = papers[static_cast<std::size_t>(n - 1)];
      switch (Tag) {
        case 2: p.Name = TaggedValueToString(V); break;
        case 10: p.Width = TaggedValueToDouble(V); break;
        case 20: p.Height = TaggedValueToDouble(V); break;
        case 11: p.LeftMargin = TaggedValueToDouble(V); break;
        case 12: p.RightMargin = TaggedValueToDouble(V); break;
        case 21: p.BottomMargin = TaggedValueToDouble(V); break;
        case 22: p.TopMargin = TaggedValueToDouble(V); break;
        case 150: p.Direction = static_cast<std::uint8_t>(AsInt(V)); break;
        case 200: p.Lock = TaggedValueToBool(V); break;
        default: break;
      }
    });
  });
  if (!Apply) return;
  // The spare entry is not counted: papers 1 to 3 make a vector of 4 and a count of 3. An empty
  // body gives a count of 0 and still leaves one spare entry.
  const std::int32_t count = papers.empty() ? 0 : static_cast<std::int32_t>(papers.size()) - 1;
  if (papers.empty()) papers.resize(1);
  IniPapers = std::move(papers);
  IniPaperCount = count;
}

// --- whole files -----------------------------------------------------------------------

bool ReadSingleItemSet(TStream& File, int Item) {
  // Returns false, with nothing applied, when the file is too short or opens with a different
  // item, as when a pen set is asked for layers.
  return WithFileErrors([&] {
    if (StartsWithOldHeader(File)) {
      // The older layout holds pens, layers and styles only.
      if (Item == 6 || Item == 7) return false;
      ReadItemBody(File, OldInbFormat, Item);
      return true;
    }
    File.SetPosition(0);
    std::int32_t format = 0;
    if (!File.ReadI32(format)) return false;
    // Without the old header the data is tagged, whatever number the file gives. Raising a low
    // number to OldInbFormat + 1 keeps the item readers from taking the older layout.
    format = std::max(format, OldInbFormat + 1);
    std::uint16_t tag = 0;
    TTaggedValue value;
    if (!ReadTaggedItem(File, tag, value) || tag != 0 || AsInt(value) != Item) return false;
    ReadItemBody(File, format, Item);
    return true;
  });
}

void ReadWholeSetInb(TStream& File, int Flags) {
  const bool tables = (Flags & SetPartMain) != 0;
  const bool attrSets = (Flags & SetPartLayout) != 0;
  WithFileErrors([&] {
    if (StartsWithOldHeader(File)) {
      // The older layout is read in a fixed order, so the three tables are read even when they are
      // not wanted; with tables false they are passed over to reach the attribute sets behind
      // them.
      ReadInbPens(File, OldInbFormat, tables);
      ReadInbLayers(File, OldInbFormat, tables);
      ReadInbTextStyles(File, OldInbFormat, tables);
      if (!attrSets) return;
      // Normal and dimension attribute sets alternate in the file, so the two calls must stay
      // together in one loop.
      for (std::int32_t n = 0; n < NamedAttrSetCount; ++n) {
        ReadInbAttrSet(File, OldInbFormat, n);
        ReadInbDimAttrSet(File, OldInbFormat, n);
      }
      return;
    }
    File.SetPosition(0);
    std::int32_t format = 0;
    if (!File.ReadI32(format)) return;
    ReadTaggedInbItems(File, std::max(format, OldInbFormat + 1), tables, attrSets,
                       [](TStream& In, std::int32_t Format, std::int64_t Item) {
                         // Each reader consumes its item up to and including the closing tag, so
                         // the caller can go on with the next item.
                         if (Item == 6) ReadInbLineTypes(In, Format, true);
                         if (Item == 7) ReadInbPapers(In, Format, true);
                       });
  });
}
