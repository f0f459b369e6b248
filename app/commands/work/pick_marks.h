#pragma once
// The pick of a line editing command: the element under the cursor kept as pick N with
// its picked segment as reference segment N - 1, and its records drawn highlighted on
// the drawing area. Unlike the drawing commands' keep-pick routines it puts no copy in
// the pending list: these commands change the picked elements themselves.

#include <cstdint>
#include <initializer_list>

#include "app/commands/work/command_snap.h"

class TFCadSub;

// False (nothing kept, nothing drawn) when the pick is a polyline vertex without a
// marked segment.
bool KeepMarkedPick(TFCadSub& Host, int N, const TCommandSnap& Snap);

// The drawing area (number) of row 0's first record of pick N; 0 when the buffer is empty.
std::uint8_t PickArea(const TFCadSub& Host, int N);

class TFCadMDI;
struct TRect2D;
// Grows Region (sheet coordinates) by the extents of elements Indices of the drawing
// (indices outside the array add nothing), and draws Region again, 45 pixels wider.
void UniteElements(const TFCadMDI& D, std::initializer_list<std::int32_t> Indices, TRect2D& Region);
void RedrawRegion(TFCadMDI& D, const TRect2D& Region);
