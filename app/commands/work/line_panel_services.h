#pragma once
// What the commands that draw from a start point to an end point (line, double line,
// centre line) do alike with their option panels: the numeric point rows shown in the
// write area's units, the confirm button of a continuous run, and the angle and
// distance panels set back at a start.

#include "foundation/geometry_types.h"

class TFCadSub;

// The sheet point P on the point-entry row's edits EditX/EditY in the write area's model
// units; nullptr writes 0 into both.
void ShowOnPointRow(TFCadSub& Host, const char* EditX, const char* EditY, const TPoint2D* P);
// A point typed in the write area's model units, on the sheet.
TPoint2D WriteAreaToSheet(const TFCadSub& Host, double X, double Y);
// A sheet point in the write area's model units.
TPoint2D SheetToWriteArea(const TFCadSub& Host, const TPoint2D& P);
void EnableLineOk(TFCadSub& Host, bool On);
// The angle panel's horizontal and vertical reference buttons up again.
void ReleaseAngleReferenceButtons(TFCadSub& Host);
// The fixed angle 0 and off; the fixed distance back to the default and off.
void ResetAnglePanel(TFCadSub& Host);
void ResetDistancePanel(TFCadSub& Host);
