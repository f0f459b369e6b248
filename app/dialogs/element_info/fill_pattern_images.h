#pragma once
// The fill-pattern images of the main window's image list: 140 .. 147 no fill, solid
// and the six hatches, 158 .. 173 the gradients, 174 .. 213 and 251 .. 253 the pattern
// pictures. The element information dialog draws its fill-pattern entries with them.

#include <QPixmap>

constexpr int FillImageSize = 16;

// The image Index (a null pixmap for an index that shows no fill pattern). A pattern
// picture is the settings folder's picture file of its pattern where there is one, a
// drawn sample otherwise.
QPixmap FillPatternImage(int Index);
