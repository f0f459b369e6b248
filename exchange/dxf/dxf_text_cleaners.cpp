// The three text cleaners of the DXF import (TEXT and ATTRIB values, dimension texts,
// MTEXT contents) and the dimension placeholder.
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/dxf/dxf_escape_scan.h"
#include "exchange/dxf/dxf_text_decoding.h"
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

// Edits Text at each occurrence of Pattern in turn, at most cMaxReplacements times: Edit
// (Text, At) names how many bytes from At to drop and the text to put in their place,
// which is never longer. Each occurrence is the first of the text the previous edits left, under one of
// two rules: a backslash pattern is a backslash pair found by walking the backslashes
// from the left, each taking the character after it as its pair (a pair of another
// character, a second backslash too, is skipped whole, so "\\0" holds no "\0"); any
// other pattern is its bytes at the start of a character.
//
// One pass, whatever the number of edits: the text shrinks in place, the bytes before
// `out` being those passed, the bytes from `in` on those still to be read. An edit
// leaves the text before it as it was, so the search goes on from the edit itself for
// a backslash pair (the walk of pairs up to it is unchanged), else from Pattern.size() - 1
// characters before it, where an occurrence the edit completed would begin.
template <typename TEdit>
void EditOccurrences(std::string& Text, const std::string& Pattern, TEdit&& Edit) {
  // Most texts hold no code at all: bytes that are nowhere make no occurrence.
  if (Text.find(Pattern) == std::string::npos) return;
  const bool pairs = IsBackslashPattern(Pattern);
  const std::size_t size = Text.size();
  std::vector<unsigned char> starts(pairs ? 0 : size);  // which bytes passed begin a character
  std::size_t in = 0, out = 0;
  for (int edits = 0; edits < cMaxReplacements && in < size;) {
    const std::size_t n = DxfCharLength(Text, in);
    std::size_t step = n;
    bool found = false;
    if (!pairs) {
      found = Text[in] == Pattern[0] && Text.compare(in, Pattern.size(), Pattern) == 0;
      if (!found) {
        starts[out] = 1;
        if (n == 2) starts[out + 1] = 0;
      }
    } else if (n == 1 && Text[in] == '\\') {
      if (in + 1 >= size) break;
      const std::size_t m = DxfCharLength(Text, in + 1);
      found = m == 1 && Text[in + 1] == Pattern[1];
      step = 1 + m;
    }
    if (!found) {
      for (const std::size_t end = in + step; in < end;) Text[out++] = Text[in++];
      continue;
    }
    ++edits;
    const auto [drop, put] = Edit(Text, in);
    const auto at = [&](std::size_t I) { return Text.begin() + static_cast<std::ptrdiff_t>(I); };
    std::size_t from = out;
    std::copy(put.begin(), put.end(), at(out));
    out += put.size();
    in += drop;
    for (std::size_t back = 0; !pairs && back + 1 < Pattern.size() && from > 0;)
      if (starts[--from]) ++back;
    // What lies from there on is read again.
    std::copy_backward(at(from), at(out), at(in));
    in -= out - from;
    out = from;
  }
  Text.erase(out, in - out);
}

// Replaces the pattern as listed, then upper-cased ("%%D", "\O").
void ReplaceCode(std::string& Text, const TSpecialChar& Row) {
  const std::string listed = Row.Pattern;
  const std::string_view replacement = Row.Replacement;
  for (const std::string& pattern : {listed, UpperCaseAscii(listed)})
    EditOccurrences(Text, pattern, [&](const std::string&, std::size_t) {
      return std::pair(pattern.size(), replacement);
    });
}

void ReplaceSpecialChars(std::string& Text, int Rows) {
  for (int r = 0; r < Rows; ++r) ReplaceCode(Text, cSpecialChars[r]);
}

// Removes each code with its argument up to and including the next ";" (to the end of
// the text when none follows).
void RemoveCodes(std::string& Text, std::initializer_list<const char*> Codes) {
  for (const char* c : Codes) {
    const std::string code = c;
    EditOccurrences(Text, code, [&](const std::string& T, std::size_t At) {
      const std::size_t semicolon = T.find(';', At + code.size());
      return std::pair((semicolon == std::string::npos ? T.size() : semicolon + 1) - At, std::string_view());
    });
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
