#pragma once
// SXF hatchings kept beside the boundary run they fill. The native drawing draws a run's
// fill with one of its own hatch brushes, which have neither pitch nor angle nor the name
// of an outside hatch pattern; so an imported hatching also leaves hatching records
// (ConvHatch, saved by the drawing with its hatchings) that the export takes back: one
// record per pattern line, or one for an externally defined hatch, under the number that
// the run's vertices carry as their link number (attribute int1).
//
// A record holds its line relative to the run: start point, direction and spacing in the
// frame of the run's first two vertices, whose length is the unit. Moving, turning,
// scaling or mirroring the run (an edit, a symbol's placement, an insert) moves the
// hatching with it. The record also holds the fill byte the run was given and the run's
// vertex count and perimeter in that unit: a run given another fill or another shape no
// longer takes the record, and is written as its own fill says.
//
// Record fields (native items): id 400 the link number; 150 the kind (1 a line of a
// hatching, 2 an externally defined hatch); 151 the line's place 1..4; 30 spacing; 31
// direction (radians, from the frame's first axis); 10, 20 start point; 11 line width
// (millimetres); 21 colour (0x00BBGGRR); 12 native line type; 22 fill byte; 41 vertex
// count; 40 perimeter; text 2 the outside hatch's name.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_model.h"

namespace sxfconv {

constexpr std::uint8_t ConvHatchLine = 1;
constexpr std::uint8_t ConvHatchExternal = 2;

// The frame of a run: origin at its first vertex, unit the distance to the first vertex
// that differs from it, second axis to the left of the first, or to the right for a run
// that turns clockwise. Invalid for a run without two distinct points.
struct ConvRunFrame {
  bool valid = false;
  double ox = 0, oy = 0, ex = 0, ey = 0, nx = 0, ny = 0, unit = 0;
  std::int32_t vertices = 0;
  double perimeter = 0;  // closed, in units
};
ConvRunFrame RunFrameOf(const std::vector<ConvPoint>& Points);

// One pattern line in drawing coordinates; angle in degrees.
struct ConvHatchLineGeo {
  double startX = 0, startY = 0, spacing = 0, angle = 0;
};

// The record of a line (or of an outside hatch, Line unused) for a run of frame F.
ConvHatch MakeHatchRecord(const ConvRunFrame& F, std::int32_t Link, std::uint8_t Kind, std::uint8_t Place,
                          const ConvHatchLineGeo& Line, std::uint8_t Filled);
// The line of a record for a run of frame F; angle in [0, 360).
ConvHatchLineGeo HatchLineOf(const ConvRunFrame& F, const ConvHatch& H);

// The drawing's records by link number.
class ConvHatchIndex {
public:
  explicit ConvHatchIndex(const ConvRecords<ConvHatch>& All);
  // Whether any record is kept under the link number.
  bool Has(std::int32_t Link) const;
  // Whether an outside hatch is kept under it.
  bool HasOutside(std::int32_t Link) const;
  // The records a run takes: those under its link number whose fill byte, vertex count
  // and perimeter are the run's, in their lines' order; an outside hatch's record alone.
  std::vector<const ConvHatch*> Take(std::int32_t Link, std::uint8_t Filled, const ConvRunFrame& F) const;

private:
  const ConvRecords<ConvHatch>& all;
  std::vector<std::pair<std::int32_t, std::int32_t>> byLink;  // link number, record
};

}  // namespace sxfconv
