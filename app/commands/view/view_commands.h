#pragma once
// The view pan (slot 32) and the origin change (slot 42) of the command host.

#include <QPointer>
#include <cstdint>

#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"
#include "foundation/geometry_types.h"

class QMenu;
class TFCadMDI;

// What the view pan waits for: the press of a drag, or the moves of the drag under way.
namespace ViewMoveStep {
enum : std::uint8_t {
  Press = 0,
  Drag = 1,
};
}

// The origin change stays at its one step: each click moves the origin.
namespace OriginStep {
enum : std::uint8_t { Place = 0 };
}

class TViewCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;

  void QoiViewMoveInit();
  void QoiViewMoveInput();
  void QoiViewMoveFinal();
  void QoiStPointInit();
  void QoiStPointInput();
  void QoiStPointFinal();
  // "原点数値指定" of the origin change's popup: the write area's origin (or the
  // drawing's) typed in the origin dialog, absolute on the sheet or relative to where it is.
  void OriginByNumbers();

private:
  // The origin of the write area (or the drawing's) to the sheet point (X, Y).
  void MoveOriginTo(TFCadMDI& D, double X, double Y);
  // The origin change's right-click popup, made on first use.
  QMenu& OriginPopup();

  TPoint2D LastDragPoint;  // where the last pan move left the pointer
  QPointer<QMenu> OriginMenu;
};

const TPromptRows& ViewPrompts();
