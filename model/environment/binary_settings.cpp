/*
 * Fills the global tables of pens, layers, text styles and attribute sets from a settings stream
 * in either of two layouts. ReadEnvInb compares the first bytes with the old header and picks the
 * path: the old layout is read field by field in a fixed order, the tagged one as numbered items
 * whose sections ReadTaggedInbItems hands to the same table readers. A table reader fills either
 * the global table directly or a scratch table that is dropped. As filling is in place, a read
 * that throws leaves the tables partly updated.
 */
#include "model/environment/binary_settings.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "model/records/pchar_stream.h"
#include "model/environment/settings_folder.h"
#include "model/records/tagged_item.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/system_colors.h"

TPenTable IniPens{};
TNameTable IniPenNames;
TLayerTable IniLayers;
TNameTable IniLayerNames;
TTextStyleTable IniMojiSyu;
TNameTable IniMojiSyuNames;
std::array<TAttrSet, AttrSetCount> IniAttrSets{};
std::array<TNameTable, NamedAttrSetCount> IniAttrNames;
std::array<TSunAttrSet, AttrSetCount> IniSunAttrSets;
std::array<TNameTable, NamedAttrSetCount> IniSunAttrNames;

const std::uint8_t OldInbHeader[11] = {0x0A, '1', '.', '0', '.', '0', '0', ' ', ' ', ' ', ' '};

namespace {

// --- Old fixed layout: every field must be there ----------------------------------

[[noreturn]] void CutShort() { throw EInOutError("Kivad.inb: damaged or cut short"); }

// The old-layout field readers throw on a missing field, since without tags nothing could tell
// where the next field starts.
std::uint8_t U8(TStream& F) {
  std::uint8_t v;
  if (!F.ReadU8(v)) CutShort();
  return v;
}
std::int32_t I32(TStream& F) {
  std::int32_t v;
  if (!F.ReadI32(v)) CutShort();
  return v;
}
double F64(TStream& F) {
  double v;
  if (!F.ReadF64(v)) CutShort();
  return v;
}
std::string Text(TStream& F) {
  std::string v;
  if (!ReadStreamPChar(F, v)) CutShort();
  return v;
}

bool IsOldLayout(std::int32_t Format) { return Format <= OldInbFormat; }

// --- Tagged layout ----------------------------------------------------------------

// The items of one section up to its closing tag 0, handed to Apply(tag, value).
template <typename F>
void ForEachSectionItem(TStream& File, F Apply) {
  std::uint16_t tag = 0;
  TTaggedValue value;
  // The closing tag 0 is consumed here along with its value, so the caller goes on at the next
  // item. The end check lets a section that stops with the file, without a closing tag, finish
  // without one more read.
  while (ReadTaggedItem(File, tag, value)) {
    if (tag == 0) break;
    Apply(tag, value);
    if (File.AtEnd()) break;
  }
}

std::int32_t AsInt(const TTaggedValue& V) { return static_cast<std::int32_t>(TaggedValueToInt64(V)); }
// Keeps the low 8 bits, which holds an entry index within 0..255: 256 becomes 0.
std::uint8_t AsByte(const TTaggedValue& V) { return static_cast<std::uint8_t>(TaggedValueToInt64(V)); }
double AsFloat(const TTaggedValue& V) { return TaggedValueToDouble(V); }
bool AsBool(const TTaggedValue& V) { return TaggedValueToBool(V); }
std::string AsText(const TTaggedValue& V) { return TaggedValueToString(V); }

// The global table, or a scratch one (held by Scratch) when the table is read and
// dropped.
template <typename T>
T& TargetTable(bool Store, T& Global, std::unique_ptr<T>& Scratch) {
  // The scratch table is owned by the caller's pointer, so the returned reference stays valid
  // until the calling reader returns.
  if (Store) return Global;
  Scratch = std::make_unique<T>();
  return *Scratch;
}

}  // namespace

void ReadInbPens(TStream& File, std::int32_t Format, bool Store) {
  std::unique_ptr<TPenTable> scratchPens;
  std::unique_ptr<TNameTable> scratchNames;
  TPenTable& pens = TargetTable(Store, IniPens, scratchPens);
  TNameTable& names = TargetTable(Store, IniPenNames, scratchNames);
  if (IsOldLayout(Format)) {
    // Pens have 255 entries from 1, whereas layers and attribute sets have 256 from 0. Count and
    // field order must match the file, as a difference would shift every later field.
    for (int n = 1; n <= 255; ++n) {
      TPenEntry& p = pens[n];
      p.Color = SystemColorToRgb(I32(File));
      p.Width = F64(File);
      p.LineType = U8(File);
      names[n] = Text(File);
    }
    return;
  }
  // Captured by reference, so it lasts from item to item: tag 150 selects an entry and the
  // following tags go to it until the next 150.
  int index = 0;
  // Only fields named by a tag are assigned. When the global table is the target, an entry or
  // field that the section lacks keeps the value it had before the read.
  ForEachSectionItem(File, [&](std::uint16_t Tag, const TTaggedValue& V) {
    switch (Tag) {
      case 150: index = AsByte(V); break;
      case 101: pens[index].Color = SystemColorToRgb(AsInt(V)); break;
      case 10: pens[index].Width = AsFloat(V); break;
      case 100: pens[index].LineType = static_cast<std::int16_t>(AsInt(V)); break;
      case 2:
        if (index >= 1) names[index] = AsText(V);  // names exist for pens 1..255 only
        break;
      default: break;
    }
  });
}

void ReadInbLayers(TStream& File, std::int32_t Format, bool Store) {
  std::unique_ptr<TLayerTable> scratchLayers;
  std::unique_ptr<TNameTable> scratchNames;
  TLayerTable& layers = TargetTable(Store, IniLayers, scratchLayers);
  TNameTable& names = TargetTable(Store, IniLayerNames, scratchNames);
  if (IsOldLayout(Format)) {
    for (int n = 0; n <= 255; ++n) {
      TIni_Layer& l = layers[n];
      l.Shown = U8(File) != 0;
      l.Locked = U8(File) != 0;
      l.Color = I32(File);
      l.Width = F64(File);
      l.LineType = U8(File);
      l.Name = Text(File);
      l.InName = Text(File);
      l.OutName = Text(File);
      names[n] = Text(File);
    }
    return;
  }
  int index = 0;
  ForEachSectionItem(File, [&](std::uint16_t Tag, const TTaggedValue& V) {
    // Bound before the switch, so for tag 150 it still refers to the previous entry; the new index
    // takes effect from the next item.
    TIni_Layer& l = layers[index];
    switch (Tag) {
      case 150: index = AsByte(V); break;
      case 200: l.Shown = AsBool(V); break;
      case 201: l.Locked = AsBool(V); break;
      case 101: l.Color = AsInt(V); break;
      case 10: l.Width = AsFloat(V); break;
      case 100: l.LineType = static_cast<std::int16_t>(AsInt(V)); break;
      case 2: l.Name = AsText(V); break;
      case 3: l.InName = AsText(V); break;
      case 4: l.OutName = AsText(V); break;
      default: break;
    }
  });
}

void ReadInbTextStyles(TStream& File, std::int32_t Format, bool Store) {
  std::unique_ptr<TTextStyleTable> scratchStyles;
  std::unique_ptr<TNameTable> scratchNames;
  TTextStyleTable& styles = TargetTable(Store, IniMojiSyu, scratchStyles);
  TNameTable& names = TargetTable(Store, IniMojiSyuNames, scratchNames);
  if (IsOldLayout(Format)) {
    for (int n = 1; n <= 255; ++n) {
      TIni_MojiSyu& s = styles[n];
      s.PenNo = U8(File);
      s.FontName = Text(File);
      // Height comes before Width here, while the tagged layout gives Width tag 10 and Height tag
      // 11.
      s.Height = F64(File);
      s.Width = F64(File);
      s.Spacing = F64(File);
      names[n] = Text(File);
    }
    return;
  }
  int index = 0;
  ForEachSectionItem(File, [&](std::uint16_t Tag, const TTaggedValue& V) {
    TIni_MojiSyu& s = styles[index];
    switch (Tag) {
      case 150: index = AsByte(V); break;
      case 151: s.PenNo = AsByte(V); break;
      case 2: s.FontName = AsText(V); break;
      case 3:
        if (index >= 1) names[index] = AsText(V);  // names exist for styles 1..255 only
        break;
      case 10: s.Width = AsFloat(V); break;
      case 11: s.Height = AsFloat(V); break;
      case 12: s.Spacing = AsFloat(V); break;
      default: break;
    }
  });
}

void ReadInbAttrSet(TStream& File, std::int32_t Format, std::int32_t SetNo) {
  // A set number outside the tables (a damaged file) is read into scratch tables.
  const bool known = SetNo >= 0 && SetNo < AttrSetCount;
  const bool named = known && SetNo < NamedAttrSetCount;
  std::unique_ptr<TAttrSet> scratchSet;
  std::unique_ptr<TNameTable> scratchNames;
  // The table argument is evaluated even when the scratch table is chosen, so an invalid set
  // number must be replaced by 0 before indexing. Set 20 is stored but its names go to scratch;
  // set 31 goes to scratch altogether.
  TAttrSet& set = TargetTable(known, IniAttrSets[known ? static_cast<std::size_t>(SetNo) : 0], scratchSet);
  TNameTable& names = TargetTable(named, IniAttrNames[named ? static_cast<std::size_t>(SetNo) : 0], scratchNames);
  if (IsOldLayout(Format)) {
    for (int e = 0; e <= 255; ++e) {
      for (std::uint8_t& b : set[e].Bytes) b = U8(File);
      names[e] = Text(File);
    }
    return;
  }
  int index = 0;
  ForEachSectionItem(File, [&](std::uint16_t Tag, const TTaggedValue& V) {
    std::array<std::uint8_t, 6>& b = set[index].Bytes;
    switch (Tag) {
      case 150: index = AsByte(V); break;
      case 200: b[0] = AsBool(V) ? 1 : 0; break;
      case 100: b[1] = static_cast<std::uint8_t>(AsInt(V)); break;
      case 151: b[2] = AsByte(V); break;  // byte 3 has no tag
      case 152: b[4] = AsByte(V); break;
      case 153: b[5] = AsByte(V); break;
      case 2: names[index] = AsText(V); break;
      default: break;
    }
  });
}

void ReadInbDimAttrSet(TStream& File, std::int32_t Format, std::int32_t SetNo) {
  const bool known = SetNo >= 0 && SetNo < AttrSetCount;
  const bool named = known && SetNo < NamedAttrSetCount;
  std::unique_ptr<TSunAttrSet> scratchSet;
  std::unique_ptr<TNameTable> scratchNames;
  TSunAttrSet& set = TargetTable(known, IniSunAttrSets[known ? static_cast<std::size_t>(SetNo) : 0], scratchSet);
  TNameTable& names =
      TargetTable(named, IniSunAttrNames[named ? static_cast<std::size_t>(SetNo) : 0], scratchNames);
  if (IsOldLayout(Format)) {
    for (int e = 0; e <= 255; ++e) {
      TIni_SunAttr& a = set[e];
      for (std::uint8_t& b : a.Bytes) b = U8(File);
      a.Float1 = F64(File);
      a.String1 = Text(File);
      a.Float2 = F64(File);
      a.Float3 = F64(File);
      a.String2 = Text(File);
      a.String3 = Text(File);
      names[e] = Text(File);
    }
    return;
  }
  int index = 0;
  ForEachSectionItem(File, [&](std::uint16_t Tag, const TTaggedValue& V) {
    TIni_SunAttr& a = set[index];
    switch (Tag) {
      case 150: index = AsByte(V); break;
      case 200: a.Bytes[0] = AsBool(V) ? 1 : 0; break;
      case 100: a.Bytes[1] = static_cast<std::uint8_t>(AsInt(V)); break;
      case 151: case 152: case 153: case 154: case 155: case 156:
        // The tag less 149 is the byte: 151 goes to byte 2 and 156 to byte 7, the last one. Byte 1
        // comes from tag 100.
        a.Bytes[static_cast<std::size_t>(Tag - 149)] = AsByte(V);
        break;
      case 10: a.Float1 = AsFloat(V); break;
      case 11: a.Float2 = AsFloat(V); break;
      case 12: a.Float3 = AsFloat(V); break;
      case 2: a.String1 = AsText(V); break;
      case 3: a.String2 = AsText(V); break;
      case 4: a.String3 = AsText(V); break;
      case 5: names[index] = AsText(V); break;
      default: break;
    }
  });
}

namespace {

// This layout has no section numbers, so the calls must follow the file: pens, layers, text
// styles, then for each set from 0 to 10 the attribute set followed by the dimension set of the
// same number.
void ReadOldLayout(TStream& File) {
  ReadInbPens(File, OldInbFormat, true);
  ReadInbLayers(File, OldInbFormat, true);
  ReadInbTextStyles(File, OldInbFormat, true);
  for (std::int32_t s = 0; s < NamedAttrSetCount; ++s) {
    ReadInbAttrSet(File, OldInbFormat, s);
    ReadInbDimAttrSet(File, OldInbFormat, s);
  }
}

void ReadTaggedLayout(TStream& File) {
  std::int32_t format = 0;
  if (!File.ReadI32(format)) CutShort();
  // The file did not start with the old header, so its sections are tagged whatever
  // its format number says.
  ReadTaggedInbItems(File, std::max(format, OldInbFormat + 1), true, true, nullptr);
}

}  // namespace

// Tag 0 gives an item number, and the matching reader consumes that section through its closing
// tag. Values with other tags that turn up in this loop belong to a section no reader took, and
// are skipped one at a time.
void ReadTaggedInbItems(TStream& File, std::int32_t Format, bool Tables, bool AttrSets, TInbItemReader Other) {
  std::uint16_t tag = 0;
  TTaggedValue value;
  while (!File.AtEnd()) {
    if (!ReadTaggedItem(File, tag, value)) return;  // a tag of no range: nothing more can be read
    if (tag != 0) continue;                         // the values of an item that is passed over
    const std::int64_t item = TaggedValueToInt64(value);
    switch (item) {
      case 1: ReadInbPens(File, Format, Tables); break;
      case 2: ReadInbLayers(File, Format, Tables); break;
      case 3: ReadInbTextStyles(File, Format, Tables); break;
      case 4:
      case 5: {
        // Leaving here does not skip the section by itself: the loop passes over its values, and
        // its closing value then arrives as an item number and reaches the default case.
        if (!AttrSets) break;
        if (!ReadTaggedItem(File, tag, value)) return;
        if (tag != 1) break;
        const std::int32_t setNo = static_cast<std::int32_t>(TaggedValueToInt64(value));
        if (item == 5) ReadInbDimAttrSet(File, Format, setNo);
        else ReadInbAttrSet(File, Format, setNo);
        break;
      }
      default:
        if (Other != nullptr) Other(File, Format, item);  // else a closing value such as 98
        break;
    }
  }
}

void ReadEnvInb(TStream& File) {
  try {
    std::uint8_t head[sizeof OldInbHeader];
    if (File.ReadExact(head, sizeof head) && std::memcmp(head, OldInbHeader, sizeof head) == 0) {
      ReadOldLayout(File);
      return;
    }
    // The header test consumed bytes that the tagged layout needs again, as its format number sits
    // in the first four; the stream must therefore be able to seek.
    File.SetPosition(0);
    ReadTaggedLayout(File);
  } catch (const ETaggedFileReadError& e) {
    // Gives callers one exception type to handle for either layout.
    throw EInOutError(e.what());
  }
}

void LoadEnvInb() {
  const std::string name = SettingsDir + "Kivad.inb";
  // A missing file is not an error: the tables keep what they held.
  if (!FileExists(name)) return;
  TFileStream file(name, TFileMode::OpenRead);
  if (!file.IsOpen()) throw EInOutError("cannot open " + name, file.LastError());
  ReadEnvInb(file);
}

// Goes back to the types' initial values, unlike ResetEnvTables, which sets working defaults such
// as pen widths and a font name.
void ResetBinarySettings() {
  IniPens = TPenTable();
  IniPenNames = TNameTable();
  IniLayers = TLayerTable();
  IniLayerNames = TNameTable();
  IniMojiSyu = TTextStyleTable();
  IniMojiSyuNames = TNameTable();
  IniAttrSets = {};
  for (TNameTable& t : IniAttrNames) t = TNameTable();
  for (TSunAttrSet& s : IniSunAttrSets) s = TSunAttrSet();
  for (TNameTable& t : IniSunAttrNames) t = TNameTable();
}
