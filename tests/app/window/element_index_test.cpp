// The element index must change nothing: on random drawings (lines, points, circles,
// arcs, texts, runs, pictures, array inserts, areas with origins, base points away from
// their elements) every snap and click result through the index equals the plain scan
// of the whole array, field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include "app/window/render/render_shared.h"
#include "app/window/selection/selection_summary.h"
#include "foundation/geometry2d.h"
#include "model/entities/entity_extents.h"
#include "model/geometry/hit_test.h"
#include "snap_scene.h"

using namespace kvtest;

namespace {

void ExpectSameSnap(const TSnapResult& A, const TSnapResult& B) {
  EXPECT_EQ(A.Kind, B.Kind);
  EXPECT_EQ(A.X, B.X);
  EXPECT_EQ(A.Y, B.Y);
  EXPECT_EQ(A.HitCount, B.HitCount);
  EXPECT_EQ(A.Hits, B.Hits);
  EXPECT_EQ(A.HitRecCounts, B.HitRecCounts);
  ASSERT_EQ(A.HitRecs.size(), B.HitRecs.size());
  for (std::size_t k = 0; k < A.HitRecs.size(); ++k) {
    ASSERT_EQ(A.HitRecs[k].size(), B.HitRecs[k].size());
    for (std::size_t j = 0; j < A.HitRecs[k].size(); ++j) {
      EXPECT_EQ(A.HitRecs[k][j].Handle, B.HitRecs[k][j].Handle);
      EXPECT_EQ(A.HitRecs[k][j].Attr.SrcIndex, B.HitRecs[k][j].Attr.SrcIndex);
      EXPECT_EQ(A.HitRecs[k][j].X1, B.HitRecs[k][j].X1);
    }
  }
}

// N lines across the sheet at every angle, a tenth as many circles as large as the
// sheet and long open runs.
void AddLongElements(TSnapScene& S, std::mt19937& Rng, int N) {
  std::uniform_real_distribution<double> x(-20, 340), y(-20, 260), r(80, 400);
  const std::uint8_t moved = S.AddArea(-13, 9);
  for (int i = 0; i < N; ++i) S.Line(x(Rng), y(Rng), x(Rng), y(Rng), i % 7 == 0 ? moved : 0);
  for (int i = 0; i < N / 10; ++i) {
    S.Arc(x(Rng), y(Rng), r(Rng));
    S.Run({{x(Rng), y(Rng)}, {x(Rng), y(Rng)}, {x(Rng), y(Rng)}}, VertexFlag::LastOpen);
  }
}

TEST(ElementIndex, SnapAndClickEqualThePlainScan) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> cx(0, 320), cy(0, 240);
  const TSnapSet sets[] = {2806, 0xFFFFFFFF & ~SnapBit(cStGrid), SnapBit(cStEP) | SnapBit(cStPinXY)};
  for (int drawing = 0; drawing < 8; ++drawing) {
    TSnapScene s;
    // Half the drawings with base points apart from their elements: the pins find
    // them there. The last two are dense in long lines at every angle, large circles
    // and long runs, which the index keeps in its coarser cells.
    BuildRandomDrawing(s, rng, 150 + 60 * drawing, drawing % 2 == 1);
    if (drawing >= 6) AddLongElements(s, rng, 300);
    TElementIndex index;
    index.Build(s.Elements, s.Areas);
    for (int probe = 0; probe < 60; ++probe) {
      const double x = cx(rng), y = cy(rng);
      TSnapQuery q;
      q.Kinds = sets[probe % 3];
      q.CursorX = x;
      q.CursorY = y;
      q.Step = probe % 2;
      q.PrevX = cx(rng);
      q.PrevY = cy(rng);
      q.ElementKinds = 0x3FF;
      q.SelectedOnly = probe % 7 == 0;
      s.D.OpeType = probe % 4 == 0 ? OpeSlot::Line : 0;
      TSnapResult plain, indexed;
      s.D.Index = nullptr;
      FindSnapPoint(s.D, q, plain);
      s.D.Index = &index;
      FindSnapPoint(s.D, q, indexed);
      SCOPED_TRACE(testing::Message() << "drawing " << drawing << " probe " << probe);
      ExpectSameSnap(plain, indexed);

      // A click, from the same selection each time.
      auto tags = [&] {
        std::vector<std::int32_t> t;
        for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) t.push_back(s.Tag(i));
        return t;
      };
      const std::vector<std::int32_t> start = tags();
      auto restore = [&] {
        for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) s.Elements[i].Attr.Tag = start[std::size_t(i - 1)];
      };
      const std::uint8_t mode = probe % 3 == 0 ? PickMode::Toggle : PickMode::Mark;
      s.D.Index = nullptr;
      const std::int32_t plainPick = s.Click(x, y, mode);
      const TPickStatus plainStatus = s.Status;
      const std::vector<std::int32_t> plainTags = tags();
      restore();
      s.D.Index = &index;
      EXPECT_EQ(s.Click(x, y, mode), plainPick);
      EXPECT_EQ(s.Status.PickList, plainStatus.PickList);
      EXPECT_EQ(s.Status.SelOne, plainStatus.SelOne);
      EXPECT_EQ(s.Status.SelMany, plainStatus.SelMany);
      EXPECT_EQ(s.Status.SelOnePicture, plainStatus.SelOnePicture);
      EXPECT_EQ(tags(), plainTags);
      // Keep some selection for the next probes, as a session would.
      if (probe % 5 != 0) restore();
    }
  }
}

// A point query gives the lines by their segments: every line passing within the margin
// of the point comes, and no line whose segment (and base point) lies farther along
// either axis than the margin does, however long and at whatever angle; every other
// element comes by its reach.
TEST(ElementIndex, PointQueryGivesLinesBySegment) {
  std::mt19937 rng(20261225);
  TSnapScene s;
  BuildRandomDrawing(s, rng, 200);
  AddLongElements(s, rng, 2000);
  TElementIndex index;
  index.Build(s.Elements, s.Areas);
  std::uniform_real_distribution<double> px(-40, 360), py(-40, 280), pm(0, 12);
  std::vector<std::int32_t> got;
  for (int probe = 0; probe < 300; ++probe) {
    const double x = px(rng), y = py(rng), m = pm(rng);
    index.Query(x, y, m, got);
    SCOPED_TRACE(testing::Message() << "point " << x << ", " << y << " margin " << m);
    for (std::int32_t i = 1; i <= s.Elements.Count(); ++i) {
      const TRect2D& r = index.Reach(i);
      const bool boxHolds = x >= r.MinX - m && x <= r.MaxX + m && y >= r.MinY - m && y <= r.MaxY + m;
      const bool found = std::binary_search(got.begin(), got.end(), i);
      const TCadRec& e = s.Elements[i];
      if (e.Kind != CadKind::Line) {
        if (boxHolds) EXPECT_TRUE(found) << i;
        continue;
      }
      double ox = 0, oy = 0;
      AreaOrigin(e.Attr.ParentNo, ox, oy, s.Areas);
      const double x1 = e.X1 + ox, y1 = e.Y1 + oy, x2 = e.X2 + ox, y2 = e.Y2 + oy;
      const double d = DistPointToSegment(x1, y1, x2, y2, x, y);
      if (d <= m) EXPECT_TRUE(found) << "line " << i << " at " << d;
      // Farther than the margin along both axes from every point of the segment, and
      // from its base point, by which every element is found too.
      const double grow = m * (1 + 1e-6) + 1e-6;
      const TRect2D b = ElementBasePoint(e, s.Areas);
      const bool baseNear = std::fabs(b.MinX - x) <= grow && std::fabs(b.MinY - y) <= grow;
      if (!baseNear && !SegmentTouchesRect(x1, y1, x2, y2, x - grow, y - grow, x + grow, y + grow))
        EXPECT_FALSE(found) << "line " << i;
    }
  }
}

// The pick's status counts through the selection summary equal the count over the whole
// array, through clicks, toggles, windows, clearing, changes made beside the pick (which
// invalidate the summary) and elements added (which the summary notices by itself).
TEST(SelectionSummary, StatusEqualsThePlainCount) {
  for (unsigned seed : {7u, 8u, 9u}) {
    TSnapScene plain, summed;
    std::mt19937 build1(seed), build2(seed);
    BuildRandomDrawing(plain, build1, 300);
    BuildRandomDrawing(summed, build2, 300);
    TSelectionSummary summary;
    summed.D.Selection = &summary;
    std::mt19937 rng(seed * 31);
    std::uniform_real_distribution<double> cx(0, 320), cy(0, 240);
    std::uniform_int_distribution<int> action(0, 9);
    for (int step = 0; step < 200; ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
      const double x = cx(rng), y = cy(rng), w = cx(rng) / 3, h = cy(rng) / 3;
      switch (action(rng)) {
        case 0: {  // a change beside the pick
          const std::int32_t i = 1 + std::int32_t(rng() % std::uint32_t(plain.Elements.Count()));
          plain.Elements[i].Attr.Tag = 1;
          summed.Elements[i].Attr.Tag = 1;
          summary.Invalidate();
          continue;
        }
        case 1:
          for (TSnapScene* s : {&plain, &summed})
            for (std::int32_t i = 1; i <= s->Elements.Count(); ++i) s->Elements[i].Attr.Tag = 0;
          summary.ClearedAll(summed.Elements);
          continue;
        case 2:
          plain.Line(x, y, x + w, y + h);
          summed.Line(x, y, x + w, y + h);
          continue;
        case 3:
          EXPECT_EQ(summed.WindowPick(x, y, x + w, y + h), plain.WindowPick(x, y, x + w, y + h));
          break;
        case 4:
        case 5:
          EXPECT_EQ(summed.Click(x, y, PickMode::Toggle), plain.Click(x, y, PickMode::Toggle));
          break;
        default:
          EXPECT_EQ(summed.Click(x, y), plain.Click(x, y));
      }
      EXPECT_EQ(summed.Status.SelOne, plain.Status.SelOne);
      EXPECT_EQ(summed.Status.SelMany, plain.Status.SelMany);
      EXPECT_EQ(summed.Status.SelOnePicture, plain.Status.SelOnePicture);
      for (std::int32_t i = 1; i <= plain.Elements.Count(); ++i) ASSERT_EQ(summed.Tag(i), plain.Tag(i)) << i;
    }
  }
}

// An index kept up to date through Update answers as one built afresh: every reach, the
// extents, the widest own width and the point and paint queries over the whole drawing.
// Stride: the records whose middles are asked (every one, or every Stride-th).
void ExpectSameAsRebuild(const TElementIndex& Kept, const TSnapScene& S, std::mt19937& Rng, std::int32_t Stride = 1) {
  TElementIndex fresh;
  fresh.Build(S.Elements, S.Areas, &S.Blocks);
  ASSERT_TRUE(Kept.BuiltFor(S.Elements));
  for (std::int32_t i = 1; i <= S.Elements.Count(); ++i)
    ASSERT_EQ(std::memcmp(&Kept.Reach(i), &fresh.Reach(i), sizeof(TRect2D)), 0) << "reach of " << i;
  EXPECT_EQ(std::memcmp(&Kept.PaintExtent(), &fresh.PaintExtent(), sizeof(TRect2D)), 0);
  EXPECT_EQ(Kept.MaxOwnLineWidth(), fresh.MaxOwnLineWidth());
  std::uniform_real_distribution<double> x(-60, 380), y(-60, 300), size(0, 90);
  std::vector<std::int32_t> a, b;
  for (int probe = 0; probe < 40; ++probe) {
    const double px = x(Rng), py = y(Rng), m = size(Rng) / 10;
    Kept.Query(px, py, m, a);
    fresh.Query(px, py, m, b);
    ASSERT_EQ(a, b) << "point " << px << ", " << py;
    const TRect2D r{px, py, px + size(Rng), py + size(Rng)};
    for (bool framed : {false, true}) {
      Kept.QueryPaint(r, framed, a);
      fresh.QueryPaint(r, framed, b);
      ASSERT_EQ(a, b) << "paint " << px << ", " << py << (framed ? " framed" : "");
    }
  }
  // Each record's own paint bounds, found by a query over their middle.
  for (std::int32_t i = 1; i <= S.Elements.Count(); i += Stride) {
    const TRect2D& r = fresh.Reach(i);
    if (!std::isfinite(r.MinX) || !std::isfinite(r.MaxX) || !std::isfinite(r.MinY) || !std::isfinite(r.MaxY)) continue;
    const TRect2D q{(r.MinX + r.MaxX) / 2, (r.MinY + r.MaxY) / 2, (r.MinX + r.MaxX) / 2, (r.MinY + r.MaxY) / 2};
    Kept.QueryPaint(q, false, a);
    fresh.QueryPaint(q, false, b);
    ASSERT_EQ(a, b) << "paint at the middle of " << i;
  }
}

// A random drawing of N records with its index built; after an edit the index is brought
// up to date and compared with a rebuild.
struct TIndexedDrawing {
  std::mt19937 Rng;
  TSnapScene S;
  TElementIndex Index;
  TIndexedDrawing(unsigned Seed, int N) : Rng(Seed) {
    BuildRandomDrawing(S, Rng, N);
    Index.Build(S.Elements, S.Areas, &S.Blocks);
  }
  void UpdateAndCompare() {
    Index.MarkChanged();
    Index.Update(S.Elements, S.Areas, &S.Blocks);
    ExpectSameAsRebuild(Index, S, Rng);
  }
};

std::vector<TCadRec> RecordsOf(const TAry_CadRec& A) { return std::vector<TCadRec>(A.begin(), A.end()); }

void SetRecords(TAry_CadRec& A, const std::vector<TCadRec>& V) {
  A.Clear();
  for (const TCadRec& r : V) A.Append(r);
}

void Shift(TCadRec& R, double DX, double DY) {
  for (double* v : {&R.X, &R.X1, &R.X2, &R.CX, &R.MKX, &R.InX, &R.OutX, &R.BX, &R.Box.OrgX, &R.Box.BaseX}) *v += DX;
  for (double* v : {&R.Y, &R.Y1, &R.Y2, &R.CY, &R.MKY, &R.InY, &R.OutY, &R.BY, &R.Box.OrgY, &R.Box.BaseY}) *v += DY;
}

// Brings Index, up to date for the records Before, up to date for S, whose records
// replaced them; Step counts the edits.
using TUpdateStep =
    std::function<void(TElementIndex& Index, const std::vector<TCadRec>& Before, const TSnapScene& S, int Step)>;

// Random sessions of edits (records added at the end or among others, removed one by one
// or scattered, vertices of runs included, moved, changed into other records, and undo
// and redo back and forth through the states), the index updated by Update after each.
void RunEditSessions(const TUpdateStep& Update) {
  for (unsigned seed : {11u, 12u, 13u, 14u}) {
    std::mt19937 rng(seed);
    TSnapScene s, donor;
    BuildRandomDrawing(s, rng, 400);
    BuildRandomDrawing(donor, rng, 200, true);
    TElementIndex index;
    index.Build(s.Elements, s.Areas, &s.Blocks);
    std::vector<std::vector<TCadRec>> states{RecordsOf(s.Elements)};
    std::size_t at = 0;
    std::uniform_int_distribution<int> action(0, 9);
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
      std::vector<TCadRec> v = RecordsOf(s.Elements);
      const auto any = [&](std::size_t N) { return N == 0 ? std::size_t(0) : std::size_t(rng() % N); };
      const auto donorRun = [&] {
        // A few consecutive donor records, often vertices of a run, cut anywhere.
        const std::size_t from = any(std::size_t(donor.Elements.Count()));
        const std::size_t n = 1 + any(5);
        std::vector<TCadRec> d = RecordsOf(donor.Elements);
        return std::vector<TCadRec>(d.begin() + std::ptrdiff_t(from),
                                    d.begin() + std::ptrdiff_t(std::min(d.size(), from + n)));
      };
      const int a = action(rng);
      bool history = true;
      if (a == 0 || a == 1) {  // added at the end, as a command does
        for (const TCadRec& r : donorRun()) v.push_back(r);
      } else if (a == 2) {  // added among the others
        const std::vector<TCadRec> d = donorRun();
        v.insert(v.begin() + std::ptrdiff_t(any(v.size() + 1)), d.begin(), d.end());
      } else if (a == 3 && !v.empty()) {  // one removed
        v.erase(v.begin() + std::ptrdiff_t(any(v.size())));
      } else if (a == 4) {  // a scattered selection removed
        std::vector<TCadRec> kept;
        for (const TCadRec& r : v)
          if (rng() % 40 != 0) kept.push_back(r);
        v = kept;
      } else if (a == 5 || a == 6) {  // a few moved in place
        for (int k = 0; k < 1 + int(rng() % 3) && !v.empty(); ++k) Shift(v[any(v.size())], 3.5, -2.25);
      } else if (a == 7 && !v.empty()) {  // one changed into another record
        v[any(v.size())] = donor.Elements[1 + std::int32_t(any(std::size_t(donor.Elements.Count())))];
      } else if (a == 8 && at > 0) {  // undo
        v = states[--at];
        history = false;
      } else if (a == 9 && at + 1 < states.size()) {  // redo
        v = states[++at];
        history = false;
      }
      if (history) {
        states.resize(at + 1);
        states.push_back(v);
        at = states.size() - 1;
      }
      const std::vector<TCadRec> before = RecordsOf(s.Elements);
      SetRecords(s.Elements, v);
      index.MarkChanged();
      EXPECT_FALSE(index.BuiltFor(s.Elements));
      Update(index, before, s, step);
      ExpectSameAsRebuild(index, s, rng);
    }
  }
}

TEST(ElementIndex, UpdatedIndexAnswersAsARebuild) {
  RunEditSessions([](TElementIndex& Index, const std::vector<TCadRec>&, const TSnapScene& S, int) {
    Index.Update(S.Elements, S.Areas, &S.Blocks);
  });
}

// The same sessions brought up to date with the ends known the same as an undo step finds
// them (the records equal byte for byte), ends shorter than those, none, and ends that do
// not fit the arrays (which are ignored), in turn.
TEST(ElementIndex, AnUpdateWithKnownEndsAnswersAsARebuild) {
  RunEditSessions([](TElementIndex& Index, const std::vector<TCadRec>& Before, const TSnapScene& S, int Step) {
    const std::vector<TCadRec> now = RecordsOf(S.Elements);
    const std::int32_t common = std::int32_t(std::min(Before.size(), now.size()));
    const auto same = [](const TCadRec& A, const TCadRec& B) { return std::memcmp(&A, &B, sizeof A) == 0; };
    std::int32_t head = 0, tail = 0;
    while (head < common && same(Before[std::size_t(head)], now[std::size_t(head)])) ++head;
    while (tail < common - head && same(Before[Before.size() - 1 - std::size_t(tail)], now[now.size() - 1 - std::size_t(tail)]))
      ++tail;
    const struct {
      std::int32_t Head, Tail;
    } ends[] = {{head, tail}, {head / 2, tail / 3}, {0, 0}, {common, 1}};
    const auto& e = ends[Step % 4];
    Index.UpdateWithin(S.Elements, S.Areas, &S.Blocks, e.Head, e.Tail);
  });
}

// Edits spread over a whole drawing, each touching more records than the grids keep
// loose beside them, so that Update puts them into the grids' cells: moved a little,
// moved out past the drawing (runs reaching out of the grids with them), removed,
// brought back by an undo, changed into other records (runs among them), each on the
// state the one before left.
TEST(ElementIndex, SpreadEditsPutIntoTheCellsAnswerAsARebuild) {
  std::mt19937 rng(31);
  TSnapScene s, donor;
  BuildRandomDrawing(s, rng, 4500, true);
  BuildRandomDrawing(donor, rng, 300, true);
  const std::vector<TCadRec> original = RecordsOf(s.Elements), donors = RecordsOf(donor.Elements);
  // Every eighth record from From on: more than the loose records kept, fewer than an
  // update measures one by one.
  const auto everyEighth = [](std::size_t From, const std::function<void(TCadRec&)>& Change) {
    return [From, Change](std::vector<TCadRec>& V) {
      for (std::size_t k = From; k < V.size(); k += 8) Change(V[k]);
    };
  };
  const struct {
    const char* Name;
    std::function<void(std::vector<TCadRec>&)> Edit;
  } edits[] = {
      {"moved a little", everyEighth(3, [](TCadRec& R) { Shift(R, 7.5, -4.25); })},
      {"moved out past the drawing", everyEighth(5, [](TCadRec& R) { Shift(R, 2000, 1500); })},
      {"removed",
       [](std::vector<TCadRec>& V) {
         std::vector<TCadRec> kept;
         for (std::size_t k = 0; k < V.size(); ++k)
           if (k % 8 != 7) kept.push_back(V[k]);
         V = kept;
       }},
      {"undone", [&](std::vector<TCadRec>& V) { V = original; }},
      {"changed into other records",
       [&](std::vector<TCadRec>& V) {
         for (std::size_t k = 1, d = 0; k < V.size(); k += 8, ++d) V[k] = donors[d % donors.size()];
       }},
  };
  TElementIndex index;
  index.Build(s.Elements, s.Areas, &s.Blocks);
  for (const auto& e : edits) {
    SCOPED_TRACE(e.Name);
    std::vector<TCadRec> v = RecordsOf(s.Elements);
    e.Edit(v);
    SetRecords(s.Elements, v);
    index.MarkChanged();
    index.Update(s.Elements, s.Areas, &s.Blocks);
    // Every third record's middle: all the edits' residues come by.
    ExpectSameAsRebuild(index, s, rng, 3);
  }
}

// Every field a record's bounds come from is part of what Update compares: changing
// only that field on a record of the fitting kind is noticed; so is an area's origin.
TEST(ElementIndex, UpdateNoticesEveryFieldTheBoundsReadAndTheAreaOrigins) {
  struct TCase {
    const char* Name;
    std::uint8_t Kind;  // 255: any kind
    std::function<void(TCadRec&)> Change;
  };
  const TCase cases[] = {
      {"Box.OrgX", 255, [](TCadRec& r) { r.Box.OrgX += 40; }},
      {"Box.Width", 255, [](TCadRec& r) { r.Box.Width += 40; }},
      {"Box.Angle", 255, [](TCadRec& r) { r.Box.Angle += 0.7; }},
      {"Box.BaseY", 255, [](TCadRec& r) { r.Box.BaseY += 50; }},
      {"Attr.ParentNo", CadKind::Line, [](TCadRec& r) { r.Attr.ParentNo = r.Attr.ParentNo == 0 ? 1 : 0; }},
      {"Attr.LineWidth", 255, [](TCadRec& r) { r.Attr.LineUseWidthSw = UseSw::Own, r.Attr.LineWidth = 3.5; }},
      {"Point X", CadKind::Point, [](TCadRec& r) { r.X += 60; }},
      {"DotSize", CadKind::Point, [](TCadRec& r) { r.DotSize = 30; }},
      {"Line X2", CadKind::Line, [](TCadRec& r) { r.X2 += 60; }},
      {"Line end shape", CadKind::Line, [](TCadRec& r) { r.Edge2 = 1, r.EdgeSize2 = 25; }},
      {"Arc R", CadKind::Arc, [](TCadRec& r) { r.R += 30; }},
      {"Arc FlatRatio", CadKind::Arc, [](TCadRec& r) { r.FlatRatio = 3; }},
      {"Arc CY", CadKind::Arc, [](TCadRec& r) { r.CY += 45; }},
      {"Text MKX", CadKind::Text, [](TCadRec& r) { r.MKX += 70; }},
      {"Text Height", CadKind::Text, [](TCadRec& r) { r.Height = 60; }},
      {"Vertex X", CadKind::Vertex, [](TCadRec& r) { r.X += 80; }},
      {"Vertex OutY", CadKind::Vertex, [](TCadRec& r) { r.OutY += 80; }},
      {"Vertex flag", CadKind::Vertex, [](TCadRec& r) { r.PointFlag = VertexFlag::First; }},
      {"Vertex Handle", CadKind::Vertex, [](TCadRec& r) { r.Handle += 1000; }},
      {"Insert BX", CadKind::Insert, [](TCadRec& r) { r.BX += 80; }},
      {"Insert BHandle", CadKind::Insert, [](TCadRec& r) { r.BHandle = 999; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TIndexedDrawing d(77, 300);
    std::int32_t changed = 0;
    for (std::int32_t i = 1; i <= d.S.Elements.Count() && changed < 3; ++i)
      if (c.Kind == 255 || d.S.Elements[i].Kind == c.Kind) {
        c.Change(d.S.Elements[i]);
        ++changed;
      }
    ASSERT_GT(changed, 0);
    d.UpdateAndCompare();
  }
  TIndexedDrawing d(78, 300);
  d.S.Areas[1].OrgX += 25;
  d.UpdateAndCompare();
}

// The extents and the widest own width follow the record that makes them, wherever it
// lies among many blocks of the sums: taken far out and back, made the widest and thin
// again, removed, and a new record past every other at the end and in the middle.
// A large drawing's key pass is shared between two threads in chunks: a change in any
// chunk, at either side of a seam between chunks or at the array's ends, is noticed
// (each key is made anew, none is left from the pass before). The reaches and the
// extents are compared with a rebuild (the queries over them are the other tests').
TEST(ElementIndex, ALargeDrawingsSharedKeyPassNoticesAChangeInEveryChunk) {
  std::mt19937 rng(21);
  TSnapScene s;
  BuildRandomDrawing(s, rng, 30000);
  TElementIndex index;
  index.Build(s.Elements, s.Areas, &s.Blocks);
  const auto updateAndCompare = [&] {
    index.MarkChanged();
    index.Update(s.Elements, s.Areas, &s.Blocks);
    TElementIndex fresh;
    fresh.Build(s.Elements, s.Areas, &s.Blocks);
    ASSERT_TRUE(index.BuiltFor(s.Elements));
    for (std::int32_t i = 1; i <= s.Elements.Count(); ++i)
      ASSERT_EQ(std::memcmp(&index.Reach(i), &fresh.Reach(i), sizeof(TRect2D)), 0) << "reach of " << i;
    EXPECT_EQ(std::memcmp(&index.PaintExtent(), &fresh.PaintExtent(), sizeof(TRect2D)), 0);
  };
  const TCadRec added = s.Elements[7];
  s.Elements.Append(added);  // a record added at the end, as a command does
  updateAndCompare();
  const std::int32_t n = s.Elements.Count();
  for (std::int32_t i : {1, 4096, 4097, 8192, 8193, 20000, n - 1, n}) Shift(s.Elements[i], 3.5, -2.25);
  updateAndCompare();
}

// The index keeps paint bounds in single precision: rounded outward, a query touching
// the exact bounds of an element only at a corner still finds it, wherever the drawing
// lies (coordinates a float cannot hold, far from the origin, past a float's range), as
// do the bounds it gives back.
TEST(ElementIndex, PaintQueriesHoldTheExactBoundsOfEveryElement) {
  std::mt19937 rng(20261225);
  for (const double far : {0.0, 123456.789, 9.87654321e7, -3.3e12}) {
    SCOPED_TRACE(testing::Message() << "offset " << far);
    TSnapScene s;
    std::uniform_real_distribution<double> at(-50.1, 350.3), len(0.01, 40.7), r(0.05, 25.3);
    for (int i = 0; i < 120; ++i) {
      const double x = far + at(rng), y = far / 3 + at(rng);
      switch (i % 4) {
        case 0: s.Line(x, y, x + len(rng), y - len(rng)); break;
        case 1: s.Arc(x, y, r(rng), 0.3, 2.1); break;
        case 2: s.Run({{x, y}, {x + len(rng), y + 0.1}, {x - 0.7, y + len(rng)}}, VertexFlag::LastOpen); break;
        default: s.Point(x, y); break;
      }
    }
    s.Line(1e39, 2, 3e39, 4);  // past a float's range
    TElementIndex index;
    index.Build(s.Elements, s.Areas, &s.Blocks);
    std::vector<std::int32_t> hits;
    for (std::int32_t i = 1; i <= s.Elements.Count(); ++i)
      for (const bool framed : {false, true}) {
        TRect2D b = ElementPaintBounds(s.Elements[i], s.Areas, &s.Blocks, framed);
        if (s.Elements[i].Kind == CadKind::Vertex) {
          std::int32_t first = 0, last = 0;
          ElementRunSpan(s.Elements, i, first, last);
          for (std::int32_t j = first; j <= last; ++j)
            UnionRect2D(b, ElementPaintBounds(s.Elements[j], s.Areas, &s.Blocks, framed), b);
        }
        const TRect2D kept = index.PaintBounds(i, framed);
        if (std::isfinite(b.MinX) && std::isfinite(b.MaxX) && std::isfinite(b.MinY) && std::isfinite(b.MaxY) &&
            std::fabs(b.MaxX) < 1e38) {
          EXPECT_TRUE(kept.MinX <= b.MinX && kept.MinY <= b.MinY && kept.MaxX >= b.MaxX && kept.MaxY >= b.MaxY) << i;
          // Only a rounding wider.
          const double room = 1e-6 * (std::fabs(b.MinX) + std::fabs(b.MaxX) + std::fabs(b.MinY) + std::fabs(b.MaxY)) + 1e-9;
          EXPECT_LE(b.MinX - kept.MinX + kept.MaxX - b.MaxX + b.MinY - kept.MinY + kept.MaxY - b.MaxY, room) << i;
        }
        for (const TRect2D& corner : {TRect2D{b.MinX, b.MinY, b.MinX, b.MinY}, TRect2D{b.MaxX, b.MaxY, b.MaxX, b.MaxY},
                                      TRect2D{b.MinX, b.MaxY, b.MinX, b.MaxY}, TRect2D{b.MaxX, b.MinY, b.MaxX, b.MinY}}) {
          index.QueryPaint(corner, framed, hits);
          EXPECT_TRUE(std::binary_search(hits.begin(), hits.end(), i)) << i << (framed ? " framed" : "");
        }
      }
  }
}

// A large drawing's grids are built side by side on the paint threads: the index
// answers every query as one built on one thread does.
TEST(ElementIndex, AnIndexBuiltOnThreadsAnswersAsOneBuiltAlone) {
  const std::int32_t threads = RenderShared().PaintThreads;
  std::mt19937 rng(20261226);
  TSnapScene s;
  AddLongElements(s, rng, 20000);
  for (int i = 0; i < 3000; ++i) s.Point(std::uniform_real_distribution<double>(0, 320)(rng), 10.0 * (i % 24));
  ASSERT_GE(s.Elements.Count(), 20000);
  TElementIndex alone, shared;
  RenderShared().PaintThreads = 1;
  alone.Build(s.Elements, s.Areas, &s.Blocks);
  RenderShared().PaintThreads = 4;
  shared.Build(s.Elements, s.Areas, &s.Blocks);
  RenderShared().PaintThreads = threads;
  std::uniform_real_distribution<double> x(-30, 350), y(-30, 270), size(0, 60);
  std::vector<std::int32_t> a, b;
  for (int q = 0; q < 300; ++q) {
    const double qx = x(rng), qy = y(rng), w = size(rng), h = size(rng);
    for (const bool framed : {false, true}) {
      alone.QueryPaint({qx, qy, qx + w, qy + h}, framed, a);
      shared.QueryPaint({qx, qy, qx + w, qy + h}, framed, b);
      EXPECT_EQ(a, b) << q << (framed ? " framed" : "");
    }
    alone.Query(qx, qy, w / 10, a);
    shared.Query(qx, qy, w / 10, b);
    EXPECT_EQ(a, b) << q;
  }
}

// The threads painting the bands of one paint ask the index at once: each gets what the
// same query asks alone, however their queries interleave.
TEST(ElementIndex, PaintQueriesFromThreadsAtOnceAnswerAsAlone) {
  std::mt19937 rng(20261227);
  TSnapScene s;
  AddLongElements(s, rng, 4000);
  TElementIndex index;
  index.Build(s.Elements, s.Areas, &s.Blocks);
  std::uniform_real_distribution<double> x(-30, 350), y(-30, 270), size(0, 40);
  std::vector<TRect2D> queries;
  std::vector<std::vector<std::int32_t>> alone;
  for (int q = 0; q < 64; ++q) {
    const double qx = x(rng), qy = y(rng);
    queries.push_back({qx, qy, qx + size(rng), qy + size(rng)});
    alone.emplace_back();
    index.QueryPaint(queries.back(), false, alone.back());
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      std::vector<std::int32_t> hits;
      for (int round = 0; round < 200; ++round)
        for (std::size_t q = std::size_t(t); q < queries.size(); q += 3) {
          index.QueryPaint(queries[q], false, hits);
          if (hits != alone[q]) ++wrong;
        }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // The index's own thread asks as before.
  std::vector<std::int32_t> hits;
  for (std::size_t q = 0; q < queries.size(); ++q) {
    index.QueryPaint(queries[q], false, hits);
    EXPECT_EQ(hits, alone[q]) << q;
  }
}

// Records put in one after another at one place and then taken out again: the runs the
// extents are summed in grow past their size and shrink to nothing there, and the
// extents and the widest own width stay those of a rebuild at every step (each record
// put in reaches further out or is wider than all before it).
TEST(ElementIndex, ExtentsFollowRecordsComingAndGoingAtOnePlace) {
  TIndexedDrawing d(93, 1500);
  const std::vector<TCadRec> original = RecordsOf(d.S.Elements);
  std::vector<TCadRec> v = original;
  const auto check = [&](int Step) {
    SCOPED_TRACE(Step);
    SetRecords(d.S.Elements, v);
    d.Index.MarkChanged();
    d.Index.Update(d.S.Elements, d.S.Areas, &d.S.Blocks);
    TElementIndex fresh;
    fresh.Build(d.S.Elements, d.S.Areas, &d.S.Blocks);
    ASSERT_EQ(std::memcmp(&d.Index.PaintExtent(), &fresh.PaintExtent(), sizeof(TRect2D)), 0);
    ASSERT_EQ(d.Index.MaxOwnLineWidth(), fresh.MaxOwnLineWidth());
    if (Step % 100 == 0) ExpectSameAsRebuild(d.Index, d.S, d.Rng, 7);
  };
  int step = 0;
  for (int k = 1; k <= 300; ++k) {
    TCadRec r = original[699];
    if (k % 2) {
      Shift(r, 100.0 * k, -60.0 * k);
    } else {
      r.Attr.LineUseWidthSw = UseSw::Own;
      r.Attr.LineWidth = k;
    }
    v.insert(v.begin() + 700, r);
    check(++step);
  }
  while (v.size() > original.size()) {
    v.erase(v.begin() + 700);
    check(++step);
  }
}

TEST(ElementIndex, ExtentsFollowTheRecordThatMakesThem) {
  struct TCase {
    const char* Name;
    std::function<void(TSnapScene&, std::int32_t)> Edit;  // on record I in the middle
  };
  const TCase cases[] = {
      {"moved far out", [](TSnapScene& s, std::int32_t I) { Shift(s.Elements[I], 5000, -3000); }},
      {"made widest", [](TSnapScene& s, std::int32_t I) {
         s.Elements[I].Attr.LineUseWidthSw = UseSw::Own, s.Elements[I].Attr.LineWidth = 40;
       }},
      {"added far out at the end", [](TSnapScene& s, std::int32_t) { s.Line(-9000, -9000, 9000, 9000); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TIndexedDrawing d(91, 1500);
    const std::int32_t at = 777;
    std::vector<TCadRec> before = RecordsOf(d.S.Elements);
    c.Edit(d.S, at);
    std::vector<TCadRec> edited = RecordsOf(d.S.Elements);
    std::vector<TCadRec> removed = edited, inserted = edited;
    removed.erase(removed.begin() + (at - 1));
    inserted.insert(inserted.begin() + 300, edited.back());
    // The edit, back, the edit again, the edited record removed, then the last record
    // copied into the middle.
    for (const std::vector<TCadRec>* v : {&edited, &before, &edited, &removed, &inserted}) {
      SetRecords(d.S.Elements, *v);
      d.UpdateAndCompare();
    }
  }
}

}  // namespace
