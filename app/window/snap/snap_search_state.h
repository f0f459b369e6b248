#pragma once
// The state of one snap search and its passes: pass 1 (the element under the cursor),
// pass 2 (the candidates near it), the candidate choice, base-point pins and the grid.
// Private to the snap search's files.

#include <vector>

#include "app/window/render/element_renderer.h"
#include "app/window/snap/snap_search.h"
#include "foundation/geometry_types.h"

class TSnapSearch {
public:
  TSnapSearch(const TSnapDrawing& D, const TSnapQuery& Q, TSnapResult& R);
  void Run();

  // Pass 1 and pass 2 for one record (an element, or placed block content).
  void InsideTest(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain);
  void CollectCandidates(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain);
  // The candidate choice over the collected list.
  void ChooseCandidates();
  // Passes 1 and 2 alone, for a look at what pass 2 collects.
  void CollectOnly();
  const std::vector<TSnapCandidate>& Candidates() const { return Cands; }

  static constexpr std::size_t MaxCandidates = 20;

private:
  const TSnapDrawing& D;
  const TSnapQuery& Q;
  TSnapResult& R;
  TPoint2D Cursor;
  std::int32_t Count = 0;     // elements of the drawing, the guide not counted
  double Tol = 0;             // snap radius in world units
  double Px10 = 0;            // ten pixels of the main view
  double Best = 0;
  double BestElemDist = 2147483647.0;
  int LastEndWinner = -1;     // candidate that last won an end point or handle
  bool GuideActive = false;
  bool GuidePresent = false;
  TCadRec Guide;
  std::int32_t InsideElem = 0;
  TCad_SnapType InsideKind = cStNone;
  std::int32_t FirstElem = 1;
  std::vector<TSnapCandidate> Cands;
  std::vector<std::int32_t> Near;  // elements the index finds near the cursor, ascending
  bool NearAll = true;             // no index: every element is near
  std::vector<TPoint2D> Outline;   // flattened outline of a closed run, reused

  std::int32_t GuideIndex() const { return Count + 1; }
  const TCadRec& Element(std::int32_t I) const;
  bool ElementSelected(std::int32_t I) const;
  bool CandSelected(const TSnapCandidate& C) const { return ElementSelected(C.Element); }
  bool Full() const { return Cands.size() > MaxCandidates; }
  void FindNear(double Margin);
  template <class F> void ForNearDescending(std::int32_t Low, F&& Visit);

  void Reset();
  bool ConstraintGate() const;
  void ApplyConstraint();
  void MakeGuide(double Angle);
  void RunPass1();
  void RunPass2();
  void PinBasePoints();
  void TryGrids();
  bool TryGrid(bool Sub);

  // Pass 2 pieces.
  TSnapCandidate& AddCandidate(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, double Dist,
                               bool GuideRule);
  void CollectPoint(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O);
  void CollectSegments(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D S, TPoint2D E,
                       bool Clip);
  void CollectArc(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O);
  void CollectRun(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain,
                  TPoint2D O);
  void CollectRunSegment(const TCadPrim& B, TPoint2D O, const std::vector<TPoint2D>& ClipOutline,
                         const std::vector<TCadRec>& Run, std::size_t Vertex, std::int32_t Index,
                         std::int32_t Elem, std::int32_t Content);
  void CollectFrame(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, TPoint2D O);
  void CollectInsert(const TCadRec& Rec, std::int32_t Elem, const TInsertChain& Chain, TPoint2D O);
  bool InsertTakesPart(const TCadRec& Insert, const TBlockG& Blk) const;

  // Pass 1 pieces.
  bool InsideFilledRun(const TCadRec& Rec, std::int32_t Elem, std::int32_t Content, const TInsertChain& Chain,
                       TPoint2D O);

  // Choice pieces.
  bool GuideTest(double X, double Y) const;
  bool OwnGuidePoint(const TSnapCandidate& C) const { return GuidePresent && C.Guide; }
  void Accept(const TSnapCandidate& C, TCad_SnapType Kind, double X, double Y, double D);
  void OneHit(const TSnapCandidate& C);
  void RecordPair(const TSnapCandidate& I, const TSnapCandidate& J);
  void ChooseNearest(const TSnapCandidate& C);
  void ChooseCrossings(std::size_t I);
  void ChooseEndPoints(std::size_t I);
  void ChooseElementPoints(const TSnapCandidate& C);
  bool EndPointsOffered(const TSnapCandidate& C) const;
  bool TieRule(const TSnapCandidate& C, bool Handle, bool AllowOpe27) const;
  void TakeEndPoint(std::size_t I, TCad_SnapType Kind, double X, double Y, double D);
};
