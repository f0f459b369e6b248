#pragma once
// Loading a picture file for a picture element (inserted or dropped): raster pictures
// through the picture reader or the platform's image readers, metafiles as they are.

#include <string>

class TPicture;

// Ext is the file's extension, upper-cased, without the point. False when the file
// is missing, too large or not a picture. An icon is drawn IconSize pixels square when
// IconSize is above 0 (the file browser's preview), else at its own size.
bool LoadPictureFile(const std::string& FileName, const std::string& Ext, TPicture& Picture, int IconSize = 0);

// Dots per millimetre of a picture file as its header says, 96 dpi when it says nothing
// usable.
double PictureFileDotsPerMm(const std::string& FileName);

// A loaded picture's width and height in millimetres at DotsPerMm; a metafile that
// gives no size counts as 100 pixels square.
void PictureSizeMm(const TPicture& Picture, double DotsPerMm, double& Width, double& Height);

// Kinds of files dropped on a drawing window, by the last three characters of the
// name: pictures, and drawings (DWG only while a DWG converter is ready).
bool IsDroppedPicture(const std::string& FileName);
bool IsDroppedDrawing(const std::string& FileName, bool DwgReady);
