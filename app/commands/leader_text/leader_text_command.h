#pragma once
// The leader text command: a click fixes the leader's start, the next its bend point,
// where the multi-line text box opens; once the text is typed the shoulder and the text
// follow the cursor sideways and the last click adds the leader with its end symbol,
// the shoulder and the text (or the text in a balloon) as one undo generation.

#include <cstdint>
#include <string>

#include "app/commands/cad_command.h"
#include "app/commands/command_codes.h"
#include "app/commands/preview/preview_steps.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

// Start waits for the leader's start, Bend for its bend point, Place for the text
// position once the text is typed, Typing while the box takes the text, AngleReference
// for the line the fixed angle is taken from.
namespace LeaderTextStep {
enum : std::uint8_t {
  Start = 0, Bend = 1, Place = PreviewStep::LeaderTextPlace, Typing = 5, AngleReference = cStepAngleRef
};
}

// What the leader keeps between events; its start is the work base point (a typed start
// point lands there too).
struct TLeaderWork {
  TPoint2D E, T;                // bend point, text position (shoulder end or balloon centre)
  TPoint2D TextAt;              // the previewed text's base point
  std::uint8_t TextBase = 3;    // its base-point type (3 or 9 on a shoulder, 5 in a balloon)
  double Sizes[3] = {3, 3, 0};  // height, width, spacing the preview shows the text in
  std::string Font;             // the face of the text type the preview shows
  TPoint2D BoxAt;               // where the text box was opened (the bend point)
};

class TLeaderTextCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;
  void GatherPreview(TPreviewCommand& C) const override;
  bool DrawPreviewStage(TPreviewStage Stage, TPreviewFrame& F, std::int32_t Mode) override;

  void QoiText2Init();
  void QoiText2Input();
  void QoiText2Final();
  // The leader's bend point E taken at step Bend (a click, or the typed end point): E
  // equal to the start beeps (without balloon); else the box opens at E, or, with the
  // text already typed, the text position is asked with the cursor at (X, Y).
  void TakeLeaderBendPoint(const TPoint2D& E, double X, double Y);
  // The leader, its shoulder (or balloon) and its text for the text position at the
  // sheet point (X, Y); one undo generation.
  void CommitLeaderText(double X, double Y);
  // The preview of the leader for the cursor at (X, Y) while the text position is
  // asked: hidden, changed and shown again only when something differs.
  void PreviewLeaderPlacement(double X, double Y);
  void OpenLeaderTextBox();

  TLeaderWork Leader;
};

const TPromptRows& LeaderTextPrompts();
