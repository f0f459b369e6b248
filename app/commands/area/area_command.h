#pragma once
// The drawing-area commands (slots 17..21): adding an area by two corners (the
// rectangle command's input), resizing and moving an area by its grips or its inside,
// deleting an area with its elements, and lining an area up with a parallel line of
// another area.

#include <cstdint>

#include "app/commands/area/area_grips.h"
#include "app/commands/cad_command.h"
#include "app/commands/prompt_rows.h"

// What the resize and move commands wait for: a press on a grip or an area, the drag
// under way, or (an area taken by a click) the click that puts it down.
namespace AreaStep {
enum : std::uint8_t {
  Hover = 0,
  Drag = 1,
  Held = 2,
};
}

// What the alignment waits for: the reference line, then the parallel line of another area.
namespace AreaSortStep {
enum : std::uint8_t {
  Reference = 0,
  Align = 1,
};
}

// The two corners of a new area, which the rectangle input steps through.
namespace AreaAddStep {
enum : std::uint8_t {
  FirstCorner = 0,
  SecondCorner = 1,
};
}

class TAreaCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  std::int32_t AreaIndex = 0;   // the area the resize or move command holds; 0 none
  std::uint8_t AreaHandle = 0;  // what of it: 1..8 a grip, 9 the whole area
  bool AreaFrameShown = false;  // AreaFrame holds the rectangle shown in this edit
  // The alignment's reference line: its element and its area (0 none).
  std::int32_t AlignRefRec = 0, AlignRefArea = 0;

  void StartAreaCommand(int Slot);
  void QoiAreaResizeInit();
  void QoiAreaMoveInit();
  void QoiAreaDeleteInit();
  void QoiAreaSortInit();
  void QoiAreaAddInit();
  void QoiAreaResizeInput();
  void QoiAreaDeleteInput();
  void QoiAreaSortInput();
  void QoiAreaResizeFinal();
  void QoiAreaAddFinal();
  // OnDrawX of the resize and move items (on the drawing area) and of the delete item
  // (in every view).
  void QoiAreaResizeDrawX(std::int32_t aMode);
  void QoiAreaDeleteDrawX(std::int32_t aMode);
  // The visible area holding the sheet point (the highest number), 0 for none.
  std::int32_t AreaAtPoint(double X, double Y);
  void GetAreaRect(std::int32_t Area, double& X1, double& Y1, double& X2, double& Y2);
  // A new area spanning two corners with the area-add panel's scale and name.
  void AddArea(double X1, double Y1, double X2, double Y2);
  // Area Area with its elements; the caller sets the write area, undo and repaint.
  void DeleteArea(std::int32_t Area);
  void ApplyAreaEdit();

private:
  // The grip index of the resize and move commands, kept between mouse moves. It checks
  // the areas it was built from on every search, so one serves every drawing and
  // outlives any edit.
  TAreaGripIndex GripIndex;
};

const TPromptRows& AreaPrompts();
