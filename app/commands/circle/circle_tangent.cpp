// The tangent sub-mode of the circle command: two picks with a fixed radius, or three
// without, give every circle through or touching them; the one nearest to the cursor
// is previewed on each move and committed by the next click.
#include "app/commands/circle/circle_command.h"

#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/circle/circle_geometry.h"
#include "app/commands/preview/element_compare.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/work_lists.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "components/controls/rx_switch.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/beep.h"

namespace {
constexpr int PickCursor = 18, SecondPickCursor = 19, ThirdPickCursor = 36, DefaultCursor = 0;
// A key arrives as OpeEvent::Key plus its virtual key number. Key is 65536, so Esc is 65536 + 27 =
// 65563 and F2 is 65649.
constexpr std::int32_t EscKey = OpeEvent::Key + 27, F2Key = OpeEvent::Key + 113;
constexpr double TwoPi = 2 * M_PI;

// The whole code is compared, not just one bit, so a click with Ctrl, Alt or the drag bit does not
// count as a pick.
bool IsLeft(std::int32_t E) { return E == OpeEvent::Left || E == (OpeEvent::Left | OpeEvent::Shift); }
bool IsMove(std::int32_t E) { return E == 0 || E == OpeEvent::Shift; }

// Both tests are needed: DropPick only lowers InputPointCount, so a given-up record can still sit
// in the list, and the count alone does not prove that the slot exists.
bool HasPick(const TFCadSub& Host, int N) {
  return Host.Main.InputPointCount >= N && Host.Main.InputPoints.Count() >= N;
}

// Pending slot N (1..3) in sheet coordinates: each pick with the origin of its own
// area, so that picks in different areas meet where they are drawn.
TTangentPick PickOf(const TFCadSub& Host, int N) {
  // A missing pick or drawing returns this default, whose Kind is Other.
  TTangentPick p;
  if (!HasPick(Host, N) || !Host.CurrentDrawing) return p;
  const TCadRec& r = Host.Main.InputPoints[N];
  double ox = 0, oy = 0;
  // The origin is added to positions only, never to the radius. With an origin of (100, 50), a
  // point stored at (10, 5) becomes (110, 55).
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

// A missing pick makes this false, so "not the same" alone does not mean that both picks are
// there.
bool SamePicks(const TFCadSub& Host, int A, int B) {
  return HasPick(Host, A) && HasPick(Host, B) &&
         SameGeometryOf(Host.Main.InputPoints[A], Host.Main.InputPoints[B]);
}

// Asking for pick 3 also proves picks 1 and 2, since HasPick compares counts. Without that test,
// missing picks would pass as different.
bool ThreeDiffer(const TFCadSub& Host) {
  return HasPick(Host, 3) && !SamePicks(Host, 1, 2) && !SamePicks(Host, 1, 3) && !SamePicks(Host, 2, 3);
}

// The element under the cursor has the geometry of kept pick N.
bool HitIsPick(const TFCadSub& Host, const TCommandSnap& Snap, int N) {
  // Only the first record of the first row is compared on either side; records count from 1, rows
  // from 0.
  const TAry_CadRec_D2& hit = Snap.Hits.RecSets;
  if (hit.empty() || hit[0].Count() < 1 || !HasPick(Host, N)) return false;
  const TAry_CadRec_D2& rows = Host.Work.PickRows[std::size_t(N - 1)];
  return !rows.empty() && rows[0].Count() >= 1 && SameGeometryOf(hit[0][1], rows[0][1]);
}

// The preview is drawn by XOR, so it is taken off before the drawing under it changes and put back
// afterwards.
void Hide(TFCadSub& Host) { Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide); }
void Show(TFCadSub& Host) { Host.CurrentDrawing->SetXorPreview(1, XorMode::Show); }

// The last pick N given up: out of the pending list before its region is drawn again,
// so that it is drawn plain.
void DropPick(TFCadSub& Host, int N) {
  // From here HasPick(N) is false, although the record itself is not erased.
  Host.Main.InputPointCount = N - 1;
  if (N == 1) Host.WorkLists().InvalidateWorkList1();
  else if (N == 2) Host.WorkLists().InvalidateWorkList2();
  else Host.WorkLists().InvalidateWorkList3();
  TAry_Longint& counts = Host.Work.PickCounts[std::size_t(N - 1)];
  // An empty list is given its two entries first, as the next line writes to entry 0.
  if (counts.empty()) counts.resize(2, 0);
  counts[0] = 0;
}
}  // namespace

// Host.Step and Host.Work carry the state between events. With a fixed radius, two picks are
// enough and the click at ThirdPick commits; without one, the third pick leads to Choice, and the
// click there commits. Moves change the preview but keep no pick, and a right click or Esc goes
// back one pick.
void TCircleCommand::CircleTangentInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const TPoint2D s{Snap.X, Snap.Y}, cursor{d.Input.CurX, d.Input.CurY};
  double R = 0;
  // A radius of 0 or less counts as no fixed radius, so the command then asks for three picks.
  const bool fixed = FixedRadiusOn(R) && R > 0;
  TTangentCandidates& found = *TangentFound;

  if (IsMove(e)) {
    const TXorShape mark = Host.Preview().CursorCircleAt(s.X, s.Y);
    std::int32_t choice = -1;
    // While picks are still being collected there is no circle to show, so the preview follows the
    // element under the cursor instead.
    if (!fixed && Host.Step <= CircleStep::ThirdPick) {
      Host.Preview().PreviewFollowHit(mark, Snap, 0, TPreviewHost::THitTest::WholeList);
    } else if (!fixed && Host.Step == CircleStep::Choice && ThreeDiffer(Host)) {
      KeptTangentCircles3(PickOf(Host, 1), PickOf(Host, 2), PickOf(Host, 3), found);
      choice = NearestCandidate(found, s, false);
    } else if (fixed && Host.Step == CircleStep::SecondPick) {
      Host.Preview().PreviewFollowHit(mark, Snap, 0, TPreviewHost::THitTest::WholeList);
    } else if (fixed && Host.Step == CircleStep::ThirdPick && Host.Work.HitList[1] > 0 && !SamePicks(Host, 1, 2)) {
      KeptTangentCirclesR(R, PickOf(Host, 1), PickOf(Host, 2), found);
      choice = NearestCandidate(found, s, true);
    }
    // With no candidate the choice is -1, which must not be used as an index into Shapes.
    if (choice >= 0) Host.Preview().PreviewRubberPair(found.Shapes[std::size_t(choice)], Host.PreviewShape2, true);
    Host.ShowPrompt();
    return;
  }

  if (IsLeft(e)) {
    if (Host.Step == CircleStep::FirstPick) {
      Host.Work.BasePoint = cursor;
      Host.Work.HitList[0] = Snap.HitList[0];
      if (Snap.HitList[0] < 1) return;
      Hide(Host);
      Host.WorkLists().KeepPick1(Snap);
      Show(Host);
    } else if (Host.Step == CircleStep::SecondPick) {
      if (Snap.HitList[0] < 1) return;
      Host.Work.HitList[1] = Snap.HitList[0];
      Host.Work.CursorPoint = cursor;
      // A pick that is not kept leaves the step as it is, so the user can click another element.
      if (!Host.WorkLists().KeepPick2(Snap)) {
        Show(Host);
        return;
      }
      Host.Work.PreviewHits.fill(0);
      Host.Work.HitRowCount = Snap.HitRowCount();
      Host.Step = CircleStep::ThirdPick;
      Show(Host);
      Host.ShowPrompt();
      Host.Preview().SetDrawCursor(ThirdPickCursor);
    } else if (Host.Step == CircleStep::ThirdPick && fixed) {
      Host.Work.EndPoint = cursor;
      // Worked out afresh from the picks, so the commit does not depend on a mouse move having
      // filled the candidates before the click.
      TangentCirclesR(R, PickOf(Host, 1), PickOf(Host, 2), found);
      CircleTangentCommit(Snap, true);
    } else if (Host.Step == CircleStep::ThirdPick) {
      if (Snap.HitList[0] < 1) {
        Beep();
        return;
      }
      // An element already picked is ignored without a sound, while a click on nothing beeps.
      // Three different picks are what Choice relies on.
      if (HitIsPick(Host, Snap, 1) || HitIsPick(Host, Snap, 2)) return;
      if (!Host.WorkLists().KeepPick3(Snap)) {
        Show(Host);
        return;
      }
      Host.Work.HitList[2] = Snap.HitList[0];
      Host.Work.EndPoint = cursor;
      Host.WorkLists().InvalidateWorkLists();
      Host.Work.PreviewHits.fill(0);
      Host.Work.HitRowCount = Snap.HitRowCount();
      Host.Step = CircleStep::Choice;
      Show(Host);
      Host.ShowPrompt();
      Host.Preview().SetDrawCursor(DefaultCursor);
    } else if (Host.Step == CircleStep::Choice) {
      // The same condition as for the preview at this step: without three different picks the
      // click does nothing and the step stays.
      if (Host.Work.HitList[2] < 1 || !ThreeDiffer(Host)) return;
      Host.WorkLists().InvalidateWorkLists();
      Host.Work.PreviewHits.fill(0);
      TangentCircles3(PickOf(Host, 1), PickOf(Host, 2), PickOf(Host, 3), found);
      CircleTangentCommit(Snap, false);
    }
    return;
  }

  if (e == OpeEvent::Right || e == EscKey) {
    if (Host.Step < CircleStep::SecondPick || Host.Step > CircleStep::Choice) return;
    Hide(Host);
    // The step number is also the number of picks kept. At step 3 this drops pick 3, clears
    // HitList[2], returns to step 2 and shows the third pick's cursor again.
    const int n = Host.Step;
    DropPick(Host, n);
    // Dropping the only pick empties the whole hit state; otherwise the entries of the earlier
    // picks must survive.
    if (n == 1) {
      Host.Work.HitList.fill(0);
      Host.Work.PreviewHits.fill(0);
      Host.Work.HitRowCount = Snap.HitRowCount();
    } else {
      Host.Work.HitList[std::size_t(n - 1)] = 0;
    }
    // Cleared before Show, so that a circle built from the dropped pick is not drawn again.
    Host.PreviewShape = TXorShape();
    Host.Step = std::uint8_t(n - 1);
    Show(Host);
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(n == 1 ? PickCursor : n == 2 ? SecondPickCursor : ThirdPickCursor);
    return;
  }
  // The cast gives null when the control is absent or is not a switch, and the key then does
  // nothing.
  if (e == F2Key)
    if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(11, "SI_Arc_SW_R"))) sw->SetStateOn(!sw->StateOn());
}

// Adds the chosen circle and returns the command to its first pick. The caller must have filled
// TangentFound. When no candidate is found nothing is added, but the picks are still cleared.
void TCircleCommand::CircleTangentCommit(const TCommandSnap& Snap, bool FixedRadius) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const TTangentCandidates& found = *TangentFound;
  // FixedRadius selects the same measure as the preview, centres with a radius and curves without,
  // so the click takes the circle shown for that cursor position.
  const std::int32_t choice = NearestCandidate(found, {Snap.X, Snap.Y}, FixedRadius);
  Hide(Host);
  if (choice >= 0) {
    const TXorShape& c = found.Shapes[std::size_t(choice)];
    TCadAttr attr = Host.InputAttrBlock();
    attr.FillBG = Host.Panels().HasGradient();
    attr.Alpha = 100;
    std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
    // Compared after the call to see whether a record was really added; otherwise the flag could
    // land on an older element.
    const std::int32_t before = d.Elements.Count();
    // The circle is stored as an arc record running the full turn from 0 to 2 pi.
    AddArcRec(true, id, DrawingSettings.LineEndSizeScaleFixed ? 1 : 0, c.V1, c.V2, c.V4, 0, 1.0, 0, TwoPi, 0, 0, 0,
              0, attr, d.Elements, d.Areas);
    d.Ids.LastEntityId = std::int32_t(id);
    // Flagged, the new circle falls in the region drawn again below, which unflags it.
    if (d.Elements.Count() > before) d.Elements.Last().Attr.Tag = 1;
  }
  // Out of the pending list first, so that the picks are drawn plain.
  Host.Main.InputPointCount = 0;
  Host.WorkLists().InvalidateWorkLists();
  EmptyPickBuffers(Host.Work);
  Host.Work.HitRowCount = 0;
  Host.Work.HitList.fill(0);
  Host.PreviewShape = TXorShape();
  d.OpeUndo.Save();
  Host.RefreshLayerGrid();
  Host.Step = CircleStep::FirstPick;
  Show(Host);
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(PickCursor);
}
