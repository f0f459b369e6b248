#pragma once
// What the system clipboard holds, as the paste menus ask it: a picture (bitmap or
// metafile picture) or text.

bool ClipboardHasPictureOrText();

#include <QByteArray>

class QImage;

// Puts a picture on the desktop clipboard, replacing what it held: the SVG document
// (when not empty) as "image/svg+xml" and the image as "image/png".
void SetClipboardPicture(const QByteArray& Svg, const QImage& Png);
void ClearClipboard();
