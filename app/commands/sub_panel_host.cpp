// The host's multi-line text box: the box itself, the format of the text typed at its
// caret, and the wheel over a box laid on a drawing, which zooms that drawing.
#include <stdexcept>

#include "app/commands/cad_sub.h"
#include "app/window/cad_mdi.h"
#include "components/rich_edit/s_rich_edit.h"

TSRichEdit* TFCadSub::MTextBox() const {
  auto* box = dynamic_cast<TSRichEdit*>(PanelControl(0, "CB_MTextBox"));
  if (!box) throw std::logic_error("CB_MTextBox is not the rich-text editor");
  return box;
}

TCellInfo& TFCadSub::GetTextBoxAttr() { return MTextBox()->GetCurCellInfo(); }

namespace {

// Only a box laid over the drawing (on its base panel, measuring in points) zooms it.
void ZoomUnderTextBox(TSRichEdit& Box, TFCadMDI* Drawing, bool Down, bool& Handled) {
  if (!Box.AutoLocalMode || !Drawing || Box.parentWidget() != Drawing->Pnl_MDIBase || !Drawing->DrawArea) return;
  Handled = true;
  Drawing->DrawAreaMouseWheel(*Drawing->DrawArea, Down);
}

}  // namespace

void TFCadSub::CB_MTextBoxMouseWheelDown(bool& Handled) { ZoomUnderTextBox(*MTextBox(), CurrentDrawing, true, Handled); }

void TFCadSub::CB_MTextBoxMouseWheelUp(bool& Handled) { ZoomUnderTextBox(*MTextBox(), CurrentDrawing, false, Handled); }
