#pragma once
// Reading a native drawing file into a drawing window and writing one from it.

#include <string>

class TFCadMDI;

// Reads FileName into the window's drawing (its earlier contents are dropped first).
// False when the file is not a native drawing or is damaged; the window then holds what
// could be read and the caller discards it.
bool ReadKvdIntoWindow(const std::string& FileName, TFCadMDI& Window);
// Writes the window's drawing, compressed, through the one native writer (a temporary
// file beside the target, renamed once whole). Throws on failure.
void WriteKvdFromWindow(const std::string& FileName, TFCadMDI& Window);
