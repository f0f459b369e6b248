/*
 * Reads only the state of the host and the main window; the first rule that applies decides, and
 * nothing is changed.
 */
#include "app/commands/esc_routing.h"

#include "app/commands/cad_sub.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/rich_edit/s_rich_edit.h"

bool HoldsInputForEsc(TFCadSub& Host) {
  if (Host.NoActiveDrawing()) return false;
  // Hatch holds input in every case but one, cStepPick with an empty boundary list, and the rules
  // below are not asked for it.
  if (Host.Main.OpeType == OpeSlot::Hatch) return !(Host.Step == cStepPick && Host.Main.HcCount == 0);
  if (Host.Step != cStepStart) return true;
  if (TSRichEdit* box = Host.MTextBox(); box && box->isVisible()) return true;
  return Host.Main.OpeType == OpeSlot::MultiText && (!Host.Main.PlacingText.empty() || !Host.PreviewText.empty());
}
