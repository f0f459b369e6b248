// Routines the finishing handlers and panels share with the drawing commands: the
// common reset at a command's end, and the commits and steps that the polygon, text,
// line-cut and change commands bring (called here, filled by those commands).
#include <QComboBox>

#include "app/commands/cad_sub.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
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

void TFCadSub::PMK_OC_OkClick() {
  if (OnCommitPolygon) OnCommitPolygon();
}

void TFCadSub::CommitTextBox() {
  if (OnCommitTextBox) OnCommitTextBox();
}

void TFCadSub::UpdateFillColorControls() {
  const int pattern = CurrentDrawing ? CurrentDrawing->InpData.FillPtn : 0;
  if (QWidget* fill = PanelControl(0, "CB_FillColor")) fill->setVisible(pattern >= 1 && pattern <= 23);
  if (QWidget* gradient = PanelControl(0, "CB_FillColor2")) gradient->setVisible(pattern >= 2 && pattern <= 23);
}

void TFCadSub::ShowTextChangeControls() {
  // The change command's text controls come with that command.
}
