#pragma once
// Packed byte forms of the drawing-area record (349 bytes) and of an area outline
// (112 bytes), as the undo snapshot files hold them, field by field, little-endian:
//
//   area: AreaId 0, Name 4 (a length byte and 255 bytes of room), AreaW1 260,
//         AreaW2 262, ScaleDen 264, Scale 268, Left 276, Bottom 284, Width 292,
//         Height 300, AreaZ 308, OrgX 316, OrgY 324, AreaX3 332, AreaY3 340,
//         Visible 348
//   outline: seven points of two doubles.

#include <cstdint>

#include "model/records/cad_arrays.h"
#include "platform/stream.h"

constexpr int CadCutAreaBytes = 349;
constexpr int AreaPolyBytes = 112;

// A name longer than 255 bytes is cut to 255 (the room of the short string); the
// bytes after the name are zeros. False when the stream did not take every byte.
bool WriteCadCutArea(TStream& S, const TCadCutArea& Area);
// The bytes of room beyond the name's length are ignored. False when fewer than 349
// bytes remain; then Area and the stream position are unchanged.
bool ReadCadCutArea(TStream& S, TCadCutArea& Area);

bool WriteAreaPoly(TStream& S, const TAreaPoly& Poly);
bool ReadAreaPoly(TStream& S, TAreaPoly& Poly);
