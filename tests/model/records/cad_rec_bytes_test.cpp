/*
 * Pins down the packed byte form of CAD records, their box and attribute blocks, drawing areas and
 * area outlines. Tables of field cases drive most of it: a case sets one field to a distinctive
 * value, the record is written to a memory stream, and the bytes are compared with an otherwise
 * zero image before being read back. The record table also feeds the geometry size check and the
 * array tests, so a new stored field has to be entered there with its kind and offset. Other tests
 * cover data that is cut short, impossible counts, unknown kinds and values that are deliberately
 * not stored.
 */
#include "model/records/cad_rec_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <type_traits>
#include <vector>

#include "model/records/cad_arrays_bytes.h"
#include "support/test_support.h"

namespace {

// A distinctive value per field type and the bytes it must become.
template <typename T> T Distinct();
// The values are non-zero, so a field that was not written shows up against the zero image.
// Multi-byte integers have differing bytes, so a swapped byte order shows too.
template <> std::uint8_t Distinct() { return 0xA5; }
template <> std::int8_t Distinct() { return static_cast<std::int8_t>(0xA5); }
template <> bool Distinct() { return true; }
template <> std::uint16_t Distinct() { return 0xA1B2; }
template <> std::uint32_t Distinct() { return 0xA1B2C3D4u; }
template <> std::int32_t Distinct() { return static_cast<std::int32_t>(0xA1B2C3D4u); }
template <> double Distinct() { return 1234.5; }

// The hex is spelled out by hand rather than derived from Distinct, so the expectation does not
// depend on the byte order of the machine running the test. Low bytes come first: 0xA1B2 becomes
// B2 A1. A new field type needs a specialization in both families.
template <typename T> std::string DistinctHex();
template <> std::string DistinctHex<std::uint8_t>() { return "A5"; }
template <> std::string DistinctHex<std::int8_t>() { return "A5"; }
template <> std::string DistinctHex<bool>() { return "01"; }
template <> std::string DistinctHex<std::uint16_t>() { return "B2 A1"; }
template <> std::string DistinctHex<std::uint32_t>() { return "D4 C3 B2 A1"; }
template <> std::string DistinctHex<std::int32_t>() { return "D4 C3 B2 A1"; }
template <> std::string DistinctHex<double>() { return "00 00 00 00 00 4A 93 40"; }  // 1234.5

// One field of a packed form: where its bytes must land and how to set and check it.
template <typename Rec>
struct FieldCase {
  const char* Name;
  std::uint8_t Kind;  // kind the record must have for the field to be stored
  // Counted from the start of the whole packed form, not from the start of the block the field
  // belongs to.
  int Offset;
  std::vector<std::uint8_t> Bytes;
  std::function<void(Rec&)> Set;
  std::function<bool(const Rec&)> IsSet;
};

// The field is reached through a plain function (the captureless lambdas of REC and
// AREA below), so the setters and checks differ only by the field's type: the table
// instantiates a few of them rather than two for every one of its fields.
template <typename Rec, typename T>
FieldCase<Rec> Field(const char* Name, std::uint8_t Kind, int Offset, T& (*get)(Rec&)) {
  // The const_cast lets the one getter serve both setter and check; the check only compares
  // through the reference and does not write. T is deduced from the getter's return type and picks
  // the matching value and hex text.
  return {Name, Kind, Offset, kvtest::Hex(DistinctHex<T>()),
          [get](Rec& r) { get(r) = Distinct<T>(); },
          [get](const Rec& r) { return get(const_cast<Rec&>(r)) == Distinct<T>(); }};
}

// The blocks adjoin. The box runs from 12 up to DspInfo at 70, the attributes start at 71 and take
// 66 bytes with the eight of the run-time marks, the kind byte is at 71 + 66 = 137, and the
// geometry follows at 138.
constexpr int B = 12;   // extents box
constexpr int A = 71;   // attribute block
constexpr int G = 138;  // geometry
// Fields outside the geometry are stored whatever the kind, so their cases may use one arbitrary
// real kind.
constexpr std::uint8_t AnyKind = CadKind::Line;

// The unary plus turns the captureless lambda into a plain function pointer, without which T could
// not be deduced from the argument. The auto& return type keeps a reference to the field itself,
// so the setter changes the record and not a copy.
#define REC(kind, field, offset) \
  Field<TCadRec>(#field, kind, offset, +[](TCadRec& r) -> auto& { return r.field; })

// Offsets belong to a pair of kind and field, not to the field alone: X is at G + 0 for a point
// but at G + 3 for a vertex, where three single bytes precede it. The table is built on the first
// call and shared by the tests that walk it.
const std::vector<FieldCase<TCadRec>>& RecordFields() {
  static const std::vector<FieldCase<TCadRec>> cases = {
      REC(AnyKind, Handle, 0), REC(AnyKind, OwnerBHandle, 4), REC(AnyKind, ExtValue, 8),
      REC(AnyKind, Box.AreaNo, B + 0), REC(AnyKind, Box.BaseType, B + 1),
      REC(AnyKind, Box.BaseX, B + 2), REC(AnyKind, Box.BaseY, B + 10),
      REC(AnyKind, Box.OrgX, B + 18), REC(AnyKind, Box.OrgY, B + 26),
      REC(AnyKind, Box.Width, B + 34), REC(AnyKind, Box.Height, B + 42),
      REC(AnyKind, Box.Angle, B + 50),
      REC(AnyKind, DspInfo, 70),
      REC(AnyKind, Attr.ParentNo, A + 0), REC(AnyKind, Attr.LinkNo, A + 1),
      REC(AnyKind, Attr.Dist, A + 5), REC(AnyKind, Attr.GroupL, A + 13),
      REC(AnyKind, Attr.Group, A + 14), REC(AnyKind, Attr.KijunID, A + 18),
      REC(AnyKind, Attr.FugoExpNo, A + 20), REC(AnyKind, Attr.GeAttr1, A + 21),
      REC(AnyKind, Attr.GeAttr2, A + 22), REC(AnyKind, Attr.ExAttr1, A + 23),
      REC(AnyKind, Attr.ExAttr2, A + 24), REC(AnyKind, Attr.ExAttr3, A + 25),
      REC(AnyKind, Attr.LStyle, A + 27), REC(AnyKind, Attr.PenNo, A + 29),
      REC(AnyKind, Attr.FillPtn, A + 30), REC(AnyKind, Attr.Layer, A + 31),
      REC(AnyKind, Attr.FillBG, A + 32), REC(AnyKind, Attr.LineCol, A + 33),
      REC(AnyKind, Attr.FillCol, A + 37), REC(AnyKind, Attr.Fill2Col, A + 41),
      REC(AnyKind, Attr.LineUseColSw, A + 45), REC(AnyKind, Attr.FillUseColSw, A + 46),
      REC(AnyKind, Attr.Fill2UseColSw, A + 47), REC(AnyKind, Attr.LineWidth, A + 48),
      REC(AnyKind, Attr.LineUseWidthSw, A + 56), REC(AnyKind, Attr.Alpha, A + 57),
      // point
      REC(CadKind::Point, X, G + 0), REC(CadKind::Point, Y, G + 8),
      REC(CadKind::Point, Z, G + 16), REC(CadKind::Point, DotType, G + 24),
      REC(CadKind::Point, DotAngle, G + 25), REC(CadKind::Point, DotSize, G + 33),
      // line (rectangle and oval share the layout)
      REC(CadKind::Line, X1, G + 0), REC(CadKind::Line, Y1, G + 8),
      REC(CadKind::Line, Z1, G + 16), REC(CadKind::Line, X2, G + 24),
      REC(CadKind::Line, Y2, G + 32), REC(CadKind::Rectangle, Z2, G + 40),
      REC(CadKind::Line, EdgeScaleFix, G + 48), REC(CadKind::Line, Edge1, G + 49),
      REC(CadKind::Oval, Edge2, G + 50), REC(CadKind::Line, EdgeSize1, G + 51),
      REC(CadKind::Line, EdgeSize2, G + 59),
      // circle and arc
      REC(CadKind::Circle, CX, G + 0), REC(CadKind::Circle, CY, G + 8),
      REC(CadKind::Circle, CZ, G + 16), REC(CadKind::Circle, R, G + 24),
      REC(CadKind::Arc, SA, G + 32), REC(CadKind::Arc, EA, G + 40),
      REC(CadKind::Arc, EdgeScaleFix, G + 48), REC(CadKind::Arc, Edge1, G + 49),
      REC(CadKind::Arc, Edge2, G + 50), REC(CadKind::Circle, EdgeSize1, G + 51),
      REC(CadKind::Arc, EdgeSize2, G + 59), REC(CadKind::Circle, Slant, G + 67),
      REC(CadKind::Arc, FlatRatio, G + 75),
      // text
      REC(CadKind::Text, MKX, G + 0), REC(CadKind::Text, MKY, G + 8),
      REC(CadKind::Text, MKZ, G + 16), REC(CadKind::Text, MKX2, G + 24),
      REC(CadKind::Text, MKY2, G + 32), REC(CadKind::Text, TextZ2, G + 40),
      REC(CadKind::Text, LineGapMode, G + 48), REC(CadKind::Text, LineGap1, G + 49),
      REC(CadKind::Text, LineGap2, G + 57), REC(CadKind::Text, TextIniID, G + 65),
      REC(CadKind::Text, Dire, G + 66), REC(CadKind::Text, Posi, G + 67),
      REC(CadKind::Text, Height, G + 68), REC(CadKind::Text, Width, G + 76),
      REC(CadKind::Text, Pitch, G + 84), REC(CadKind::Text, Angle, G + 92),
      REC(CadKind::Text, TextExtra, G + 100), REC(CadKind::Text, OutLine, G + 108),
      REC(CadKind::Text, Horizontal, G + 109), REC(CadKind::Text, Vertical, G + 110),
      REC(CadKind::Text, FontId, G + 111), REC(CadKind::Text, TextId, G + 115),
      // vertex
      REC(CadKind::Vertex, PointFlag, G + 0), REC(CadKind::Vertex, PointAttr1, G + 1),
      REC(CadKind::Vertex, PointAttr2, G + 2), REC(CadKind::Vertex, X, G + 3),
      REC(CadKind::Vertex, Y, G + 11), REC(CadKind::Vertex, Z, G + 19),
      REC(CadKind::Vertex, VertexExtra, G + 27), REC(CadKind::Vertex, InX, G + 35),
      REC(CadKind::Vertex, InY, G + 43), REC(CadKind::Vertex, OutX, G + 51),
      REC(CadKind::Vertex, OutY, G + 59), REC(CadKind::Vertex, AuxX, G + 67),
      REC(CadKind::Vertex, AuxY, G + 75),
      // insert
      REC(CadKind::Insert, BHandle, G + 0), REC(CadKind::Insert, BX, G + 4),
      REC(CadKind::Insert, BY, G + 12), REC(CadKind::Insert, XScale, G + 20),
      REC(CadKind::Insert, YScale, G + 28), REC(CadKind::Insert, XLine, G + 36),
      REC(CadKind::Insert, YLine, G + 40), REC(CadKind::Insert, XPitch, G + 44),
      REC(CadKind::Insert, YPitch, G + 52),
      // kind 11
      REC(CadKind::Kind11, Kind11Int, G + 0), REC(CadKind::Kind11, Kind11Flag, G + 4),
      REC(CadKind::Kind11, Kind11Value1, G + 5), REC(CadKind::Kind11, Kind11X, G + 13),
      REC(CadKind::Kind11, Kind11Y, G + 21), REC(CadKind::Kind11, Kind11Z, G + 29),
      REC(CadKind::Kind11, Kind11Value2, G + 37),
      // image
      REC(CadKind::Image, PicId, G + 0), REC(CadKind::Image, PicFlag, G + 4),
  };
  return cases;
}
#undef REC

// The EXPECT does not stop the caller, so after a failed write the bytes returned are whatever
// reached the stream.
std::vector<std::uint8_t> RecBytes(const TCadRec& r) {
  TMemoryStream s;
  EXPECT_TRUE(WriteCadRec(s, r));
  return s.Bytes();
}

// Takes n bytes from position from; there is no bounds check, so from + n must not pass the end of
// v.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& v, int from, int n) {
  return {v.begin() + from, v.begin() + from + n};
}

}  // namespace

// Every field lands at the offset of the packed layout and nowhere else, comes back
// when read, and the box and attribute block forms are the same bytes as inside the
// record.
TEST(CadRecBytesTest, EachFieldLandsAtItsOffset) {
  for (const auto& c : RecordFields()) {
    SCOPED_TRACE(c.Name);
    TCadRec r;
    // The kind decides which geometry fields are written and where, so a geometry case would leave
    // no trace under the wrong kind.
    r.Kind = c.Kind;
    c.Set(r);

    // The image is zero but for the kind byte and the bytes of this one field, so a value that
    // also spills into a neighbour fails the comparison.
    std::vector<std::uint8_t> expected(CadRecBytes, 0);
    expected[137] = c.Kind;
    std::copy(c.Bytes.begin(), c.Bytes.end(), expected.begin() + c.Offset);
    const std::vector<std::uint8_t> bytes = RecBytes(r);
    ASSERT_EQ(kvtest::ToHex(bytes), kvtest::ToHex(expected));

    TMemoryStream in(bytes);
    TCadRec back;
    ASSERT_TRUE(ReadCadRec(in, back));
    EXPECT_TRUE(c.IsSet(back));
    EXPECT_EQ(back.Kind, c.Kind);
    // Writing the record again catches what IsSet cannot see, such as a second field filled by
    // mistake while reading.
    EXPECT_EQ(RecBytes(back), bytes);

    // The blocks written alone must equal their cut-outs from the record, which keeps the separate
    // writers and the record writer on one layout.
    TMemoryStream box, attr;
    ASSERT_TRUE(WriteCadBox(box, r.Box));
    ASSERT_TRUE(WriteCadAttr(attr, r.Attr));
    EXPECT_EQ(box.Bytes(), Slice(bytes, B, CadBoxBytes));
    EXPECT_EQ(attr.Bytes(), Slice(bytes, A, CadAttrBytes));
  }
}

// The geometry size of each kind ends where its last field ends, so no field of a
// kind is missing from the table or from the serializer.
TEST(CadRecBytesTest, KindGeometrySizeMatchesItsFields) {
  // Holds for each kind the furthest end of a geometry field, relative to G; a kind not met before
  // starts at 0. For a line that is EdgeSize2, at 59 with eight bytes, giving 67.
  std::map<int, int> end;
  for (const auto& c : RecordFields())
    if (c.Offset >= G)
      end[c.Kind] = std::max(end[c.Kind], c.Offset - G + static_cast<int>(c.Bytes.size()));
  // Kinds that share a layout share the table's fields between them.
  end[CadKind::Line] = end[CadKind::Rectangle] = end[CadKind::Oval] = std::max(
      {end[CadKind::Line], end[CadKind::Rectangle], end[CadKind::Oval]});
  // The circle cases stop at Slant, while FlatRatio at G + 75 is listed under the arc alone, so
  // without the common maximum the circle would seem shorter than its stored form.
  end[CadKind::Circle] = end[CadKind::Arc] = std::max(end[CadKind::Circle], end[CadKind::Arc]);
  for (const auto& [kind, bytes] : end)
    EXPECT_EQ(CadKindGeometryBytes(static_cast<std::uint8_t>(kind)), bytes) << kind;
  // Text has the longest geometry and so sets the size of the whole geometry area; a kind without
  // a layout has size 0.
  EXPECT_EQ(CadKindGeometryBytes(CadKind::Text), CadGeometryBytes);
  EXPECT_EQ(CadKindGeometryBytes(255), 0);
}

// Tag and SrcIndex keep their eight bytes but no value: zeros out, 0 in.
TEST(CadRecBytesTest, RunTimeMarksAreNeverStored) {
  TCadRec r;
  r.Kind = CadKind::Point;
  r.Attr.Tag = -22;
  r.Attr.SrcIndex = 77;
  // Even byte 137 is zero here, because a point is kind 0.
  EXPECT_EQ(RecBytes(r), std::vector<std::uint8_t>(CadRecBytes, 0));

  std::vector<std::uint8_t> bytes(CadRecBytes, 0);
  // These are bytes 129 to 136, the last eight of the attribute block, ending just before the kind
  // byte.
  std::fill(bytes.begin() + A + 58, bytes.begin() + A + 66, 0x7F);
  TMemoryStream in(bytes);
  TCadRec back;
  // Starts from a non-zero mark, so the check below fails if reading merely skips the stored bytes
  // and leaves the old value in place.
  back.Attr.Tag = 5;
  ASSERT_TRUE(ReadCadRec(in, back));
  EXPECT_EQ(back.Attr.Tag, 0);
  EXPECT_EQ(back.Attr.SrcIndex, 0);

  // The attribute block has a reader of its own, which must drop the marks in the same way as the
  // record reader.
  TMemoryStream attrIn(Slice(bytes, A, CadAttrBytes));
  TCadAttr attr;
  ASSERT_TRUE(ReadCadAttr(attrIn, attr));
  EXPECT_EQ(attr.Tag, 0);
  EXPECT_EQ(attr.SrcIndex, 0);
}

TEST(CadRecBytesTest, UnusedAndUnknownGeometryIsZero) {
  // Fields of another kind are not stored; an unknown kind keeps only its kind byte.
  TCadRec r;
  r.Kind = CadKind::Image;
  r.X1 = 3;
  r.MKX = 4;
  std::vector<std::uint8_t> imageOnly(CadRecBytes, 0);
  imageOnly[137] = CadKind::Image;
  EXPECT_EQ(RecBytes(r), imageOnly);
  r.Kind = 255;  // the readers' placeholder for a slot not filled yet
  std::vector<std::uint8_t> bytes = RecBytes(r);
  EXPECT_EQ(bytes[137], 255);
  // Puts a byte in the geometry area that belongs to no known field, since kind 255 has no layout.
  bytes[G + 5] = 0x11;  // whatever an unknown kind carried is skipped on reading
  bytes[0] = 9;
  TMemoryStream in(bytes);
  TCadRec back;
  ASSERT_TRUE(ReadCadRec(in, back));
  EXPECT_EQ(back.Kind, 255);
  EXPECT_EQ(back.Handle, 9u);
  // The skipped geometry must still be consumed in full, or the next record in the stream would be
  // read from the wrong place.
  EXPECT_EQ(in.Position(), CadRecBytes);
}

TEST(CadRecBytesTest, BooleanByteOtherThanOneReadsTrue) {
  std::vector<std::uint8_t> bytes(CadRecBytes, 0);
  bytes[137] = CadKind::Text;
  // This is the Horizontal byte of a text record. Reading accepts the 2 as true and writing puts
  // back 1, so such data does not come back byte for byte.
  bytes[G + 109] = 2;
  TMemoryStream in(bytes);
  TCadRec back;
  ASSERT_TRUE(ReadCadRec(in, back));
  EXPECT_TRUE(back.Horizontal);
  EXPECT_EQ(RecBytes(back)[G + 109], 1);
}

TEST(CadRecBytesTest, ShortDataFailsWithoutChangingAnything) {
  TCadRec r;
  r.Handle = 42;
  const std::vector<std::uint8_t> full = RecBytes(r);

  // Each reader starts from an object with a field set to 1 and reports true if the read succeeds
  // or that field changes. One EXPECT_FALSE therefore covers both the refusal and the untouched
  // target.
  struct Case { const char* what; std::function<bool(TStream&)> read; int size; } cases[] = {
      {"record", [](TStream& s) { TCadRec x; x.Handle = 1; return ReadCadRec(s, x) || x.Handle != 1; }, CadRecBytes},
      {"box", [](TStream& s) { TCadBox x; x.BaseX = 1; return ReadCadBox(s, x) || x.BaseX != 1; }, CadBoxBytes},
      {"attr", [](TStream& s) { TCadAttr x; x.Group = 1; return ReadCadAttr(s, x) || x.Group != 1; }, CadAttrBytes},
  };
  for (const auto& c : cases) {
    // One byte short is the tightest case: a reader that stored fields as it went would have
    // changed the marked field before noticing the end. The slices start at byte 0 even for the
    // box and attributes, as their length is what matters here.
    TMemoryStream s(Slice(full, 0, c.size - 1));
    ASSERT_TRUE(s.SetPosition(0));
    EXPECT_FALSE(c.read(s)) << c.what;
    // The stream goes back to where the read began, so a caller sees neither a half-filled object
    // nor a half-consumed stream.
    EXPECT_EQ(s.Position(), 0) << c.what;
  }
}

// A record array is its records one after the other, as each is written alone: every
// field of every kind, over more records than one batch or one packing call takes.
TEST(CadRecBytesTest, RecordArraysAreTheirRecordsOneByOne) {
  TAry_CadRec recs;
  std::vector<std::uint8_t> one;
  for (int round = 0; round < 3; ++round)
    for (const auto& c : RecordFields()) {
      // The reference is used only until the next Append, which may move the elements to new
      // storage.
      TCadRec& r = recs.Append();
      r.Kind = c.Kind;
      // The running number makes records differ, so one that is repeated or out of order is
      // noticed. It comes before Set because the case for Handle overwrites it.
      r.Handle = static_cast<std::uint32_t>(recs.Count());
      c.Set(r);
      const std::vector<std::uint8_t> b = RecBytes(r);
      one.insert(one.end(), b.begin(), b.end());
    }
  // Guards the purpose of the test: if the table shrank, the array might fit in a single batch and
  // the joins between batches would go unchecked.
  ASSERT_GT(recs.Count(), 130);
  TMemoryStream s;
  ASSERT_TRUE(WriteCadRecs(s, recs));
  EXPECT_EQ(s.Bytes(), one);
  std::vector<std::uint8_t> packed(one.size());
  // Packing from the sixth record on shows that the source need not start at the array's first
  // element. The first five slots of the target stay zero and are left out of the comparison.
  PackCadRecs(recs.begin() + 5, std::size_t(recs.Count()) - 5, packed.data() + 5 * CadRecBytes);
  EXPECT_TRUE(std::equal(one.begin() + 5 * CadRecBytes, one.end(), packed.begin() + 5 * CadRecBytes));
}

TEST(CadRecBytesTest, RecordArraysCheckTheirCountAgainstTheData) {
  TAry_CadRec recs;
  for (std::uint32_t h = 1; h <= 3; ++h) recs.Append().Handle = h;
  TMemoryStream s;
  ASSERT_TRUE(WriteCadRecs(s, recs));
  ASSERT_EQ(s.Size(), 3 * CadRecBytes);

  TAry_CadRec back;
  s.SetPosition(0);
  ASSERT_TRUE(ReadCadRecs(s, 3, back));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back[3].Handle, 3u);

  TAry_CadRec untouched;
  untouched.Append().Handle = 99;
  // 4 is one record more than the data holds, and the largest int times the record size overflows
  // 32 bits. The count has to be refused before the array is resized, since the old single record
  // must survive.
  for (std::int32_t bad : {4, -1, 0x7FFFFFFF}) {
    s.SetPosition(0);
    EXPECT_FALSE(ReadCadRecs(s, bad, untouched)) << bad;
    EXPECT_EQ(s.Position(), 0);
    ASSERT_EQ(untouched.Count(), 1);
    EXPECT_EQ(untouched[1].Handle, 99u);
  }
}

// ---- drawing-area record and outline ----

#define AREA(field, offset) \
  Field<TCadCutArea>(#field, 0, offset, +[](TCadCutArea& a) -> auto& { return a.field; })

TEST(CadRecBytesTest, AreaFieldsLandAtTheirOffsets) {
  // The kind is passed as 0 because an area has none. The jump from AreaId at 0 to AreaW1 at 260
  // leaves room for the name: a length byte at 4 and 255 bytes after it.
  const std::vector<FieldCase<TCadCutArea>> cases = {
      AREA(AreaId, 0),    AREA(AreaW1, 260),  AREA(AreaW2, 262),  AREA(ScaleDen, 264),
      AREA(Scale, 268),   AREA(Left, 276),    AREA(Bottom, 284),  AREA(Width, 292),
      AREA(Height, 300),  AREA(AreaZ, 308),   AREA(OrgX, 316),    AREA(OrgY, 324),
      AREA(AreaX3, 332),  AREA(AreaY3, 340),  AREA(Visible, 348),
  };
#undef AREA
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TCadCutArea a;
    c.Set(a);
    std::vector<std::uint8_t> expected(CadCutAreaBytes, 0);
    std::copy(c.Bytes.begin(), c.Bytes.end(), expected.begin() + c.Offset);
    TMemoryStream s;
    ASSERT_TRUE(WriteCadCutArea(s, a));
    ASSERT_EQ(kvtest::ToHex(s.Bytes()), kvtest::ToHex(expected));
    s.SetPosition(0);
    TCadCutArea back;
    ASSERT_TRUE(ReadCadCutArea(s, back));
    EXPECT_TRUE(c.IsSet(back));
  }
}

TEST(CadRecBytesTest, AreaNameIsAShortString) {
  struct Case { std::string name, stored; } cases[] = {
      {"図面", "図面"},
      {"", ""},
      {std::string(300, 'a'), std::string(255, 'a')},  // cut to the room of the string
  };
  for (const auto& c : cases) {
    TCadCutArea a;
    a.Name = c.name;
    TMemoryStream s;
    ASSERT_TRUE(WriteCadCutArea(s, a));
    ASSERT_EQ(s.Size(), CadCutAreaBytes);
    // The length byte counts bytes, not characters: 図面 takes two bytes per character, so 4 is
    // stored. One byte can count to 255 at most, which is why the name of 300 letters is cut
    // there.
    EXPECT_EQ(s.Bytes()[4], c.stored.size());
    s.SetPosition(0);
    TCadCutArea back;
    ASSERT_TRUE(ReadCadCutArea(s, back));
    EXPECT_EQ(back.Name, c.stored);
  }
  // Bytes of room after the name's length are not part of the name.
  TCadCutArea a;
  a.Name = "AB";
  TMemoryStream s;
  ASSERT_TRUE(WriteCadCutArea(s, a));
  // With the length at byte 4 and A and B at 5 and 6, byte 7 is the first one past the name.
  s.Bytes()[7] = 'Z';
  s.SetPosition(0);
  TCadCutArea back;
  ASSERT_TRUE(ReadCadCutArea(s, back));
  EXPECT_EQ(back.Name, "AB");
  EXPECT_EQ(kvtest::ToHex(Slice(s.Bytes(), 4, 3)), "02 41 42");
}

TEST(CadRecBytesTest, AreaOutlineIsSevenPoints) {
  TAreaPoly p;
  // X rises while Y falls below zero, so swapped coordinates or points out of order show. Halves
  // and quarters are exact in binary, which allows the plain equality checks below.
  for (int i = 0; i < 7; ++i) p[i] = {i + 0.5, -i - 0.25};
  TMemoryStream s;
  ASSERT_TRUE(WriteAreaPoly(s, p));
  ASSERT_EQ(s.Size(), AreaPolyBytes);
  // The last point's Y, -6.25, is the final double.
  EXPECT_EQ(kvtest::ToHex(Slice(s.Bytes(), 104, 8)), "00 00 00 00 00 00 19 C0");
  s.SetPosition(0);
  TAreaPoly back;
  ASSERT_TRUE(ReadAreaPoly(s, back));
  EXPECT_EQ(back[6].Y, -6.25);
  EXPECT_EQ(back[3].X, 3.5);

  TMemoryStream shortData(Slice(s.Bytes(), 0, AreaPolyBytes - 1));
  EXPECT_FALSE(ReadAreaPoly(shortData, back));
  TMemoryStream shortArea(std::vector<std::uint8_t>(CadCutAreaBytes - 1, 0));
  TCadCutArea area;
  EXPECT_FALSE(ReadCadCutArea(shortArea, area));
  EXPECT_EQ(shortArea.Position(), 0);
}
