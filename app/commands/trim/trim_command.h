#pragma once
// The trim and extend command. Free end: an end of a line or arc is picked and moved to
// where the next click shows, the other end staying. To a reference: a reference line,
// arc or circle is picked, then any number of targets, each cut at or lengthened to its
// crossing with the reference on the side that was clicked.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

// What the trim and extend command waits for.
namespace TrimStep {
enum : std::uint8_t {
  Pick = 0,    // the end to move, or the reference
  Target = 1,  // where the end goes, or the next element to cut or lengthen
};
}

class TTrimCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  // Target (1-based) cut at, or lengthened to, its crossing with Ref, keeping the side of
  // the sheet point (X, Y); Dist lengthens it further (element units). Each element is
  // read in its own area.
  void TrimExtendToReference(std::int32_t Ref, std::int32_t Target, double X, double Y, double Dist);
  void QoiTrimStretchInit();
  void QoiTrimStretchInput();
  void QoiTrimStretchFinal();
  void SG_TsRadioClick(int Entry);

  // The free end's state: the end that stays, the arc's angles as edited, its rotation
  // and axis ratio.
  TPoint2D TrimFixedPoint;
  double TrimAngleA = 0, TrimAngleB = 0, TrimSlant = 0, TrimRatio = 1;
  bool TrimGridLoading = false;
};

const TPromptRows& TrimPrompts();
