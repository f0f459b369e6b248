#pragma once
// A record drawn at once over a drawing's area, in copy mode as the repaint draws it,
// for the commands that add a piece on top of what is shown without repainting what
// lies beneath it.

struct TCadRec;
struct TRect2D;
class TFCadMDI;

// Draws R on the drawing area's back buffer; false when the drawing has no area.
bool DrawRecordAtOnce(TFCadMDI& D, const TCadRec& R);
// Shows the back buffer over the world box B widened by Pad pixels.
void ShowWorldBoxAtOnce(TFCadMDI& D, const TRect2D& B, int Pad);
