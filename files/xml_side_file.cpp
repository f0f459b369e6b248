#include "files/xml_side_file.h"

#include <pugixml.hpp>

#include <cstring>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

// pugixml holds names and texts as UTF-8; u8 literals stay UTF-8 whatever the
// execution character set.
const char* const RootName = u8"Kivado拡張情報";
const char* const SectionName = u8"作図情報";
const char* const SwitchName = u8"出図スイッチ";
const char* const CountName = u8"出図回数";
const char* const PrintedText = u8"済み";
const char* const NotPrintedText = u8"未";

const char Utf8Bom[] = "\xEF\xBB\xBF";

enum class TSourceEncoding {
  ShiftJis,  // declared Shift-JIS: decoded here, pugixml sees UTF-8
  Utf8,      // no declared encoding, or UTF-8
  Other,     // UTF-16/32, Latin-1, ASCII: pugixml converts; read, never written back
  Unknown,   // an encoding neither side knows
};

bool IsXmlSpace(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

std::string LowerAscii(std::string S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return S;
}

// The encoding named by the XML declaration at the very start of the bytes, lower
// case; "" when there is no declaration or it names none.
std::string DeclaredEncoding(const std::string& Bytes) {
  if (Bytes.compare(0, 5, "<?xml") != 0 || Bytes.size() < 6 || !IsXmlSpace(Bytes[5])) return std::string();
  const std::size_t end = Bytes.find("?>");
  if (end == std::string::npos) return std::string();
  const std::string decl = Bytes.substr(0, end);
  std::size_t p = decl.find("encoding");
  if (p == std::string::npos) return std::string();
  p += 8;
  while (p < decl.size() && IsXmlSpace(decl[p])) ++p;
  if (p >= decl.size() || decl[p] != '=') return std::string();
  ++p;
  while (p < decl.size() && IsXmlSpace(decl[p])) ++p;
  if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) return std::string();
  const std::size_t close = decl.find(decl[p], p + 1);
  if (close == std::string::npos) return std::string();
  return LowerAscii(decl.substr(p + 1, close - p - 1));
}

TSourceEncoding ClassifyEncoding(const std::string& Bytes, bool& Bom) {
  Bom = Bytes.compare(0, 3, Utf8Bom) == 0;
  if (Bom) return TSourceEncoding::Utf8;
  // A UTF-16/32 byte order mark or a zero byte among the first two: pugixml's own
  // detection handles these.
  const auto b = [&](std::size_t i) { return i < Bytes.size() ? static_cast<unsigned char>(Bytes[i]) : 1u; };
  if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0xFF && b(1) == 0xFE) || b(0) == 0 || b(1) == 0)
    return TSourceEncoding::Other;
  const std::string enc = DeclaredEncoding(Bytes);
  if (enc.empty() || enc == "utf-8" || enc == "utf8") return TSourceEncoding::Utf8;
  for (const char* name : {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "cp932", "ms932", "ms_kanji",
                           "csshiftjis"})
    if (enc == name) return TSourceEncoding::ShiftJis;
  for (const char* name : {"iso-8859-1", "latin1", "us-ascii", "ascii"})
    if (enc == name) return TSourceEncoding::Other;
  return TSourceEncoding::Unknown;
}

bool IsNameByte(unsigned char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-' ||
         C == '.' || C == ':' || C >= 0x80;
}

// Whether every reference in the text survives a parse and a write unchanged. A
// reference to an entity of the DTD is left unexpanded by the parser and would be
// written back escaped, as literal text; a character reference to U+0000 cuts the text
// it stands in. (A bare "&" is either legal where it stands or is written back escaped,
// which keeps its text.)
bool ReferencesSurvive(const std::string& Text) {
  for (std::size_t amp = Text.find('&'); amp != std::string::npos; amp = Text.find('&', amp + 1)) {
    std::size_t p = amp + 1;
    if (p < Text.size() && Text[p] == '#') {
      const bool hex = p + 1 < Text.size() && Text[p + 1] == 'x';
      p += hex ? 2 : 1;
      unsigned long value = 0;
      const std::size_t digitsStart = p;
      for (; p < Text.size(); ++p) {
        const char c = Text[p];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) break;
        if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<unsigned>(d);
      }
      if (p == digitsStart || p >= Text.size() || Text[p] != ';') continue;  // not a reference
      if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
      continue;
    }
    const std::size_t nameStart = p;
    while (p < Text.size() && IsNameByte(static_cast<unsigned char>(Text[p]))) ++p;
    if (p == nameStart || p >= Text.size() || Text[p] != ';') continue;  // not a reference
    const std::string name = Text.substr(nameStart, p - nameStart);
    if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos") return false;
  }
  return true;
}

bool SameNameAsciiFolded(const char* A, const char* B) {
  for (; *A && *B; ++A, ++B) {
    char a = *A, b = *B;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return *A == *B;
}

bool IsBlank(const char* S) {
  for (; *S; ++S)
    if (!IsXmlSpace(*S)) return false;
  return true;
}

// The parsed side file with what is needed to write it back in its own form.
struct TSideFile {
  pugi::xml_document Doc;
  pugi::xml_node Root;
  TSourceEncoding Encoding = TSourceEncoding::Unknown;
  bool Bom = false;
  bool CrLf = false;       // the file ends its lines with CR LF
  bool Updatable = false;  // it can be written back with only the two values changed
};

// The document must be one element with nothing but blanks, comments, processing
// instructions and the declaration and DOCTYPE beside it. pugixml runs in fragment
// mode so that it keeps what lies outside the root (it would silently drop stray text
// there otherwise).
bool IsSingleRootDocument(const pugi::xml_document& Doc, pugi::xml_node& Root) {
  int elements = 0;
  for (pugi::xml_node n : Doc.children()) {
    switch (n.type()) {
      case pugi::node_element:
        ++elements;
        Root = n;
        break;
      case pugi::node_pcdata:
        if (!IsBlank(n.value())) return false;
        break;
      case pugi::node_cdata: return false;
      default: break;
    }
  }
  return elements == 1;
}

TPrintInfoXmlResult ParseSideFile(const std::string& Bytes, TSideFile& F) {
  F.Encoding = ClassifyEncoding(Bytes, F.Bom);
  F.CrLf = Bytes.find("\r\n") != std::string::npos;
  std::string utf8;
  bool faithful = true;
  switch (F.Encoding) {
    case TSourceEncoding::Unknown: return pxrUnreadable;
    case TSourceEncoding::ShiftJis:
      utf8 = SjisToUtf8(Bytes);
      // Bytes that are not Shift-JIS decode to "・" and would not come back.
      faithful = Utf8ToSjis(utf8) == Bytes;
      break;
    case TSourceEncoding::Utf8: utf8 = Bytes.substr(F.Bom ? 3 : 0); break;
    case TSourceEncoding::Other: utf8 = Bytes; break;
  }
  // XML text cannot hold U+0000; pugixml would end a text at it.
  if (F.Encoding != TSourceEncoding::Other && utf8.find('\0') != std::string::npos) return pxrUnreadable;

  const unsigned options = pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment;
  const pugi::xml_encoding encoding = F.Encoding == TSourceEncoding::Other ? pugi::encoding_auto : pugi::encoding_utf8;
  const pugi::xml_parse_result parsed = F.Doc.load_buffer(utf8.data(), utf8.size(), options, encoding);
  if (parsed.status != pugi::status_ok || !IsSingleRootDocument(F.Doc, F.Root)) return pxrUnreadable;
  if (!SameNameAsciiFolded(F.Root.name(), RootName)) return pxrNotSideFile;
  F.Updatable = F.Encoding != TSourceEncoding::Other && faithful && ReferencesSurvive(utf8);
  return pxrOk;
}

pugi::xml_node FirstChildElement(pugi::xml_node Parent, const char* Name) {
  for (pugi::xml_node n = Parent.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_element && std::strcmp(n.name(), Name) == 0) return n;
  return pugi::xml_node();
}

// The text of an element that holds only text, without surrounding blanks; false for
// an element with child elements.
bool ElementText(pugi::xml_node E, std::string& Text) {
  Text.clear();
  for (pugi::xml_node n = E.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_element) return false;
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) Text += n.value();
  }
  const std::size_t first = Text.find_first_not_of(" \t\r\n");
  Text = first == std::string::npos ? std::string() : Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
  return true;
}

// A decimal integer, optionally signed: negative gives 0, above the maximum gives the
// maximum (however many digits), anything else 0.
std::uint8_t ParsePrintCount(const std::string& Text) {
  std::size_t p = 0;
  bool negative = false;
  if (p < Text.size() && (Text[p] == '+' || Text[p] == '-')) negative = Text[p++] == '-';
  if (p == Text.size()) return 0;
  unsigned value = 0;
  for (; p < Text.size(); ++p) {
    if (Text[p] < '0' || Text[p] > '9') return 0;
    value = value * 10 + static_cast<unsigned>(Text[p] - '0');
    if (value > MaxPrintCount) value = MaxPrintCount + 1;  // saturate, keep checking digits
  }
  if (negative) return 0;
  return static_cast<std::uint8_t>(value > MaxPrintCount ? MaxPrintCount : value);
}

void ReadValues(pugi::xml_node Root, bool& Printed, std::uint8_t& Count) {
  const pugi::xml_node section = FirstChildElement(Root, SectionName);
  if (!section) return;
  std::string text;
  if (const pugi::xml_node e = FirstChildElement(section, SwitchName); e && ElementText(e, text))
    Printed = text == PrintedText;
  if (const pugi::xml_node e = FirstChildElement(section, CountName); e && ElementText(e, text))
    Count = ParsePrintCount(text);
}

// Appends a new element after the existing children. When the parent's children are
// laid out one per line, the new one gets a line of its own with the indentation of
// the last element, so an updated file keeps its layout.
pugi::xml_node AppendChildElement(pugi::xml_node Parent, const char* Name) {
  const pugi::xml_node closing = Parent.last_child();
  if (!closing || closing.type() != pugi::node_pcdata || !IsBlank(closing.value()))
    return Parent.append_child(Name);
  pugi::xml_node lastElement = closing.previous_sibling();
  while (lastElement && lastElement.type() != pugi::node_element) lastElement = lastElement.previous_sibling();
  const pugi::xml_node indent = lastElement ? lastElement.previous_sibling() : pugi::xml_node();
  if (indent && indent.type() == pugi::node_pcdata && IsBlank(indent.value()))
    Parent.insert_child_before(pugi::node_pcdata, closing).set_value(indent.value());
  return Parent.insert_child_before(Name, closing);
}

void SetChildText(pugi::xml_node Parent, const char* Name, const std::string& Text) {
  pugi::xml_node e = FirstChildElement(Parent, Name);
  if (e) {
    while (e.first_child()) e.remove_child(e.first_child());
  } else {
    e = AppendChildElement(Parent, Name);
  }
  e.append_child(pugi::node_pcdata).set_value(Text.c_str());
}

struct TStringWriter : pugi::xml_writer {
  std::string Text;
  void write(const void* Data, std::size_t Size) override { Text.append(static_cast<const char*>(Data), Size); }
};

// pugixml ends lines with LF; a file that used CR LF gets CR LF again.
std::string WithCrLf(const std::string& Text) {
  std::string out;
  out.reserve(Text.size() + Text.size() / 16);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\n' && (i == 0 || Text[i - 1] != '\r')) out += '\r';
    out += Text[i];
  }
  return out;
}

bool SerialiseSideFile(const TSideFile& F, std::string& Bytes) {
  TStringWriter writer;
  F.Doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  std::string utf8 = F.CrLf ? WithCrLf(writer.Text) : writer.Text;
  if (F.Encoding == TSourceEncoding::ShiftJis) {
    Bytes = Utf8ToSjis(utf8);
    // A character reference to a character outside Shift-JIS would come back as "?".
    return SjisToUtf8(Bytes) == utf8;
  }
  Bytes = (F.Bom ? std::string(Utf8Bom) : std::string()) + utf8;
  return true;
}

}  // namespace

std::string PrintInfoXmlPath(const std::string& FileName) { return ChangeFileExt(FileName, ".xml"); }

std::uint8_t AddPrintCount(std::uint8_t Count, int Prints) {
  if (Prints <= 0) return Count;
  return static_cast<std::uint8_t>(Prints >= MaxPrintCount - Count ? MaxPrintCount : Count + Prints);
}

std::string PrintInfoXmlSkeleton(bool Printed, std::uint8_t Count) {
  const std::string lines[] = {
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>",
      "<!DOCTYPE Kivado拡張情報[",
      "<!ELEMENT Kivado拡張情報 (作図情報)>",
      "<!ELEMENT 作図情報 (出図スイッチ,出図回数)>",
      "<!ELEMENT 出図スイッチ (#PCDATA)>",
      "<!ELEMENT 出図回数 (#PCDATA)>",
      "]>",
      "<Kivado拡張情報>",
      "  <作図情報>",
      std::string("    <出図スイッチ>") + (Printed ? "済み" : "未") + "</出図スイッチ>",
      "    <出図回数>" + std::to_string(Count) + "</出図回数>",
      "  </作図情報>",
      "</Kivado拡張情報>",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TPrintInfoXmlResult ReadPrintInfoXmlText(const std::string& Bytes, bool& Printed, std::uint8_t& Count) {
  Printed = false;
  Count = 0;
  TSideFile file;
  const TPrintInfoXmlResult result = ParseSideFile(Bytes, file);
  if (result == pxrOk) ReadValues(file.Root, Printed, Count);
  return result;
}

TPrintInfoXmlResult UpdatePrintInfoXmlText(const std::string& Bytes, bool Printed, std::uint8_t Count,
                                           std::string& NewBytes) {
  TSideFile file;
  const TPrintInfoXmlResult result = ParseSideFile(Bytes, file);
  if (result != pxrOk) return result;
  if (!file.Updatable) return pxrNotUpdatable;
  pugi::xml_node section = FirstChildElement(file.Root, SectionName);
  if (!section) section = AppendChildElement(file.Root, SectionName);
  SetChildText(section, SwitchName, Printed ? PrintedText : NotPrintedText);
  SetChildText(section, CountName, std::to_string(Count));
  std::string bytes;
  if (!SerialiseSideFile(file, bytes)) return pxrNotUpdatable;
  NewBytes = std::move(bytes);
  return pxrOk;
}

namespace {

bool ReadSideFile(const std::string& FileName, std::string& Bytes) {
  std::vector<std::uint8_t> data;
  if (!ReadFileBytes(FileName, data, MaxPrintInfoXmlBytes)) return false;
  Bytes.assign(data.begin(), data.end());
  return true;
}

bool WriteSideFile(const std::string& FileName, const std::string& Bytes) {
  return WriteFileAtomic(FileName, Bytes.data(), Bytes.size());
}

}  // namespace

TPrintInfoXmlResult LoadPrintInfoXml(const std::string& FileName, bool& Printed, std::uint8_t& Count) {
  Printed = false;
  Count = 0;
  if (!FileExists(FileName)) return pxrNoFile;
  std::string bytes;
  if (!ReadSideFile(FileName, bytes)) return pxrUnreadable;
  return ReadPrintInfoXmlText(bytes, Printed, Count);
}

TPrintInfoXmlResult SavePrintInfoXml(const std::string& FileName, bool Printed, std::uint8_t Count) {
  if (!FileExists(FileName))
    return WriteSideFile(FileName, PrintInfoXmlSkeleton(Printed, Count)) ? pxrOk : pxrWriteFailed;
  // An existing file is only ever updated, never replaced by the skeleton: a file of
  // that name may belong to something else, and a damaged side file is left for the
  // user to look at.
  std::string bytes, updated;
  if (!ReadSideFile(FileName, bytes)) return pxrUnreadable;
  const TPrintInfoXmlResult result = UpdatePrintInfoXmlText(bytes, Printed, Count, updated);
  if (result != pxrOk) return result;
  if (updated == bytes) return pxrOk;
  return WriteSideFile(FileName, updated) ? pxrOk : pxrWriteFailed;
}

std::string PrintInfoXmlMessage(TPrintInfoXmlResult Result, const std::string& FileName) {
  switch (Result) {
    case pxrNotSideFile: return FileName + " は出図情報のXMLファイルではないため、出図情報を保存しませんでした";
    case pxrUnreadable: return FileName + " をXMLファイルとして読み込めないため、出図情報を保存しませんでした";
    case pxrNotUpdatable: return FileName + " は他の内容を変えずに書き換えられないため、出図情報を保存しませんでした";
    case pxrWriteFailed: return FileName + " に出図情報を保存できませんでした";
    case pxrOk:
    case pxrNoFile: break;
  }
  return std::string();
}
