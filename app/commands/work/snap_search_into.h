#pragma once
// The command host's snap search (TFCadSub::SnapSearch and SnapSearchAt) into a result
// the caller keeps: a command that searches on every input event keeps its lists' room
// from one event to the next instead of allocating them afresh. Every field of Out is
// set, as a new result would be.

#include "app/commands/work/command_snap.h"
#include "foundation/geometry_types.h"

class TFCadSub;

void SnapSearchInto(TFCadSub& Host, TCommandSnap& Out, TSnapSet Kinds, bool LastFlag,
                    TElementSet ElementKinds = OrdinaryPickKinds);
void SnapSearchAtInto(TFCadSub& Host, TCommandSnap& Out, double X, double Y, const TPoint2D& Prev, TSnapSet Kinds,
                      bool LastFlag, TElementSet ElementKinds = OrdinaryPickKinds);
