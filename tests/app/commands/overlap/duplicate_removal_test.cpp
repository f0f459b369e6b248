// The duplicate removal: a table of drawings through the real main window ("重複線処理実行"
// with the criteria dialog and the progress window), what stays, the messages and the
// undo generation; the stop of the progress window; and the indexed scan against the
// scan of every pair on random drawings.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <random>

#include "app/commands/line/draw_command_fixture.h"
#include "app/commands/overlap/duplicate_scan.h"
#include "app/commands/overlap/overlap_command.h"
#include "app/commands/work/selection_input.h"
#include "app/dialogs/cad_progress.h"
#include "app/dialogs/params/small_dialogs.h"
#include "app/window/main_link.h"
#include "model/entities/entity_extents.h"

namespace kvtest::duplicate_removal_test {  // own namespace: the test sources are compiled several to a unit

namespace {

// Drives the duplicate removal at two levels. The window tests build drawing records by hand, mark
// them selected, open the criteria dialog from the selection command and answer it from a queued
// timer, because the dialog blocks its caller. They then read the result from the remaining
// elements, the last message box and the undo count. The scan tests need no window: they pass
// records, string pool, colour tables and criteria straight to the two scan functions and compare
// the flags, or ask the colour comparison about one pair of attributes.
const std::string Removed1 = "   　※ 要素ヒット数 ＝ 1\r\r        重複要素除外完了 ！ 　  ";
// Messages are compared as whole strings, so the full-width blanks, the carriage returns and this
// trailing space all count.
const std::string NoneFound = "重複要素がみつかりませんでした！ ";

TCadRec LineRec(double X1, double Y1, double X2, double Y2) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1;
  r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
  // The extents come from the coordinates, so this has to follow the line that sets them.
  UpdateLineExtents(r);
  return r;
}
TCadRec CircleRec(double CX, double CY, double R, std::uint8_t Layer = 0) {
  TCadRec r;
  r.Kind = CadKind::Circle;
  r.Attr.LStyle = 1;
  r.Attr.PenNo = 1;
  r.Attr.Layer = Layer;
  r.CX = CX, r.CY = CY, r.R = R, r.EA = 2 * M_PI, r.FlatRatio = 1;
  UpdateArcExtents(r);
  return r;
}
// A box keeps two opposite corners in the fields a line uses for its ends, so a line record with
// another kind is enough, and the extents of the diagonal are those of the box.
TCadRec BoxRec(std::uint8_t Kind, double X1, double Y1, double X2, double Y2) {
  TCadRec r = LineRec(X1, Y1, X2, Y2);
  r.Kind = Kind;
  return r;
}

// The record holds only the ids that the pool returns for string and face, so it has meaning only
// together with the same pool.
void AddText(TAry_CadRec& Recs, TStrPool& Pool, double X, double Y, const char* S,
             const char* Face = "ＭＳ ゴシック") {
  TCadRec r;
  r.Kind = CadKind::Text;
  r.Attr.LStyle = 1;
  r.MKX = X, r.MKY = Y, r.Height = r.Width = 2.5, r.Posi = 3;
  r.TextId = StrPoolAdd(Pool, S);
  r.FontId = StrPoolAdd(Pool, Face);
  Recs.Append(r);
}
// A polyline is a run of vertex records, one per point, tied together by a common handle and by
// the flags of its first and last vertex.
void AddPolyline(TAry_CadRec& Recs, std::uint32_t Handle, std::initializer_list<std::array<double, 2>> Pts) {
  std::size_t k = 0;
  for (const auto& p : Pts) {
    TCadRec v;
    v.Kind = CadKind::Vertex;
    v.Attr.LStyle = 1;
    v.Handle = Handle;
    v.X = v.InX = v.OutX = p[0];
    v.Y = v.InY = v.OutY = p[1];
    // Three points give First, Middle, LastOpen. A single point would get First alone and leave
    // the run without an end, so pass at least two.
    v.PointFlag = k == 0 ? VertexFlag::First : k + 1 == Pts.size() ? VertexFlag::LastOpen : VertexFlag::Middle;
    Recs.Append(v);
    ++k;
  }
}

class DuplicateRemovalTest : public kvtest::TDrawCommandTest {
protected:
  void SetUp() override {
    kvtest::TDrawCommandTest::SetUp();
    if (W->Areas.empty()) W->Areas.resize(1);
    W->Areas[0].Scale = 1;
    W->Areas[0].ScaleDen = 1;
  }
  // Runs the removal on every element selected, through the button of the selection
  // command, the dialog set to the criteria and closed with "確定".
  void RunRemoval(bool Layer, bool Color, bool Pen) {
    StartMode("SB_Mode99");
    // The selection is written straight into the tags, past the selection command, so the index
    // and the panel buttons have to be brought up to date by hand before the button can be
    // clicked.
    for (TCadRec& r : W->Elements) r.Attr.Tag = 1;
    W->InvalidateElementIndex();
    W->SelExists = 1;
    Sub->Selection().UpdateSelectionButtons();
    // Queued before the click because the click does not return while the dialog is open; the
    // timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, qApp, [Layer, Color, Pen] {
      auto* d = dynamic_cast<TFOverLap*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->Ck_Layer->setChecked(Layer);
      d->Ck_Color->setChecked(Color);
      d->Ck_Pen->setChecked(Pen);
      QTest::mouseClick(d->BB_SaveEnd, Qt::LeftButton);
    });
    QWidget* button = Sub->PanelControl(0, "SI_Select_SB_Overlap");
    // A failed ASSERT leaves only this helper, and the calling test still runs its own checks
    // afterwards.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    static_cast<TShineSpeedButton*>(button)->Click();
  }
  // Gives an empty string when no box was shown, so a missing message fails the comparison instead
  // of reading the end of an empty list.
  std::string LastMessage() const {
    return ShownMessageBoxes().empty() ? std::string() : ShownMessageBoxes().back().Request.Text;
  }
};

using TFill = std::function<void(TAry_CadRec&, TStrPool&)>;

TEST_F(DuplicateRemovalTest, WhatGoesAndWhatStays) {
  struct TCase {
    const char* Name;
    TFill Fill;
    bool ByLayer;
    std::vector<std::int32_t> Kept;  // the original numbers of the elements that stay
    std::string Message;
  };
  auto add = [](TCadRec R) -> TFill { return [R](TAry_CadRec& E, TStrPool&) { E.Append(R); }; };
  // A runs before B, so its record becomes element 1 and the numbers in Kept follow the order of
  // writing.
  auto both = [](TFill A, TFill B) -> TFill { return [A, B](TAry_CadRec& E, TStrPool& P) { A(E, P), B(E, P); }; };
  // Which of two equals goes depends on the kind: of lines and ovals the earlier one goes (Kept is
  // {2}), of circles, polylines and texts the later one ({1}). A line lying within a longer one
  // goes whichever of them comes first.
  const TCase cases[] = {
      {"two equal lines: the first goes", both(add(LineRec(0, 0, 10, 0)), add(LineRec(0, 0, 10, 0))), false, {2},
       Removed1},
      {"a line reversed on another", both(add(LineRec(0, 0, 10, 0)), add(LineRec(10, 0, 0, 0))), false, {2},
       Removed1},
      {"a short line after a long one", both(add(LineRec(0, 0, 10, 0)), add(LineRec(2, 0, 5, 0))), false, {1},
       Removed1},
      {"a short line before a long one", both(add(LineRec(2, 0, 5, 0)), add(LineRec(0, 0, 10, 0))), false, {2},
       Removed1},
      {"parallel lines stay", both(add(LineRec(0, 0, 10, 0)), add(LineRec(0, 0.01, 10, 0.01))), false, {1, 2},
       NoneFound},
      {"equal circles on two layers, by layer", both(add(CircleRec(0, 0, 5, 0)), add(CircleRec(0, 0, 5, 1))), true,
       {1, 2}, NoneFound},
      {"equal circles on two layers", both(add(CircleRec(0, 0, 5, 0)), add(CircleRec(0, 0, 5, 1))), false, {1},
       Removed1},
      {"equal polylines: the later run goes",
       [](TAry_CadRec& E, TStrPool&) {
         // The runs are elements 1 to 3 and 4 to 6. The second run goes whole, and the message
         // counts its 3 vertex records, not 1 polyline.
         AddPolyline(E, 3, {{0, 0}, {10, 0}, {10, 10}});
         AddPolyline(E, 4, {{0, 0}, {10, 0}, {10, 10}});
       },
       false, {1, 2, 3}, "   　※ 要素ヒット数 ＝ 3\r\r        重複要素除外完了 ！ 　  "},
      {"texts with other strings stay",
       [](TAry_CadRec& E, TStrPool& P) {
         AddText(E, P, 0, 0, "A1");
         AddText(E, P, 0, 0, "B2");
       },
       false, {1, 2}, NoneFound},
      {"texts in other faces stay",
       [](TAry_CadRec& E, TStrPool& P) {
         AddText(E, P, 0, 0, "A1");
         AddText(E, P, 0, 0, "A1", "ＭＳ 明朝");
       },
       false, {1, 2}, NoneFound},
      {"equal texts: the later goes",
       [](TAry_CadRec& E, TStrPool& P) {
         AddText(E, P, 0, 0, "A1");
         AddText(E, P, 0, 0, "A1");
       },
       false, {1}, Removed1},
      {"a rectangle inside another stays",
       both(add(BoxRec(CadKind::Rectangle, 0, 0, 10, 10)), add(BoxRec(CadKind::Rectangle, 2, 2, 5, 5))), false,
       {1, 2}, NoneFound},
      {"equal ovals: the first goes",
       both(add(BoxRec(CadKind::Oval, 0, 0, 10, 10)), add(BoxRec(CadKind::Oval, 10, 10, 0, 0))), false, {2},
       Removed1},
      {"nothing twice", both(add(LineRec(0, 0, 10, 0)), add(CircleRec(0, 0, 5))), false, {1, 2}, NoneFound},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    W->FinalOpe();
    W->Elements.SetLength(0);
    // The pool is replaced along with the elements, since text records refer to it by id.
    W->Pool = TStrPool();
    c.Fill(W->Elements, W->Pool);
    // LinkNo serves as a label that stays with a record when the removal shifts its position.
    // Equal records still count as duplicates although their labels differ.
    for (std::int32_t i = 1; i <= W->Elements.Count(); ++i) W->Elements[i].Attr.LinkNo = i;
    // Saved before the count is read, so that the one further step expected below belongs to the
    // removal and not to the filling of the drawing.
    W->OpeUndo.Save();
    const std::int32_t undo = UndoSteps();
    ResetMessageBoxTestState();
    RunRemoval(c.ByLayer, false, false);
    EXPECT_EQ(LastMessage(), c.Message);
    // A run that finds nothing records a generation too; the NoneFound cases expect the same step
    // as the others.
    EXPECT_EQ(UndoSteps(), undo + 1);
    EXPECT_EQ(Beeps(), 1u);
    std::vector<std::int32_t> kept;
    for (const TCadRec& r : W->Elements) kept.push_back(r.Attr.LinkNo);
    EXPECT_EQ(kept, c.Kept);
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_EQ(Main->OverlapByLayer, c.ByLayer);
  }
}

TEST_F(DuplicateRemovalTest, StopRemovesNothingAndRecordsNoGeneration) {
  for (int k = 0; k < 50; ++k) W->Elements.Append(LineRec(0, k, 10, k));
  // Repeats the first line, so there is something to remove and a count of 51 shows that the stop
  // prevented it.
  W->Elements.Append(LineRec(0, 0, 10, 0));
  W->OpeUndo.Save();
  const std::int32_t undo = UndoSteps();
  bool disabledMeanwhile = false;
  // Stops the run as soon as its progress window shows.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<TFCadProgress*>(w); p && p->isVisible()) {
        // Read before the stop is clicked, because the window is enabled again once the run has
        // ended.
        disabledMeanwhile = !Main->isEnabled();
        QTest::mouseClick(p->btnStop, Qt::LeftButton);
        poll.stop();
      }
  });
  // Started before the removal, which blocks until it is over. With interval 0 it also fires while
  // the criteria dialog is open and simply finds no progress window yet.
  poll.start(0);
  ResetMessageBoxTestState();
  RunRemoval(true, true, false);
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_EQ(LastMessage(), "重複線処理を中止しました");
  EXPECT_EQ(W->Elements.Count(), 51);
  EXPECT_EQ(UndoSteps(), undo);
  EXPECT_TRUE(Main->isEnabled());
}

TEST_F(DuplicateRemovalTest, CancelInTheDialogDoesNothing) {
  W->Elements.Append(LineRec(0, 0, 10, 0));
  W->Elements.Append(LineRec(0, 0, 10, 0));
  W->OpeUndo.Save();
  const std::int32_t undo = UndoSteps();
  StartMode("SB_Mode99");
  for (TCadRec& r : W->Elements) r.Attr.Tag = 1;
  QTimer::singleShot(0, qApp, [] {
    auto* d = dynamic_cast<TFOverLap*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->BB_CancelEnd, Qt::LeftButton);
  });
  ResetMessageBoxTestState();
  // Calls the handler directly, so the button's enabled state does not matter and needs no refresh
  // here.
  Sub->Command<TOverlapCommand>().SI_Select_SB_OverlapClick();
  EXPECT_EQ(W->Elements.Count(), 2);
  EXPECT_EQ(UndoSteps(), undo);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

// Random drawings with many near and exact repeats: the indexed scan flags exactly what
// the scan of every pair flags.
TEST(DuplicateScan, TheIndexedScanFlagsWhatEveryPairFlags) {
  TDrawData env;
  // Pens 0 and 3 both get colour 0, and layers 0 and 2 share one as well, so different numbers can
  // still mean equal colours.
  for (int p = 0; p < 256; ++p) env.Pens[std::size_t(p)].Color = p % 3;
  for (int l = 0; l < 256; ++l) env.Layers[std::size_t(l)].Color = l % 2;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    // The seed makes a failure repeatable on one build. Some calls below draw several numbers
    // within one argument list, whose order of evaluation the language leaves open, so another
    // compiler may build another drawing.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0, 40);
    std::uniform_int_distribution<int> pick(0, 99);
    TAry_CadRec recs;
    TStrPool pool;
    const std::int32_t texts[2] = {StrPoolAdd(pool, "A"), StrPoolAdd(pool, "B")};
    const int n = 1500;
    for (int i = 0; i < n; ++i) {
      const int kind = pick(rng);
      // Records are numbered from 1. The index below stays within 1 to count: with 200 records a
      // draw of 99 gives 1 + 19800 / 100 = 199.
      const std::int32_t count = recs.Count();
      TCadRec r;
      if (count > 0 && kind < 35) {
        // A repeat of an earlier element: the same, reversed, a piece of it or nudged.
        r = recs[1 + pick(rng) * count / 100];
        // A lone vertex copied out of its run would be no valid polyline, so this turn adds
        // nothing.
        if (r.Kind == CadKind::Vertex) continue;
        const int how = pick(rng) % 5;
        if (r.Kind == CadKind::Line && how == 1) std::swap(r.X1, r.X2), std::swap(r.Y1, r.Y2);
        // Keeps the start and moves the end to the middle: a line from 0 to 10 becomes 0 to 5 and
        // lies on its original.
        if (r.Kind == CadKind::Line && how == 2) {
          r.X2 = (r.X1 + r.X2) / 2, r.Y2 = (r.Y1 + r.Y2) / 2;
        }
        // Shifts the fields of several kinds at once, and each kind reads its own. Texts are
        // placed by MKX and remain exact copies.
        if (how == 3) r.X1 += 0.0005, r.CX += 5e-9, r.X += 0.002;
      } else if (kind < 55) {
        // Lines on a few shared lines, so that many lie on one another.
        const double y = double(pick(rng) % 7), x = u(rng);
        r = LineRec(x, y, x + u(rng) / 4, y + (pick(rng) % 3 == 0 ? u(rng) / 10 : 0));
      } else if (kind < 70) {
        r = CircleRec(double(pick(rng) % 10), double(pick(rng) % 10), 1 + pick(rng) % 3, std::uint8_t(pick(rng) % 2));
        if (pick(rng) % 2) r.Kind = CadKind::Arc, r.SA = 0.5, r.EA = double(pick(rng) % 2) + 1;
      } else if (kind < 80) {
        r.Kind = pick(rng) % 2 ? CadKind::Rectangle : CadKind::Oval;
        r.X1 = double(pick(rng) % 5), r.Y1 = double(pick(rng) % 5), r.X2 = r.X1 + 1 + pick(rng) % 2, r.Y2 = r.Y1 + 2;
      } else if (kind < 88) {
        r.Kind = CadKind::Point;
        r.X = double(pick(rng) % 6), r.Y = double(pick(rng) % 6);
      } else if (kind < 94) {
        r.Kind = CadKind::Text;
        r.MKX = double(pick(rng) % 4), r.MKY = 0, r.Height = 2.5, r.Posi = 1;
        r.TextId = texts[pick(rng) % 2];
      } else {
        // The handle differs for each run while only three start positions exist, so runs of equal
        // shape recur under different handles.
        const std::uint32_t h = std::uint32_t(1000 + i);
        const double x0 = double(pick(rng) % 3);
        for (int k = 0; k < 3; ++k) {
          TCadRec v;
          v.Kind = CadKind::Vertex;
          v.Handle = h;
          v.X = x0 + k, v.Y = double(k % 2);
          v.PointFlag = k == 0 ? VertexFlag::First : k == 2 ? VertexFlag::LastOpen : VertexFlag::Middle;
          v.Attr.Tag = 1;
          recs.Append(v);
        }
        continue;
      }
      r.Attr.LStyle = std::uint16_t(1 + (pick(rng) % 10 == 0));
      r.Attr.PenNo = std::uint8_t(pick(rng) % 4);
      r.Attr.Layer = std::uint8_t(pick(rng) % 3);
      // One draw in ten leaves the element unselected. Copies get new attributes here as well, so
      // equal shapes may differ in pen, layer or style.
      r.Attr.Tag = pick(rng) % 10 == 0 ? 0 : 1;
      recs.Append(r);
    }
    for (const TDuplicateCriteria c : {TDuplicateCriteria{false, false, false, 3},
                                       TDuplicateCriteria{true, false, true, 1},
                                       TDuplicateCriteria{false, true, true, 2}}) {
      const TDuplicateInput in{recs, pool, env, c};
      TDuplicateFlags all, indexed;
      ASSERT_TRUE(FindDuplicatesAllPairs(in, all));
      ASSERT_TRUE(FindDuplicates(in, indexed));
      EXPECT_EQ(indexed, all);
      // Guards against an empty agreement: two scans that flag nothing would also be equal.
      EXPECT_GT(std::count(all.begin(), all.end(), 1), 10);
    }
  }
}

TEST(DuplicateScan, ColoursByTheDisplayMode) {
  TDrawData env;
  env.Pens[1].Color = 0x0000FF, env.Pens[2].Color = 0x0000FF, env.Pens[3].Color = 0x00FF00;
  env.Layers[0].Color = 0x111111, env.Layers[1].Color = 0x222222;
  TCadAttr a, b;
  a.PenNo = 1, b.PenNo = 2, a.Layer = 0, b.Layer = 1;
  EXPECT_TRUE(SameDisplayColour(a, b, env, 1));
  // The pens share a colour but layers 0 and 1 do not, so the pair that is equal in mode 1 differs
  // in mode 2.
  EXPECT_FALSE(SameDisplayColour(a, b, env, 2));
  a.LineUseColSw = UseSw::Pen, b.LineUseColSw = UseSw::Own, b.LineCol = 0x0000FF;
  // In mode 3 each side names its own source: a takes 0x0000FF from pen 1 and b the same value
  // from its own colour. Switched to its layer, b gets 0x222222 and the match is gone.
  EXPECT_TRUE(SameDisplayColour(a, b, env, 3));
  b.LineUseColSw = UseSw::Layer;
  EXPECT_FALSE(SameDisplayColour(a, b, env, 3));
  // In mode 0 not even an element compared with itself counts as equal.
  EXPECT_FALSE(SameDisplayColour(a, a, env, 0));
}

}  // namespace

}  // namespace kvtest::duplicate_removal_test
