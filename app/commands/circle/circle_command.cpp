// The circle, ellipse and arc command: full circles and ellipses from the centre (or a
// diameter), half circles on a diameter, arcs by centre and angles, by start, end and
// through point, by start, through and end point, each with its concentric copies; and
// circles touching picked elements (circle_tangent.cpp).
#include <QComboBox>
#include <algorithm>
#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/circle/circle_geometry.h"
#include "app/commands/preview/xor_shape_build.h"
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
constexpr std::uint8_t FirstSub = 5, TangentSub = 10, TangentRow = 5;
constexpr int FirstCursor = 13, SecondCursor = 14, ThirdCursor = 15, PickCursor = 18;
constexpr std::int32_t EscKey = OpeEvent::Key + 27, F2Key = OpeEvent::Key + 113;
constexpr double TwoPi = 2 * M_PI, RadToDeg = 180.0 / M_PI;
constexpr double MinRadiusPoint = 0.001;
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

TPoint2D Towards(const TPoint2D& From, const TPoint2D& To, double Length) {
  TPoint2D p;
  PolarPoint(From.X, From.Y, Direction(From, To), Length, p.X, p.Y);
  return p;
}

bool IsLeft(std::int32_t E) { return E == OpeEvent::Left || E == (OpeEvent::Left | OpeEvent::Shift); }
bool IsMove(std::int32_t E) { return E == 0 || E == OpeEvent::Shift; }

void EnableArcButtons(TMainLink& M, int Except) {
  for (int i = 0; i < 6; ++i)
    if (TShineSpeedButton* b = M.FindModeButton(ArcButtons[i])) b->setEnabled(i != Except);
}

// The copy count of the arc form: a whole number, 1 when it holds none.
std::int32_t CopyCount(const TFCadSub& Host) {
  std::int32_t n = 1;
  if (const QWidget* w = Host.PanelControl(11, "SI_Arc_EB_AnyR"))
    if (!TryStrToInt(ControlText(w), n)) n = 1;
  return n;
}

int ComboIndex(const TFCadSub& Host, const char* Name) {
  const auto* c = qobject_cast<const QComboBox*>(Host.PanelControl(3, Name));
  return c && c->currentIndex() > 0 ? c->currentIndex() : 0;
}

// The end-symbol codes, the first one always at the user's first point.
void PickArcEndSymbols(const TFCadSub& Host, bool Reversed, int& StartCode, int& EndCode) {
  const int first = ComboIndex(Host, "CB_End1"), second = ComboIndex(Host, "CB_End2");
  StartCode = Reversed ? second : first;
  EndCode = Reversed ? first : second;
}
}  // namespace

bool TFCadSub::FixedRadiusOn(double& R) const {
  R = Main.FixedRadius * WriteAreaRatio();
  return Main.FixedValueOn;
}

void TFCadSub::SC_Arc_RB_1Click() {
  ArcStartAngle = 0;
  ArcEndAngle = TwoPi;
}

void TFCadSub::QoiCircleInit() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (!TangentFound) TangentFound = std::make_unique<TTangentCandidates>();
  d.InpData.FillPtn = 0;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  for (int form : {3, 4, 11}) EnsureSubPanel(form);
  LendControls(3, {"Ge_Pnl_End"}, Main.pnl_SubInp);
  LendControls(4, {"GE_pnl_Zz1", "GE_pnl_Zz2"}, Main.Pnl_SubInp2);
  LendControls(11, {"SC_Arc_BV_1", "SG_ArcCom"}, Main.Pnl_SubCmd);
  LendControls(11,
               {"SI_Arc_LB_1", "SI_Arc_LB_2", "SI_Arc_LB_3", "SI_Arc_LB_4", "SI_Arc_LB_5", "SI_Arc_LB_6",
                "SI_Arc_LB_7", "SI_Arc_LB_8", "SI_Arc_BV_1", "SI_Arc_BV_2", "SI_Arc_BV_3", "SI_Arc_BV_4",
                "SI_Arc_SW_R", "SI_Arc_EB_R", "SI_Arc_CB_RAngle", "SI_Arc_CB_RRatio", "SB_PMH_RotKkd", "SB_PMH_R",
                "SI_Arc_EB_AnyR", "SI_Arc_SB_RKiten"},
               Main.pnl_SubInp);
  AttachFillPanel();
  ResetWorkLists();
  ApplyEditDecimals();
  d.PickedSegments.assign(3, TLine2D{});
  Zz1EnableChange(true);
  d.DragStartUsed = false;
  SetDrawCursor(FirstCursor);
  if (Main.OpeSubMode < FirstSub || Main.OpeSubMode > TangentSub) {
    Main.OpeSubMode = DrawingSettings.KeepSubCommand ? CircleSubMode : FirstSub;
    EnableArcButtons(Main, -1);
  }
  CircleSubMode = Main.OpeSubMode;
  if (Main.SubModePreset != 0) EnableArcButtons(Main, -1);
  ArcRow = Main.OpeSubMode - FirstSub;
  if (auto* grid = dynamic_cast<TRadioGrid*>(PanelControl(11, "SG_ArcCom"))) grid->SetRow(ArcRow);
  EnableArcButtons(Main, ArcRow);
  if (ArcRow == TangentRow) SetDrawCursor(PickCursor);
  ArcSlant = 0;
  SetControlText(PanelControl(11, "SI_Arc_CB_RAngle"), "0");
  ArcRatio = 1.0;
  Main.FixedValueOn = false;
  Main.InputConstraints.FixedAngleOn = false;
  Main.InputConstraints.AngleStepOn = false;
  Main.OpeType = OpeSlot::Circle;
  Step = 0;
  d.DrawSelectedAsNormal();
  d.ClearSelectFlags();
  CursorShape = PreviewShape = PreviewShape2 = TXorShape();
  Work.PreviewHidden = false;
  ShowPrompt();
  HideCommandPanels();
  SetControlText(PanelControl(11, "SI_Arc_CB_RAngle"), "0");
  SetControlText(PanelControl(11, "SI_Arc_CB_RRatio"), "100");
  SetControlValue(PanelControl(11, "SI_Arc_EB_R"), Main.DefaultRadius);
  Main.FixedRadius = Main.DefaultRadius;
  if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(11, "SI_Arc_SW_R"))) sw->SetStateOn(false);
  Main.FixedValueOn = false;
  for (const char* name : {"SI_Arc_EB_R", "SB_PMH_R"})
    if (QWidget* w = PanelControl(11, name)) w->setEnabled(false);
  SetEditEnabledLook(PanelControl(11, "SI_Arc_EB_R"), false);
  if (TQopeItem* item = Item(OpeSlot::Circle)) ShowCommandPanels(*item);
  if (auto* grid = dynamic_cast<TRadioGrid*>(PanelControl(11, "SG_ArcCom")); grid && grid->OnRowChanged)
    grid->OnRowChanged(*grid, ArcRow);
  else ArcRowChosen(ArcRow);
  SC_Arc_RB_1Click();
  d.ShowCurrentColor(Main.IsLineColorOpe());
}

void TFCadSub::ArcRowChosen(int Row) {
  if (Row < 0 || Row > 5) return;
  SC_Arc_RB_1Click();
  ArcRow = Row;
  Main.OpeSubMode = std::uint8_t(Row + FirstSub);
  CircleSubMode = Main.OpeSubMode;
  EnableArcButtons(Main, Row);
  if (Row == 0) ShowFillControls();
  else
    for (const char* name : {"CB_Ptn", "LB_Poly2", "BV_Poly1", "BV_Poly2", "CB_Alpha", "LB_Poly5", "BV_Poly3"})
      if (QWidget* w = PanelControl(13, name)) w->hide();
  if (QWidget* end = PanelControl(3, "Ge_Pnl_End")) end->setVisible(Row >= 1 && Row <= 4);
  SetDrawCursor(Row == TangentRow ? PickCursor : FirstCursor);
  ShowPrompt();
}

void TFCadSub::QoiCircleInput() {
  if (NoActiveDrawing()) return;
  TFCadMDI& d = *CurrentDrawing;
  if (!TangentFound) TangentFound = std::make_unique<TTangentCandidates>();
  if (ArcRow == TangentRow) {
    const TSnapSet kinds = SnapBit(cStEP) | SnapBit(cStLine) | SnapBit(cStArc) | SnapBit(cStCircle) | SnapBit(cStBez);
    CircleTangentInput(SnapSearch(kinds, false));
    return;
  }
  if (d.Input.View != 1) return;
  CirclePointInput(SnapSearch(Main.SnapMask, true));
}

void TFCadSub::CirclePointInput(const TCommandSnap& Snap) {
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t e = d.Input.Event;
  const int row = ArcRow;
  const TPoint2D s{Snap.X, Snap.Y};
  double R = 0;
  const bool fixed = FixedRadiusOn(R);
  const double ratio = ArcRatio, slant = ArcSlant;
  ArcDiameterDown = (row == 0 || row == 2) && ratio == 1.0 && ControlChecked(PanelControl(11, "SI_Arc_SB_RKiten"));
  const bool diameter = ArcDiameterDown;
  const TPoint2D& base = Work.BasePoint;
  // The free radius of a cursor at P, seen from the first point.
  auto freeRadius = [&](const TPoint2D& P) {
    return EllipseFreeRadius(Distance(base, P), Direction(base, P) * RadToDeg, slant * RadToDeg, ratio);
  };

  if (IsMove(e)) {
    if (!(row == 1 && Step == 2)) PreviewCursorMark(CursorCircleAt(s.X, s.Y), Snap);
    TXorShape b = PreviewShape, c = PreviewShape2;
    bool band = true;
    if (Step == 0) {
      band = row == 0 && fixed;
      if (band) b = ArcShape(s, R, 0, TwoPi, slant, ratio);
    } else if (Step == 1) {
      TPoint2D p = s;
      if (row == 1 && fixed) p = Towards(base, s, 2 * R);
      if (row == 0 || row == 2) {
        double r = 0;
        if (fixed) {
          p = Towards(base, s, diameter ? 2 * R : R);
          r = Distance(base, p);
        } else {
          r = freeRadius(p);
        }
        c = Segment(base, p);
        b = diameter ? ArcShape(MidPoint(base.X, base.Y, p.X, p.Y), r / 2, ArcStartAngle, ArcEndAngle, slant, ratio)
                     : ArcShape(base, r, ArcStartAngle, ArcEndAngle, slant, ratio);
      } else {
        b = Segment(base, p);
        c = TXorShape();
      }
    } else if (Step == 2) {
      TCircleArc arc;
      c = Segment(base, s);
      b = TXorShape();
      if (row == 1) {
        b = ArcShape(HalfCircleTowards(base, Work.CursorPoint, s), ratio);
      } else if (row == 2) {
        const TPoint2D centre = Work.AuxPoint;
        ArcEndAngle = PickedEllipseAngle(Direction(centre, s), slant, ArcRadius, ratio);
        c = Segment(centre, s);
        b = ArcShape(centre, ArcRadius, ArcStartAngle, ArcEndAngle, slant, ratio);
      } else if (row == 3 && fixed) {
        if (!FixedRadiusArcNear(R, base, Work.CursorPoint, s, arc)) {
          Beep();
          d.SetXorPreview(1, XorMode::Hide);
          PreviewShape = PreviewShape2 = TXorShape();
          Step = 1;
          d.SetXorPreview(1, XorMode::Show);
          SetDrawCursor(19);
          ShowPrompt();
          return;
        }
        b = ArcShape(arc, 1.0);
      } else if (row == 3 ? ArcThroughPoints(base, s, Work.CursorPoint, arc)
                          : ArcThroughPoints(base, Work.CursorPoint, s, arc)) {
        b = ArcShape(arc, 1.0);
      }
    }
    if (band) PreviewRubberPair(b, c, true);
    ShowPrompt();
    return;
  }

  if (IsLeft(e) && Step == 0) {
    if (row == 0 && fixed && !diameter) {
      Work.HitList = Snap.HitList;
      CommitCircles(s, R, 0, TwoPi, slant, ratio, false, false, true);
      return;
    }
    d.SetXorPreview(1, XorMode::Hide);
    Work.BasePoint = s;
    FirstPoint = s;
    double ox = 0, oy = 0;
    AreaOrigin(d.WriteArea, ox, oy, d.Areas);
    // The first point in the write area's model units.
    SetControlValue(PanelControl(4, "EB_Zz1X"), (s.X - ox) / WriteAreaRatio());
    SetControlValue(PanelControl(4, "EB_Zz1Y"), (s.Y - oy) / WriteAreaRatio());
    Work.HitList = Snap.HitList;
    PreviewShape = PreviewShape2 = TXorShape();
    Step = 1;
    d.SetXorPreview(1, XorMode::Show);
    SetDrawCursor(SecondCursor);
    ShowPrompt();
    return;
  }

  if (IsLeft(e) && Step == 1) {
    TPoint2D p = s;
    if (fixed && row <= 2) p = Towards(base, s, row == 1 || diameter ? 2 * R : R);
    if (Distance(base, p) < MinRadiusPoint) {
      Beep();
      return;
    }
    Work.CursorPoint = p;
    Work.HitList = Snap.HitList;
    ArcRadius = fixed ? Distance(base, p) : freeRadius(s);
    if (row == 0) {
      if (diameter) CommitCircles(MidPoint(base.X, base.Y, p.X, p.Y), ArcRadius / 2, 0, TwoPi, slant, ratio, false,
                                  false, true);
      else CommitCircles(base, ArcRadius, 0, TwoPi, slant, ratio, false, false, true);
      return;
    }
    if (row == 3 && fixed) {
      TCircleArc probe;
      if (!FixedRadiusArcNear(R, base, p, p, probe)) {
        Beep();  // no arc of that radius joins the two points
        return;
      }
    }
    d.SetXorPreview(1, XorMode::Hide);
    if (row == 2) {
      if (diameter) ArcRadius /= 2;
      Work.AuxPoint = diameter ? MidPoint(base.X, base.Y, p.X, p.Y) : base;
      ArcStartAngle = PickedEllipseAngle(Direction(base, p), slant, ArcRadius, ratio);
      ArcEndAngle = ArcStartAngle;
    }
    Step = 2;
    d.SetXorPreview(1, XorMode::Show);
    ShowPrompt();
    SetDrawCursor(ThirdCursor);
    return;
  }

  if (IsLeft(e) && Step == 2) {
    Work.EndPoint = s;
    Work.HitList = Snap.HitList;
    TCircleArc arc;
    if (row == 2) {
      const TPoint2D centre = Work.AuxPoint;
      ArcEndAngle = PickedEllipseAngle(Direction(centre, s), slant, ArcRadius, ratio);
      CommitCircles(centre, ArcRadius, ArcStartAngle, ArcEndAngle, slant, ratio, false, true, false);
    } else if (row == 1) {
      arc = HalfCircleTowards(base, Work.CursorPoint, s);
      ArcRadius = arc.Radius;
      CommitCircles(arc.Centre, arc.Radius, arc.Start, arc.End, arc.Slant, ratio, arc.Reversed, true, false);
    } else if (row == 3 && fixed) {
      if (FixedRadiusArcNear(R, base, Work.CursorPoint, s, arc))
        CommitCircles(arc.Centre, arc.Radius, arc.Start, arc.End, 0, 1.0, arc.Reversed, true, false);
      else
        CommitCircles(base, 0, 0, 0, 0, 1.0, false, false, false);  // nothing added; the cycle ends
    } else if (row == 3 ? ArcThroughPoints(base, s, Work.CursorPoint, arc)
                        : ArcThroughPoints(base, Work.CursorPoint, s, arc)) {
      ArcRadius = arc.Radius;
      CommitCircles(arc.Centre, arc.Radius, arc.Start, arc.End, 0, 1.0, arc.Reversed, true, false);
    } else {
      Beep();  // the three points give no arc
    }
    return;
  }

  if (e == OpeEvent::Right || e == EscKey) {
    if (Step != 1 && Step != 2) return;
    d.SetXorPreview(1, XorMode::Hide);
    SC_Arc_RB_1Click();
    PreviewShape = PreviewShape2 = TXorShape();
    --Step;
    d.SetXorPreview(1, XorMode::Show);
    ShowPrompt();
    SetDrawCursor(FirstCursor);
    return;
  }
  if (e == F2Key)
    if (auto* sw = dynamic_cast<TRxSwitch*>(PanelControl(11, "SI_Arc_SW_R")); sw && sw->isEnabled())
      sw->SetStateOn(!sw->StateOn());
}

void TFCadSub::CommitCircles(const TPoint2D& Centre, double Radius, double Start, double End, double Slant,
                             double Ratio, bool Reversed, bool Symbols, bool FullCircle) {
  TFCadMDI& d = *CurrentDrawing;
  const std::int32_t first = d.Elements.Count() + 1;
  TCadAttr attr = InputAttrBlock();
  attr.FillBG = HasGradient();
  attr.Alpha = std::uint8_t(FullCircle ? std::clamp(GetFillAlpha(), 0, 100) : 100);
  int e1 = 0, e2 = 0;
  double s1 = 0, s2 = 0;
  if (Symbols) {
    PickArcEndSymbols(*this, Reversed, e1, e2);
    s1 = GetStartMarkSize();
    s2 = GetEndMarkSize();
  }
  const std::uint8_t scaleFix = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
  const std::int32_t n = CopyCount(*this);
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  d.SetXorPreview(1, XorMode::Hide);
  // The first keeps the full radius; the copies step inwards in equal parts.
  for (std::int32_t i = 0; i < std::max<std::int32_t>(n, 1); ++i) {
    const double r = i == 0 ? Radius : Radius * i / n;
    if (!(r > 0)) continue;
    AddArcRec(true, id, scaleFix, Centre.X, Centre.Y, r, Slant, Ratio, Start, End, std::uint8_t(e1), std::uint8_t(e2),
              s1, s2, attr, d.Elements, d.Areas);
  }
  d.Ids.LastEntityId = std::int32_t(id);
  PreviewShape = PreviewShape2 = TXorShape();
  if (d.Elements.Count() >= first) {
    CommitDrawnElement(first);
  } else {
    d.OpeUndo.Save();
    RefreshLayerGrid();
  }
  SC_Arc_RB_1Click();
  Step = 0;
  ShowPrompt();
  SetDrawCursor(FirstCursor);
}
