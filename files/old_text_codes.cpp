/*
 * Rewrites the formatting codes inside pooled texts, one converter per text. Run cuts the text
 * into characters for a small state machine: Pending holds the code being collected, Piece the
 * output for the current character, and Piece goes to Output once Pending is empty. A finished
 * argument goes through Complete to the method for its letter. Sizes and factors carry over from
 * code to code, so the order of the codes matters.
 */
#include "files/old_text_codes.h"

#include <stdexcept>

#include "foundation/tolerance.h"
#include "model/records/string_pool.h"
#include "platform/float_text.h"

namespace {

enum class TLetter { None, H, W, E, R, P };

// Byte ranges of two-byte Shift-JIS characters. A trail byte can be 0x5C, 0x7B or 0x7D, the codes
// of \, { and }, so pairs must stay together or half a character would start a code or a group.
bool IsLead(unsigned char C) { return (C >= 0x81 && C <= 0x9F) || (C >= 0xE0 && C <= 0xFC); }
bool IsTrail(unsigned char C) { return (C >= 0x40 && C <= 0x7E) || (C >= 0x80 && C <= 0xFC); }

bool Equal(double A, double B) { return IsEqualTol(A, B, LibEpsilon); }

double Number(const std::string& Text) {
  double v = 0;
  if (!TryStrToFloat(Text, v)) throw std::invalid_argument("text code: not a number: " + Text);
  return v;
}

std::string Num(double V) { return FloatToStrGeneral(V); }

bool EndsWithX(const std::string& N) { return !N.empty() && N.back() == 'x'; }
std::string WithoutX(const std::string& N) { return N.substr(0, N.size() - 1); }

class TCodeConverter {
public:
  TCodeConverter(double Size1, double Size2, double Size3)
      : Size1(Size1), Size3(Size3), HCur(Size2), HOut(Size2), WCur(Size1), WOut(Size1), SCur(Size3), SOut(Size3) {}

  std::string Run(const std::string& Text);

private:
  void Character(const std::string& C, bool DoubleByte);
  void Argument(const std::string& C);
  std::string Complete(const std::string& N);
  std::string Height(const std::string& N);
  std::string Width(const std::string& N);
  std::string Spacing(const std::string& N);
  void Plain(const std::string& C);
  void Escapes();

  const double Size1, Size3;
  double HCur, HOut, WCur, WOut, SCur, SOut;
  double WFactor = 1.0, WFactorSaved = 1.0, TFactor = -1.0;
  std::string Pending, Piece, Output;
  TLetter Letter = TLetter::None;
  bool InGroup = false;
};

std::string TCodeConverter::Run(const std::string& Text) {
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const auto b = static_cast<unsigned char>(Text[i]);
    if (IsLead(b) && i + 1 < Text.size() && IsTrail(static_cast<unsigned char>(Text[i + 1]))) {
      Character(Text.substr(i, 2), true);
      ++i;
    } else {
      Character(Text.substr(i, 1), false);
    }
  }
  Output += Piece;
  return Output;
}

void TCodeConverter::Character(const std::string& C, bool DoubleByte) {
  if (DoubleByte && Letter == TLetter::None) {
    Pending.clear();
    Piece = C;
  } else {
    if (Pending == "\\") {
      const char c = C.size() == 1 ? C[0] : 0;
      Letter = c == 'H' ? TLetter::H : c == 'W' ? TLetter::W : c == 'E' ? TLetter::E
             : c == 'R' ? TLetter::R : c == 'P' ? TLetter::P : TLetter::None;
      if (C != "{" && C != "}") Pending += C;
      Piece = C;
    } else if (!Pending.empty()) {
      Argument(C);
    } else {
      Plain(C);
    }
    Escapes();
  }
  if (Pending.empty()) {
    Output += Piece;
    Piece.clear();
  }
}

// For P and unknown letters the code and the next character go out unchanged. For H, W, E and R
// the characters gather up to the semicolon, and substr(2) then leaves the 5 of \H5; as the
// argument.
void TCodeConverter::Argument(const std::string& C) {
  if (Letter == TLetter::P || Letter == TLetter::None) {
    Piece = Pending + C;
    Pending.clear();
    return;
  }
  if (C != ";") {
    Pending += C;
    Piece = C;
    return;
  }
  const std::string n = Pending.substr(2);
  Pending.clear();
  Piece = Complete(n);
}

std::string TCodeConverter::Complete(const std::string& N) {
  switch (Letter) {
    case TLetter::H: return Height(N);
    case TLetter::W: return Width(N);
    case TLetter::E: return Spacing(N);
    default: break;
  }
  // Just R gets here, as Argument deals with P and unknown letters itself. An empty or unknown
  // colour letter gives 256.
  const char first = N.empty() ? 0 : N[0];
  if (first == 'S') return "";
  if (first == 'P') return "\\C257;";
  if (first == 'B') return "\\C0;";
  return "\\C256;";
}

// Turns the argument into a factor of HCur: with HCur 10, \H5; becomes \H0.5x; and outside a group
// the next code counts from 5. With HCur 0, v stays 0 too, so the equality test avoids the
// division.
std::string TCodeConverter::Height(const std::string& N) {
  if (!InGroup) HOut = WOut = HCur;
  double v = HCur;
  if (EndsWithX(N)) v = Number(WithoutX(N)) * HCur;
  else if (v > 0) v = Number(N);
  const std::string piece = Equal(v, HCur) ? "" : "\\H" + Num(v / HCur) + "x;";
  if (!InGroup) {
    HCur = v;
    WCur = v * WFactor;
  }
  return piece;
}

// The factor written is relative to Size1. Outside a group, with Size1 and WCur 10, \W5; gives
// \W0.5;, a second \W5; gives nothing and \W10; then gives \W1;.
std::string TCodeConverter::Width(const std::string& N) {
  if (!InGroup) WOut = WCur;
  const double v = EndsWithX(N) ? Number(WithoutX(N)) * WOut : Number(N);
  std::string piece;
  if (!Equal(v / Size1, WFactor)) {
    piece = Equal(v, WOut) ? "\\W1;" : "\\W" + Num(v / Size1) + ";";
    WFactor = v / Size1;
  }
  if (!InGroup) WOut = v;
  return piece;
}

// With Size3 2, WCur 10 and WFactor 1, \E5; gives 5 / 10 * 1, written \T0.5;. A value equal to
// Size3 is written as \T-1;, and because TFactor starts at -1 this happens for a first code too.
std::string TCodeConverter::Spacing(const std::string& N) {
  if (!InGroup) SOut = SCur;
  const double v = Number(N);
  const double w = WCur;
  std::string piece;
  if (!Equal(v / Size3, TFactor)) {
    piece = Equal(v, Size3) ? "\\T-1;" : "\\T" + Num(v / w * WFactor) + ";";
    TFactor = v / Size3;
  }
  if (!InGroup) SOut = v;
  return piece;
}

// Opening a group makes the outer sizes the current ones and saves WFactor, which closing
// restores. If the factor is not 1 at the closing brace, \W1; follows the brace.
void TCodeConverter::Plain(const std::string& C) {
  Piece = C;
  if (C == "{" && !InGroup) {
    InGroup = true;
    WCur = WOut;
    HCur = HOut;
    SCur = SOut;
    WFactorSaved = WFactor;
  } else if (C == "}" && InGroup) {
    InGroup = false;
    if (!Equal(WFactor, 1.0)) Piece = "}\\W1;";
    WFactor = WFactorSaved;
  }
}

// A lone backslash waits in Pending until the next character tells what it begins. A brace after
// it goes out escaped and, as Plain was not called for it, neither opens nor closes a group.
void TCodeConverter::Escapes() {
  if (Piece == "\\") {
    if (Pending == "\\" || Pending == "\\\\") Pending.clear();
    else if (Pending.empty()) Pending = "\\";
  } else if (Piece == "{" || Piece == "}") {
    Piece = Pending == "\\" ? "\\" + Piece : Pending + Piece;
    Pending.clear();
  }
}

// Saves parsing texts without old codes. When WithColours is false, \R alone does not select a
// text, but in a text selected for another code it is converted as well.
bool Holds(const std::string& Text, bool WithColours) {
  return Text.find("\\H") != std::string::npos || Text.find("\\W") != std::string::npos ||
         Text.find("\\E") != std::string::npos || (WithColours && Text.find("\\R") != std::string::npos);
}

void ConvertList(const TAry_CadRec& Recs, TStrPool& Pool, bool WithColours) {
  for (const TCadRec& r : Recs) {
    if (r.Kind != CadKind::Text) continue;
    std::int32_t id = r.TextId;
    std::string text;
    StrPoolGet(Pool, id, text);
    if (id == 0 || !Holds(text, WithColours)) continue;
    std::string converted;
    try {
      ParseTextFormatCodes(text, converted, r.Height, r.Width, r.Pitch);
    } catch (const std::invalid_argument&) {
      continue;  // a code that does not convert: the text stays as it was written
    }
    StrPoolSet(Pool, id, converted);
  }
}

}  // namespace

void ParseTextFormatCodes(const std::string& Text, std::string& Output, double Size1, double Size2, double Size3) {
  TCodeConverter converter(Size1, Size2, Size3);
  Output = converter.Run(Text);
}

void ConvertOldTextCodes(const TAry_CadRec& Elements, const TAry_CadRec& BlockRecs, TStrPool& Pool) {
  ConvertList(Elements, Pool, true);
  ConvertList(BlockRecs, Pool, false);
}
