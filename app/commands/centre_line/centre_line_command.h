#pragma once
// The centre line command: line A, then line B, then the start and the end of the line
// midway between them, both held on that line.

#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// What the centre line command waits for.
namespace CentreStep {
enum : std::uint8_t {
  LineA = 0,  // the first of the two lines
  LineB = 1,  // the second
  Start = 2,  // the start of the centre line
  End = 3,    // its end
};
}

class TCentreLineCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiCenterLineInit();
  void QoiCenterLineInput();
  void QoiCenterLineFinal();

  std::uint8_t CentreAreaA = 0, CentreAreaB = 0;  // the drawing areas of lines A and B
};

const TPromptRows& CentreLinePrompts();
