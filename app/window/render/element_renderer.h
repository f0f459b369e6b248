#pragma once
// The element renderer: DrawCadRec draws one entity record on a view's canvas (a
// drawing view, the overview, an off-screen picture, the printer). It decides whether
// the record is drawn at all, chooses colours, pen width and line style from the
// drawing's pen and layer tables and the record's attributes, applies the selection
// look, clips to the record's drawing area, replaces elements too small to see by their
// box and hands the record to the painter of its kind.
//
// Draw modes: 0 screen, 1 picture export, 2 clipboard metafile, 3 printer and preview.

#include <cstdint>
#include <vector>

#include "model/entities/block_explode.h"
#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"

class TCanvas;
class TPaintBoxView;

namespace DrawMode {
constexpr std::uint8_t Screen = 0;
constexpr std::uint8_t Picture = 1;
constexpr std::uint8_t Clipboard = 2;
constexpr std::uint8_t Printer = 3;
}  // namespace DrawMode

// The drawing's tables a record may need: its pictures, the block definitions with
// their content records, the string pool, the areas and their outlines, the
// environment. Missing tables count as empty.
struct TDrawCadSource {
  const TAry_PicRec* Pictures = nullptr;
  const TAry_CadRec* BlockRecs = nullptr;
  const TStrPool* Pool = nullptr;
  const TAry_BlockG* Blocks = nullptr;
  const TAry_CadCutArea* Areas = nullptr;
  const TDrawData* DrawData = nullptr;
  const TAry_AreaPoly* AreaPolys = nullptr;
};

// When given, a record is drawn only when the filter returns 1.
using TRecFilter = std::int32_t (*)(const TCadRec& Rec);

// What the painting of one insert, the inserts inside it included, may spend. Arrays of
// blocks that insert arrays multiply: a file of a few hundred bytes can ask for billions
// of placed copies. Past InsertCopyBudget copies or InsertTimeBudgetMs, or once a signal
// has asked the program to end, the rest of the insert is drawn as its box.
constexpr std::int64_t InsertCopyBudget = 1000000;
// 1000 ms unless a caller lowers it (a fuzzing run, whose time limit a paint that
// stops at its budget would otherwise meet).
extern std::int64_t InsertTimeBudgetMs;
struct TInsertBudget {
  TInsertBudget();
  // One copy more; false (for good) once the budget is spent.
  bool Take();
  bool Spent() const { return Out; }

private:
  std::int64_t CopiesLeft = InsertCopyBudget;
  std::int64_t DeadlineMs = 0;  // on the monotonic clock
  bool Out = false;
};
// How many insert paintings of this thread stopped at their budget so far: a caller that
// must say its picture is incomplete compares the count before and after.
std::int64_t InsertPaintingsCut();
// Adds insert paintings cut on other threads for this thread's paint (its bands).
void CountInsertPaintingsCut(std::int64_t Count);

// The chain of inserts that encloses a record, outermost first, with the blocks they
// place (so that a block already on the chain is not entered again), and the budget of
// the outermost insert's painting.
struct TInsertChain {
  TAry_InsertBase Bases;
  std::vector<std::uint32_t> Blocks;
  TInsertBudget* Budget = nullptr;
};

// Nested inserts are followed this deep at most.
constexpr int MaxInsertDepth = 32;

// Places Rec by one insert level.
void PlaceByBase(TCadRec& Rec, const TInsertBase& B);
// Places Rec by the chain from its last entry to its first (innermost insert first).
void PlaceByChain(TCadRec& Rec, const TInsertChain& Chain);
// Box placed by the chain as a record's box is: where a block's content, whose extents
// Box are, lies once placed.
TCadBox PlacedByChain(const TCadBox& Box, const TInsertChain& Chain);

// The arguments of DrawCadRec that the drawing of a record reads (see below).
struct TDrawArgs {
  bool Highlight = false;
  std::uint8_t Mode = 0;
  bool FrameSelected = false;
  const TDrawCadSource* Source = nullptr;
  TPaintBoxView* Box = nullptr;
  TCanvas* Canvas = nullptr;
  bool KeepPenMode = false;
  const TInsertChain* Chain = nullptr;
};

// The arguments of DrawCadRec but the record, for a run of records drawn alike (a whole
// drawing's paint). The view's world rectangle may be taken once for the run, as drawing
// a record never moves the view.
struct TDrawPass : TDrawArgs {
  TRecFilter Filter = nullptr;
  // The box's TViewMapping::World when taken; else each record asks the box.
  bool ViewTaken = false;
  double View[4] = {0, 0, 0, 0};
  void TakeView();
};

// Draws Rec. Highlight draws it in the selected look whatever its selection value;
// FrameSelected draws, on the screen, the extents frame of a record whose selection
// value is 1; KeepPenMode leaves the canvas pen mode as the caller set it. Exceptions
// of a painter pass to the caller after the canvas is cleaned up.
void DrawCadRec(bool Highlight, std::uint8_t Mode, bool FrameSelected, const TCadRec& Rec,
                const TDrawCadSource& Source, TPaintBoxView& Box, TCanvas& Canvas, TRecFilter Filter = nullptr,
                bool KeepPenMode = false, const TInsertChain* Chain = nullptr);
// The same with the arguments of a pass; the view must not have moved since the pass
// took it.
void DrawCadRec(const TDrawPass& Pass, const TCadRec& Rec);
