// TEXT, ATTRIB and MTEXT of the entity pass, and the STYLE table that names their fonts.
#include <cmath>

#include "exchange/dxf/dxf_entity_state.h"
#include "exchange/dxf/dxf_keywords.h"
#include "exchange/dxf/dxf_text_decoding.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/text/font_table.h"
#include "model/text/mtext.h"
#include "model/text/vertical_text.h"
#include "platform/program_path.h"

namespace {

constexpr double cHalfPi = static_cast<double>(PiExt / 2);
constexpr double cThreeHalfPi = static_cast<double>(3 * PiExt / 2);
constexpr std::size_t cMaxNameBytes = 255;
constexpr std::uint8_t cVerticalStyle = 4;
const char* const cDefaultFace = "ＭＳ ゴシック";

std::string Cut(const std::string& S) { return S.size() > cMaxNameBytes ? S.substr(0, cMaxNameBytes) : S; }

bool IsMText(const TDxfReader& R) { return R.Keyword == DxfKeyword::MText; }
bool IsAttrib(const TDxfReader& R) { return R.Keyword == DxfKeyword::Attrib; }

TDxfTextStyle FindDxfTextStyle(TDxfReader& R, const std::string& Name) {
  for (TDxfTextStyle& s : R.TextStyles) {
    if (s.Dropped || !SameTextAscii(s.Name, Name)) continue;
    if (s.FontName.empty()) s.FontName = s.Name;
    return s;
  }
  return TDxfTextStyle();
}

std::string DxfFontFaceName(const std::string& Name) {
  TFontTable entry;
  GetFontTableByEnglishName(Name, entry);
  return entry.FaceName;
}

bool StyleIsVertical(const TDxfTextStyle& S) {
  return (S.Flags & cVerticalStyle) != 0 && !S.FontName.empty() && !IsVerticalFontName(S.FontName);
}

// Sets the font of Rec from the style named Name; true when the style's vertical flag
// turned a horizontal face into its vertical form.
bool ApplyStyleFont(TDxfReader& R, TCadRec& Rec, const std::string& Name) {
  TDxfTextStyle& style = R.Text.Style;
  style = FindDxfTextStyle(R, Name);
  if (style.FontFile.empty() && style.FontName.empty()) return false;
  style.FontName = DxfFontFaceName(style.FontName);
  if (style.FontName.empty()) style.FontName = cDefaultFace;
  StrPoolDelete(R.Pool(), Rec.FontId);
  if (IsVerticalFontName(style.FontName)) {
    Rec.FontId = StrPoolAdd(R.Pool(), style.FontName);
    return false;
  }
  if ((style.Flags & cVerticalStyle) != 0) {
    Rec.FontId = StrPoolAdd(R.Pool(), "@" + style.FontName);
    return true;
  }
  Rec.FontId = StrPoolAdd(R.Pool(), style.FontName);
  return false;
}

// Vertical writing turns the text a quarter back and anchors it in the middle row.
void MakeVertical(TCadRec& Rec, bool MoveBase) {
  Rec.Dire = 1;
  Rec.Angle += cThreeHalfPi;
  if (!MoveBase || Rec.Posi < 1 || Rec.Posi > 9) return;
  Rec.Posi = static_cast<std::uint8_t>((Rec.Posi - 1) / 3 * 3 + 2);
}

void Move(TCadRec& Rec, double Angle, double Len) { PolarPoint(Rec.MKX, Rec.MKY, Angle, Len, Rec.MKX, Rec.MKY); }

// The horizontal and vertical alignment of a TEXT: its base-point type, and its base
// point from the alignment point where the alignment uses one.
void AlignText(TCadRec& Rec, std::int32_t HAlign, std::int32_t VAlign, double FirstX, double FirstY) {
  auto baseline = [&]() {
    double rx = 0, ry = 0;
    RotatePoint(Rec.MKX2, Rec.MKY2, FirstX, FirstY, -Rec.Angle, rx, ry);
    PolarPoint(Rec.MKX2, Rec.MKY2, Rec.Angle + cHalfPi, FirstY - ry, Rec.MKX2, Rec.MKY2);
  };
  bool fromSecond = true;
  if (HAlign >= 0 && HAlign <= 2) {
    const std::uint8_t column = static_cast<std::uint8_t>(HAlign * 3);
    if (VAlign == 3) Rec.Posi = column + 1;
    else if (VAlign == 2) Rec.Posi = column + 2;
    else Rec.Posi = column + 3;
    if (VAlign == 1 && HAlign == 0) {
      Rec.MKX2 = FirstX;
      Rec.MKY2 = FirstY;
    } else if (VAlign == 1) {
      baseline();
    }
  } else if (HAlign == 4) {
    Rec.Posi = 5;
  } else {
    if (HAlign == 5) Rec.Posi = 3;
    fromSecond = false;
  }
  if (fromSecond) {
    Rec.MKX = Rec.MKX2;
    Rec.MKY = Rec.MKY2;
  }
}

bool TextGroup(TDxfReader& R, const _Group& G) {
  TCadRec& w = R.Work();
  TDxfTextState& t = R.Text;
  switch (G.Code) {
    case 1:
      StrPoolDelete(R.Pool(), w.TextId);
      w.TextId = StrPoolAdd(R.Pool(), StripMTextCodes(G.Text));
      return true;
    case 7:
      if (ApplyStyleFont(R, w, TrimDxfBlanks(G.Text))) MakeVertical(w, true);
      return true;
    case 10: w.MKX = w.MKX2 = R.CvX(G.RealValue); return true;
    case 20: w.MKY = w.MKY2 = R.CvY(G.RealValue); return true;
    case 11: w.MKX2 = R.CvX(G.RealValue); return true;
    case 21: w.MKY2 = R.CvY(G.RealValue); return true;
    case 40:
      w.Height = R.CvLen(G.RealValue) / R.TextScaleDiv * (IsAttrib(R) ? t.WidthFactor : 1.0);
      return true;
    case 41: t.WidthFactor = G.RealValue; return true;
    case 50:
      w.Angle = G.RealValue * static_cast<double>(PiExt / 180);
      if (w.FontId != 0 && StyleIsVertical(t.Style)) MakeVertical(w, true);
      return true;
    case 70:
      if (IsAttrib(R) && G.IntValue == 1) w.Attr.LStyle = LineStyle::Invisible;
      return true;
    // An ATTRIB mirrors its value as a TEXT does (its own flags are in 70).
    case 71: t.GenFlags = G.IntValue; return true;
    case 72: t.HAlign = G.IntValue; return true;
    // An ATTRIB keeps its vertical alignment in 74 (its 73 is a field length).
    case 73: if (!IsAttrib(R)) t.VAlign = G.IntValue; return true;
    case 74: if (IsAttrib(R)) t.VAlign = G.IntValue; return true;
    default: return false;
  }
}

bool MTextGroup(TDxfReader& R, const _Group& G) {
  TCadRec& w = R.Work();
  TDxfTextState& t = R.Text;
  switch (G.Code) {
    case 1: case 3: t.MTextBuffer += G.Text; return true;
    case 7: ApplyStyleFont(R, w, TrimDxfBlanks(G.Text)); return true;
    case 10: w.MKX = w.MKX2 = R.CvX(G.RealValue); return true;
    case 20: w.MKY = w.MKY2 = R.CvY(G.RealValue); return true;
    case 11: t.Direction.X = G.RealValue; return true;
    case 21: t.Direction.Y = G.RealValue; return true;
    case 40: w.Height = R.CvLen(G.RealValue) / R.TextScaleDiv; return true;
    case 41: t.WidthFactor = t.ColumnWidth = G.RealValue; return true;
    case 42: t.BoxWidth = G.RealValue; return true;
    case 43: t.BoxHeight = G.RealValue; return true;
    case 44: t.LineSpacing = G.RealValue; return true;
    case 50:
      w.Angle = G.RealValue * static_cast<double>(PiExt / 180);
      if (w.FontId != 0 && StyleIsVertical(t.Style)) MakeVertical(w, false);
      return true;
    case 71:
      // An attachment beyond a byte is no attachment at all: the text is dropped.
      if (G.IntValue < 0 || G.IntValue > 255) R.SkipEntity = true;
      else t.AttachPoint = G.IntValue;
      return true;
    default: return false;
  }
}

bool UsableLength(double V) { return std::isfinite(V) && V > 0; }

// Texts are kept only from a read at full size (as the open reads), where their heights
// and positions are the file's own.
bool KeepsTexts(const TDxfReader& R) {
  return R.Target->TextSources != nullptr && R.Scale == 1.0 && R.TextScaleDiv == 1.0;
}

// The kept entry of a text record, filled in by the caller.
TDxfTextSource& KeepText(TDxfReader& R, const TCadRec& Rec, const std::string& Text) {
  TDxfTextSource& k = (*R.Target->TextSources)[Rec.Handle];
  k = TDxfTextSource();
  k.Posi = Rec.Posi;
  k.Dire = Rec.Dire;
  k.Horizontal = Rec.Horizontal;
  k.Vertical = Rec.Vertical;
  k.Width = Rec.Width / Rec.Height;
  k.TextHash = DxfTextSourceHash(Text);
  return k;
}

// A TEXT whose justification the base-point type cannot say back (fit, aligned, middle,
// bottom-aligned) keeps it with the file's two alignment points.
void KeepTextJustification(TDxfReader& R, const TCadRec& Rec, const std::string& Text, const TDxfTextState& T,
                           const TPoint2D& First, const TPoint2D& Second) {
  if (!KeepsTexts(R) || Rec.Dire != 0 || Rec.Posi < 1 || Rec.Posi > 9) return;
  if (!UsableLength(Rec.Height) || T.HAlign < 0 || T.HAlign > 5 || T.VAlign < 0 || T.VAlign > 3) return;
  if (T.HAlign == DxfTextHAlign[Rec.Posi] && T.VAlign == DxfTextVAlign[Rec.Posi]) return;
  TDxfTextSource& k = KeepText(R, Rec, Text);
  k.IsText = true;
  k.HAlign = T.HAlign;
  k.VAlign = T.VAlign;
  k.First = DxfTextRelative(First, Rec.MKX, Rec.MKY, Rec.Angle, Rec.Height);
  k.Second = DxfTextRelative(Second, Rec.MKX, Rec.MKY, Rec.Angle, Rec.Height);
}

// An MTEXT keeps its column width and measured size, those of its column object first,
// and its line spacing.
void KeepMTextSize(TDxfReader& R, const TCadRec& Rec, const std::string& Text, const TDxfTextState& T) {
  if (!KeepsTexts(R) || !UsableLength(Rec.Height)) return;
  const bool columns = UsableLength(T.ColumnsWidth) && UsableLength(T.ColumnsHeight);
  const double w = columns ? T.ColumnsWidth : T.BoxWidth, h = columns ? T.ColumnsHeight : T.BoxHeight;
  const double column = UsableLength(T.ColumnWidth) ? T.ColumnWidth : 0;
  if (column == 0 && !(UsableLength(w) && UsableLength(h))) return;
  TDxfTextSource& k = KeepText(R, Rec, Text);
  k.ColumnWidth = column / Rec.Height;
  // Lines that flow on from column to column are not followed: only a text in one
  // column keeps the width its lines break at.
  const bool oneColumn = T.ColumnsType == 0 || T.ColumnsCount == 1;
  if (oneColumn) k.WrapWidth = (UsableLength(T.ColumnsColumnWidth) ? T.ColumnsColumnWidth : column) / Rec.Height;
  // DXF allows factors from 0.25 to 4; any other is no factor at all.
  if (T.LineSpacing >= 0.25 && T.LineSpacing <= 4) k.LineSpacing = T.LineSpacing;
  if (UsableLength(w) && UsableLength(h)) {
    k.BoxWidth = w / Rec.Height;
    k.BoxHeight = h / Rec.Height;
  }
}

void DropText(TDxfReader& R, TCadRec& Rec) {
  StrPoolDelete(R.Pool(), Rec.TextId);
  StrPoolDelete(R.Pool(), Rec.FontId);
}

void CommitText(TDxfReader& R) {
  TCadRec rec = R.Work();
  const TDxfTextState& t = R.Text;
  std::string text;
  StrPoolGet(R.Pool(), rec.TextId, text);
  if (text.empty()) return DropText(R, rec);
  DecodeDxfText(text);
  StrPoolSet(R.Pool(), rec.TextId, text);
  rec.Width = rec.Height * t.WidthFactor;
  const double len = static_cast<double>(text.size()) * rec.Width;
  if (rec.FontId == 0 && ApplyStyleFont(R, rec, "STANDARD")) MakeVertical(rec, false);
  const TPoint2D first{rec.MKX, rec.MKY}, second{rec.MKX2, rec.MKY2};
  AlignText(rec, t.HAlign, t.VAlign, rec.MKX, rec.MKY);
  rec.Handle = R.NewEntityId();
  rec.OwnerBHandle = 0;
  if ((t.GenFlags & 2) != 0) {
    rec.Horizontal = true;
    if (rec.Posi >= 1 && rec.Posi <= 3) Move(rec, rec.Angle, -len);
    else if (rec.Posi >= 7 && rec.Posi <= 9) Move(rec, rec.Angle, len);
  }
  if ((t.GenFlags & 4) != 0) {
    rec.Vertical = true;
    if (rec.Posi == 1 || rec.Posi == 4 || rec.Posi == 7) Move(rec, rec.Angle + cHalfPi, rec.Height);
    else if (rec.Posi == 3 || rec.Posi == 6 || rec.Posi == 9) Move(rec, rec.Angle + cHalfPi, -rec.Height);
  }
  ResolveDxfLineWidth(R, rec.Attr);
  if (StyleIsVertical(t.Style)) {
    if (rec.Posi == 1 || rec.Posi == 4 || rec.Posi == 7) Move(rec, rec.Angle + cHalfPi, rec.Height / 2);
    else if (rec.Posi == 3 || rec.Posi == 6 || rec.Posi == 9) Move(rec, rec.Angle - cHalfPi, rec.Height / 2);
  } else {
    KeepTextJustification(R, rec, text, t, first, second);
  }
  PlaceDxfTextEnd(R, rec);
  R.Output(rec);
}

std::uint8_t DxfAttachToBasePoint(std::int32_t Attach) {
  static constexpr std::uint8_t cBase[10] = {0, 1, 4, 7, 2, 5, 8, 3, 6, 9};
  return Attach >= 1 && Attach <= 9 ? cBase[Attach] : static_cast<std::uint8_t>(Attach);
}

// A vertical MTEXT is anchored by its measured box.
void MoveVerticalMText(TDxfReader& R, TCadRec& Rec) {
  UpdateRecExtents(*R.Surface, R.Pool(), Rec);
  const double w = Rec.Box.Width, h = Rec.Box.Height;
  if (Rec.Dire == 0) MakeVertical(Rec, false);
  const double a = Rec.Angle, up = a + cHalfPi, down = a - cHalfPi, back = a + 2 * cHalfPi;
  switch (Rec.Posi) {
    case 1: Move(Rec, up, h / 2); break;
    case 2: Move(Rec, back, w / 2); break;
    case 3: Move(Rec, down, h / 2); Move(Rec, back, w); break;
    case 4: Move(Rec, a, w / 2); break;
    case 5: Move(Rec, down, h / 2); break;
    case 6: Move(Rec, down, h); Move(Rec, back, w / 2); break;
    case 7: Move(Rec, a, w); break;
    case 8: Move(Rec, a, w / 2); Move(Rec, down, h / 2); break;
    case 9: Move(Rec, down, h); break;
    default: break;
  }
}

void CommitMText(TDxfReader& R) {
  TCadRec rec = R.Work();
  const TDxfTextState& t = R.Text;
  rec.Posi = DxfAttachToBasePoint(t.AttachPoint);
  if (!IsEqualTol(t.Direction.X, 0, LibEpsilon) || !IsEqualTol(t.Direction.Y, 0, LibEpsilon))
    rec.Angle = static_cast<double>(GetLineAngle(0, 0, t.Direction.X, t.Direction.Y));
  ResolveDxfLineWidth(R, rec.Attr);
  if (rec.FontId == 0 && ApplyStyleFont(R, rec, "STANDARD")) MakeVertical(rec, false);
  rec.Width = rec.Height;
  std::string text = t.MTextBuffer;
  try {
    DecodeDxfMText(text, rec);
  } catch (const std::invalid_argument&) {
    // A height, width or spacing code without a number spoils only this text.
    return DropText(R, rec);
  }
  rec.TextId = StrPoolAdd(R.Pool(), text);
  rec.Handle = R.NewEntityId();
  rec.OwnerBHandle = 0;
  if (rec.FontId != 0 && StyleIsVertical(t.Style)) MoveVerticalMText(R, rec);
  else if (rec.Dire == 0) KeepMTextSize(R, rec, text, t);
  PlaceDxfTextEnd(R, rec);
  R.Output(rec);
}

}  // namespace

double DxfTextLength(const TDxfReader& R, const TCadRec& Rec) {
  const std::string* text = R.Target->Pool->Find(Rec.TextId);
  return (text != nullptr ? static_cast<double>(text->size()) : 0) * Rec.Width;
}

void PlaceDxfTextEnd(TDxfReader& R, TCadRec& Rec) {
  PolarPoint(Rec.MKX, Rec.MKY, Rec.Angle, DxfTextLength(R, Rec) / 2, Rec.MKX2, Rec.MKY2);
}

void DxfStyleTableGroup(TDxfReader& R, const _Group& G) {
  if (R.TextStyles.empty()) return;
  TDxfTextStyle& s = R.TextStyles.back();
  if (s.Dropped) return;
  switch (G.Code) {
    case 2: s.Name = Cut(G.Text); break;
    case 3: s.FontFile = Cut(G.Text); break;
    case 70:
      // Flags beyond a byte are no style flags: the entry is dropped.
      if (G.IntValue < 0 || G.IntValue > 255) s.Dropped = true;
      else s.Flags = static_cast<std::uint8_t>(G.IntValue);
      break;
    case 1000: s.FontName = Cut(G.Text); break;
    default: break;
  }
}

void StartDxfText(TDxfReader& R) {
  SetDxfEntityKind(R.Work(), CadKind::Text);
  R.Text = TDxfTextState();
  R.Text.AttachPoint = IsMText(R) ? 1 : 3;
}

bool DxfTextGroup(TDxfReader& R, const _Group& G) { return IsMText(R) ? MTextGroup(R, G) : TextGroup(R, G); }

void CommitDxfText(TDxfReader& R) {
  if (IsMText(R)) CommitMText(R);
  else CommitText(R);
}
