#pragma once
// What move, copy, delete and change share.

#include <cstdint>

class TFCadSub;

// Their start: the pick mode kept (1 unless it is the line, text or dimension mode), its
// buttons set, the selection cleared, the pick step, then the common start.
void StartEditPick(TFCadSub& Host, std::uint8_t Slot);
// What follows an edit of the picked elements (a delete, a change): one undo
// generation, the layer marks, the selection-dependent buttons and the pick step again.
void FinishSelectAction(TFCadSub& Host);
