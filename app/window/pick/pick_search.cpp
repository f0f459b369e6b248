// The pick search's set-up, its two passes over the drawing, the window test, the
// click choice, the marking of elements, groups and runs, and the status bytes.
#include "app/window/pick/pick_search_state.h"

#include <algorithm>

#include "app/window/selection/selection_summary.h"
#include "app/window/snap/element_index.h"
#include "app/window/snap/snap_shared.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"

std::int32_t PickRecAt(const TSnapDrawing& D, const TPickQuery& Q, TPickStatus& S) {
  return TPickSearch(D, Q, S).Run();
}

TPickSearch::TPickSearch(const TSnapDrawing& D, const TPickQuery& Q, TPickStatus& S)
    : D(D), Q(Q), S(S), Kinds(Q.Kinds), Count(D.Count()), Cursor{Q.X1, Q.Y1} {}

std::int32_t TPickSearch::Run() {
  S.SelOne = 0;
  AreaLock = D.OpeType == OpeSlot::PartsSave ? D.WriteArea : -1;
  if (Q.SubMode == 2) Kinds = 239;
  else if (Q.SubMode == 3) Kinds = ElementBit(cEtText);
  else if (Q.SubMode == 4) Kinds = ElementBit(cEtSun);
  S.PickList.clear();
  Cands.clear();
  if (D.DrawData && D.DrawData->GridRec.Kind == 1 && D.Elements) {
    const double x1 = std::min(Q.X1, Q.X2), x2 = std::max(Q.X1, Q.X2);
    const double y1 = std::min(Q.Y1, Q.Y2), y2 = std::max(Q.Y1, Q.Y2);
    Window = {TPoint2D{x1, y1}, TPoint2D{x2, y1}, TPoint2D{x2, y2}, TPoint2D{x1, y2}, TPoint2D{x1, y1}};
    WindowRect = {x1, y1, x2, y2};
    Tol = D.DrawData->GridRec.PickDistance * Q.PixelSize;
    // A click finds nothing farther than the tolerance from the cursor, so the index
    // gives every element it can find; a window looks at the whole drawing.
    std::vector<std::int32_t> near;
    const bool indexed = !Q.Window && D.Index && D.Index->BuiltFor(*D.Elements);
    if (indexed) D.Index->Query(Cursor.X, Cursor.Y, Tol, near);
    auto passes = [&](auto&& Visit, bool Down, std::int32_t Low) {
      if (!indexed) {
        for (std::int32_t i = Down ? Count : Low; Down ? i >= Low : i <= Count; i += Down ? -1 : 1) Visit(i);
        return;
      }
      if (Down) {
        for (auto it = near.rbegin(); it != near.rend() && *it >= Low; ++it) Visit(*it);
      } else {
        for (std::int32_t i : near) Visit(i);
      }
    };
    const TInsertChain none;
    auto filter = [&](std::int32_t i) {
      const TCadRec& r = (*D.Elements)[i];
      return IsPickableRec(r.Attr, r.Kind, false) && (AreaLock == -1 || r.Attr.ParentNo == AreaLock);
    };
    passes([&](std::int32_t i) { if (filter(i)) FillPass((*D.Elements)[i], i, 0, none); }, false, 1);
    const std::int32_t start = LastFill != 0 && !Q.Window ? LastFill : 1;
    passes([&](std::int32_t i) { if (filter(i)) CandidatePass((*D.Elements)[i], i, 0, none); }, true, start);
    if (Q.Window) WindowPick();
    else ClickPick();
  }
  StatusBytes();
  return LastMarked;
}

bool TPickSearch::IsPickableRec(const TCadAttr& Attr, std::uint8_t Kind, bool InBlock) const {
  if (!D.DrawData) return false;
  const TIni_Layer& layer = D.DrawData->Layers[Attr.Layer];
  if (Kind == CadKind::Insert) return !layer.Locked;
  if (Kind != CadKind::Text && !IsRecLineShown(D, Attr)) return false;
  const std::uint8_t state = D.DrawData->LayerStates[Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors];
  if (InBlock) return layer.Shown && (state == 1 || state == 2);
  if (DrawingSettings.HiddenLayerUnselectable) return layer.Shown && !layer.Locked && state == 2;
  return !layer.Locked && (state == 2 || state == 3);
}

bool TPickSearch::Admitted(const TCadRec& Rec) const {
  return AreaShown(D, Rec.Attr.ParentNo) && IsPickableRec(Rec.Attr, Rec.Kind, Rec.OwnerBHandle != 0);
}

bool TPickSearch::InsideWindow(TPoint2D P) const {
  // The window is an upright rectangle: a point strictly inside it, or clear of it by
  // far more than the angles' rounding, is decided by comparisons, as the angle sum
  // decides it (every edge seen under less than 180 degrees, summing to a whole turn or
  // to nothing). A point near an edge, a flat window or a value that is not finite goes
  // to the angle sum itself.
  const TRect2D& w = WindowRect;
  if (w.MinX < w.MaxX && w.MinY < w.MaxY) {
    if (w.MinX < P.X && P.X < w.MaxX && w.MinY < P.Y && P.Y < w.MaxY) return true;
    const double clear = 1e-6 * (std::fabs(w.MinX) + std::fabs(w.MaxX) + std::fabs(w.MinY) + std::fabs(w.MaxY) +
                                 std::fabs(P.X) + std::fabs(P.Y));
    if (std::isfinite(clear) && clear > 0 &&
        (P.X < w.MinX - clear || P.X > w.MaxX + clear || P.Y < w.MinY - clear || P.Y > w.MaxY + clear))
      return false;
  }
  return PointInPolygon(Window.data(), Window.size(), 4, P.X, P.Y) != PolygonHit::Outside;
}

void TPickSearch::WindowPick() {
  for (const TPickCandidate& c : Cands) {
    if (D.WriteArea != -1 && (*D.Elements)[c.Element].Attr.ParentNo != D.WriteArea) continue;
    WindowTest(c);
  }
}

void TPickSearch::WindowTest(const TPickCandidate& C) {
  const bool crossing = Q.Mode == PickMode::Crossing;
  TPoint2D p0, p1;
  double z = 0;
  GetPrimEndPoints(C.Prim, p0.X, p0.Y, z, p1.X, p1.Y, z);
  if (C.Prim.PrimKind == PrimKindPoint) p1 = p0;
  const bool in0 = InsideWindow(p0), in1 = InsideWindow(p1);
  Role = 0;
  switch (C.Type) {
    case cEtDot:
    case cEtLine:
    case cEtText:
      if (crossing) {
        if (in0 && in1) return;
        if (Q.StretchRoles) Role = (!in0 || in1) ? 1 : 2;
      } else if (!(in0 && in1)) {
        if (!Q.StretchRoles || in0 == in1) return;
        Role = in0 ? 1 : 2;
      }
      MarkPickedGroup(C.Element);
      return;
    case cEtImage: {
      if (crossing) {
        if (!in0 && !in1) MarkPickedGroup(C.Element);
        return;
      }
      const TCadRec& r = (*D.Elements)[C.Element];
      const std::array<TPoint2D, 5> k = BoxCorners(r.Box, RecOrigin(D, r));
      TRect2D b;
      BoxFromPoints(4, TAry_Point2D(k.begin(), k.begin() + 4), b);
      if (in0 && in1 && RectInRect(b, WindowRect)) MarkPickedGroup(C.Element);
      return;
    }
    case cEtPolygon: {
      const TCadRec& r = (*D.Elements)[C.Element];
      if (crossing) {
        if (in0 || in1 || C.Content != 0) return;
        if (r.Kind != CadKind::Vertex || r.PointFlag < VertexFlag::LastOpen) MarkPicked(C.Element);
        else MarkGroupOrRun(C.Element, false);
        return;
      }
      if (!(in0 && in1)) return;
      if (C.Content != 0) {
        if (RectInRect(C.Bounds, WindowRect)) MarkPicked(C.Element);
      } else if (r.Kind == CadKind::Insert || r.Kind == CadKind::Image) {
        TRect2D b;
        const TPoint2D o = RecOrigin(D, r);
        RotatedBoxBounds(r.Box, b, o.X, o.Y);
        if (RectInRect(b, WindowRect)) MarkPicked(C.Element);
      } else if (r.Kind == CadKind::Vertex && r.PointFlag >= VertexFlag::LastOpen) {
        if (RectInRect(GroupOrRunBounds(C.Element), WindowRect)) MarkGroupOrRun(C.Element, false);
      }
      return;
    }
    case cEtCircle:
    case cEtArc: {
      TAry_Point2D pts;
      SamplePrimArc(10, C.Prim, pts);
      bool all = true;
      for (int k = 0; k < 10 && all; ++k) all = InsideWindow(pts[std::size_t(k)]);
      if (crossing != all) MarkPickedGroup(C.Element);
      return;
    }
    default: return;
  }
}

void TPickSearch::ClickPick() {
  double best = 2147483647.0;
  std::int32_t chosen = 0;
  bool whole = false;
  for (const TPickCandidate& c : Cands)
    if (c.Dist < best) {
      best = c.Dist;
      chosen = c.Element;
      whole = c.Whole;
    }
  if (chosen == 0) return;
  Role = 0;
  const TCadRec& r = (*D.Elements)[chosen];
  if (r.Kind != CadKind::Vertex) MarkPicked(chosen);
  if (whole) return;
  if (r.Attr.Group > 0) {
    MarkGroupOrRun(chosen, Q.SubMode != 4);
  } else if (r.Kind == CadKind::Vertex) {
    // A run outside any group is still one element: mark its vertices.
    MarkGroupOrRun(chosen, true);
  }
}

// Every member of the element's group (only vertices when VerticesOnly); outside any
// group, the vertices of its run.
void TPickSearch::MarkGroupOrRun(std::int32_t Index, bool VerticesOnly) {
  const TAry_CadRec& e = *D.Elements;
  const TCadRec& r = e[Index];
  if (r.Attr.Group > 0) {
    for (std::int32_t j : GroupOf(r.Attr.Group).Members)
      if (!VerticesOnly || e[j].Kind == CadKind::Vertex) MarkPicked(j);
    return;
  }
  if (r.Kind != CadKind::Vertex) {
    MarkPicked(Index);
    return;
  }
  std::int32_t last = 0;
  const std::int32_t first = FindPolylineRun(Index, r.Handle, e, last);
  for (std::int32_t j = std::max(first, 1); j <= std::min(last, Count); ++j) MarkPicked(j);
}

namespace {

void WidenByVertex(TRect2D& B, const TCadRec& V, TPoint2D O) {
  B.MinX = std::min(B.MinX, V.X + O.X);
  B.MinY = std::min(B.MinY, V.Y + O.Y);
  B.MaxX = std::max(B.MaxX, V.X + O.X);
  B.MaxY = std::max(B.MaxY, V.Y + O.Y);
}

}  // namespace

TRect2D TPickSearch::GroupOrRunBounds(std::int32_t Index) const {
  const TAry_CadRec& e = *D.Elements;
  const TCadRec& r = e[Index];
  if (r.Attr.Group > 0) return GroupOf(r.Attr.Group).VertexBounds;
  TRect2D b = EmptyRect2D();
  std::int32_t last = 0;
  const std::int32_t first = FindPolylineRun(Index, r.Handle, e, last);
  for (std::int32_t j = std::max(first, 1); j <= std::min(last, Count); ++j) WidenByVertex(b, e[j], RecOrigin(D, e[j]));
  return b;
}

// A click meets one group: a walk for it alone. A window may meet thousands: every
// group is gathered in one walk, the first time one is needed.
const TPickSearch::TGroupMembers& TPickSearch::GroupOf(std::int32_t Group) const {
  const TAry_CadRec& e = *D.Elements;
  auto add = [&](TGroupMembers& G, std::int32_t J) {
    G.Members.push_back(J);
    if (e[J].Kind == CadKind::Vertex) WidenByVertex(G.VertexBounds, e[J], RecOrigin(D, e[J]));
  };
  if (!Q.Window) {
    TGroupMembers& g = Groups[0];
    g = TGroupMembers();
    for (std::int32_t j = 1; j <= Count; ++j)
      if (e[j].Attr.Group == Group) add(g, j);
    return g;
  }
  if (!GroupsGathered) {
    GroupsGathered = true;
    for (std::int32_t j = 1; j <= Count; ++j)
      if (e[j].Attr.Group > 0) add(Groups[e[j].Attr.Group], j);
  }
  static const TGroupMembers none;
  const auto it = Groups.find(Group);
  return it == Groups.end() ? none : it->second;
}

void TPickSearch::MarkPicked(std::int32_t Index) {
  if (Index <= 0 || Index > Count) return;
  LastMarked = Index;
  TCadRec& r = (*D.Elements)[Index];
  if (D.OpeType != OpeSlot::PartsSave) {
    if (AreaLock == -1) AreaLock = r.Attr.ParentNo;
    else if (r.Attr.ParentNo != AreaLock) return;
  }
  S.PickList.push_back(Index);
  static const std::int32_t roleValue[3] = {1, 11, 12};
  if (Q.Mode == PickMode::Mark || Q.Mode == PickMode::Crossing) {
    r.Attr.Tag = roleValue[Role];
  } else if (Q.Mode == PickMode::Toggle) {
    r.Attr.Tag = r.Attr.Tag == 1 ? 0 : roleValue[Role];
  }
  if (D.Selection && r.Attr.Tag != 0) D.Selection->Noted(Index);
}

void TPickSearch::MarkPickedGroup(std::int32_t Index) {
  const TAry_CadRec& e = *D.Elements;
  if (Q.Window && Q.SubMode == 4 && Index >= 1 && e[Index].Attr.Group > 0) {
    Role = 0;
    for (std::int32_t j : GroupOf(e[Index].Attr.Group).Members) MarkPicked(j);
    return;
  }
  MarkPicked(Index);
}

// Both counts in one walk that stops once each has seen two: the pictures among the
// selected elements of the locked area, and the selected entities (a run counts once).
// With a selection summary the walk visits the selected elements only, in the same order.
void TPickSearch::StatusBytes() {
  if (!D.Elements) return;
  const TAry_CadRec& e = *D.Elements;
  int n = 0, ids = 0;
  bool picture = false;
  std::uint32_t lastId = 0;
  auto visit = [&](const TCadRec& r) {
    if (r.Attr.Tag == 0 || !IsPickableRec(r.Attr, r.Kind, false)) return;
    if (n < 2 && (AreaLock == -1 || r.Attr.ParentNo == AreaLock)) {
      ++n;
      picture = picture || r.Kind == CadKind::Image;
    }
    if (ids < 2 && !(ids > 0 && r.Handle == lastId)) {
      ++ids;
      lastId = r.Handle;
    }
  };
  if (D.Selection) {
    if (!D.Selection->ValidFor(e)) D.Selection->Rebuild(e);
    for (std::int32_t i : D.Selection->Selected(e)) {
      if (n >= 2 && ids >= 2) break;
      if (i <= Count) visit(e[i]);
    }
  } else {
    for (std::int32_t i = 1; i <= Count && (n < 2 || ids < 2); ++i) visit(e[i]);
  }
  S.SelOnePicture = picture && n == 1 ? 1 : 0;
  S.SelMany = ids >= 2 ? 1 : 0;
  S.SelOne = ids == 1 ? 1 : 0;
}
