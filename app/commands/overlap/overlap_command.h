#pragma once
// The duplicate removal ("重複線処理実行"): after the criteria dialog, the duplicates
// among the elements selected with value 1 are found while a progress window can stop
// the run, and removed in one undo generation. The operation item of the duplicate
// removal only prepares the drawing window for it.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// The duplicate removal waits at its one step for the button of the selection bar.
namespace OverlapStep {
enum : std::uint8_t { Wait = 0 };
}

class TOverlapCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiOverlapInit();
  // "重複線処理実行": the duplicates among the selected elements removed.
  void SI_Select_SB_OverlapClick();
};

const TPromptRows& OverlapPrompts();
