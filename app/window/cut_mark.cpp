// The X mark of a pending cut point on the drawing area.
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/view/qpaint_box.h"

void TFCadMDI::DrawCutMark(bool Show) {
  TCommandMarks& marks = Main.CommandMarks;
  marks.HasCutPoint = Show;
  TQPaintBox* box = Views[1].PaintBox;
  if (!box) return;
  // The mark's half-size of 6 pixels with its pen of 2: the repaint of this box draws the
  // drawing and, when shown, the mark over it.
  const double half = box->LocalToWorldLen(6);
  const double x = marks.CutPoint[0], y = marks.CutPoint[1];
  InvalidateRecBox(x - half, y - half, x + half, y + half, 3);
}
