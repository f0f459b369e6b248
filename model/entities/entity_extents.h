#pragma once
// Extents boxes of entity records and the box and rectangle routines around them.
//
// A box (TCadBox) is a possibly rotated rectangle with a base point: its left-bottom
// corner (OrgX, OrgY), Width along Angle, Height along Angle + 90 degrees, and its base
// point at anchor BaseType 1..9 (column by column: 1 left-top, 2 left-middle,
// 3 left-bottom, 4 centre-top, 5 centre, 6 centre-bottom, 7 right-top, 8 right-middle,
// 9 right-bottom). Boxes are derived data in the record's area-relative coordinates:
// whoever changes a record's geometry calls UpdateRecExtents (or the routine of its
// kind) before the record is drawn or picked again.
//
// A rectangle (TRect2D) is axis-parallel: minimum X, minimum Y, maximum X, maximum Y.
// Accumulations start from EmptyRect2D(), whose maxima are -2147483646 (not ...47).
//
// Text boxes come from the text frames of the text layout, measured on a paint box.

#include <cstdint>
#include <vector>

#include "foundation/geometry_types.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/geometry/rect2d.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// A list of run-time marks (`Tag` values) that count as selected.
using TMarkList = std::vector<std::int32_t>;

// (2147483647, 2147483647, -2147483646, -2147483646).
TRect2D EmptyRect2D();
// Whether the rectangle still is the empty start value (nothing was accumulated).
bool IsEmptyRect2D(const TRect2D& R);

// --- Boxes and rectangles ---

// BaseX, BaseY := the anchor BaseType of the box; other types leave them.
void BoxBasePoint(TCadBox& Box);
// P := anchor Type (1..9) of the box plus (OffX, OffY); type 10 the stored base point
// plus the offset; other types leave P unchanged.
void BoxAnchorPoint(std::int32_t Type, const TCadBox& Box, TPoint2D& P, double OffX, double OffY);
// (OrgX - Left, OrgY - Bottom) of area AreaNo: what turns the area's coordinates into
// sheet coordinates. (0, 0) for area 0, a negative number, or an area the table does not
// hold (a record naming a missing area is drawn on the sheet's own axes).
void AreaOrigin(std::int32_t AreaNo, double& DX, double& DY, const TAry_CadCutArea& Areas);
// Bounds of Pts[0 .. N - 1]; the empty rectangle for N = 0. std::range_error when the
// array holds fewer than N points.
void BoxFromPoints(std::int32_t N, const TAry_Point2D& Pts, TRect2D& R);
// OrgX, OrgY := the minima; Width, Height := the spans; other fields unchanged.
void RectToBox(const TRect2D& R, TCadBox& Box);
// RectToBox, then BaseType 5 with its base point, Angle 0 and AreaNo.
void MakeBoxFromRect(std::uint8_t AreaNo, const TRect2D& R, TCadBox& Box);
// Axis-parallel bounds of the box's four corners plus the offset. A box with Width or
// Height exactly 0 is measured as a 2.5 by 2.5 box whose origin is moved by -1.25.
void RotatedBoxBounds(const TCadBox& Box, TRect2D& R, double OffX, double OffY);
// Bounds of the corner points of A and B (neither needs to be normalised).
void UnionRect2D(const TRect2D& A, const TRect2D& B, TRect2D& R);
// All fields 0: the empty box.
void ClearBox(TCadBox& Box);
void MinDouble(double& Acc, double Value);
void MaxDouble(double& Acc, double Value);
void MinInt(std::int32_t& Acc, std::int32_t Value);
void MaxInt(std::int32_t& Acc, std::int32_t Value);

// --- Boxes of records ---
// Every box made here gets AreaNo := the record's ParentNo and BaseType 5 with its base
// point, unless the routine says otherwise.

// Dispatch by kind for record Index of Recs: points, lines, circles and arcs, texts, and
// the run box at the last vertex of a run (other vertices have none). Rectangles and
// ovals take the box of their two points. Inserts, kind 11 and images are left as they
// are (an insert's box comes from its block, an image is placed by its box).
void UpdateRecExtents(TPaintBoxView& Box, const TStrPool& Pool, TAry_CadRec& Recs, std::int32_t Index);
// The same for a record that stands alone (a vertex is left as it is).
void UpdateRecExtents(TPaintBoxView& Box, const TStrPool& Pool, TCadRec& Rec);

// DotType 0: a 2 by 2 box centred on the point; a marker: DotSize by DotSize.
void UpdatePointExtents(TCadRec& Rec);
// Lines, rectangles, ovals: the axis-parallel box of the two points; a side shorter
// than 2 whose coordinates are equal (library epsilon) is widened to 2 about the line.
void UpdateLineExtents(TCadRec& Rec);
// The box of the whole ellipse in its own frame, whatever the angles of an arc.
void UpdateArcExtents(TCadRec& Rec);
// The rotated frame of the measured text.
void UpdateTextExtents(TPaintBoxView& Box, const TStrPool& Pool, TCadRec& Rec);

// The run box of the first run whose vertices carry Handle, written into its last
// vertex (a run without a last vertex gets none). Curve off: the axis-parallel bounds of
// the vertices. Curve on: the box along the run's first segment around the vertices,
// 26 points of every Bezier segment and, with IncludeHandles, the handles.
void UpdatePolylineExtents(std::uint8_t AreaNo, std::uint8_t BaseType, bool Curve, bool IncludeHandles,
                           TAry_CadRec& Recs, std::uint32_t Handle);
// The same for the run that ends at record LastIndex (which must be a last vertex).
void UpdateRunExtentsAt(std::uint8_t AreaNo, std::uint8_t BaseType, bool Curve, bool IncludeHandles,
                        TAry_CadRec& Recs, std::int32_t LastIndex);
// The run box of the first run with Handle (handles always included, base type 5, no
// widening of a vanishing side) into Box instead of a record. Box unchanged when no
// record carries the Handle.
void CalcRunBox(std::uint8_t AreaNo, bool Curve, TCadBox& Box, const TAry_CadRec& Recs, std::uint32_t Handle);
// The same for the run that holds record Index.
void CalcRunBoxAt(std::uint8_t AreaNo, bool Curve, TCadBox& Box, const TAry_CadRec& Recs, std::int32_t Index);

// The box of an insert from its block's content (BlkRecs, Blocks) placed by the insert,
// every array cell included; left unchanged when the block or its content is missing.
// Angle, BaseType and the base point stay.
void UpdateInsertExtents(TCadRec& Insert, const TAry_CadRec& BlkRecs, const TAry_BlockG& Blocks);
// The boxes of every insert of a drawing just read: those of the block content from
// FirstBlockRec on and those of Recs from FirstRec on. Each block's content is measured
// once, the inserts inside it boxed first, so the work grows with the records of the
// file, not with the copies its nested arrays place. A block that inserts itself,
// directly or through others, counts what was measured of it when it is met again.
void UpdateAllInsertExtents(TAry_CadRec& BlkRecs, std::int32_t FirstBlockRec, TAry_CadRec& Recs,
                            std::int32_t FirstRec, const TAry_BlockG& Blocks);

// The axis-parallel box (angle 0) of 3,051 samples of the elliptic arc.
void ArcPrimBox(std::uint8_t AreaNo, std::uint8_t BaseType, TCadBox& Box, double CX, double CY, double R,
                double Slant, double FlatRatio, double SA, double EA);

// --- Axis-parallel bounds ---

// Bounds of one record, Index its position in Recs (a vertex looks at the record
// before it): a point itself; both points of a line, rectangle or oval; 201 samples of
// a circle or arc; the four frame corners of a text; the part of a run that ends at a
// vertex; the box corners of an insert; the image rectangle. Other kinds give the empty
// rectangle.
void GetRecExtents(TPaintBoxView& Box, const TCadRec& Rec, const TStrPool& Pool, TRect2D& R,
                   const TAry_CadRec& Recs, std::int32_t Index);
// True when the bounds GetRecExtents gives Rec certainly lie inside R (its edges
// included), told without sampling: a circle or arc from its centre and its larger
// semi-axis, or else from the stretch of each coordinate's sinusoid its sweep runs
// over, with room for rounding. False for every other kind, for values that are
// not finite and whenever it cannot be told; a pass that only widens a rectangle may
// then skip the record and ends with the same rectangle.
bool RecExtentsSurelyWithin(const TCadRec& Rec, const TRect2D& R);
// Its first, cheap test alone: a circle or arc from its centre and larger semi-axis.
// Whatever it finds within R, RecExtentsSurelyWithin finds within R too. Both tests
// hold for any rectangle holding R once they hold for R.
bool ArcReachSurelyWithin(const TCadRec& Rec, const TRect2D& R);
// The same for vertex Index of Recs, the part of its run GetRecExtents gives: told from
// the box of the vertex, the one before it and their handles. False for every other
// kind and for values that are not finite.
bool VertexExtentsSurelyWithin(const TAry_CadRec& Recs, std::int32_t Index, const TRect2D& R);
// The same for a record of the command host's work lists: the record before a vertex is
// looked up in the first list. Unused is accepted and ignored.
void GetRecExtentsInLists(TPaintBoxView& Box, const TCadRec& Rec, const TStrPool& Pool, TRect2D& R,
                          const TAry_CadRec_D2& Lists, std::int32_t Unused, std::int32_t Index);

// The box around the records whose Tag is in Marks: the union of their bounds (a side
// of 0.1 or less becomes 2, about its old place) with BaseType and AreaNo of the last
// selected record, Angle 0. A selection that is one entity (one record that is not a
// vertex, or vertices of one run) gives that entity's own box instead (for a part of a
// run, the box of the whole run). Nothing selected gives a zero-size box.
void GetSelExtents(std::uint8_t BaseType, TPaintBoxView& Box, const TAry_CadRec& Recs, const TStrPool& Pool,
                   const TAry_CadCutArea& Areas, const TMarkList& Marks, TCadBox& Result);
// The same over the records First..Last only (block content runs).
void GetSelExtentsInRange(std::uint8_t BaseType, TPaintBoxView& Box, const TAry_CadRec& Recs, std::int32_t First,
                          std::int32_t Last, const TStrPool& Pool, const TMarkList& Marks, TCadBox& Result);

// Whether the 8-bit signed value of Tag is one of Marks.
bool ValueInList(std::int8_t Value, const TMarkList& List);
