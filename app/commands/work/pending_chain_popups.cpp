// The popups of a chain being entered point by point and what their items do.
#include "app/commands/work/pending_chain_popups.h"

#include <QMenu>
#include <QTableWidget>
#include <functional>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/preview_host.h"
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

// "確定" runs the panel host's commit as it is when chosen.
QMenu* BuildChainPopup(TFCadSub& Host, TChainPopups& Popups, const char* Name,
                       std::function<void()> TPanelHost::*Commit, void (TChainPopups::*Cancel)()) {
  auto* menu = new QMenu(&Host);
  menu->setObjectName(QString::fromLatin1(Name));
  const std::pair<const char*, std::function<void()>> items[] = {
      {"確定", [&Host, Commit] { (Host.*Commit)(); }},
      {"1点ｷｬﾝｾﾙ", [&Popups, Cancel] { (Popups.*Cancel)(); }},
      {"全点ｷｬﾝｾﾙ", [&Popups] { Popups.PMK_OC_AllCancelClick(); }}};
  for (const auto& item : items) {
    QAction* a = menu->addAction(SjisToQString(item.first));
    QObject::connect(a, &QAction::triggered, &Host, item.second);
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

TChainPopups::TChainPopups(TFCadSub& Host) : Host(Host) {
  PM_PolyLine =
      BuildChainPopup(Host, *this, "PM_PolyLine", &TPanelHost::PMK_OC2_OkClick, &TChainPopups::PMK_OC2_CancelClick);
  PM_OC = BuildChainPopup(Host, *this, "PM_OC", &TPanelHost::PMK_OC_OkClick, &TChainPopups::PMK_OC_CancelClick);
  Host.PMK_OC2_OkClick = [this] { CommitPendingPolyline(); };
  Host.PMK_OC_OkClick = [this] { CommitPendingPolygon(); };
}

void TChainPopups::CommitPendingPolyline() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Main.OpeType == OpeSlot::DoubleLine) {
    d.SetXorPreview(1, XorMode::Hide);
    Host.Step = cStepFirstPoint;
    Host.Zz1EnableChange(true);
    Host.Zz2EnableChange(false);
    EnableLineOk(Host, false);
    Host.ChainStarted = false;
    Host.ShowPrompt();
    return;
  }
  if (Host.Main.OpeType == OpeSlot::Line && Host.Main.InputPointCount > 0) {
    d.SetXorPreview(1, XorMode::Hide);
    const std::int32_t first = d.Elements.Count() + 1;
    AppendChainRun(d, PendingVertices(Host.Main, d, false), OpenRunEnd, Host.InputAttrBlock(), Host.Panels().HasGradient());
    Host.Main.InputPointCount = 0;
    Host.Step = cStepFirstPoint;
    // The polyline covers the pending segments it replaces: its region is all that
    // changes on the screen.
    Host.CommitDrawnElement(first);
    Host.ShowMeasureResult();
    Host.ShowPrompt();
  }
  Host.Preview().SetDrawCursor(FirstPointCursor);
  EnableLineOk(Host, false);
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
}

void TChainPopups::CommitPendingPolygon() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (Host.Main.InputPointCount < 2) return;
  d.SetXorPreview(1, XorMode::Hide);
  const TAry_Point2D pts = PendingVertices(Host.Main, d, true);
  TCadAttr attr = Host.InputAttrBlock();
  attr.Alpha = std::uint8_t(Host.Panels().GetFillAlpha());
  const std::int32_t first = d.Elements.Count() + 1;
  if (ControlChecked(Host.PanelControl(13, "CHB_MakePolygon"))) {
    AppendChainRun(d, pts, FilledRunEnd, attr, Host.Panels().HasGradient());
  } else {
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    for (std::size_t j = 0; j + 1 < pts.size(); ++j)
      AddLineRec(true, id, 0, pts[j].X, pts[j].Y, pts[j + 1].X, pts[j + 1].Y, 0, 0, 0, 0, attr, d.Elements, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
  }
  Host.Main.InputPointCount = 0;
  Host.Step = cStepFirstPoint;
  Host.CommitDrawnElement(first);
  Host.ShowMeasureResult();
  Host.ShowPrompt();
}

bool TChainPopups::TakeBackPendingPoint() {
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  // What the closing line and the last segment covered is drawn again from the
  // drawing: painting them over in the background colour would wipe out every
  // element they cross.
  const TRect2D region = LastPointRegion(Host.Main.InputPoints, Host.Main.InputPointCount, d.Areas);
  TMainLink& m = Host.Main;
  const bool taken = DropLastPendingSegment(m.InputPoints, m.InputPointCount, d.Areas, Host.Work.BasePoint);
  if (m.SG_M && m.SG_M->rowCount() > MeasureRowsKept) m.SG_M->setRowCount(m.SG_M->rowCount() - 1);
  if (!IsEmptyRect2D(region)) d.InvalidateRecBox(region.MinX, region.MinY, region.MaxX, region.MaxY, 45);
  Host.FirstPoint = Host.Work.BasePoint;
  if (!taken) {
    Host.Main.InputPointCount = 0;
    Host.Step = cStepFirstPoint;
    Host.ShowPrompt();
  }
  return taken;
}

void TChainPopups::PMK_OC2_CancelClick() {
  if (Host.NoActiveDrawing() || Host.Step != cStepNextPoint) return;
  if (!TakeBackPendingPoint()) {
    Host.Preview().SetDrawCursor(FirstPointCursor);
    Host.Zz2EnableChange(false);
    return;
  }
  Host.ShowMeasureResult();
  if (Host.Main.InputPointCount == 0) {
    Host.Zz1EnableChange(true);
    EnableLineOk(Host, false);
  }
}

void TChainPopups::PMK_OC_CancelClick() {
  if (Host.NoActiveDrawing() || Host.Step != cStepNextPoint) return;
  if (TakeBackPendingPoint()) Host.ShowMeasureResult();
}

void TChainPopups::PMK_OC_AllCancelClick() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  d.SetXorPreview(1, XorMode::Hide);
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
  if (Host.SubPanel(17)) EnableLineOk(Host, false);
  Host.Main.InputPointCount = 0;
  Host.Step = cStepFirstPoint;
  Host.ShowMeasureResult();
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(FirstPointCursor);
  if (d.DrawArea) d.DrawArea->Repaint();
}
