// The circle, ellipse and arc command: full circles and ellipses from the centre (or a
// diameter), half circles on a diameter, arcs by centre and angles, by start, end and
// through point, by start, through and end point, each with its concentric copies; and
// circles touching picked elements (circle_tangent.cpp).
#include "app/commands/circle/circle_command.h"

#include <QComboBox>
#include <algorithm>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/work/numeric_point_entry.h"
#include "app/commands/panel_view.h"
#include "app/commands/circle/circle_geometry.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/commands/work/command_panels.h"
#include "app/panels/panel_values.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/controls/radio_grid.h"
#include "components/controls/rx_switch.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"
#include "model/geometry/env_geometry.h"
#include "platform/beep.h"
#include "platform/float_text.h"

namespace {
// The sub-mode is the row plus FirstSub: rows 0 to 5 are sub-modes 5 to 10, so the tangent kind is
// row 5 and sub-mode 10. Changing one of these constants means changing the others with it.
constexpr std::uint8_t FirstSub = 5, TangentSub = 10, TangentRow = 5;
constexpr int CircleTag = 3;  // the Tag of the circle command's item and mode button
constexpr int FirstCursor = 13, SecondCursor = 14, ThirdCursor = 15, PickCursor = 18;
constexpr std::int32_t EscKey = OpeEvent::Key + 27, F2Key = OpeEvent::Key + 113;
constexpr double TwoPi = 2 * M_PI, RadToDeg = 180.0 / M_PI;
// A second point closer than this to the first is refused with a beep, so a double click on one
// spot cannot give a circle of no size.
constexpr double MinRadiusPoint = 0.001;
// The controls of form 11 that QoiCircleInit lends to the main window's panels and QoiCircleFinal
// gives back. A name added to the lending calls must be added here too, or that control is not
// returned.
const std::vector<std::string> ArcControls = {
    "SC_Arc_BV_1", "SG_ArcCom",   "SI_Arc_LB_1", "SI_Arc_LB_2",      "SI_Arc_LB_3",      "SI_Arc_LB_4",
    "SI_Arc_LB_5", "SI_Arc_LB_6", "SI_Arc_LB_7", "SI_Arc_LB_8",      "SI_Arc_BV_1",      "SI_Arc_BV_2",
    "SI_Arc_BV_3", "SI_Arc_BV_4", "SI_Arc_SW_R", "SI_Arc_EB_R",      "SI_Arc_CB_RAngle", "SI_Arc_CB_RRatio",
    "SB_PMH_RotKkd", "SB_PMH_R",  "SI_Arc_EB_AnyR", "SI_Arc_SB_RKiten"};
// The position in this list is the row number, which is how EnableArcButtons finds the button to
// grey out.
const char* const ArcButtons[] = {"SB_ARC1", "SB_ARC2", "SB_ARC3", "SB_ARC4", "SB_ARC5", "SB_ARC6"};

TXorShape Segment(const TPoint2D& A, const TPoint2D& B) {
  TXorShape s;
  SetXorShape(kXorShapeSegment, s, A.X, A.Y, 0, B.X, B.Y, 0, 0, 0);
  return s;
}

TXorShape ArcShape(const TPoint2D& C, double R, double Start, double End, double Slant, double Ratio) {
  TXorShape s;
  SetXorShape(kXorShapeArc, s, C.X, C.Y, 0, R, Slant, Ratio, Start, End);
  return s;
}

TXorShape ArcShape(const TCircleArc& A, double Ratio) {
  return ArcShape(A.Centre, A.Radius, A.Start, A.End, A.Slant, Ratio);
}

double Direction(const TPoint2D& From, const TPoint2D& To) {
  return double(GetLineAngle(From.X, From.Y, To.X, To.Y));
}

double Distance(const TPoint2D& A, const TPoint2D& B) { return double(DistPointToPoint(A.X, A.Y, B.X, B.Y)); }

// Only the direction of To counts, not how far away it is. This is how a fixed radius overrides
// the cursor: the result lies exactly Length from From.
TPoint2D Towards(const TPoint2D& From, const TPoint2D& To, double Length) {
  TPoint2D p;
  PolarPoint(From.X, From.Y, Direction(From, To), Length, p.X, p.Y);
  return p;
}

bool IsLeft(std::int32_t E) { return E == OpeEvent::Left || E == (OpeEvent::Left | OpeEvent::Shift); }
bool IsMove(std::int32_t E) { return E == 0 || E == OpeEvent::Shift; }

// The button of the current row is disabled, the other five enabled. An Except of -1 matches no
// index and so enables all six.
void EnableArcButtons(TMainLink& M, int Except) {
  for (int i = 0; i < 6; ++i)
    if (TShineSpeedButton* b = M.FindModeButton(ArcButtons[i])) b->setEnabled(i != Except);
}

// The copy count of the arc form: a whole number, 1 when it holds none.
std::int32_t CopyCount(const TFCadSub& Host) {
  // Zero and negative numbers pass through unchanged; CommitCircles still runs its loop once for
  // them.
  std::int32_t n = 1;
  if (const QWidget* w = Host.PanelControl(11, "SI_Arc_EB_AnyR"))
    if (!TryStrToInt(ControlText(w), n)) n = 1;
  return n;
}

int ComboIndex(const TFCadSub& Host, const char* Name) {
  const auto* c = qobject_cast<const QComboBox*>(Host.PanelControl(3, Name));
  // A missing combo box, no selection (-1) and the first entry all give 0.
  return c && c->currentIndex() > 0 ? c->currentIndex() : 0;
}

// The end-symbol codes, the first one always at the user's first point.
void PickArcEndSymbols(const TFCadSub& Host, bool Reversed, int& StartCode, int& EndCode) {
  // The arc's own start and end may run against the order of the clicks. When they do, the two
  // codes are swapped, so the symbol chosen first stays at the first clicked point.
  const int first = ComboIndex(Host, "CB_End1"), second = ComboIndex(Host, "CB_End2");
  StartCode = Reversed ? second : first;
  EndCode = Reversed ? first : second;
}
}  // namespace

const TPromptRows& CirclePrompts() {
  using S = TPromptCond;
  using namespace CircleStep;
  const char* const start = "円弧始点をマウスで指示してください。";
  const char* const centre = "円弧中心点をマウスで指示してください。";
  const char* const diameter = "直径確定点をマウスで指示してください。";
  const TPromptVariant row = TPromptVariant::ArcRow;
  // The number after the variant is the arc row. Within a step the texts with a condition stand
  // before the plain one. The table is static and so is built once, on the first call.
  static const TPromptRows rows = {
      {OpeSlot::Circle, row, 0, "円入力",
       {{FirstPoint, "円弧記入位置をマウスで指示してください。", S::FixedOn},
        {FirstPoint, "円弧始点マウスで指示してください。", S::DiameterDown},
        {FirstPoint, centre},
        {SecondPoint, diameter, S::DiameterDown},
        {SecondPoint, "半径確定点をマウスで指示してください。"}}},
      {OpeSlot::Circle, row, 1, "円入力",
       {{FirstPoint, start}, {SecondPoint, diameter}, {ThirdPoint, "円弧向きをマウスで指示してください。"}}},
      {OpeSlot::Circle, row, 2, "円入力",
       {{FirstPoint, centre},
        {SecondPoint, "円弧開始角度（半時計回り），直径確定点をマウスで指示してください。", S::DiameterDown},
        {SecondPoint, "円弧開始角度（半時計回り），半径確定点をマウスで指示してください。"},
        {ThirdPoint, "円弧終了角度確定点をマウスで指示してください。"}}},
      {OpeSlot::Circle, row, 3, "円入力",
       {{FirstPoint, start},
        {SecondPoint, "円弧終了点をマウスで指示してください。"},
        {ThirdPoint, "円弧通過点をマウスで指示してください。"}}},
      {OpeSlot::Circle, row, 4, "円入力",
       {{FirstPoint, start},
        {SecondPoint, "円弧通過点をマウスで指示してください。"},
        {ThirdPoint, "円弧終了点をマウスで指示してください。"}}},
      {OpeSlot::Circle, row, 5, "円入力", {{FirstPick, start}}},
  };
  return rows;
}

TCircleCommand::TCircleCommand(TFCadSub& Host) : TCadCommand(Host) {}
TCircleCommand::~TCircleCommand() = default;

void TCircleCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Circle);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiCircleInit(); };
  item->OnInput = [this](TQopeItem&) { QoiCircleInput(); };
  item->OnFinal = [this](TQopeItem&) { QoiCircleFinal(); };
  Host.ArcRowChosen = [this](int Row) { ArcRowChosen(Row); };
  // Typed coordinates enter through the same CirclePointInput as mouse clicks, so both run through
  // one step machine and share its state.
  TPointEntry& typed = Host.PointEntry();
  typed.FixedRadiusOn = [this](double& R) { return FixedRadiusOn(R); };
  typed.CirclePointInput = [this](const TCommandSnap& Snap) { CirclePointInput(Snap); };
}

// True for the tangent kind alone; the other five rows append their elements unflagged.
bool TCircleCommand::FlagsAppendedElement() const {
  return Host.Main.OpeType == OpeSlot::Circle && Host.Main.OpeSubMode == TangentSub;
}

bool TCircleCommand::ShowPanels(int Tag, int& BarWidth) {
  if (Tag != CircleTag) return false;
  const TPanelView s03(Host, 3), s04(Host, 4), s11(Host, 11);
  // End symbols belong to open arcs, rows 1 to 4. A full circle and a tangent circle have no ends.
  // ArcRowChosen applies the same rule when the row changes.
  if (Host.ArcRow != 0 && Host.ArcRow != 5) s03.Show({"Ge_Pnl_End"});
  if (Host.ArcRow == 0) Host.Panels().ShowFillControls();
  s04.Show({"GE_pnl_Zz1"});
  SetControlText(s04["LB_Zz1"], "中心");
  BarWidth = 730;
  s11.Show({"SG_ArcCom", "SC_Arc_BV_1", "SI_Arc_LB_1", "SI_Arc_LB_2", "SI_Arc_LB_3", "SI_Arc_LB_4", "SI_Arc_LB_5",
            "SI_Arc_LB_6", "SI_Arc_LB_7", "SI_Arc_LB_8", "SI_Arc_BV_1", "SI_Arc_BV_2", "SI_Arc_BV_3", "SI_Arc_BV_4",
            "SI_Arc_SW_R", "SI_Arc_EB_R", "SI_Arc_CB_RAngle", "SI_Arc_CB_RRatio", "SB_PMH_RotKkd", "SB_PMH_R",
            "SI_Arc_EB_AnyR", "SI_Arc_SB_RKiten"});
  return true;
}

// R is filled in even when the fixed radius is off, so callers must go by the return value. The
// write area's ratio turns the entered length into sheet units: 5000 at a ratio of 0.01 gives 50.
bool TCircleCommand::FixedRadiusOn(double& R) const {
  R = Host.Main.FixedRadius * Host.WriteAreaRatio();
  return Host.Main.FixedValueOn;
}

// Sets the angles to a whole turn. The second-step preview of rows 0 and 2 draws with these two
// values, so it shows a closed curve until a start angle has been picked.
void TCircleCommand::SC_Arc_RB_1Click() {
  Host.ArcStartAngle = 0;
  Host.ArcEndAngle = TwoPi;
}

void TCircleCommand::QoiCircleInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (!TangentFound) TangentFound = std::make_unique<TTangentCandidates>();
  d.InpData.FillPtn = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  for (int form : {3, 4, 11}) Host.Panels().EnsureSubPanel(form);
  Host.Panels().LendControls(3, {"Ge_Pnl_End"}, Host.Main.pnl_SubInp);
  Host.Panels().LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Host.Main.Pnl_SubInp2);
  Host.Panels().LendControls(11, {"SC_Arc_BV_1", "SG_ArcCom"}, Host.Main.Pnl_SubCmd);
  Host.Panels().LendControls(11,
               {"SI_Arc_LB_1", "SI_Arc_LB_2", "SI_Arc_LB_3", "SI_Arc_LB_4", "SI_Arc_LB_5", "SI_Arc_LB_6",
                "SI_Arc_LB_7", "SI_Arc_LB_8", "SI_Arc_BV_1", "SI_Arc_BV_2", "SI_Arc_BV_3", "SI_Arc_BV_4",
                "SI_Arc_SW_R", "SI_Arc_EB_R", "SI_Arc_CB_RAngle", "SI_Arc_CB_RRatio", "SB_PMH_RotKkd", "SB_PMH_R",
                "SI_Arc_EB_AnyR", "SI_Arc_SB_RKiten"},
               Host.Main.pnl_SubInp);
  Host.Panels().AttachFillPanel();
  Host.Panels().ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  Host.Zz1EnableChange(true);
  d.DragStartUsed = false;
  Host.Preview().SetDrawCursor(FirstCursor);
  // A sub-mode outside 5 to 10 is not one of this command's rows. The last one used is then
  // restored if the settings ask for it, otherwise the command starts at row 0.
  if (Host.Main.OpeSubMode < FirstSub || Host.Main.OpeSubMode > TangentSub) {
    Host.Main.OpeSubMode = DrawingSettings.KeepSubCommand ? CircleSubMode : FirstSub;
    EnableArcButtons(Host.Main, -1);
  }
  CircleSubMode = Host.Main.OpeSubMode;
  if (Host.Main.SubModePreset != 0) EnableArcButtons(Host.Main, -1);
  Host.ArcRow = Host.Main.OpeSubMode - FirstSub;
  if (auto* grid = dynamic_cast<TRadioGrid*>(Host.PanelControl(11, "SG_ArcCom"))) grid->SetRow(Host.ArcRow);
  EnableArcButtons(Host.Main, Host.ArcRow);
  if (Host.ArcRow == TangentRow) Host.Preview().SetDrawCursor(PickCursor);
  Host.ArcSlant = 0;
  SetControlText(Host.PanelControl(11, "SI_Arc_CB_RAngle"), "0");
  Host.ArcRatio = 1.0;
  Host.Main.FixedValueOn = false;
  Host.Main.InputConstraints.FixedAngleOn = false;
  Host.Main.InputConstraints.AngleStepOn = false;
  Host.Main.OpeType = OpeSlot::Circle;
  SetControlText(Host.PanelControl(11, "SI_Arc_CB_RAngle"), "0");
  SetControlText(Host.PanelControl(11, "SI_Arc_CB_RRatio"), "100");
  SetControlValue(Host.PanelControl(11, "SI_Arc_EB_R"), Host.Main.DefaultRadius);
  Host.Main.FixedRadius = Host.Main.DefaultRadius;
  // Each start begins with the fixed radius off, so the edit box and button that belong to it are
  // disabled below to match. The default radius is already loaded for when the switch is turned
  // on.
  if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(11, "SI_Arc_SW_R"))) sw->SetStateOn(false);
  Host.Main.FixedValueOn = false;
  for (const char* name : {"SI_Arc_EB_R", "SB_PMH_R"})
    if (QWidget* w = Host.PanelControl(11, name)) w->setEnabled(false);
  SetEditEnabledLook(Host.PanelControl(11, "SI_Arc_EB_R"), false);
  Host.StartDrawingCommand(OpeSlot::Circle);
  // The grid's own handler is used when there is one. Without the grid or its handler,
  // ArcRowChosen is called directly, so that the row, cursor and prompt are set up all the same.
  if (auto* grid = dynamic_cast<TRadioGrid*>(Host.PanelControl(11, "SG_ArcCom")); grid && grid->OnRowChanged)
    grid->OnRowChanged(*grid, Host.ArcRow);
  else ArcRowChosen(Host.ArcRow);
  SC_Arc_RB_1Click();
  d.ShowCurrentColor(Host.Main.IsLineColorOpe());
}

void TCircleCommand::ArcRowChosen(int Row) {
  // Sub-modes and button indexes are derived from the row, so a value outside 0 to 5 is dropped
  // before it changes any state.
  if (Row < 0 || Row > 5) return;
  SC_Arc_RB_1Click();
  Host.ArcRow = Row;
  // Row, main sub-mode and remembered sub-mode are kept in step here; QoiCircleInit reads the
  // remembered one back when the command starts again.
  Host.Main.OpeSubMode = std::uint8_t(Row + FirstSub);
  CircleSubMode = Host.Main.OpeSubMode;
  EnableArcButtons(Host.Main, Row);
  // Fill controls go with row 0 alone, the full circles. The other rows hide them one by one on
  // form 13.
  if (Row == 0) Host.Panels().ShowFillControls();
  else
    for (const char* name : {"CB_Ptn", "LB_Poly2", "BV_Poly1", "BV_Poly2", "CB_Alpha", "LB_Poly5", "BV_Poly3"})
      if (QWidget* w = Host.PanelControl(13, name)) w->hide();
  if (QWidget* end = Host.PanelControl(3, "Ge_Pnl_End")) end->setVisible(Row >= 1 && Row <= 4);
  Host.Preview().SetDrawCursor(Row == TangentRow ? PickCursor : FirstCursor);
  Host.ShowPrompt();
}

void TCircleCommand::QoiCircleInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (!TangentFound) TangentFound = std::make_unique<TTangentCandidates>();
  // The tangent kind picks elements rather than points, so its search is limited to points, lines,
  // arcs, circles and Bezier curves instead of the user's snap mask. It also skips the view test
  // that the point rows make below.
  if (Host.ArcRow == TangentRow) {
    const TSnapSet kinds = SnapBit(cStEP) | SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle) | SnapBit(cStBez);
    CircleTangentInput(Host.SnapSearch(kinds, false));
    return;
  }
  if (d.Input.View != 1) return;
  CirclePointInput(Host.SnapSearch(Host.Main.SnapMask, true));
}

// The step machine of rows 0 to 4. A move only previews, a left click stores a point and advances
// or commits, right click or Esc goes back one step. It needs an active drawing, since
// CurrentDrawing is used without a test. Radii and points here are in sheet units.
void TCircleCommand::CirclePointInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *Host.CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const int row = Host.ArcRow;
  const TPoint2D s{Snap.X, Snap.Y};
  double R = 0;
  const bool fixed = FixedRadiusOn(R);
  const double ratio = Host.ArcRatio, slant = Host.ArcSlant;
  // Diameter input applies to rows 0 and 2 and only to true circles: with any ratio other than 1
  // the button is ignored. It is worked out anew on every event, so pressing the button between
  // two clicks takes effect at once.
  Host.ArcDiameterDown = (row == 0 || row == 2) && ratio == 1.0 && ControlChecked(Host.PanelControl(11, "SI_Arc_SB_RKiten"));
  const bool diameter = Host.ArcDiameterDown;
  const TPoint2D& base = Host.Work.BasePoint;
  // The free radius of a cursor at P, seen from the first point.
  auto freeRadius = [&](const TPoint2D& P) {
    // With a ratio of 1 this is the plain distance. With ratio 0.5, no slant and a cursor 10
    // straight above the centre it gives 10 + 2 * (10 - 5) * 1 = 20; the short semi-axis is then
    // 10 and the ellipse passes through the cursor.
    return EllipseFreeRadius(Distance(base, P), Direction(base, P) * RadToDeg, slant * RadToDeg, ratio);
  };

  if (IsMove(e)) {
    // In the last step of a half circle the cursor just chooses a side, so its exact place needs
    // no mark.
    if (!(row == 1 && Host.Step == CircleStep::ThirdPoint))
      Host.Preview().PreviewCursorMark(Host.Preview().CursorCircleAt(s.X, s.Y), Snap);
    TXorShape b = Host.PreviewShape, c = Host.PreviewShape2;
    bool band = true;
    if (Host.Step == CircleStep::FirstPoint) {
      // Before the first click there is something to draw only when the size is already known,
      // which is a full circle with a fixed radius.
      band = row == 0 && fixed;
      if (band) b = ArcShape(s, R, 0, TwoPi, slant, ratio);
    } else if (Host.Step == CircleStep::SecondPoint) {
      TPoint2D p = s;
      // In row 1 the second point is the far end of the diameter, hence twice the radius.
      if (row == 1 && fixed) p = Towards(base, s, 2 * R);
      if (row == 0 || row == 2) {
        double r = 0;
        if (fixed) {
          // In diameter mode p lies 2R away and r becomes that whole length; it is halved when the
          // circle is drawn. With R = 50, p is 100 away and the circle has radius 50 about the
          // midpoint.
          p = Towards(base, s, diameter ? 2 * R : R);
          r = Distance(base, p);
        } else {
          r = freeRadius(p);
        }
        c = Segment(base, p);
        b = diameter ? ArcShape(MidPoint(base.X, base.Y, p.X, p.Y), r / 2, Host.ArcStartAngle, Host.ArcEndAngle, slant, ratio)
                     : ArcShape(base, r, Host.ArcStartAngle, Host.ArcEndAngle, slant, ratio);
      } else {
        b = Segment(base, p);
        c = TXorShape();
      }
    } else if (Host.Step == CircleStep::ThirdPoint) {
      TCircleArc arc;
      c = Segment(base, s);
      b = TXorShape();
      if (row == 1) {
        b = ArcShape(HalfCircleTowards(base, Host.Work.CursorPoint, s), ratio);
      } else if (row == 2) {
        const TPoint2D centre = Host.Work.AuxPoint;
        // The radius was fixed at the second click, so the cursor gives just a direction. For an
        // ellipse that direction is converted to the curve's parameter angle, which differs from
        // the seen angle off the axes.
        Host.ArcEndAngle = PickedEllipseAngle(Direction(centre, s), slant, ArcRadius, ratio);
        c = Segment(centre, s);
        b = ArcShape(centre, ArcRadius, Host.ArcStartAngle, Host.ArcEndAngle, slant, ratio);
      } else if (row == 3 && fixed) {
        // R is read again on every event, so a radius changed after the second click may no longer
        // span the two points. The command then falls back to the second step.
        if (!FixedRadiusArcNear(R, base, Host.Work.CursorPoint, s, arc)) {
          Beep();
          d.SetXorPreview(1, XorMode::Hide);
          Host.PreviewShape = Host.PreviewShape2 = TXorShape();
          Host.Step = CircleStep::SecondPoint;
          d.SetXorPreview(1, XorMode::Show);
          Host.Preview().SetDrawCursor(19);
          Host.ShowPrompt();
          return;
        }
        b = ArcShape(arc, 1.0);
      } else if (row == 3 ? ArcThroughPoints(base, s, Host.Work.CursorPoint, arc)
                          : ArcThroughPoints(base, Host.Work.CursorPoint, s, arc)) {
        // The click orders differ: row 3 takes start, end, through, so the cursor is the through
        // point; row 4 takes start, through, end, so it is the end. If the points give no arc, b
        // stays empty and only the line to the cursor is shown.
        b = ArcShape(arc, 1.0);
      }
    }
    if (band) Host.Preview().PreviewRubberPair(b, c, true);
    Host.ShowPrompt();
    return;
  }

  if (IsLeft(e) && Host.Step == CircleStep::FirstPoint) {
    // Centre and radius are both known at this click, so the circle is committed at once and the
    // second step is skipped.
    if (row == 0 && fixed && !diameter) {
      Host.Work.HitList = Snap.HitList;
      CommitCircles(s, R, 0, TwoPi, slant, ratio, false, false, true);
      return;
    }
    // XOR drawing is erased by drawing the same shape again, so the preview must be hidden before
    // its shapes or the step change, and shown only afterwards. The other transitions follow the
    // same order.
    d.SetXorPreview(1, XorMode::Hide);
    Host.Work.BasePoint = s;
    Host.FirstPoint = s;
    double ox = 0, oy = 0;
    // With the area's origin at 20 and a ratio of 0.01, a click at 70 is shown as 5000.
    AreaOrigin(d.WriteArea, ox, oy, d.Areas);
    // The first point in the write area's model units.
    SetControlValue(Host.PanelControl(4, "EB_Zz1X"), (s.X - ox) / Host.WriteAreaRatio());
    SetControlValue(Host.PanelControl(4, "EB_Zz1Y"), (s.Y - oy) / Host.WriteAreaRatio());
    Host.Work.HitList = Snap.HitList;
    Host.PreviewShape = Host.PreviewShape2 = TXorShape();
    Host.Step = CircleStep::SecondPoint;
    d.SetXorPreview(1, XorMode::Show);
    Host.Preview().SetDrawCursor(SecondCursor);
    Host.ShowPrompt();
    return;
  }

  if (IsLeft(e) && Host.Step == CircleStep::SecondPoint) {
    TPoint2D p = s;
    // In rows 0 to 2 a fixed radius moves the clicked point to the right distance. Rows 3 and 4
    // keep the point as clicked, because there it is a point of the arc itself.
    if (fixed && row <= 2) p = Towards(base, s, row == 1 || diameter ? 2 * R : R);
    if (Distance(base, p) < MinRadiusPoint) {
      Beep();
      return;
    }
    Host.Work.CursorPoint = p;
    Host.Work.HitList = Snap.HitList;
    // In diameter mode this is still the full diameter and is halved below. Rows 1 and 4, and row
    // 3 without a fixed radius, replace it at the third click.
    ArcRadius = fixed ? Distance(base, p) : freeRadius(s);
    if (row == 0) {
      if (diameter) CommitCircles(MidPoint(base.X, base.Y, p.X, p.Y), ArcRadius / 2, 0, TwoPi, slant, ratio, false,
                                  false, true);
      else CommitCircles(base, ArcRadius, 0, TwoPi, slant, ratio, false, false, true);
      return;
    }
    // Two points 120 apart cannot lie on a circle of radius 50. The test is made before the step
    // advances, so the user can click another end point. Only the yes or no counts here, so p also
    // serves as the side point.
    if (row == 3 && fixed) {
      TCircleArc probe;
      if (!FixedRadiusArcNear(R, base, p, p, probe)) {
        Beep();  // no arc of that radius joins the two points
        return;
      }
    }
    d.SetXorPreview(1, XorMode::Hide);
    if (row == 2) {
      // The first click was one end of the diameter, so the radius is halved and the centre moves
      // to the middle. The direction from base to p is the same as from the centre to p, so the
      // start angle still points at the clicked end.
      if (diameter) ArcRadius /= 2;
      Host.Work.AuxPoint = diameter ? MidPoint(base.X, base.Y, p.X, p.Y) : base;
      Host.ArcStartAngle = PickedEllipseAngle(Direction(base, p), slant, ArcRadius, ratio);
      // The sweep starts from nothing; the next move sets the end angle.
      Host.ArcEndAngle = Host.ArcStartAngle;
    }
    Host.Step = CircleStep::ThirdPoint;
    d.SetXorPreview(1, XorMode::Show);
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(ThirdCursor);
    return;
  }

  if (IsLeft(e) && Host.Step == CircleStep::ThirdPoint) {
    Host.Work.EndPoint = s;
    Host.Work.HitList = Snap.HitList;
    TCircleArc arc;
    if (row == 2) {
      const TPoint2D centre = Host.Work.AuxPoint;
      // The end angle is taken from the click itself, not from the last preview, so a typed point
      // works without a mouse move before it.
      Host.ArcEndAngle = PickedEllipseAngle(Direction(centre, s), slant, ArcRadius, ratio);
      CommitCircles(centre, ArcRadius, Host.ArcStartAngle, Host.ArcEndAngle, slant, ratio, false, true, false);
    } else if (row == 1) {
      // The same call as in the preview, so the half that was shown is the half that is added. The
      // slant runs along the diameter, and a ratio other than 1 makes it half an ellipse.
      arc = HalfCircleTowards(base, Host.Work.CursorPoint, s);
      ArcRadius = arc.Radius;
      CommitCircles(arc.Centre, arc.Radius, arc.Start, arc.End, arc.Slant, ratio, arc.Reversed, true, false);
    } else if (row == 3 && fixed) {
      if (FixedRadiusArcNear(R, base, Host.Work.CursorPoint, s, arc))
        CommitCircles(arc.Centre, arc.Radius, arc.Start, arc.End, 0, 1.0, arc.Reversed, true, false);
      else
        CommitCircles(base, 0, 0, 0, 0, 1.0, false, false, false);  // nothing added; the cycle ends
    } else if (row == 3 ? ArcThroughPoints(base, s, Host.Work.CursorPoint, arc)
                        : ArcThroughPoints(base, Host.Work.CursorPoint, s, arc)) {
      ArcRadius = arc.Radius;
      CommitCircles(arc.Centre, arc.Radius, arc.Start, arc.End, 0, 1.0, arc.Reversed, true, false);
    } else {
      // The step stays as it is, so the last point can be clicked again.
      Beep();  // the three points give no arc
    }
    return;
  }

  if (e == OpeEvent::Right || e == EscKey) {
    // At the first step there is nothing to take back, so the event is ignored here.
    if (Host.Step != CircleStep::SecondPoint && Host.Step != CircleStep::ThirdPoint) return;
    d.SetXorPreview(1, XorMode::Hide);
    // The angles may already hold a picked start; without the reset the second-step preview would
    // draw an arc instead of the closed curve.
    SC_Arc_RB_1Click();
    Host.PreviewShape = Host.PreviewShape2 = TXorShape();
    --Host.Step;
    d.SetXorPreview(1, XorMode::Show);
    Host.ShowPrompt();
    Host.Preview().SetDrawCursor(FirstCursor);
    return;
  }
  if (e == F2Key)
    if (auto* sw = dynamic_cast<TRxSwitch*>(Host.PanelControl(11, "SI_Arc_SW_R")); sw && sw->isEnabled())
      sw->SetStateOn(!sw->StateOn());
}

// Adds the curve and its concentric copies with one set of attributes, then returns the command to
// its first step. The point rows all finish here. Symbols asks for end symbols, Reversed says the
// arc runs against the click order, and FullCircle lets the fill opacity of the panel apply.
void TCircleCommand::CommitCircles(const TPoint2D& Centre, double Radius, double Start, double End, double Slant,
                             double Ratio, bool Reversed, bool Symbols, bool FullCircle) {
  TFCadMDI& d = *Host.CurrentDrawing;
  // The number the first new element will get, counting from 1. If the count is still below it
  // after the loop, nothing was added.
  const std::int32_t first = d.Elements.Count() + 1;
  TCadAttr attr = Host.InputAttrBlock();
  attr.FillBG = Host.Panels().HasGradient();
  // Clamping to 0 to 100 keeps the panel's value within a byte; open arcs take 100.
  attr.Alpha = std::uint8_t(FullCircle ? std::clamp(Host.Panels().GetFillAlpha(), 0, 100) : 100);
  int e1 = 0, e2 = 0;
  double s1 = 0, s2 = 0;
  if (Symbols) {
    PickArcEndSymbols(Host, Reversed, e1, e2);
    s1 = Host.Panels().GetStartMarkSize();
    s2 = Host.Panels().GetEndMarkSize();
  }
  const std::uint8_t scaleFix = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
  const std::int32_t n = CopyCount(Host);
  // A working copy of the last id; it is stored back after the loop.
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  d.SetXorPreview(1, XorMode::Hide);
  // The first keeps the full radius; the copies step inwards in equal parts.
  for (std::int32_t i = 0; i < std::max<std::int32_t>(n, 1); ++i) {
    // Radius 90 with a count of 3 gives 90, then 30, then 60. The first pass does not divide, so a
    // count of 0 does no harm.
    const double r = i == 0 ? Radius : Radius * i / n;
    // Written as a negation so that NaN is skipped along with zero and negative radii.
    if (!(r > 0)) continue;
    AddArcRec(true, id, scaleFix, Centre.X, Centre.Y, r, Slant, Ratio, Start, End, std::uint8_t(e1), std::uint8_t(e2),
              s1, s2, attr, d.Elements, d.Areas);
  }
  d.Ids.LastEntityId = std::int32_t(id);
  Host.PreviewShape = Host.PreviewShape2 = TXorShape();
  if (d.Elements.Count() >= first) {
    Host.CommitDrawnElement(first);
  } else {
    // Reached when each radius was refused, as with the radius 0 passed for a fixed-radius arc
    // that cannot be built.
    d.OpeUndo.Save();
    Host.RefreshLayerGrid();
  }
  // The angles go back to a whole turn for the next circle, since the command stays active and
  // waits for a new first point.
  SC_Arc_RB_1Click();
  Host.Step = CircleStep::FirstPoint;
  Host.ShowPrompt();
  Host.Preview().SetDrawCursor(FirstCursor);
}

void TCircleCommand::QoiCircleFinal() {
  if (Host.NoActiveDrawing()) return;
  Host.CurrentDrawing->SetXorPreview(1, 0);
  // Slant and ratio live in the shared host, so they are put back to a plain circle when the
  // command ends.
  Host.ArcSlant = 0.0;
  Host.ArcRatio = 1.0;
  Host.Panels().FocusDummy();
  Host.Panels().ReturnControls(3, {"Ge_Pnl_End"});
  Host.Panels().ReturnControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"});
  // From here on the calls undo the lending done in QoiCircleInit, form by form, and detach the
  // fill panel it attached.
  Host.Panels().ReturnControls(11, ArcControls);
  Host.Panels().DetachFillPanel();
  Host.ResetCommandState();
}
