/*
 * Sets the environment tables to their defaults and writes them in the tagged layout, along with a
 * separate scale list file. A section opens with its item number under tag 0, gives tag 150 with
 * the entry number ahead of each entry's values, and closes with another tag 0, which is the shape
 * the readers in binary_settings.cpp expect. Each file is built whole in a memory stream and only
 * then handed to SaveStreamToFile, so an exception while building leaves an existing file
 * untouched.
 */
#include "model/environment/binary_settings_writer.h"

#include "model/environment/binary_settings.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "model/records/pchar_stream.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/float_text.h"
#include "platform/program_path.h"

namespace {

const char* const DefaultFontName = "ＭＳ ゴシック";  // with a half-width blank

constexpr std::int16_t EndValue = 98;
// The section readers stop at tag 0 whatever its value, so 98 and 99 end a section alike. The
// value shows up only where a section is passed over and its closing tag is taken for an item
// number.
constexpr std::int16_t TextStyleEndValue = 99;

// A value that the item writers pass: a throw here would be a fault of the tables'
// types, never of the data, so the stream's result is all that is checked.
void Tagged(TStream& File, std::uint16_t Tag, const TTaggedValue& Value) { WriteTaggedValue(File, Tag, Value); }

void ItemStart(TStream& File, std::int16_t Item) { Tagged(File, 0, Item); }

// Turns a LineType or a byte into a 32-bit value, so tag 100 carries one type in every section.
std::int32_t Int(std::int32_t V) { return V; }

}  // namespace

// Entry 0 of the pens and text styles is left alone, because those tables count from 1; layers and
// attribute sets use all 256 entries.
void ResetEnvTables() {
  for (int n = 1; n <= 255; ++n) {
    TPenEntry& p = IniPens[static_cast<std::size_t>(n)];
    p.Color = 0;
    p.Width = DefaultPenWidth(n);
    p.LineType = 1;
    IniPenNames[static_cast<std::size_t>(n)].clear();
  }
  for (TIni_Layer& l : IniLayers) {
    l = TIni_Layer();
    l.Shown = true;
    l.Locked = false;
    l.Color = 0;
    l.Width = DefaultLayerWidth;
    l.LineType = 1;
  }
  IniLayerNames = TNameTable();
  for (int n = 1; n <= 255; ++n) {
    TIni_MojiSyu& s = IniMojiSyu[static_cast<std::size_t>(n)];
    s = TIni_MojiSyu();
    s.PenNo = 1;
    s.FontName = DefaultFontName;
    s.Height = 3.0;
    s.Width = 0;
    s.Spacing = 0;
    IniMojiSyuNames[static_cast<std::size_t>(n)].clear();
  }
  // Byte 3 gets its 255 in memory only: no tag carries it, so reading a tagged file leaves that
  // byte as it was.
  for (TAttrSet& set : IniAttrSets)
    for (TIni_Attr& a : set) a.Bytes = {1, 1, 1, 255, 0, 0};
  for (TNameTable& t : IniAttrNames) t = TNameTable();
  for (TSunAttrSet& set : IniSunAttrSets) {
    for (TIni_SunAttr& a : set) {
      a = TIni_SunAttr();
      a.Bytes = {1, 1, 255, 0, 7, 0, 2, 0};
      a.Float1 = 3.0;
      a.String1 = DefaultFontName;
      a.Float2 = 5.0;
      a.Float3 = 5.0;
    }
  }
  for (TNameTable& t : IniSunAttrNames) t = TNameTable();
}

bool WriteFilePChar(TStream& File, const std::string& Text) { return WriteStreamPChar(File, Text); }

bool WriteTaggedValue(TStream& File, std::uint16_t Tag, const TTaggedValue& Value) {
  // The string-pool tags mean nothing in a settings file: the tag goes alone.
  if (TagKindOf(Tag) == TTagKind::StringPool) return File.WriteU16(Tag);
  return WriteTaggedItem(File, Tag, Value);
}

void WriteInbPens(TStream& File) {
  ItemStart(File, 1);
  for (int n = 1; n <= 255; ++n) {
    const TPenEntry& p = IniPens[static_cast<std::size_t>(n)];
    // Must come first in the entry: the reader applies each value to the entry chosen by the last
    // tag 150. The order of the tags after it is free.
    Tagged(File, 150, static_cast<std::uint8_t>(n));
    Tagged(File, 2, IniPenNames[static_cast<std::size_t>(n)]);
    Tagged(File, 10, p.Width);
    Tagged(File, 100, Int(p.LineType));
    Tagged(File, 101, p.Color);
  }
  Tagged(File, 0, EndValue);
}

// IniLayerNames is not written, as the tagged layout has no tag for it; the names stored are the
// three inside each layer.
void WriteInbLayers(TStream& File) {
  ItemStart(File, 2);
  for (int n = 0; n <= 255; ++n) {
    const TIni_Layer& l = IniLayers[static_cast<std::size_t>(n)];
    Tagged(File, 150, static_cast<std::uint8_t>(n));
    Tagged(File, 200, l.Shown);
    Tagged(File, 201, l.Locked);
    Tagged(File, 100, Int(l.LineType));
    Tagged(File, 101, l.Color);
    Tagged(File, 10, l.Width);
    Tagged(File, 2, l.Name);
    Tagged(File, 3, l.InName);
    Tagged(File, 4, l.OutName);
  }
  Tagged(File, 0, EndValue);
}

void WriteInbTextStyles(TStream& File) {
  ItemStart(File, 3);
  for (int n = 1; n <= 255; ++n) {
    const TIni_MojiSyu& s = IniMojiSyu[static_cast<std::size_t>(n)];
    Tagged(File, 150, static_cast<std::uint8_t>(n));
    Tagged(File, 151, s.PenNo);
    Tagged(File, 2, s.FontName);
    Tagged(File, 3, IniMojiSyuNames[static_cast<std::size_t>(n)]);
    Tagged(File, 10, s.Width);
    Tagged(File, 11, s.Height);
    Tagged(File, 12, s.Spacing);
  }
  Tagged(File, 0, TextStyleEndValue);
}

void WriteInbAttrSet(TStream& File, std::int32_t SetNo) {
  // Outside 0..10 nothing is written, not even the item start. Sets 11 to 30 exist in memory but
  // have no name table to write from.
  if (SetNo < 0 || SetNo >= NamedAttrSetCount) return;
  const TAttrSet& set = IniAttrSets[static_cast<std::size_t>(SetNo)];
  const TNameTable& names = IniAttrNames[static_cast<std::size_t>(SetNo)];
  ItemStart(File, 4);
  // ReadTaggedInbItems expects the set number directly after the item start, before any entry.
  Tagged(File, 1, static_cast<std::int16_t>(SetNo));
  for (int e = 0; e <= 255; ++e) {
    const std::array<std::uint8_t, 6>& b = set[static_cast<std::size_t>(e)].Bytes;
    Tagged(File, 150, static_cast<std::uint8_t>(e));
    Tagged(File, 100, Int(b[1]));
    Tagged(File, 151, b[2]);
    Tagged(File, 152, b[4]);  // byte 3 is not stored
    Tagged(File, 153, b[5]);
    Tagged(File, 200, b[0] != 0);
    Tagged(File, 2, names[static_cast<std::size_t>(e)]);
  }
  Tagged(File, 0, EndValue);
}

void WriteInbDimAttrSet(TStream& File, std::int32_t SetNo) {
  if (SetNo < 0 || SetNo >= NamedAttrSetCount) return;
  const TSunAttrSet& set = IniSunAttrSets[static_cast<std::size_t>(SetNo)];
  const TNameTable& names = IniSunAttrNames[static_cast<std::size_t>(SetNo)];
  ItemStart(File, 5);
  Tagged(File, 1, static_cast<std::int16_t>(SetNo));
  for (int e = 0; e <= 255; ++e) {
    const TIni_SunAttr& a = set[static_cast<std::size_t>(e)];
    Tagged(File, 150, static_cast<std::uint8_t>(e));
    Tagged(File, 2, a.String1);
    Tagged(File, 3, a.String2);
    Tagged(File, 4, a.String3);
    Tagged(File, 5, names[static_cast<std::size_t>(e)]);
    Tagged(File, 10, a.Float1);
    Tagged(File, 11, a.Float2);
    Tagged(File, 12, a.Float3);
    Tagged(File, 100, Int(a.Bytes[1]));
    // Bytes 2 to 7 go under tags 151 to 156, the same mapping by 149 that ReadInbDimAttrSet uses.
    for (std::uint16_t tag = 151; tag <= 156; ++tag) Tagged(File, tag, a.Bytes[static_cast<std::size_t>(tag - 149)]);
    Tagged(File, 200, a.Bytes[0] != 0);
  }
  Tagged(File, 0, EndValue);
}

void WriteInbTables(TStream& File) {
  WriteInbPens(File);
  WriteInbLayers(File);
  WriteInbTextStyles(File);
  for (std::int32_t n = 0; n < NamedAttrSetCount; ++n) {
    WriteInbAttrSet(File, n);
    WriteInbDimAttrSet(File, n);
  }
}

void SaveStreamToFile(const std::string& FileName, const TMemoryStream& Bytes) {
  const std::string folder = ExtractFilePath(FileName);
  if (!folder.empty() && !ForceDirectories(folder))
    throw EInOutError("フォルダを作成できません: " + folder, LastFileError());
  if (!WriteFileAtomic(FileName, Bytes.Bytes().data(), Bytes.Bytes().size()))
    throw EInOutError("ファイルを保存できません: " + FileName, LastFileError());
}

void BuildEnvInb(TMemoryStream& out) {
  out.Reserve(512 * 1024);
  // The format number precedes the items without a tag, which is how ReadTaggedLayout takes it.
  out.WriteI32(InbFormat);
  WriteInbTables(out);
}

void SaveEnvInb() {
  TMemoryStream out;
  BuildEnvInb(out);
  SaveStreamToFile(SettingsDir + "Kivad.inb", out);
}

void BuildScaleList(TMemoryStream& out) {
  // A counted text of length 6, filled up with zeros to 11 bytes.
  const std::uint8_t header[11] = {6, '2', '.', '0', '.', '0', '0', 0, 0, 0, 0};
  out.WriteExact(header, sizeof header);
  // Ends as the highest position in use, not the number of used entries: with 1, 2 and 5 set it is
  // 5, and 3 and 4 are written with their zero values so that entry 5 keeps its place.
  std::int32_t count = 0;
  for (int p = 1; p <= MaxScaleListEntries; ++p)
    if (IniScaleFactors[static_cast<std::size_t>(p)] != 0 || IniScaleDens[static_cast<std::size_t>(p)] != 0) count = p;
  out.WriteI32(count);
  for (int p = 1; p <= count; ++p) {
    WriteFilePChar(out, std::to_string(IniScaleDens[static_cast<std::size_t>(p)]));
    WriteFilePChar(out, FloatToStrGeneral(IniScaleFactors[static_cast<std::size_t>(p)]));
  }
}

void SaveScaleList() {
  TMemoryStream out;
  BuildScaleList(out);
  SaveStreamToFile(SettingsDir + "ScaleList.inb", out);
}
