// The handlers of the line, rectangle, circle and point commands bound to their operation items, and the
// popups of the chains the line and polygon commands enter.
#include "app/commands/cad_sub.h"

namespace {
constexpr int LineSlot = 4, RectSlot = 6, CircleSlot = 7, PointSlot = 11;
}  // namespace

void TFCadSub::BindDrawingCommands() {
  if (TQopeItem* line = Item(LineSlot)) {
    line->OnInit = [this](TQopeItem&) { QoiLineInit(); };
    line->OnInput = [this](TQopeItem&) { QoiLineInput(); };
    line->OnFinal = [this](TQopeItem&) { QoiLineFinal(); };
  }
  if (TQopeItem* point = Item(PointSlot)) {
    point->OnInit = [this](TQopeItem&) { QoiDotInit(); };
    point->OnInput = [this](TQopeItem&) { QoiDotInput(); };
  }
  if (TQopeItem* rect = Item(RectSlot)) {
    rect->OnInit = [this](TQopeItem&) { QoiRectInit(); };
    rect->OnInput = [this](TQopeItem&) { QoiRectInput(); };
  }
  if (TQopeItem* circle = Item(CircleSlot)) {
    circle->OnInit = [this](TQopeItem&) { QoiCircleInit(); };
    circle->OnInput = [this](TQopeItem&) { QoiCircleInput(); };
  }
  BuildChainPopups();
  BindLineEditingCommands();
  BindCurveAndHatchCommands();
  BindOffsetDivisionOverlap();
}
