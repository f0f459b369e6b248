/*
 * Reads the exchange structure in one forward pass with a single cursor. ParsePart21 clears the
 * outputs and starts TParser::Run, which walks the header and data sections and leaves the values
 * to Param and Params, which call each other for nested lists. Skip runs ahead of the tokens,
 * counting lines and passing comments on, so messages and instances carry the right line. A
 * failure is a false return handed straight up, with the message already stored. The string
 * functions at the end stand apart: the decoder serves the parser's string values, the encoder
 * goes the other way.
 */
#include "sxfconv/sxflib/part21_parser.h"

#include <cctype>

#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/sjis_bytes.h"

namespace sxflib {

namespace {

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// Reads N hex digits at S[I..]; false when they are not all there.
bool ReadHex(std::string_view S, std::size_t I, int N, std::uint32_t& V) {
  // The length is checked before the first digit is read. V may hold a partial value after a false
  // return, so use it only after true. Eight digits just fill its 32 bits.
  if (I + static_cast<std::size_t>(N) > S.size()) return false;
  V = 0;
  for (int k = 0; k < N; ++k) {
    const int d = HexDigit(S[I + static_cast<std::size_t>(k)]);
    if (d < 0) return false;
    V = V * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

// Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
// 0xD83D and 0xDE00. Values past 0x10FFFF become a question mark.
void AppendUnicode(std::u16string& Out, std::uint32_t C) {
  if (C >= 0x10000 && C <= 0x10FFFF) {
    C -= 0x10000;
    Out += static_cast<char16_t>(0xD800 + (C >> 10));
    Out += static_cast<char16_t>(0xDC00 + (C & 0x3FF));
  } else if (C < 0x10000) {
    Out += static_cast<char16_t>(C);
  } else {
    Out += u'?';
  }
}

class TParser {
public:
  TParser(std::string_view Bytes, P21File& File, P21Error& Error, const P21CommentSink* Sink)
      : S(Bytes), F(File), E(Error), Sink(Sink) {}

  bool Run();

private:
  // The result is always false, so that callers can return it directly. The line reported is where
  // the cursor stands, unless the caller has set Line back first.
  bool Fail(const std::string& What) {
    E.Line = Line;
    E.Message = std::to_string(Line) + "行目の書式が正しくありません（" + What + "）";
    return false;
  }
  // Skips blanks and comments (keeping the comments).
  bool Skip();
  bool Expect(char C) {
    if (!Skip()) return false;
    if (P >= S.size() || S[P] != C) return Fail(std::string("「") + C + "」がありません");
    ++P;
    return true;
  }
  // False means either another character or a failed Skip. Callers go on to a step that skips
  // again and fails again, or look at SkipFailed.
  bool Peek(char C) { return Skip() && P < S.size() && S[P] == C; }
  bool Keyword(std::string& Name);
  bool Word(const char* W);  // a fixed keyword such as "HEADER"
  bool Params(std::vector<P21Value>& Out, int Depth);
  bool Param(P21Value& V, int Depth);
  bool StringToken(std::string& Raw);
  bool NumberToken(P21Value& V);
  bool Record(P21Record& R, int Depth);

  std::string_view S;
  P21File& F;
  P21Error& E;
  std::size_t P = 0;
  std::int32_t Line = 1;
  // Set while Run is inside a DATA section; it marks the comments and decides whether they go to
  // the sink.
  bool InData = false;
  bool SkipFailed = false;
  const P21CommentSink* Sink;
  bool SinkFailed = false;  // the sink refused a comment: the parse stops with its error
};

// Reaching the end of the input still returns true, so callers compare P with the size before they
// read S[P].
bool TParser::Skip() {
  // The cursor stays on a refused comment. Without this test the next call would offer the same
  // comment to the sink again.
  if (SinkFailed) return false;
  while (P < S.size()) {
    const char c = S[P];
    if (c == '\n') {
      ++Line;
      ++P;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++P;
    } else if (c == '/' && P + 1 < S.size() && S[P + 1] == '*') {
      const std::int32_t start = Line;
      const std::size_t end = S.find("*/", P + 2);
      if (end == std::string_view::npos) {
        Line = start;
        SkipFailed = true;
        return Fail("注記が閉じていません");
      }
      for (std::size_t k = P; k < end; ++k)
        if (S[k] == '\n') ++Line;
      const P21Comment comment{start, S.substr(P + 2, end - P - 2), InData};
      if (InData && Sink) {
        if (!(*Sink)(comment)) {
          SkipFailed = SinkFailed = true;
          return false;
        }
      } else {
        // Comments outside DATA land here even when there is a sink.
        F.Comments.push_back(comment);
      }
      P = end + 2;
    } else {
      break;
    }
  }
  return true;
}

// The hyphen counts as part of a keyword, so ISO-10303-21 and its END form come through as one
// word.
bool TParser::Keyword(std::string& Name) {
  if (!Skip()) return false;
  const std::size_t start = P;
  if (P < S.size() && S[P] == '!') ++P;  // a user-defined keyword
  if (P >= S.size() || !(std::isalpha(static_cast<unsigned char>(S[P])) || S[P] == '_'))
    return Fail("キーワードがありません");
  while (P < S.size() && (std::isalnum(static_cast<unsigned char>(S[P])) || S[P] == '_' || S[P] == '-')) ++P;
  Name.assign(S.data() + start, P - start);
  return true;
}

bool TParser::Word(const char* W) {
  std::string k;
  if (!Keyword(k)) return false;
  if (k != W) return Fail(std::string(W) + " がありません");
  return true;
}

// Raw keeps the content as written, escapes and doubled apostrophes included; DecodePart21String
// resolves them afterwards.
bool TParser::StringToken(std::string& Raw) {
  // P is at the opening apostrophe; '' stands for one apostrophe.
  const std::int32_t start = Line;
  ++P;
  Raw.clear();
  while (P < S.size()) {
    const char c = S[P];
    if (c == '\'') {
      if (P + 1 < S.size() && S[P + 1] == '\'') {
        Raw += "''";
        P += 2;
        continue;
      }
      ++P;
      return true;
    }
    if (IsSjisLeadByte(static_cast<unsigned char>(c)) && P + 1 < S.size()) {
      Raw.append(S.data() + P, 2);  // a raw Shift-JIS pair; its trail may be 0x5C
      P += 2;
      continue;
    }
    if (c == '\n') ++Line;
    Raw += c;
    ++P;
  }
  // The message names the line where the string opened, since the cursor has run to the end of the
  // file.
  Line = start;
  return Fail("文字列が閉じていません");
}

// Expects the cursor on a sign or a digit. A point or an exponent makes the value real, so "5."
// and "5E2" are real while "5" is an integer. A sign alone fails.
bool TParser::NumberToken(P21Value& V) {
  const std::size_t start = P;
  if (S[P] == '+' || S[P] == '-') ++P;
  bool digits = false, real = false;
  while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P]))) ++P, digits = true;
  if (P < S.size() && S[P] == '.') {
    real = true;
    ++P;
    while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P]))) ++P;
  }
  if (digits && P < S.size() && (S[P] == 'E' || S[P] == 'e')) {
    real = true;
    ++P;
    if (P < S.size() && (S[P] == '+' || S[P] == '-')) ++P;
    if (P >= S.size() || !std::isdigit(static_cast<unsigned char>(S[P]))) return Fail("数値の指数がありません");
    while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P]))) ++P;
  }
  if (!digits) return Fail("数値が正しくありません");
  const std::string_view text = S.substr(start, P - start);
  double d = 0;
  if (!TryStrToFloat(text, d)) return Fail("数値が正しくありません");
  V.Real = d;
  if (real) {
    V.Kind = P21Kind::Real;
  } else {
    V.Kind = P21Kind::Integer;
    // The check must come before the cast, which is undefined for a double outside the 64-bit
    // range. The bound lies below the largest 64-bit integer, so adding up the digits further down
    // cannot overflow either.
    if (d > 9.2e18 || d < -9.2e18) return Fail("整数が大きすぎます");
    V.Int = static_cast<std::int64_t>(d);
    // Exact digits for integers beyond a double's precision.
    std::int64_t v = 0;
    // 9007199254740993, for example, would become ...992 as a double; the digits keep it exact.
    for (char c : text)
      if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    V.Int = text[0] == '-' ? -v : v;
  }
  return true;
}

// The first character decides the kind of value. Depth grows with each list or typed value, so
// deep nesting ends in an error instead of exhausting the stack.
bool TParser::Param(P21Value& V, int Depth) {
  if (Depth > Part21MaxDepth) return Fail("入れ子が深すぎます");
  if (!Skip()) return false;
  if (P >= S.size()) return Fail("ファイルが途中で終わっています");
  const char c = S[P];
  if (c == '$') {
    ++P;
    V.Kind = P21Kind::Omitted;
  } else if (c == '*') {
    ++P;
    V.Kind = P21Kind::Derived;
  } else if (c == '\'') {
    std::string raw;
    if (!StringToken(raw)) return false;
    V.Kind = P21Kind::String;
    V.Text = DecodePart21String(raw);
  } else if (c == '#') {
    ++P;
    const std::size_t start = P;
    while (P < S.size() && std::isdigit(static_cast<unsigned char>(S[P]))) ++P;
    // Eighteen digits stay below 10 to the 18th, so the sum that follows fits 64 bits.
    if (P == start || P - start > 18) return Fail("参照番号が正しくありません");
    V.Kind = P21Kind::Reference;
    V.Int = 0;
    for (std::size_t k = start; k < P; ++k) V.Int = V.Int * 10 + (S[k] - '0');
  } else if (c == '.') {
    ++P;
    const std::size_t start = P;
    while (P < S.size() && (std::isalnum(static_cast<unsigned char>(S[P])) || S[P] == '_')) ++P;
    if (P >= S.size() || S[P] != '.' || P == start) return Fail("列挙値が正しくありません");
    V.Kind = P21Kind::Enumeration;
    V.Text.assign(S.data() + start, P - start);
    ++P;
  } else if (c == '"') {
    ++P;
    const std::size_t start = P;
    while (P < S.size() && HexDigit(S[P]) >= 0) ++P;
    if (P >= S.size() || S[P] != '"') return Fail("バイナリ値が正しくありません");
    V.Kind = P21Kind::Binary;
    V.Text.assign(S.data() + start, P - start);
    ++P;
  } else if (c == '(') {
    V.Kind = P21Kind::List;
    return Params(V.Items, Depth + 1);
  } else if (c == '+' || c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
    return NumberToken(V);
  } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '!' || c == '_') {
    V.Kind = P21Kind::Typed;
    if (!Keyword(V.Text) || !Expect('(')) return false;
    // A typed value holds exactly one inner value, which readers reach as the first item.
    V.Items.emplace_back();
    if (!Param(V.Items.back(), Depth + 1)) return false;
    return Expect(')');
  } else {
    // A byte above 0x7F may be half of a character, so the message shows a question mark in its
    // place.
    return Fail(std::string("予期しない文字「") + (static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : "?") + "」");
  }
  return true;
}

// "(" [param {"," param}] ")"
bool TParser::Params(std::vector<P21Value>& Out, int Depth) {
  if (Depth > Part21MaxDepth) return Fail("入れ子が深すぎます");
  if (!Expect('(')) return false;
  // An empty list is valid. A trailing comma is not: after it Param meets the closing parenthesis
  // and fails.
  if (Peek(')')) {
    ++P;
    return true;
  }
  while (true) {
    Out.emplace_back();
    if (!Param(Out.back(), Depth)) return false;
    if (!Skip()) return false;
    if (P < S.size() && S[P] == ',') {
      ++P;
      continue;
    }
    return Expect(')');
  }
}

bool TParser::Record(P21Record& R, int Depth) {
  return Keyword(R.Name) && Params(R.Params, Depth + 1);
}

// Fixed order: the opening keyword, HEADER up to its ENDSEC, then one or more DATA sections up to
// the END keyword. Whatever follows that last semicolon is not read.
bool TParser::Run() {
  if (!Word("ISO-10303-21") || !Expect(';')) return false;
  if (!Word("HEADER") || !Expect(';')) return false;
  while (true) {
    P21Record r;
    if (!Keyword(r.Name)) return false;
    if (r.Name == "ENDSEC") break;
    if (!Params(r.Params, 1) || !Expect(';')) return false;
    F.Header.push_back(std::move(r));
  }
  if (!Expect(';')) return false;
  bool anyData = false;
  while (true) {
    std::string k;
    if (!Keyword(k)) return false;
    if (k == "END-ISO-10303-21") {
      if (!anyData) return Fail("DATA 部がありません");
      return Expect(';');
    }
    if (k != "DATA") return Fail("DATA がありません");
    anyData = true;
    // DATA may carry its own parameter list; it must be well formed, but its values are dropped.
    if (Peek('(')) {
      std::vector<P21Value> ignored;
      if (!Params(ignored, 0)) return false;
    }
    if (!Expect(';')) return false;
    InData = true;
    while (true) {
      if (!Skip()) return false;
      if (P >= S.size()) return Fail("ENDSEC がありません");
      if (S[P] != '#') {
        if (!Word("ENDSEC") || !Expect(';')) return false;
        break;
      }
      P21Instance inst;
      // Taken after Skip and before the id is read, so it is the line the instance starts on.
      inst.Line = Line;
      P21Value id;
      if (!Param(id, 0) || id.Kind != P21Kind::Reference) return false;
      inst.Id = id.Int;
      if (!Expect('=')) return false;
      if (Peek('(')) {
        ++P;
        while (!Peek(')')) {
          // Peek is also false after an unclosed or refused comment; this separates that case from
          // another record waiting to be read.
          if (SkipFailed) return false;
          if (P >= S.size()) return Fail("複合インスタンスが閉じていません");
          inst.Records.emplace_back();
          if (!Record(inst.Records.back(), 0)) return false;
        }
        ++P;
        if (inst.Records.empty()) return Fail("複合インスタンスが空です");
      } else {
        inst.Records.emplace_back();
        if (!Record(inst.Records.back(), 0)) return false;
      }
      if (!Expect(';')) return false;
      F.Instances.push_back(std::move(inst));
    }
    InData = false;
  }
}

}  // namespace

bool ParsePart21(std::string_view Bytes, P21File& File, P21Error& Error, const P21CommentSink* Sink) {
  File = P21File();
  Error = P21Error();
  TParser parser(Bytes, File, Error, Sink);
  return parser.Run();
}

// Never fails: a backslash that starts no known escape is kept as it is, and reading goes on with
// the next character.
std::string DecodePart21String(std::string_view Raw) {
  std::string out;
  std::size_t i = 0;
  auto unicode = [&](const std::u16string& U) { out += Utf16ToCodePage(cpShiftJis, U); };
  while (i < Raw.size()) {
    const char c = Raw[i];
    // Pairs are copied before the backslash test, because a trail byte may be 0x5C and would
    // otherwise look like an escape.
    if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < Raw.size()) {
      out.append(Raw.data() + i, 2);
      i += 2;
      continue;
    }
    if (c == '\'' && i + 1 < Raw.size() && Raw[i + 1] == '\'') {
      out += '\'';
      i += 2;
      continue;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    const std::string_view rest = Raw.substr(i);
    std::uint32_t v = 0;
    if (rest.substr(0, 2) == "\\\\") {
      out += '\\';
      i += 2;
    } else if (rest.substr(0, 4) == "\\X2\\" || rest.substr(0, 4) == "\\X4\\") {
      const int width = rest[2] == '2' ? 4 : 8;
      std::size_t k = i + 4;
      std::u16string u;
      // The whole run is collected before it is converted, so a surrogate pair written as two
      // groups of four digits is converted together.
      while (ReadHex(Raw, k, width, v)) {
        if (width == 4)
          u += static_cast<char16_t>(v);
        else
          AppendUnicode(u, v);
        k += static_cast<std::size_t>(width);
      }
      unicode(u);
      i = Raw.substr(k, 4) == "\\X0\\" ? k + 4 : k;
    } else if (rest.substr(0, 3) == "\\X\\" && ReadHex(Raw, i + 3, 2, v)) {
      unicode(std::u16string(1, static_cast<char16_t>(v)));
      i += 5;
    } else if (rest.substr(0, 3) == "\\S\\" && i + 3 < Raw.size()) {
      // The escape stands for the character's code plus 0x80: "i" is 0x69 and gives 0xE9.
      unicode(std::u16string(1, static_cast<char16_t>(static_cast<unsigned char>(Raw[i + 3]) + 0x80)));
      i += 4;
    } else if (rest.size() >= 4 && rest[1] == 'P' && rest[3] == '\\') {
      i += 4;  // a code page switch for \S\: ISO 8859-1 is the only one taken
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The bytes 0x82 0xA0 become U+3042 and are written as \X2\3042\X0\. Control characters, line
// breaks included, go into such blocks too.
std::string EncodePart21String(std::string_view Sjis) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  std::size_t i = 0;
  while (i < Sjis.size()) {
    const unsigned char c = static_cast<unsigned char>(Sjis[i]);
    if (c >= 0x20 && c <= 0x7E) {
      if (c == '\'') out += "''";
      else if (c == '\\') out += "\\\\";
      else out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A run of characters outside printable ASCII as one UTF-16 block.
    std::size_t j = i;
    while (j < Sjis.size()) {
      const unsigned char b = static_cast<unsigned char>(Sjis[j]);
      if (b >= 0x20 && b <= 0x7E) break;
      // Stepping over whole pairs keeps a trail byte in the ASCII range, such as 0x5C, from ending
      // the run in the middle of a character.
      j += IsSjisLeadByte(b) && j + 1 < Sjis.size() ? 2 : 1;
    }
    const std::u16string u = CodePageToUtf16(cpShiftJis, Sjis.substr(i, j - i));
    out += "\\X2\\";
    for (char16_t ch : u)
      for (int shift = 12; shift >= 0; shift -= 4) out += hex[(ch >> shift) & 0xF];
    out += "\\X0\\";
    i = j;
  }
  return out;
}

}  // namespace sxflib
