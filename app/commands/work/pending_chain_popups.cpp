// The popups of a chain being entered point by point, the continuous line's
// (`PM_PolyLine`) and the free polygon's (`PM_OC`): commit the pending segments as one
// polyline, a closed polygon or separate lines, take the last point back, or drop
// them all. While the segments wait no undo generation is recorded; a commit records
// one.
#include <QMenu>
#include <QTableWidget>

#include "app/commands/cad_sub.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/line_panel_services.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "platform/codepage.h"

namespace {

constexpr int FirstPointCursor = 13;
constexpr std::uint8_t OpenRunEnd = 2, FilledRunEnd = 4;
constexpr int MeasureRowsKept = 4;

using THandler = void (TFCadSub::*)();

QMenu* BuildChainPopup(TFCadSub& Host, const char* Name, THandler Commit, THandler Cancel) {
  auto* menu = new QMenu(&Host);
  menu->setObjectName(QString::fromLatin1(Name));
  const std::pair<const char*, THandler> items[] = {
      {"確定", Commit}, {"1点ｷｬﾝｾﾙ", Cancel}, {"全点ｷｬﾝｾﾙ", &TFCadSub::PMK_OC_AllCancelClick}};
  for (const auto& item : items) {
    QAction* a = menu->addAction(SjisToQString(item.first));
    const THandler handler = item.second;
    QObject::connect(a, &QAction::triggered, &Host, [&Host, handler] { (Host.*handler)(); });
  }
  return menu;
}

// The sheet box of the chain's closing line (start of the first pending segment to
// the end of the last) and of its last segment: what taking a point back changes.
TRect2D LastPointRegion(const TAry_CadRec& Recs, std::int32_t Count, const TAry_CadCutArea& Areas) {
  TRect2D r = EmptyRect2D();
  const TAry_Point2D chain = ChainVertices(Recs, Count, false, Areas);
  if (chain.size() < 2) return r;
  const TPoint2D ends[] = {chain.front(), chain[chain.size() - 2], chain.back()};
  TAry_Point2D pts(std::begin(ends), std::end(ends));
  BoxFromPoints(std::int32_t(pts.size()), pts, r);
  return r;
}

// Appends the chain's vertices as one run with the given end flag, as one new group.
void AppendChainRun(TFCadMDI& D, const TAry_Point2D& Pts, std::uint8_t EndFlag, TCadAttr Attr, bool Gradient) {
  ++D.Ids.LastGroupId;
  Attr.Group = D.Ids.LastGroupId;
  Attr.FillBG = Gradient;
  std::uint32_t id = std::uint32_t(D.Ids.LastEntityId);
  AddPolylineRec(true, id, EndFlag, Pts, std::int32_t(Pts.size()) - 1, Attr, D.Elements, D.Areas);
  D.Ids.LastEntityId = std::int32_t(id);
}

// The vertices of the pending chain on the sheet, at most as many as a chain holds.
TAry_Point2D PendingVertices(const TMainLink& Main, const TFCadMDI& D, bool Closed) {
  TAry_Point2D pts = ChainVertices(Main.InputPoints, Main.InputPointCount, Closed, D.Areas);
  if (pts.size() > std::size_t(MaxChainVertices)) pts.resize(std::size_t(MaxChainVertices));
  return pts;
}

}  // namespace

void TFCadSub::BuildChainPopups() {
  PM_PolyLine = BuildChainPopup(*this, "PM_PolyLine", &TFCadSub::PMK_OC2_OkClick, &TFCadSub::PMK_OC2_CancelClick);
  PM_OC = BuildChainPopup(*this, "PM_OC", &TFCadSub::PMK_OC_OkClick, &TFCadSub::PMK_OC_CancelClick);
  OnCommitPolyline = [this] { CommitPendingPolyline(); };
  OnCommitPolygon = [this] { CommitPendingPolygon(); };
}

void TFCadSub::CommitPendingPolyline() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (Main.OpeType == OpeSlot::DoubleLine) {
    d.SetXorPreview(1, XorMode::Hide);
    Step = cStepFirstPoint;
    Zz1EnableChange(true);
    Zz2EnableChange(false);
    EnableLineOk(*this, false);
    ChainStarted = false;
    ShowPrompt();
    return;
  }
  if (Main.OpeType == OpeSlot::Line && Main.InputPointCount > 0) {
    d.SetXorPreview(1, XorMode::Hide);
    const std::int32_t first = d.Elements.Count() + 1;
    AppendChainRun(d, PendingVertices(Main, d, false), OpenRunEnd, InputAttrBlock(), Panels().HasGradient());
    Main.InputPointCount = 0;
    Step = cStepFirstPoint;
    // The polyline covers the pending segments it replaces: its region is all that
    // changes on the screen.
    CommitDrawnElement(first);
    ShowMeasureResult();
    ShowPrompt();
  }
  SetDrawCursor(FirstPointCursor);
  EnableLineOk(*this, false);
  Zz1EnableChange(true);
  Zz2EnableChange(false);
}

void TFCadSub::CommitPendingPolygon() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (Main.InputPointCount < 2) return;
  d.SetXorPreview(1, XorMode::Hide);
  const TAry_Point2D pts = PendingVertices(Main, d, true);
  TCadAttr attr = InputAttrBlock();
  attr.Alpha = std::uint8_t(Panels().GetFillAlpha());
  const std::int32_t first = d.Elements.Count() + 1;
  if (ControlChecked(PanelControl(13, "CHB_MakePolygon"))) {
    AppendChainRun(d, pts, FilledRunEnd, attr, Panels().HasGradient());
  } else {
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    for (std::size_t j = 0; j + 1 < pts.size(); ++j)
      AddLineRec(true, id, 0, pts[j].X, pts[j].Y, pts[j + 1].X, pts[j + 1].Y, 0, 0, 0, 0, attr, d.Elements, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
  }
  Main.InputPointCount = 0;
  Step = cStepFirstPoint;
  CommitDrawnElement(first);
  ShowMeasureResult();
  ShowPrompt();
}

bool TFCadSub::TakeBackPendingPoint() {
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  // What the closing line and the last segment covered is drawn again from the
  // drawing: painting them over in the background colour would wipe out every
  // element they cross.
  const TRect2D region = LastPointRegion(Main.InputPoints, Main.InputPointCount, d.Areas);
  const bool taken = DropLastPendingSegment(Main.InputPoints, Main.InputPointCount, d.Areas, Work.BasePoint);
  if (Main.SG_M && Main.SG_M->rowCount() > MeasureRowsKept) Main.SG_M->setRowCount(Main.SG_M->rowCount() - 1);
  if (!IsEmptyRect2D(region)) d.InvalidateRecBox(region.MinX, region.MinY, region.MaxX, region.MaxY, 45);
  FirstPoint = Work.BasePoint;
  if (!taken) {
    Main.InputPointCount = 0;
    Step = cStepFirstPoint;
    ShowPrompt();
  }
  return taken;
}

void TFCadSub::PMK_OC2_CancelClick() {
  if (NoActiveDrawing() || Step != cStepNextPoint) return;
  if (!TakeBackPendingPoint()) {
    SetDrawCursor(FirstPointCursor);
    Zz2EnableChange(false);
    return;
  }
  ShowMeasureResult();
  if (Main.InputPointCount == 0) {
    Zz1EnableChange(true);
    EnableLineOk(*this, false);
  }
}

void TFCadSub::PMK_OC_CancelClick() {
  if (NoActiveDrawing() || Step != cStepNextPoint) return;
  if (TakeBackPendingPoint()) ShowMeasureResult();
}

void TFCadSub::PMK_OC_AllCancelClick() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  Zz1EnableChange(true);
  Zz2EnableChange(false);
  if (SubPanel(17)) EnableLineOk(*this, false);
  Main.InputPointCount = 0;
  Step = cStepFirstPoint;
  ShowMeasureResult();
  ShowPrompt();
  SetDrawCursor(FirstPointCursor);
  if (d.DrawArea) d.DrawArea->Repaint();
}
