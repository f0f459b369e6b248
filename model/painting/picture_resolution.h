#pragma once
// The resolution a picture file declares, which gives a placed picture its size in
// millimetres, and the grey forms of colours and bitmaps for monochrome display and
// printing.

#include <cstdint>
#include <string>
#include <vector>

class TBitmap;
class TBigBitmap;

// Dots per millimetre by the first three letters of the extension: "JPG" from the JFIF
// header (72 dpi when missing), "BMP" from the horizontal pixels per metre (72 dpi when
// not positive), "PNG" from its physical pixel size in metres (96 dpi otherwise), any
// other 96 dpi. A file that cannot be opened throws EInOutError.
double GetPictureDotsPerMm(const std::string& FileName);
// Dots per inch of the JFIF header; 0 when the file has none (or its segments end).
double GetJpegDpi(const std::string& FileName);
// The 32-bit value at byte 38 of the file (the horizontal pixels per metre).
std::int32_t GetBmpPelsPerMeter(const std::string& FileName);
// Pixels per metre of the PNG's physical pixel size; 0 when it has none or its unit
// is not the metre.
std::int32_t GetPngPixelsPerMeter(const std::string& FileName);

// LastIndex + 1 grey colours (0x00RRGGBB), entry i holding the grey LastIndex - i.
std::vector<std::uint32_t> MakeGreyPalette(std::uint8_t LastIndex);
// A 24- or 32-bit bitmap becomes 8-bit with the grey palette, each index 255 - the
// mean of its blue, green and red; other bitmaps are left as they are.
void ConvertBitmapToGray(TBitmap& Bitmap);
void ConvertBigBitmapToGray(TBigBitmap& Bitmap);
// round(0.3 R + 0.59 G + 0.11 B) (halves to even) in all three channels.
std::int32_t ColorToGray(std::int32_t Colour);
