// The leader text command's share of the shared preview: the end symbol at the
// leader's start once the start is fixed, and while the text is placed the shoulder
// with the text on its far end, or the balloon with the text in its centre and the
// line from the bend point to the balloon. They are drawn from the values the command
// keeps for its preview, so that they lie where the placed elements will.
#include <QComboBox>
#include <cmath>
#include <cstdlib>

#include "app/commands/cad_sub.h"
#include "app/commands/command_codes.h"
#include "app/commands/leader_text/leader_text.h"
#include "app/commands/leader_text/leader_text_command.h"
#include "app/commands/preview/command_figures.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/preview_pen.h"
#include "app/commands/preview/text_preview.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/panels/panel_values.h"
#include "app/window/main_link.h"
#include "app/window/operation_slot.h"
#include "app/window/render/render_shared.h"
#include "components/view/qpaint_box.h"
#include "foundation/geometry2d.h"
#include "model/geometry/paint_box_view.h"
#include "model/painting/line_end_shapes.h"
#include "model/text/text_paint.h"
#include "platform/canvas.h"

namespace {

// The control's text as a positive number, else Fallback.
double PositiveValueOr(const QWidget* W, double Fallback) {
  const std::string text = ControlText(W);
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return end != text.c_str() && std::isfinite(v) && v > 0 && v < 1e4 ? v : Fallback;
}

void DrawLeaderText(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  if (c.LeaderText.empty()) return;
  const std::int32_t colour = XorColor(F.Settings.Background, F.Settings.InputColor);
  DrawXorPreviewText(F, c.LeaderText, c.LeaderFont, c.LeaderSizes, colour, c.LeaderTextAt,
                     [](TTextPaintValues& V, const TPreviewCommand& C) { V.Posi = C.LeaderTextBase; });
}

void DrawLeaderFigures(TPreviewFrame& F) {
  const TPreviewCommand& c = F.Command;
  if (c.Step == LeaderTextStep::Start) return;
  double sx, sy, ex, ey;
  ShapeEndPoints(F.State.PreviewShape, sx, sy, ex, ey);
  if (c.LeaderEndKind != 0) {
    // As the line's painter draws its start symbol: against the line's direction.
    const std::int32_t colour = XorColor(F.Settings.Background, F.Settings.InputColor);
    SetPlainXorPen(F, colour, 2);
    const TPoint2D& p = F.State.FirstPoint;
    F.TouchWorld(p.X - c.LeaderEndSize, p.Y - c.LeaderEndSize, p.X + c.LeaderEndSize, p.Y + c.LeaderEndSize, 4);
    const double dir = double(GetLineAngle(sx, sy, ex, ey));
    DrawEndShape(F.Canvas, RenderShared().Path, false, F.Box, p.X, p.Y, dir - M_PI, c.LeaderEndSize, colour, colour,
                 c.LeaderEndKind, 2, pmXor);
  }
  if (c.Step != LeaderTextStep::Place) return;
  SetRubberBandPen(F);
  const TXorShape& shoulder = F.State.PreviewShape2;
  if (c.Balloon) {
    double x1, y1, x2, y2;
    ShapeEndPoints(shoulder, x1, y1, x2, y2);
    const double r = c.BalloonRadius;
    TPoint2D join;
    if (BalloonJoinPoint({x1, y1}, {x2, y2}, r, join)) DrawSegment(F, x1, y1, join.X, join.Y);
    TXorShape circle;
    SetXorShape(kXorShapeArc, circle, x2, y2, 0, r, 0, 1, 0, 2 * M_PI);
    DrawShapePlain(F, circle);
  } else {
    DrawShapePlain(F, shoulder);
  }
  DrawLeaderText(F);
}

}  // namespace

void TLeaderTextCommand::GatherPreview(TPreviewCommand& C) const {
  if (C.OpeType != OpeSlot::LeaderText) return;
  const auto* kind = qobject_cast<const QComboBox*>(Host.PanelControl(8, "CB_Text2_End1"));
  C.LeaderEndKind = std::uint8_t(kind && kind->currentIndex() > 0 ? kind->currentIndex() : 0);
  C.LeaderEndSize = PositiveValueOr(Host.PanelControl(8, "CB_Text2_EndSize1"), 3.0);
  C.BalloonRadius = Host.Main.BalloonRadius;
  C.LeaderText = Host.PreviewText;
  C.LeaderTextAt = Leader.TextAt;
  C.LeaderTextBase = Leader.TextBase;
  for (int k = 0; k < 3; ++k) C.LeaderSizes[k] = Leader.Sizes[k];
  C.LeaderFont = Leader.Font;
}

bool TLeaderTextCommand::DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t) {
  if (F.Command.OpeType != OpeSlot::LeaderText) return false;
  // The typing step has a drag step's number, but nothing follows the cursor.
  if (Stage == TPreviewStage::DraggedElements) return true;
  if (Stage != TPreviewStage::Figures) return false;
  DrawLeaderFigures(F);
  return true;
}
