// The handlers of the line and circle commands bound to their operation items, and the
// popups of the chains the line and polygon commands enter.
#include "app/commands/cad_sub.h"
#include "app/window/operation_slot.h"

void TFCadSub::BindDrawingCommands() {
  if (TQopeItem* line = Item(OpeSlot::Line)) {
    line->OnInit = [this](TQopeItem&) { QoiLineInit(); };
    line->OnInput = [this](TQopeItem&) { QoiLineInput(); };
    line->OnFinal = [this](TQopeItem&) { QoiLineFinal(); };
  }
  if (TQopeItem* circle = Item(OpeSlot::Circle)) {
    circle->OnInit = [this](TQopeItem&) { QoiCircleInit(); };
    circle->OnInput = [this](TQopeItem&) { QoiCircleInput(); };
  }
  BuildChainPopups();
  BindLineEditingCommands();
  BindCurveAndHatchCommands();
  BindOffsetDivisionOverlap();
}
