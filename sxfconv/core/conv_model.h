#pragma once
// The SXF converters' in-memory drawing: plain fixed-size records in the order of the
// drawing program's entity record and tables, texts in fixed-length buffers, tables
// indexed by number. Both converter libraries (p21 and sfc) hold one drawing of these
// while they convert, in either direction.
//
// Record arrays are 1-based (element 0 exists and is unused) with the count beside the
// storage; they grow by ConvGrowCapacity.
//
// A text's two sizes are the drawing program's: `height` under code 41 (the character
// height) and `charWidth` under code 42, so that an SXF text's height opens as its height.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sxfconv {

// A text in a buffer of N bytes at most. Longer texts are cut at a character boundary,
// so a Shift-JIS lead byte never stands alone at the end.
template <std::size_t N>
class ConvText {
public:
  ConvText() { Bytes[0] = 0; }
  ConvText(const std::string& S) { Set(S); }  // NOLINT: assigned like a string
  void Set(const std::string& S) { Set(S.data(), S.size()); }
  void Set(const char* S, std::size_t Len);
  std::string Str() const { return std::string(Bytes.data(), Length); }
  const char* CStr() const { return Bytes.data(); }
  std::size_t Size() const { return Length; }
  bool Empty() const { return Length == 0; }
  bool operator==(const ConvText& O) const { return Str() == O.Str(); }
  static constexpr std::size_t Capacity = N;

private:
  std::array<char, N + 1> Bytes;
  std::size_t Length = 0;
};

// The number of bytes of S[0..Len) that a buffer of Max bytes keeps without splitting
// a double-byte character (the text ends at its first zero byte too).
std::size_t SjisCutLength(const char* S, std::size_t Len, std::size_t Max);

template <std::size_t N>
void ConvText<N>::Set(const char* S, std::size_t Len) {
  Length = SjisCutLength(S, Len, N);
  if (Length > 0) std::memcpy(Bytes.data(), S, Length);
  Bytes[Length] = 0;
}

// Element kinds.
namespace ConvKind {
constexpr std::uint8_t Point = 0;
constexpr std::uint8_t Line = 1;
constexpr std::uint8_t Circle = 2;  // circle or ellipse
constexpr std::uint8_t Arc = 3;     // circular or elliptic arc
constexpr std::uint8_t Text = 4;
constexpr std::uint8_t Vertex = 5;  // one vertex of a polyline or curve run
constexpr std::uint8_t Rectangle = 6;
constexpr std::uint8_t Oval = 7;
constexpr std::uint8_t Insert = 10;
constexpr std::uint8_t Kind11 = 11;
constexpr std::uint8_t Image = 20;
constexpr std::uint8_t Gap = 255;  // a slot the native file skipped; packing keeps it
}  // namespace ConvKind

// The kinds that carry the fill items (192, 104, 105, 195, 196, 198).
inline bool IsConvFillKind(std::uint8_t Kind) {
  return Kind == 2 || Kind == 4 || Kind == 5 || Kind == 10 || Kind == 20;
}

// Extents box.
struct ConvBox {
  std::uint8_t area = 0;      // 151
  std::uint8_t baseType = 0;  // 152: 1..9 column by column from the top left
  double baseX = 0, baseY = 0;      // 510, 520
  double originX = 0, originY = 0;  // 511, 521: left-bottom corner
  double width = 0, height = 0;     // 512, 522
  double angle = 0;                 // 530, radians
};

// Attribute block, handled as one unit. Native codes beside the fields.
struct ConvAttr {
  std::uint8_t area = 0;      // 153
  std::int32_t int1 = 0;      // 101
  double real1 = 0;           // 500
  std::uint8_t byte1 = 0;     // 154
  std::int32_t groupId = 0;   // 102
  std::int16_t short1 = 0;    // 350
  std::uint8_t styleBytes[5] = {0, 0, 0, 0, 0};  // 155..159; the first is 1 for italic
  std::int16_t short2 = 0;    // 351
  std::int16_t lineType = 0;  // 352 (older files: byte 190); 251 pen, 252 layer, 253 insert
  std::uint8_t pen = 0;       // 191
  std::uint8_t spare = 0;     // not carried
  std::uint8_t filled = 0;    // 192: 0 none, 1 solid, 2..7 hatch, 8..23 gradient, 24.. picture
  std::uint8_t layer = 0;     // 193
  std::int32_t lineColor = 0;  // 103, 0x00BBGGRR
  std::int32_t fillColor = 0;  // 104
  std::int32_t color3 = 0;     // 105
  std::uint8_t lineColorMode = 0;  // 194: 0 own, 1 pen, 2 layer, 3 insert
  std::uint8_t fillColorMode = 0;  // 195
  std::uint8_t color3Mode = 0;     // 196
  double lineWidth = 0;            // 501, millimetres
  std::uint8_t widthMode = 0;      // 197
  std::uint8_t opacity = 0;        // 198, percent
  std::int32_t select = 0;         // not carried: 1 once an extents item was read
  std::int32_t int2 = 0, int3 = 0; // run-time values
};

struct ConvPointGeo {
  double x, y, z;       // 10, 20, 30
  std::uint8_t marker;  // 160: 1..6, else 0
  double angle;         // 40
  double size;          // 50
};

// Lines, rectangles, ovals.
struct ConvLineGeo {
  double x1, y1, z1;  // 10, 20, 30
  double x2, y2, z2;  // 11, 21, 31
  std::uint8_t endFlag;             // 210
  std::uint8_t startMark, endMark;  // 160, 170
  double startMarkSize, endMarkSize;  // 50, 51
};

// Circles, ellipses, arcs.
struct ConvCircleGeo {
  double cx, cy, cz;            // 10, 20, 30
  double radius;                // 40
  double startAngle, endAngle;  // 41, 42
  std::uint8_t endFlag;             // 210
  std::uint8_t startMark, endMark;  // 160, 170
  double startMarkSize, endMarkSize;  // 50, 51
  double rotation;  // 43: tilt of the major axis
  double ratio;     // 44: minor to major; 0 or 1 a circle
};

struct ConvTextGeo {
  double x, y, z;   // 10, 20, 30
  double x2, y2;    // 11, 21
  double real46;    // 46
  std::uint8_t byte160;  // 160
  double real44, real45;  // 44, 45
  std::uint8_t byte170;   // 170
  std::uint8_t vertical;  // 171
  std::uint8_t baseType;  // 180: 1..9
  double height;     // 41
  double charWidth;  // 42
  double spacing;    // 43
  double angle;      // 40
  double real50;     // 50
  std::uint8_t flag1, flag2, flag3;  // 210, 211, 212
  std::int32_t fontId;  // 110: pool id of the font name
  std::int32_t textId;  // 111: pool id of the text
};

struct ConvVertexGeo {
  std::uint8_t vertexFlag;  // 160: 1 first, 0 middle, 2 or more last (4 closed and filled)
  std::uint8_t byte161, byte162;
  double x, y, z;        // 10, 20, 30
  double real40;         // 40
  double inX, inY;       // 11, 21
  double outX, outY;     // 12, 22
  double real13, real23;  // 13, 23
};

struct ConvInsertGeo {
  std::int32_t blockRef;  // 410
  double x, y;            // 10, 20
  double scaleX, scaleY;  // 40, 41
  std::int32_t count1, count2;  // 110, 120
  double pitch1, pitch2;        // 11, 21
};

struct ConvKind11Geo {
  std::int32_t ref;   // 410
  std::uint8_t flag;  // 210
  double d50, d10, d20, d30, d40;
};

struct ConvImageGeo {
  std::int32_t pictureId;  // 410
  std::uint8_t flag;       // 160
};

// The geometry, by kind: the record's kind says which member applies. A new one is
// all zero.
union ConvGeometry {
  ConvGeometry() { std::memset(static_cast<void*>(this), 0, sizeof *this); }
  ConvPointGeo point;
  ConvLineGeo line;      // also rectangle and oval
  ConvCircleGeo circle;  // also arc
  ConvTextGeo text;
  ConvVertexGeo vertex;
  ConvInsertGeo insert;
  ConvKind11Geo kind11;
  ConvImageGeo image;
};

// One drawing element. Give it its defaults with InitConvEntity.
struct ConvEntity {
  std::int32_t id = 0;       // 400; shared by the vertices of one run; 0 a dropped record
  std::int32_t blockId = 0;  // 401
  std::int32_t auxId = 0;    // 402, carried only when non-zero
  ConvBox box;
  std::uint8_t mark = 0;     // 250
  ConvAttr attr;
  std::uint8_t kind = 0;     // 150
  ConvGeometry geo;
};

// A 1-based record array: elements 1..count, element 0 unused. Storage grows to
// ConvGrowCapacity and holds capacity + 1 records.
template <typename T>
struct ConvRecords {
  std::vector<T> items{T()};
  std::int32_t count = 0;

  T& operator[](std::int32_t I) { return items[static_cast<std::size_t>(I)]; }
  const T& operator[](std::int32_t I) const { return items[static_cast<std::size_t>(I)]; }
  std::int32_t Capacity() const { return static_cast<std::int32_t>(items.size()) - 1; }
  // Makes room for element N (N at most the 32-bit range the counts hold).
  void Reserve(std::int32_t N);
  // Appends a record and returns it.
  T& Append(const T& Rec);
  void Clear() {
    items.assign(1, T());
    count = 0;
  }
};

// The drawing's paper and origin.
struct ConvHeader {
  double paperWidth = 297, paperHeight = 210;
  ConvText<256> paperName;
  std::uint8_t orientation = 0;
  double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
  double originX = 0, originY = 0;
};

constexpr int ConvLayerCount = 257;  // 0..256; the drawing uses 0..255
constexpr int ConvPenCount = 256;
constexpr int ConvTextStyleCount = 256;
constexpr int ConvLineTypeMax = 250;  // line types 1..250

struct ConvLayer {
  std::uint8_t shown = 1;
  std::uint8_t flag2 = 0;
  std::int32_t color = 0;
  double width = 0;
  std::int16_t lineType = 0;
  ConvText<256> name;
  ConvText<256> text2;
  ConvText<262> text3;
};

struct ConvPen {
  std::int32_t color = 0;
  double width = 0;
  std::int16_t lineType = 0;
};

struct ConvLineType {
  std::int16_t number = 0;  // the native number elements refer to
  ConvText<256> name;
  ConvText<256> dxfName;
  std::int32_t values[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // dashes 1..10, width 11
  std::uint8_t flag = 0;
  std::int32_t stroke = 0;
};

struct ConvTextStyle {
  std::uint8_t kind = 0;
  ConvText<263> fontName;
  double size41 = 0, size40 = 0, size42 = 0;  // carried under 41, 40, 42
};

struct ConvBlock {
  std::int32_t id = 0;         // 400
  std::uint8_t external = 0;   // 200
  double baseX = 0, baseY = 0;  // 10, 20
  std::uint8_t mode = 0;        // 150: 0, 1, 3 or 2
  ConvText<256> name;           // 2
  std::uint8_t byte151 = 0;     // 151, read only
};

struct ConvHatch {
  std::int32_t id = 0;  // 400
  std::uint8_t byte150 = 0, byte151 = 0;
  double d30 = 0, d31 = 0, d10 = 0, d20 = 0, d11 = 0, d21 = 0, d12 = 0, d22 = 0, d41 = 0, d40 = 0;
  ConvText<256> text2, text3;
};

struct ConvArea {
  std::int32_t code = 0;          // 140
  ConvText<255> name;             // 60
  std::uint16_t word1 = 0, word2 = 0;  // 350, 351
  std::int32_t scaleDenominator = 1;   // 360 and 101
  double scale = 1;                    // 40
  double left = 0, bottom = 0, width = 0, height = 0;  // 10, 20, 11, 21
  double real30 = 0;                   // 30
  double originX = 0, originY = 0;     // 12, 22
  double real13 = 0, real23 = 0;       // 13, 23
  std::uint8_t visible = 1;            // 200
};

// Texts of the drawing referred to by id: parallel arrays of texts and ids.
struct ConvStringPool {
  std::vector<std::string> texts;
  std::vector<std::int32_t> ids;
  void Clear() {
    texts.clear();
    ids.clear();
  }
};

// One whole drawing as the native writer takes it and the native reader fills it.
// Construct it for fresh tables; the area table starts with the base area 0.
struct ConvDrawing {
  ConvDrawing();

  std::uint8_t frameShown = 0;
  ConvHeader header;
  ConvRecords<ConvEntity> elements;
  ConvRecords<ConvEntity> blockContents;
  ConvRecords<ConvEntity> hatchElements;
  std::vector<ConvArea> areas;  // 0..areaCount
  std::int32_t areaCount = 0;   // the number of the last area
  std::vector<ConvBlock> blocks;  // 0-based
  ConvRecords<ConvHatch> hatchings;
  ConvStringPool pool;
  std::vector<ConvLayer> layers;        // 0..256
  std::int32_t lineTypeCount = 0;
  std::vector<ConvLineType> lineTypes;  // 1..250, entry 0 unused
  std::vector<ConvPen> pens;            // 0..255
  std::vector<ConvTextStyle> textStyles;  // 0..255
};

// User colours (library-wide): SXF colour n (17..256) is entry n - 1.
struct ConvUserColorTable {
  std::int32_t rgb[256] = {};
  std::int32_t count = 16;
};
// The SXF line-type codes and the native numbers they map to (library-wide).
struct ConvLineTypeMapTable {
  static constexpr int Max = 51;
  std::int32_t codes[Max] = {};
  std::uint8_t values[Max] = {};
  std::int32_t count = 0;
};

// The library-wide tables: they live as long as the library and keep their contents
// between conversions until ResetConvLibraryTables.
extern ConvUserColorTable ConvUserColors;
extern ConvLineTypeMapTable ConvLineTypeMap;
extern ConvStringPool ConvLibraryPool;
// Back to the state of a freshly loaded library (an import calls it first, tests between cases).
void ResetConvLibraryTables();

// Gives one record the defaults of a new element: the attribute defaults, a zero
// geometry. With a kind, the record takes that kind and its geometry's defaults too
// (a text: base type 3 and character width 5.0; an insert: scales 1.0 and counts 1).
void InitConvEntity(ConvEntity& Rec);
void InitConvEntity(ConvEntity& Rec, std::uint8_t Kind);
// Sets the kind of a record and gives its geometry that kind's defaults.
void SetConvKind(ConvEntity& Rec, std::uint8_t Kind);
// InitConvEntity, then the attribute block from area to opacity (the run-time fields
// select, int2 and int3 stay 0): the feature converters build one block per SXF
// feature and give it to every record made from it.
void InitAttrs(ConvEntity& Rec, const ConvAttr& Attr);

// ---------------------------------------------------------------------------

std::int32_t ConvGrowCapacity(std::int32_t N);

template <typename T>
void ConvRecords<T>::Reserve(std::int32_t N) {
  if (N <= Capacity()) return;
  items.resize(static_cast<std::size_t>(ConvGrowCapacity(N)) + 1);
}

template <typename T>
T& ConvRecords<T>::Append(const T& Rec) {
  Reserve(count + 1);
  items[static_cast<std::size_t>(++count)] = Rec;
  return items[static_cast<std::size_t>(count)];
}

}  // namespace sxfconv
