#pragma once
// The sizes the picture painter resamples a picture to.

#include <cstdint>

// The bitmap a Pw x Ph picture is resampled to before it is stretched into a W x H
// pixel box: the picture's own size (twice it when the box is at least as large in
// both directions), brought to the box's aspect.
void PictureResampleSize(std::int32_t Pw, std::int32_t Ph, std::int32_t W, std::int32_t H, std::int32_t& BW,
                         std::int32_t& BH);
// The same, never larger in either direction than the pixels of the box's visible part
// (VisW x VisH) need: a picture zoomed far in costs what the screen shows of it.
void CappedResampleSize(std::int32_t Pw, std::int32_t Ph, std::int32_t W, std::int32_t H, std::int32_t VisW,
                        std::int32_t VisH, std::int32_t& BW, std::int32_t& BH);
