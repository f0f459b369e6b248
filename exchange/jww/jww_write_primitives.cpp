// The byte primitives of the JWW export: little-endian fields, counted strings, the
// archive's object tags and common attributes, the attributes an element takes from
// its pen, layer or placing insert, and the SXF pen and line-type tables of the
// header (version 420 on).
#include <algorithm>
#include <cstring>

#include "exchange/jww/jww_write_state.h"
#include "foundation/tolerance.h"
#include "model/dimensions/dimension_builders.h"
#include "platform/system_colors.h"

// Appends values to growing byte streams and later patches some of those bytes in place. Object
// tags and attributes go to ObjStream, while the SXF tables go to FileStream, so the header can
// still be changed once the elements are known. WriteSxfTables has to run first, because it
// records where each pen colour sits. JwwPenColourOf then hands out free SXF colours as elements
// ask for them, and FillJwwOwnColours finally writes those colours over the defaults. The class
// map, the colour map and the last pen width live in the shared state and carry over from one
// element to the next.
void TJwwBytes::F64(double V) {
  std::uint64_t bits;
  std::memcpy(&bits, &V, sizeof bits);
  Put<8>(bits);
}

void TJwwBytes::F32(float V) {
  std::uint32_t bits;
  std::memcpy(&bits, &V, sizeof bits);
  Put<4>(bits);
}

// The length prefix counts bytes, not characters. A string of 254 bytes gets the single byte FE,
// while one of 300 bytes gets FF 2C 01, since FF announces a 16-bit length. The size check comes
// before any output, so a refused string leaves the stream as it was.
void TJwwBytes::CString(const std::string& S) {
  if (S.size() > MaxJwwStringBytes)
    throw TJwwWriteError("JWW: " + std::to_string(S.size()) + " バイトの文字列は書き込めません(最大 " +
                         std::to_string(MaxJwwStringBytes) + " バイト)");
  if (S.size() < 255) {
    U8(static_cast<std::uint32_t>(S.size()));
  } else {
    U8(0xFF);
    U16(static_cast<std::uint32_t>(S.size()));
  }
  Raw(S);
}

// FFFF is the escape for a 32-bit count, so a count of exactly 65535 must already take the long
// form: FFFF followed by FFFF0000 in byte order FF FF 00 00.
void TJwwBytes::Count(std::uint32_t N) {
  if (N < 0xFFFF) {
    U16(N);
  } else {
    U16(0xFFFF);
    U32(N);
  }
}

void TJwwBytes::PutU16At(std::size_t Pos, std::uint32_t V) {
  const char b[2] = {static_cast<char>(V & 0xFF), static_cast<char>((V >> 8) & 0xFF)};
  PutAt(Pos, b, 2);
}

// Overwrites bytes in place; neither the length nor the append position changes. Pos keeps
// advancing across pieces, so a patch may straddle two of them: four bytes at 4094 put two at the
// end of a first piece of 4096 and two at the start of the next.
void TJwwBytes::PutAt(std::size_t Pos, const void* P, std::size_t Count) {
  const char* from = static_cast<const char*>(P);
  std::size_t start = 0;
  for (const TPiece& piece : Pieces) {
    for (; Count > 0 && Pos >= start && Pos < start + piece.Size; ++Pos, --Count) piece.Bytes[Pos - start] = *from++;
    start += piece.Size;
  }
}

void TJwwBytes::AppendToNewPieces(const char* P, std::size_t N) {
  while (N > 0) {
    if (Room == 0) {
      // Pieces double from 4096 bytes up to 4 MiB. A full piece is never reallocated, so growing
      // the stream copies nothing already written.
      const std::size_t size = Pieces.empty() ? 4096 : std::min<std::size_t>(Pieces.back().Size * 2, 4 << 20);
      Pieces.push_back(TPiece{std::unique_ptr<char[]>(new char[size]), size});
      At = Pieces.back().Bytes.get();
      Room = size;
    }
    const std::size_t n = std::min(N, Room);
    std::memcpy(At, P, n);
    At += n;
    Room -= n;
    Len += n;
    P += n;
    N -= n;
  }
}

// Writes the tag in the numbering of an MFC archive, where classes and objects draw from one
// index. Starting from index 1, the first object of a class makes the class 1 and itself 2; the
// next object of that class refers back with 8001 and takes 3. A skipped or extra increment would
// make every later class reference point at the wrong entry.
void WriteObjectTag(TJwwWriteState& S, std::uint8_t Key) {
  if (Key != JwwClassKey::List) ++S.ObjectCount;  // block definitions are counted apart
  if (Key >= JwwClassKey::Count) throw TJwwWriteError("JWW: クラス番号が範囲外です");
  // A limit of 0 or less turns this off. With a limit of 3, three tags are written and the fourth
  // throws.
  if (S.FailAfterObjects > 0 && ++S.ObjectsWritten > S.FailAfterObjects)
    throw TJwwWriteError("JWW: 書き込みを中断しました(試験)");
  TJwwBytes& o = S.ObjStream;
  std::uint32_t& k = S.ClassMap[Key];
  // Zero means the class has not yet occurred in this archive, so its name is spelled out once and
  // its index is remembered for later tags.
  if (k == 0) {
    k = S.MapIndex;
    o.U16(0xFFFF);
    o.U16(300);
    const std::string name(S.ClassName);
    o.U16(static_cast<std::uint32_t>(name.size()));
    o.Raw(name);
    ++S.MapIndex;
  } else if (k < 0x7FFF) {
    o.U16(0x8000 + k);
  } else {
    // Class indexes from 7FFF up no longer fit beside the 8000 bit of a 16-bit tag, so 7FFF
    // announces a 32-bit one with its top bit set.
    o.U16(0x7FFF);
    o.U32(0x80000000u + k);
  }
  ++S.MapIndex;
}

void WriteCData(TJwwWriteState& S, const TCData& A) {
  TJwwFields f;
  f.I32(A.Group).U8(A.PenStyle).U16(A.PenColor);
  // The width field does not exist in versions 230 and 300; writing it there would shift every
  // field after it by two bytes.
  if (S.Version != 230 && S.Version != 300) f.U16(A.PenWidth);
  f.U16(A.Layer).U16(A.LayerGroup).U16(A.Flags);
  S.ObjStream.Fields(f);
}

// Replaces each by-block attribute of a member with that of the insert placing it. ExpandInsert
// calls this level by level from the outside in, so a nested insert is already resolved when its
// own members take from it.
void ResolveAttrBlock(const TJwwWriteState& S, TCadAttr& Attr, const TCadRec& Insert) {
  const TCadAttr& in = Insert.Attr;
  const TPenEntry& pen = S.Env->Pens[in.PenNo];
  const TIni_Layer& layer = S.Env->Layers[in.Layer];
  Attr.ParentNo = in.ParentNo;
  if (Attr.LineUseWidthSw == UseSw::Block) {
    Attr.LineWidth = in.LineWidth;
    Attr.LineUseWidthSw = in.LineUseWidthSw;
    if (Attr.LineUseWidthSw == UseSw::Pen) Attr.LineWidth = pen.Width;
    else if (Attr.LineUseWidthSw == UseSw::Layer) Attr.LineWidth = layer.Width;
    // The member keeps its own pen and layer numbers. Left on pen or layer, the switch would later
    // look the width up there instead of at the insert's, so the value found is marked as the
    // member's own.
    if (Attr.LineUseWidthSw == UseSw::Pen || Attr.LineUseWidthSw == UseSw::Layer) Attr.LineUseWidthSw = UseSw::Own;
  }
  auto colour = [&](std::int32_t& Col, std::uint8_t& Mode, std::int32_t InCol, std::uint8_t InMode) {
    if (Mode != UseSw::Block) return;
    Col = InCol;
    Mode = InMode;
    if (Mode == UseSw::Layer) Col = layer.Color, Mode = UseSw::Own;
    else if (Mode == UseSw::Pen) Col = pen.Color, Mode = UseSw::Own;
  };
  colour(Attr.LineCol, Attr.LineUseColSw, in.LineCol, in.LineUseColSw);
  colour(Attr.FillCol, Attr.FillUseColSw, in.FillCol, in.FillUseColSw);
  colour(Attr.Fill2Col, Attr.Fill2UseColSw, in.Fill2Col, in.Fill2UseColSw);
  if (Attr.LStyle == LineStyle::ByBlock) {
    Attr.LStyle = in.LStyle;
    if (Attr.LStyle == LineStyle::ByPen) Attr.LStyle = static_cast<std::uint16_t>(pen.LineType);
    else if (Attr.LStyle == LineStyle::ByLayer) Attr.LStyle = static_cast<std::uint16_t>(layer.LineType);
  }
}

std::uint8_t JwwPenStyleOf(const TJwwWriteState& S, const TCadAttr& Attr) {
  std::int32_t t = Attr.LStyle;
  if (t == LineStyle::ByPen) t = S.Env->Pens[Attr.PenNo].LineType;
  else if (t == LineStyle::ByLayer) t = S.Env->Layers[Attr.Layer].LineType;
  switch (t) {
    case 0: return 9;
    case 1: return 1;
    case 2: return 3;
    case 3: return 2;
    case 4: return 5;
    case 5: return 7;
    case LineStyle::Auxiliary: return 9;
    default: return 1;
  }
}

namespace {

// The first SXF colour a file may define itself, and the last; the reader's pen colour
// of SXF colour n is 100 + n.
constexpr int FirstOwnSxfColour = 17, LastSxfColour = 256;
constexpr std::uint16_t SxfPenColourBase = 100;

// Negative values are system colours and are looked up first. Dropping the top byte makes equal
// colours compare equal, which the colour map's keys rely on.
std::int32_t PlainRgb(std::int32_t Colour) { return (Colour < 0 ? SystemColorToRgb(Colour) : Colour) & 0xFFFFFF; }

// The sum of squared channel differences: 0000FF against 00FF00 gives 255² + 255² = 130050.
std::int64_t ColourDistance(std::int32_t A, std::int32_t B) {
  std::int64_t d = 0;
  for (int shift : {0, 8, 16}) {
    const std::int64_t a = (A >> shift) & 0xFF, b = (B >> shift) & 0xFF;
    d += (a - b) * (a - b);
  }
  return d;
}

}  // namespace

// Picks the colour to show, then a pen number for it: an equal pen from 1 to 9, else a new SXF
// colour, else the nearest of those nine. The answer is remembered per colour, so one colour gets
// the same pen throughout the file and uses at most one SXF slot.
std::uint16_t JwwPenColourOf(TJwwWriteState& S, const TCadAttr& Attr) {
  const TDrawData& env = *S.Env;
  std::uint8_t source = UseSw::Pen;
  if (S.ColourDisplayMode == 2) source = UseSw::Layer;
  else if (S.ColourDisplayMode == 3 && (Attr.LineUseColSw == UseSw::Layer || Attr.LineUseColSw == UseSw::Own))
    source = Attr.LineUseColSw;
  std::int32_t colour = 0;
  // A piece of a dimension goes in the colour it is shown and printed in.
  const bool dimension = DimensionShownColour(Attr, colour);
  if (!dimension && source == UseSw::Pen) {
    // Pens 1 to 9 are the file's own pens, whose colours the header carries.
    if (Attr.PenNo >= 1 && Attr.PenNo <= 9) return Attr.PenNo;
    if (Attr.PenNo == 0) return 1;
    colour = env.Pens[Attr.PenNo].Color;
  } else if (!dimension) {
    colour = source == UseSw::Layer ? env.Layers[Attr.Layer].Color : Attr.LineCol;
  }
  colour = PlainRgb(colour);
  const auto known = S.OwnColourPens.find(colour);
  if (known != S.OwnColourPens.end()) return known->second;
  std::uint16_t pen = 0;
  for (std::uint16_t k = 1; k <= 9 && pen == 0; ++k)
    if (PlainRgb(env.Pens[k].Color) == colour) pen = k;
  // An empty offset list means WriteSxfTables has not run, so there would be no table entry to
  // fill in later.
  if (pen == 0 && S.Version >= 420 && !S.SxfPrinterColourAt.empty() &&
      FirstOwnSxfColour + static_cast<int>(S.OwnColours.size()) <= LastSxfColour) {
    // The first own colour becomes SXF colour 17, pen 117, and the last 256, pen 356, which leaves
    // room for 240.
    pen = static_cast<std::uint16_t>(SxfPenColourBase + FirstOwnSxfColour + S.OwnColours.size());
    S.OwnColours.push_back(colour);
  }
  if (pen == 0) {
    std::int64_t best = INT64_MAX;
    for (std::uint16_t k = 1; k <= 9; ++k) {
      const std::int64_t d = ColourDistance(colour, PlainRgb(env.Pens[k].Color));
      // The strict comparison lets the lowest pen number win a tie.
      if (d < best) best = d, pen = k;
    }
  }
  S.OwnColourPens.emplace(colour, pen);
  return pen;
}

// Call this after the last element has been written, since colours are still being added until
// then.
void FillJwwOwnColours(TJwwWriteState& S) {
  for (std::size_t i = 0; i < S.OwnColours.size(); ++i) {
    const std::size_t n = FirstOwnSxfColour + i;
    std::uint8_t b[4];
    const std::uint32_t c = static_cast<std::uint32_t>(S.OwnColours[i]);
    for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(c >> (8 * k));
    // Screen entries are two 32-bit fields, so colour 17 lies 136 bytes into the table. Printer
    // entries contain names of varying length and need their recorded offsets.
    S.FileStream.PutAt(S.SxfScreenPensAt + 8 * n, b, 4);
    S.FileStream.PutAt(S.SxfPrinterColourAt[n], b, 4);
  }
}

// Stores the width in hundredths of a millimetre, so 0.25 becomes 25 and 655.35 is the largest
// that fits. A switch not handled here gives 0.
void SetCDataPenWidth(const TJwwWriteState& S, TCData& A, const TCadAttr& Attr) {
  double width = 0;
  switch (Attr.LineUseWidthSw) {
    case UseSw::Own: width = Attr.LineWidth; break;
    // Pens 1 to 8 keep the width JWW gives them.
    case UseSw::Pen: width = Attr.PenNo > 8 ? S.Env->Pens[Attr.PenNo].Width : 0; break;
    case UseSw::Layer: width = S.Env->Layers[Attr.Layer].Width; break;
    default: break;
  }
  // Runs of elements often share a width; a repeat reuses the code that already passed the range
  // check.
  if (width == S.LastPenWidth) {
    A.PenWidth = S.LastPenWidthCode;
    return;
  }
  const std::int64_t w = RoundHalfUp(width * 100);
  if (w < 0 || w > 65535) throw TJwwWriteError("JWW: 線幅 " + std::to_string(width) + " mm は書き込めません");
  A.PenWidth = static_cast<std::uint16_t>(w);
  S.LastPenWidth = width;
  S.LastPenWidthCode = A.PenWidth;
}

namespace {

struct TSxfLineTypeRow {
  const char* Name;
  std::uint32_t Pattern, Dots, Printer;
  std::vector<double> Segments;
};

const std::vector<TSxfLineTypeRow>& SxfLineTypeRows() {
  static const std::vector<TSxfLineTypeRow> rows = {
      {"continuous", 0xFFFFFFFF, 32, 10, {}},
      {"dashed", 0xFE3FFE3F, 16, 15, {6, 1.5}},
      {"dashed spaced", 0xF00FF00F, 16, 24, {6, 6}},
      {"long dashed dotted", 0xFFFBBFFF, 32, 15, {12, 1.5, 0.25, 1.5}},
      {"long dashed double-dotted", 0xFFEEEFFF, 32, 17, {12, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"long dashed triplicate-dotted", 0xFFBBBBFF, 32, 19, {12, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"dotted", 0x10101010, 8, 7, {0.25, 1.5}},
      {"chain", 0xFFFDBFFF, 8, 19, {12, 1.5, 3.5, 1.5}},
      {"chain double dash", 0xFFF6DFFF, 32, 24, {12, 1.5, 3.5, 1.5, 3.5, 1.5}},
      {"dashed dotted", 0xFFE083FF, 32, 9, {6, 1.5, 0.25, 1.5}},
      {"double-dashed dotted", 0xFC7FF11F, 32, 17, {6, 1.5, 6, 1.5, 0.25, 1.5}},
      {"dashed double-dotted", 0xFF8421FF, 32, 11, {6, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"double-dashed double-dotted", 0xF8FF888F, 32, 19, {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"dashed triplicate-dotted", 0xFE10843F, 32, 13, {6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"double-dashed triplicate-dotted", 0xF9FF249F, 32, 20, {6, 1.5, 6, 1.5, 0.25, 1.5, 0.25, 1.5, 0.25, 1.5}},
      {"undefined", 0xFFFFFFFF, 32, 10, {}},
  };
  return rows;
}

struct TSxfPenRow {
  const char* Name;
  std::uint32_t Colour;
};

// Colours hold red in the low byte, so red is 0000FF and blue FF0000. The array index is the SXF
// colour number.
constexpr TSxfPenRow SxfPenRows[18] = {
    {"", 0x000000},          {"black", 0x000000},     {"red", 0x0000FF},      {"green", 0x00FF00},
    {"blue", 0xFF0000},      {"yellow", 0x00FFFF},    {"magenta", 0xFF00FF},  {"cyan", 0xFFFF00},
    {"white", 0xFFFFFF},     {"deeppink", 0x8000C0},  {"brown", 0x4080C0},    {"orange", 0x0080FF},
    {"lightgreen", 0x80C080}, {"lightblue", 0xFF8000}, {"lavender", 0xFF4080}, {"lightgray", 0xC0C0C0},
    {"darkgray", 0x808080},  {"", 0xC0C0C0},
};

constexpr std::uint32_t SxfDefaultColour = 0xC0C0C0;
constexpr std::uint32_t SxfDefaultWidth = 18;
constexpr double SxfDefaultRadius = 1800.0;
constexpr int SxfPenEntries = 257;  // SXF colours 0..256

}  // namespace

void WriteSxfTables(TJwwWriteState& S) {
  // The tables are built afresh for every file: nothing a JWW read left behind enters.
  std::array<TJWWLType4, JwwSxfLineTypeCount> types{};
  for (int i = 1; i < JwwSxfLineTypeCount; ++i) types[i].Bits = {0, 16, 1, 10};
  const auto& rows = SxfLineTypeRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Row 0, continuous, becomes line type 1; type 0 gets no row. Types beyond the rows keep the
    // default bits set above.
    TJWWLType4& t = types[i + 1];
    t.Name = rows[i].Name;
    t.Bits = {rows[i].Pattern, rows[i].Dots, 1, rows[i].Printer};
    t.SegmentCount = static_cast<std::uint32_t>(rows[i].Segments.size());
    for (std::size_t k = 0; k < rows[i].Segments.size(); ++k) t.Segments[k] = rows[i].Segments[k];
  }
  TJwwBytes& f = S.FileStream;
  S.SxfScreenPensAt = f.Size();
  for (int i = 0; i < SxfPenEntries; ++i) {
    f.U32(SxfDefaultColour);
    f.U32(SxfDefaultWidth);
  }
  S.SxfPrinterColourAt.assign(SxfPenEntries, 0);
  for (int i = 0; i < SxfPenEntries; ++i) {
    const bool named = i < 18;
    f.CString(named ? SxfPenRows[i].Name : "");
    // Taken after the name and before the colour, so that it points at exactly the four bytes to
    // be patched.
    S.SxfPrinterColourAt[static_cast<std::size_t>(i)] = f.Size();
    f.U32(named ? SxfPenRows[i].Colour : SxfDefaultColour);
    f.U32(SxfDefaultWidth);
    f.F64(SxfDefaultRadius);
  }
  for (const TJWWLType4& t : types) {
    f.U32(t.Bits.Pattern);
    f.U32(t.Bits.UnitDots);
    f.U32(t.Bits.Pitch);
    f.U32(t.Bits.PrinterPitch);
  }
  for (const TJWWLType4& t : types) {
    f.CString(t.Name);
    f.U32(t.SegmentCount);
    // Every segment slot is written, used or not, which keeps the numeric part of each entry the
    // same size; the count tells how many are meant.
    for (double d : t.Segments) f.F64(d);
  }
}
