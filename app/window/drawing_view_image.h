#pragma once
// A drawing window's drawing as its drawing area shows it, painted into an image of the
// area's size (a running command's marks are left out).

#include <QImage>

class TFCadMDI;

// Without the grid when WithGrid is false: a reader of the image that looks for drawn
// shapes would otherwise meet the grid's dots first.
QImage DrawingViewImageOf(TFCadMDI& D, bool WithGrid);
