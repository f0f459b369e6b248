#include "model/text/mtext_convert.h"

#include <vector>

#include "model/text/font_table.h"
#include "model/text/rich_edit.h"
#include "platform/float_text.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

namespace {

std::size_t CharLength(const std::string& S, std::size_t Pos) {
  return (IsSjisLeadByte(static_cast<unsigned char>(S[Pos])) && Pos + 1 < S.size()) ? 2 : 1;
}

// The family name written into font codes: the English name of the face in the font
// table, the face name itself for a face the table does not hold.
std::string FamilyName(const std::string& FaceName) {
  TFontTable entry;
  GetFontTableByFaceName(FaceName, 0, entry);
  return entry.EnglishName;
}

// Takes an editor's event off for the lifetime of the guard and puts it back, also
// when an exception passes.
class TEventOff {
public:
  explicit TEventOff(TCustomSRichEdit::TNotifyEvent& Event) : Event(Event), Saved(std::move(Event)) {
    Event = nullptr;
  }
  ~TEventOff() { Event = std::move(Saved); }
  TEventOff(const TEventOff&) = delete;
  TEventOff& operator=(const TEventOff&) = delete;

private:
  TCustomSRichEdit::TNotifyEvent& Event;
  TCustomSRichEdit::TNotifyEvent Saved;
};

// A hidden copy of the editor on its parent, with its measuring mode and scale.
std::unique_ptr<TCustomSRichEdit> HiddenCopy(TCustomSRichEdit& Editor) {
  auto copy = std::make_unique<TCustomSRichEdit>(nullptr);
  copy->SetVisible(false);
  copy->SetParent(Editor.Parent);
  copy->SetAutoLocalMode(Editor.AutoLocalMode);
  copy->SetScale(Editor.UnitsPerPixel);
  copy->AssignEditor(&Editor);
  return copy;
}

std::string Number(Extended X) { return FloatToStrGeneral(X, 15); }

// The writer of RichEditToMText: the state carried from character to character.
class TMTextWriter {
public:
  explicit TMTextWriter(const TCellInfo& First) : P(First), StartFont(First.FontName) {
    G = MakeMTextFontCode(StartFont, P.Styles, false);
    Out = G;
    GroupOpen = !G.empty();
    if (P.ColorMode == 3) Out += "\\RB;";
    Underline = OuterUnderline = (P.Styles & csUnderline) != 0;
    StrikeOut = OuterStrikeOut = (P.Styles & csStrikeOut) != 0;
    if (Underline) Out += "\\L";
    if (StrikeOut) Out += "\\U";
    Wc = P.Width;
    Hc = P.Height;
    Sc = P.Space;
    R = P.Height;
    Outer = {1.0, P.Height, P.Width, P.Space};
    OuterColorMode = P.ColorMode;
  }

  void Character(const std::string& Ch) {
    if (Ch.size() == 1 && (Ch[0] == '\\' || Ch[0] == '{' || Ch[0] == '}')) Out += '\\';
    Out += Ch;
  }
  void LineBreak() { Out += "\\P"; }

  // The codes for the change from the last character's style to S.
  void StyleChange(const TCellInfo& S) {
    FontChange(S);
    std::string codes;
    const bool sUnderline = (S.Styles & csUnderline) != 0, sStrike = (S.Styles & csStrikeOut) != 0;
    if (sUnderline != Underline) {
      codes += sUnderline ? "\\L" : "\\l";
      Underline = sUnderline;
      if (!GroupOpen) OuterUnderline = Underline;
    }
    if (sStrike != StrikeOut) {
      codes += sStrike ? "\\U" : "\\u";
      StrikeOut = sStrike;
      if (!GroupOpen) OuterStrikeOut = StrikeOut;
    }
    if (S.Height != Hc) {
      // A height of 0 has no ratio to write; the next height is taken from there on.
      if (Hc != 0) codes += "\\H" + Number(RoundToDigits(1, 3, S.Height) / Hc) + "x;";
      if (Wc != Hc && F != 1.0 && S.Width == S.Height) {
        F = 1.0;
        codes += "\\W1;";
      }
      Hc = S.Height;
      R = S.Height;
      Wc = S.Height * F;
    }
    if (S.Width != Wc && R != 0) {
      const Extended m = RoundToDigits(1, 3, S.Width);
      if (m / R != F) {
        F = static_cast<double>(m / R);
        codes += "\\W" + Number(F) + ";";
      }
    }
    if (S.Space != Sc) {
      if (IsNearZero(S.Space))
        codes += "\\T0;";
      else if (S.Width != 0)
        codes += "\\T" + Number(RoundToDigits(1, 3, S.Space) / S.Width * 4) + ";";
    }
    Out += codes;
    ColourChange(S);
    G = MakeMTextFontCode(S.FontName, S.Styles, S.FontName != StartFont);
    P = S;
    Wc = S.Width;
    Hc = S.Height;
    Sc = S.Space;
  }

  std::string Finish() {
    if (GroupOpen) Out += "}";
    return Out;
  }

private:
  struct TOuter {
    double F, Height, Width, Space;
  };

  void OpenGroup() {
    GroupOpen = true;
    Outer = {F, Hc, Wc, Sc};
  }
  void CloseGroup() {
    Out += "}";
    GroupOpen = false;
    Underline = OuterUnderline;
    StrikeOut = OuterStrikeOut;
    F = Outer.F;
    Hc = Outer.Height;
    Wc = Outer.Width;
    Sc = Outer.Space;
    R = Hc;
  }
  // Switches off an underline or strike-out that S drops.
  void DropLines(const TCellInfo& S, std::string& Codes) {
    if (Underline && !(S.Styles & csUnderline)) {
      Codes += "\\l";
      Underline = false;
      if (!GroupOpen) OuterUnderline = false;
    }
    if (StrikeOut && !(S.Styles & csStrikeOut)) {
      Codes += "\\u";
      StrikeOut = false;
      if (!GroupOpen) OuterStrikeOut = false;
    }
  }

  void FontChange(const TCellInfo& S) {
    if (S.Styles == P.Styles && S.FontName == P.FontName) return;
    std::string k = MakeMTextFontCode(S.FontName, S.Styles, false);
    std::string codes;
    if (k != G) {
      if (GroupOpen) {
        k = MakeMTextFontCode(S.FontName, S.Styles, S.FontName != StartFont);
        if (!k.empty())
          Out += k.substr(1);  // a new font code inside the same group
        else
          CloseGroup();
        return;
      }
      if (!k.empty()) {
        OpenGroup();
        codes = k;
      }
      DropLines(S, codes);
      if (!GroupOpen && S.FontName != P.FontName) {
        codes += "{\\f" + FamilyName(S.FontName) + ";";
        OpenGroup();
      }
      Out += codes;
      return;
    }
    if (S.FontName != StartFont) {
      if (GroupOpen) {
        codes = "\\f" + FamilyName(S.FontName) + ";";
      } else {
        codes = "{\\f" + FamilyName(S.FontName) + ";";
        OpenGroup();
      }
    }
    DropLines(S, codes);
    Out += codes;
  }

  void ColourChange(const TCellInfo& S) {
    auto ownColour = [&]() {
      const std::int32_t n = NearestPaletteColor(S.Color);
      Out += "\\C" + std::to_string(n) + ";";
      if (S.Color != MTextPalette[n]) Out += "\\c" + std::to_string(S.Color) + ";";
    };
    if (S.ColorMode != P.ColorMode || (!GroupOpen && OuterColorMode != P.ColorMode)) {
      switch (S.ColorMode) {
        case 1: Out += "\\C256;"; break;
        case 2: Out += "\\C257;"; break;
        case 3: Out += "\\C0;"; break;
        default: ownColour(); break;
      }
      if (!GroupOpen) OuterColorMode = S.ColorMode;
    } else if (S.Color != P.Color && S.ColorMode == 0) {
      // Only an own colour is written by value: the others come from the layer, pen or
      // block whatever the cell holds.
      ownColour();
    }
  }

  TCellInfo P;
  std::string StartFont;
  std::string G;
  std::string Out;
  bool GroupOpen = false;
  bool Underline = false, OuterUnderline = false, StrikeOut = false, OuterStrikeOut = false;
  double Wc = 0, Hc = 0, Sc = 0, R = 0, F = 1.0;
  TOuter Outer{1.0, 0, 0, 0};
  std::uint8_t OuterColorMode = 0;
};

// Where a character of the editor stands: its line, its bytes, and its byte offset
// over the whole text.
struct TEditorChar {
  std::int32_t Line;
  std::string Text;
  std::int32_t Offset;
};

}  // namespace

std::string MakeMTextFontCode(const std::string& FontName, std::uint8_t Style, bool Force) {
  std::string options;
  if (Style & msBold) options = "b1";
  if (Style & msItalic) options += options.empty() ? "i1" : "|i1";
  if (!options.empty()) return "{\\f" + FamilyName(FontName) + "|" + options + ";";
  if (Force) return "{\\f" + FamilyName(FontName) + "|b0;";
  return {};
}

void RichEditToMText(TCustomSRichEdit& Editor, std::string& Text) {
  TEventOff changeOff(Editor.OnChange);
  std::unique_ptr<TCustomSRichEdit> copy = HiddenCopy(Editor);

  std::vector<TEditorChar> chars;
  std::int32_t offset = 0;
  for (std::int32_t i = 0; i < copy->Lines.Count(); ++i) {
    const std::string& line = copy->Lines[i];
    for (std::size_t j = 0; j < line.size();) {
      const std::size_t n = CharLength(line, j);
      chars.push_back({i, line.substr(j, n), offset + std::int32_t(j)});
      j += n;
    }
    offset += std::int32_t(line.size());
  }
  // The style of a character is the caret style with the caret just behind its first
  // byte; at the end of the text, the style there.
  auto styleAt = [&](std::int32_t ByteOffset) {
    copy->SetSelStart(ByteOffset);
    return TCellInfo(copy->GetCurCellInfo());
  };

  TMTextWriter writer(styleAt(0));
  for (std::int32_t l = 0; !chars.empty() && l < chars[0].Line; ++l) writer.LineBreak();
  for (std::size_t k = 0; k < chars.size(); ++k) {
    writer.Character(chars[k].Text);
    writer.StyleChange(styleAt(k + 1 < chars.size() ? chars[k + 1].Offset + 1 : copy->MaxLength));
    const std::int32_t nextLine = k + 1 < chars.size() ? chars[k + 1].Line : copy->Lines.Count() - 1;
    for (std::int32_t l = chars[k].Line; l < nextLine; ++l) writer.LineBreak();
  }
  if (chars.empty())
    for (std::int32_t l = 0; l + 1 < copy->Lines.Count(); ++l) writer.LineBreak();
  Text = writer.Finish();
}

void MTextToEditor(TCustomSRichEdit& Editor, const std::string& Text, bool VerticalRotate,
                   const TMTextData& Default) {
  TMTextData d = Default;
  d.UniformStyle = false;
  TAry_MTextData runs;
  const std::int32_t count =
      ParseMTextRuns(Text, d, false, d.Color, d.Color, d.Color, VerticalRotate, runs, false, false);
  runs.resize(std::size_t(count));

  Editor.Clear();
  TEventOff selectionOff(Editor.OnSelectionChange);
  TEventOff changeOff(Editor.OnChange);
  Editor.SetVertical(!d.FontName.empty() && d.FontName[0] == '@');
  Editor.SetVerticalRotate(VerticalRotate);

  auto takeStyle = [&](const TMTextData& Run) {
    Editor.GetCurCellInfo().SetAll(Run.FontName, Run.Color, Run.Width, Run.Height, Run.Spacing, Run.Style,
                                   Run.ColorMode);
  };
  std::string line;
  for (const TMTextData& run : runs) {
    takeStyle(run);
    if (run.Text.empty()) {
      Editor.Lines.Add(line);
      line.clear();
    } else {
      line += run.Text;
    }
  }
  Editor.Lines.Add(line);
  if (Editor.Lines.Count() > 1) Editor.Lines.Delete(0);  // the empty line the clearing left

  std::int32_t pos = 0;
  for (const TMTextData& run : runs) {
    Editor.SetSelStart(pos);
    Editor.SetSelLength(std::int32_t(run.Text.size()));
    takeStyle(run);
    pos += std::int32_t(run.Text.size());
  }
  Editor.SetSelStart(0);
}

void GetEditorRunStyle(TCustomSRichEdit& Editor, TMTextData& Style) {
  TEventOff changeOff(Editor.OnChange);
  std::unique_ptr<TCustomSRichEdit> copy = HiddenCopy(Editor);
  const TCellInfo& c = copy->GetCurCellInfo();
  Style.Style = c.Styles;
  Style.Color = c.Color;
  Style.Width = c.Width;
  Style.Height = c.Height;
  Style.Spacing = c.Space;
  Style.FontName = c.FontName;
  Style.ColorMode = c.ColorMode;
}

void TextRecToMTextData(const TCadRec& Rec, const TStrPool& Pool, TMTextData& Style) {
  Style.Style = 0;
  Style.Color = Rec.Attr.LineCol;
  Style.Width = Rec.Width;
  Style.Height = Rec.Height;
  Style.Spacing = Rec.Pitch;
  Style.DeviceWidth = Style.DeviceHeight = Style.DeviceSpacing = 0;
  Style.ColorMode = Rec.Attr.LineUseColSw == 1 ? mcPen : Rec.Attr.LineUseColSw == 2 ? mcLayer : mcOwn;
  std::int32_t fontId = Rec.FontId;
  StrPoolGet(Pool, fontId, Style.FontName);
  Style.Text.clear();
}

std::int32_t SwapColorModeCode(std::uint8_t Code) {
  switch (Code) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

void MTextToDxf(const std::string& Text, const std::string& DxfFontName, bool FixedFont, std::string& Result) {
  Result.clear();
  bool underline = false;
  std::vector<bool> outerUnderline;  // the state outside each open group
  for (std::size_t pos = 0; pos < Text.size();) {
    const std::size_t n = CharLength(Text, pos);
    const char ch = Text[pos];
    if (n == 2 || (ch != '\\' && ch != '{' && ch != '}')) {
      Result.append(Text, pos, n);
      pos += n;
      continue;
    }
    if (ch == '{') {
      outerUnderline.push_back(underline);
      Result += ch;
      ++pos;
      continue;
    }
    if (ch == '}') {
      if (!outerUnderline.empty()) {
        underline = outerUnderline.back();
        outerUnderline.pop_back();
      }
      Result += ch;
      ++pos;
      continue;
    }
    if (pos + 1 >= Text.size()) break;  // a lone "\" at the end
    const char letter = Text[pos + 1];
    switch (letter) {
      case 'P':
        Result += "\\P";
        pos += 2;
        continue;
      case 'L':
        Result += "\\L";
        underline = true;
        pos += 2;
        continue;
      case 'l':
        if (underline) Result += "\\l";
        underline = false;
        pos += 2;
        continue;
      case 'U':
      case 'u':
        pos += 2;  // DXF has no strike-out code
        continue;
      case '\\':
      case '{':
      case '}':
        // The escapes mean the same in DXF: written bare, a "\" would start a code
        // there ("C:\Program" would break its line at "\P").
        Result.append(Text, pos, 2);
        pos += 2;
        continue;
      default:
        break;
    }
    // A code with a parameter, up to its ";" (a double-byte character belongs to it).
    std::size_t end = pos + 2;
    while (end < Text.size() && !(CharLength(Text, end) == 1 && Text[end] == ';')) end += CharLength(Text, end);
    if (end >= Text.size()) break;  // the text ends inside the code: it is dropped
    const std::string code = Text.substr(pos, end - pos);  // without the ";"
    pos = end + 1;
    switch (letter) {
      case 'f': {
        std::size_t bar = std::string::npos;
        for (std::size_t i = 2; i < code.size(); i += CharLength(code, i))
          if (code[i] == '|') {
            bar = i;
            break;
          }
        const std::string options = bar == std::string::npos ? "|b0|i0" : code.substr(bar);
        Result += (FixedFont ? "\\f" + DxfFontName : code.substr(0, bar)) + options + ";";
        break;
      }
      case 'H':
        if (!FixedFont) Result += code + ";";
        break;
      case 'W':
      case 'T':
      case 'C':
      case 'c':
        Result += code + ";";
        break;
      default:
        break;  // a code of this system alone ("\RB;") means nothing in DXF
    }
  }
}
