#pragma once
// Scanning through SANE's command-line front end scanimage (Debian package sane-utils).
// It is always started with an argument list, never through a shell, so no character
// of a source name can change what runs.

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

// True when scanimage is found on the PATH.
bool ScannerProgramFound();

// The source names of a list that scanimage printed with the format "%d,": split at
// ",", surrounding blanks and line ends removed, empty names dropped. A list of one
// name without a trailing comma gives that name.
std::vector<std::string> SplitScannerSources(const QByteArray& Listed);

// Asks scanimage for the sources it can reach. False when it could not be run or ended
// with an error; Sources is then empty.
bool ListScannerSources(std::vector<std::string>& Sources);

// Scans one page from Source in colour at 72 dpi over 210 × 290 mm (the device clips
// that to its bed) and returns what scanimage wrote, which should be a PNG file. While
// it runs the application's events are processed. False when scanimage could not be
// run, failed, ran longer than ten minutes or wrote more than 512 MB.
bool ScanPageAsPng(const std::string& Source, QByteArray& Png);

class QImage;

// The picture of a scan: Png decoded (PNG only) into Image and written as a 24-bit BMP
// file image into Bmp whose resolution fields carry the PNG's pixels per metre (72 dpi
// when the PNG states none in metres). False, with both emptied, for bytes that are no
// PNG picture or a picture of more than 40 million pixels.
bool ScannedPngToBmp(const QByteArray& Png, QImage& Image, std::string& Bmp);
// The pixels per metre of a PNG's "pHYs" chunk in metres, 0 when there is none before
// the image data (or the bytes end first).
std::int32_t PngPixelsPerMetre(const QByteArray& Png);
