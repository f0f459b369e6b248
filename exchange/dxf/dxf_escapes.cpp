// The UTF-8 switch and the character escapes of DXF string values.
#include <string_view>

#include "exchange/dxf/dxf_code_page_binding.h"
#include "exchange/dxf/dxf_escape_scan.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "model/environment/main_settings.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"

// Turns DXF string values into Shift-JIS text. The version check sets the UTF-8 switch from
// DxfAcadVer, so that must hold the drawing's version first. Escape decoding walks the text by
// whole characters through a scanner, which holds back a possible escape until it is complete,
// then appends either the converted character or the escape as written. The converters report
// through their result whether Shift-JIS can express the character. Caret codes are decoded in a
// pass of their own.
void CheckDxfUtf8Version() {
  DxfUtf8Text = false;
  const std::string version = UpperCaseAscii(DxfAcadVer);
  if (version == "AC1021") {
    DxfUtf8Text = true;
  } else if (version.compare(0, 2, "AC") == 0) {
    std::int32_t number = 0;
    // The digits after "AC" are compared as a number, so "AC1024" gives 1024; a rest that is no
    // number leaves the switch off.
    if (TryStrToInt(std::string_view(version).substr(2), number))
      DxfUtf8Text = number >= DrawingSettings.InDxfUtfVer;
  }
}

std::size_t DxfCharLength(const std::string& Text, std::size_t I) {
  // A lead byte that ends the text counts as one byte, which keeps callers from stepping past the
  // end.
  return IsSjisLeadByte(static_cast<unsigned char>(Text[I])) && I + 1 < Text.size() ? 2 : 1;
}

namespace {

int HexValue(const std::string& Hex) {
  int v = 0;
  // Setting bit 0x20 folds upper case onto lower, so 'A' and 'a' both give 10. The digits must
  // already be known to be hexadecimal.
  for (char c : Hex) v = v << 4 | (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  return v;
}

bool IsHexDigit(char C) { return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }

enum class TEscapeMode { None, U, M };

// \M+ followed by the code-page digit and the four digits of the two bytes.
bool ConvertCodePageEscape(char Digit, const std::string& Hex, TDxfEscapeSet Set, std::string& Ch) {
  // Tested before the set, because both sets convert \M+1.
  if (Digit == '1') return DxfShiftJisCharToAnsi(Hex, Ch);
  if (Set == TDxfEscapeSet::ShiftJisMOnly) return false;
  switch (Digit) {
    case '2': return DxfBig5CharToAnsi(Hex, Ch);
    case '3': return DxfWansungCharToAnsi(Hex, Ch);
    case '4': return DxfJohabCharToAnsi(Hex, Ch);
    case '5': return DxfGb2312CharToAnsi(Hex, Ch);
    default: return false;
  }
}

// The escape scan: Pending holds the escape read so far, Mode what it is.
class TEscapeScanner {
public:
  explicit TEscapeScanner(TDxfEscapeSet EscapeSet) : Set(EscapeSet) {}

  void Feed(std::string_view Ch) {
    // With no mode set, Pending is empty or a lone backslash; Flush writes that backslash ahead of
    // the double-byte character.
    if (Ch.size() == 2 && Mode == TEscapeMode::None) {
      Flush();
      Out += Ch;
    } else if (Pending == "\\") {
      // Case matters here. A second backslash also ends the escape, so both are written and the
      // second starts none.
      Mode = Ch == "U" ? TEscapeMode::U : Ch == "M" ? TEscapeMode::M : TEscapeMode::None;
      Pending += Ch;
      if (Mode == TEscapeMode::None) Flush();
    } else if (!Pending.empty()) {
      FeedEscape(Ch);
    } else if (Ch == "\\") {
      Pending = "\\";
    } else {
      Out += Ch;
    }
  }

  // The output; an escape still pending is dropped.
  std::string Result() { return std::move(Out); }

private:
  void FeedEscape(std::string_view Ch) {
    if (Ch == "+" && Pending.size() == 2) {
      Pending += '+';
    } else if (Ch.size() == 1 && Ch != "+" && IsHexDigit(Ch[0])) {
      Pending += Ch;
      // \U+2205 is 7 characters long, \M+18140 is 8 because of its code-page digit.
      const std::size_t complete = Mode == TEscapeMode::U ? 7 : 8;
      if (Pending.size() == complete) Convert();
    } else {
      Pending += Ch;  // anything else ends the escape as written
      Flush();
    }
  }

  void Convert() {
    std::string ch;
    const bool ok = Mode == TEscapeMode::U ? DxfUnicodeCharToAnsi(Pending.substr(3), ch)
                                           : ConvertCodePageEscape(Pending[3], Pending.substr(4), Set, ch);
    if (ok) {
      Out += ch;
      Pending.clear();
      Mode = TEscapeMode::None;
    } else {
      // A refused escape stays in the text exactly as it was read.
      Flush();
    }
  }

  void Flush() {
    Out += Pending;
    Pending.clear();
    Mode = TEscapeMode::None;
  }

  TDxfEscapeSet Set;
  std::string Out, Pending;
  TEscapeMode Mode = TEscapeMode::None;
};

}  // namespace

void ScanDxfEscapes(std::string& Text, TDxfEscapeSet Set) {
  TEscapeScanner scan(Set);
  ForEachDxfChar(Text, [&](std::string_view Ch) { scan.Feed(Ch); });
  // The views fed to the scanner point into Text, so it is replaced only after the scan.
  Text = scan.Result();
}

void DecodeDxfCarets(std::string& Text) {
  if (Text.find('^') == std::string::npos) return;
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t n = DxfCharLength(Text, i);
    // A double-byte character's trail byte is never a caret.
    const char next = n == 1 && Text[i] == '^' && i + 1 < Text.size() ? Text[i + 1] : '\0';
    if (next == ' ') {
      out += '^';
      i += 2;
    } else if (next >= '@' && next <= '_') {
      // For example ^J gives 0x4A - 0x40 = 10, a line feed.
      out += static_cast<char>(next - '@');  // ^@ .. ^_ are the control characters 0 .. 31
      i += 2;
    } else {
      // A caret before any other character, or at the end, stays, and the character after it is
      // examined in its own right.
      out.append(Text, i, n);
      i += n;
    }
  }
  Text = std::move(out);
}

void DecodeDxfEscapes(std::string& Text) {
  // Every string value passes here: most hold no backslash at all.
  if (Text.find('\\') == std::string::npos) return;
  // Skipping the scan also keeps a final backslash, which the scanner would drop as an open
  // escape.
  if (Text.find("\\M+") == std::string::npos && Text.find("\\U+") == std::string::npos) return;
  ScanDxfEscapes(Text, TDxfEscapeSet::All);
}

namespace {
constexpr char16_t EmptySetChar = u'\u2205';
// The empty set, which Shift-JIS lacks, looks like phi (diameters are written with it).
const char* const EmptySetSubstitute = "φ";
}  // namespace

bool DxfUtf8ToAnsi(const std::string& Utf8, std::string& Sjis) {
  std::u16string wide;
  if (!TryUtf8ToUtf16(Utf8, wide)) return false;
  std::string out;
  const std::u16string_view all(wide);
  std::size_t from = 0;
  for (std::size_t at = all.find(EmptySetChar); at != std::u16string_view::npos; at = all.find(EmptySetChar, from)) {
    // The text is converted in pieces around each empty set: with one at index 1, units 0 to 0 go
    // first and the next piece starts at 2.
    out += Utf16ToCodePage(cpShiftJis, all.substr(from, at - from));
    out += EmptySetSubstitute;
    from = at + 1;
  }
  out += Utf16ToCodePage(cpShiftJis, all.substr(from));
  Sjis = std::move(out);
  return true;
}

bool DxfUnicodeCharToAnsi(const std::string& Hex, std::string& Ch) {
  const char16_t unit = static_cast<char16_t>(HexValue(Hex));
  Ch = Utf16ToCodePage(cpShiftJis, std::u16string_view(&unit, 1));
  if (Ch != "?") return true;
  // A real question mark (003F) converts to the same "?" that marks a failed conversion, so the
  // unit itself decides.
  if (unit == u'?') return true;
  if (unit == EmptySetChar) {
    Ch = EmptySetSubstitute;
    return true;
  }
  return false;
}

bool DxfShiftJisCharToAnsi(const std::string& Hex, std::string& Ch) {
  const int bytes = HexValue(Hex);
  // The high byte comes first: 8140 becomes the bytes 81 and 40.
  Ch = std::string{static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xFF)};
  static const std::string middleDot = "・";  // what an undefined pair decodes to
  // The genuine middle dot must pass before the round trip below, which would take it for an
  // undefined pair.
  if (Ch == middleDot) return true;
  const std::u16string wide = CodePageToUtf16(cpShiftJis, Ch);
  return Utf16ToCodePage(cpShiftJis, std::u16string_view(wide).substr(0, 1)) != middleDot;
}
