#pragma once
// The one affine map every move, copy, rotate, scale and placement ends in, applied to
// one entity record in place with every kind-specific field kept consistent, and the
// small placement routines of the drawing commands beside it.
//
// A transformation is a rotation (radians, counter-clockwise), a pivot, a move and two
// scale factors (a negative factor mirrors). A point (x, y) goes:
//   1. translate by (MoveX, MoveY);
//   2. scale about the pivot: x1 = (x + MoveX) * ScaleX + (1 - ScaleX) * PivotX, y alike;
//   3. rotate (x1, y1) about the pivot by Rotation.
// Z coordinates never change.

#include <cstdint>
#include <string>

#include "foundation/geometry_types.h"
#include "model/records/cad_rec.h"

// Applies the map to Rec in place:
// - points, lines, rectangles and ovals move their points (end-shape sizes follow |ScaleX|
//   unless EdgeScaleFix); circles, ellipses and arcs their centre, radius, ratio, slant
//   and angles, so that the record is the image of what it was;
// - texts move both points and take their sizes, angle, mirror flags and base-point
//   code from the map (a text no longer follows its text style once ScaleX is not 1);
// - vertices move the point and both handles;
// - inserts (only with IncludeInserts) move the insertion point and scale their scales,
//   pitches and box; images move and scale their box (the picture itself is never
//   mirrored: a mirrored image is turned so that it stays readable).
// UpdateBox carries the extents box of kinds 0 to 7 along (of a vertex run only at its
// last vertex, which holds the run's box); inserts and images always carry theirs.
void TransformRec(TCadRec& Rec, bool IncludeInserts, bool UpdateBox, double Rotation, double PivotX,
                  double PivotY, double MoveX, double MoveY, double ScaleX, double ScaleY);

// TransformRec(Rec, true, true, 0, 0, 0, MoveX, MoveY, 1, 1), bit for bit: the move of
// a whole drawing's records with their boxes (an open moves every record of a drawing
// from the paper's centre to its corner). Points, lines, rectangles, ovals, texts,
// vertices and inserts whose boxes lie on an axis (an insert's box also not negative)
// take the steps of the map that change something; the other records take the map.
void MoveRecWithBox(TCadRec& Rec, double MoveX, double MoveY);

// One coordinate of a record as TransformRec moves it by Move when the map only moves
// (no turn, both scales 1, the pivot at +0): the sum taken in Extended, which adds the
// pivot's +0 term, then rounded to double. An export that moves every record to the
// sheet's origin takes the coordinates it writes this way, bit for bit what the moved
// copy of the record would hold, without copying the record.
inline double MovedCoordinate(double V, double Move) {
  return static_cast<double>((static_cast<Extended>(V) + static_cast<Extended>(Move)) * 1.0L + 0.0L);
}

// What a plain move by (MoveX, MoveY) changes of a point, line, rectangle, vertex,
// circle or arc record: its coordinates (of its kind only), a point's angle (turned by
// 0) and a circle's or arc's angles and slant (a level circle or arc loses its slant
// into its angles, as under any map), the values the moved copy of the record would
// hold. The rest of such a record stays as it is (end-shape sizes keep their value).
struct TMovedCoordinates {
  double X = 0, Y = 0, InX = 0, InY = 0, OutX = 0, OutY = 0, DotAngle = 0;  // points, vertices
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;                                     // lines, rectangles
  double CX = 0, CY = 0, SA = 0, EA = 0, Slant = 0;                          // circles, arcs
};
// False, with nothing set, for the other kinds, which a move changes in more ways.
bool MoveCoordinates(const TCadRec& Rec, double MoveX, double MoveY, TMovedCoordinates& Out);

// Scales and rotates Rec about the pivot, then moves it by (MoveX, MoveY): the placement
// of block content by an insert (the box is always carried).
void PlaceRec(TCadRec& Rec, bool IncludeInserts, double Rotation, double MoveX, double MoveY, double PivotX,
              double PivotY, double ScaleX, double ScaleY);

// The point of array cell (Col, Row), both 1-based: (BaseX, BaseY) + (Col - 1) column
// pitches along Angle + (Row - 1) row pitches along Angle + 90 degrees + (OffX, OffY).
void GetArrayCellPoint(std::int32_t Col, std::int32_t Row, double BaseX, double BaseY, double Angle,
                       double ColPitch, double RowPitch, double OffX, double OffY, double& X, double& Y);

// Base + k * 45 degrees for the first k (0..7) whose window of +-22.5 degrees holds A
// (a direction on a window's end goes to the lower k); Base when none does.
double SnapAngle8(double Base, double A);

// Marker style (DotType) of a list entry: entries 2..7 give 1..6, any other the dot, 0.
std::uint8_t PointStyleFromIndex(std::int32_t Index);

// Where the value text of the measured line P1 -> P2 goes: its base point, its angle
// (radians, turned so that it reads from left to right) and its length.
// Base 3 anchors at P1, 9 at P2, anything else at the midpoint. Spill moves the anchor
// out of the line: 1 before P1, 2 beyond P2, 3 and 4 the same only when the text is at
// least as long as the line, 0 never. The text floats by the dimension-text gap of the
// settings ("寸法文字浮き") above the line.
void PlaceDimText(std::uint8_t Base, const std::string& Text, double X1, double Y1, double X2, double Y2,
                  double CharWidth, double CharHeight, double Pitch, std::uint8_t Spill, double& TextX,
                  double& TextY, double& TextAngle, double& TextLength);

// Base-point codes 1..9 flipped left to right (1-3 with 7-9) and upside down (1, 4, 7
// with 3, 6, 9); other codes stay.
std::uint8_t FlipBaseCodeH(std::uint8_t Code);
std::uint8_t FlipBaseCodeV(std::uint8_t Code);
