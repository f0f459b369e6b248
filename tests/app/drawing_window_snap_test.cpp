// The drawing window's snap and pick: they search the window's own drawing in its
// drawing area, and the element index follows the drawing through the undo save that
// follows every change.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_test_env.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"

namespace {

class DrawingWindowSnapTest : public kvtest::TAppTest {};

TEST_F(DrawingWindowSnapTest, SnapAndPickFollowTheDrawing) {
  TFCadMDI* w = NewWindow();
  ASSERT_NE(w, nullptr);
  const double x1 = w->DrawArea->GetWorld(0), y1 = w->DrawArea->GetWorld(1);
  const double x2 = w->DrawArea->GetWorld(2), y2 = w->DrawArea->GetWorld(3);
  const double px = w->DrawArea->GetScale();
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, len = std::min(x2 - x1, y2 - y1) / 4;
  TCadRec& line = w->Elements.Append();
  line.Kind = CadKind::Line;
  line.Attr.LStyle = 1;
  line.X1 = cx;
  line.Y1 = cy;
  line.X2 = cx + len;
  line.Y2 = cy;
  UpdateLineExtents(line);
  w->DrawData.LayerStates.fill(2);
  w->DrawData.Layers[0].Shown = true;
  w->DrawData.Layers[0].Locked = false;
  w->DrawData.GridRec.Kind = 1;

  TSnapQuery q;
  q.Kinds = SnapBit(cStEP);
  q.PixelSize = px;
  q.CursorX = cx + 2 * px;
  q.CursorY = cy + 2 * px;
  TSnapResult r;
  w->FindSnapPoint(q, r);
  EXPECT_EQ(r.Kind, cStEP);
  EXPECT_DOUBLE_EQ(r.X, cx);
  EXPECT_TRUE(w->ElementIndex.BuiltFor(w->Elements));

  // The element moves; the undo save after the change drops the index.
  w->Elements[1].Y1 = w->Elements[1].Y2 = cy + len;
  UpdateLineExtents(w->Elements[1]);
  w->OpeUndoSave(1);
  EXPECT_FALSE(w->ElementIndex.BuiltFor(w->Elements));
  q.CursorY = cy + len + 2 * px;
  w->FindSnapPoint(q, r);
  EXPECT_EQ(r.Kind, cStEP);
  EXPECT_DOUBLE_EQ(r.Y, cy + len);

  TPickQuery p;
  p.PixelSize = px;
  p.X1 = cx + len / 2;
  p.Y1 = cy + len;
  EXPECT_EQ(w->PickRecAt(p), 1);
  EXPECT_EQ(w->Elements[1].Attr.Tag, 1);
  EXPECT_EQ(w->PickList, std::vector<std::int32_t>{1});
  EXPECT_EQ(w->SelOne, 1);
}

}  // namespace
