#pragma once
// Reading a native drawing file or a DXF file into a drawing window, and writing a
// native drawing file from it.

#include <string>

class TFCadMDI;

// Reads FileName into the window's drawing (its earlier contents are dropped first).
// False when the file is not a native drawing or is damaged; the window then holds what
// could be read and the caller discards it.
bool ReadKvdIntoWindow(const std::string& FileName, TFCadMDI& Window);
// Reads a DXF file into the window's drawing at the scale its extents suggest, blocks
// kept as blocks. False when the file is no DXF file or nothing of it could be read.
bool ReadDxfIntoWindow(const std::string& FileName, TFCadMDI& Window);
// Writes the window's drawing, compressed, through the one native writer (a temporary
// file beside the target, renamed once whole). Throws on failure.
void WriteKvdFromWindow(const std::string& FileName, TFCadMDI& Window);
