// The envelope command in the real main window (a rectangle dragged with the mouse, a
// polygon clicked and closed with "確定", undone with Ctrl+Z), and its application to
// an element array judged against shapely's noding of the same lines.
#include <QProcess>
#include <cmath>
#include <set>
#include <sstream>

#include "app/commands/area/area_edit.h"
#include "app/commands/envelope/envelope_apply.h"
#include "app/commands/line/draw_command_fixture.h"
#include "app/window/main_link.h"
#include "components/controls/shine_speed_button.h"
#include "model/geometry/segment_in_polygon.h"

namespace {

using TSeg = std::array<double, 4>;

// A segment with its ends in a fixed order, rounded for comparing.
TSeg Norm(double X1, double Y1, double X2, double Y2) {
  // Rounding to 1e-6 lets segments computed by different routes compare equal as set keys: a
  // crossing found at 20.0000000001 becomes 20.
  auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
  // The end with the smaller X, then the smaller Y, goes first, so the drawing direction drops
  // out: (30, 10)-(20, 20) and its reverse both give {20, 20, 30, 10}. The comma keeps both swaps
  // under the one if.
  if (std::make_pair(r(X1), r(Y1)) > std::make_pair(r(X2), r(Y2))) std::swap(X1, X2), std::swap(Y1, Y2);
  return {r(X1), r(Y1), r(X2), r(Y2)};
}

// Tests put in lines with handles they choose, run the command by mouse, by Send or by the panel
// button, and then look in two ways: by handle, to see whether a source line survived, and by
// normalised ends, to see which pieces exist.
class EnvelopeCommandTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    if (W->Areas.empty()) W->Areas.resize(1);
    // A scale of 1/1 and the default origin let the expected coordinates be written as plain
    // drawing numbers.
    W->Areas[0].Scale = 1, W->Areas[0].ScaleDen = 1, W->Areas[0].Visible = true;
    if (W->AreaPolys.empty()) W->AreaPolys.resize(1);
    // The handles given by hand stay far below 100, so a handle above 100 marks a piece the
    // command made.
    W->Ids.LastEntityId = 100;
    Main->SnapMask = SnapBit(cStVP_Abs);
  }
  void Start() {
    StartMode("SB_Mode56");
    ASSERT_EQ(Main->OpeType, 35);
    // Every test begins at step 0; a test that starts the command again relies on the run before
    // having returned there.
    ASSERT_EQ(Sub->Step, 0);
  }
  TCadRec& Line(std::uint32_t Handle, double X1, double Y1, double X2, double Y2) {
    // The reference points into the element array, so finish setting a line's fields before the
    // next one is appended.
    TCadRec& r = AddLine(X1, Y1, X2, Y2);
    r.Handle = Handle;
    return r;
  }
  // The two lines of an X inside (5, 5)-(40, 40), with attributes of their own.
  void Cross() {
    // The diagonals y = x and y = 40 - x cross at (20, 20), which gives four pieces. Different
    // pens and colours show afterwards which diagonal a piece was cut from.
    TCadRec& a = Line(1, 10, 10, 30, 30);
    a.Attr.PenNo = 5, a.Attr.Layer = 0, a.Attr.LineCol = 0x0000FF, a.Attr.LStyle = 2;
    TCadRec& b = Line(2, 10, 30, 30, 10);
    b.Attr.PenNo = 6, b.Attr.LineCol = 0x00FF00;
  }
  std::set<TSeg> Segments(std::uint8_t Area = 0) const {
    // A set holds equal segments once, so a line drawn twice does not show here; tests that care
    // about duplicates also check the element count or the handles.
    std::set<TSeg> s;
    for (const TCadRec& r : W->Elements)
      if (r.Kind == CadKind::Line && r.Attr.ParentNo == Area) s.insert(Norm(r.X1, r.Y1, r.X2, r.Y2));
    return s;
  }
  // The first match is returned, or null when the handle is gone, so the result also serves as a
  // yes or no. Do not keep the pointer across a command that changes the array.
  const TCadRec* ByHandle(std::uint32_t H) const {
    for (const TCadRec& r : W->Elements)
      if (r.Handle == H) return &r;
    return nullptr;
  }
  const TCadRec* Find(const TSeg& S) const {
    // Exact comparison works only because both sides have gone through Norm; pass S already
    // normalised. The search covers the lines of all areas.
    for (const TCadRec& r : W->Elements)
      if (r.Kind == CadKind::Line && Norm(r.X1, r.Y1, r.X2, r.Y2) == S) return &r;
    return nullptr;
  }
  void MouseDrag(const QPoint& From, const QPoint& To) {
    MouseMoveTo(From);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, Qt::NoModifier, From);
    for (int i = 1; i <= 6; ++i) {
      const QPoint p = From + (To - From) * i / 6;
      // The moves are built by hand so that they report the left button as held down, as in a real
      // drag. Six even steps are sent, and at i = 6 the point is exactly To.
      QMouseEvent move(QEvent::MouseMove, QPointF(p), W->DrawArea->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(W->DrawArea, &move);
    }
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, Qt::NoModifier, To);
  }
  QWidget* Ok() const { return Sub->PanelControl(0, "SC_Houraku_Ok"); }
};

TEST_F(EnvelopeCommandTest, ADraggedRectangleSplitsAnXAtItsCrossingAndLeavesTheRestAlone) {
  Cross();
  // It runs from y = -10 to y = 15 and so cuts the border at y = 5. Not being wholly inside, it
  // must stay whole and keep its handle.
  Line(3, 35, -10, 35, 15);  // across the rectangle's border
  TCadRec& locked = Line(4, 12, 35, 28, 37);
  locked.Attr.Layer = 3;
  W->DrawData.LayerStates[3] = 1;
  AppendArea(W->Areas, W->AreaPolys, {0, 0}, {100, 100}, "n", "1/1");
  W->Areas[1].Visible = true;
  TCadRec& other = Line(5, 12, 8, 28, 8);  // inside, but of another area
  // The area number stands both in the attributes and in the box, and the two must agree.
  other.Attr.ParentNo = other.Box.AreaNo = 1;
  // The line changed area after it was added, so the index has to be built anew before the command
  // searches it.
  W->InvalidateElementIndex();
  // The saved state with all five lines is what Ctrl+Z must bring back at the end; the count taken
  // next is the base for the one generation expected.
  W->OpeUndo.Save();
  const std::int32_t undo = UndoSteps();
  Start();
  EXPECT_TRUE(StatusShows(0, "包絡変形"));
  EXPECT_FALSE(Ok()->isEnabled());
  MouseDrag(PixelOf(5, 5), PixelOf(40, 40));
  // Releasing the button applies the envelope at once, with no confirmation, and the command waits
  // for its next frame. Two lines removed and four added still make one generation.
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(UndoSteps(), undo + 1);
  const std::set<TSeg> expected = {Norm(10, 10, 20, 20), Norm(20, 20, 30, 30), Norm(10, 30, 20, 20),
                                   Norm(20, 20, 30, 10), Norm(35, -10, 35, 15), Norm(12, 35, 28, 37)};
  EXPECT_EQ(Segments(0), expected);
  EXPECT_EQ(Segments(1), (std::set<TSeg>{Norm(12, 8, 28, 8)}));
  EXPECT_TRUE(ByHandle(3) && ByHandle(4) && ByHandle(5));
  // A split line is replaced, not shortened: neither half of it keeps the old handle.
  EXPECT_FALSE(ByHandle(1) || ByHandle(2));
  // The new pieces take the attributes of the line they lie on, and new ids.
  const TCadRec* a = Find(Norm(10, 10, 20, 20));
  const TCadRec* b = Find(Norm(20, 20, 30, 10));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Attr.PenNo, 5);
  EXPECT_EQ(a->Attr.LineCol, 0x0000FF);
  EXPECT_EQ(a->Attr.LStyle, 2);
  EXPECT_EQ(b->Attr.PenNo, 6);
  EXPECT_GT(a->Handle, 100u);
  EXPECT_NE(a->Handle, b->Handle);
  // No element may be left with a nonzero Tag once the command is done.
  for (const TCadRec& r : W->Elements) EXPECT_EQ(r.Attr.Tag, 0);
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(ByHandle(1) && ByHandle(2));
  // Two diagonals and three untouched lines: the pieces are gone again, not merely joined by the
  // old lines.
  EXPECT_EQ(W->Elements.Count(), 5);
}

TEST_F(EnvelopeCommandTest, APieceAnExistingLineDrawsIsNotAddedAgain) {
  Cross();
  AppendArea(W->Areas, W->AreaPolys, {0, 0}, {100, 100}, "n", "1/1");
  // It covers the lower left piece of the rising diagonal. Although it belongs to another area, it
  // counts as already drawing that piece, so three new pieces are expected instead of four.
  TCadRec& same = Line(7, 10, 10, 20, 20);  // of area 1 (origin 0, 0): one piece already
  same.Attr.ParentNo = same.Box.AreaNo = 1;
  W->InvalidateElementIndex();
  Start();
  // The corners of the drag are written straight into the input state and code 5 is sent, so the
  // rectangle is exact and no pixel rounding comes in.
  W->Input.DragStartX = 5, W->Input.DragStartY = 5, W->Input.DragEndX = 40, W->Input.DragEndY = 40;
  Send(5, 40, 40);
  EXPECT_EQ(Segments(0), (std::set<TSeg>{Norm(20, 20, 30, 30), Norm(10, 30, 20, 20), Norm(20, 20, 30, 10)}));
  EXPECT_TRUE(ByHandle(7));
}

TEST_F(EnvelopeCommandTest, NothingToChangeRecordsNoGeneration) {
  struct TCase {
    const char* Name;
    std::vector<TSeg> Lines;
  };
  // The two lines of the L only share the end (10, 10) and cross nowhere, so the envelope would
  // give back the same two segments.
  const TCase cases[] = {
      {"no lines inside", {{50, 50, 60, 60}}},
      {"an L that is its own envelope", {{10, 10, 30, 10}, {10, 10, 10, 30}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->Elements.SetLength(0);
    // Handles count up from 1, and after the loop h is one past the last, which is the bound of
    // the check at the end.
    std::uint32_t h = 1;
    for (const TSeg& s : c.Lines) Line(h++, s[0], s[1], s[2], s[3]);
    W->OpeUndo.Save();
    const std::int32_t undo = UndoSteps();
    Start();
    W->Input.DragStartX = 5, W->Input.DragStartY = 5, W->Input.DragEndX = 40, W->Input.DragEndY = 40;
    Send(5, 40, 40);
    EXPECT_EQ(UndoSteps(), undo);
    EXPECT_EQ(W->Elements.Count(), std::int32_t(c.Lines.size()));
    // Surviving handles prove the lines were left alone; the count by itself would also accept
    // equal copies under new ids.
    for (std::uint32_t k = 1; k < h; ++k) EXPECT_TRUE(ByHandle(k));
  }
}

TEST_F(EnvelopeCommandTest, APolygonIsConfirmedFromThreePointsAndTakenBackPointByPoint) {
  Cross();
  W->OpeUndo.Save();
  Start();
  Click(5, 5);
  EXPECT_EQ(Sub->Step, 1);
  EXPECT_TRUE(StatusShows(1, "次の点をマウス指示してください"));
  Click(45, 5);
  // Two points enclose nothing, so the button stays off until the third one.
  EXPECT_FALSE(Ok()->isEnabled());
  const std::size_t beeps = Beeps();
  Click(45, 5);  // no length: a beep, no edge
  EXPECT_EQ(Beeps(), beeps + 1);
  // The count runs one behind the clicks, since the first point is not counted: two points give 1,
  // four give 3. The repeated click must leave it as it was.
  EXPECT_EQ(Main->InputPointCount, 1);
  Click(45, 45);
  EXPECT_TRUE(Ok()->isEnabled());
  Click(5, 45);
  // Taking the last point back, then adding it again.
  Send(3, 5, 45);
  // Code 3 takes back only the newest point, from 3 to 2, and the polygon stays open for more.
  EXPECT_EQ(Main->InputPointCount, 2);
  EXPECT_EQ(Sub->Step, 1);
  Click(5, 45);
  ASSERT_EQ(Main->InputPointCount, 3);
  const std::int32_t undo = UndoSteps();
  // The button is pressed through its own Click, which QWidget does not offer, hence the cast.
  dynamic_cast<TShineSpeedButton*>(Ok())->Click();
  EXPECT_EQ(Sub->Step, 0);
  EXPECT_EQ(Main->InputPointCount, 0);
  EXPECT_EQ(UndoSteps(), undo + 1);
  EXPECT_EQ(Segments(0).size(), 4u);
  // Right clicks take the points back one by one, the last one back to step 0.
  Click(5, 5);
  Click(45, 5);
  Click(45, 45);
  Send(3, 45, 45);
  // Esc takes a point back just as code 3 does. From a count of 2 the two together reach 0, yet
  // step 1 remains because the first point still stands; one more code 3 removes that too.
  Send(cKeyEsc, 45, 45);
  EXPECT_EQ(Main->InputPointCount, 0);
  EXPECT_EQ(Sub->Step, 1);
  Send(3, 45, 45);
  EXPECT_EQ(Sub->Step, 0);
}

TEST_F(EnvelopeCommandTest, APolygonOfMoreThanTwoThousandPointsStillApplies) {
  Cross();
  Start();
  const int n = 2100;
  for (int k = 0; k <= n - 1; ++k) {
    const double a = 2 * M_PI * k / n;
    // The points lie on a circle of radius 25 about (20, 20). The ends of the X are about 14.1
    // from that centre, so it is wholly inside. Neighbours are about 0.075 apart, so no edge is
    // without length.
    Click(20 + 25 * std::cos(a), 20 + 25 * std::sin(a));
  }
  // All clicks must have been taken: 2100 points give a count of 2099.
  ASSERT_EQ(Main->InputPointCount, n - 1);
  dynamic_cast<TShineSpeedButton*>(Ok())->Click();
  EXPECT_EQ(Segments(0).size(), 4u);
}

// --- The envelope on an element array, judged by shapely ---

std::string RunPython(const std::string& Script, const std::string& Input) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromStdString(Script)});
  p.write(Input.data(), qint64(Input.size()));
  // The script reads until its input ends, so without closing the channel it would wait until the
  // time limit.
  p.closeWriteChannel();
  // A start that fails, a run over two minutes and a nonzero exit code all come back as text
  // beginning with ERROR, which the callers test for before they parse numbers.
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return "ERROR " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

TEST(EnvelopeApply, TheOutlineOfCrossingLinesIsTheBoundaryShapelyFindsForTheirFaces) {
  // Grids of lines that all overshoot each other: the envelope is the outline of the
  // faces the lines enclose. Shapely nodes the lines (unary_union), polygonizes them
  // and gives the boundary of the union of the faces; the pieces must cover it exactly.
  const char* script =
      "import sys\n"
      "from shapely.geometry import LineString\n"
      "from shapely.ops import unary_union, polygonize\n"
      "lines = [LineString([(a, b), (c, d)]) for a, b, c, d in (map(float, l.split()) for l in sys.stdin if l.strip())]\n"
      "noded = unary_union(lines)\n"
      "faces = unary_union(list(polygonize(noded)))\n"
      "print(faces.boundary.length)\n"
      "for g in getattr(faces.boundary, 'geoms', [faces.boundary]):\n"
      "  cs = list(g.coords)\n"
      "  for p, q in zip(cs, cs[1:]): print(p[0], p[1], q[0], q[1])\n";
  struct TCase {
    const char* Name;
    std::vector<double> Xs, Ys;  // the vertical and the horizontal lines
  };
  // In the hash the only face is 10 wide and 13 high, so its outline is 46 long. In the larger
  // grids the inner lines vanish as well, since only the border of the joined faces counts.
  const TCase cases[] = {
      {"a hash", {20, 30}, {15, 28}},
      {"three by four", {12, 19.5, 33}, {11, 17, 26.25, 34}},
      {"three by three", {12.5, 22, 33}, {11, 23.75, 35}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TAry_CadRec e;
    TAry_CadCutArea areas(1);
    areas[0].Scale = 1, areas[0].ScaleDen = 1;
    TLayerStates states{};
    // Each layer gets the same state, so none of them holds a line back.
    states.fill(2);
    std::ostringstream in;
    // With 17 significant digits a double survives the way through text unchanged, so shapely
    // works on the same numbers.
    in.precision(17);
    const double lo = 8, hi = 38;  // every line runs past the outermost others
    // Each line goes into the element array and into the script's input together, so both sides
    // judge the same drawing.
    auto add = [&](double X1, double Y1, double X2, double Y2) {
      TCadRec& r = e.Append();
      r.Kind = CadKind::Line;
      r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
      in << X1 << ' ' << Y1 << ' ' << X2 << ' ' << Y2 << '\n';
    };
    for (double x : c.Xs) add(x, lo, x, hi);
    for (double y : c.Ys) add(lo, y, hi, y);
    std::int32_t id = 0;
    TEnvelopeTarget t{e, areas, states, 0, id, TCadAttr{}};
    TList_Point3D frame;
    // The first corner is repeated to close the frame. It spans 5 to 45 and the lines span 8 to
    // 38, so all of them lie wholly inside.
    for (auto p : {std::pair{5.0, 5.0}, {5.0, 45.0}, {45.0, 45.0}, {45.0, 5.0}, {5.0, 5.0}})
      frame.AddPoint(0, p.first, p.second, 0);
    const TEnvelopeOutcome r = ApplyEnvelope(t, frame);
    EXPECT_TRUE(r.Changed);
    const std::string out = RunPython(script, in.str());
    ASSERT_EQ(out.rfind("ERROR", 0), std::string::npos) << out;
    std::istringstream lines(out);
    double length = 0;
    lines >> length;
    double ours = 0;
    // The equal total length rules out surplus or doubled pieces, and the coverage check below
    // rules out pieces in the wrong place; neither is enough alone.
    for (const TCadRec& l : e) ours += std::hypot(l.X2 - l.X1, l.Y2 - l.Y1);
    EXPECT_NEAR(ours, length, 1e-6);
    // Every boundary edge of shapely's lies on one of our lines.
    double x1, y1, x2, y2;
    int edges = 0;
    while (lines >> x1 >> y1 >> x2 >> y2) {
      ++edges;
      bool covered = false;
      for (const TCadRec& l : e) {
        const double len = std::hypot(l.X2 - l.X1, l.Y2 - l.Y1);
        auto dist = [&](double X, double Y) {
          // The cross product over the length is the distance to the endless line through l, so a
          // point far beyond its ends also gives 0; within settles that part.
          return std::fabs((l.X2 - l.X1) * (Y - l.Y1) - (l.Y2 - l.Y1) * (X - l.X1)) / len;
        };
        auto within = [&](double X, double Y) {
          // t is the place along l as a share of its length: for (20, 15)-(30, 15) and the point
          // (25, 15) it is 50 / 100 = 0.5.
          const double t = ((X - l.X1) * (l.X2 - l.X1) + (Y - l.Y1) * (l.Y2 - l.Y1)) / (len * len);
          return t > -1e-9 && t < 1 + 1e-9;
        };
        // Both ends must lie on the same piece, so an edge spread over two pieces does not count
        // as covered.
        if (dist(x1, y1) < 1e-6 && dist(x2, y2) < 1e-6 && within(x1, y1) && within(x2, y2)) covered = true;
      }
      EXPECT_TRUE(covered) << x1 << ' ' << y1 << ' ' << x2 << ' ' << y2;
    }
    // Without this, output that held no edges would pass the loop unchecked.
    EXPECT_GE(edges, 4);
  }
}

TEST(EnvelopeApply, ThePiecesLeftAreNodedAsShapelyNodesThem) {
  // Lines crossing inside the frame: what stays is split at every crossing, so
  // shapely's noding (unary_union) of the result splits nothing further and merges
  // nothing: as many segments and the same length.
  const char* script =
      "import sys\n"
      "from shapely.geometry import LineString\n"
      "from shapely.ops import unary_union\n"
      "lines = [LineString([(a, b), (c, d)]) for a, b, c, d in (map(float, l.split()) for l in sys.stdin if l.strip())]\n"
      "u = unary_union(lines)\n"
      "gs = list(getattr(u, 'geoms', [u]))\n"
      "print(sum(len(g.coords) - 1 for g in gs), u.length)\n";
  // An X, three lines through the one point (20, 20), and three lines that cross in pairs at
  // different points and so enclose a triangle.
  const std::vector<std::vector<TSeg>> cases = {
      {{10, 10, 30, 30}, {10, 30, 30, 10}},
      {{10, 10, 30, 30}, {10, 30, 30, 10}, {8, 20, 34, 20}},
      {{12, 11, 31, 33}, {9, 29, 35, 14}, {15, 9, 16, 36}},
  };
  for (const auto& c : cases) {
    TAry_CadRec e;
    TAry_CadCutArea areas(1);
    areas[0].Scale = 1, areas[0].ScaleDen = 1;
    TLayerStates states{};
    states.fill(2);
    for (const TSeg& s : c) {
      TCadRec& r = e.Append();
      r.Kind = CadKind::Line;
      r.X1 = s[0], r.Y1 = s[1], r.X2 = s[2], r.Y2 = s[3];
    }
    std::int32_t id = 0;
    TEnvelopeTarget t{e, areas, states, 0, id, TCadAttr{}};
    TList_Point3D frame;
    for (auto p : {std::pair{5.0, 5.0}, {5.0, 45.0}, {45.0, 45.0}, {45.0, 5.0}, {5.0, 5.0}})
      frame.AddPoint(0, p.first, p.second, 0);
    ApplyEnvelope(t, frame);
    // Comparing addresses finds the first case, which works because c is a reference into the
    // vector. Its result is known without shapely.
    if (&c == &cases.front()) {
      EXPECT_EQ(e.Count(), 4) << "the X split at its crossing";
    }
    std::ostringstream in;
    in.precision(17);
    double ours = 0;
    for (const TCadRec& l : e) {
      in << l.X1 << ' ' << l.Y1 << ' ' << l.X2 << ' ' << l.Y2 << '\n';
      ours += std::hypot(l.X2 - l.X1, l.Y2 - l.Y1);
    }
    const std::string out = RunPython(script, in.str());
    ASSERT_EQ(out.rfind("ERROR", 0), std::string::npos) << out;
    std::istringstream r(out);
    int segments = 0;
    double length = 0;
    r >> segments >> length;
    // A crossing left unsplit would make shapely count more segments than there are elements;
    // pieces lying on each other would make it count fewer.
    EXPECT_EQ(segments, e.Count());
    EXPECT_NEAR(length, ours, 1e-6);
  }
}

TEST(SegmentWhollyInPolygon, BothEndsInsideAndNoEdgeCrossed) {
  // A U-shaped polygon: a segment across its notch has both ends inside but crosses.
  TList_Point3D u;
  // The notch lies between x = 10 and x = 20, from y = 10 up to the open top. The first point is
  // repeated at the end to close the ring.
  for (auto p : {std::pair{0.0, 0.0}, {30.0, 0.0}, {30.0, 30.0}, {20.0, 30.0}, {20.0, 10.0}, {10.0, 10.0},
                 {10.0, 30.0}, {0.0, 30.0}, {0.0, 0.0}})
    u.AddPoint(0, p.first, p.second, 0);
  struct TCase {
    const char* Name;
    double X1, Y1, X2, Y2;
    bool Inside;
  };
  const TCase cases[] = {
      {"in the base", 2, 2, 28, 5, true},
      {"up one arm", 5, 2, 5, 28, true},
      {"across the notch", 5, 20, 25, 20, false},
      {"one end outside", 5, 5, 35, 5, false},
      {"wholly outside", 40, 40, 50, 50, false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SegmentWhollyInPolygon(u, u.Count() - 1, c.X1, c.Y1, c.X2, c.Y2), c.Inside) << c.Name;
}

}  // namespace

namespace {

// With KV_STRETCH_SHOT naming a folder (and a real X server), pictures of the envelope
// before and after a dragged rectangle are taken there (for looking at).
TEST_F(EnvelopeCommandTest, ScreenshotsWhenAsked) {
  const QByteArray dir = qgetenv("KV_STRETCH_SHOT");
  if (dir.isEmpty()) GTEST_SKIP() << "KV_STRETCH_SHOT not set";
  Main->showMaximized();
  QApplication::processEvents();
  W->showMaximized();
  W->DrawArea->ZoomArea(-10, -10, 60, 50);
  Cross();
  Line(3, 35, -5, 35, 15);
  Line(8, 8, 20, 34, 20);  // a third line through the crossing
  W->OpeUndo.Save();
  W->DrawArea->Repaint();
  auto shot = [&](const char* Name) {
    // Several rounds of events let pending paints reach the screen before the picture is taken.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    // The call waits for the import program to end, so the next step cannot change the window
    // while the picture is being taken.
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(dir + "/" + Name)});
  };
  Start();
  Click(4, 4);
  Click(42, 4);
  Click(42, 42);
  MouseMoveTo(PixelOf(15, 44));
  shot("envelope_1_polygon.png");
  // Three points were clicked, so three steps back are needed to reach step 0, where the drag can
  // begin a rectangle.
  Send(3, 15, 44);
  Send(cKeyEsc, 15, 44);
  Send(3, 15, 44);
  MouseDrag(PixelOf(4, 4), PixelOf(42, 42));
  shot("envelope_2_applied.png");
  // The result is the pictures; nothing about them is checked here.
  SUCCEED();
}

}  // namespace
