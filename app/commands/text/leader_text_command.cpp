// The leader text command: a click fixes the leader's start, the next its bend point,
// where the multi-line text box opens; once the text is typed the shoulder and the text
// follow the cursor sideways and the last click adds the leader with its end symbol,
// the shoulder and the text (or, with "バルーン", the text centred in a circle, the
// circle and the leader outside it) as one undo generation.
#include <QComboBox>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/text/leader_text.h"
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

void ShowOnPointRow(TFCadSub& Host, const char* EditX, const char* EditY, const TPoint2D* P);

namespace {
namespace LeaderStep {
// The steps run Start, Bend, Typing, Place, so the numbers are not in running order and Step has
// to be tested for equality. AngleReference is a detour that returns to ResumeStep. Start must
// stay 0, because the cancel code picks the cursor by Step != 0.
constexpr std::uint8_t Start = 0, Bend = 1, Place = 2, Typing = 5, AngleReference = 77;
}
constexpr int FirstPointCursor = 13, NextPointCursor = 14;
constexpr std::int32_t ShiftKey = OpeEvent::Key + 16, EnterKey = OpeEvent::Key + 13, EscKey = OpeEvent::Key + 27,
                       F3Key = OpeEvent::Key + 114, F4Key = OpeEvent::Key + 115;
constexpr double FullTurn = 6.283185307179586;
constexpr std::int32_t BalloonDivisions = 51;
// Text is measured with this face in both the preview and the commit, so the shoulder length does
// not depend on the font of the text type. It also stands in where a font name is empty.
const char* const MeasureFace = "ＭＳ ゴシック";

TXorShape Segment(double X1, double Y1, double X2, double Y2) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, X1, Y1, 0, X2, Y2, 0, 0, 0);
  return s;
}

bool BalloonOn(const TFCadMDI& D) { return D.InpData.TextOption != 0; }

// The size of the current text type, kept usable whatever the table holds.
const TIni_MojiSyu& CurrentType(const TFCadSub& Host) {
  // The clamp keeps the index within 0 to 255; a TextType of 300 reads entry 255.
  return Host.CurrentDrawing->DrawData.TextStyles[std::size_t(std::clamp(Host.Main.TextType, 0, 255))];
}
// NaN, infinities, negatives and values of 10000 or more give Else. Zero passes, so Sane(0, 3) is
// 0 and a caller that cannot use a zero size has to test for it, as the preview does for the
// width.
double Sane(double V, double Else) { return std::isfinite(V) && V >= 0 && V < 1e4 ? V : Else; }

void ToggleSwitch(QWidget* W) {
  if (auto* sw = dynamic_cast<TRxSwitch*>(W)) sw->SetStateOn(!sw->StateOn());
}
}  // namespace

// Works out the level shoulder from the bend E: T is its far end, B the point the text is put at
// and Base the text's base point. B lies the text width back from T towards E. With E at (0, 0),
// the cursor at (50, 20) and a width of 30, T becomes (51, 0), B (21, 0) and Base 3.
TLeaderPlace LeaderShoulderPlace(const TPoint2D& E, const TPoint2D& Cursor, double TextWidth) {
  TLeaderPlace p;
  // A NaN, infinite, zero or negative width counts as 0; the shoulder is then still at least 1
  // long.
  const double w = std::isfinite(TextWidth) && TextWidth > 0 ? TextWidth : 0;
  p.T = {Cursor.X, E.Y};
  double d = double(GetLineAngle(E.X, E.Y, p.T.X, p.T.Y));
  // T has E's own Y, so a shoulder to the right has an angle of exactly 0 and the test needs no
  // tolerance. Other directions take base 9.
  p.Base = d == 0 ? 3 : 9;
  PolarPoint(p.T.X, p.T.Y, d, 1.0, p.T.X, p.T.Y);
  // A cursor too near the bend would leave no room for the text, so T is put w + 1 away from E
  // instead. With E at X 0, a width of 30 and the cursor at X 10, T goes to 31 and B to 1.
  if (ClassifyPointCircle(E.X, E.Y, p.T.X, p.T.Y, w + 1.0) != 0) {
    // Points closer than 0.01 give no dependable direction, so the angle found earlier is kept for
    // them.
    if (DistPointToPoint(E.X, E.Y, p.T.X, p.T.Y) >= 0.01) d = double(GetLineAngle(E.X, E.Y, p.T.X, p.T.Y));
    PolarPoint(E.X, E.Y, d, w + 1.0, p.T.X, p.T.Y);
  }
  PolarPoint(p.T.X, p.T.Y, d, -w, p.B.X, p.B.Y);
  return p;
}

// At becomes the point of the circle round C that faces E: with E 50 from the centre and a radius
// of 5 it lies 45 from E. For E inside the circle the result is false and At is left as it was.
// The negated test also turns away a NaN distance.
bool BalloonJoinPoint(const TPoint2D& E, const TPoint2D& C, double Radius, TPoint2D& At) {
  const double d = DistPointToPoint(E.X, E.Y, C.X, C.Y);
  if (!(d >= Radius)) return false;
  PolarPoint(E.X, E.Y, GetLineAngle(E.X, E.Y, C.X, C.Y), d - Radius, At.X, At.Y);
  return true;
}

// Brings the command to its first step: the box, the held text, the work state and the preview
// shapes are cleared before any input is taken. The end kind and end size in Main are only read
// here, so they carry over from one run to the next, while the balloon radius is set afresh.
void TFCadSub::QoiText2Init() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.PickedSegments.size() < 3) d.PickedSegments.resize(3);
  Main.ShiftLatch = false;
  PrepareTextCommand(*this);
  ResetWorkLists();
  if (auto* ptn = qobject_cast<QComboBox*>(PanelControl(13, "CB_Ptn"))) ptn->setCurrentIndex(0);
  if (TSRichEdit* box = MTextBox()) {
    // OpenLeaderTextBox places the box with mapTo, which in Qt needs a target that is an ancestor
    // of the drawing surface, so the box has to sit in the base panel of the active drawing.
    if (d.Pnl_MDIBase && box->parentWidget() != d.Pnl_MDIBase) box->setParent(d.Pnl_MDIBase);
    box->hide();
    box->SetAutoLocalMode(true);
    box->SetRgnMinHeight(300);
    box->SetRgnMinWidth(300);
    box->SetMinWidth(5);
    box->SetMinHeight(5);
    box->SetAutoSize(true);
    box->SetAlign(alNone);
    box->SetAngle(0);
    box->SetText("");
  }
  Zz2EnableChange(false);
  // An end kind at or past the list's count falls back to the first entry.
  if (auto* kind = qobject_cast<QComboBox*>(PanelControl(8, "CB_Text2_End1")))
    kind->setCurrentIndex(Main.LeaderEndKind < kind->count() ? Main.LeaderEndKind : 0);
  SetControlValue(PanelControl(8, "CB_Text2_EndSize1"), Main.LeaderEndSize);
  Main.OpeSubMode = 0;
  SetControlChecked(PanelControl(8, "RB_FontYoko"), true);
  SetControlText(PanelControl(8, "SI_Text_CB_TKkdFix"), "0");
  Main.PlacingText.clear();
  PreviewText.clear();
  TextCmd = TTextCommandState();
  Leader = TLeaderWork();

  SetDrawCursor(FirstPointCursor);
  Main.OpeType = OpeSlot::LeaderText;
  Step = LeaderStep::Start;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = PreviewShape = PreviewShape2 = PreviewShape3 = TXorShape();
  HideCommandPanels();

  SetControlValue(PanelControl(2, "GE_CB_KkdFix"), 0);
  if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(2, "GE_SW_KkdFix"))) sw->SetStateOn(false);
  // A fresh panel shows the balloon switch the drawing keeps; the radius starts at 5.
  SetControlChecked(PanelControl(8, "CHB_Text2r"), BalloonOn(d));
  Main.BalloonRadius = 5.0;
  SetControlValue(PanelControl(8, "EB_Text2r"), 5);
  if (TQopeItem* item = Item(OpeSlot::LeaderText)) ShowCommandPanels(*item);
  for (const char* name : {"GE_CB_KkdFix", "GE_LB_KkdFix"})
    if (QWidget* w = PanelControl(2, name)) w->setEnabled(false);
  SetEditEnabledLook(PanelControl(2, "GE_CB_KkdFix"), false);
  for (const char* name : {"EB_Text2r", "LB_Text2r", "PMH_Text2r", "LB_Text2rmm"})
    if (QWidget* w = PanelControl(8, name)) w->setEnabled(false);
  SetEditEnabledLook(PanelControl(8, "EB_Text2r"), false);
  // The constraint is read from the switch, so that the angle step in force agrees with what the
  // panel shows.
  if (auto* snap = dynamic_cast<TRxSwitch*>(PanelControl(2, "GE_SW_SnapAng")))
    Main.InputConstraints.AngleStepOn = snap->StateOn();
  ShowPrompt();
  if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
}

// Handles moves, keys and clicks of the command. The snap is searched first, because nearly all
// events use its point. Every case of the switch returns except the left click, which breaks out
// to the chain of step tests below it; a new event that must not count as a click has to return as
// well.
void TFCadSub::QoiText2Input() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (d.Input.View != 1) return;
  const bool pointStep = Step == LeaderStep::Start || Step == LeaderStep::Bend || Step == LeaderStep::Place;
  // Outside the three point steps only cStLine and cStBez are searched, whatever the user's snap
  // mask says, since an angle reference needs an element that has a direction.
  const TSnapSet kinds = pointStep ? Main.SnapMask : SnapBit(cStLine) | SnapBit(cStBez);
  // The previous point given to the search is the bend while the shoulder is being placed, and the
  // leader's start otherwise.
  const TPoint2D& prev = Step == LeaderStep::Place ? Leader.E : Work.BasePoint;
  const TCommandSnap snap = SnapSearchAt(d.Input.CurX, d.Input.CurY, prev, kinds, true);
  const std::int32_t event = d.Input.Event;
  switch (event) {
    case ShiftKey:
      // The latch lets only the first Shift event save the user's angle step. Without it a
      // repeated key event would save the forced 45 degrees over the user's own value.
      if ((Step == LeaderStep::Bend || Step == LeaderStep::Place) && !Main.ShiftLatch) {
        TInputConstraints& c = Main.InputConstraints;
        Main.SavedAngleStep = c.AngleStep;
        Main.SavedAngleStepOn = c.AngleStepOn;
        c.AngleStep = 45.0;
        c.AngleStepOn = true;
        Main.ShiftLatch = true;
      }
      return;
    case 0:
    case OpeEvent::Shift: {
      const TXorShape mark = CursorCircleAt(snap.X, snap.Y);
      if (Step == LeaderStep::AngleReference) PreviewFollowHit(mark, snap, LeaderStep::AngleReference);
      else if (Step == LeaderStep::Bend)
        PreviewMarkAndRubberLine(mark, snap, Segment(Work.BasePoint.X, Work.BasePoint.Y, snap.X, snap.Y));
      else if (Step == LeaderStep::Place) PreviewLeaderPlacement(snap.X, snap.Y);
      else if (!Main.RepaintMark) PreviewCursorMark(mark, snap);
      ShowPrompt();
      return;
    }
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift: break;
    case EnterKey:
      if (Step == LeaderStep::Place) CommitLeaderText(snap.X, snap.Y);
      return;
    case OpeEvent::Right:
    // Cancel goes back by one stage: from Bend to Start, and from Place or Typing to Bend. At
    // Start there is nothing to undo and the event is ignored.
    case EscKey: {
      TSRichEdit* box = MTextBox();
      if (Step == LeaderStep::Bend) {
        d.SetXorPreview(1, XorMode::Hide);
        SetDrawCursor(FirstPointCursor);
        Step = LeaderStep::Start;
      } else if (Step == LeaderStep::Place) {
        d.SetXorPreview(1, XorMode::Hide);
        SetDrawCursor(NextPointCursor);
        Step = LeaderStep::Bend;
      } else if (Step == LeaderStep::Typing) {
        // The typed text goes; the bend point is asked again.
        SetDrawCursor(NextPointCursor);
        Step = LeaderStep::Bend;
        Main.PlacingText.clear();
        PreviewText.clear();
        box->SetText("");
        box->hide();
        Main.RepaintMark = 1;
        if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
      } else if (Step == LeaderStep::AngleReference) {
        // Cancelling the reference pick resumes the step it interrupted and returns at once, so
        // the point rows keep the state they had.
        Step = ResumeStep;
        SetDrawCursor(Step != 0 ? NextPointCursor : FirstPointCursor);
        for (const char* name : {"SI_KKD_H", "SI_KKD_V"})
          if (auto* b = dynamic_cast<TShineSpeedButton*>(PanelControl(2, name))) b->SetDown(false);
        return;
      } else {
        return;
      }
      Zz1EnableChange(true);
      Zz2EnableChange(false);
      ShowPrompt();
      return;
    }
    case F3Key: ToggleSwitch(PanelControl(2, "GE_SW_KkdFix")); return;
    // A disabled switch is forced off instead of being toggled.
    case F4Key:
      if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(2, "GE_SW_SnapAng")))
        sw->SetStateOn(sw->isEnabled() ? !sw->StateOn() : false);
      return;
    default: return;
  }

  // A left click.
  if (Step == LeaderStep::Start) {
    // The start is kept in Work.BasePoint, which the rubber line, the length test and the commit
    // all read as the leader's first point.
    Work.BasePoint = {snap.X, snap.Y};
    FirstPoint = Work.BasePoint;
    Zz1EnableChange(true);
    Zz2EnableChange(true);
    ShowOnPointRow(*this, "EB_Zz1X", "EB_Zz1Y", &Work.BasePoint);
    ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", nullptr);
    Work.HitList = snap.HitList;
    PreviewShape = TXorShape();
    SetDrawCursor(NextPointCursor);
    Step = LeaderStep::Bend;
    ShowPrompt();
    return;
  }
  if (Step == LeaderStep::Bend || Step == LeaderStep::Typing) {
    if (Step == LeaderStep::Typing) {
      // The click took the focus from the box: what was typed is the leader's text.
      RichEditToMText(*MTextBox(), Main.PlacingText);
      // TakeLeaderBendPoint returns without effect unless Step is Bend, so the step is set back
      // before the call.
      Step = LeaderStep::Bend;
    }
    // With text held, the bend is the point the box was opened at, and the click only says where
    // the shoulder's preview begins. With an empty box the click itself is taken as a new bend
    // point and the box opens there.
    const bool typed = !Main.PlacingText.empty();
    TakeLeaderBendPoint(*this, typed ? TPoint2D{TextCmd.BoxX, TextCmd.BoxY} : TPoint2D{snap.X, snap.Y}, snap.X,
                        snap.Y);
    return;
  }
  if (Step == LeaderStep::Place) {
    CommitLeaderText(snap.X, snap.Y);
    return;
  }
  if (Step == LeaderStep::AngleReference) {
    d.SetXorPreview(1, XorMode::Hide);
    PickAngleReference(snap);
    SetControlValue(PanelControl(2, "GE_CB_KkdFix"), Main.InputConstraints.FixedAngle);
    PreviewShape = PreviewShape2 = Segment(-888888, -888888, -888888, -888888);
    // PickAngleReference changes Step. If the pick interrupted the placing, the leader line has to
    // be built again, because the line above has just overwritten it.
    if (Step == LeaderStep::Place) PreviewShape = Segment(Work.BasePoint.X, Work.BasePoint.Y, Leader.E.X, Leader.E.Y);
  }
}

// Takes E as the bend and decides what follows: held text goes straight to placing, with (X, Y) as
// the first cursor point of the shoulder, and no text opens the box. Calls made in a step other
// than Bend are ignored.
void TakeLeaderBendPoint(TFCadSub& Host, const TPoint2D& E, double X, double Y) {
  if (Host.NoActiveDrawing() || Host.Step != LeaderStep::Bend) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  Host.Zz1EnableChange(true);
  Host.Zz2EnableChange(false);
  ShowOnPointRow(Host, "EB_Zz2X", "EB_Zz2Y", &E);
  const TPoint2D& s = Host.Work.BasePoint;
  // A bend on the start would give a leader of no length, so it is refused with a beep and the
  // step stays at Bend. Balloon mode lets it through.
  if (!BalloonOn(d) && IsEqualTol(DistPointToPoint(s.X, s.Y, E.X, E.Y), 0.0, CoordTolerance)) {
    Beep();
    Host.ShowPrompt();
    return;
  }
  d.SetXorPreview(1, XorMode::Hide);
  Host.SetDrawCursor(NextPointCursor);
  // Leader.E has to be set before the branch below, since both PreviewLeaderPlacement and
  // OpenLeaderTextBox read the bend from it.
  Host.Leader.E = E;
  Host.Work.EndPoint = E;
  Host.PreviewShape = Segment(s.X, s.Y, E.X, E.Y);
  if (!Host.Main.PlacingText.empty()) {
    Host.Step = LeaderStep::Place;
    Host.MTextBox()->hide();
    Host.PreviewLeaderPlacement(X, Y);
  } else {
    Host.OpenLeaderTextBox();
  }
  Host.ShowPrompt();
}

void TFCadSub::OpenLeaderTextBox() {
  TFCadMDI& d = *CurrentDrawing;
  TSRichEdit* box = MTextBox();
  // The bend is also kept in drawing coordinates, because the click that ends the typing takes its
  // bend point from here and not from the mouse.
  TextCmd.BoxX = Leader.E.X;
  TextCmd.BoxY = Leader.E.Y;
  box->SetKitenPos(spLeftBottom);
  if (d.DrawArea) box->SetScale(d.DrawArea->GetScale());
  QWidget* base = box->parentWidget();
  if (d.DrawArea && base) {
    const QPoint at =
        d.DrawArea->mapTo(base, QPoint(d.DrawArea->WorldToLocalX(Leader.E.X), d.DrawArea->WorldToLocalY(Leader.E.Y)));
    box->SetPosition(at.x(), at.y());
  }
  TCellInfo& typing = box->GetCurCellInfo();
  // The drawing and the box use different colour mode codes. CommitLeaderText applies the same
  // swap on the way back, so the two places must change together.
  typing.SetColorMode(std::uint8_t(SwapColorModeCode(d.InpData.TextUseColSw)));
  typing.SetColor(d.InpData.TextCol);
  if (d.DrawArea) d.DrawArea->setFocus(Qt::OtherFocusReason);
  // The box is enabled before it is given the focus, as a disabled Qt widget cannot take it.
  box->setEnabled(true);
  box->show();
  box->raise();
  box->setFocus(Qt::OtherFocusReason);
  // From here on a left click means that the typing is over, and QoiText2Input reads the box when
  // it finds this step.
  Step = LeaderStep::Typing;
}

// Builds the new placement aside in next and compares it with the one on screen, so that a mouse
// move that changes nothing causes no redraw.
void TFCadSub::PreviewLeaderPlacement(double X, double Y) {
  TFCadMDI& d = *CurrentDrawing;
  const TIni_MojiSyu& type = CurrentType(*this);
  const double h = Sane(type.Height, 3.0), w = Sane(type.Width, 0.0), p = Sane(type.Spacing, 0.0);
  TLeaderWork next = Leader;
  next.Sizes[0] = h;
  // A width of 0 takes the height for drawing, so height 3 with width 0 gives 3 and 3. The
  // measuring below still gets the plain 0.
  next.Sizes[1] = w > 0 ? w : h;
  next.Sizes[2] = p;
  next.Font = type.FontName.empty() ? MeasureFace : type.FontName;
  TXorShape shoulder;
  // A balloon has its text centred on the cursor with base point 5. The shoulder here runs to that
  // centre, while CommitLeaderText ends it on the circle.
  if (BalloonOn(d)) {
    next.T = {X, Y};
    next.TextAt = next.T;
    next.TextBase = 5;
  } else {
    TTextFramePoints pts;
    const double tw = Main.PlacingText.empty() || !d.DrawArea
                          ? 0.0
                          : CalcTextFrame(0, *d.DrawArea, 3, 0, 0, 0, w, h, p, false, Main.PlacingText, MeasureFace,
                                          1, 1.0, 1.0, 1.0, false, pts);
    const TLeaderPlace place = LeaderShoulderPlace(Leader.E, {X, Y}, tw);
    next.T = place.T;
    next.TextAt = place.B;
    next.TextBase = place.Base;
  }
  shoulder = Segment(Leader.E.X, Leader.E.Y, next.T.X, next.T.Y);
  const TXorShape leader = Segment(Work.BasePoint.X, Work.BasePoint.Y, Leader.E.X, Leader.E.Y);
  // The cursor mark shows a snapped point only, as the other commands' marks do.
  const TXorShape mark = SnapKind != cStNone ? CursorCircleAt(X, Y) : TXorShape();
  // Every value that affects the picture has to be part of this test; one left out would leave an
  // outdated preview standing when only that value changes.
  const bool same = XorShown && SnapKind == ShownSnapKind && mark == CursorShape && leader == PreviewShape &&
                    shoulder == PreviewShape2 &&
                    next.TextAt.X == Leader.TextAt.X && next.TextAt.Y == Leader.TextAt.Y &&
                    next.TextBase == Leader.TextBase && PreviewText == Main.PlacingText &&
                    std::equal(std::begin(next.Sizes), std::end(next.Sizes), std::begin(Leader.Sizes)) &&
                    next.Font == Leader.Font;
  if (same) return;
  // The old preview is hidden while the fields still describe it; only then are they replaced and
  // the new one shown.
  d.SetXorPreview(1, XorMode::Hide);
  Leader = next;
  CursorShape = mark;
  PreviewShape = leader;
  PreviewShape2 = shoulder;
  PlacePoint = next.TextAt;
  PreviewText = Main.PlacingText;
  d.SetXorPreview(1, XorMode::Show);
}

// Turns the previewed leader into records. The box is read first, then the text and the lines are
// added under running ids, the undo state is saved, and the command returns to Start for the next
// leader. X and Y are the last cursor point; the start and the bend come from Work and Leader.
void TFCadSub::CommitLeaderText(double X, double Y) {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  TSRichEdit* box = MTextBox();
  d.SetXorPreview(1, XorMode::Hide);
  Zz1EnableChange(true);
  Zz2EnableChange(false);
  ShowOnPointRow(*this, "EB_Zz2X", "EB_Zz2Y", &Leader.E);
  box->hide();
  RichEditToMText(*box, Main.PlacingText);
  // If the box gives no text, the text that was last previewed is used.
  if (Main.PlacingText.empty()) Main.PlacingText = PreviewText;
  const std::string text = Main.PlacingText;
  TMTextData caret;
  caret.FontName = box->GetCurCellInfo().FontName;
  GetEditorRunStyle(*box, caret);
  const TIni_MojiSyu& type = CurrentType(*this);
  // The height comes from the caret, then from the text type, then is 3. The record gets these
  // caret sizes, while the shoulder is measured with those of the text type.
  const double h = Sane(caret.Height, Sane(type.Height, 3.0)), w = Sane(caret.Width, 0.0),
               p = Sane(caret.Spacing, 0.0);
  const std::string face = caret.FontName.empty() ? MeasureFace : caret.FontName;

  TCadAttr lineAttr = InputAttrBlock();
  TCadAttr textAttr = lineAttr;
  // Only the text takes the caret's colour mode and the fill alpha; the lines and the circle keep
  // the plain input attributes.
  textAttr.LineUseColSw = std::uint8_t(SwapColorModeCode(caret.ColorMode));
  textAttr.Alpha = std::uint8_t(std::clamp(GetFillAlpha(), 1, 100));
  const auto* kindCombo = qobject_cast<const QComboBox*>(PanelControl(8, "CB_Text2_End1"));
  // A missing list, or one with nothing selected (index -1), gives end kind 0.
  const std::uint8_t endKind = std::uint8_t(kindCombo && kindCombo->currentIndex() > 0 ? kindCombo->currentIndex() : 0);
  const double endSize = Sane(ControlValue(PanelControl(8, "CB_Text2_EndSize1"), 3.0), 3.0);
  const std::uint8_t fixed = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
  // Clamping comes before the narrowing, so 300 becomes 255 instead of wrapping to 44.
  const std::uint8_t type8 = std::uint8_t(std::clamp(Main.TextType, 0, 255));
  // The running id is handed to each builder in turn and stored back in the drawing after the last
  // one.
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  // Elements are counted from 1, so this is the index that the first record added below will get.
  const std::int32_t first = d.Elements.Count() + 1;
  const TPoint2D s = Work.BasePoint, e = Leader.E;

  if (BalloonOn(d)) {
    const TPoint2D t{X, Y};
    const double r = Main.BalloonRadius;
    AddTextRec(*d.DrawArea, true, id, t.X, t.Y, 0, 5, type8, h, w, p, face, text, 0, 1, 1.0, 1.0, 1.0, false, false,
               false, textAttr, d.Elements, d.Pool, d.Areas);
    AddArcRec(true, id, fixed, t.X, t.Y, r, 0, 1.0, 0, FullTurn, 0, 0, 0, 0, lineAttr, d.Elements, d.Areas);
    TCadPrim circle;
    circle.PrimKind = 2;
    circle.CX = t.X, circle.CY = t.Y, circle.R = r, circle.SA = 0, circle.EA = FullTurn, circle.FlatRatio = 1;
    TAry_Point2D ring;
    SamplePrimArc(BalloonDivisions, circle, ring);
    // The polygon takes the first 51 sampled points, so the sampling must give at least that many.
    const std::vector<TPoint2D> poly(ring.begin(), ring.begin() + BalloonDivisions);
    TOneBasedArray<TLine2D> pieces;
    // Clipping keeps the part of the leader outside the circle. If both ends lie inside, no piece
    // is left and no leader line is added.
    if (ClipLineByPolygon(ClipMode::Outside, 1, poly, s.X, s.Y, e.X, e.Y, pieces) >= 1) {
      const TLine2D& l = pieces[1];
      AddLineRec(true, id, fixed, l.P1.X, l.P1.Y, l.P2.X, l.P2.Y, endKind, 0, endSize, 0, lineAttr, d.Elements,
                 d.Areas);
    }
    TPoint2D join;
    // When the bend lies inside the circle there is nothing to join, and the second line is left
    // out.
    if (BalloonJoinPoint(e, t, r, join))
      AddLineRec(true, id, fixed, e.X, e.Y, join.X, join.Y, 0, 0, 0, 0, lineAttr, d.Elements, d.Areas);
  } else {
    TTextFramePoints pts;
    // Measured with the same face and type sizes as in PreviewLeaderPlacement, so that the same
    // text and cursor give the shoulder that was shown.
    const double tw =
        text.empty() ? 0.0
                     : CalcTextFrame(0, *d.DrawArea, 3, 0, 0, 0, Sane(type.Width, 0.0), Sane(type.Height, 3.0),
                                     Sane(type.Spacing, 0.0), false, text, MeasureFace, 1, 1.0, 1.0, 1.0, false, pts);
    const TLeaderPlace place = LeaderShoulderPlace(e, {X, Y}, tw);
    // The end symbol goes with this line only; the shoulder is added with end kind 0.
    AddLineRec(true, id, fixed, s.X, s.Y, e.X, e.Y, endKind, 0, endSize, 0, lineAttr, d.Elements, d.Areas);
    AddTextRec(*d.DrawArea, true, id, place.B.X, place.B.Y, 0, place.Base, type8, h, w, p, face, text, 0, 1, 1.0,
               1.0, 1.0, false, false, false, textAttr, d.Elements, d.Pool, d.Areas);
    AddLineRec(true, id, fixed, e.X, e.Y, place.T.X, place.T.Y, 0, 0, 0, 0, lineAttr, d.Elements, d.Areas);
  }
  d.Ids.LastEntityId = std::int32_t(id);
  Main.RepaintMark = 1;
  // The new records are committed together from the first index; if none was added, the undo state
  // is saved directly.
  if (d.Elements.Count() >= first) CommitDrawnElement(first);
  else d.OpeUndo.Save();
  SetDrawCursor(FirstPointCursor);
  Step = LeaderStep::Start;
  // The held text must go here, otherwise the next bend click would find it and skip the text box.
  Main.PlacingText.clear();
  PreviewText.clear();
  box->SetText("");
  PreviewShape = PreviewShape2 = TXorShape();
  ShowPrompt();
}
