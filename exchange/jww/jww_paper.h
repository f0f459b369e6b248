#pragma once
// The paper codes of JWW headers and the system's paper: the offset of the paper's
// centre from its corner (JWW coordinates start at the paper's centre), the paper of
// a drawing read from a JWW file, and the code of a drawing's paper for writing.
// Codes 0..4 are A0..A4, 8..14 the large sizes "2A" .. "100m"; every other code is
// taken as A2.

#include <cstdint>

#include "model/environment/paper_sizes.h"

// Half the width and half the height of the code's paper (A2 for unknown codes).
void GetJwwPaperCenter(std::int32_t Code, double& HalfWidth, double& HalfHeight);

// For a code of the table: width, height, the table's name and orientation 1, then the
// first entry of the settings' paper list with exactly that width and height, copied
// whole, when there is one. Any other code leaves Paper as it is, unless the list holds
// an entry of width and height 0, which is copied.
void GetJwwPaperSize(std::int32_t Code, TPaperSize& Paper);

// The code whose paper has exactly Width by Height in either orientation; 2 (A2) when
// none has.
std::int32_t GetJwwPaperCode(double Width, double Height);
