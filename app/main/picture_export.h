#pragma once
// The picture of a drawing window's view: a bitmap exactly as large as its drawing
// surface, filled with the screen background colour, the elements painted in picture
// mode (no grid, paper or marks) at the view's current zoom and position.

#include <QImage>
#include <string>

#include "platform/picture_file_writer.h"

class TFCadMDI;

QImage RenderDrawingPicture(TFCadMDI& Window);
// Renders and writes the picture; false with Cause set when the file was not written.
bool ExportDrawingPicture(TFCadMDI& Window, const std::string& FileName, TPictureType Type, std::string& Cause);
// The picture type of ".BMP", ".JPG", ".PNG", ".GIF"; false for any other type.
bool PictureTypeOf(const std::string& FileType, TPictureType& Type);
