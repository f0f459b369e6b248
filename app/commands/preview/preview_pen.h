#pragma once
// The pens of the preview and the drawing of a shape in the current line type.

#include <cstdint>
#include <vector>

#include "app/commands/preview/preview_frame.h"
#include "platform/canvas_tools.h"

// The canvas pen style a line type gives (0, 1 solid; 2 dash; 3, 99 dot; 4 dash-dot;
// 5 dash-dot-dot); other types keep Current.
TPenStyle PenStyleOfLineType(std::int32_t LineType, TPenStyle Current);
// The rubber-band pen: "入力中要素色" XOR-wise, width 2 for a solid line type else 1
// (yellow in the trim command's free-end mode at step 1), the style of the line type,
// brush clear.
void SetRubberBandPen(TPreviewFrame& F);
// The snap marks' pen: "スナップマーク色" XOR-wise, solid, brush clear, of Width.
void SetMarkPen(TPreviewFrame& F, std::int32_t Width);
// Solid XOR pen of a colour taken as it is.
void SetPlainXorPen(TPreviewFrame& F, std::int32_t Colour, std::int32_t Width, TPenStyle Style = psSolid);

// The dash lengths, in pen widths, of the current line type on the screen: one huge
// dash (solid) for types 0 and 1 and for a pattern this program cannot show as dashes.
std::vector<double> PreviewDashPattern(std::int32_t LineType, std::int32_t PenWidth);
// A segment or arc stroked as a path in the dashes of the current line type, in the
// canvas pen's colour and width; a Bezier segment drawn plainly; nothing for others.
void DrawShapeStyled(TPreviewFrame& F, const TXorShape& Shape);
// The shape in the canvas pen (the primitive drawer), its box noted as touched.
void DrawShapePlain(TPreviewFrame& F, const TXorShape& Shape);
// Notes the pixels the shape may cover.
void TouchShape(TPreviewFrame& F, const TXorShape& Shape);
// A segment in world coordinates in the canvas pen, noted as touched.
void DrawSegment(TPreviewFrame& F, double X1, double Y1, double X2, double Y2);
