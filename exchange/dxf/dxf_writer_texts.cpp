// Texts of the DXF export: one MTEXT, one TEXT per line, or (vertical writing in R12
// with the explode switch) one TEXT per character, with the program's nine base-point
// types mapped to the DXF attachment and justification codes.

#include <algorithm>
#include <cmath>

#include "exchange/dxf/dxf_write_state.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/text/font_table.h"
#include "model/text/mtext.h"
#include "model/text/mtext_convert.h"
#include "model/text/text_layout.h"
#include "model/text/vertical_text.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double DegPerRad = 180.0 / Pi;

// Attachment codes (MTEXT 71) by base-point type; 0 is "not written". The TEXT
// justification codes are DxfTextHAlign and DxfTextVAlign.
constexpr int MTextAttach[10] = {0, 0, 4, 7, 2, 5, 8, 3, 6, 9};

int BaseType(const TCadRec& Rec) { return Rec.Posi >= 1 && Rec.Posi <= 9 ? Rec.Posi : 3; }

TPoint2D Along(const TPoint2D& P, double Angle, double Len) {
  return TPoint2D{P.X + Len * std::cos(Angle), P.Y + Len * std::sin(Angle)};
}

TPoint2D Mid(const TPoint2D& A, const TPoint2D& B) { return TPoint2D{(A.X + B.X) / 2, (A.Y + B.Y) / 2}; }

struct TTextValues {
  std::string Text, Font;
  double H = 0, W = 0;
  bool Fill = false;
  bool VerticalFont = false;
};

void Frame(TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V, double X, double Y,
           const std::string& Text, TTextFramePoints& Pts) {
  CalcTextFrame(0, *S.Surface, static_cast<std::uint8_t>(BaseType(Rec)), X, Y, Rec.Angle, Rec.Width, Rec.Height,
                Rec.Pitch, Rec.TextIniID != 0, Text, V.Font, Rec.LineGapMode, Rec.LineGap1, Rec.LineGap2,
                Rec.TextExtra, Rec.Dire == 1, Pts);
}

void WriteStyleName(TDxfWriteState& S, const std::string& Font) {
  for (std::size_t i = 0; i < S.FontNames.size(); ++i)
    if (SameTextAscii(S.FontNames[i], Font)) {
      AddDxfGroup(S, "  7", "Font_" + std::to_string(i));
      return;
    }
}

// What the DXF file this text was read from said of it, while the text still stands as
// it was read; null otherwise.
const TDxfTextSource* KeptSource(const TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V) {
  if (S.TextSources == nullptr || V.VerticalFont || !(Rec.Height > 0)) return nullptr;
  const auto it = S.TextSources->find(Rec.Handle);
  if (it == S.TextSources->end()) return nullptr;
  const TDxfTextSource& k = it->second;
  if (k.Posi != Rec.Posi || k.Dire != Rec.Dire || k.Horizontal != Rec.Horizontal || k.Vertical != Rec.Vertical)
    return nullptr;
  if (!IsEqualTol(k.Width, Rec.Width / Rec.Height, 1e-12) || k.TextHash != DxfTextSourceHash(V.Text)) return nullptr;
  return &k;
}

bool NeedsDxfMText(const TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V) {
  if (S.TextMode == 3) return true;
  if (S.TextMode != 1) return false;
  TMTextData style;
  style.Height = V.H;
  style.Width = V.W;
  style.Spacing = Rec.Pitch;
  style.FontName = V.Font;
  TAry_MTextData runs;
  const std::int32_t n = ParseMTextRuns(V.Text, style, true, 0, 0, 0, false, runs, false, false);
  return n > 1 || (n == 1 && runs[0].Style != 0);
}

// Kept: the column width and measured size the file gave, at the file's insertion point.
void WriteMText(TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V, const TDxfTextSource* Kept) {
  WriteDxfEntityHead(S, "MTEXT", DxfLayerName(S, Rec.Attr));
  WriteDxfColor(S, Rec, V.Fill, V.Fill);
  AddDxfGroup(S, 100, "AcDbMText");
  TTextFramePoints f;
  Frame(S, Rec, V, Rec.MKX, Rec.MKY, V.Text, f);
  const TPoint2D pick[10] = {f[0],          f[3],          Mid(f[0], f[3]), f[0], Mid(f[3], f[2]),
                             Mid(f[0], f[2]), Mid(f[0], f[1]), f[2],          Mid(f[1], f[2]), f[1]};
  const TPoint2D p = Kept != nullptr ? TPoint2D{Rec.MKX, Rec.MKY} : pick[BaseType(Rec)];
  AddDxfNumber(S, 10, p.X + S.OffX);
  AddDxfNumber(S, 20, p.Y + S.OffY);
  AddDxfNumber(S, 40, V.H);
  if (Kept != nullptr && Kept->ColumnWidth > 0) AddDxfNumber(S, 41, Kept->ColumnWidth * V.H);
  else AddDxfGroup(S, 41, "  0.0");
  TFontTable entry;
  GetFontTableByAnyName(V.Font, entry);
  std::string code;
  MTextToDxf(EscapeDxfTextChars(V.Text), entry.EnglishName, Rec.TextIniID != 0, code);
  AddDxfGroup(S, "  1", code);
  if (MTextAttach[BaseType(Rec)] != 0) AddDxfGroup(S, 71, std::to_string(MTextAttach[BaseType(Rec)]));
  WriteStyleName(S, V.Font);
  if (Rec.Angle != 0) {
    AddDxfReal(S, 11, std::cos(Rec.Angle));
    AddDxfReal(S, 21, std::sin(Rec.Angle));
  }
  if (Kept != nullptr && Kept->BoxWidth > 0) {
    AddDxfNumber(S, 42, Kept->BoxWidth * V.H);
    AddDxfNumber(S, 43, Kept->BoxHeight * V.H);
  }
  if (Kept != nullptr && Kept->LineSpacing != 1) AddDxfReal(S, 44, Kept->LineSpacing);
}

// The offset of line I of N, H apart, from the first, by the base-point type's row.
double LineShift(int Type, std::int32_t I, std::int32_t N, double H, double& Dir, double Angle) {
  const int row = (Type - 1) % 3;
  if (row == 2) {
    Dir = Angle + Pi / 2;
    return (N - 1 - I) * H;
  }
  Dir = Angle - Pi / 2;
  return row == 0 ? I * H : I * H - H * (N - 1) / 2.0;
}

void WriteJustificationCodes(TDxfWriteState& S, int HAlign, int VAlign, bool AlignPoint, const TPoint2D& Align) {
  if (HAlign != 0) AddDxfGroup(S, 72, std::to_string(HAlign));
  if (AlignPoint) {
    AddDxfNumber(S, 11, Align.X);
    AddDxfNumber(S, 21, Align.Y);
  }
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbText");
  if (VAlign != 0) AddDxfGroup(S, 73, std::to_string(VAlign));
}

void WriteJustification(TDxfWriteState& S, int Type, const TPoint2D& Align) {
  WriteJustificationCodes(S, DxfTextHAlign[Type], DxfTextVAlign[Type], Type != 3, Align);
}

// A text mirrored left to right (TEXT 71 bit 2) runs from its DXF anchor the other
// way, and one upside down (bit 4) hangs from it: the import moved the base point of a
// left or right aligned text by the text's length, and of a top or bottom aligned one
// by its height, so that the text keeps its place. This is the move back.
TPoint2D MirrorAnchorShift(const TCadRec& Rec, int Type, double Length, double Height) {
  TPoint2D d{0, 0};
  const int column = (Type - 1) / 3, row = (Type - 1) % 3;
  if (Rec.Horizontal && column != 1) d = Along(d, Rec.Angle, column == 0 ? Length : -Length);
  if (Rec.Vertical && row != 1) d = Along(d, Rec.Angle + Pi / 2, row == 2 ? Height : -Height);
  return d;
}

// Kept: the justification and alignment points the file gave this one-line text.
void WriteTextLine(TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V, const std::string& Line,
                   std::int32_t I, std::int32_t N, double Pitch, const TPoint2D& Base, int E, bool R12Vertical,
                   const TDxfTextSource* Kept) {
  WriteDxfEntityHead(S, "TEXT", DxfLayerName(S, Rec.Attr));
  WriteDxfColor(S, Rec, V.Fill, V.Fill);
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbText");
  TTextFramePoints f;
  Frame(S, Rec, V, Base.X, Base.Y, Line, f);
  TPoint2D q{f[0].X + S.OffX, f[0].Y + S.OffY};
  if (R12Vertical) {
    const int row = (BaseType(Rec) - 1) % 3;
    if (row == 0) q = Along(q, Rec.Angle + Pi / 2, V.H);
    else if (row == 1) q = Along(q, Rec.Angle + Pi / 2, V.H / 2);
  }
  double dir = 0;
  const double shift = LineShift(E, I, N, Pitch, dir, Rec.Angle);
  q = Along(q, dir, shift);
  const TPoint2D flip = MirrorAnchorShift(Rec, E, static_cast<double>(Line.size()) * V.W, V.H);
  q = TPoint2D{q.X + flip.X, q.Y + flip.Y};
  const TPoint2D base{Base.X + S.OffX, Base.Y + S.OffY};
  if (Kept != nullptr) q = DxfTextAbsolute(Kept->First, base.X, base.Y, Rec.Angle, V.H);
  WriteDxfLineType(S, Rec.Attr);
  AddDxfNumber(S, 10, q.X);
  AddDxfNumber(S, 20, q.Y);
  AddDxfNumber(S, 40, V.H);
  if (!IsEqualTol(V.W, V.H, LibEpsilon)) AddDxfReal(S, 41, V.W / V.H);
  AddDxfGroup(S, "  1", EscapeDxfTextChars(Line));
  WriteStyleName(S, V.Font);
  double angle = Rec.Angle;
  if (R12Vertical) {
    angle = std::remainder(Rec.Angle + Pi / 2, 2 * Pi);
    if (angle <= -Pi) angle += 2 * Pi;
  }
  if (!IsNearZero(angle)) AddDxfReal(S, 50, angle * DegPerRad);
  const int generation = (Rec.Horizontal ? 2 : 0) | (Rec.Vertical ? 4 : 0);
  if (generation != 0) AddDxfGroup(S, 71, std::to_string(generation));
  if (Kept != nullptr) {
    WriteJustificationCodes(S, Kept->HAlign, Kept->VAlign, true,
                            DxfTextAbsolute(Kept->Second, base.X, base.Y, Rec.Angle, V.H));
    return;
  }
  const TPoint2D align = Along(TPoint2D{base.X + flip.X, base.Y + flip.Y}, dir, shift);
  WriteJustification(S, E, align);
}

void WriteTextChars(TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V, const std::string& Line,
                    std::int32_t I, std::int32_t N) {
  const int type = BaseType(Rec);
  TTextFramePoints f;
  Frame(S, Rec, V, Rec.MKX, Rec.MKY, Line, f);
  const double h = V.H, w = V.W, a = Rec.Angle;
  std::int32_t k = 0;
  for (std::size_t b = 0; b < Line.size(); ++b) {
    ++k;
    const bool lead = IsSjisLeadByte(static_cast<unsigned char>(Line[b])) && b + 1 < Line.size();
    const std::string c = Line.substr(b, lead ? 2 : 1);
    TPoint2D r = Along(Along(f[0], a, (k - 1) * w / 2), a, w);
    if (!lead) {
      if (Rec.Dire == 1) ++k;
      else r = Along(r, a + Pi / 2, h);
    }
    double dir = 0;
    const double shift = LineShift(type, I, N, h, dir, a);
    const TPoint2D q = Along(TPoint2D{r.X + S.OffX, r.Y + S.OffY}, dir, shift);
    WriteDxfEntityHead(S, "TEXT", DxfLayerName(S, Rec.Attr));
    WriteDxfColor(S, Rec, V.Fill, V.Fill);
    WriteDxfLineType(S, Rec.Attr);
    AddDxfNumber(S, 10, q.X);
    AddDxfNumber(S, 20, q.Y);
    AddDxfNumber(S, 40, w);
    if (!IsEqualTol(h, w, LibEpsilon)) AddDxfReal(S, 41, h / w);
    AddDxfGroup(S, "  1", EscapeDxfTextChars(c));
    WriteStyleName(S, V.Font);
    const double deg = (!lead && Rec.Dire == 0) ? a * DegPerRad : a * DegPerRad - 270;
    if (!IsNearZero(deg)) AddDxfReal(S, 50, deg);
    const int col = (type - 1) / 3, row = (type - 1) % 3;
    TPoint2D al = Along(r, a, -w);
    if (col == 1) al = Along(al, a + Pi / 2, h / 2);
    else if (col == 2) al = Along(al, a + Pi / 2, h);
    if (row == 1) al = Along(al, a, w / 2);
    else if (row == 2) al = Along(al, a, w);
    WriteJustification(S, type, TPoint2D{al.X + S.OffX, al.Y + S.OffY});
    if (lead) ++b;
  }
}

bool IsBlank(const std::string& S) { return S.find_first_not_of(' ') == std::string::npos; }

// The line as the MTEXT's column of Width breaks it (Width > 0): at blanks between
// words, or between double-byte characters, wherever the next word would run past
// the column as the program measures it; blanks at the break go, a word wider than the
// column stands on a line of its own, blanks before a paragraph's first word stay.
// Words are measured one by one and their widths added with the character spacing
// between them, so that a long text costs one measurement a word.
void WrapAtColumn(TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V, const std::string& Line,
                  double Width, std::vector<std::string>& Out) {
  auto width = [&](const std::string& T) {
    TTextFramePoints f;
    Frame(S, Rec, V, 0, 0, T, f);
    return std::hypot(f[1].X - f[0].X, f[1].Y - f[0].Y);
  };
  auto trimmed = [](std::string T) { return T.erase(T.find_last_not_of(' ') + 1); };
  std::string current;
  double currentWidth = 0;
  for (std::size_t i = 0; i < Line.size();) {
    // The next piece: a run of blanks, a word, or one double-byte character.
    const bool lead = IsSjisLeadByte(static_cast<unsigned char>(Line[i])) && i + 1 < Line.size();
    std::size_t j = i + (lead ? 2 : 1);
    if (!lead) {
      const bool blank = Line[i] == ' ';
      while (j < Line.size() && (Line[j] == ' ') == blank && !IsSjisLeadByte(static_cast<unsigned char>(Line[j])))
        ++j;
    }
    const std::string t = Line.substr(i, j - i);
    i = j;
    const double w = width(t) + (current.empty() ? 0 : Rec.Pitch);
    if (t[0] != ' ' && !IsBlank(current) && currentWidth + w > Width) {
      Out.push_back(trimmed(current));
      current = t;
      currentWidth = w - Rec.Pitch;
    } else {
      current += t;
      currentWidth += w;
    }
  }
  if (!IsBlank(current)) Out.push_back(trimmed(current));
}

// MTEXT lines are 5/3 of the text height apart at line spacing 1 (DXF's "3 on 5").
constexpr double MTextLinePitch = 5.0 / 3.0;

// Kept: the justification of a TEXT read as it was, or what an MTEXT read with a column
// width or measured size said; such an MTEXT's lines break where its column does and
// stand as far apart as its line spacing sets, so that it looks as it did.
void WriteTextEntities(TDxfWriteState& S, const TCadRec& Rec, const TTextValues& V, const TDxfTextSource* Kept) {
  std::vector<std::string> lines;
  MTextToPlainLines(V.Text, S.LineFlags, lines);
  // The list marks the end of every line with an empty entry; only the lines with
  // characters become TEXT entities, one text height apart (a kept MTEXT's: one of its
  // line pitches).
  lines.erase(std::remove(lines.begin(), lines.end(), std::string()), lines.end());
  const TDxfTextSource* mtext = Kept != nullptr && !Kept->IsText ? Kept : nullptr;
  if (mtext != nullptr && mtext->WrapWidth > 0) {
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) WrapAtColumn(S, Rec, V, line, mtext->WrapWidth * V.H, wrapped);
    lines = std::move(wrapped);
  }
  const double pitch = mtext != nullptr ? MTextLinePitch * mtext->LineSpacing * V.H : V.H;
  const std::int32_t n = static_cast<std::int32_t>(lines.size());
  const bool r12Vertical = S.Version == 0 && V.VerticalFont;
  if (r12Vertical && S.SplitVertical) {
    for (std::int32_t i = 0; i < n; ++i) WriteTextChars(S, Rec, V, lines[static_cast<std::size_t>(i)], i, n);
    return;
  }
  int e = BaseType(Rec);
  TPoint2D base{Rec.MKX, Rec.MKY};
  if (r12Vertical) {
    const int row = (e - 1) % 3;
    if (row == 0) base = Along(base, Rec.Angle - Pi / 2, V.H / 2);
    else if (row == 2) base = Along(base, Rec.Angle + Pi / 2, V.H / 2);
    e = (e - 1) / 3 * 3 + 2;
  }
  // The file's own justification fits only the one line it was read as.
  if (n != 1 || r12Vertical || mtext != nullptr) Kept = nullptr;
  for (std::int32_t i = 0; i < n; ++i)
    WriteTextLine(S, Rec, V, lines[static_cast<std::size_t>(i)], i, n, pitch, base, e, r12Vertical, Kept);
}

}  // namespace

std::string EscapeDxfTextChars(const std::string& Text) {
  std::string r;
  r.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (IsSjisLeadByte(c) && i + 1 < Text.size()) {
      r.append(Text, i, 2);
      ++i;
    } else if (c == '%') {
      r += "%%%";
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

void WriteDxfText(TDxfWriteState& S, const TCadRec& Rec, const TCadAttr& TextAttr) {
  (void)TextAttr;
  TTextValues v;
  std::int32_t textId = Rec.TextId, fontId = Rec.FontId;
  StrPoolGet(*S.StrPool, textId, v.Text);
  StrPoolGet(*S.StrPool, fontId, v.Font);
  if (v.Text.empty()) return;
  v.H = Rec.Height;
  v.W = (Rec.Width <= 0 || IsNearZero(Rec.Width)) ? v.H : Rec.Width;
  v.Fill = Rec.Attr.FillPtn >= 1 && Rec.Attr.FillPtn <= 23;
  v.VerticalFont = IsVerticalFontName(v.Font);
  const TDxfTextSource* kept = KeptSource(S, Rec, v);
  // An MTEXT read with a column width stays one (TEXT has no width to wrap at), unless
  // every text is to be written as TEXT.
  const bool keptMText = kept != nullptr && !kept->IsText && S.TextMode != 2;
  if (S.Version > 0 && (keptMText || NeedsDxfMText(S, Rec, v))) WriteMText(S, Rec, v, keptMText ? kept : nullptr);
  else WriteTextEntities(S, Rec, v, kept);
}
