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
  ++ChangesSinceOverview;
  if (!ChangeBoxArmed) OverviewDamageWhole = true;
  FollowMarksChange();
}

void TFCadMDI::FollowMarksChange() {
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
  if (Closing) return;
  // The element index follows the change once it is done, so that the mouse moves after
  // it find the index up to date instead of measuring the changed elements again.
  if (!ElementIndex.BuiltFor(Elements)) ElementIndex.Update(Elements, Areas, &Blocks);
  if (Main.CurrentDrawing != this) return;
  Main.SetStatusPanel(6, std::to_string(Elements.Count()));
  // A paint of the drawing area that is due brings the overview along, at the view the
  // area then shows: painted here first, the overview would show the view it had
  // before (a new drawing's zoom-all not yet followed) and be painted again.
  const bool areaPaintDue = DrawArea && DrawArea->isVisible() && DrawArea->PaintPending();
  if (Main.pntOver && Views[2].PaintBox == Main.pntOver && !areaPaintDue) Main.pntOver->Repaint();
}
