#pragma once
// The dimension command's share of one input event: the snap search of the step, the
// move (mark, highlighting and preview), the clicks of every sub-mode, the step back.

#include <cstdint>
#include <functional>

#include "app/commands/dimension/dimension_build.h"
#include "app/commands/work/command_snap.h"

class TFCadSub;

namespace DimSub {
constexpr std::uint8_t Parallel = 24, Length = 25, AngleDim = 26, RadiusDim = 27, DiameterDim = 28, ArcLength = 29,
                       CentreMark = 30, Batch = 31;
constexpr int FirstPointCursor = 13, SecondPointCursor = 14, PositionCursor = 15, PickCursor = 18,
              SecondPickCursor = 19, AnglePlaceCursor = 36, ArcPlaceCursor = 37;
}  // namespace DimSub

inline bool IsLinearSub(std::uint8_t Sub) { return Sub == DimSub::Parallel || Sub == DimSub::Length || Sub == DimSub::Batch; }

TCommandSnap DimSnapSearch(TFCadSub& Host);
void DimMove(TFCadSub& Host, const TCommandSnap& Snap);
void DimClick(TFCadSub& Host, const TCommandSnap& Snap);
void DimStepBack(TFCadSub& Host);
// The picks let go: their highlight drawn away, the selection fields cleared.
void DropDimPicks(TFCadSub& Host);
// The dimension-distance group of the panel shown or hidden; hidden, the typed
// distance is off for the command.
void ShowDistancePanel(TFCadSub& Host, bool Show);

// The commit of one dimension (all kinds): the value text of v with the prefix and
// suffix of entry N, the detail dialog when asked for, the build into the drawing, the
// prefix and suffix kept for the kind, the new records drawn and one undo generation
// (also after a cancelled dialog when UndoOnCancel). False when nothing was built.
using TDimBuilder = std::function<void(TDimTarget&, const TDimText&)>;
bool CommitDimension(TFCadSub& Host, int N, double Value, bool UndoOnCancel, const TDimBuilder& Build);
