// The object archive of JWW files: class tags and the map index, list counts, counted
// strings and the version-dependent layouts.
#include <gtest/gtest.h>

#include "exchange/jww/jww_archive.h"
#include "jww_test_support.h"

using namespace kvtest;

namespace {

class JwwArchiveTest : public JwwReadTest {};

TEST_F(JwwArchiveTest, ANewClassTagThenAClassReferenceGiveTwoLines) {
  TJwwWriter w;  // version 700
  w.Count(2);
  w.B.U16(0xFFFF);
  w.B.U16(300);
  w.B.U16(8);
  w.B.Raw("CDataSen");
  w.SenFields(TJwwAttrSpec(), 0, 0, 10, 0);
  w.B.U16(0x8001);
  w.SenFields(TJwwAttrSpec(), 0, 5, 10, 5);
  w.Count(0);
  w.Pictures({});
  ASSERT_EQ(Read(w.Bytes()), 2);
  EXPECT_EQ(Failed, 0);
  EXPECT_EQ(Recs[1].Kind, CadKind::Line);
  EXPECT_EQ(Recs[2].Kind, CadKind::Line);
  EXPECT_EQ(Recs[2].Y1, 5);
  EXPECT_EQ(Recs[2].X2, 10);
  EXPECT_NE(Recs[1].Handle, Recs[2].Handle);
}

// Every object takes a map index after its class, so a second class declared after
// objects of the first is tagged by its own later index.
TEST_F(JwwArchiveTest, LaterClassesAreFoundByTheirMapIndex) {
  TJwwWriter w;
  w.Count(5);
  w.Line(TJwwAttrSpec(), 0, 0, 1, 1);      // class 1, object 2
  w.Line(TJwwAttrSpec(), 0, 0, 2, 2);      // 0x8001, object 3
  w.Arc(TJwwAttrSpec(), 0, 0, 5, 0, Pi);   // class 4, object 5
  w.Line(TJwwAttrSpec(), 0, 0, 3, 3);      // 0x8001
  w.Arc(TJwwAttrSpec(), 0, 0, 6, 0, Pi);   // 0x8004
  w.Count(0);
  w.Pictures({});
  ASSERT_EQ(Read(w.Bytes()), 5);
  const std::uint8_t kinds[] = {CadKind::Line, CadKind::Line, CadKind::Arc, CadKind::Line, CadKind::Arc};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(Recs[i].Kind, kinds[i - 1]) << i;
  EXPECT_EQ(Recs[5].R, 6);
}

// Versions 230 and 300 store 13-byte common attributes; 230 has 4 zoom jumps and no
// sky settings or point marks. A file of each version reads its objects at the right
// offsets, which only holds when every field before them had its version's width.
TEST_F(JwwArchiveTest, EveryVersionReadsItsOwnLayout) {
  for (std::uint32_t v : {230u, 300u, 351u, 420u, 600u, 700u}) {
    SCOPED_TRACE(v);
    ResetJwwReaderState();
    Recs.Clear();
    TJwwHeaderSpec h;
    h.Version = v;
    TJwwWriter w(h);
    TJwwAttrSpec a;
    a.PenWidth = 35;
    a.Layer = 2;
    a.LayerGroup = 1;
    w.Count(3);
    w.Line(a, 1, 2, 3, 4);
    TJwwAttrSpec special = a;
    special.PenStyle = 100;
    w.Point(special, 7, 8, 1, 0.5, 2);
    w.Text(a, 0, 0, 10, 0, "末尾");
    w.Count(0);
    if (v >= 700) w.Pictures({});
    ASSERT_EQ(Read(w.Bytes()), 3);
    EXPECT_EQ(Failed, 0);
    EXPECT_EQ(Recs[1].X2, 3);
    EXPECT_EQ(Recs[1].Y2, 4);
    EXPECT_EQ(Recs[1].Attr.Layer, 18);
    // The pen width exists from version 351 on.
    EXPECT_DOUBLE_EQ(Recs[1].Attr.LineWidth, v >= 351 ? 0.35 : Options.AttrTemplate.LineWidth);
    EXPECT_EQ(Recs[2].X, 7);
    // A version-230 special point has no code, angle or scale.
    EXPECT_EQ(Recs[2].DotType, v >= 300 ? 2 : 0);
    EXPECT_EQ(Recs[2].DotSize, v >= 300 ? 5.0 : 0.0);
    EXPECT_EQ(Text(Recs[3]), "末尾");
  }
}

TEST_F(JwwArchiveTest, CountsFrom65535OnTakeTheLongForm) {
  const std::string bytes = JwwManyLines(700, 65535);
  // 0xFFFF, then the count as uint32, right after the header.
  const std::size_t at = JwwHeaderBytes(TJwwHeaderSpec()).size();
  EXPECT_EQ(ToHex(bytes.substr(at, 6)), "FF FF FF FF 00 00");
  EXPECT_EQ(Read(bytes), 65535);
  EXPECT_EQ(Failed, 0);
  EXPECT_EQ(Recs[65535].X1, 65534);
}

TEST_F(JwwArchiveTest, A255ByteStringTakesTheLongForm) {
  TJwwHeaderSpec h;
  h.Memo = std::string(255, 'm');
  TJwwWriter w(h);
  w.Count(1);
  w.Text(TJwwAttrSpec(), 0, 0, 1, 0, std::string(255, 't'));
  w.Count(0);
  w.Pictures({});
  const std::string bytes = w.Bytes();
  EXPECT_EQ(ToHex(bytes.substr(12, 3)), "FF FF 00");
  ASSERT_EQ(Read(bytes), 1);
  EXPECT_EQ(Memo, h.Memo);
  EXPECT_EQ(Text(Recs[1]), std::string(255, 't'));
}

// The Unicode form: 0xFF, the marker 0xFFFE, a length in UTF-16 units (widened at 0xFF
// and 0xFFFF like the byte lengths), UTF-16LE text; read as Shift-JIS, and a character
// Shift-JIS lacks as "・", counted.
TEST_F(JwwArchiveTest, UnicodeStringsReadAsShiftJis) {
  const auto wide = [](const std::u16string& Text, const std::string& Length) {
    std::string b = "\xFF\xFE\xFF" + Length;
    for (char16_t c : Text) b += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    return b;
  };
  const std::u16string long300(300, u'\u56F3'), long70000(70000, u'a');
  std::string zu300;
  for (int i = 0; i < 300; ++i) zu300 += "図";
  struct {
    const char* Name;
    std::string Bytes;
    std::string Expected;
    std::uint32_t Lost;
  } const cases[] = {
      {"empty", wide(u"", std::string(1, '\0')), "", 0},
      {"Japanese", wide(u"\u56F3\u9762A", "\x03"), "図面A", 0},
      {"uint16 length", wide(long300, "\xFF\x2C\x01"), zu300, 0},
      {"uint32 length", wide(long70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)), std::string(70000, 'a'), 0},
      {"lacking characters", wide(u"\u00E9?\U0001F600" + std::u16string(1, char16_t(0xDC00)) + u"x", "\x06"), "・?・・x", 3},
      {"byte string beside", std::string("\x02" "ab"), "ab", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TReadOnlyMemoryStream s(c.Bytes.data(), c.Bytes.size());
    TJwwArchiveReader ar(s);
    EXPECT_EQ(ar.CString(), c.Expected);
    EXPECT_EQ(ar.LostChars(), c.Lost);
    EXPECT_TRUE(ar.AtEnd());
  }
  // A length beyond the file is refused before anything is allocated.
  const std::string cut = wide(u"ab", std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7));
  TReadOnlyMemoryStream s(cut.data(), cut.size());
  TJwwArchiveReader ar(s);
  EXPECT_THROW(ar.CString(), EJwwReadError);
}

// The object list's count counts a dimension once: the definitions that follow are
// found only when its line, text and points are not counted apart.
TEST_F(JwwArchiveTest, ADimensionCountsOnceInTheObjectList) {
  for (std::uint32_t v : {351u, 420u}) {
    SCOPED_TRACE(v);
    ResetJwwReaderState();
    Recs.Clear();
    BlkRecs.Clear();
    Blocks.clear();
    TJwwHeaderSpec h;
    h.Version = v;
    TJwwWriter w(h);
    w.Count(2);
    w.Dimension(TJwwAttrSpec(), 0, 0, 100, 0, "100", 1);
    w.Insert(TJwwAttrSpec(), 0, 0, 1, 1, 0, 7);
    w.Count(1);
    w.Definition(7, "KEEP", 1);
    w.Line(TJwwAttrSpec(), 0, 0, 1, 0);
    Read(w.Bytes());
    EXPECT_EQ(Failed, 0);
    ASSERT_EQ(Blocks.size(), 1u);
    EXPECT_EQ(Blocks[0].Name, "KEEP");
    // Line and text; from 420 with an SXF mode also two extension lines and two ends.
    std::int32_t lines = 0, texts = 0, points = 0, inserts = 0;
    for (const TCadRec& r : Recs) {
      lines += r.Kind == CadKind::Line;
      texts += r.Kind == CadKind::Text;
      points += r.Kind == CadKind::Point;
      inserts += r.Kind == CadKind::Insert;
    }
    EXPECT_EQ(lines, v >= 420 ? 3 : 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(points, v >= 420 ? 2 : 0);
    EXPECT_EQ(inserts, 1);
  }
}

TEST_F(JwwArchiveTest, ANullTagEndsTheList) {
  TJwwHeaderSpec h;
  h.Version = 600;  // no picture section after the list
  TJwwWriter w(h);
  w.Count(3);
  w.Line(TJwwAttrSpec(), 0, 0, 1, 0);
  w.B.U16(0);
  w.Line(TJwwAttrSpec(), 0, 0, 2, 0);
  EXPECT_EQ(Read(w.Bytes()), 1);
  EXPECT_EQ(Failed, 0);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(JwwArchiveTest, AVersion700FileWithoutBlocksEndsWithThePictureCount) {
  TJwwWriter w;
  w.Count(1);
  w.Line(TJwwAttrSpec(), 0, 0, 1, 0);
  w.Count(0);
  w.Pictures({});
  EXPECT_EQ(ToHex(w.Bytes().substr(w.Bytes().size() - 6)), "00 00 00 00 00 00");
  EXPECT_EQ(Read(w.Bytes()), 1);
  EXPECT_EQ(Failed, 0);
}

}  // namespace
