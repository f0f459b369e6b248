#pragma once
// The hatch command: its boundary picked element by element (or one circle), confirmed,
// then filled by the hatch panel's generator with the pattern chosen there.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/hatch/hatch_work.h"
#include "app/commands/prompt_rows.h"

struct TCommandSnap;

class THatchCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiHatchInit();
  void QoiHatchInput();
  void QoiHatchFinal();
  // Forgets the picked boundary (Esc, an undo or redo under it) and picks anew.
  void DropHatchBoundary();
  // The boundary pick (step Pick or Confirmed by the sub-mode, BasePoint while the
  // base-point button is down).
  void StartHatchPick();
  // The boundary is confirmed: step Confirmed and the pattern controls ("ハッチ枠確定").
  void ConfirmHatchBoundary();
  // Joins Recs[I1] (earlier) and Recs[I2] (later) at their junction, their geometry
  // read from Src[J1] and Src[J2] in sheet coordinates; Prev and Cur are where they
  // were picked.
  void TraceHatchBoundary(std::int32_t I1, std::int32_t I2, std::int32_t J1, std::int32_t J2, TAry_CadRec& Recs,
                          const TAry_CadRec& Src, double PrevX, double PrevY, double CurX, double CurY);

  THatchWork State;

private:
  // The step the boundary pick waits in, by the sub-mode and the base-point button.
  std::uint8_t PickStep() const;
  void ForgetBoundary();
  void EnableOk(bool On);
  void EnableAuto();
  void AddBoundaryElement(const TCadRec& Picked, std::int32_t ElementIndex);
  void PickBoundaryElement(const TCommandSnap& Snap);
  void StepBackBoundary();
};

const TPromptRows& HatchPrompts();
