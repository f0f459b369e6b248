#pragma once
// The header pass of the DXF import: the drawing extents and the line-type scale of the
// HEADER section, and the drawing scale they suggest.

#include <string>

class TTextFile;

// Reads the HEADER section of FileName and returns the suggested scale denominator:
// the x extent of $EXTMIN..$EXTMAX over the width of an A4 sheet's long side (297),
// rounded down, within 1..1000; 1.0 without extents, for a missing file or a file that
// is no DXF file (reported through the common message box only with ShowErrors). Sets
// DxfLtScale from $LTSCALE (1.0 when absent or nearly zero).
double EstimateDxfScale(bool ShowErrors, const std::string& FileName);
// The same over a text already open by the DXF line rules (one not open suggests 1.0).
double EstimateDxfScaleFrom(bool ShowErrors, TTextFile& File);
