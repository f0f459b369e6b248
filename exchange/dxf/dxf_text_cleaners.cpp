// The three text cleaners of the DXF import (TEXT and ATTRIB values, dimension texts,
// MTEXT contents) and the dimension placeholder.
#include <string_view>

#include "exchange/dxf/dxf_escape_scan.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "foundation/sjis_string.h"
#include "model/records/cad_rec.h"
#include "platform/float_text.h"
#include "platform/program_path.h"

namespace {

struct TSpecialChar {
  const char* Pattern;
  const char* Replacement;
};

// The special characters; TEXT values use the first twelve rows, dimension texts and
// MTEXT all fourteen.
constexpr TSpecialChar cSpecialChars[] = {
    {"%%d", "°"}, {"%%127", "°"}, {"%%p", "±"}, {"%%128", "±"}, {"%%c", "Φ"}, {"%%129", "Φ"},
    {"%%%", "%"}, {"%%o", ""},    {"%%u", ""},  {"\\0", ""},    {"\\o", ""},  {"\\U", ""},
    {"\\{", "{"}, {"\\}", "}"},
};
constexpr int cTextSpecialRows = 12;
constexpr int cAllSpecialRows = 14;

// Each pattern is replaced (and each code removed) at most this many times per pass,
// which bounds the work on hostile texts.
constexpr int cMaxReplacements = 101;

bool IsBackslashPattern(const std::string& Pattern) { return Pattern.size() == 2 && Pattern[0] == '\\'; }

// The occurrence of a backslash pattern: the backslashes are walked from the left, each
// taking the character after it as its pair; a pair of another character (a second
// backslash too) is skipped whole, so "\\0" holds no "\0".
std::size_t FindBackslashPair(const std::string& Text, char Letter) {
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t n = DxfCharLength(Text, i);
    if (n == 1 && Text[i] == '\\') {
      if (i + 1 >= Text.size()) return std::string::npos;
      const std::size_t m = DxfCharLength(Text, i + 1);
      if (m == 1 && Text[i + 1] == Letter) return i;
      i += 1 + m;
    } else {
      i += n;
    }
  }
  return std::string::npos;
}

std::size_t FindCode(const std::string& Text, const std::string& Pattern) {
  if (IsBackslashPattern(Pattern)) return FindBackslashPair(Text, Pattern[1]);
  const std::int32_t pos = PosSjis(Pattern, Text);
  return pos > 0 ? static_cast<std::size_t>(pos - 1) : std::string::npos;
}

// Replaces the pattern as listed, then upper-cased ("%%D", "\O").
void ReplaceCode(std::string& Text, const TSpecialChar& Row) {
  const std::string listed = Row.Pattern;
  for (const std::string& pattern : {listed, UpperCaseAscii(listed)}) {
    for (int n = 0; n < cMaxReplacements; ++n) {
      const std::size_t pos = FindCode(Text, pattern);
      if (pos == std::string::npos) break;
      Text.replace(pos, pattern.size(), Row.Replacement);
    }
  }
}

void ReplaceSpecialChars(std::string& Text, int Rows) {
  for (int r = 0; r < Rows; ++r) ReplaceCode(Text, cSpecialChars[r]);
}

// Removes each code with its argument up to and including the next ";" (to the end of
// the text when none follows).
void RemoveCodes(std::string& Text, std::initializer_list<const char*> Codes) {
  for (const char* c : Codes) {
    const std::string code = c;
    for (int n = 0; n < cMaxReplacements; ++n) {
      const std::size_t pos = FindCode(Text, code);
      if (pos == std::string::npos) break;
      const std::size_t semicolon = Text.find(';', pos + code.size());
      Text.erase(pos, semicolon == std::string::npos ? std::string::npos : semicolon - pos + 1);
    }
  }
}

// Every run of backslashes becomes one (a 0x5C that ends a double-byte character is no
// backslash and stays).
void CollapseBackslashes(std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  bool lastWasBackslash = false;
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t n = DxfCharLength(Text, i);
    const bool backslash = n == 1 && Text[i] == '\\';
    if (!(backslash && lastWasBackslash)) out.append(Text, i, n);
    lastWasBackslash = backslash;
    i += n;
  }
  Text = std::move(out);
}

// Dimension texts lose the braces that group their formatting; one open flag, no
// nesting, and braces after a backslash stay.
void RemoveGroupBraces(std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  bool open = false, afterBackslash = false;
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t n = DxfCharLength(Text, i);
    const char c = Text[i];
    bool drop = false;
    if (n == 1 && !afterBackslash) {
      if (c == '{') {
        drop = true;
        open = true;
      } else if (c == '}' && open) {
        drop = true;
        open = false;
      }
    }
    if (!drop) out.append(Text, i, n);
    afterBackslash = n == 1 && c == '\\';
    i += n;
  }
  Text = std::move(out);
}

bool EmptyOrHoldsPlaceholder(const std::string& Text) { return Text.empty() || Text.find("<>") != std::string::npos; }

// A line feed in MTEXT contents and dimension texts (written "^J", or "^M^J" with the
// carriage return before it) breaks the line as "\P" does. Control characters are single
// bytes and never the trail byte of a double-byte character.
void LineFeedsToBreaks(std::string& Text) {
  if (Text.find('\n') == std::string::npos) return;
  std::string out;
  out.reserve(Text.size() + 8);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') continue;
    if (Text[i] == '\n') out += "\\P";
    else out += Text[i];
  }
  Text = std::move(out);
}

}  // namespace

bool DecodeDxfText(std::string& Text) {
  if (!Text.empty()) ReplaceSpecialChars(Text, cTextSpecialRows);
  return true;
}

bool DecodeDxfDimText(std::string& Text) {
  if (Text.empty()) return true;
  if (Text == "{}") {
    Text.clear();
    return true;
  }
  LineFeedsToBreaks(Text);
  RemoveGroupBraces(Text);
  ReplaceSpecialChars(Text, cAllSpecialRows);
  RemoveCodes(Text, {"\\F", "\\H", "\\S", "\\T", "\\Q", "\\W", "\\A", "\\f", "\\C"});
  CollapseBackslashes(Text);
  return EmptyOrHoldsPlaceholder(Text);
}

void ReplaceDimMeasurement(const std::string& Template, const std::string& Value, std::string& Result) {
  if (Value == "<>") {
    Result = Template;
    return;
  }
  std::string out;
  std::size_t from = 0;
  for (std::size_t pos; (pos = Template.find("<>", from)) != std::string::npos; from = pos + 2) {
    out.append(Template, from, pos - from);
    out += Value;
  }
  out.append(Template, from, std::string::npos);
  Result = std::move(out);
}

namespace {

// The last step of the MTEXT cleaner: height codes become relative to the base height,
// and width and spacing codes are written anew, while the sizes they set are followed
// through the text's groups.
class TMTextFormatScan {
public:
  explicit TMTextFormatScan(const TCadRec& Rec)
      : BaseHeight(Rec.Height), BaseWidth(Rec.Width), Height(Rec.Height), Width(Rec.Width) {}

  void Feed(std::string_view Ch) {
    if (Ch.size() == 2 && Mode == ' ') {
      Out += Pending;
      Out += Ch;
      Pending.clear();
    } else if (Pending == "\\") {
      Mode = (Ch == "H" || Ch == "W" || Ch == "T") ? Ch[0] : ' ';
      Pending += Ch;
      AfterCharacter(Ch);
    } else if (!Pending.empty() && Mode != ' ') {
      if (Ch == ";" || Ch == "\\") CompleteCode(Ch == "\\");
      else Pending += Ch;
    } else if (!Pending.empty()) {
      // Another code: kept as written up to its semicolon.
      Pending += Ch;
      if (Ch == ";") {
        Out += Pending;
        Pending.clear();
      }
    } else {
      UpdateGroup(Ch);
      AfterCharacter(Ch);
    }
  }

  std::string Result() { return Out + Pending; }

private:
  // The first ordinary character opens a group, a "}" closes it; either way the sizes
  // return to the base values.
  void UpdateGroup(std::string_view Ch) {
    if (Ch == "{" && !Out.empty()) return;
    if (!GroupOpen) {
      GroupOpen = true;
      Height = BaseHeight;
      Width = BaseWidth;
    } else if (Ch == "}") {
      GroupOpen = false;
      Height = BaseHeight;
      Width = BaseWidth;
    }
  }

  void AfterCharacter(std::string_view Ch) {
    if (Pending.empty() && Ch == "\\") {
      Pending = "\\";
    } else {
      if (Pending == "\\}") Pending.clear();  // an escaped brace keeps only the brace
      if (Pending.empty()) Out += Ch;
    }
  }

  void CompleteCode(bool ByBackslash) {
    std::string value = Pending.substr(2);
    const bool relative = !value.empty() && (value.back() == 'x' || value.back() == 'X');
    if (relative) value.pop_back();
    const double v = static_cast<double>(StrToFloat(value));
    switch (Mode) {
      case 'H':
        Out += "\\H" + FloatToStrGeneral(relative ? v : v / BaseHeight) + "x;";
        Height = relative ? v * Height : v;
        if (!GroupOpen) BaseHeight = Height;
        break;
      case 'W':
        Width = v;
        if (!GroupOpen) BaseWidth = v;
        Out += "\\W" + FloatToStrGeneral(v) + ";";
        break;
      default:  // 'T'
        Width = v;
        Out += "\\T" + FloatToStrGeneral(v) + ";";
        break;
    }
    Pending = ByBackslash ? "\\" : "";
    Mode = ' ';
  }

  double BaseHeight, BaseWidth;
  double Height, Width;  // the sizes in force at the current character
  std::string Out, Pending;
  char Mode = ' ';  // 'H', 'W', 'T' while such a code is pending
  bool GroupOpen = false;
};

}  // namespace

bool DecodeDxfMText(std::string& Text, const TCadRec& Rec) {
  if (Text.empty()) return true;
  if (Text == "{}") {
    Text.clear();
    return true;
  }
  LineFeedsToBreaks(Text);
  ScanDxfEscapes(Text, TDxfEscapeSet::ShiftJisMOnly);
  ReplaceSpecialChars(Text, cAllSpecialRows);
  RemoveCodes(Text, {"\\F", "\\S", "\\Q", "\\A"});
  CollapseBackslashes(Text);
  TMTextFormatScan scan(Rec);
  ForEachDxfChar(Text, [&](std::string_view Ch) { scan.Feed(Ch); });
  Text = scan.Result();
  return EmptyOrHoldsPlaceholder(Text);
}
