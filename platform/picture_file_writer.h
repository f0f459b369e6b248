#pragma once
// Picture files of a drawing's view: BMP (24 bits, uncompressed), JPEG (quality 75),
// PNG and GIF, written through the atomic writer so that a failure leaves an existing
// file as it was (without the disk sync a drawing gets).

#include <string>

class QImage;

enum class TPictureType { Bmp, Jpeg, Png, Gif };

// False on failure, with Cause set to the reason the user reads (Shift-JIS).
bool WritePictureFile(const std::string& FileName, const QImage& Image, TPictureType Type, std::string& Cause);
// The picture's bytes in the file format of Type; empty when encoding fails.
std::string EncodePicture(const QImage& Image, TPictureType Type);
