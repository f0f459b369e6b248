// The tangent sub-mode of the circle command: two picks with a fixed radius, or three
// without, give every circle through or touching them; the one nearest to the cursor
// is previewed on each move and committed by the next click.
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/circle/circle_geometry.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_switch.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/beep.h"

namespace {
constexpr int PickCursor = 18, SecondPickCursor = 19, ThirdPickCursor = 36, DefaultCursor = 0;
constexpr std::int32_t EscKey = OpeEvent::Key + 27, F2Key = OpeEvent::Key + 113;
constexpr double TwoPi = 2 * M_PI;

bool IsLeft(std::int32_t E) { return E == OpeEvent::Left || E == (OpeEvent::Left | OpeEvent::Shift); }
bool IsMove(std::int32_t E) { return E == 0 || E == OpeEvent::Shift; }

bool HasPick(const TFCadSub& Host, int N) {
  return Host.Main.InputPointCount >= N && Host.Main.InputPoints.Count() >= N;
}

// Pending slot N (1..3) in sheet coordinates: each pick with the origin of its own
// area, so that picks in different areas meet where they are drawn.
TTangentPick PickOf(const TFCadSub& Host, int N) {
  TTangentPick p;
  if (!HasPick(Host, N) || !Host.CurrentDrawing) return p;
  const TCadRec& r = Host.Main.InputPoints[N];
  double ox = 0, oy = 0;
  AreaOrigin(r.Attr.ParentNo, ox, oy, Host.CurrentDrawing->Areas);
  switch (r.Kind) {
    case CadKind::Point:
      p.Kind = TTangentPick::Point;
      p.P1 = {r.X + ox, r.Y + oy};
      break;
    case CadKind::Line:
      p.Kind = TTangentPick::Line;
      p.P1 = {r.X1 + ox, r.Y1 + oy};
      p.P2 = {r.X2 + ox, r.Y2 + oy};
      break;
    case CadKind::Circle:
    case CadKind::Arc:  // an arc counts as its whole circle
      p.Kind = TTangentPick::Circle;
      p.P1 = {r.CX + ox, r.CY + oy};
      p.Radius = r.R;
      break;
    default: break;
  }
  return p;
}

bool SamePicks(const TFCadSub& Host, int A, int B) {
  return HasPick(Host, A) && HasPick(Host, B) &&
         TFCadSub::SameGeometry(Host.Main.InputPoints[A], Host.Main.InputPoints[B]);
}

bool ThreeDiffer(const TFCadSub& Host) {
  return HasPick(Host, 3) && !SamePicks(Host, 1, 2) && !SamePicks(Host, 1, 3) && !SamePicks(Host, 2, 3);
}

// The element under the cursor has the geometry of kept pick N.
bool HitIsPick(const TFCadSub& Host, const TCommandSnap& Snap, int N) {
  const TAry_CadRec_D2& hit = Snap.Hits.RecSets;
  if (hit.empty() || hit[0].Count() < 1 || !HasPick(Host, N)) return false;
  const TAry_CadRec_D2& rows = Host.Work.PickRows[std::size_t(N - 1)];
  return !rows.empty() && rows[0].Count() >= 1 && TFCadSub::SameGeometry(hit[0][1], rows[0][1]);
}

void Hide(TFCadSub& Host) { Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide); }
void Show(TFCadSub& Host) { Host.CurrentDrawing->SetXorPreview(1, XorMode::Show); }

// The last pick N given up: out of the pending list before its region is drawn again,
// so that it is drawn plain.
void DropPick(TFCadSub& Host, int N) {
  Host.Main.InputPointCount = N - 1;
  if (N == 1) Host.InvalidateWorkList1();
  else if (N == 2) Host.InvalidateWorkList2();
  else Host.InvalidateWorkList3();
  TAry_Longint& counts = Host.Work.PickCounts[std::size_t(N - 1)];
  if (counts.empty()) counts.resize(2, 0);
  counts[0] = 0;
}
}  // namespace

void TFCadSub::CircleTangentInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const TPoint2D s{Snap.X, Snap.Y}, cursor{d.Input.CurX, d.Input.CurY};
  double R = 0;
  const bool fixed = FixedRadiusOn(R) && R > 0;
  TTangentCandidates& found = *TangentFound;

  if (IsMove(e)) {
    const TXorShape mark = CursorCircleAt(s.X, s.Y);
    std::int32_t choice = -1;
    if (!fixed && Step <= 2) {
      PreviewFollowHit(mark, Snap, 0, THitTest::WholeList);
    } else if (!fixed && Step == 3 && ThreeDiffer(*this)) {
      KeptTangentCircles3(PickOf(*this, 1), PickOf(*this, 2), PickOf(*this, 3), found);
      choice = NearestCandidate(found, s, false);
    } else if (fixed && Step == 1) {
      PreviewFollowHit(mark, Snap, 0, THitTest::WholeList);
    } else if (fixed && Step == 2 && Work.HitList[1] > 0 && !SamePicks(*this, 1, 2)) {
      KeptTangentCirclesR(R, PickOf(*this, 1), PickOf(*this, 2), found);
      choice = NearestCandidate(found, s, true);
    }
    if (choice >= 0) PreviewRubberPair(found.Shapes[std::size_t(choice)], PreviewShape2, true);
    ShowPrompt();
    return;
  }

  if (IsLeft(e)) {
    if (Step == 0) {
      Work.BasePoint = cursor;
      Work.HitList[0] = Snap.HitList[0];
      if (Snap.HitList[0] < 1) return;
      Hide(*this);
      KeepPick1(Snap);
      Show(*this);
    } else if (Step == 1) {
      if (Snap.HitList[0] < 1) return;
      Work.HitList[1] = Snap.HitList[0];
      Work.CursorPoint = cursor;
      if (!KeepPick2(Snap)) {
        Show(*this);
        return;
      }
      Work.PreviewHits.fill(0);
      Work.HitRowCount = Snap.HitRowCount();
      Step = 2;
      Show(*this);
      ShowPrompt();
      SetDrawCursor(ThirdPickCursor);
    } else if (Step == 2 && fixed) {
      Work.EndPoint = cursor;
      TangentCirclesR(R, PickOf(*this, 1), PickOf(*this, 2), found);
      CircleTangentCommit(Snap, true);
    } else if (Step == 2) {
      if (Snap.HitList[0] < 1) {
        Beep();
        return;
      }
      if (HitIsPick(*this, Snap, 1) || HitIsPick(*this, Snap, 2)) return;
      if (!KeepPick3(Snap)) {
        Show(*this);
        return;
      }
      Work.HitList[2] = Snap.HitList[0];
      Work.EndPoint = cursor;
      InvalidateWorkLists();
      Work.PreviewHits.fill(0);
      Work.HitRowCount = Snap.HitRowCount();
      Step = 3;
      Show(*this);
      ShowPrompt();
      SetDrawCursor(DefaultCursor);
    } else if (Step == 3) {
      if (Work.HitList[2] < 1 || !ThreeDiffer(*this)) return;
      InvalidateWorkLists();
      Work.PreviewHits.fill(0);
      TangentCircles3(PickOf(*this, 1), PickOf(*this, 2), PickOf(*this, 3), found);
      CircleTangentCommit(Snap, false);
    }
    return;
  }

  if (e == OpeEvent::Right || e == EscKey) {
    if (Step < 1 || Step > 3) return;
    Hide(*this);
    const int n = Step;
    DropPick(*this, n);
    if (n == 1) {
      Work.HitList.fill(0);
      Work.PreviewHits.fill(0);
      Work.HitRowCount = Snap.HitRowCount();
    } else {
      Work.HitList[std::size_t(n - 1)] = 0;
    }
    PreviewShape = TXorShape();
    Step = std::uint8_t(n - 1);
    Show(*this);
    ShowPrompt();
    SetDrawCursor(n == 1 ? PickCursor : n == 2 ? SecondPickCursor : ThirdPickCursor);
    return;
  }
  if (e == F2Key)
    if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(11, "SI_Arc_SW_R"))) sw->SetStateOn(!sw->StateOn());
}

void TFCadSub::CircleTangentCommit(const TCommandSnap& Snap, bool FixedRadius) {
  TFCadMDI& d = *CurrentDrawing;
  const TTangentCandidates& found = *TangentFound;
  const std::int32_t choice = NearestCandidate(found, {Snap.X, Snap.Y}, FixedRadius);
  Hide(*this);
  if (choice >= 0) {
    const TXorShape& c = found.Shapes[std::size_t(choice)];
    TCadAttr attr = InputAttrBlock();
    attr.FillBG = HasGradient();
    attr.Alpha = 100;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    const std::int32_t before = d.Elements.Count();
    AddArcRec(true, id, DrawingSettings.LineEndSizeScaleFixed ? 1 : 0, c.V1, c.V2, c.V4, 0, 1.0, 0, TwoPi, 0, 0, 0,
              0, attr, d.Elements, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
    // Flagged, the new circle falls in the region drawn again below, which unflags it.
    if (d.Elements.Count() > before) d.Elements.Last().Attr.Tag = 1;
  }
  // Out of the pending list first, so that the picks are drawn plain.
  Main.InputPointCount = 0;
  InvalidateWorkLists();
  EmptyPickBuffers(Work);
  Work.HitRowCount = 0;
  Work.HitList.fill(0);
  PreviewShape = TXorShape();
  d.OpeUndo.Save();
  RefreshLayerGrid();
  Step = 0;
  Show(*this);
  ShowPrompt();
  SetDrawCursor(PickCursor);
}
