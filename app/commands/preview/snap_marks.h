#pragma once
// The mark drawn at the snapped cursor, by snap kind, with the kind's name beside it,
// and the highlight of the elements a line, arc, circle or polyline snap hit.

#include <cstdint>
#include <string>

#include "app/commands/preview/preview_frame.h"

// Mark primitives about the centre of Shape; sizes in pixels of the view.
void DrawCrossMark(TPreviewFrame& F, const TXorShape& Shape, double Arm);
void DrawPlusMark(TPreviewFrame& F, const TXorShape& Shape, double Arm);
// An axis-parallel square with its corners Corner pixels from the centre.
void DrawSquareMark(TPreviewFrame& F, const TXorShape& Shape, double Corner);
void DrawDiamondMark(TPreviewFrame& F, const TXorShape& Shape);
void DrawTriangleMark(TPreviewFrame& F, const TXorShape& Shape);
void DrawRingMark(TPreviewFrame& F, const TXorShape& Shape, double Size);
void DrawSnapLabel(TPreviewFrame& F, const TXorShape& Shape, const std::string& Text);

// The label of a snap kind ("" for none).
std::string SnapKindLabel(std::uint8_t Kind);

// The mark stage of a preview: the kind is ShownSnapKind for a hide and SnapKind
// otherwise; XorShown follows the mode. With Highlights the hit elements of line, arc,
// circle and polyline snaps are drawn too. Nothing where PreviewDrawsSnapMark says so
// (and ShownSnapKind then stays).
void DrawSnapMarkStage(TPreviewFrame& F, std::int32_t aMode, bool Highlights);
// Whether the preview of the command in this variant and step shows a snap mark: not at
// step 78, nor in the circle command's variant 10, where a change of the snap kind
// alone changes nothing on the screen.
bool PreviewDrawsSnapMark(std::int32_t OpeType, std::int32_t SubMode, std::int32_t Step);
