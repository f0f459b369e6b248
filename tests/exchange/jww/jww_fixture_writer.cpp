/*
 * Builds in memory the JWW, JWC and JWK files the tests read, along with a gzip stream and a small
 * bitmap. A spec struct starts with plain defaults, a test changes the fields it cares about, and
 * the functions append the bytes in file order to a TFixtureBytes. TJwwWriter writes the header
 * first and then what the caller asks for: a count, that many objects, a count of definitions and,
 * from version 700, the pictures. It checks neither the order nor the counts. The JWC and JWK
 * builders share their record functions and differ in the order of the parts.
 */
#include "jww_fixture_writer.h"

#include <zlib.h>

#include <cstring>

namespace kvtest {

// Writes the bits of the double unchanged, low half first. 1.0 has the bits 0x3FF0000000000000 and
// goes out as 0 and then 0x3FF00000. The memcpy gets at the bits without breaking the aliasing
// rules.
void TFixtureBytes::F64(double V) {
  std::uint64_t u;
  std::memcpy(&u, &V, 8);
  U32(static_cast<std::uint32_t>(u));
  U32(static_cast<std::uint32_t>(u >> 32));
}

// The bits are copied, not converted: 1.0f is written as 0x3F800000, where a cast would write 1.
void TFixtureBytes::F32(float V) {
  std::uint32_t u;
  std::memcpy(&u, &V, 4);
  U32(u);
}

// The length is in bytes, not characters. Up to 254 it takes one byte; 255 is the mark for the
// long form, so a string of 255 bytes already needs 0xFF and a 16-bit length. S must fit that
// 16-bit length.
void TFixtureBytes::CString(const std::string& S) {
  if (S.size() < 255) {
    U8(static_cast<std::uint32_t>(S.size()));
  } else {
    U8(0xFF);
    U16(static_cast<std::uint32_t>(S.size()));
  }
  Raw(S);
}

// 0xFFFF marks the long form and so cannot be a short count: 65534 takes two bytes, 65535 takes
// six.
void TFixtureBytes::Count(std::uint32_t N) {
  if (N < 0xFFFF) {
    U16(N);
  } else {
    U16(0xFFFF);
    U32(N);
  }
}

// --- JWW header ---

TJwwHeaderSpec::TJwwHeaderSpec() {
  // The defaults let a test recognise where a value came from: a scale of 1 leaves coordinates
  // alone, each layer name holds its number, and style n has width and height n.
  GroupScales.fill(1.0);
  LayerStates.fill(2);
  for (int i = 0; i < 256; ++i) LayerNames[static_cast<std::size_t>(i)] = "L" + std::to_string(i);
  for (int i = 1; i <= 10; ++i) TextStyles[static_cast<std::size_t>(i)] = {double(i), double(i), 0.5};
  // Pen 5 gets 0x050505, so a colour in a record tells which pen it was taken from.
  for (int i = 0; i < 10; ++i) ScreenPens[static_cast<std::size_t>(i)] = 0x010101 * i;
}

namespace {

// Each record is four 32-bit values, 16 bytes. The header holds two runs of them, 8 and 4 records
// long.
void LineTypeRecords(TFixtureBytes& B, int N) {
  for (int i = 0; i < N; ++i) {
    B.U32(0x99999999u);
    B.U32(4);
    B.U32(1);
    B.U32(10);
  }
}

// The part of the header that exists from version 420 on. Its size varies only with the names; the
// tables always have 257 colours (100 to 356) and 33 line types, and entries the spec leaves out
// get fillers.
void SxfFields(TFixtureBytes& B, const TJwwHeaderSpec& H) {
  for (int i = 100; i <= 356; ++i) {
    const auto it = H.SxfScreenPens.find(i);
    B.I32(it == H.SxfScreenPens.end() ? 0 : it->second);
    B.U32(1);
  }
  for (int i = 100; i <= 356; ++i) {
    B.CString("");
    B.U32(0);
    B.U32(1);
    B.F64(0.5);
  }
  // Sorts the given types into their slots and leaves null where there is none. Index must lie in
  // 0 to 32; of two types with the same Index the later one wins.
  std::array<const TJwwSxfLineTypeSpec*, 33> types{};
  for (const TJwwSxfLineTypeSpec& t : H.SxfLineTypes) types[static_cast<std::size_t>(t.Index)] = &t;
  for (const TJwwSxfLineTypeSpec* t : types) {
    // A slot without a type gets a pattern with all bits set, which stands for no pattern.
    B.U32(t ? t->Pattern : 0xFFFFFFFFu);
    B.U32(t ? t->UnitDots : 0);
    B.U32(1);
    B.U32(10);
  }
  for (const TJwwSxfLineTypeSpec* t : types) {
    B.CString(t ? t->Name : "");
    B.U32(t ? static_cast<std::uint32_t>(t->Segments.size()) : 0);
    // Ten lengths are written whatever the count before them says, with zeros after the last
    // segment. A type can therefore hold at most ten.
    for (std::size_t i = 0; i < 10; ++i) B.F64(t && i < t->Segments.size() ? t->Segments[i] : 0.0);
  }
}

}  // namespace

// The header has no field names or offsets, so one value too many or too few shifts everything
// after it, including the objects. The version decides which parts exist: two doubles from 300 on,
// the SXF tables from 420 on, and shorter view records for 230.
std::string JwwHeaderBytes(const TJwwHeaderSpec& H) {
  TFixtureBytes B;
  B.Raw("JwwData.");
  B.U32(H.Version);
  B.CString(H.Memo);
  B.U32(H.PaperCode);
  B.U32(0);  // write layer group
  for (int g = 0; g < 16; ++g) {
    B.U32(2);
    B.U32(0);
    B.F64(H.GroupScales[static_cast<std::size_t>(g)]);
    B.U32(0);
    for (int l = 0; l < 16; ++l) {
      // Layer states lie in one array, sixteen to a group: layer 2 of group 3 is entry 3 * 16 + 2
      // = 50.
      B.U32(H.LayerStates[static_cast<std::size_t>(g * 16 + l)]);
      B.U32(0);
    }
  }
  for (int i = 0; i < 21; ++i) B.U32(0);
  B.F64(0); B.F64(0); B.F64(1); B.U32(0);                       // printing
  B.U32(H.GridMode); B.F64(15); B.F64(H.GridPitchX); B.F64(H.GridPitchY);
  B.F64(H.GridOriginX); B.F64(H.GridOriginY);
  for (const std::string& n : H.LayerNames) B.CString(n);
  for (int i = 0; i < 16; ++i) B.CString("G" + std::to_string(i));
  B.F64(0); B.F64(35); B.U32(0); B.F64(0);                      // shadow
  if (H.Version >= 300) { B.F64(0); B.F64(0); }                 // sky
  B.U32(0);                                                     // 2.5D unit
  for (int i = 0; i < 6; ++i) B.F64(1);                         // view
  // Version 230 has four records of 24 bytes here. The later versions have eight of 28 bytes, each
  // with an extra 32-bit value, and two more of that size behind them.
  const bool old = H.Version == 230;
  for (int i = 0; i < (old ? 4 : 8); ++i) {
    B.F64(1); B.F64(0); B.F64(0);
    if (!old) B.U32(0xFFFFFFFFu);
  }
  if (!old)
    for (int i = 0; i < 2; ++i) { B.F64(0); B.F64(0); B.F64(0); B.U32(0); }
  for (int i = 0; i < 11; ++i) B.F64(0);                        // line spacings
  for (int i = 0; i < 10; ++i) { B.I32(H.ScreenPens[static_cast<std::size_t>(i)]); B.U32(1); }
  for (int i = 0; i < 10; ++i) { B.U32(0); B.U32(1); B.F64(0.5); }  // printer pens
  LineTypeRecords(B, 8);
  for (int i = 0; i < 25; ++i) B.U32(1);                        // random lines
  LineTypeRecords(B, 4);
  for (int i = 0; i < 16; ++i) B.U32(0);                        // switches
  for (int i = 0; i < 9; ++i) B.F64(0);                         // last sizes
  B.U32(0); B.U32(0);                                           // solid colours
  if (H.Version >= 420) SxfFields(B, H);
  // Styles are numbered 1 to 10, so entry 0 of TextStyles never reaches the file.
  for (int i = 1; i <= 10; ++i) {
    const auto& s = H.TextStyles[static_cast<std::size_t>(i)];
    B.F64(s[0]); B.F64(s[1]); B.F64(s[2]); B.U32(static_cast<std::uint32_t>(i));
  }
  B.F64(3); B.F64(3); B.F64(0.5); B.U32(2); B.U32(3);           // current text
  B.F64(5); B.F64(0);                                           // text tidy
  B.U32(0);
  for (double v : {-1.0, 0.0, 1.0, -1.0, 0.0, 1.0}) B.F64(v);   // text offsets
  return B.Data;
}

// --- JWW objects ---

TJwwWriter::TJwwWriter(const TJwwHeaderSpec& Header) : Version(Header.Version) { B.Raw(JwwHeaderBytes(Header)); }

// Writes the class mark in front of an object, in the manner of an MFC archive. A class is spelled
// out once and later named by its index. Classes and objects share one numbering: if a new class
// takes index n, its first object takes n + 1, and the next object of that class is written as
// 0x8000 | n and takes n + 2.
void TJwwWriter::Tag(const std::string& Class) {
  const auto it = Classes.find(Class);
  if (it == Classes.end()) {
    B.U16(0xFFFF);
    B.U16(300);
    B.U16(static_cast<std::uint32_t>(Class.size()));
    B.Raw(Class);
    Classes[Class] = MapIndex++;
  } else if (it->second < 0x7FFF) {
    // 0x7FFF is the mark for the long form, so only indexes below it fit here; from 0x7FFF on, the
    // index takes 32 bits. A file with tens of thousands of objects before a new class gets there.
    B.U16(0x8000 | it->second);
  } else {
    B.U16(0x7FFF);
    B.U32(0x80000000u | it->second);
  }
  // Counted for known classes too. Without it the next new class would get too low an index, and
  // later references to it would point at the wrong entry.
  ++MapIndex;  // the object
}

void TJwwWriter::Attr(const TJwwAttrSpec& A) {
  B.I32(A.Group);
  B.U8(A.PenStyle);
  B.U16(A.PenColor);
  // The pen width is missing in versions 230 and 300 only; writing it there would shift the layer
  // and whatever follows by two bytes.
  if (Version != 230 && Version != 300) B.U16(A.PenWidth);
  B.U16(A.Layer);
  B.U16(A.LayerGroup);
  B.U16(A.Flags);
}

// Writes no class mark, so that Dimension can put the same fields inside its own object. TenFields
// and MojiFields work the same way.
void TJwwWriter::SenFields(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2) {
  Attr(A);
  B.F64(X1); B.F64(Y1); B.F64(X2); B.F64(Y2);
}

void TJwwWriter::TenFields(const TJwwAttrSpec& A, double X, double Y, std::int32_t Code, double Angle, double Scale) {
  Attr(A);
  B.F64(X); B.F64(Y);
  B.U32(0);
  // Code, angle and scale are dropped without notice for another pen style or for version 230, so
  // a point meant to carry a code needs PenStyle 100.
  if (Version >= 300 && A.PenStyle == 100) {
    B.I32(Code);
    B.F64(Angle);
    B.F64(Scale);
  }
}

void TJwwWriter::MojiFields(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2, const std::string& Text,
                            std::uint32_t Style, double Width, double Height, double Spacing, const std::string& Font) {
  Attr(A);
  B.F64(X1); B.F64(Y1); B.F64(X2); B.F64(Y2);
  B.U32(Style);
  B.F64(Width); B.F64(Height); B.F64(Spacing);
  B.F64(0);
  // The font comes before the text in the file, the reverse of the parameter order.
  B.CString(Font);
  B.CString(Text);
}

void TJwwWriter::Line(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2) {
  Tag("CDataSen");
  SenFields(A, X1, Y1, X2, Y2);
}

// Angles are in radians, and Sweep is the extent from Start, not the end angle. Negative values
// run clockwise.
void TJwwWriter::Arc(const TJwwAttrSpec& A, double CX, double CY, double R, double Start, double Sweep, double Tilt,
                     double Flatness, std::uint32_t Full) {
  Tag("CDataEnko");
  Attr(A);
  for (double v : {CX, CY, R, Start, Sweep, Tilt, Flatness}) B.F64(v);
  B.U32(Full);
}

void TJwwWriter::Point(const TJwwAttrSpec& A, double X, double Y, std::int32_t Code, double Angle, double Scale) {
  Tag("CDataTen");
  TenFields(A, X, Y, Code, Angle, Scale);
}

void TJwwWriter::Text(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2, const std::string& Text,
                      std::uint32_t Style, double Width, double Height, double Spacing, const std::string& Font) {
  Tag("CDataMoji");
  MojiFields(A, X1, Y1, X2, Y2, Text, Style, Width, Height, Spacing, Font);
}

// V holds four corners or, for a circle solid, its centre, radius and angles; it is written as
// given. Color goes out for pen colour 10 only, since a reader expects those four bytes in no
// other case.
void TJwwWriter::Solid(const TJwwAttrSpec& A, const std::array<double, 8>& V, std::uint32_t Color) {
  Tag("CDataSolid");
  Attr(A);
  for (double v : V) B.F64(v);
  if (A.PenColor == 10) B.U32(Color);
}

void TJwwWriter::Insert(const TJwwAttrSpec& A, double X, double Y, double SX, double SY, double Rotation,
                        std::uint32_t Number) {
  Tag("CDataBlock");
  Attr(A);
  for (double v : {X, Y, SX, SY, Rotation}) B.F64(v);
  B.U32(Number);
}

// One object with a line and a text inside it, which carry no class marks, so the whole dimension
// takes a single object index.
void TJwwWriter::Dimension(const TJwwAttrSpec& A, double X1, double Y1, double X2, double Y2, const std::string& Text,
                           std::uint16_t SxfMode) {
  Tag("CDataSunpou");
  Attr(A);
  SenFields(A, X1, Y1, X2, Y2);
  MojiFields(A, X1, Y1 + 1, X2, Y2 + 1, Text, 1, 2, 2, 0, "ＭＳ ゴシック");
  // Before version 420 a dimension ends with its text. The mode, the two further lines and the
  // four points exist only from then on.
  if (Version < 420) return;
  B.U16(SxfMode);
  SenFields(A, X1, Y1 - 5, X1, Y1);
  SenFields(A, X2, Y2 - 5, X2, Y2);
  for (int i = 0; i < 4; ++i) {
    // The copy gets pen style 100 so that TenFields writes the point code. The points alternate
    // between the two ends: 0 and 2 at X1, 1 and 3 at X2.
    TJwwAttrSpec p = A;
    p.PenStyle = 100;
    TenFields(p, i % 2 ? X2 : X1, Y1, 3, 0, 1);
  }
}

// Writes only the head of a definition. The caller must follow it with exactly Contents objects,
// or the next definition is read from the wrong place.
void TJwwWriter::Definition(std::uint32_t Number, const std::string& Name, std::uint32_t Contents) {
  Tag("CDataList");
  Attr(TJwwAttrSpec());
  B.U32(Number);
  B.U32(1);
  B.U32(0);
  B.CString(Name);
  B.Count(Contents);
}

// An empty list still writes its count of 0. Each entry is a name, a 32-bit size and the raw
// bytes.
void TJwwWriter::Pictures(const std::vector<std::pair<std::string, std::string>>& Entries) {
  B.U32(static_cast<std::uint32_t>(Entries.size()));
  for (const auto& e : Entries) {
    B.CString(e.first);
    B.U32(static_cast<std::uint32_t>(e.second.size()));
    B.Raw(e.second);
  }
}

// Makes a file of any size with predictable contents: object i starts at x = i and lies on layer i
// % 16. With texts, each i ending in 9 is a text, so 100 objects are 90 lines and 10 texts.
std::string JwwManyLines(std::uint32_t Version, std::uint32_t N, bool WithTexts) {
  TJwwHeaderSpec h;
  h.Version = Version;
  TJwwWriter w(h);
  w.Count(N);
  TJwwAttrSpec a;
  for (std::uint32_t i = 0; i < N; ++i) {
    a.Layer = static_cast<std::uint16_t>(i % 16);
    if (WithTexts && i % 10 == 9)
      w.Text(a, i, 0, i + 10, 0, "文字" + std::to_string(i));
    else
      w.Line(a, i, 0, i + 1, 10.5);
  }
  w.Count(0);
  if (Version >= 700) w.Pictures({});
  return w.Bytes();
}

std::string Gzip(const std::string& Data) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound needs the initialised stream. With room for the worst case, a single deflate call
  // with Z_FINISH can complete the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(Data.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  z.avail_in = static_cast<uInt>(Data.size());
  z.next_out = reinterpret_cast<Bytef*>(&out[0]);
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  // Cuts off the unused room; otherwise zero bytes would follow the gzip trailer.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A bitmap of 2 by 1 pixels at 24 bits. The two headers take 14 + 40 = 54 bytes, which is also the
// offset of the pixels, and the file has 54 + 8 = 62.
std::string TinyBmp() {
  TFixtureBytes b;
  const std::uint32_t rowBytes = 8;  // 2 pixels * 3 bytes, padded to 4
  b.Raw("BM");
  b.U32(54 + rowBytes);
  b.U32(0);
  b.U32(54);
  b.U32(40);
  b.I32(2);
  b.I32(1);
  b.U16(1);
  b.U16(24);
  b.U32(0);
  b.U32(rowBytes);
  b.I32(2835);
  b.I32(2835);
  b.U32(0);
  b.U32(0);
  // The length is given because the data contains zero bytes, where a plain C string would stop.
  b.Raw(std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8));
  return b.Data;
}

// --- JWC and JWK ---

TJwcSpec::TJwcSpec() {
  GroupScales.fill(1.0);
  States1.fill(1);
  States2.fill(1);
  for (int i = 0; i < 256; ++i) LayerNames[static_cast<std::size_t>(i)] = "N" + std::to_string(i);
  for (int i = 0; i < 16; ++i) GroupNames[static_cast<std::size_t>(i)] = "Group" + std::to_string(i);
  for (int i = 0; i <= 10; ++i) {
    // The three tables differ for each style: style 3 has 35, 36 and 3. A reader that mixes up
    // tables or rows gets a visibly wrong number.
    Styles[0][static_cast<std::size_t>(i)] = static_cast<std::int16_t>(10 * i + 5);
    Styles[1][static_cast<std::size_t>(i)] = static_cast<std::int16_t>(10 * i + 6);
    Styles[2][static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i);
  }
}

namespace {

// Sets the length to exactly N: a shorter string is filled and a longer one is cut, so the parts
// after it keep their offsets.
std::string Padded(std::string S, std::size_t N, char Fill) {
  S.resize(N, Fill);
  return S;
}

// Angles are stored as degrees times 65536, rounded: 90 becomes 5898240. Degrees must not be
// negative, as the result is unsigned.
void Angle65536(TFixtureBytes& B, double Degrees) { B.U32(static_cast<std::uint32_t>(Degrees * 65536 + 0.5)); }

// 22 bytes a record: four floats and six single bytes.
void LineRecords(TFixtureBytes& B, const std::vector<TJwcLineSpec>& Lines) {
  for (const TJwcLineSpec& l : Lines) {
    B.F32(l.X1); B.F32(l.Y1); B.F32(l.X2); B.F32(l.Y2);
    B.U8(l.Type); B.U8(l.Pen); B.U8(l.Layer); B.U8(0); B.U8(l.Run); B.U8(0);
  }
}

void ArcRecords(TFixtureBytes& B, const std::vector<TJwcArcSpec>& Arcs) {
  for (const TJwcArcSpec& a : Arcs) {
    B.F32(a.CX); B.F32(a.CY); B.F32(a.R);
    B.U16(a.Flatness);
    Angle65536(B, a.StartDeg);
    Angle65536(B, a.EndDeg);
    Angle65536(B, a.TiltDeg);
    B.U8(a.Type); B.U8(a.Pen); B.U8(a.Layer); B.Zeros(3);
  }
}

// The text records and, in TextArea, the texts they point to.
void TextRecords(TFixtureBytes& B, const std::vector<TJwcTextSpec>& Texts, std::string& TextArea) {
  for (const TJwcTextSpec& t : Texts) {
    B.F32(t.X1); B.F32(t.Y1); B.F32(t.X2); B.F32(t.Y2);
    // The offset is the length of the area before this text is added, and a zero byte ends each
    // text. "ab" and "c" get the offsets 0 and 3. The caller has to write TextArea after the
    // records.
    B.U32(static_cast<std::uint32_t>(TextArea.size()));
    B.U8(t.Style); B.U8(t.Layer); B.U8(t.Flags); B.U8(0);
    TextArea += t.Text;
    TextArea += '\0';
  }
}

void PointRecords(TFixtureBytes& B, const std::vector<TJwcPointSpec>& Points) {
  for (const TJwcPointSpec& p : Points) {
    B.F32(p.X); B.F32(p.Y); B.U8(p.Layer); B.U8(p.Pen); B.Zeros(2);
  }
}

// Readers find these values by their place between the commas: 1 to 4 are the counts, 10 the
// scale, 12 the paper size and 31 the resolution. The fillers in between keep the places right.
// What goes beyond 200 bytes is cut off.
std::string FirstArea(const TJwcSpec& S) {
  std::string a = std::to_string(S.Lines.size()) + "," + std::to_string(S.Arcs.size()) + "," +
                  std::to_string(S.Texts.size()) + "," + std::to_string(S.Points.size());
  for (int i = 5; i <= 9; ++i) a += ",0";
  a += "," + S.Scale + ",0," + std::to_string(S.PaperSize) + ",0,0";
  for (int i = 15; i <= 30; ++i) a += ",k" + std::to_string(i);
  a += "," + std::to_string(S.Resolution);
  return Padded(a, 200, ' ');
}

}  // namespace

// The parts up to the tables have fixed sizes: the head takes 200 bytes, the first text area
// starts at 200 and the second at 600, and the binary tables begin at 800.
std::string JwcBytes(const TJwcSpec& S) {
  TFixtureBytes B;
  std::string head = Padded("jw_cad(c)data.......", 40, ' ');
  // Byte 22 lies in the padding behind the signature and tells how the group scales are stored. It
  // must agree with the choice made for them below, since floats take four bytes and integers two.
  head[22] = S.FloatForm ? 'f' : 'i';
  B.Raw(head);
  B.Raw(Padded(S.Memo, 64, ' '));
  B.Zeros(96);
  B.Raw(FirstArea(S));
  B.Zeros(200);
  std::string second = "0000:0000,0000:0000";
  for (int i = 0; i < 22; ++i) second += ",x" + std::to_string(i);
  B.Raw(Padded(second, 200, ' '));
  for (int i = 0; i <= 100; ++i) B.F32(static_cast<float>(i));
  for (int i = 0; i <= 100; ++i) B.F32(static_cast<float>(2 * i));
  B.Zeros(101 + 22);
  for (const auto& table : S.Styles)
    for (std::int16_t v : table) B.I16(v);
  for (double g : S.GroupScales) {
    if (S.FloatForm)
      B.F32(static_cast<float>(g));
    else
      B.I16(static_cast<std::int16_t>(g));
  }
  B.Zeros(16);
  for (std::uint8_t v : S.States1) B.U8(v);
  B.Zeros(16);
  for (std::uint8_t v : S.States2) B.U8(v);
  B.Zeros(16);
  LineRecords(B, S.Lines);
  ArcRecords(B, S.Arcs);
  std::string area;
  // Fills area as well as the records, so it must run before area is written.
  TextRecords(B, S.Texts, area);
  B.Raw(area);
  PointRecords(B, S.Points);
  // Names have fixed widths, 8 bytes for layers and 16 for groups. A name that fills its width has
  // no zero byte at the end.
  for (const std::string& n : S.LayerNames) B.Raw(Padded(n.substr(0, 8), 8, '\0'));
  for (const std::string& n : S.GroupNames) B.Raw(Padded(n.substr(0, 16), 16, '\0'));
  return B.Data;
}

// Has no tables of scales, states or names: the records follow the 400 bytes of head and counts
// directly. Points come before texts here, in the counts and in the records, while a JWC file has
// them the other way round.
std::string JwkBytes(const TJwkSpec& S) {
  TFixtureBytes B;
  B.Raw(Padded("jw_cad(c)sym........", 40, ' '));
  B.Raw(Padded(S.Memo, 64, ' '));
  B.Zeros(96);
  std::string a = std::to_string(S.Lines.size()) + "," + std::to_string(S.Arcs.size()) + "," +
                  std::to_string(S.Points.size()) + "," + std::to_string(S.Texts.size()) + ",0,0,0,1.5,0";
  B.Raw(Padded(a, 200, ' '));
  LineRecords(B, S.Lines);
  ArcRecords(B, S.Arcs);
  PointRecords(B, S.Points);
  std::string area;
  TextRecords(B, S.Texts, area);
  B.Raw(area);
  return B.Data;
}

}  // namespace kvtest
