#include "model/text/mtext.h"

#include <algorithm>
#include <limits>

#include "model/text/font_table.h"
#include "platform/float_text.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/text/mtext_colour.h"

namespace {

const char DefaultFaceName[] = "ＭＳ ゴシック";

// Byte length of the character at Pos: a lead byte takes the byte after it.
std::size_t CharLength(const std::string& S, std::size_t Pos) {
  return (IsSjisLeadByte(static_cast<unsigned char>(S[Pos])) && Pos + 1 < S.size()) ? 2 : 1;
}

bool IsFaceVertical(const std::string& Name) { return !Name.empty() && Name[0] == '@'; }

// A number of "\H", "\W", "\T": unreadable text counts as 0; a trailing "x" is no part
// of it.
double CodeNumber(std::string Text) {
  if (!Text.empty() && (Text.back() == 'x' || Text.back() == 'X')) Text.pop_back();
  double value = 0;
  if (!TryStrToFloat(Text, value)) return 0;
  return value;
}

// A whole decimal number of "\C", "\c"; false when the text is not one.
bool CodeInteger(const std::string& Text, std::int64_t& Value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < Text.size() && (Text[i] == '+' || Text[i] == '-')) negative = Text[i++] == '-';
  if (i == Text.size()) return false;
  std::int64_t v = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return false;
    v = v * 10 + (Text[i] - '0');
    if (v > std::int64_t(std::numeric_limits<std::uint32_t>::max())) return false;
  }
  Value = negative ? -v : v;
  return Value >= std::numeric_limits<std::int32_t>::min();
}

// The parts of a font code between "|", cut by character (a trail byte may be 0x7C).
std::vector<std::string> FontCodeParts(const std::string& Code) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < Code.size();) {
    const std::size_t n = CharLength(Code, i);
    if (n == 1 && Code[i] == '|')
      parts.emplace_back();
    else
      parts.back().append(Code, i, n);
    i += n;
  }
  return parts;
}

bool IsParameterLetter(char C) {
  return C == 'f' || C == 'H' || C == 'W' || C == 'T' || C == 'C' || C == 'c';
}

std::uint8_t SwitchBit(char Letter, std::uint8_t Style) {
  switch (Letter) {
    case 'L': return Style | msUnderline;
    case 'l': return Style & ~msUnderline;
    case 'U': return Style | msStrikeOut;
    default: return Style & ~msStrikeOut;  // 'u'
  }
}

// Two single-byte characters that HanToZen joins into one full-width character: a
// half-width kana and its voiced or semi-voiced mark.
bool JoinsIntoOne(const std::string& Two) { return Two.size() == 2 && LengthMB(HanToZen(Two)) == 1; }

class TMTextParser {
public:
  TMTextParser(const TMTextData& Default, std::int32_t PenColour, std::int32_t LayerColour,
               std::int32_t BlockColour, bool SplitVertical, bool Printing, bool PerChar)
      : Pen(PenColour), Layer(LayerColour), Block(BlockColour), SplitVertical(SplitVertical),
        Printing(Printing), PerChar(PerChar) {
    D = Default;
    if (D.FontName.empty()) D.FontName = DefaultFaceName;
    // A face the table does not hold keeps its name (the missing face's entry has it as
    // its English name).
    if (const TFontTable* entry = FindFontTableByFaceName(D.FontName)) D.FontName = entry->EnglishName;
    C = D;
    O = D;
    D.Color = CorrectMTextColour(D.Color, Printing);
    F = C.Height > 0 ? C.Width / C.Height : 1.0;
    // N is only read after a code has set it from C (Pending).
  }

  const TMTextData& DefaultStyle() const { return D; }

  // Cuts the whole text into Out.
  void Parse(const std::string& Text, std::vector<TMTextData>& Out) {
    if (!PerChar && !Text.empty() && IsPlainMText(Text)) {
      // No codes: one run of the whole text in the starting style, as reading it
      // character by character gives (most texts are plain, and the walk that builds
      // the run a byte at a time was a noticeable part of measuring them).
      Out.push_back(O);
      Out.back().Width = O.Height * F;
      Out.back().Text = Text;
      return;
    }
    Src = &Text;
    Pos = 0;
    while (Pos < Text.size()) {
      std::string run;
      const bool lineBreak = ReadRun(run);
      if (!run.empty()) {
        Out.push_back(C);
        Out.back().Text = std::move(run);
      }
      if (lineBreak) {
        Out.push_back(C);
        Out.back().Text.clear();
      }
    }
  }

private:
  void ApplyCode(const std::string& Code, TMTextData& S) {
    const char letter = Code[1];
    const std::string arg = Code.substr(2);
    switch (letter) {
      case 'f': {
        S.Style &= ~(msBold | msItalic);
        for (const std::string& part : FontCodeParts(Code)) {
          if (part.size() >= 2 && part[0] == '\\' && part[1] == 'f')
            S.FontName = part.substr(2);
          else if (!part.empty() && part[0] == 'b')
            S.Style = (part.size() > 1 && part[1] == '1') ? (S.Style | msBold) : (S.Style & ~msBold);
          else if (!part.empty() && part[0] == 'i')
            S.Style = (part.size() > 1 && part[1] == '1') ? (S.Style | msItalic) : (S.Style & ~msItalic);
        }
        break;
      }
      case 'H':
        S.Height = S.Height * CodeNumber(arg);
        S.Width = IsEqualTol(F, 1.0, LibEpsilon) ? S.Height : S.Height * F;
        break;
      case 'W':
        F = CodeNumber(arg);
        S.Width = S.Height * F;
        break;
      case 'T': {
        const double number = CodeNumber(arg);
        S.Spacing = number == -1 ? D.Spacing : S.Width * number / 4;
        break;
      }
      case 'C': {
        // A colour number that is not a whole number leaves the colour as it was: the
        // text itself must still be drawn.
        std::int64_t n = 0;
        if (!CodeInteger(arg, n)) break;
        if (n == 256) {
          S.ColorMode = mcLayer;
          S.Color = Layer;
        } else if (n == 257) {
          S.ColorMode = mcPen;
          S.Color = DxfAciColors[7];
        } else if (n == 0) {
          S.ColorMode = mcBlock;
          S.Color = Block;
        } else {
          S.ColorMode = mcOwn;
          S.Color = (n >= 1 && n <= 255) ? DxfAciColors[n] : DxfAciColors[7];
        }
        break;
      }
      case 'c': {
        std::int64_t n = 0;
        if (!CodeInteger(arg, n)) break;
        S.ColorMode = mcOwn;
        S.Color = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
        break;
      }
      default:
        break;  // a code this system does not know ("\RB;" ...) is read and dropped
    }
  }

  // Reads one run from Pos on; true when it ended at a line break.
  bool ReadRun(std::string& Run) {
    const std::string& text = *Src;
    if (Pending) {
      C = N;
      Pending = false;
      if (!InGroup) O = C;
    } else if (!InGroup) {
      C = O;
    }
    C.Width = C.Height * F;

    std::string code;  // empty, "\" or a parameter code being collected
    while (Pos < text.size()) {
      const std::size_t n = CharLength(text, Pos);
      const char ch = text[Pos];
      if (PerChar && !SplitVertical && n == 1 && !Run.empty()) return false;
      if (n == 2) {
        if (code.size() >= 2) {
          code.append(text, Pos, 2);
        } else {
          code.clear();
          Run.append(text, Pos, 2);
        }
        Pos += 2;
        if (PerChar && IsFaceVertical(D.FontName) && Run.size() == 2) return false;
        continue;
      }
      ++Pos;
      if (code.empty()) {
        if (ch == '\\') {
          code = "\\";
          continue;
        }
        if (ch == '{') {
          if (InGroup) continue;  // groups do not nest: a second "{" opens nothing
          InGroup = true;
          SavedF = F;
          if (!Run.empty()) return false;
          continue;
        }
        if (ch == '}') {
          if (!InGroup) continue;  // a "}" without its group is dropped
          InGroup = false;
          F = SavedF;
          if (!Run.empty()) return false;
          // Nothing written inside the group yet: what follows is outside it, so it
          // takes the outer style at once, its colour and style bits included.
          C = O;
          continue;
        }
      } else if (code.size() == 1) {
        code.clear();
        if (ch == 'P') return true;
        if (ch == 'L' || ch == 'l' || ch == 'U' || ch == 'u') {
          if (!Run.empty()) {
            N = C;
            N.Style = SwitchBit(ch, N.Style);
            if (!InGroup) O.Style = SwitchBit(ch, O.Style);
            Pending = true;
            return false;
          }
          C.Style = SwitchBit(ch, C.Style);
          if (!InGroup) O.Style = SwitchBit(ch, O.Style);
          continue;
        }
        if (ch != '\\' && ch != '{' && ch != '}') {
          // A parameter code; a letter this system does not know reads the same way.
          code = std::string("\\") + ch;
          continue;
        }
        // "\\", "\{", "\}": the character itself, as text.
      } else {
        if (ch != ';') {
          code += ch;
          continue;
        }
        const bool known = IsParameterLetter(code[1]);
        if (known && !Run.empty()) {
          N = C;
          ApplyCode(code, N);
          if (!InGroup) ApplyCode(code, O);
          Pending = true;
          return false;
        }
        if (known) {
          ApplyCode(code, C);
          if (!InGroup) ApplyCode(code, O);
        }
        code.clear();
        continue;
      }
      Run += ch;
      if (PerChar && Run.size() == 1) {
        if (Pos < text.size() && CharLength(text, Pos) == 1 && JoinsIntoOne(Run + text[Pos])) Run += text[Pos++];
        return false;
      }
      if (PerChar && Run.size() == 2 && JoinsIntoOne(Run)) return false;
    }
    return false;
  }

  TMTextData D, C, O, N;
  double F = 1.0;
  double SavedF = 1.0;
  bool InGroup = false;
  bool Pending = false;
  std::int32_t Pen, Layer, Block;
  bool SplitVertical, Printing, PerChar;
  const std::string* Src = nullptr;
  std::size_t Pos = 0;
};

// A run cut into pieces of consecutive single-byte and consecutive double-byte
// characters, each with the run's style.
void SplitByByteKind(const TMTextData& Run, std::vector<TMTextData>& Out) {
  if (Run.Text.empty()) {
    Out.push_back(Run);
    return;
  }
  const std::string& t = Run.Text;
  std::size_t start = 0;
  bool wide = CharLength(t, 0) == 2;
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t n = CharLength(t, i);
    if ((n == 2) != wide) {
      Out.push_back(Run);
      Out.back().Text = t.substr(start, i - start);
      start = i;
      wide = n == 2;
    }
    i += n;
  }
  Out.push_back(Run);
  Out.back().Text = t.substr(start);
}

}  // namespace

std::int32_t ParseMTextRuns(const std::string& Text, const TMTextData& Default, bool KeepColours,
                            std::int32_t PenColour, std::int32_t LayerColour, std::int32_t BlockColour,
                            bool SplitVertical, TAry_MTextData& Runs, bool Printing, bool PerChar) {
  TMTextParser parser(Default, PenColour, LayerColour, BlockColour, SplitVertical, Printing, PerChar);
  std::vector<TMTextData> runs;
  parser.Parse(Text, runs);

  for (TMTextData& run : runs) {
    // The table marks a face it does not hold (which keeps its name) as one of variable
    // pitch; both have to be measured rather than counted in cells.
    const TFontTable* entry = FindFontTableByAnyName(run.FontName);
    if (entry != nullptr) run.FontName = entry->FaceName;
    run.FontNotInTable = entry == nullptr || entry->VariablePitch != 0;
    if (!KeepColours) {
      if (run.ColorMode == mcLayer) run.Color = LayerColour;
      if (run.ColorMode == mcPen) run.Color = PenColour;
      if (run.ColorMode == mcBlock) run.Color = BlockColour;
    }
    run.Color = CorrectMTextColour(run.Color, Printing);
    if (run.Width == 0 && !run.FontNotInTable) run.Width = run.Height;
  }

  if (!runs.empty()) {
    const TMTextData& d = parser.DefaultStyle();
    if (d.UniformStyle) {
      const TFontTable* entry = FindFontTableByAnyName(d.FontName);
      const std::string face = entry != nullptr ? entry->FaceName : d.FontName;
      for (TMTextData& run : runs) {
        run.FontName = face;
        run.Color = d.Color;
        run.Width = d.Width;
        run.Height = d.Height;
        run.Spacing = d.Spacing;
        run.ColorMode = d.ColorMode;
      }
    }
    const bool vertical = IsFaceVertical(runs.front().FontName);
    if (vertical)
      for (TMTextData& run : runs)
        if (run.Width == 0) run.Width = run.Height;
    if (SplitVertical && vertical) {
      std::vector<TMTextData> split;
      split.reserve(runs.size());
      for (const TMTextData& run : runs) SplitByByteKind(run, split);
      runs.swap(split);
    }
    if (Printing)
      for (TMTextData& run : runs) run.Color = CorrectMTextPrintColour(run.Color);
  }

  const std::int32_t count = static_cast<std::int32_t>(runs.size());
  if (Runs.empty()) {
    Runs.swap(runs);  // the same entries, without a second array
  } else {
    if (Runs.size() < runs.size()) Runs.resize(runs.size());
    std::move(runs.begin(), runs.end(), Runs.begin());  // the local runs are not used again
  }
  return count;
}

bool IsPlainMText(const std::string& S) {
  // Most texts hold none of the three bytes at all; only then are characters walked.
  std::size_t i = S.find_first_of("\\{}");
  if (i == std::string::npos) return true;
  i = 0;
  while (i < S.size() && !(S[i] == '\\' || S[i] == '{' || S[i] == '}')) i += CharLength(S, i);
  return i >= S.size();
}

std::string EscapeMTextChars(const std::string& S) {
  if (IsPlainMText(S)) return S;
  std::string out;
  out.reserve(S.size() + 8);
  for (std::size_t i = 0; i < S.size();) {
    const std::size_t n = CharLength(S, i);
    if (n == 1 && (S[i] == '\\' || S[i] == '{' || S[i] == '}')) out += '\\';
    out.append(S, i, n);
    i += n;
  }
  return out;
}

std::int32_t NearestPaletteColor(std::int32_t Colour) {
  auto channel = [](std::int32_t c, int shift) { return (c >> shift) & 0xFF; };
  std::int32_t best = 768, number = 0;
  for (std::int32_t i = 0; i < 256; ++i) {
    std::int32_t d = 0;
    for (int shift : {0, 8, 16}) {
      const std::int32_t diff = channel(Colour, shift) - channel(DxfAciColors[i], shift);
      d += diff < 0 ? -diff : diff;
    }
    if (d < best) {
      best = d;
      number = i;
    }
  }
  return number == 0 ? 7 : number;
}

namespace {

// The reader of MTextToPlainLines: the parser's character, code and escape rules,
// keeping only the text and whether it is bold and italic.
class TPlainLineReader {
public:
  TPlainLineReader(std::vector<std::uint8_t>& Flags, std::vector<std::string>& List) : Flags(Flags), List(List) {}

  void Read(const std::string& Text) {
    std::string code;
    for (std::size_t pos = 0; pos < Text.size();) {
      const std::size_t n = CharLength(Text, pos);
      const char ch = Text[pos];
      if (n == 2) {
        if (code.size() >= 2)
          code.append(Text, pos, 2);
        else {
          code.clear();
          Add(Text.data() + pos, 2);
        }
        pos += 2;
        continue;
      }
      ++pos;
      if (code.empty()) {
        if (ch == '\\') {
          code = "\\";
        } else if (ch == '{') {
          EndPiece();
          if (!InGroup) {
            InGroup = true;
            SavedBold = Bold;
            SavedItalic = Italic;
          }
        } else if (ch == '}') {
          EndPiece();
          if (InGroup) {
            InGroup = false;
            Bold = SavedBold;
            Italic = SavedItalic;
          }
        } else {
          Add(&ch, 1);
        }
      } else if (code.size() == 1) {
        code.clear();
        if (ch == 'P')
          EndLine();
        else if (ch == 'U' || ch == 'u' || ch == 'L')
          EndPiece();
        else if (ch == '\\' || ch == '{' || ch == '}')
          Add(&ch, 1);
        else if (ch != 'l')  // "\l" ends no piece
          code = std::string("\\") + ch;
      } else if (ch != ';') {
        code += ch;
      } else {
        if (code[1] == 'f') ApplyFontCode(code);
        if (IsParameterLetter(code[1])) EndPiece();
        code.clear();
      }
    }
    if (!Line.empty()) Emit(Line, LineFlag());
  }

private:
  void ApplyFontCode(const std::string& Code) {
    Bold = Italic = false;
    for (const std::string& part : FontCodeParts(Code)) {
      if (!part.empty() && part[0] == 'b') Bold = part.size() > 1 && part[1] == '1';
      if (!part.empty() && part[0] == 'i') Italic = part.size() > 1 && part[1] == '1';
    }
  }
  // The bytes of one character, appended in place (no string made for it).
  void Add(const char* Ch, std::size_t Bytes) {
    Line.append(Ch, Bytes);
    PieceHasText = true;
    if (!Italic) AllItalic = false;
    if (!Bold) AllBold = false;
  }
  void EndPiece() {
    if (!PieceHasText) return;
    LastItalic = AllItalic;
    LastBold = AllBold;
    PieceHasText = false;
    AllItalic = AllBold = true;
  }
  std::uint8_t LineFlag() {
    EndPiece();
    return std::uint8_t((LastItalic ? 1 : 0) | (LastBold ? 2 : 0));
  }
  void EndLine() {
    const std::uint8_t flag = LineFlag();
    const bool empty = Line.empty();
    Emit(Line, flag);
    if (!empty) Emit(std::string(), 0);
    Line.clear();
    LastItalic = LastBold = true;
  }
  void Emit(const std::string& S, std::uint8_t Flag) {
    List.push_back(S);
    Flags.push_back(Flag);
  }

  std::vector<std::uint8_t>& Flags;
  std::vector<std::string>& List;
  std::string Line;
  bool Bold = false, Italic = false, SavedBold = false, SavedItalic = false, InGroup = false;
  bool PieceHasText = false, AllItalic = true, AllBold = true, LastItalic = true, LastBold = true;
};

}  // namespace

std::int32_t MTextToPlainLines(const std::string& Text, std::vector<std::uint8_t>& LineFlags,
                               std::vector<std::string>& List) {
  List.clear();
  TPlainLineReader reader(LineFlags, List);
  reader.Read(Text);
  return static_cast<std::int32_t>(List.size());
}

std::string StripMTextCodes(const std::string& Text) {
  std::string r;
  StripMTextCodes(Text, r);
  return r;
}

void StripMTextCodes(const std::string& Text, std::string& R) {
  std::vector<std::uint8_t> flags;
  std::vector<std::string> lines;
  MTextToPlainLines(Text, flags, lines);
  R.clear();
  for (const std::string& line : lines) R += line;
}
