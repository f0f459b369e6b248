// The group output shared by every DXF writer routine: code lines, number texts and
// handles, and the layer, line-type, colour and line-weight groups of an entity.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "exchange/dxf/dxf_write_state.h"
#include "foundation/tolerance.h"
#include "model/dimensions/dimension_builders.h"
#include "model/environment/number_text.h"
#include "model/text/mtext.h"
#include "platform/atomic_file.h"
#include "platform/float_chars.h"
#include "platform/float_text.h"
#include "platform/program_path.h"
#include "platform/sjis_bytes.h"

namespace {

// Room for a code line and its CR LF before the value.
constexpr std::size_t cCodeRoom = 16;

// The code right-aligned in three columns (wider codes as they are) and CR LF.
char* PutCodeLine(char* Out, int Code) {
  // The tests look at the size of the code, not at each digit, so an inner zero is kept: 5 gives "
  // 5", 62 gives " 62" and 105 gives "105".
  if (Code >= 0 && Code < 1000) {
    Out[0] = Out[1] = ' ';
    Out[2] = static_cast<char>('0' + Code % 10);
    if (Code >= 10) Out[1] = static_cast<char>('0' + Code / 10 % 10);
    if (Code >= 100) Out[0] = static_cast<char>('0' + Code / 100);
    Out += 3;
  } else {
    // Negative codes and codes from 1000 on come here. The longest, -2147483648, has 11
    // characters, so with CR LF it still fits in cCodeRoom.
    char digits[12];
    const std::size_t n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, Code).ptr - digits);
    for (std::size_t i = n; i < 3; ++i) *Out++ = ' ';
    Out = std::copy(digits, digits + n, Out);
  }
  *Out++ = '\r';
  *Out++ = '\n';
  return Out;
}

// Every group goes to the output as one piece, its two lines built on the stack: no
// text of its own is made for a value.
// The size of the pieces handed to the file.
constexpr std::size_t cFlushBytes = 192 * 1024;

void FlushWhenFull(TDxfWriteState& S) {
  if (S.Lines.size() >= cFlushBytes) FlushDxfLines(S);
}

// First to Last holds the finished code line and the value. Two more bytes must be free at Last,
// which is why the callers add 2 to their buffer size.
void PutGroup(TDxfWriteState& S, const char* First, char* Last) {
  *Last++ = '\r';
  *Last++ = '\n';
  S.Lines.append(First, static_cast<std::size_t>(Last - First));
  FlushWhenFull(S);
}

// The digits come out lowest first and are then turned round: 47 yields F, 2 and is written "2F".
// The loop runs at least once, so zero becomes "0", and 32 bits never need more than eight
// characters.
char* PutHexDigits(char* Out, std::uint32_t V) {
  static const char* const digits = "0123456789ABCDEF";
  char rev[8];
  int n = 0;
  do {
    rev[n++] = digits[V & 15];
    V >>= 4;
  } while (V != 0);
  while (n > 0) *Out++ = rev[--n];
  return Out;
}

// A string value in DXF's caret notation: a caret as "^ ", a control character (a tab,
// a line feed …) as "^" and the character 64 places on ("^I", "^J"), so that no value
// breaks its line and every value reads back as it was. Double-byte characters go
// whole (their trail byte may be a caret's code).
void AppendValue(std::string& Out, std::string_view Value) {
  // The cast to unsigned matters: where char is signed, a byte from 0x80 up would otherwise count
  // as below 0x20. A trail byte with the caret's code merely sends the value to the loop below,
  // which copies it whole.
  const bool plain = std::none_of(Value.begin(), Value.end(), [](char C) {
    return C == '^' || static_cast<unsigned char>(C) < 0x20;
  });
  if (plain) {
    Out += Value;
    return;
  }
  for (std::size_t i = 0; i < Value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Value[i]);
    // Tested first so that the trail byte is never looked at on its own. A lead byte that ends the
    // value has no partner and is copied as a single byte.
    if (IsSjisLeadByte(c) && i + 1 < Value.size()) {
      Out.append(Value.data() + i, 2);
      ++i;
    } else if (c == '^') {
      Out += "^ ";
    } else if (c < 0x20) {
      Out += '^';
      Out += static_cast<char>(c + '@');
    } else {
      Out += static_cast<char>(c);
    }
  }
}

const TIni_Layer& LayerOf(const TDxfWriteState& S, const TCadAttr& Attr) { return S.Layers[Attr.Layer]; }
const TPenEntry& PenOf(const TDxfWriteState& S, const TCadAttr& Attr) { return S.Pens[Attr.PenNo]; }

}  // namespace

void FlushDxfLines(TDxfWriteState& S) {
  if (S.Out == nullptr || S.Lines.empty()) return;
  if (!S.Out->WriteExact(S.Lines.data(), S.Lines.size())) S.OutFailed = true;
  S.Flushed += static_cast<std::int64_t>(S.Lines.size());
  S.Lines.clear();
}

// The code text goes out as given, so the caller supplies the padding, as in "  6"; only the value
// gets the caret notation.
void AddDxfGroup(TDxfWriteState& S, const char* Code, std::string_view Value) {
  S.Lines += Code;
  S.Lines += "\r\n";
  AppendValue(S.Lines, Value);
  S.Lines += "\r\n";
  FlushWhenFull(S);
}

void AddDxfGroup(TDxfWriteState& S, int Code, std::string_view Value) {
  char head[cCodeRoom];
  S.Lines.append(head, static_cast<std::size_t>(PutCodeLine(head, Code) - head));
  AppendValue(S.Lines, Value);
  S.Lines += "\r\n";
  FlushWhenFull(S);
}

// PutCodeLine returns the place where the value starts, and the number is written straight there.
// Rounding settings are ignored here; AddDxfNumber applies them.
void AddDxfReal(TDxfWriteState& S, int Code, double Value) {
  char line[cCodeRoom + kGeneralCharsRoom + 2];
  PutGroup(S, line, FloatToCharsGeneral(PutCodeLine(line, Code), Value));
}

void AddDxfNumber(TDxfWriteState& S, int Code, double Value) {
  if (S.RoundCoords) AddDxfGroup(S, Code, FormatRounded(S.Digits, S.RoundMode, Value));
  else AddDxfReal(S, Code, Value);
}

void AddDxfNumber(TDxfWriteState& S, const char* Code, double Value) {
  if (S.RoundCoords) return AddDxfGroup(S, Code, FormatRounded(S.Digits, S.RoundMode, Value));
  const std::size_t n = std::strlen(Code);
  char line[cCodeRoom + kGeneralCharsRoom + 2];
  // A code text that would overrun the room kept for it, longer than 14 characters, takes the way
  // through strings instead of the stack buffer.
  if (n + 2 > cCodeRoom) return AddDxfGroup(S, Code, DxfPlainReal(Value));
  char* p = std::copy(Code, Code + n, line);
  *p++ = '\r';
  *p++ = '\n';
  PutGroup(S, line, FloatToCharsGeneral(p, Value));
}

void AddDxfInteger(TDxfWriteState& S, int Code, std::int32_t Value) {
  char line[cCodeRoom + 16];
  char* p = PutCodeLine(line, Code);
  // Twelve characters hold every 32-bit value with its sign, so the conversion cannot run out of
  // room.
  PutGroup(S, line, std::to_chars(p, p + 12, Value).ptr);
}

std::string DxfPlainReal(double Value) { return FloatToStrGeneral(Value); }

std::string FormatDxfNumber(const TDxfWriteState& S, double Value) {
  if (!S.RoundCoords) return DxfPlainReal(Value);
  return FormatRounded(S.Digits, S.RoundMode, Value);
}

// A negative handle is taken as its unsigned bit pattern: -1 gives "FFFFFFFF", which just fills
// the buffer.
std::string DxfHandleText(std::int32_t Handle) {
  char text[8];
  return std::string(text, PutHexDigits(text, static_cast<std::uint32_t>(Handle)));
}

// The counter moves on even when no group 5 is written, so the numbering does not depend on
// whether handles are output.
void WriteDxfHandle(TDxfWriteState& S) {
  ++S.Handle;
  if (S.Version == 0 && !S.R12EntityHandles) return;
  char line[cCodeRoom + 8];
  PutGroup(S, line, PutHexDigits(PutCodeLine(line, 5), static_cast<std::uint32_t>(S.Handle)));
}

// Tables and entities count separately but share S.Handle as the working value: the counter is
// loaded, advanced by WriteDxfHandle and stored back. With S.TableHandle at 0x2F, the group reads
// 30 and both fields end at 0x30, so S.Handle holds the handle just given until the next call.
void NextTableHandle(TDxfWriteState& S) {
  S.Handle = S.TableHandle;
  WriteDxfHandle(S);
  S.TableHandle = S.Handle;
}

void NextEntityHandle(TDxfWriteState& S) {
  S.Handle = S.EntityHandle;
  WriteDxfHandle(S);
  S.EntityHandle = S.Handle;
}

// Only the low four bits count, so 18 gives "2". The digits are lower case, unlike those of a
// handle.
std::string DxfHexDigit(std::int32_t N) { return std::string(1, "0123456789abcdef"[N & 15]); }

const std::string& DxfLayerName(const TDxfWriteState& S, const TCadAttr& Attr) { return S.LayerNames[Attr.Layer]; }

// Follows a pen or layer reference one step to a line type number; by block and anything above 250
// count as 1. Unlike DxfLineTypeName it lets 0 through, which DxfOutlineSuppressed relies on.
std::int32_t DxfRecLineTypeNo(const TDxfWriteState& S, const TCadAttr& Attr) {
  std::int32_t t = Attr.LStyle;
  if (t == LineStyle::ByPen) t = PenOf(S, Attr).LineType;
  else if (t == LineStyle::ByLayer) t = LayerOf(S, Attr).LineType;
  else if (t == LineStyle::ByBlock) t = 1;
  return t > 250 ? 1 : t;
}

// Leaves its result in S.LineTypeName, where the next call overwrites it. A Tag of 0 asks for a
// real line type in place of a by-layer or by-block name: a pen with line type 8 gives 1 then, but
// 252, and so BYLAYER, otherwise.
void DxfLineTypeName(TDxfWriteState& S, const TCadAttr& Attr) {
  const bool resolved = Attr.Tag == 0;
  std::int32_t t = Attr.LStyle;
  if (t == 0) {
    t = 1;
  } else if (t == LineStyle::ByPen) {
    const std::int32_t p = PenOf(S, Attr).LineType;
    if (p == 0 || p == 7) t = 1;
    else if (p == 8) t = resolved ? 1 : 252;
    else if (p == 9) t = resolved ? 1 : 253;
    else if (p == 10) t = 99;
    else t = p;
  } else if (t == LineStyle::ByLayer) {
    if (resolved) {
      t = LayerOf(S, Attr).LineType;
      if (t == 0 || (t >= 7 && t <= 9)) t = 1;
    }
  } else if (t == LineStyle::ByBlock) {
    t = resolved ? 1 : 253;
  }
  // This name stays for 251 and for a number that no pattern carries. The patterns are searched
  // from index 1, and the first match wins.
  S.LineTypeName = "CONTINUOUS";
  if (t == 252) S.LineTypeName = "BYLAYER";
  else if (t == 253) S.LineTypeName = "BYBLOCK";
  else if (t != 251) {
    const std::int32_t count = std::min<std::int32_t>(S.Env.LinePatCount, MaxLinePats);
    for (std::int32_t i = 1; i <= count; ++i)
      if (S.Env.LinePats[i].No == t) {
        S.LineTypeName = S.Env.LinePats[i].DXFName;
        break;
      }
  }
}

void WriteDxfLineType(TDxfWriteState& S, const TCadAttr& Attr) {
  DxfLineTypeName(S, Attr);
  AddDxfGroup(S, "  6", S.LineTypeName);
}

// Gives a real colour value even where the record refers to its pen or layer; the by-layer and
// by-block numbers come from DxfColorOverride.
std::int32_t DxfRecordColor(const TDxfWriteState& S, const TCadRec& Rec, bool Fill) {
  const TCadAttr& a = Rec.Attr;
  // A piece of a dimension goes in the colour it is shown and printed in.
  std::int32_t dimension = 0;
  if (!Fill && DimensionShownColour(a, dimension)) return dimension;
  std::int32_t penColour = PenOf(S, a).Color;
  // A text with a style takes the colour of the style's pen, not of its own pen.
  if (Rec.Kind == CadKind::Text && Rec.TextIniID > 0 && S.DrawData != nullptr)
    penColour = S.Pens[S.DrawData->TextStyles[Rec.TextIniID].PenNo].Color;
  const std::int32_t layerColour = LayerOf(S, a).Color;
  // 255 matches no case below and so ends at the layer's colour, as by layer and by block do.
  std::uint8_t source = 255;
  if (Fill) source = a.FillUseColSw;
  else if (S.ColorMode == 1) source = UseSw::Pen;
  else if (S.ColorMode == 2) source = UseSw::Layer;
  else if (S.ColorMode == 3) source = a.LineUseColSw;
  switch (source) {
    case UseSw::Own: return Fill ? a.FillCol : a.LineCol;
    case UseSw::Pen: return penColour;
    default: return layerColour;
  }
}

// Returns the colour number to write in place of a real colour: 256 for by layer, 0 for by block,
// and -1 when DxfRecordColor has to supply one. Lines are asked only in colour mode 3, fills in
// every mode.
std::int32_t DxfColorOverride(const TDxfWriteState& S, const TCadRec& Rec, bool Fill) {
  std::int32_t dimension = 0;
  if (!Fill && DimensionShownColour(Rec.Attr, dimension)) return -1;
  const std::uint8_t source = Fill ? Rec.Attr.FillUseColSw : (S.ColorMode == 3 ? Rec.Attr.LineUseColSw : 255);
  if (source == UseSw::Layer) return 256;
  if (source == UseSw::Block) return 0;
  return -1;
}

void WriteDxfTrueColor(TDxfWriteState& S, std::int32_t Colour, std::int32_t Number) {
  const std::int32_t rgb = Colour & 0xFFFFFF;
  if (S.Version != 3 || rgb == (DxfAciColors[Number] & 0xFFFFFF)) return;
  // Palette colour 7 is shown white or black depending on the background, so for either of these
  // the number alone is enough.
  if (Number == 7 && (rgb == 0xFFFFFF || rgb == 0)) return;
  // Colour holds red in its low byte, while group 420 wants red in the high one: 0x804020 becomes
  // 0x204080, written as 2113664.
  const std::int32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  AddDxfInteger(S, 420, r * 65536 + g * 256 + b);
}

void WriteDxfColor(TDxfWriteState& S, const TCadRec& Rec, bool Force, bool Fill) {
  std::int32_t dimension = 0;
  // An entity without group 62 takes its layer's colour, so nothing is written in that case unless
  // Force is set. Dimension pieces always get their colour.
  if (!Force && !(!Fill && DimensionShownColour(Rec.Attr, dimension))) {
    const bool written = Fill ? Rec.Attr.FillUseColSw != UseSw::Layer
                              : S.ColorMode == 1 || (S.ColorMode == 3 && Rec.Attr.LineUseColSw != UseSw::Layer);
    if (!written) return;
  }
  const std::int32_t over = DxfColorOverride(S, Rec, Fill);
  if (over == 0 || over == 256) {
    AddDxfInteger(S, 62, over);
    return;
  }
  const std::int32_t colour = DxfRecordColor(S, Rec, Fill);
  // The palette is searched once for each distinct colour; S.ColourNumbers keeps the answer for
  // later entities.
  auto known = S.ColourNumbers.find(colour);
  if (known == S.ColourNumbers.end()) known = S.ColourNumbers.emplace(colour, NearestPaletteColor(colour)).first;
  const std::int32_t number = known->second;
  AddDxfInteger(S, 62, number);
  WriteDxfTrueColor(S, colour, number);
}

// On a tie the smaller weight stays, because only a strictly nearer one replaces it: 7 lies 2 from
// both 5 and 9 and gives 5. Negative input gives 0, and anything above 200 gives 200. The wider
// type keeps the subtraction from overflowing.
std::int32_t NearestDxfLineWeight(std::int32_t Hundredths) {
  static const std::int32_t weights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40, 50,
                                         53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200};
  std::int32_t best = weights[0];
  for (std::int32_t w : weights)
    if (std::abs(static_cast<long long>(w) - Hundredths) < std::abs(static_cast<long long>(best) - Hundredths))
      best = w;
  return best;
}

namespace {
std::int32_t WeightOfMm(double Mm) { return NearestDxfLineWeight(static_cast<std::int32_t>(RoundHalfUp(Mm * 100))); }
}  // namespace

// A result of -1 means that the entity has no width of its own, as when it follows its layer or
// block. In mode 3 a negative own or pen width falls back to 0.13.
double DxfLineWidthMm(const TDxfWriteState& S, const TCadAttr& Attr) {
  if (S.WidthMode == 1) return PenOf(S, Attr).Width;
  if (S.WidthMode == 2) return -1.0;
  if (S.WidthMode != 3) return 0.13;
  switch (Attr.LineUseWidthSw) {
    case UseSw::Own: return Attr.LineWidth >= 0 ? Attr.LineWidth : 0.13;
    case UseSw::Pen: return PenOf(S, Attr).Width >= 0 ? PenOf(S, Attr).Width : 0.13;
    case UseSw::Layer:
    case UseSw::Block: return -1.0;
    default: return 0.13;
  }
}

void WriteDxfLineWeight(TDxfWriteState& S, const TCadAttr& Attr) {
  if (S.Version < 2) return;
  if (S.WidthMode == 1) {
    AddDxfInteger(S, 370, WeightOfMm(PenOf(S, Attr).Width));
  } else if (S.WidthMode == 3) {
    if (Attr.LineUseWidthSw == UseSw::Own || Attr.LineUseWidthSw == UseSw::Pen) {
      const double w = Attr.LineUseWidthSw == UseSw::Own ? Attr.LineWidth : PenOf(S, Attr).Width;
      // 13 hundredths is the same 0.13 mm fallback that DxfLineWidthMm uses.
      AddDxfInteger(S, 370, w >= 0 ? WeightOfMm(w) : 13);
    } else if (Attr.LineUseWidthSw == UseSw::Block) {
      // In group 370, -2 means by block. By layer writes no group, since that is what a reader
      // assumes without one.
      AddDxfGroup(S, 370, "  -2");
    }
  }
}

// True when snapping does not change the width: 0.25 mm stays 25, but 0.22 mm becomes 20 against
// 22. The tolerance is needed because the product with 100 need not be exact.
bool IsStandardDxfLineWeight(double WidthMm) {
  return IsEqualTol(WeightOfMm(WidthMm), WidthMm * 100, LibEpsilon);
}

// The order is fixed: type, handle, subclass marker, layer. The entity's own groups must follow
// this call.
void WriteDxfEntityHead(TDxfWriteState& S, const char* Name, const std::string& Layer) {
  AddDxfGroup(S, "  0", Name);
  NextEntityHandle(S);
  if (S.Version > 0) AddDxfGroup(S, 100, "AcDbEntity");
  AddDxfGroup(S, "  8", Layer);
}

bool DxfOutlineSuppressed(const TDxfWriteState& S, const TCadAttr& Attr) {
  const std::int32_t t = DxfRecLineTypeNo(S, Attr);
  return (t == 99 && !S.AuxLineOutput) || (t == 0 && !S.HiddenOutput);
}

std::string MakeDxfNameSafe(const std::string& Name) {
  // Every character a DXF name may not hold: the single-byte ones, then the
  // double-byte ones as lead and trail byte.
  static const std::string singles = " <>/\\\";:?*|,=`(){}'\xA5@.!#%&^~+\xB0[]";
  static const unsigned short doubles[] = {
      0x8140, 0x8151, 0x8169, 0x816A, 0x815B, 0x8183, 0x8184, 0x8175, 0x8176, 0x8177, 0x8178, 0x8179,
      0x817A, 0x816F, 0x8170, 0x8173, 0x8174, 0x8165, 0x8166, 0x8167, 0x8168, 0x8145, 0x815E, 0x818F,
      0x8147, 0x8146, 0x8148, 0x8196, 0x8162, 0x8141, 0x8142, 0x8197, 0x8149, 0x8194, 0x8193, 0x8195,
      0x8160, 0x8181, 0x817B, 0x817C, 0x817D, 0x815C, 0x8190, 0x816B, 0x816C, 0x8171, 0x8172, 0x816D,
      0x816E};
  std::string r;
  r.reserve(Name.size());
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    // Pairs are checked before single bytes, because a trail byte can have the code of a forbidden
    // character: 0x955C ends in the backslash's 0x5C and must stay whole.
    if (IsSjisLeadByte(c) && i + 1 < Name.size()) {
      const unsigned short code = static_cast<unsigned short>(c << 8 | static_cast<unsigned char>(Name[i + 1]));
      bool forbidden = false;
      for (unsigned short d : doubles) forbidden = forbidden || d == code;
      // A forbidden pair becomes one underscore, so the name gets a byte shorter. Different names
      // can end up equal, as "A B" and "A.B" both give "A_B"; DxfUniqueName can tell them apart.
      if (forbidden) r += '_';
      else r.append(Name, i, 2);
      ++i;
    } else {
      r += singles.find(static_cast<char>(c)) != std::string::npos ? '_' : static_cast<char>(c);
    }
  }
  return r;
}

std::string DxfUpperName(const std::string& Name) {
  std::string r = Name;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(r[i]);
    // The trail byte is skipped, since it may have the code of a small letter and changing it
    // would make another character.
    if (IsSjisLeadByte(c)) ++i;
    else if (c >= 'a' && c <= 'z') r[i] = static_cast<char>(c - 32);
  }
  return r;
}

bool DxfNameInList(const std::string& Name, const std::vector<std::string>& List) {
  for (const std::string& n : List)
    if (SameTextAscii(n, Name)) return true;
  return false;
}

// Only finds a free name and does not enter it in a list; the caller must do that before asking
// for the next one. The pointers in Lists must not be null.
std::string DxfUniqueName(const std::string& Name, const std::vector<const std::vector<std::string>*>& Lists) {
  auto taken = [&](const std::string& N) {
    for (const auto* l : Lists)
      if (DxfNameInList(N, *l)) return true;
    return false;
  };
  if (!taken(Name)) return Name;
  for (std::int32_t k = 1;; ++k) {
    // The number is always added to the original name: with "A" and "A_1" taken the result is
    // "A_2", not "A_1_1".
    std::string candidate = Name + "_" + std::to_string(k);
    if (!taken(candidate)) return candidate;
  }
}
