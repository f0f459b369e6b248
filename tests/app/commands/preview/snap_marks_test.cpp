// The snap marks by kind, their labels, and the highlight of the hit elements.
#include <gtest/gtest.h>

#include "app/commands/preview/snap_marks.h"
#include "app/window/snap/snap_types.h"
#include "components/view/qpaint_box.h"
#include "preview_scene.h"

using namespace kvtest;

namespace {

// Draws the mark stage of Kind around (200, 150) once, returning the image after it;
// a second call must give the background back.
QImage MarkOf(TPreviewScene& S, std::uint8_t Kind, const QImage& Before) {
  S.CursorAt(200, 150);
  S.State.SnapKind = Kind;
  S.MarkStage(XorMode::Show);
  const QImage shown = S.Snapshot();
  S.CursorAt(200, 150);
  S.MarkStage(XorMode::Hide);
  EXPECT_EQ(S.Snapshot(), Before) << "kind " << int(Kind) << " drawn twice";
  return shown;
}

}  // namespace

TEST(SnapMarksTest, EveryKindsMarkLabelAndSize) {
  struct Row {
    std::uint8_t Kind;
    int MinHalf, MaxHalf;  // half the mark's extent in pixels; -1: nothing drawn
    const char* Label;
  } rows[] = {
      {cStNone, 5, 6, ""},       {cStGrid, 4, 5, ""},          {cStEP, 4, 5, "端点"},
      {cStHP, 3, 4, "アンカー"}, {cStInts, 6, 8, "交点"},      {cStCenRP, 7, 8, "中心"},
      {cSt4RP, 6, 7, "四半円点"}, {cStMidP, 6, 7, "中点"},     {cStTan, -1, -1, ""},
      {cStPCon, 4, 6, "近接点"}, {cStVP_Rel, -1, -1, ""},      {cStVP_Abs, -1, -1, ""},
      {cStLine, -1, -1, ""},     {cStArc, -1, -1, ""},         {cStCircle, -1, -1, ""},
      {cStDot, -1, -1, ""},      {cStText, -1, -1, ""},        {cStSun, -1, -1, ""},
      {cStBez, -1, -1, ""},      {cStBezPoly, -1, -1, ""},     {cStFillBez, 3, 4, "塗り領域"},
      {cStFillCircle, 3, 4, "塗り領域"}, {cStFillText, 3, 4, "文字領域"}, {cStImage, 3, 4, "画像領域"},
      {cStPinXY, 7, 8, "基点"},
  };
  ASSERT_EQ(std::size(rows), 25u);
  for (const Row& r : rows) {
    EXPECT_EQ(SnapKindLabel(r.Kind), r.Label) << int(r.Kind);
    TPreviewScene s;
    const QImage before = s.Snapshot();
    const QImage shown = MarkOf(s, r.Kind, before);
    const QRect box = DiffBox(before, shown);
    if (r.MinHalf < 0) {
      EXPECT_TRUE(box.isNull()) << int(r.Kind);
      continue;
    }
    ASSERT_FALSE(box.isNull()) << int(r.Kind);
    const int half = std::max({200 - box.left(), box.right() - 200, 150 - box.top(), box.bottom() - 150});
    EXPECT_GE(half, r.MinHalf) << int(r.Kind);
    EXPECT_LE(half, r.MaxHalf) << int(r.Kind);
    // The mark shows "スナップマーク色" over the background.
    const QPoint on = box.topLeft() + QPoint(box.width() / 2, 0);
    int x = box.left();
    while (!Changed(before, shown, QPoint(x, on.y()))) ++x;
    EXPECT_EQ(Diff(before, shown, x, on.y()), CanvasColorToPixel(XorColor(0, 0xDDFFFF)) & 0xFFFFFF) << int(r.Kind);

    // With the labels on, the name stands left of the mark.
    TPreviewScene l;
    l.Settings.SnapLabels = true;
    l.Command.TextBase = 1;
    const QImage lb = l.Snapshot();
    const QImage labelled = MarkOf(l, r.Kind, lb);
    int left = 0;
    for (int y = 130; y < 170; ++y)
      for (int xx = 150; xx < 180; ++xx) left += Changed(lb, labelled, QPoint(xx, y));
    EXPECT_EQ(left > 0, *r.Label != 0) << int(r.Kind);
  }
}

TEST(SnapMarksTest, TheTriangleOfTheMidpointAndTheCircleOfTheCentre) {
  TPreviewScene s;
  const QImage before = s.Snapshot();
  const QImage tri = MarkOf(s, cStMidP, before);
  // Corners at 95, 215 and 335 degrees, 7 pixels out: the top one above the centre.
  EXPECT_TRUE(ChangedNear(before, tri, QPoint(200 - 1, 150 - 7), 1));
  EXPECT_TRUE(ChangedNear(before, tri, QPoint(200 - 6, 150 + 4), 1));
  EXPECT_TRUE(ChangedNear(before, tri, QPoint(200 + 6, 150 + 3), 1));
  EXPECT_FALSE(ChangedNear(before, tri, QPoint(200, 150 + 7), 1));
  const QImage centre = MarkOf(s, cStCenRP, before);
  EXPECT_TRUE(ChangedNear(before, centre, QPoint(200, 150 - 7), 1)) << "the 7.5-pixel circle";
  EXPECT_TRUE(Changed(before, centre, QPoint(200 + 5, 150 - 5))) << "the cross";
  // The radius of the cursor circle is now the centre mark's 5 pixels.
  EXPECT_NEAR(s.State.CursorShape.V4, 5, 1e-9);
}

TEST(SnapMarksTest, NoMarkAtStep78AndTheShownKindStays) {
  TPreviewScene s;
  const QImage before = s.Snapshot();
  s.Command.Step = 78;
  s.CursorAt(200, 150);
  s.State.SnapKind = cStEP;
  s.State.ShownSnapKind = cStMidP;
  s.MarkStage(XorMode::Show);
  EXPECT_EQ(s.Snapshot(), before);
  EXPECT_EQ(s.State.ShownSnapKind, cStMidP);
  EXPECT_EQ(s.State.XorShown, 1);
}

TEST(SnapMarksTest, HitLinesShowDashedInTheSelectedColourAndAPolylineOnlyItsSegment) {
  TPreviewScene s;
  s.Command.LineType = 2;  // dashed
  s.Command.OpeType = 4;
  TAry_CadCutArea areas(2);
  areas[1].OrgX = 20, areas[1].Left = 0, areas[1].OrgY = 10, areas[1].Bottom = 0;
  s.Command.Source.Areas = &areas;
  TCadRec line;
  line.Kind = CadKind::Line;
  line.Attr.ParentNo = 1;
  line.X1 = 30, line.Y1 = 100, line.X2 = 330, line.Y2 = 100;
  s.State.SnapHits.Count = 1;
  s.State.SnapHits.Indices = {1};
  s.State.SnapHits.RecSets.resize(1);
  s.State.SnapHits.RecSets[0].Append(line);
  s.State.SnapHits.RecCounts = {1};
  s.State.SnapKind = cStLine;
  s.CursorAt(200, 110);
  const QImage before = s.Snapshot();
  s.MarkStage(XorMode::Show);
  const QImage shown = s.Snapshot();
  // Offset by the area's origin (20, 10), so on world y 110 from x 50 to 350; dashed.
  const int row = s.Pixel(0, 110).y();
  int on = 0, off = 0;
  for (int x = s.Pixel(60, 0).x(); x < s.Pixel(340, 0).x(); ++x) (Changed(before, shown, QPoint(x, row)) ? on : off)++;
  EXPECT_GT(on, 100);
  EXPECT_GT(off, 20) << "the dashes of the line type";
  EXPECT_EQ(Diff(before, shown, s.Pixel(61, 0).x(), row) | Diff(before, shown, s.Pixel(62, 0).x(), row),
            CanvasColorToPixel(0x6060FF) & 0xFFFFFF);
  // The snap search moves on before the hide: the hide still removes what was shown.
  s.State.SnapHits.Clear();
  s.State.SnapKind = cStNone;
  s.State.CursorShape = TXorShape();
  s.MarkStage(XorMode::Hide);
  EXPECT_EQ(s.Snapshot(), before);

  // A polyline: only the segment ending at its first marked vertex.
  TPreviewScene p;
  TAry_CadRec run;
  for (int i = 0; i < 4; ++i) {
    TCadRec v;
    v.Kind = CadKind::Vertex;
    v.X = 50 + 100 * i, v.Y = 50 + 50 * (i % 2);
    v.Attr.SrcIndex = i == 2 ? 7 : 0;
    run.Append(v);
  }
  p.State.SnapHits.Count = 1;
  p.State.SnapHits.Indices = {1};
  p.State.SnapHits.RecSets = {run};
  p.State.SnapHits.RecCounts = {4};
  p.State.SnapKind = cStBez;
  const QImage pb = p.Snapshot();
  p.MarkStage(XorMode::Show);
  const QImage ps = p.Snapshot();
  EXPECT_TRUE(ChangedNear(pb, ps, p.Pixel(200, 75), 1)) << "vertex 2 to 3";
  EXPECT_FALSE(ChangedNear(pb, ps, p.Pixel(100, 75), 3)) << "vertex 1 to 2";
  EXPECT_FALSE(ChangedNear(pb, ps, p.Pixel(300, 75), 3)) << "vertex 3 to 4";
}
