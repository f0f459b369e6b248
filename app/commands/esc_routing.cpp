// Whether the running command holds input that Esc takes back (a step, an open text
// box, a held text, picked boundaries); a command that holds none is left by Esc.
#include "app/commands/cad_sub.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/rich_edit/s_rich_edit.h"

bool TFCadSub::HoldsInputForEsc() {
  if (NoActiveDrawing()) return false;
  if (Main.OpeType == OpeSlot::Hatch) return !(Step == cStepPick && Main.HcCount == 0);
  if (Step != cStepStart) return true;
  if (TSRichEdit* box = MTextBox(); box && box->isVisible()) return true;
  if (Main.OpeType == OpeSlot::MultiText && (!Main.PlacingText.empty() || !PreviewText.empty())) return true;
  return false;
}
