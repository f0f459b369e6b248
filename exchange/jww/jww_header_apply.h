#pragma once
// What a JWW header gives the drawing environment: layer states and names, the grid,
// text styles, pen colours, and line patterns for the file's SXF line types.

#include <cstdint>

#include "exchange/jww/jww_header.h"
#include "model/environment/draw_data.h"

// LayerNameMode 2 only resets the layer names to their default names; any other
// value sets layer states and grid from the header, and the names from the header
// (mode 1) or the defaults. Text styles 1..10 and the colours of pens 0..9 come from
// the header whatever the mode.
void ApplyJwwHeader(const TJWWHead& Head, std::uint8_t LayerNameMode, TDrawData& Env);

// Version 420 on: gives each usable SXF line type (records 1..32) a line pattern,
// the one whose name or DXF name is the type's name, or a new one appended to Env's
// patterns, and stores its number in the record (0 for none).
void AddJwwSxfLineTypes(TJWWHead& Head, TDrawData& Env);
