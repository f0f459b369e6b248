// What follows the drawing outside its own window: the main window's overview and the
// element count of the status bar.
#include <QTimer>
#include <string>

#include "app/window/cad_mdi.h"
#include "app/window/drawing_change_count.h"
#include "app/window/main_link.h"
#include "components/view/qpaint_box.h"

void TFCadMDI::FollowDrawingChange() {
  // Counted at once, queued or not: what is kept beside the drawing goes stale now.
  CountDrawingChange();
  if (FollowersPending) return;
  FollowersPending = true;
  // Queued, so that a command's run of changes (append, draw, undo save) is shown once
  // and whole; the timer goes with the window.
  QTimer::singleShot(0, this, [this] {
    FollowersPending = false;
    ShowDrawingFollowers();
  });
}

void TFCadMDI::ShowDrawingFollowers() {
  if (Closing || Main.CurrentDrawing != this) return;
  Main.SetStatusPanel(6, std::to_string(Elements.Count()));
  if (Main.pntOver && Views[2].PaintBox == Main.pntOver) Main.pntOver->Repaint();
}
