// The leader text command: a click fixes the leader's start, the next its bend point,
// where the multi-line text box opens; once the text is typed the shoulder and the text
// follow the cursor sideways and the last click adds the leader with its end symbol,
// the shoulder and the text (or, with "バルーン", the text centred in a circle, the
// circle and the leader outside it) as one undo generation.
#include "app/commands/leader_text/leader_text_command.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/commands/panel_view.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/leader_text/leader_text.h"
#include "app/commands/work/command_angle.h"
#include "app/commands/work/command_panels.h"
#include "app/commands/work/host_line_steps.h"
#include "app/commands/work/line_panel_services.h"
#include "app/commands/work/numeric_point_entry.h"
#include "app/commands/work/text_services.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/rich_edit/s_rich_edit.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tangent_circle.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "model/geometry/cad_prim.h"
#include "model/geometry/hit_test.h"
#include "model/geometry/prim_query.h"
#include "model/text/mtext_convert.h"
#include "model/text/text_layout.h"
#include "platform/beep.h"

namespace {
// Drives a leader as a small state machine: each mouse or key event reaches QoiText2Input, which
// finds the snapped point and then acts on the event and Host.Step. The leader's own state lives
// in Leader, while the start point is Host.Work.BasePoint and the typed text is
// Host.Main.PlacingText. Whether PlacingText is empty decides if TakeLeaderBendPoint opens the
// text box or goes on to placing. PreviewLeaderPlacement and CommitLeaderText both take the
// shoulder from LeaderShoulderPlace. QoiText2Init must have run before any input, and
// QoiText2Final drops whatever was not committed.
constexpr int LeaderTextTag = 10;  // the Tag of the leader text's item and mode button
constexpr int AngleForm = 2, PointEntryForm = 4, TextForm = 8, FillForm = 13;
constexpr int FirstPointCursor = 13, NextPointCursor = 14;
// The numbers added to OpeEvent::Key are the Windows virtual-key codes of the keys named, for
// example 13 for Enter and 27 for Esc.
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16, EnterKey = OpeEvent::Key + 13, EscKey = OpeEvent::Key + 27,
                       F3Key = OpeEvent::Key + 114, F4Key = OpeEvent::Key + 115;
constexpr double FullTurn = 6.283185307179586;
// Number of points the balloon's circle is sampled into for cutting the leader. The circle stored
// in the drawing is an arc record and does not depend on it.
constexpr std::int32_t BalloonDivisions = 51;
// Face used to measure the text width in both the preview and the commit, and the fallback face
// when the text type or the caret names none.
const char* const MeasureFace = "ＭＳ ゴシック";

TXorShape Segment(double X1, double Y1, double X2, double Y2) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, X1, Y1, 0, X2, Y2, 0, 0, 0);
  return s;
}

bool BalloonOn(const TFCadMDI& D) { return D.InpData.TextOption != 0; }

// The size of the current text type, kept usable whatever the table holds.
const TIni_MojiSyu& CurrentType(const TFCadSub& Host) {
  // The clamp turns an index outside the table into its nearest end, so a text type of 300 reads
  // entry 255; the table must therefore hold 256 entries.
  return Host.CurrentDrawing->DrawData.TextStyles[std::size_t(std::clamp(Host.Main.TextType, 0, 255))];
}
// Accepts finite values from 0 up to, but not including, 10000; NaN, infinity and negatives give
// Else. Zero passes, so Sane(-2, 3) is 3 but Sane(0, 3) is 0, and a caller that cannot use zero
// has to test for it.
double Sane(double V, double Else) { return std::isfinite(V) && V >= 0 && V < 1e4 ? V : Else; }

// The cast gives null for an absent control or one of another type, and the key press then does
// nothing.
void ToggleSwitch(QWidget* W) {
  if (auto* sw = dynamic_cast<TRxSwitch*>(W)) sw->SetStateOn(!sw->StateOn());
}
}  // namespace

const TPromptRows& LeaderTextPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::LeaderText, TPromptVariant::None, 0, "引出線記入",
       {{LeaderTextStep::Start, "引出し線の始点をマウスで指示してください。"},
        {LeaderTextStep::Bend, "引出し線の終点をマウスで指示してください。"},
        {LeaderTextStep::Place, "文字列の位置をマウスで指示してください。"},
        {LeaderTextStep::Typing, "文字列を入力してください。【図面上をクリック：入力終了】"}}},
  };
  return rows;
}

// The three handlers are installed only if the item exists, but the point-entry hook is set in
// either case.
void TLeaderTextCommand::Bind() {
  if (TQopeItem* item = Host.Item(OpeSlot::LeaderText)) {
    item->OnInit = [this](TQopeItem&) { QoiText2Init(); };
    item->OnInput = [this](TQopeItem&) { QoiText2Input(); };
    item->OnFinal = [this](TQopeItem&) { QoiText2Final(); };
  }
  // An end point typed on the point-entry rows is the bend point, as a click there is.
  auto other = std::move(Host.PointEntry().TypedTextPointHook);
  Host.PointEntry().TypedTextPointHook = [this, other](int Ope, const TPoint2D& P, bool EndPoint) {
    // The hook found at binding time is kept and called for other commands' points and for start
    // points, so this command adds to the chain instead of replacing it. Only its own end points
    // are handled here.
    if (Ope != OpeSlot::LeaderText || !EndPoint) {
      if (other) other(Ope, P, EndPoint);
      return;
    }
    // The typed point fixes the bend, but if text is already present the shoulder still has to
    // follow the mouse, so the mouse's current snapped position is passed along with it.
    const TCommandSnap mouse = Host.SnapSearch(Host.Main.SnapMask, true);
    TakeLeaderBendPoint(P, mouse.X, mouse.Y);
  };
}

// A foreign Tag returns false before anything is touched, BarWidth included.
bool TLeaderTextCommand::ShowPanels(int Tag, int& BarWidth) {
  if (Tag != LeaderTextTag) return false;
  const TPanelView s02(Host, AngleForm), s04(Host, PointEntryForm), s08(Host, TextForm);
  ShowTextBars(Host, true);
  s02.Enable({"GE_CB_KkdFix", "GE_SW_KkdFix", "GE_LB_KkdFix01"}, true);
  s04.Show({"GE_pnl_Zz2"});
  BarWidth = 500;
  s08.Show({"BV_TEXT2", "BV_Text2r", "LB_Text2", "CB_Text2_EndSize1", "CB_Text2_End1", "CHB_Text2r", "LB_Text2r",
            "EB_Text2r", "PMH_Text2r", "LB_Text2rmm", "SC_Text_BV_1", "SI_Text_LB_1", "SI_Text_BV_1",
            "SI_Text_CB_TextType", "SI_Text_CB_TextMaster"});
  Host.Panels().ShowFontControls(true);
  s02.Show({"GE_Pnl_Angle", "SI_KKD_H", "SI_KKD_V", "GE_CB_SnapAng", "GE_SW_SnapAng", "GE_SB_SnapAng",
            "GE_LB_SnapAng", "GE_LB_SnapAng01", "SB_PMH_Stp1"});
  EndTextBars(Host);
  return true;
}

// Works along the horizontal through E. With E (10, 20), the cursor at X 30 and a width of 8, T
// starts at (30, 20), is pushed one unit on to X 31, and the text base lies 8 back at X 23. With
// the cursor at X 12, T would be at 13, only 3 from E and short of the required 9, so it moves to
// X 19 and the base to X 11. To the left everything is mirrored and Base is 9.
TLeaderPlace LeaderShoulderPlace(const TPoint2D& E, const TPoint2D& Cursor, double TextWidth) {
  TLeaderPlace p;
  // A negative, infinite or NaN width counts as 0, which still leaves a shoulder one unit long.
  const double w = std::isfinite(TextWidth) && TextWidth > 0 ? TextWidth : 0;
  p.T = {Cursor.X, E.Y};
  double d = double(GetLineAngle(E.X, E.Y, p.T.X, p.T.Y));
  // The exact comparison with 0 works because T was given E's own Y, so a cursor to the right
  // yields a direction of exactly 0.
  p.Base = d == 0 ? 3 : 9;
  PolarPoint(p.T.X, p.T.Y, d, 1.0, p.T.X, p.T.Y);
  if (ClassifyPointCircle(E.X, E.Y, p.T.X, p.T.Y, w + 1.0) != 0) {
    // The direction is taken again only when the points are at least 0.01 apart; between nearly
    // coincident points an angle means nothing, so the earlier one is kept.
    if (DistPointToPoint(E.X, E.Y, p.T.X, p.T.Y) >= 0.01) d = double(GetLineAngle(E.X, E.Y, p.T.X, p.T.Y));
    PolarPoint(E.X, E.Y, d, w + 1.0, p.T.X, p.T.Y);
  }
  // The negative distance steps back from the far end towards E by the text width, so the text
  // ends where the shoulder ends.
  PolarPoint(p.T.X, p.T.Y, d, -w, p.B.X, p.B.Y);
  return p;
}

// Walks from E towards C by the distance left after taking off the radius: E (0, 0), C (10, 0) and
// Radius 5 give At (5, 0). E exactly on the rim returns true with At equal to E.
bool BalloonJoinPoint(const TPoint2D& E, const TPoint2D& C, double Radius, TPoint2D& At) {
  const double d = DistPointToPoint(E.X, E.Y, C.X, C.Y);
  // Written as a negated comparison so that a NaN distance or radius is refused as well; At is
  // then left unchanged.
  if (!(d >= Radius)) return false;
  PolarPoint(E.X, E.Y, GetLineAngle(E.X, E.Y, C.X, C.Y), d - Radius, At.X, At.Y);
  return true;
}

void TLeaderTextCommand::QoiText2Init() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  // Only grows the list to three entries; a longer one keeps its size.
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  main.ShiftLatch = false;
  PrepareTextCommand(Host);
  if (auto* ptn = qobject_cast<QComboBox*>(Host.PanelControl(FillForm, "CB_Ptn"))) ptn->setCurrentIndex(0);
  ResetTextBox(Host);
  Host.Zz2EnableChange(false);
  // The remembered end kind may lie beyond the entries this combo box has; the first entry is then
  // chosen.
  if (auto* kind = qobject_cast<QComboBox*>(Host.PanelControl(TextForm, "CB_Text2_End1")))
    kind->setCurrentIndex(main.LeaderEndKind < kind->count() ? main.LeaderEndKind : 0);
  SetControlValue(Host.PanelControl(TextForm, "CB_Text2_EndSize1"), main.LeaderEndSize);
  main.OpeSubMode = 0;
  SetControlChecked(Host.PanelControl(TextForm, "RB_FontYoko"), true);
  SetControlText(Host.PanelControl(TextForm, "SI_Text_CB_TKkdFix"), "0");
  main.PlacingText.clear();
  Host.PreviewText.clear();
  // Clears bend point, box position and preview values of the previous run, so that the first
  // comparison in PreviewLeaderPlacement does not work with old data.
  Leader = TLeaderWork();
  Host.Preview().SetDrawCursor(FirstPointCursor);
  Host.PreviewShape3 = TXorShape();
  SetControlValue(Host.PanelControl(AngleForm, "GE_CB_KkdFix"), 0);
  if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(AngleForm, "GE_SW_KkdFix"))) sw->SetStateOn(false);
  // A fresh panel shows the balloon switch the drawing keeps; the radius starts at 5.
  SetControlChecked(Host.PanelControl(TextForm, "CHB_Text2r"), BalloonOn(d));
  // The radius is written to the main link as well as to the edit, because CommitLeaderText reads
  // it from there and not from the control.
  main.BalloonRadius = 5.0;
  SetControlValue(Host.PanelControl(TextForm, "EB_Text2r"), 5);
  Host.StartDrawingCommand(OpeSlot::LeaderText, LeaderTextStep::Start);
  for (const char* name : {"GE_CB_KkdFix", "GE_LB_KkdFix"})
    if (QWidget* w = Host.PanelControl(AngleForm, name)) w->setEnabled(false);
  SetEditEnabledLook(Host.PanelControl(AngleForm, "GE_CB_KkdFix"), false);
  for (const char* name : {"EB_Text2r", "LB_Text2r", "PMH_Text2r", "LB_Text2rmm"})
    if (QWidget* w = Host.PanelControl(TextForm, name)) w->setEnabled(false);
  SetEditEnabledLook(Host.PanelControl(TextForm, "EB_Text2r"), false);
  // The angle step is not reset like the fixed angle but taken over from the state the switch is
  // in.
  if (auto* snap = dynamic_cast<TRxSwitch*>(Host.PanelControl(AngleForm, "GE_SW_SnapAng")))
    main.InputConstraints.AngleStepOn = snap->StateOn();
  if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
}

void TLeaderTextCommand::QoiText2Input() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  // Events from any view other than 1 are ignored by this command.
  if (d.Input.View != 1) return;
  const bool pointStep = Host.Step == LeaderTextStep::Start || Host.Step == LeaderTextStep::Bend || Host.Step == LeaderTextStep::Place;
  // The point steps use the user's snap mask. While typing or choosing the angle reference only
  // the line and bezier kinds are searched.
  const TSnapSet kinds = pointStep ? Host.Main.SnapMask : SnapBit(cStLine) | SnapBit(cStBez);
  // While the text is being placed the previous point for the snap search is the bend point; in
  // the other steps it is the leader's start.
  const TPoint2D& prev = Host.Step == LeaderTextStep::Place ? Leader.E : Host.Work.BasePoint;
  const TCommandSnap snap = Host.SnapSearchAt(d.Input.CurX, d.Input.CurY, prev, kinds, true);
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case ShiftKey:
      // The Shift latch is taken only in the two steps that already have a previous point to
      // measure an angle from.
      if (Host.Step == LeaderTextStep::Bend || Host.Step == LeaderTextStep::Place) Host.Main.LatchShiftAngleStep();
      return;
    case 0:
    // No button is involved here, with or without Shift: the event only refreshes the current
    // step's preview and prompt.
    case OpeEvent::Shift: {
      const TXorShape mark = Host.Preview().CursorCircleAt(snap.X, snap.Y);
      if (Host.Step == LeaderTextStep::AngleReference)
        Host.Preview().PreviewFollowHit(mark, snap, LeaderTextStep::AngleReference);
      else if (Host.Step == LeaderTextStep::Bend)
        Host.Preview().PreviewMarkAndRubberLine(mark, snap,
                                                Segment(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, snap.X, snap.Y));
      else if (Host.Step == LeaderTextStep::Place) PreviewLeaderPlacement(snap.X, snap.Y);
      else if (!Host.Main.RepaintMark) Host.Preview().PreviewCursorMark(mark, snap);
      Host.ShowPrompt();
      return;
    }
    case OpeEvent::Left:
    // Left clicks leave the switch and are handled below it, by step; the other cases return from
    // inside it.
    case OpeEvent::Left | OpeEvent::Shift: break;
    case EnterKey:
      if (Host.Step == LeaderTextStep::Place) CommitLeaderText(snap.X, snap.Y);
      return;
    case OpeEvent::Right:
    // Goes back one step: Place to Bend, Bend to Start, Typing to Bend, and AngleReference to the
    // step it interrupted. At Start there is nothing to take back and the branch returns.
    case EscKey: {
      TSRichEdit* box = Host.MTextBox();
      if (Host.Step == LeaderTextStep::Bend) {
        d.SetXorPreview(1, XorMode::Hide);
        Host.Preview().SetDrawCursor(FirstPointCursor);
        Host.Step = LeaderTextStep::Start;
      } else if (Host.Step == LeaderTextStep::Place) {
        d.SetXorPreview(1, XorMode::Hide);
        Host.Preview().SetDrawCursor(NextPointCursor);
        // The text in PlacingText is kept, so after the bend point is taken again the command goes
        // straight on to placing without reopening the box.
        Host.Step = LeaderTextStep::Bend;
      } else if (Host.Step == LeaderTextStep::Typing) {
        // The typed text goes; the bend point is asked again.
        Host.Preview().SetDrawCursor(NextPointCursor);
        Host.Step = LeaderTextStep::Bend;
        // Both copies must go: a text left in PlacingText would make TakeLeaderBendPoint skip the
        // box for the next bend point.
        Host.Main.PlacingText.clear();
        Host.PreviewText.clear();
        box->SetText("");
        box->hide();
        Host.Main.RepaintMark = 1;
        if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
      } else if (Host.Step == LeaderTextStep::AngleReference) {
        // Choosing a reference line is an interruption, so the step stored in ResumeStep
        // continues, and the cursor follows from it.
        Host.Step = Host.ResumeStep;
        Host.Preview().SetDrawCursor(Host.Step != LeaderTextStep::Start ? NextPointCursor : FirstPointCursor);
        for (const char* name : {"SI_KKD_H", "SI_KKD_V"})
          if (auto* b = dynamic_cast<TShineSpeedButton*>(Host.PanelControl(AngleForm, name))) b->SetDown(false);
        return;
      } else {
        return;
      }
      // Shared end of the three steps back: the first point's row is open for typing and the
      // second one's is closed.
      Host.Zz1EnableChange(true);
      Host.Zz2EnableChange(false);
      Host.ShowPrompt();
      return;
    }
    case F3Key: ToggleSwitch(Host.PanelControl(AngleForm, "GE_SW_KkdFix")); return;
    case F4Key:
      // A switch that is disabled is forced off instead of toggled, so the key cannot turn on an
      // angle step the panel has locked.
      if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(AngleForm, "GE_SW_SnapAng")))
        sw->SetStateOn(sw->isEnabled() ? !sw->StateOn() : false);
      return;
    default: return;
  }

  // A left click.
  if (Host.Step == LeaderTextStep::Start) {
    Host.Work.BasePoint = {snap.X, snap.Y};
    Host.FirstPoint = Host.Work.BasePoint;
    Host.Zz1EnableChange(true);
    Host.Zz2EnableChange(true);
    ShowOnPointRow(Host, "EB_Zz1X", "EB_Zz1Y", &Host.Work.BasePoint);
    ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", nullptr);
    Host.Work.HitList = snap.HitList;
    // Empties the first preview shape so that no line of an earlier leader is left beside the new
    // start.
    Host.PreviewShape = TXorShape();
    Host.Preview().SetDrawCursor(NextPointCursor);
    Host.Step = LeaderTextStep::Bend;
    Host.ShowPrompt();
    return;
  }
  if (Host.Step == LeaderTextStep::Bend || Host.Step == LeaderTextStep::Typing) {
    if (Host.Step == LeaderTextStep::Typing) {
      // The click took the focus from the box: what was typed is the leader's text.
      RichEditToMText(*Host.MTextBox(), Host.Main.PlacingText);
      // TakeLeaderBendPoint refuses any step but Bend, so the step is set back before it is
      // called.
      Host.Step = LeaderTextStep::Bend;
    }
    // After typing, the bend stays where the box was opened and the click only serves as the
    // cursor position for the first preview. If the box yielded no text, the clicked point becomes
    // the bend point and the box opens there.
    const bool typed = !Host.Main.PlacingText.empty();
    TakeLeaderBendPoint(typed ? Leader.BoxAt : TPoint2D{snap.X, snap.Y}, snap.X,
                        snap.Y);
    return;
  }
  if (Host.Step == LeaderTextStep::Place) {
    CommitLeaderText(snap.X, snap.Y);
    return;
  }
  if (Host.Step == LeaderTextStep::AngleReference) {
    d.SetXorPreview(1, XorMode::Hide);
    // This has to come before the next lines, which show the resulting FixedAngle in the panel and
    // test the step the command is in afterwards.
    PickAngleReference(Host, snap);
    SetControlValue(Host.PanelControl(AngleForm, "GE_CB_KkdFix"), Host.Main.InputConstraints.FixedAngle);
    // Replaces both shapes by a zero-length segment, its two ends being the same far-off point.
    Host.PreviewShape = Host.PreviewShape2 = Segment(-888888, -888888, -888888, -888888);
    // When placing resumes, the line from start to bend is already settled and is put back; the
    // shoulder follows with the next mouse move.
    if (Host.Step == LeaderTextStep::Place) Host.PreviewShape = Segment(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, Leader.E.X, Leader.E.Y);
  }
}

void TLeaderTextCommand::TakeLeaderBendPoint(const TPoint2D& E, double X, double Y) {
  // The typed-point hook can call this at any time, so a point arriving in another step is
  // ignored.
  if (Host.NoActiveDrawing() || Host.Step != LeaderTextStep::Bend) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
  ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", &E);
  const TPoint2D& s = Host.Work.BasePoint;
  // The step stays Bend after the beep, so another point can be given at once.
  if (!BalloonOn(d) && IsEqualTol(DistPointToPoint(s.X, s.Y, E.X, E.Y), 0.0, CoordTolerance)) {
    Beep();
    Host.ShowPrompt();
    return;
  }
  // The preview is hidden before its shapes change, because XOR drawing is erased by drawing the
  // same shape again; changed first, the old line would stay on the screen.
  d.SetXorPreview(1, XorMode::Hide);
  Host.Preview().SetDrawCursor(NextPointCursor);
  Leader.E = E;
  Host.Work.EndPoint = E;
  Host.PreviewShape = Segment(s.X, s.Y, E.X, E.Y);
  if (!Host.Main.PlacingText.empty()) {
    Host.Step = LeaderTextStep::Place;
    Host.MTextBox()->hide();
    // Shows the shoulder at once at the cursor position handed in, without waiting for the mouse
    // to move.
    PreviewLeaderPlacement(X, Y);
  } else {
    OpenLeaderTextBox();
  }
  Host.ShowPrompt();
}

void TLeaderTextCommand::OpenLeaderTextBox() {
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  // Remembered because the click that ends typing lands elsewhere, and the bend point is then
  // taken from here.
  Leader.BoxAt = Leader.E;
  box->SetKitenPos(spLeftBottom);
  if (d.DrawArea) box->SetScale(d.DrawArea->GetScale());
  QWidget* base = box->parentWidget();
  if (d.DrawArea && base) {
    // Two conversions are needed: from sheet coordinates to the drawing area's pixels, then to
    // those of the box's parent, which SetPosition is given.
    const QPoint at =
        d.DrawArea->mapTo(base, QPoint(d.DrawArea->WorldToLocalX(Leader.E.X), d.DrawArea->WorldToLocalY(Leader.E.Y)));
    box->SetPosition(at.x(), at.y());
  }
  TCellInfo& typing = box->GetCurCellInfo();
  // The colour mode and colour are set on the current cell before the box is shown, so they are in
  // place when typing starts.
  typing.SetColorMode(std::uint8_t(SwapColorModeCode(d.InpData.TextUseColSw)));
  typing.SetColor(d.InpData.TextCol);
  if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
  box->setEnabled(true);
  box->show();
  box->raise();
  box->setFocus(Qt::OtherFocusReason);
  Host.Step = LeaderTextStep::Typing;
}

// Builds the new state in a copy and compares it with what is on the screen; Leader holds the
// values last drawn until the old preview is hidden.
void TLeaderTextCommand::PreviewLeaderPlacement(double X, double Y) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const TIni_MojiSyu& type = CurrentType(Host);
  const double h = Sane(type.Height, 3.0), w = Sane(type.Width, 0.0), p = Sane(type.Spacing, 0.0);
  TLeaderWork next = Leader;
  next.Sizes[0] = h;
  // A text type width of 0 is previewed with the height instead: height 3.5 and width 0 give 3.5
  // for both. The measuring below still receives the 0.
  next.Sizes[1] = w > 0 ? w : h;
  next.Sizes[2] = p;
  next.Font = type.FontName.empty() ? MeasureFace : type.FontName;
  TXorShape shoulder;
  if (BalloonOn(d)) {
    // With a balloon the text is centred on the cursor itself, so both directions are free and no
    // width has to be measured.
    next.T = {X, Y};
    next.TextAt = next.T;
    next.TextBase = 5;
  } else {
    TTextFramePoints pts;
    // Without text or a drawing area there is nothing to measure, and width 0 gives the shortest
    // shoulder.
    const double tw = Host.Main.PlacingText.empty() || !d.DrawArea
                          ? 0.0
                          : CalcTextFrame(0, *d.DrawArea, 3, 0, 0, 0, w, h, p, false, Host.Main.PlacingText, MeasureFace,
                                          1, 1.0, 1.0, 1.0, false, pts);
    const TLeaderPlace place = LeaderShoulderPlace(Leader.E, {X, Y}, tw);
    next.T = place.T;
    next.TextAt = place.B;
    next.TextBase = place.Base;
  }
  shoulder = Segment(Leader.E.X, Leader.E.Y, next.T.X, next.T.Y);
  const TXorShape leader = Segment(Host.Work.BasePoint.X, Host.Work.BasePoint.Y, Leader.E.X, Leader.E.Y);
  // The cursor mark shows a snapped point only, as the other commands' marks do.
  const TXorShape mark = Host.SnapKind != cStNone ? Host.Preview().CursorCircleAt(X, Y) : TXorShape();
  // T needs no test of its own, since it is the end of the shoulder segment compared here.
  // Skipping an unchanged preview saves hiding and redrawing it on mouse events that alter
  // nothing.
  const bool same = Host.XorShown && Host.SnapKind == Host.ShownSnapKind && mark == Host.CursorShape && leader == Host.PreviewShape &&
                    shoulder == Host.PreviewShape2 &&
                    next.TextAt.X == Leader.TextAt.X && next.TextAt.Y == Leader.TextAt.Y &&
                    next.TextBase == Leader.TextBase && Host.PreviewText == Host.Main.PlacingText &&
                    std::equal(std::begin(next.Sizes), std::end(next.Sizes), std::begin(Leader.Sizes)) &&
                    next.Font == Leader.Font;
  if (same) return;
  // Hiding must come first: Leader and the shapes still describe what was drawn, and that is what
  // has to be erased.
  d.SetXorPreview(1, XorMode::Hide);
  Leader = next;
  Host.CursorShape = mark;
  Host.PreviewShape = leader;
  Host.PreviewShape2 = shoulder;
  Host.PlacePoint = next.TextAt;
  Host.PreviewText = Host.Main.PlacingText;
  d.SetXorPreview(1, XorMode::Show);
}

// Reads the text and its style from the box, adds the records, and returns to Start so the next
// leader can follow directly.
void TLeaderTextCommand::CommitLeaderText(double X, double Y) {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TSRichEdit* box = Host.MTextBox();
  d.SetXorPreview(1, XorMode::Hide);
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
  ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", &Leader.E);
  box->hide();
  RichEditToMText(*box, Host.Main.PlacingText);
  // If the box yields nothing, the text last shown in the preview is used, so what is added
  // matches what was seen.
  if (Host.Main.PlacingText.empty()) Host.Main.PlacingText = Host.PreviewText;
  const std::string text = Host.Main.PlacingText;
  TMTextData caret;
  caret.FontName = box->GetCurCellInfo().FontName;
  GetEditorRunStyle(*box, caret);
  const TIni_MojiSyu& type = CurrentType(Host);
  // The height falls back twice: a caret height of -1 with a text type height of 4 gives 4, and
  // with both unusable 3.
  const double h = Sane(caret.Height, Sane(type.Height, 3.0)), w = Sane(caret.Width, 0.0),
               p = Sane(caret.Spacing, 0.0);
  const std::string face = caret.FontName.empty() ? MeasureFace : caret.FontName;

  TCadAttr lineAttr = Host.InputAttrBlock();
  // The text starts from the lines' attributes; only its colour mode and its alpha, limited to 1
  // to 100, are set separately.
  TCadAttr textAttr = lineAttr;
  textAttr.LineUseColSw = std::uint8_t(SwapColorModeCode(caret.ColorMode));
  textAttr.Alpha = std::uint8_t(std::clamp(Host.Panels().GetFillAlpha(), 1, 100));
  const auto* kindCombo = qobject_cast<const QComboBox*>(Host.PanelControl(TextForm, "CB_Text2_End1"));
  // A missing combo box, no selection (-1) and the first entry all give end kind 0.
  const std::uint8_t endKind = std::uint8_t(kindCombo && kindCombo->currentIndex() > 0 ? kindCombo->currentIndex() : 0);
  const double endSize = Sane(ControlValue(Host.PanelControl(TextForm, "CB_Text2_EndSize1"), 3.0), 3.0);
  const std::uint8_t fixed = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
  const std::uint8_t type8 = std::uint8_t(std::clamp(Host.Main.TextType, 0, 255));
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  // The element list counts from 1, so this is the place of the first record about to be added:
  // with 7 elements it is 8, and three new records fill 8 to 10.
  const std::int32_t first = d.Elements.Count() + 1;
  const TPoint2D s = Host.Work.BasePoint, e = Leader.E;

  if (BalloonOn(d)) {
    const TPoint2D t{X, Y};
    const double r = Host.Main.BalloonRadius;
    AddTextRec(*d.DrawArea, true, id, t.X, t.Y, 0, 5, type8, h, w, p, face, text, 0, 1, 1.0, 1.0, 1.0, false, false,
               false, textAttr, d.Elements, d.Pool, d.Areas);
    AddArcRec(true, id, fixed, t.X, t.Y, r, 0, 1.0, 0, FullTurn, 0, 0, 0, 0, lineAttr, d.Elements, d.Areas);
    // The same circle as the record just added, described once more as a primitive so that it can
    // be sampled into a clipping polygon.
    TCadPrim circle;
    circle.PrimKind = 2;
    circle.CX = t.X, circle.CY = t.Y, circle.R = r, circle.SA = 0, circle.EA = FullTurn, circle.FlatRatio = 1;
    TAry_Point2D ring;
    SamplePrimArc(BalloonDivisions, circle, ring);
    const std::vector<TPoint2D> poly(ring.begin(), ring.begin() + BalloonDivisions);
    TOneBasedArray<TLine2D> pieces;
    // Keeps the part of the start-to-bend line outside the balloon. Only the first piece is used,
    // and it carries the end symbol; when the line lies wholly inside there is no piece and no
    // line is added.
    if (ClipLineByPolygon(ClipMode::Outside, 1, poly, s.X, s.Y, e.X, e.Y, pieces) >= 1) {
      const TLine2D& l = pieces[1];
      AddLineRec(true, id, fixed, l.P1.X, l.P1.Y, l.P2.X, l.P2.Y, endKind, 0, endSize, 0, lineAttr, d.Elements,
                 d.Areas);
    }
    TPoint2D join;
    // With the bend point inside the balloon the connecting line is left out.
    if (BalloonJoinPoint(e, t, r, join))
      AddLineRec(true, id, fixed, e.X, e.Y, join.X, join.Y, 0, 0, 0, 0, lineAttr, d.Elements, d.Areas);
  } else {
    TTextFramePoints pts;
    // Measured with the text type's sizes and MeasureFace, as in the preview, not with the caret's
    // style; for the same text the shoulder therefore ends where it was shown.
    const double tw =
        text.empty() ? 0.0
                     : CalcTextFrame(0, *d.DrawArea, 3, 0, 0, 0, Sane(type.Width, 0.0), Sane(type.Height, 3.0),
                                     Sane(type.Spacing, 0.0), false, text, MeasureFace, 1, 1.0, 1.0, 1.0, false, pts);
    const TLeaderPlace place = LeaderShoulderPlace(e, {X, Y}, tw);
    AddLineRec(true, id, fixed, s.X, s.Y, e.X, e.Y, endKind, 0, endSize, 0, lineAttr, d.Elements, d.Areas);
    AddTextRec(*d.DrawArea, true, id, place.B.X, place.B.Y, 0, place.Base, type8, h, w, p, face, text, 0, 1, 1.0,
               1.0, 1.0, false, false, false, textAttr, d.Elements, d.Pool, d.Areas);
    AddLineRec(true, id, fixed, e.X, e.Y, place.T.X, place.T.Y, 0, 0, 0, 0, lineAttr, d.Elements, d.Areas);
  }
  // Writes the id back once the records are in, so that later entities continue from it.
  d.Ids.LastEntityId = std::int32_t(id);
  Host.Main.RepaintMark = 1;
  // The new elements are committed from the first one on, which makes them one undo step.
  if (d.Elements.Count() >= first) Host.CommitDrawnElement(first);
  else d.OpeUndo.Save();
  Host.Preview().SetDrawCursor(FirstPointCursor);
  Host.Step = LeaderTextStep::Start;
  // The next leader must begin without text, otherwise its bend point would skip the text box.
  Host.Main.PlacingText.clear();
  Host.PreviewText.clear();
  box->SetText("");
  Host.PreviewShape = Host.PreviewShape2 = TXorShape();
  Host.ShowPrompt();
}

void TLeaderTextCommand::QoiText2Final() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  TMainLink& main = Host.Main;
  if (QWidget* pen = main.CB_Pen) pen->setEnabled(true);
  d.SetXorPreview(1, XorMode::Hide);
  ClearCommandAngle(main);
  d.PickedSegments.clear();
  main.PlacingText.clear();
  Host.PreviewText.clear();
  // A leader text that was not placed is dropped with its box.
  if (auto* box = dynamic_cast<TSRichEdit*>(Host.PanelControl(0, "CB_MTextBox"))) {
    box->SetText("");
    box->hide();
  }
  // Focus is moved away before the controls that may hold it are returned.
  Host.Panels().FocusDummy();
  Host.Panels().ReturnControls(AngleForm, {"GE_Pnl_Angle"});
  Host.Panels().ReturnControls(PointEntryForm, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  Host.Panels().DetachTextPanel();
  Host.Panels().DetachFillPanel();
  Host.ResetCommandState();
}
