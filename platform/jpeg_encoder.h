#pragma once
// JPEG files through libjpeg, straight from a 32-bit picture's rows: the same bytes as
// Qt's JPEG writer at the same quality (baseline, 4:2:0, the standard tables, the JFIF
// density taken from the picture's resolution), without its per-pixel copy into
// 24-bit rows and its plug-in lookup, which cost as much as the compression of a small
// picture.

#include "platform/byte_sink.h"

class QImage;

// Hands the file to Out as libjpeg writes it; false when the picture is empty, libjpeg
// fails or Out refused a part. Pictures that are not 32-bit RGB, or carry texts or a
// colour space (which Qt writes as markers), go through Qt's writer.
bool WriteJpeg(const QImage& Image, int Quality, const TByteSink& Out);
