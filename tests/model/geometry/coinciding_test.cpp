/*
 * Checks the search for records that lie on top of one another in a drawing list, and how it steps
 * through such a stack from back to front. The helpers build line and vertex records, and each
 * test appends them in stacking order and asks through one wrapper for a neighbour of a given
 * handle. Append order is part of every expectation, since a later record counts as nearer the
 * front. The answers are mostly handles, and a record with no partner in the asked direction
 * answers with its own.
 */
#include "model/geometry/coinciding.h"

#include <gtest/gtest.h>

namespace kvtest::coinciding_test {  // own namespace: the test sources are compiled several to a unit

namespace {

TCadRec Line(std::uint32_t Handle, double X1, double Y1, double X2, double Y2) {
  TCadRec r;
  r.Handle = Handle;
  r.Kind = CadKind::Line;
  r.X1 = X1;
  r.Y1 = Y1;
  r.X2 = X2;
  r.Y2 = Y2;
  return r;
}

// All vertices of one run carry the same Handle, and Flag tells where the run starts and how it
// ends, so they must be appended in order.
TCadRec Vertex(std::uint32_t Handle, double X, double Y, std::uint8_t Flag) {
  TCadRec r;
  r.Handle = Handle;
  r.Kind = CadKind::Vertex;
  r.X = X;
  r.Y = Y;
  r.PointFlag = Flag;
  return r;
}

// Searches the whole list; the two zeros stay fixed, so no test here varies those arguments.
std::int32_t Find(std::uint8_t Mode, std::uint32_t Handle, const TAry_CadRec& Recs) {
  return FindDuplicateRecs(Mode, Handle, Recs.Count(), 0, 0, Recs);
}

TEST(Coinciding, ASingleLineIsItsOwnNeighbour) {
  TAry_CadRec recs;
  recs.Append(Line(7, 0, 0, 10, 0));
  recs.Append(Line(8, 0, 5, 10, 5));
  for (std::uint8_t mode = 1; mode <= 4; ++mode) EXPECT_EQ(Find(mode, 7, recs), 7) << int(mode);
  // Another mode answers with the record's index, as does a Handle nobody has.
  EXPECT_EQ(Find(9, 8, recs), 2);
  // Indices count from 1: handle 8 is the second record and gave 2 above, which leaves 0 free to
  // mean that no record was found.
  EXPECT_EQ(Find(1, 99, recs), 0);
}

// Later records lie in front: of two identical lines the later one is the front-most.
TEST(Coinciding, IdenticalLinesStepFrontToBack) {
  TAry_CadRec recs;
  recs.Append(Line(1, 0, 0, 10, 0));
  recs.Append(Line(2, 50, 50, 60, 60));
  recs.Append(Line(3, 0, 0, 10, 0));
  EXPECT_EQ(Find(DuplicateStep::FrontMost, 1, recs), 3);
  EXPECT_EQ(Find(DuplicateStep::NextInFront, 1, recs), 3);
  // Handle 2 lies elsewhere and is skipped in both directions. At either end of the stack a step
  // stays put: nothing is behind 1, nothing in front of 3.
  EXPECT_EQ(Find(DuplicateStep::NextBehind, 1, recs), 1);
  EXPECT_EQ(Find(DuplicateStep::RearMost, 1, recs), 1);
  EXPECT_EQ(Find(DuplicateStep::NextBehind, 3, recs), 1);
  EXPECT_EQ(Find(DuplicateStep::NextInFront, 3, recs), 3);
}

TEST(Coinciding, LinesLyingOnEachOther) {
  struct Case {
    const char* name;
    TCadRec other;
    bool coincide;
  } cases[] = {
      {"short line on a longer one", Line(2, 2, 0, 5, 0), true},
      {"longer line under a short one", Line(2, -5, 0, 20, 0), true},
      {"reversed", Line(2, 10, 0, 0, 0), true},
      {"parallel 0.002 away", Line(2, 0, 0.002, 10, 0.002), false},
      {"parallel 0.0005 away", Line(2, 0, 0.0005, 10, 0.0005), true},
      // Touching end to end, or only partly overlapping, is not lying on top.
      {"continuing it", Line(2, 10, 0, 20, 0), false},
      {"half overlapping", Line(2, 5, 0, 15, 0), false},
  };
  for (const auto& c : cases) {
    TAry_CadRec recs;
    recs.Append(Line(1, 0, 0, 10, 0));
    recs.Append(c.other);
    EXPECT_EQ(Find(DuplicateStep::FrontMost, 1, recs), c.coincide ? 2 : 1) << c.name;
  }
  // Another area or another kind never coincides.
  TAry_CadRec recs;
  recs.Append(Line(1, 0, 0, 10, 0));
  // Append returns a reference to the stored record, so the chained assignment changes the copy in
  // the list.
  recs.Append(Line(2, 0, 0, 10, 0)).Attr.ParentNo = 1;
  recs.Append(Line(3, 0, 0, 10, 0)).Kind = CadKind::Rectangle;
  EXPECT_EQ(Find(DuplicateStep::FrontMost, 1, recs), 1);
}

TEST(Coinciding, PointsArcsAndTexts) {
  TAry_CadRec recs;
  TCadRec text;
  text.Kind = CadKind::Text;
  text.MKX = 1;
  text.MKY = 2;
  text.Height = 3;
  text.Posi = 5;
  text.Handle = 1;
  text.TextId = 10;
  recs.Append(text);
  text.Handle = 2;
  text.TextId = 11;  // another string, same place and size
  recs.Append(text);
  text.Handle = 3;
  text.Height = 4;
  recs.Append(text);
  // Handle 3 is further forward but has height 4 against 3, so the front-most match is 2.
  EXPECT_EQ(Find(DuplicateStep::FrontMost, 1, recs), 2);

  TCadRec arc;
  arc.Kind = CadKind::Arc;
  arc.CX = 1;
  arc.R = 2;
  arc.EA = 1;
  arc.Handle = 4;
  recs.Append(arc);
  arc.Handle = 5;
  arc.Slant = 0.3;  // not compared
  recs.Append(arc);
  arc.Handle = 6;
  arc.EA = 1.5;
  recs.Append(arc);
  EXPECT_EQ(Find(DuplicateStep::FrontMost, 4, recs), 5);
  // Arc 6 ends at 1.5 where the two behind it end at 1, so it has no partner and answers itself.
  EXPECT_EQ(Find(DuplicateStep::RearMost, 6, recs), 6);

  TCadRec point;
  point.Kind = CadKind::Point;
  point.X = 3;
  point.Handle = 7;
  recs.Append(point);
  point.Handle = 8;
  point.Z = 9;  // only X and Y count
  recs.Append(point);
  EXPECT_EQ(Find(DuplicateStep::NextInFront, 7, recs), 8);
}

TEST(Coinciding, VertexRunsCompareWhole) {
  TAry_CadRec recs;
  recs.Append(Vertex(1, 0, 0, VertexFlag::First));
  recs.Append(Vertex(1, 5, 5, VertexFlag::LastOpen));
  recs.Append(Vertex(2, 0, 0, VertexFlag::First));  // the same run
  recs.Append(Vertex(2, 5, 5, VertexFlag::LastOpen));
  recs.Append(Vertex(3, 0, 0, VertexFlag::First));  // the same vertices, closed
  recs.Append(Vertex(3, 5, 5, VertexFlag::LastClosed));
  recs.Append(Vertex(4, 0, 0, VertexFlag::First));  // one vertex more
  recs.Append(Vertex(4, 5, 5, VertexFlag::Middle));
  recs.Append(Vertex(4, 9, 9, VertexFlag::LastOpen));
  recs.Append(Vertex(5, 0, 0, VertexFlag::First));  // a handle differs
  recs.Append(Vertex(5, 5, 5, VertexFlag::LastOpen)).InX = 1;
  // The answer is the run's handle, not a position: run 2 starts at the third record.
  EXPECT_EQ(Find(DuplicateStep::FrontMost, 1, recs), 2);
  EXPECT_EQ(Find(DuplicateStep::NextInFront, 1, recs), 2);
  EXPECT_EQ(Find(DuplicateStep::NextBehind, 2, recs), 1);
  // The first two positions equal run 1, but the third vertex keeps run 4 apart: a matching
  // beginning is not enough.
  EXPECT_EQ(Find(DuplicateStep::FrontMost, 4, recs), 4);
  EXPECT_EQ(Find(DuplicateStep::RearMost, 3, recs), 3);
}

}  // namespace

}  // namespace kvtest::coinciding_test
