/*
 * Places a north arrow at a clicked point: a circle, the lines of the chosen pattern and a letter
 * beyond the tip. Moves only refresh the preview; a left click hands the snapped point to
 * PlaceCompassMark, which asks the dialog and then adds the parts. The geometry is worked out for
 * an arrow pointing straight up and then turned about the centre by Angle - 90 degrees, so one set
 * of formulas serves each direction. The dialog's values are kept per drawing identity.
 */
#include "app/commands/compass/compass_command.h"

#include <unordered_map>

#include "app/commands/cad_sub.h"
#include "app/commands/dialog_launchers.h"
#include "app/commands/preview/preview_host.h"
#include "app/commands/work/command_panels.h"
#include "app/window/cad_mdi.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/environment/main_settings.h"

namespace {

constexpr long double CompassDegToRad = PiExt / 180;
const char* const CompassLetter = "Ｎ";
const char* const CompassFace = "ＭＳ ゴシック";
constexpr std::uint8_t CentreBase = 5;
constexpr int PickPlaceCursor = 8;

// The point (X, Y) of the arrow drawn pointing up, turned about C for Angle.
struct TCompassTurn {
  TPoint2D C;
  long double Turn;
  TPoint2D operator()(double X, double Y) const {
    TPoint2D p;
    RotatePoint(X, Y, C.X, C.Y, Turn, p.X, p.Y);
    return p;
  }
};

// The north arrow's angle (degrees, 90 up the sheet), diameter (millimetres) and
// pattern, kept for each drawing window between uses (window identities are never
// given twice in a run).
struct TCompassMarkSettings {
  double Angle = 90;
  double Diameter = 15;
  std::uint8_t Kind = 1;
};

TCompassMarkSettings& CompassSettingsOf(const TFCadMDI& D) {
  static std::unordered_map<std::int64_t, TCompassMarkSettings> settings;
  // The first use for a drawing inserts a row with the defaults above. References to unordered_map
  // elements stay valid when other rows are added, so the caller may hold this one while the
  // dialog is open.
  return settings[D.Identity];
}

}  // namespace

const TPromptRows& CompassPrompts() {
  static const TPromptRows rows = {
      {OpeSlot::Compass, TPromptVariant::None, 0, "方位記号挿入", {{kAnyStep, "方位記号挿入位置をマウスで指示してください"}}},
  };
  return rows;
}

void TCompassCommand::Bind() {
  TQopeItem* item = Host.Item(OpeSlot::Compass);
  if (!item) return;
  item->OnInit = [this](TQopeItem&) { QoiCompassMarkInit(); };
  item->OnInput = [this](TQopeItem&) { QoiCompassMarkInput(); };
}

void TCompassCommand::QoiCompassMarkInit() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  if (d.DrawArea) d.DrawArea->QPDragDraw = false;
  Host.Panels().ApplyEditDecimals();
  Host.Main.OpeSubMode = 0;
  Host.Preview().SetDrawCursor(PickPlaceCursor);
  Host.StartDrawingCommand(OpeSlot::Compass);
}

void TCompassCommand::PlaceCompassMark(TFCadMDI& d, double CX, double CY) {
  TCompassMarkSettings& s = CompassSettingsOf(d);
  double angle = s.Angle, diameter = s.Diameter;
  std::uint8_t kind = s.Kind;
  // The dialog gets copies, so returning here on cancel leaves the kept settings and the id
  // counters as they were.
  if (!ExecCompassDialog(angle, diameter, kind)) return;
  s.Angle = angle, s.Diameter = diameter, s.Kind = kind;
  const TPoint2D c{CX, CY};
  TCadAttr attr = Host.InputAttrBlock();
  attr.Group = ++d.Ids.LastGroupId;
  // One running id passes through the builder calls below and goes back to the drawing after the
  // last of them.
  std::uint32_t id = std::uint32_t(d.Ids.LastEntityId);
  const std::uint8_t fixed = DrawingSettings.LineEndSizeScaleFixed ? 1 : 0;
  AddArcRec(true, id, fixed, CX, CY, diameter / 2, 0, 1.0, 0, double(2 * PiExt), 0, 0, 0, 0, attr, d.Elements,
            d.Areas);
  for (const TLine2D& l : CompassArrowLines(c, diameter, angle, kind))
    AddLineRec(true, id, fixed, l.P1.X, l.P1.Y, l.P2.X, l.P2.Y, 0, 0, 0, 0, attr, d.Elements, d.Areas);
  const TIni_MojiSyu& style = d.DrawData.TextStyles[1];
  const TPoint2D n = CompassLetterPoint(c, diameter, angle);
  TCadAttr textAttr = attr;
  // Only the letter takes the gradient setting; the circle and the lines were added with attr as
  // it was.
  textAttr.FillBG = Host.Panels().HasGradient();
  // The text needs the paint box; without one the circle and the lines are still placed.
  if (d.DrawArea)
    AddTextRec(*d.DrawArea, true, id, n.X, n.Y, double((angle - 90) * CompassDegToRad), CentreBase, 1, style.Height,
               style.Width, style.Spacing, style.FontName.empty() ? CompassFace : style.FontName, CompassLetter, 0, 1,
               1.0, 1.0, 1.0, false, false, false, textAttr, d.Elements, d.Pool, d.Areas);
  d.Ids.LastEntityId = std::int32_t(id);
  d.ClearSelectFlags();
  d.CalcSelectionBox();
  d.InvalidateElementIndex();
  d.OpeUndo.Save();
  d.RepaintViews();
  Host.RefreshLayerGrid();
}

void TCompassCommand::QoiCompassMarkInput() {
  if (Host.NoActiveDrawing()) return;
  TFCadMDI& d = *Host.CurrentDrawing;
  const TCommandSnap snap = Host.SnapSearch(Host.Main.SnapMask, true);
  if (d.Input.View != 1) return;
  switch (d.Input.Event) {
    case 0:
    case OpeEvent::Shift:
      Host.Preview().PreviewMarkWithHits(Host.Preview().CursorCircleAt(snap.X, snap.Y), snap);
      return;
    case OpeEvent::Left:
    case OpeEvent::Left | OpeEvent::Shift:
      if (Host.Step != CompassStep::Place) return;
      // The preview is taken down and its shape emptied before the dialog can open over it.
      d.SetXorPreview(1, XorMode::Hide);
      Host.CursorShape = TXorShape();
      PlaceCompassMark(d, snap.X, snap.Y);
      return;
    default: return;
  }
}

std::vector<TLine2D> CompassArrowLines(const TPoint2D& C, double D, double Angle, std::uint8_t Kind) {
  const TCompassTurn rot{C, (Angle - 90) * CompassDegToRad};
  const double cx = C.X, cy = C.Y;
  std::vector<TLine2D> out;
  const auto line = [&out](const TPoint2D& A, const TPoint2D& B) { out.push_back(TLine2D{A, B}); };
  if (Kind == 1) {
    // With D = 15, C at (0, 0) and Angle 90 the corners are (0, 7.5), (1.25, 0), (0, -7.5) and
    // (-1.25, 0).
    const TPoint2D p1 = rot(cx, cy + D / 2), p2 = rot(cx + D / 12, cy), p3 = rot(cx, cy - D / 2),
                   p4 = rot(cx - D / 12, cy);
    line(p1, p2), line(p2, p3), line(p3, p4), line(p4, p1), line(p1, p3), line(p2, p4);
    // Two short bars across the tip.
    line(rot(cx + D / 2 / 31, cy + 0.4 * D), rot(cx - D / 2 / 31, cy + 0.4 * D));
    // At this height the needle is D / 48 wide on each side of its axis, so the bar reaches
    // exactly from edge to edge: 0.3125 each way for D = 15.
    line(rot(cx + D / 2 / 24, cy + 0.375 * D), rot(cx - D / 2 / 24, cy + 0.375 * D));
  } else if (Kind == 2) {
    // For D = 15 the tip is 7.5 up, the tails 3 aside and 6.75 down, the notch 4.5 down. The tails
    // lie about 0.49 D from the centre, just inside the circle.
    const TPoint2D p1 = rot(cx, cy + D / 2), p2 = rot(cx + D / 5, cy - 0.45 * D), p3 = rot(cx, cy - 0.3 * D),
                   p4 = rot(cx - D / 5, cy - 0.45 * D);
    line(p1, p2), line(p2, p3), line(p3, p4), line(p4, p1);
  }
  return out;
}

TPoint2D CompassLetterPoint(const TPoint2D& C, double D, double Angle) {
  // This is D / 4 outside the circle: for D = 15 the letter stands 11.25 from the centre, the
  // radius being 7.5.
  return TCompassTurn{C, (Angle - 90) * CompassDegToRad}(C.X, C.Y + 3 * D / 4);
}
