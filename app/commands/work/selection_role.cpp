/*
 * Walks the host's commands in order and returns the first whose selection role serves the slot.
 */
#include "app/commands/work/selection_role.h"

#include "app/commands/cad_command.h"
#include "app/commands/cad_sub.h"

TSelectionRole* SelectionRoleFor(const TFCadSub& Host, int Slot) {
  for (const std::unique_ptr<TCadCommand>& c : Host.Commands)
    if (auto* role = dynamic_cast<TSelectionRole*>(c.get()); role && role->ServesSlot(Slot)) return role;
  return nullptr;
}
