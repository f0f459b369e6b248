#pragma once
// What the system clipboard holds, as the paste menus ask it: a picture (bitmap or
// metafile picture) or text.

#include <string>

bool ClipboardHasPictureOrText();
// Whether it holds a picture (text alone does not count), the picture as an image
// (null when it holds none or one that cannot be read as a raster image), and its plain
// text in Shift-JIS ("?" for characters without a code).
bool ClipboardHasPicture();
class QImage;
QImage ClipboardImage();
std::string ClipboardTextSjis();

#include <QByteArray>

class QImage;

// Puts a picture on the desktop clipboard, replacing what it held: the SVG document
// (when not empty) as "image/svg+xml" and the image as "image/png".
void SetClipboardPicture(const QByteArray& Svg, const QImage& Png);
void ClearClipboard();
