/*
 * Turns plain text into formatted text and back. EscapeFormatChars protects the reserved
 * characters; SplitTextLines calls NextTextRun repeatedly, moves on by the bytes consumed and
 * joins the runs until a line break code closes the line. The brace flag is kept by the caller, so
 * it survives from one run to the next within a text.
 */
#include "sxfconv/core/conv_text_codes.h"

#include "platform/sjis_bytes.h"

namespace sxfconv {

namespace {

// ASCII and the half-width katakana; NextTextRun drops a byte that is neither one of these nor a
// lead byte.
bool IsSingleByteChar(unsigned char B) { return B <= 0x7F || (B >= 0xA1 && B <= 0xDF); }

// The code pending while a formatted text is read.
enum class TPending { None, Brace, Backslash, DoubleBackslash, ParamCode, UnknownCode };

bool IsParamCodeLetter(char C) {
  return C == 'f' || C == 'R' || C == 'H' || C == 'W' || C == 'E' || C == 'C' || C == 'c';
}
bool IsSwitchLetter(char C) { return C == 'U' || C == 'u' || C == 'L' || C == 'l'; }

}  // namespace

std::string EscapeFormatChars(const std::string& Text) {
  std::string out;
  out.reserve(Text.size() + 8);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(Text[i]);
    // A lead byte that ends the text has no trail byte to copy and goes through below as it is.
    if (IsSjisLeadByte(b) && i + 1 < Text.size()) {
      out += Text[i];
      out += Text[++i];  // the trail byte may be 0x5C and stays as it is
      continue;
    }
    if (b == '\\' || b == '{' || b == '}') out += '\\';
    out += Text[i];
  }
  return out;
}

std::string NextTextRun(const std::string& Text, std::size_t From, std::int32_t& State, std::size_t& Consumed,
                        bool& LineBreak, bool& StyleChange) {
  std::string run;
  // The pending code can be local because an early return comes only after a code has been read
  // whole: "AB\H3.5;CD" gives "AB" with Consumed 8, and the next call starts at "CD".
  TPending p = TPending::None;
  Consumed = 0;
  StyleChange = false;
  for (std::size_t i = From; i < Text.size(); ++i) {
    ++Consumed;
    const unsigned char b = static_cast<unsigned char>(Text[i]);
    if (IsSjisLeadByte(b)) {
      if (i + 1 < Text.size()) {
        // A double-byte character also ends any code whose parameter it interrupts.
        p = TPending::None;
        run += Text[i];
        run += Text[i + 1];
        ++i;
        ++Consumed;
      }
      continue;
    }
    if (!IsSingleByteChar(b)) continue;
    const char c = static_cast<char>(b);
    bool toStep4 = true;
    switch (p) {
      case TPending::Brace:
        if (c == '\\') {
          p = TPending::Backslash;
          toStep4 = false;
        } else {
          p = TPending::None;
        }
        break;
      case TPending::Backslash:
        if (c == 'P') {
          LineBreak = true;
          return run;
        }
        if (IsParamCodeLetter(c)) {
          p = TPending::ParamCode;
        } else if (IsSwitchLetter(c)) {
          if (!run.empty()) {
            StyleChange = true;
            return run;
          }
          p = TPending::None;
          toStep4 = false;
        } else if (c == '{' || c == '}') {
          // stays a backslash: step 4 turns the brace into a literal
        } else if (c == '\\') {
          p = TPending::DoubleBackslash;
        } else {
          p = TPending::UnknownCode;
        }
        break;
      case TPending::ParamCode:
        if (c == ';') {
          p = TPending::None;
          toStep4 = false;
          if (!run.empty()) {
            StyleChange = true;
            return run;
          }
        }
        break;
      case TPending::UnknownCode: break;
      case TPending::DoubleBackslash: break;
      case TPending::None:
        // The brace is already counted in Consumed, so the next call starts inside the group:
        // "A{B}" gives "A", then "B".
        if (c == '{' && !run.empty()) return run;
        if (State == 0) {
          State = 1;
        } else if (c == '}') {
          State = 0;
          if (!run.empty()) return run;
          toStep4 = false;
        }
        break;
    }
    if (!toStep4) continue;
    // A doubled backslash resolves to one literal backslash, and below a brace after a backslash
    // to the brace itself; with p back at None, the end of the loop appends the character.
    if (c == '\\' && p == TPending::DoubleBackslash) {
      p = TPending::None;
    } else if (c == '\\' && p == TPending::None) {
      p = TPending::Backslash;
    }
    if ((c == '{' || c == '}') && p == TPending::Backslash) {
      p = TPending::None;
    } else if (c == '{') {
      p = TPending::Brace;
    }
    if (p == TPending::None) run += c;
  }
  return run;
}

std::int32_t SplitTextLines(const std::string& Text, std::vector<std::string>& Lines) {
  Lines.clear();
  std::string line;
  std::int32_t state = 0;
  bool styleChange = false;
  std::size_t at = 0;
  while (at < Text.size()) {
    bool lineBreak = false;
    std::size_t consumed = 0;
    // A style code ends a run but not the line, so the runs are joined: "A\LB" yields the single
    // line "AB".
    line += NextTextRun(Text, at, state, consumed, lineBreak, styleChange);
    at += consumed == 0 ? 1 : consumed;
    if (lineBreak) {
      Lines.push_back(line);
      line.clear();
    }
  }
  // A closing "\P" adds no empty last line: "A\P" gives 1 line, while "\P\P" gives 2 empty ones.
  if (!line.empty()) Lines.push_back(line);
  return static_cast<std::int32_t>(Lines.size());
}

}  // namespace sxfconv
