#pragma once
// The division command: a line, arc or circle is picked, then the start and the end of
// a stretch on it; point elements are placed at both ends and between them so that the
// stretch falls into equal parts. Between the two points a picked arc or circle is held
// split at the start (the stretch runs on from there), and made whole again at the end.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "model/records/cad_rec.h"

// What the division command waits for.
namespace DivisionStep {
enum : std::uint8_t {
  Pick = 0,   // the element to divide
  Start = 1,  // the start of the stretch
  End = 2,    // the end of the stretch
};
}

class TDivisionCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiDivisionInit();
  void QoiDivisionInput();
  void QoiDivisionFinal();
  // The picked arc or circle whole again (it is held split between the start and the
  // end of the stretch); the command back at step 0.
  void RestoreSplitElements(bool RecordUndo);
  struct TDivisionState {
    std::int32_t SplitIndex = 0;     // the arc or circle held split, 0 none
    std::int32_t TempIndex = 0;      // the temporary arc appended for the split
    TCadRec Saved;                   // the element as it was before the split
    std::uint32_t TempHandle = 0;
  } DivisionCmd;
};

const TPromptRows& DivisionPrompts();
