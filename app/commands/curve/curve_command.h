#pragma once
// The curve command: Bezier curves anchor by anchor with dragged handles, natural
// splines through clicked points, B-splines of clicked control points and freehand
// strokes smoothed into a spline, open or closed.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/curve/curve_work.h"
#include "app/commands/prompt_rows.h"
#include "model/records/cad_arrays.h"

class QMenu;

// What the curve command waits for.
namespace CurveStep {
enum : std::uint8_t {
  Anchor = 0,  // the next anchor or point, or the start of a stroke
  Drag = 1,    // the dragged handle of an anchor, the next point of a curve under way or the stroke's end
};
}

class TCurveCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiCurveInit();
  void QoiCurveInput();
  void QoiCurveFinal();
  // The curve through (natural spline) or of (B-spline) the entered points into Recs;
  // AppendClose lets a closed curve take its first point again at the end.
  void BuildThroughCurve(bool AppendClose, std::int32_t& Count, TAry_CadRec& Recs);
  void BuildControlCurve(bool AppendClose, std::int32_t& Count, TAry_CadRec& Recs);
  void AddCurvePoint(double X, double Y);
  void CommitCurve();
  void FinishFreehandCurve();
  void PMK_Curve_OkClick();
  void PMK_Curve_CancelClick();
  void PMK_Curve_AllCancelClick();
  // The fill form's curve kind grid and its closing box.
  void CurveRowChosen(int Row);
  void CHB_CCloseClick();

  TCurveWork Curve;
  QMenu* PM_Curve = nullptr;  // confirm, take back one point, take back all (owned by the host)
};

const TPromptRows& CurvePrompts();
