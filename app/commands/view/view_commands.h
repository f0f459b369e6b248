#pragma once
// The view pan (slot 32) and the origin change (slot 42) of the command host.

class TFCadSub;

// Gives the two items their start, input and end handlers.
void BindViewCommands(TFCadSub& Host);
// "原点数値指定" of the origin change's popup: the write area's origin (or the drawing's)
// typed in the origin dialog, absolute on the sheet or relative to where it is.
void OriginByNumbers(TFCadSub& Host);
