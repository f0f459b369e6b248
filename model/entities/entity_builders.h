#pragma once
// The builders through which commands, file readers and transformations append entity
// records, the assembly of an attribute block, and small search and mark routines over
// record arrays.
//
// Every builder takes, in this order:
//   NewEntity  - a new entity begins: the drawing's next-id counter is advanced first;
//   NextId     - the drawing's next entity id (advanced as said, then used as Handle);
//   one byte value of its kind (DotType, EdgeScaleFix, the last vertex's PointFlag);
//   its own values, in sheet coordinates;
//   the attribute block, the record array (grown by one record per appended record) and
//   the area table.
// Coordinates are stored relative to the record's area: the area origin of
// Attr.ParentNo (AreaOrigin) is subtracted from every X and Y; lengths, angles and ratios
// are stored as given. The new record starts all zero, gets Handle, Kind, its geometry
// and Attr, and then its extents box. Builders return the index of the (last) record
// they appended, 0 when they appended nothing.

#include <cstdint>
#include <string>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/entities/entity_extents.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// A TCadAttr of the 29 values, each into the field of its name. NotKept is accepted and
// has no field.
TCadAttr MakeAttrBlock(std::uint8_t ParentNo, std::int32_t LinkNo, std::uint8_t GroupL, double Dist,
                       std::int32_t Group, std::uint16_t KijunID, std::uint8_t FugoExpNo, std::uint8_t GeAttr1,
                       std::uint8_t GeAttr2, std::uint8_t ExAttr1, std::uint8_t ExAttr2, std::uint16_t ExAttr3,
                       std::uint16_t LStyle, std::uint8_t PenNo, std::uint8_t NotKept, std::uint8_t FillPtn,
                       std::int32_t LineCol, std::int32_t FillCol, std::int32_t Fill2Col, std::uint8_t LineUseColSw,
                       std::uint8_t FillUseColSw, std::uint8_t Fill2UseColSw, double LineWidth,
                       std::uint8_t LineUseWidthSw, std::uint8_t Alpha, std::uint8_t Layer, std::int32_t Tag,
                       std::int32_t SrcIndex, bool FillBG);

// The attribute template of records read from other formats: solid line, pen 1, solid
// fill pattern, line and fill colours of the pen, width 0.13, opaque, layer 0.
extern const TCadAttr DefaultCadAttr;

// A point (kind 0). DotSize and DotAngle are kept only for a marker (DotType not 0); the
// line type becomes solid unless it is invisible, solid or the auxiliary line.
std::int32_t AddPointRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t DotType, double X, double Y,
                         double DotSize, double DotAngle, const TCadAttr& Attr, TAry_CadRec& Recs,
                         const TAry_CadCutArea& Areas);

// A line (kind 1) with its end shapes.
std::int32_t AddLineRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t EdgeScaleFix, double X1, double Y1,
                        double X2, double Y2, std::uint8_t Edge1, std::uint8_t Edge2, double EdgeSize1,
                        double EdgeSize2, const TCadAttr& Attr, TAry_CadRec& Recs, const TAry_CadCutArea& Areas);

// The same written into element Count + 1 of an array the caller has already made long
// enough (std::range_error otherwise); Count grows by one, the array's length stays.
std::int32_t AddLineRecNoGrow(bool NewEntity, std::uint32_t& NextId, std::uint8_t EdgeScaleFix, double X1,
                              double Y1, double X2, double Y2, std::uint8_t Edge1, std::uint8_t Edge2,
                              double EdgeSize1, double EdgeSize2, const TCadAttr& Attr, std::int32_t& Count,
                              TAry_CadRec& Recs, const TAry_CadCutArea& Areas);
// The segments of a freehand stroke go in under this name (the stroke's array is sized
// once when it starts).
inline std::int32_t AddCurveRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t EdgeScaleFix, double X1,
                                double Y1, double X2, double Y2, std::uint8_t Edge1, std::uint8_t Edge2,
                                double EdgeSize1, double EdgeSize2, const TCadAttr& Attr, std::int32_t& Count,
                                TAry_CadRec& Recs, const TAry_CadCutArea& Areas) {
  return AddLineRecNoGrow(NewEntity, NextId, EdgeScaleFix, X1, Y1, X2, Y2, Edge1, Edge2, EdgeSize1, EdgeSize2, Attr,
                          Count, Recs, Areas);
}

// A circle (kind 2) when SA is 0 and EA 360 degrees, each within 0.01 degree, else an arc
// (kind 3); the angles are stored as given. Nothing is appended for R exactly 0.
std::int32_t AddArcRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t EdgeScaleFix, double CX, double CY,
                       double R, double Slant, double FlatRatio, double SA, double EA, std::uint8_t Edge1,
                       std::uint8_t Edge2, double EdgeSize1, double EdgeSize2, const TCadAttr& Attr,
                       TAry_CadRec& Recs, const TAry_CadCutArea& Areas);

// A text (kind 4): the text and its face go into the pool (each under an id of its own),
// the nominal end point lies half the byte length times Height along Angle, a line type
// above solid becomes solid, and the box is the measured frame. Nothing is appended (and
// nothing pooled) for an empty text.
std::int32_t AddTextRec(TPaintBoxView& Box, bool NewEntity, std::uint32_t& NextId, double MKX, double MKY,
                        double Angle, std::uint8_t Posi, std::uint8_t TextIniID, double Height, double Width,
                        double Pitch, const std::string& FontName, const std::string& Text, std::uint8_t Dire,
                        std::uint8_t LineGapMode, double LineGap1, double LineGap2, double TextExtra, bool OutLine,
                        bool Horizontal, bool Vertical, const TCadAttr& Attr, TAry_CadRec& Recs, TStrPool& Pool,
                        const TAry_CadCutArea& Areas);

// A straight vertex run (kind 5) through Pts[0 .. N]: N + 1 vertices sharing one Handle
// (the next-id counter advances once), PointFlag 1 at the first, LastFlag at the last
// (N > 0), 0 between, both handles on the vertex. When LastFlag ends the run (2 or more)
// its last vertex gets the run's box. std::range_error when Pts holds fewer than N + 1
// points.
std::int32_t AddPolylineRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t LastFlag, const TAry_Point2D& Pts,
                            std::int32_t N, const TCadAttr& Attr, TAry_CadRec& Recs, const TAry_CadCutArea& Areas);

// One vertex with both handles. No box: the caller computes the run's box after the
// run's last vertex (UpdateRunExtentsAt or UpdatePolylineExtents).
std::int32_t AddCurveVertexRec(bool NewEntity, std::uint32_t& NextId, std::uint8_t PointFlag, double X, double Y,
                               double InX, double InY, double OutX, double OutY, const TCadAttr& Attr,
                               TAry_CadRec& Recs, const TAry_CadCutArea& Areas);

// --- Search and mark ---

// Index of the first record whose Tag is not 0; 0 when none.
std::int32_t FirstSelectedRec(const TAry_CadRec& Recs);
// Index of the first record with Handle; 0 when none.
std::int32_t FindRecById(std::uint32_t Handle, const TAry_CadRec& Recs);
// The run of Handle that holds record Start: the result is its first index and Last its
// last index. Start 0 or below searches the first record with Handle from the start (0
// and Last unchanged when there is none). For a record that is not a vertex both are its
// own index.
std::int32_t FindPolylineRun(std::int32_t Start, std::uint32_t Handle, const TAry_CadRec& Recs, std::int32_t& Last);
// Tag := 0 in every record whose Tag is one of Marks.
void ClearSelection(TAry_CadRec& Recs, const TMarkList& Marks);
