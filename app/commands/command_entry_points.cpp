// The common reset at a command's end, which the finishing handlers share with the
// drawing commands.
#include "app/commands/cad_sub.h"
#include "app/commands/work/fill_colours.h"
#include "app/commands/work/work_lists.h"
#include "app/panels/sub_panel_form.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"

void TFCadSub::ResetCommandState() {
  WorkLists().InvalidateWorkLists();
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

