// The tangent constructions of the line command (sub-modes 34 to 37): their share of
// the input handler, which gets every event of those sub-modes with its snap, and of
// the command's start and finish.
#include "app/commands/cad_sub.h"

void TFCadSub::QoiLineTangentInput(const TCommandSnap&) {}

void TFCadSub::QoiLineTangentReset() {}
