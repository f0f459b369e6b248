#pragma once
// Outside data arriving in a drawing window: files dropped from the desktop and the
// layout exchange file "Kivad.$$$" of the companion layout program.

#include <string>
#include <vector>

class TFCadMDI;

// Files dropped at (X, Y) of the drawing area: the drawings among them are opened one
// after another; when the first accepted name is a picture, only that picture is added.
void DropFiles(TFCadMDI& W, const std::vector<std::string>& Files, int X, int Y);
// A dropped picture file as a picture element centred on (X, Y) of the drawing area.
bool DropPicture(TFCadMDI& W, const std::string& FileName, int X, int Y);
// Adds the layout of the exchange file of the work folder as a new drawing area
// (records naming blocks or pictures the drawing lacks are left out and counted in a
// message). False, with a message and the drawing unchanged, when the file is missing
// or damaged or the drawing has no room for another area.
bool ReadLayoutExchangeFile(TFCadMDI& W);
