/*
 * Draws a single record into the drawing area's canvas and, as a separate step, brings a world box
 * of the buffer to the screen, so a caller can draw several records before one show.
 */
#include "app/commands/draw_at_once.h"

#include <algorithm>

#include "app/window/cad_mdi.h"
#include "app/window/render/element_renderer.h"
#include "components/view/qpaint_box.h"
#include "model/geometry/rect2d.h"
#include "platform/canvas.h"

bool DrawRecordAtOnce(TFCadMDI& D, const TCadRec& R) {
  TQPaintBox* box = D.DrawArea;
  if (!box) return false;
  const TDrawCadSource src{&D.Pictures, &D.BlockRecs, &D.Pool, &D.Blocks, &D.Areas, &D.DrawData, &D.AreaPolys};
  TCanvas& canvas = box->GetCanvas();
  canvas.SelectClipRgn(nullptr);
  canvas.SetPenMode(pmCopy);
  DrawCadRec(false, 0, false, R, src, *box, canvas);
  return true;
}

void ShowWorldBoxAtOnce(TFCadMDI& D, const TRect2D& B, int Pad) {
  TQPaintBox* box = D.DrawArea;
  if (!box) return;
  const int x1 = box->WorldToLocalX(B.MinX), x2 = box->WorldToLocalX(B.MaxX);
  // The min and max below order the corners whichever way the axes run, so Pad widens outward.
  const int y1 = box->WorldToLocalY(B.MaxY), y2 = box->WorldToLocalY(B.MinY);
  box->ShowBufferRect(std::min(x1, x2) - Pad, std::min(y1, y2) - Pad, std::max(x1, x2) + Pad, std::max(y1, y2) + Pad);
}
