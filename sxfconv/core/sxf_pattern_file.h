#pragma once
// The pattern exchange file "~kvdtosxfpat.dat": the drawing program's line types, pens,
// layers and text styles, written before an SXF import so that the converter can match
// SXF line types, layers and pens against them and the native file it writes carries
// them.

#include <string>

#include "sxfconv/core/conv_model.h"

class TStream;

namespace sxfconv {

// Fills the drawing's line types (from 1, count in lineTypeCount), pens, layers and
// text styles (from 0) in place. A missing file leaves them as they were; a file that
// ends early leaves the fields it did not reach as they were. Records beyond a table's
// size are read and dropped; texts are cut to their fields at a character boundary.
void ReadSxfPatternFile(const std::string& Path, ConvDrawing& Drawing);
void ReadSxfPatternFile(TStream& File, ConvDrawing& Drawing);

}  // namespace sxfconv
