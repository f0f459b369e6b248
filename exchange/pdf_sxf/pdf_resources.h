#pragma once
// The reusable resources of a page: uncoloured tiling patterns (a cell drawn once and
// painted in any colour where used) and image XObjects carrying pictures as
// Flate-compressed 8-bit RGB samples, each distinct bitmap stored once.

#include <QImage>
#include <cstdint>
#include <vector>

#include "exchange/pdf_sxf/pdf_object.h"

class TPDFContents;

class TPDFPattern : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;

  std::int32_t PatternNumber = 0;    // n of /P<n>, 1-based
  std::int32_t ResourcesObject = 0;  // object number of its TPDFPatternRes
  TPDFContents* Contents = nullptr;  // the cell, an object of its own (not owned)
  float Width = 0, Height = 0;       // cell size and steps, points
};

class TPDFPatternRes : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;
};

// A picture handed to the maker; the maker keeps a copy.
class TPDFImage {
public:
  std::int32_t Width() const { return Bitmap.width(); }
  std::int32_t Height() const { return Bitmap.height(); }
  std::int32_t BitsPerComponent() const { return 8; }
  // The samples: 8-bit RGB, top row first, rows not padded.
  std::vector<std::uint8_t> RgbSamples() const;

  QImage Bitmap;
};

class TPDFXObject : public TPDFObject {
public:
  using TPDFObject::TPDFObject;
  void WriteBody(TStream& Stream) override;
  void SetImage(const TPDFImage& Source) { Picture.Bitmap = Source.Bitmap; }
  const TPDFImage& Image() const { return Picture; }

  std::int32_t Index = 0;  // n of /Im<n>, 0-based

private:
  TPDFImage Picture;
};

// True when both bitmaps have the same size and pixel format of 8, 16, 24 or 32 bits
// per pixel and the same pixels (and, for 8 bits, the same colour table). Bitmaps of
// other formats are never the same.
bool SameBitmap(const QImage& A, const QImage& B);
