#pragma once
// Moving and copying the elements of chosen kinds from one layer to another: what the
// "レイヤ移動・コピー" dialog does to the drawing.

#include <array>
#include <cstdint>
#include <functional>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

class TPaintBoxView;
struct TSnapshotIds;

// The element kinds by check box: point, line, circle and arc, text, image, block or
// group insert, polyline.
enum TLayerKindBox { lkPoint, lkLine, lkArc, lkText, lkImage, lkBlockG, lkPoly, lkCount };
using TLayerKinds = std::array<bool, lkCount>;

struct TLayerPracticeData {
  TAry_CadRec& Elements;
  TAry_BlockG& Blocks;
  TAry_CadRec& BlockRecs;
  TAry_PicRec& Pictures;
  TStrPool& Pool;
  TSnapshotIds& Ids;
  TDrawData& Env;
  TPaintBoxView* Box = nullptr;  // for the text boxes of exploded groups
};

// Progress in percent, called at every element.
using TLayerProgress = std::function<void(int Percent)>;

// Copies the elements of the kinds on layer Source to layer Dest: group inserts as
// their plain content, runs sharing one part-group number as one piece under a new
// number and id, images with a picture of their own (none without a source picture).
// True when anything was copied.
bool CopyLayerElements(TLayerPracticeData& D, int Source, int Dest, const TLayerKinds& Kinds,
                       const TLayerProgress& Progress = nullptr);
// Moves them (inserts keep their content). True when anything moved.
bool MoveLayerElements(TLayerPracticeData& D, int Source, int Dest, const TLayerKinds& Kinds,
                       const TLayerProgress& Progress = nullptr);
