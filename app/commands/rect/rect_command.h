#pragma once
// The rectangle and polygon command: rectangles by two corners or of a fixed size at a
// base point, regular polygons from their centre or one side, and free polygons clicked
// vertex by vertex. The area-add command and the numeric point entry use its two-corner
// rectangle through the host.

#include <cstdint>
#include <string>

#include "app/commands/cad_command.h"
#include "app/commands/command_codes.h"
#include "app/commands/prompt_rows.h"
#include "model/records/cad_arrays.h"

struct TCommandSnap;

// What the rectangle and polygon command waits for.
namespace RectStep {
enum : std::uint8_t {
  FirstPoint = 0,                     // the first corner, the base point, the centre or the first vertex
  SecondPoint = 1,                    // the opposite corner, the polygon's size or the next vertex
  AngleReference = cStepAngleRef,     // the line the command angle is taken from
};
}

class TRectCommand final : public TCadCommand {
public:
  using TCadCommand::TCadCommand;
  void Bind() override;
  bool ShowPanels(int Tag, int& BarWidth) override;

  void QoiRectInit();
  void QoiRectInput();
  void QoiRectFinal();
  // The fill form's grid chose the rectangle (0) or the polygon (1).
  void PolyRowChosen(int Row);
  void RectangleInput(const TCommandSnap& Snap);
  void PolygonInput(const TCommandSnap& Snap);
  void FreePolygonInput(const TCommandSnap& Snap);
  // The closed outline Pts (the first point again last) added as one polyline with
  // LastFlag or as one line per side; drawn, one undo generation.
  void CommitOutline(const TAry_Point2D& Pts, std::uint8_t LastFlag, bool RepeatFirst);

  // The corner count of a polygon: the fill form's combo text, else this text.
  std::string PolygonCornerText = "5";
  double PolygonRadius = 0.0;
};

const TPromptRows& RectPrompts();
