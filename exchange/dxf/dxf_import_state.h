#pragma once
// The state one DXF import shares between its passes, one set per thread: the file's
// version and whether its strings are UTF-8, its line-type scale, and the layers and
// line patterns the tables pass collected for the entity pass. Each import's passes
// overwrite what the last one on the same thread left, and its caller reads the tables
// after them on that thread: imports on different threads may run at once.

#include <array>
#include <cstdint>
#include <string>

#include "model/environment/draw_data.h"

// `$ACADVER` of the file being read, and whether its string values are UTF-8
// (CheckDxfUtf8Version derives the one from the other).
extern thread_local std::string DxfAcadVer;
extern thread_local bool DxfUtf8Text;

// `$LTSCALE` of the last header pass: 0 until the first pass of the thread, 1.0
// from the start of each tables or header pass, then the file's value.
extern thread_local double DxfLtScale;

// The layers of the last tables pass: a copy of the drawing's layers with the DXF names
// and widths written in (the colours stay the drawing's), and how many the file named
// (-1 before any).
extern thread_local TLayerTable DxfLayers;
extern thread_local std::int32_t DxfLayerCount;

// The line patterns of the last tables pass: the drawing's own (at most 249), then the
// DXF's, 250 at most. Dash values of -1 mark elements of length zero and a Stroke of -1
// a complex line type until the patterns are numbered.
extern thread_local TLinePatTable DxfLinePatterns;
extern thread_local std::int32_t DxfLinePatternCount;

// The unit's ten basic colours (colour numbers 0 to 9 of the oldest files), filled at
// start-up and only read after it: one table for every thread.
extern std::array<std::int32_t, 10> DxfColorTable;
void InitDxfColorTable();

// Copies the collected line patterns into Env's table, flags as the tables pass left
// them; patterns after the collected count keep what they held.
void ApplyDxfLinePatterns(TDrawData& Env);
double GetDxfLtScale();

// Start of the DXF unit, once before the program's main work: the colour table, then
// the code-page library from the program's folder. End: frees the library and the
// collected tables.
void StartDxfUnit();
void EndDxfUnit();

// Back to the state at program start (the code-page library is left as it is).
void ResetDxfImportState();
