#pragma once
// The steps of the selection family (select, anchor select, move, copy, delete, change,
// parts save) and of the paste placement, which runs in the selection family's input
// handler: both families name the same steps, and show the same guides for them.

#include <cstdint>
#include <vector>

#include "app/commands/command_codes.h"
#include "app/commands/prompt_rows.h"

namespace SelectStep {
enum : std::uint8_t {
  BasePoint = 0,        // the base point of the move, copy or parts save
  DimensionPlace = 5,   // a picked dimension follows the cursor to its new offset
  Place = cStepPlace,   // the copies follow the cursor until a click places them
  Mirror = cStepMirror,
  FileBase = cStepFileBase,
  BlockBase = cStepBlockBase,
  Pick = cStepPick,
  GripDrag = 101,       // a grip, an end or the selection is dragged
  Confirm = 102,        // has a guide; no command of the family waits at it
};
}

// The guides of the selection family's steps.
inline const std::vector<TPromptGuide>& SelectionGuides() {
  static const std::vector<TPromptGuide> g = {
      {SelectStep::BasePoint, "移動基点をマウスでマウスで指示してください"},
      {SelectStep::DimensionPlace, "移動先寸法位置をマウスで指示してください"},
      {SelectStep::Place, "要素位置をマウスで指示してください"},
      {SelectStep::Mirror, "反転基準線をマウスでマウスで指示してください"},
      {SelectStep::FileBase, "ファイル基点をマウスで指示してください"},
      {SelectStep::Pick, "要素選択後 >> [ﾄﾞﾗｯｸﾞ]:要素移動, [Alt+ﾄﾞﾗｯｸﾞ]:要素ﾄﾞﾗｯｸﾞ複写, [Ctrl+ﾄﾞﾗｯｸﾞ]:端点ﾄﾞﾗｯｸﾞ移動"},
      {SelectStep::GripDrag, "確定位置をマウスで指示してください"},
      {SelectStep::Confirm, "確定位置をマウスで指示してください"},
  };
  return g;
}
