/*
 * Checks the in-memory rules of a CAD record rather than its stored form. It covers the range of
 * the attribute mark, the numbering of the nine base points, the small helpers that answer by kind
 * or flag, and the reset of the geometry when a record changes kind. Most tests walk a table of
 * inputs and expected answers, so a new kind or flag value means a new row.
 */
#include "model/records/cad_rec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

TEST(CadRecTest, MarkStaysWithinShortIntRange) {
  struct Case { std::int32_t value; bool ok; } cases[] = {
      {0, true}, {1, true}, {-22, true}, {127, true}, {-128, true},
      {128, false}, {-129, false}, {255, false}, {0x7FFFFFFF, false},
  };
  for (const auto& c : cases) {
    TCadAttr attr;
    // The earlier mark gives the refused assignments something to preserve.
    attr.Tag = 3;
    if (c.ok) {
      attr.Tag = c.value;
      EXPECT_EQ(attr.Tag, c.value);
      EXPECT_EQ(attr.Tag.AsShortInt(), c.value);
    } else {
      EXPECT_THROW(attr.Tag = c.value, std::range_error) << c.value;
      EXPECT_EQ(attr.Tag, 3);  // a refused mark leaves the old one
    }
  }
  TCadRec r;
  r.Attr.Tag = -14;
  // The switch compiles because the mark converts to an integer implicitly; an explicit conversion
  // would not be enough.
  switch (r.Attr.Tag) {  // marks read like plain integers
    case -14: SUCCEED(); break;
    default: FAIL();
  }
  // The subtraction is done in plain integers and gives -129, one below the range, so the check
  // happens on assigning the result.
  EXPECT_THROW(r.Attr.Tag = r.Attr.Tag - 115, std::range_error);
}

TEST(CadRecTest, BasePointPositionsRunColumnByColumn) {
  // position: column (left, centre, right), row (top, middle, bottom)
  const int expected[9][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1},
                              {1, 2}, {2, 0}, {2, 1}, {2, 2}};
  // The table amounts to column (p - 1) / 3 and row (p - 1) % 3; position 6 gives column 1 and row
  // 2, centre bottom.
  for (int p = 1; p <= 9; ++p) {
    EXPECT_EQ(BasePointColumn(p), expected[p - 1][0]) << p;
    EXPECT_EQ(BasePointRow(p), expected[p - 1][1]) << p;
  }
}

TEST(CadRecTest, KindAndVertexHelpers) {
  EXPECT_EQ(InsertScale(0), 1.0);
  EXPECT_EQ(InsertScale(-2.5), -2.5);
  // Only an exact zero is replaced by 1; a tiny scale is kept, so there is no tolerance.
  EXPECT_EQ(InsertScale(1e-300), 1e-300);

  const bool last[] = {false, false, true, true, true};
  for (std::uint8_t f = 0; f <= 4; ++f) EXPECT_EQ(IsLastVertexFlag(f), last[f]) << int(f);

  // Insert and image are the kinds that store a fill without a fill background, so the two answers
  // cannot be merged into one.
  struct Case { std::uint8_t kind; bool fill, fillBG; } cases[] = {
      {CadKind::Point, false, false},  {CadKind::Line, false, false},
      {CadKind::Circle, true, true},   {CadKind::Arc, false, false},
      {CadKind::Text, true, true},     {CadKind::Vertex, true, true},
      {CadKind::Rectangle, false, false}, {CadKind::Oval, false, false},
      {CadKind::Insert, true, false},  {CadKind::Kind11, false, false},
      {CadKind::Image, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindStoresFill(c.kind), c.fill) << int(c.kind);
    EXPECT_EQ(KindStoresFillBG(c.kind), c.fillBG) << int(c.kind);
  }
}

// A record given another kind holds that kind's fields as a new record does, whatever
// kind it was before; its common fields stay.
TEST(CadRecTest, StartCadKindLeavesNothingOfTheOldKind) {
  struct Case { std::uint8_t from, to; } cases[] = {
      {CadKind::Arc, CadKind::Line},      {CadKind::Text, CadKind::Image},  {CadKind::Vertex, CadKind::Line},
      {CadKind::Rectangle, CadKind::Vertex}, {CadKind::Line, CadKind::Circle}, {CadKind::Point, CadKind::Insert},
      {CadKind::Image, CadKind::Text},    {CadKind::Line, CadKind::Line},
  };
  const TCadRec fresh;
  for (const Case& c : cases) {
    TCadRec r;
    r.Kind = c.from;
    r.Handle = 7;
    r.Attr.Layer = 3;
    r.Box.BaseX = 2.5;
    // Dirties the whole geometry area, including bytes the old kind does not use, so any leftover
    // shows in the raw comparison. The line to line case requires the reset even when the kind
    // stays the same.
    std::memset(r.GeometryBytes, 0xA5, sizeof r.GeometryBytes);
    StartCadKind(r, c.to);
    EXPECT_EQ(r.Kind, c.to);
    EXPECT_EQ(std::memcmp(r.GeometryBytes, fresh.GeometryBytes, sizeof fresh.GeometryBytes), 0)
        << int(c.from) << " -> " << int(c.to);
    EXPECT_EQ(r.Handle, 7u);
    EXPECT_EQ(r.Attr.Layer, 3);
    EXPECT_EQ(r.Box.BaseX, 2.5);
  }
}
