#pragma once
// Filling a region with copies of a small picture laid edge to edge, as a pattern brush
// paints: the copies line up on a grid through Origin, one picture pixel on one device
// pixel, whatever the region's shape, so that neighbouring fills join seamlessly.

#include <QImage>
#include <QPoint>
#include <QRegion>

class TCanvas;

// Paints the tiles of Tile over Region (device pixels) inside the canvas's clip, in copy
// mode; the canvas's clip and copy mode are as before afterwards. Nothing for an empty
// region or tile.
void FillRegionTiled(TCanvas& Canvas, const QRegion& Region, const QImage& Tile, const QPoint& Origin);
