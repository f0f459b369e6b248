// The continuous copy: each press of "連続複写" (or Enter while placing) copies the
// selected source elements once more, one step further, turned and scaled by the
// accumulated angle and factor (the paste and the offset command share it).
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/paste/placement_append.h"
#include "app/commands/work/selection_input.h"
#include "app/commands/preview/preview_pen.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/selection/element_array_services.h"
#include "components/view/qpaint_box.h"
#include "model/entities/block_content.h"
#include "model/entities/entity_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/main_settings.h"
#include "model/painting/world_drawing.h"
#include "platform/canvas.h"
#include "app/panels/panel_values.h"
#include "platform/picture.h"

namespace {
constexpr double DegToRad = M_PI / 180.0;
}  // namespace

// The totals grow before the copy is made, because CommitPlacement has already counted the first
// placement. With a step of 100, an angle of 30 and a ratio of 1.5 it leaves 100, 30 and 1.5, and
// the first press makes 200, 60 and 2.0. The factor grows by addition, not by multiplication.
void TSelectionInput::SB_RepClick() {
  if (!Host.CurrentDrawing) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.RepAngle += Host.Main.OpeAngle;
  d.RepScale += Host.Main.OpeRatio - 1;
  d.RepOffsetX += d.RepStepX;
  d.RepOffsetY += d.RepStepY;
  // The offset command repeats its own element through its hook.
  if (Host.Main.OpeType == OpeSlot::Offset) {
    if (OnOffsetRepeat) OnOffsetRepeat();
    return;
  }
  const double dx = d.RepOffsetX, dy = d.RepOffsetY;
  const double cx = Host.Main.SelCenterX + dx, cy = Host.Main.SelCenterY + dy;
  // A sum of 0 counts as 1, since scaling by 0 would collapse the copy into its centre.
  const double turn = d.RepAngle * DegToRad, scale = d.RepScale == 0 ? 1.0 : d.RepScale;
  const bool wRay = Host.PanelControl(0, "CHB_WRay") && ControlCheckedByName("CHB_WRay");
  const bool wStyle = Host.PanelControl(0, "CHB_WStyle") && ControlCheckedByName("CHB_WStyle");
  // The count is fixed before the loop because the copies are appended to the same array.
  const std::int32_t n = d.Elements.Count();
  std::int32_t selected = 0;
  for (std::int32_t i = 1; i <= n; ++i)
    if (d.Elements[i].Attr.Tag == 1) ++selected;
  d.Elements.ReserveMore(selected);
  std::int32_t prevGroup = 0, newGroup = 0;
  std::uint32_t prevRun = 0;
  bool started = false;
  for (std::int32_t i = 1; i <= n; ++i) {
    if (d.Elements[i].Attr.Tag != 1) continue;
    TCadRec c = d.Elements[i];
    // Value 2 tells the new copies from their sources, which keep 1 and so serve the next press
    // again.
    c.Attr.Tag = 2;
    c.Attr.SrcIndex = 0;
    if (wRay) c.Attr.Layer = d.InpData.Layer;
    // The record holds the line style in 16 bits; a value outside that range leaves the source's
    // style as it is.
    if (wStyle && d.InpData.LStyle >= 0 && d.InpData.LStyle <= 65535) c.Attr.LStyle = std::uint16_t(d.InpData.LStyle);
    if (c.Attr.GeAttr1 >= 10 && c.Attr.GeAttr1 <= 30) c.Attr.GeAttr1 = 0;
    const std::int32_t g = c.Attr.Group;
    // Neighbouring selected records of one group share one new group number. With LastGroupId at
    // 20, the groups 5, 5, 7 become 21, 21, 22.
    if (g > 0 && (!started || g != prevGroup)) newGroup = ++d.Ids.LastGroupId;
    // The vertices of one curve share a handle, so the copied run must share one too. A vertex
    // flagged First starts a new curve even when the handle is the same.
    const bool sameRun = c.Kind == CadKind::Vertex && started && c.Handle == prevRun && c.PointFlag != VertexFlag::First;
    prevRun = c.Handle;
    if (!sameRun) ++d.Ids.LastEntityId;
    prevGroup = g;
    started = true;
    if (g > 0) c.Attr.Group = newGroup;
    c.Handle = std::uint32_t(d.Ids.LastEntityId);
    if (c.Kind == CadKind::Text) {
      std::string text, face;
      std::int32_t t = c.TextId, f = c.FontId;
      StrPoolGet(d.Pool, t, text);
      StrPoolGet(d.Pool, f, face);
      c.TextId = StrPoolAdd(d.Pool, text);
      c.FontId = StrPoolAdd(d.Pool, face);
    } else if (c.Kind == CadKind::Insert) {
      const std::int32_t b = FindBlockIndex(d.Blocks, c.BHandle);
      std::uint32_t fresh = 0;
      // The copied insert gets a definition of its own. It keeps the old handle when the block is
      // external, is not found or cannot be expanded.
      if (b >= 0 && !d.Blocks[std::size_t(b)].External && d.ExpandBlockRecs(c.BHandle, fresh)) c.BHandle = fresh;
    } else if (c.Kind == CadKind::Image) {
      for (std::int32_t p = 1; p <= d.Pictures.Count(); ++p)
        if (d.Pictures[p].Id == c.PicId) {
          TPicRec copy = d.Pictures[p];
          // Copying the record copies only the shared pointer; without a new picture both records
          // would hold the same one.
          if (copy.Picture) copy.Picture = std::make_shared<TPicture>(*copy.Picture);
          copy.Id = std::uint32_t(++d.Ids.LastPictureId);
          c.PicId = copy.Id;
          d.Pictures.Append(copy);
          // The loop must end here: PicId now names the appended record, so going on would reach
          // that record, match it and copy it again without end.
          break;
        }
    }
    // Move, turn about the moved centre, scale about it; rectangles and ovals included.
    TransformRec(c, true, true, 0, 0, 0, dx, dy, 1, 1);
    if (turn != 0) TransformRec(c, true, true, turn, cx, cy, 0, 0, 1, 1);
    if (scale != 1) TransformRec(c, true, true, 0, cx, cy, 0, 0, scale, scale);
    d.Elements.Append(c);
    // A curve's extents are worked out once, at its last vertex, when the whole run has been
    // appended.
    if (c.Kind == CadKind::Text || (c.Kind == CadKind::Vertex && IsLastVertexFlag(c.PointFlag)))
      UpdateRecExtents(*d.DrawArea, d.Pool, d.Elements, d.Elements.Count());
  }
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  d.SetXorPreview(1, XorMode::Hide);
  for (TCadRec& r : d.Elements)
    if (r.Attr.Tag == 2) r.Attr.Tag = 0;
  d.SelectionSummary.Invalidate();
  if (d.DrawArea) {
    d.DrawArea->Invalidate();
    d.DrawArea->update();
  }
  // The preview was hidden for the change and comes back only while elements are still being
  // placed.
  if (Host.Step == cStepPlace) d.SetXorPreview(1, XorMode::Show);
}

bool TSelectionInput::ControlCheckedByName(const char* Name) const {
  const QWidget* w = Host.PanelControl(0, Name);
  return w && ControlChecked(w);
}
