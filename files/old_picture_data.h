#pragma once
// The embedded graphics of old drawing and parts files: from version 903 an int32
// length and the bytes, before that the graphic's own stream alone (a BMP file, an
// enhanced metafile or a placeable Windows metafile), whose header tells its size.

#include <cstdint>
#include <vector>

#include "files/raw_field_reader.h"
#include "model/records/cad_arrays.h"

// The stored bytes of a graphic of storage kind Kind (0 and 2 bitmaps, 1 metafile;
// other kinds store nothing). Throws TRawReadError for data that is not there or a
// header of no known graphic.
std::vector<std::uint8_t> ReadOldPictureData(TRawFieldReader& In, std::uint8_t Kind, bool WithLength);

// Puts Data into the picture of P (which must have one) by P's kind. Throws
// TRawReadError when it does not decode.
void RestoreOldPicture(TPicRec& P, const std::vector<std::uint8_t>& Data);
