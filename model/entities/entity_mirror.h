#pragma once
// Reflecting one entity record across a line, in place or as a mirrored copy appended
// to the drawing, with rules of its own beside the affine transformation: texts and
// pictures stay readable (unless mirrored text is asked for in the settings,
// "鏡像文字反転"), inserts take a negative X scale, arcs exchange their ends, and copies
// get new entity ids, group numbers and picture entries.

#include <cstdint>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

class TPaintBoxView;

// Reflects record Index of Recs across the line through (LX, LY) at MirrorAngle
// degrees, in the record's area-relative coordinates; (OffX, OffY) is the AreaOrigin of
// the record's area, which the copy's builders take off again.
// InPlace writes the reflected record back (with its box recomputed where its kind has
// one); otherwise the record stays and a mirrored copy is appended: a new entity id per
// record (one per vertex run, with a new group number for the run) and a picture entry
// of its own for an image. A copied drawing-frame element (GeAttr1 10), and a copied
// title-block text (GeAttr1 11..60), lose that mark. Kinds other than points, lines,
// rectangles, ovals, circles, arcs, texts, vertices, inserts and images are left alone.
void MirrorRec(TPaintBoxView& Box, bool InPlace, std::int32_t Index, double MirrorAngle, double LX, double LY,
               double OffX, double OffY, std::uint32_t& NextId, std::int32_t& NextGroup, TAry_CadRec& Recs,
               TAry_PicRec& Pics, std::uint32_t& NextPicId, TStrPool& Pool, const TAry_CadCutArea& Areas);

// Appends a copy of the picture entry of the image record Rec (Id: the next picture id,
// sharing the loaded picture) and, with AddRecord, Rec itself with a new Handle and the
// new PicId. The result is the new picture id; 0, with nothing changed, when no entry
// has Rec's PicId.
std::uint32_t CopyPicRec(bool AddRecord, const TCadRec& Rec, std::uint32_t& NextPicId, TAry_PicRec& Pics,
                         std::uint32_t& NextId, TAry_CadRec& Recs);

// The point P reflected across the line through L at MirrorAngle degrees.
void MirrorPoint(double MirrorAngle, double LX, double LY, double& X, double& Y);
// The direction Theta (radians) reflected across a line at MirrorAngle degrees.
double MirrorDirection(double MirrorAngle, double Theta);
