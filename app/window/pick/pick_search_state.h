#pragma once
// The state of one pick search and its passes. Private to the pick search's files.

#include <unordered_map>
#include <vector>

#include "app/window/pick/pick_search.h"
#include "app/window/render/element_renderer.h"
#include "foundation/geometry_types.h"

struct TPickCandidate {
  TCadPrim Prim;
  TCad_ElementType Type = cEtLine;
  std::int32_t Element = 0;  // top level (the outermost insert for block content)
  std::int32_t Content = 0;
  double Dist = 0;
  bool Whole = false;        // an insert frame or a picture: never brings its group along
  TRect2D Bounds;            // a run found inside a block: its bounds on the sheet
};

class TPickSearch {
public:
  TPickSearch(const TSnapDrawing& D, const TPickQuery& Q, TPickStatus& S);
  std::int32_t Run();

  void FillPass(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain);
  void CandidatePass(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain);

private:
  const TSnapDrawing& D;
  const TPickQuery& Q;
  TPickStatus& S;
  TElementSet Kinds;
  std::int32_t Count = 0;
  TPoint2D Cursor;
  std::array<TPoint2D, 5> Window{};
  TRect2D WindowRect;
  double Tol = 0;
  std::int32_t AreaLock = -1;
  std::int32_t Role = 0;
  std::int32_t LastFill = 0;
  std::int32_t LastMarked = 0;
  std::vector<TPickCandidate> Cands;
  // Groups' members in drawing order and the bounds of their vertices (see GroupOf);
  // for a click, the one group met, under 0. Marking changes selection values only,
  // never groups or places, so what is gathered holds for the whole search.
  struct TGroupMembers {
    std::vector<std::int32_t> Members;
    TRect2D VertexBounds = EmptyRect2D();
  };
  mutable std::unordered_map<std::int32_t, TGroupMembers> Groups;
  mutable bool GroupsGathered = false;

  bool In(TElementSet K, TCad_ElementType T) const { return InElementSet(K, T); }
  bool IsPickableRec(const TCadAttr& Attr, std::uint8_t Kind, bool InBlock) const;
  bool Admitted(const TCadRec& Rec) const;
  bool InsideWindow(TPoint2D P) const;
  bool ClickPrefilter(const TCadBox& Box, TPoint2D O) const;
  TPickCandidate& Add(TCad_ElementType Type, std::int32_t Elem, std::int32_t Content, double Dist, bool Whole);
  void AddFillHit(TCad_ElementType Type, std::int32_t Elem, std::int32_t Content, const TCadPrim& Prim);
  void AddSegments(const TCadRec& Rec, TCad_ElementType Type, std::int32_t Elem, std::int32_t Content, TPoint2D S,
                   TPoint2D E, bool Whole);
  void AddFrame(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O, bool Whole);
  void AddArc(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O);
  void AddVertex(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain, TPoint2D O);
  bool FillRunHit(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain, TPoint2D O,
                  TCadPrim& Edge);

  void WindowPick();
  void WindowTest(const TPickCandidate& C);
  void ClickPick();
  void MarkPicked(std::int32_t Index);
  void MarkPickedGroup(std::int32_t Index);
  void MarkGroupOrRun(std::int32_t Index, bool VerticesOnly);
  TRect2D GroupOrRunBounds(std::int32_t Index) const;
  const TGroupMembers& GroupOf(std::int32_t Group) const;
  void StatusBytes();
};
