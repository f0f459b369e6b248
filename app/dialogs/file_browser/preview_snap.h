#pragma once
// The snap search of the file browser's preview: the walks that turn the previewed
// drawing's elements near the cursor into snap candidates (descending into inserts and
// their arrays) and find the unloaded external reference under the cursor, and the
// choice among the candidates of the nearest end point, midpoint, centre, quarter
// point, intersection or point on an element. Plain data in, a point and a snap kind
// out, so that it runs headless.

#include <cstdint>
#include <vector>

#include "app/window/render/element_renderer.h"
#include "app/window/snap/snap_types.h"
#include "files/kvd_document.h"
#include "model/geometry/cad_prim.h"

class TPaintBoxView;

// One candidate: a primitive in world coordinates, cStEP when the element's outline
// passes within the radius, cStCenRP when only a centre does.
struct TPreviewSnapCandidate {
  TCadPrim Prim;
  TCad_SnapType Kind = cStEP;
  std::int32_t RecIndex = 0;     // the top-level record (the insert for block content)
  std::int32_t MemberIndex = 0;  // index in the block records, 0 for a top-level record
};

// More candidates than this and the search gives up.
constexpr std::size_t PreviewSnapMaxCandidates = 20;
// How many block content records (every array cell and nesting level counted) one
// search looks at before it gives up as for too many candidates: a preview of huge or
// deeply nested arrays stays responsive under the mouse. A setting of the program, not
// of the drawing; the fuzz target lowers it.
extern std::int64_t PreviewSnapContentLimit;

// The sheet boxes of a preview's top-level elements, kept between mouse moves: with it a
// search reads a small array to find the few elements whose box comes within its radius
// of the cursor, instead of every element of the drawing twice, and walks the inserts
// alone for the references. It looks at those elements in the plain walk's order, so
// its answers are the plain walk's. Built for one set as it is; cleared when the set is
// read again.
class TPreviewSnapIndex {
public:
  void Clear() { Built = false; }
  // Whether the index was built for this set (its arrays where and as long as they were).
  bool BuiltFor(const TKvdDrawingStore& Set) const;
  void Build(const TKvdDrawingStore& Set);

  struct TBox {
    double X1, Y1, X2, Y2;
  };

private:
  friend class TPreviewSnap;
  bool Built = false;
  const TAry_CadRec* Elements = nullptr;
  const TCadRec* First = nullptr;
  std::int32_t Count = 0;
  const TCadCutArea* AreasData = nullptr;
  std::size_t AreasSize = 0;
  // Per element (0 unused): a box no candidate of the element lies outside of, a little
  // wider than the element; empty for the kinds that offer nothing, endless for inserts
  // and elements with coordinates that are not finite.
  std::vector<TBox> Boxes;
  std::vector<std::int32_t> Inserts;  // the inserts' indices, last first
  // A uniform grid over the finite boxes, so that a search looks only at the elements
  // whose boxes share a cell with its square instead of walking every box: the cells'
  // element lists (last element first) one after another, where each cell's starts;
  // and, last first, the elements whose boxes are endless or reach over too many cells,
  // which every search looks at.
  double GridX0 = 0, GridY0 = 0, CellW = 1, CellH = 1;
  std::int32_t Cols = 0, Rows = 0;
  std::vector<std::int32_t> CellStart;
  std::vector<std::int32_t> CellItems;
  std::vector<std::int32_t> Wide;
  // The elements whose boxes may meet the square X0..X1, Y0..Y1 (finite), last first;
  // false (Out unset) when the square covers so much of the grid that a walk through
  // every box is the faster way.
  bool Near(double X0, double Y0, double X1, double Y1, std::vector<std::int32_t>& Out) const;
  void BuildGrid();
  std::int32_t CellColumn(double X) const;  // the cell column of X, clamped to the grid
  std::int32_t CellRow(double Y) const;
};

class TPreviewSnap {
public:
  // Set and its environment (Set.DrawData: layer display states, the grid record's
  // detection distance) are read only; View gives the visible world rectangle and the
  // pixel length. ClipLock is the area clipping button.
  TPreviewSnap(TKvdDrawingStore& Set, TPaintBoxView& View, bool ClipLock);

  // The whole search at the cursor (CursorX, CursorY) with Scale world units per pixel.
  void SnapPreviewPoint(TSnapSet Mask, double Scale, double CursorX, double CursorY, double& X, double& Y,
                        TCad_SnapType& SnapKind);

  // Searches through Index (built for this search's set) from now on; nullptr walks
  // every element.
  void UseIndex(const TPreviewSnapIndex* Index) { Idx = Index; }

  // The walks, for a cursor C and radius R set by Begin (the search calls them).
  void Begin(double CX, double CY, double R);
  void CollectSnapCandidates(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t MemberIndex,
                             const TInsertChain& Bases);
  void FindPreviewReference(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t MemberIndex,
                            const TInsertChain& Bases);

  const std::vector<TPreviewSnapCandidate>& Candidates() const { return Cands; }
  std::int32_t RefIndex = 0;  // the reference hit
  // The radius the last search started with (world units).
  double StartRadius = 0;

private:
  TSnapDrawing D;
  TKvdDrawingStore& S;
  TPaintBoxView& View;
  const TPreviewSnapIndex* Idx = nullptr;
  double CX = 0, CY = 0, R = 0;
  std::vector<TPreviewSnapCandidate> Cands;
  // The blocks (by handle, sorted) whose content at some depth holds an insert of an
  // unloaded external reference: the reference walk enters no other block. Without it
  // a wide array of a block holding a large plain block read the whole inner block
  // through at every cell of every search, for no reference to find (seconds at each
  // mouse move over a preview of a few kilobytes).
  std::vector<std::uint32_t> ReferenceHolders;
  bool MayHoldReference(std::uint32_t BHandle) const;
  std::int64_t ContentSeen = 0;  // block content records looked at by this search

  // Counts one content record; false once the search has looked at too many.
  bool TakeContent() { return ++ContentSeen <= PreviewSnapContentLimit; }
  bool GaveUp() const { return Cands.size() > PreviewSnapMaxCandidates || ContentSeen > PreviewSnapContentLimit; }

  void Add(const TCadPrim& Prim, TCad_SnapType Kind, std::int32_t RecIndex, std::int32_t MemberIndex);
  void CollectVertex(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t MemberIndex, const TInsertChain& Bases,
                     double OX, double OY);
  void CollectArc(const TCadRec& Rec, std::int32_t RecIndex, std::int32_t MemberIndex, double OX, double OY);
  void CollectFrame(const TCadBox& Box, std::int32_t RecIndex, std::int32_t MemberIndex, double OX, double OY);
  void CollectSegment(double X1, double Y1, double X2, double Y2, std::int32_t RecIndex, std::int32_t MemberIndex);
};
