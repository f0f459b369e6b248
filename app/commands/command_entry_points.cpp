// Routines the finishing handlers and panels share with the drawing commands: the
// common reset at a command's end, and the commits and steps that the polygon, text,
// line-cut and change commands bring (called here, filled by those commands).
#include <QComboBox>

#include "app/commands/cad_sub.h"
#include "app/commands/work/fill_colours.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"

void TFCadSub::ResetCommandState() {
  InvalidateWorkLists();
  if (CurrentDrawing && CurrentDrawing->DrawArea) CurrentDrawing->DrawArea->update();
  Work.HitRowCount = 0;
  EmptyPickBuffers(Work);
  CursorShape = TXorShape();
  PreviewShape = TXorShape();
  Main.InputPointCount = 0;
  Main.LineCutCount1 = 0;
  WorkPoints.Clear();
  WorkSegments.Clear();
}

void TFCadSub::CommitTextBox() {
  if (OnCommitTextBox) OnCommitTextBox();
}

namespace {
constexpr int FillPanelForm = 13;  // the fill panel, which holds the caption and opacity controls
}

void TFCadSub::UpdateFillColorControls() {
  const int p = CurrentDrawing ? CurrentDrawing->InpData.FillPtn : 0;
  const bool brush = p >= 2 && p <= 7;
  auto* fill = qobject_cast<QComboBox*>(PanelControl(0, "CB_FillColor"));
  auto* second = qobject_cast<QComboBox*>(PanelControl(0, "CB_FillColor2"));
  const bool colour = p >= 1 && p <= 23;
  if (fill) {
    EnsureFillColourEntries(*fill);
    fill->setVisible(colour);
  }
  // While the curve command shows the fill panel (its pattern combo lent to a bar) the
  // colour caption goes with the colour combo and the opacity controls show for every
  // fill (translucent drawing is always available here). The other filling commands
  // keep the bars their panels laid out: showing more there moves the drawing area.
  const QWidget* ptn = PanelControl(FillPanelForm, "CB_Ptn");
  if (Main.OpeType == OpeSlot::Curve && ptn && !ptn->isHidden() && ptn->parentWidget() != SubPanel(FillPanelForm)) {
    if (QWidget* caption = PanelControl(FillPanelForm, "LB_Poly2")) caption->setVisible(colour);
    for (const char* name : {"BV_Poly3", "LB_Poly4", "CB_Alpha", "LB_Poly5"})
      if (QWidget* w = PanelControl(FillPanelForm, name)) w->setVisible(p != 0);
  }
  if (second) {
    EnsureFillColourEntries(*second);
    second->setVisible(p >= 2 && p <= 23);
    // A hatch brush's second colour is its background, which may be none.
    const int named = NamedFillColourCount(*second);
    if (!brush && named == 4) {
      const int i = second->currentIndex();
      {
        const QSignalBlocker quiet(second);
        second->removeItem(0);
        second->setCurrentIndex(i > 0 ? i - 1 : 3);
      }
      CB_FillColor2Change();
    } else if (brush && named == 3) {
      InsertFillNoneEntry(*second);
      CB_FillColor2Change();
    }
  }
}

void TFCadSub::CB_FillColor2Change() {
  auto* second = qobject_cast<QComboBox*>(PanelControl(0, "CB_FillColor2"));
  if (!second || !CurrentDrawing) return;
  TInpData& in = CurrentDrawing->InpData;
  const int i = second->currentIndex();
  in.Fill2Col = FillColourAt(*second, i);
  in.Fill2UseColSw = FillColourSwitchAt(*second, i);
}
