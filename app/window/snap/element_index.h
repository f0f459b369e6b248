#pragma once
// Uniform grids over the elements of a drawing, brought up to date when the drawing
// changes, never per mouse move or paint:
// - the reach of every element (its extents box and its own points, moved by its
//   area's origin) and apart from it its base point, so that the snap and click
//   searches visit only the elements that can lie near the cursor; a point query gives
//   exactly the elements whose reach or base point, grown by the margin, holds the
//   point, in array order (the base point is kept apart because it may lie far from
//   the element: joined into the reach it would make the element near everywhere
//   between); a plain line counts by its segment rather than its box, as nothing of a
//   line is found away from the segment, and the grid keeps it in the cells the segment
//   crosses (long ones in coarser cells), so that a query meets only the lines that pass
//   near it;
// - the paint bounds of every element (the box the renderer culls by, the points its
//   painter reaches, and for a polyline run the whole run), so that a redraw of part
//   of a view visits only the elements that can draw there.

#include <cstdint>
#include <vector>

#include "model/geometry/rect2d.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

class TElementIndex {
public:
  void Build(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks = nullptr);
  // Brings the index from the array it was last built or updated for to Elements as it
  // is now: the records the change added, changed or removed are found by a key of the
  // fields their bounds come from (the array's unchanged head and tail first, then the
  // middle in order), and only they, and the runs they touch, are measured again; they
  // are visited beside the grids until they are many, then put in the grids' cells.
  // New areas' origins or blocks, or a change touching much of the array, build anew.
  // The answers are always those of Build over the same array.
  void Update(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks = nullptr);
  // Update where the caller knows that the first Head and the last Tail records of
  // Elements are, field for field, those of the array the index was last brought up to
  // date for (an array since replaced, which the index was up to date for until then):
  // only the records between them are keyed. Ends that do not fit both arrays are
  // ignored.
  void UpdateWithin(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks,
                    std::int32_t Head, std::int32_t Tail);
  void Clear();
  // The array has changed: the index answers nothing until the next Update, which keeps
  // what it can of the last state.
  void MarkChanged() { Changed = true; }
  // Whether the index was built for this array as it is now (same records, same count).
  bool BuiltFor(const TAry_CadRec& Elements) const;
  // Elements whose reach or base point grown by Margin holds (X, Y), ascending; a plain
  // line whose reach is its segment's box comes where its segment passes within Margin
  // of the point along either axis.
  void Query(double X, double Y, double Margin, std::vector<std::int32_t>& Out) const;
  // The reach of element I (1-based).
  const TRect2D& Reach(std::int32_t I) const { return Entries[std::size_t(I)].Reach; }

  // Elements whose paint bounds touch R (world units), ascending. The vertices of one
  // run share the run's bounds, so a run comes whole or not at all. Elements whose
  // bounds are not finite always come.
  // With FrameSelected the bounds hold the base point too, where a selection frame
  // marks it.
  void QueryPaint(const TRect2D& R, bool FrameSelected, std::vector<std::int32_t>& Out) const;
  // The bounds of every finite paint bounds, and the widest own line width of an
  // element (pen and layer widths are the caller's, as they change without the array).
  const TRect2D& PaintExtent() const { return PaintAll; }
  // The paint bounds of element I (1-based) as QueryPaint tests them: rounded outward
  // to single precision, so they hold the bounds ElementPaintBounds gives.
  TRect2D PaintBounds(std::int32_t I, bool FrameSelected) const {
    const TEntry& e = Entries[std::size_t(I)];
    return ToRect(FrameSelected ? e.Framed : e.Paint);
  }
  double MaxOwnLineWidth() const { return OwnWidthMax; }

private:
  // A box in single precision, each side rounded outward from the box it was made of:
  // a test against it lets through everything the exact box would, and only a little
  // more, which the renderer then culls itself. Half the bytes of a TRect2D.
  struct TBox32 {
    float MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
  };
  static TBox32 ToBox32(const TRect2D& R);
  static TRect2D ToRect(const TBox32& B) { return TRect2D{B.MinX, B.MinY, B.MaxX, B.MaxY}; }
  // What the index keeps of one record, in 96 bytes. The reach stays exact: a line's
  // segment is read from it, and the snap and click searches measure against it.
  struct TEntry {
    TRect2D Reach;
    double BaseX = 0, BaseY = 0;  // the base point
    TBox32 Paint, Framed;
    std::uint64_t Key = 0;
    float OwnWidth = 0;  // the own line width rounded up, 0 where none applies
    bool Loose : 1;
    bool Vertex : 1, FirstVertex : 1;
    // A line whose reach is the box of its segment (up to a rounding), which runs from
    // the box's lower left corner to its upper right one (Rising) or from its upper left
    // to its lower right.
    bool Segment : 1, Rising : 1;
    TEntry() : Loose(false), Vertex(false), FirstVertex(false), Segment(false), Rising(false) {}
    TRect2D Base() const { return TRect2D{BaseX, BaseY, BaseX, BaseY}; }
  };
  // The entries' new numbers after a change: those up to Head keep theirs, those after
  // OldEnd move by Shift, those between take NewOf's (0 for a record removed). Order is
  // kept.
  struct TNewNumbers {
    const std::vector<std::int32_t>* NewOf;
    std::int32_t Head, OldEnd, Shift;
    std::int32_t operator()(std::int32_t I) const {
      if (I > Head && I <= OldEnd) return (*NewOf)[std::size_t(I)];
      return I > OldEnd ? I + Shift : I;
    }
  };
  // The rectangle of an entry a grid places it by.
  using TPlaceRect = TRect2D (*)(const TEntry&);
  // Cells over a set of rectangles: per cell the rectangles that touch it, each in the
  // base cells where it covers few of them, else in the first of the coarser levels
  // (each of cells twice as wide as the one below) where it does; rectangles not finite
  // are kept apart and always visited. With Segments (the reach grid), lines
  // (TEntry::Segment) sit in the cells their segment crosses, in the first level where
  // they cross few.
  struct TCells {
    std::vector<std::int32_t> CellStart;  // per cell: first entry in CellItems; one more at the end
    std::vector<std::int32_t> CellItems;
    double CellSize = 1;
    std::int32_t Cols = 0, Rows = 0;
    bool CellRange(double OriginX, double OriginY, const TRect2D& R, std::int32_t& C1, std::int32_t& R1,
                   std::int32_t& C2, std::int32_t& R2) const;
    void Renumber(const TNewNumbers& NewOf);
  };
  struct TGrid {
    std::vector<std::int32_t> Large;  // visited by every query, as are Loose below
    TCells Base;
    std::vector<TCells> Upper;  // the coarser levels, finest first
    double OriginX = 0, OriginY = 0;

    // Where an entry of rectangle R sits: its level (0 the base cells, -1 among the large
    // ones) and whether in the cells its segment crosses rather than those of its box.
    struct TPlace {
      std::int8_t Level;
      bool Crossed;
    };
    std::size_t BuiltLarge = 0;  // how many large ones the last Build found

    // Rect: where each entry goes (not finite: among the large ones).
    void Build(const std::vector<TEntry>& Entries, TPlaceRect Rect, std::int32_t N, bool Segments);
    // Puts the entries Ids (ascending, each marked in Moving) where Build would put them now,
    // in the cells and levels the grid has (adding a coarser level where one needs it),
    // and takes out wherever they were: one pass over the cells instead of placing every
    // entry again. Order within each cell stays ascending.
    void Reseat(const std::vector<TEntry>& Entries, TPlaceRect Rect, const std::vector<std::int32_t>& Ids,
                const std::vector<std::uint8_t>& Moving, bool Segments);
    TPlace PlaceOf(const TEntry& E, const TRect2D& R, bool Segments);
    const TCells& Level(std::int32_t L) const { return L == 0 ? Base : Upper[std::size_t(L - 1)]; }
    void AddLevel(std::int32_t L);
    template <class F>
    void ForPlaceCells(const TCells& G, const TEntry& E, const TRect2D& R, bool Crossed, F&& Take) const;
    bool CellRange(const TRect2D& R, std::int32_t& C1, std::int32_t& R1, std::int32_t& C2, std::int32_t& R2) const {
      return Base.CellRange(OriginX, OriginY, R, C1, R1, C2, R2);
    }
    // New numbers for the entries.
    void Renumber(const TNewNumbers& NewOf);
  };
  void UpdateFrom(const TAry_CadRec& Elements, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks,
                  std::int32_t KnownHead, std::int32_t KnownTail);
  void BuildGrids();
  // The loose records put in the grids' cells, so that queries need not visit them;
  // the grids built afresh where many of them left the grids' extent.
  void ReseatLoose();
  // Measures record I again; one whose bounds are not those the grids hold becomes loose.
  void Remeasure(const TAry_CadRec& Elements, std::int32_t I, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks);
  // The joined paint bounds of the vertices First..Last of a run (one step of Budget
  // each).
  static void RunPaintBounds(const TAry_CadRec& Elements, std::int32_t First, std::int32_t Last,
                             const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks, TBox32& Paint, TBox32& Framed,
                             std::int64_t& Budget);
  // Measures the run holding vertex V again (its vertices share its joined paint bounds);
  // First and Last are its ends. False when finding them walked past Budget records.
  bool RemeasureRun(const TAry_CadRec& Elements, std::int32_t V, const TAry_CadCutArea& Areas,
                    const TAry_BlockG* Blocks, std::int32_t& First, std::int32_t& Last, std::int64_t& Budget);
  void MakeLoose(std::int32_t I);
  // Whether the areas' origins and the blocks the bounds read are those kept.
  bool SameSurroundings(const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks) const;
  void KeepSurroundings(const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks);
  // The extents and the widest own width folded from the block sums, after the blocks
  // marked stale are summed again; Whole: every block, cut afresh.
  void SumExtents(bool Whole);
  // The blocks after entries came, went or moved (see TNewNumbers): those that hold the
  // same entries as before keep their sums under the entries' new numbers.
  void RenumberSums(const TNewNumbers& NewOf, std::int32_t NewEnd, std::int32_t NewCount);
  void NoteEntryChanged(std::int32_t I);
  // Calls Take for every element the grid keeps in the cells R touches (duplicates
  // removed) and for the large ones; a query over too many cells scans instead.
  template <class F>
  void Visit(const TGrid& G, const TRect2D& R, F Take) const;

  std::vector<TEntry> Entries;  // entry 0 unused
  // The paint queries of both kinds share the grid of the framed bounds, which hold the
  // plain ones: an entry whose plain bounds are not finite is a large one there.
  TGrid SnapGrid, BaseGrid, FramedGrid;
  // Records measured since the grids were built, whose cells the grids do not hold: every
  // query visits them (the grids' entries of their old bounds only ever add candidates
  // the bounds test then drops).
  std::vector<std::int32_t> Loose;
  std::vector<std::pair<double, double>> AreaOrigins;
  std::vector<std::pair<std::uint32_t, bool>> BlockKinds;
  bool HadBlocks = false;
  bool Changed = false;
  TRect2D PaintAll{};
  double OwnWidthMax = 0;
  // The extents of consecutive runs of entries (SumBlockEntries each when built; entries
  // that come or go make a run longer or shorter), folded in array order: folding the
  // runs' sums in order gives the very bits of one fold over all entries (a tie never
  // replaces what was taken first, in either), so an edit sums only the runs it touched.
  static constexpr std::int32_t SumBlockEntries = 64;
  struct TBlockSum {
    TRect2D Paint{}, Framed{};
    bool AnyPaint = false, AnyFramed = false;
    bool Stale = true;
    std::int32_t Last = 0;  // the run's last entry; it begins after the run before
    double OwnWidth = 0;
  };
  std::vector<TBlockSum> Sums;
  // Scratch of Update, kept so that an edit does not take fresh memory for them.
  std::vector<std::uint64_t> NewKeys;
  std::vector<std::int32_t> NewOf;
  const TCadRec* BuiltData = nullptr;
  std::int32_t BuiltCount = -1;
  mutable std::vector<std::int32_t> QuerySeen;  // scratch of Query
  // The marks of the elements a query met, for the thread that built or updated the
  // index; a query on another thread (a band of a paint) marks in a set of its own.
  mutable std::vector<std::uint32_t> Stamps;
  mutable std::uint32_t Stamp = 0;
  const void* MarksThread = nullptr;
};

// The reach of one record of Elements: what the snap and pick passes can find it by,
// but for its base point (the pins'), which ElementBasePoint gives as a point rectangle.
TRect2D ElementReach(const TAry_CadRec& Elements, std::int32_t I, const TAry_CadCutArea& Areas);
TRect2D ElementBasePoint(const TCadRec& Rec, const TAry_CadCutArea& Areas);
// What the renderer can draw of one record on the screen at zero pen width: the box
// it culls by and the points its painter reaches (end shapes, markers, handles, a
// text's height round its base point), with Framed the base point as well. A run's
// vertices are joined by the index.
TRect2D ElementPaintBounds(const TCadRec& Rec, const TAry_CadCutArea& Areas, const TAry_BlockG* Blocks, bool Framed);
// The first and last vertex of the run that holds vertex V of Elements (the index's
// runs: from a first vertex, or the array's first vertex, to the vertex before the next
// first vertex).
void ElementRunSpan(const TAry_CadRec& Elements, std::int32_t V, std::int32_t& First, std::int32_t& Last);
