/*
 * Decides from a snapshot of the running command's state whether a switch may go ahead, and shows
 * the warning itself, so a caller only has to stop on true.
 */
#include "app/commands/work/input_guard.h"

#include "app/commands/work/selection_steps.h"
#include "app/window/operation_slot.h"
#include "model/environment/message_box.h"

namespace {
constexpr std::uint8_t FirstStep = 0;  // where every command waits for its first input
}  // namespace

bool IsInputInProgress(const TInputState& S) {
  switch (S.OpeType) {
    case OpeSlot::Curve:
    // Step is not read here: one point in any of the three counts is enough, even at step 0.
    case OpeSlot::Hatch: return S.InputPointCount != 0 || S.CurvePointCount1 != 0 || S.CurvePointCount2 != 0;
    case OpeSlot::Stretch: return S.SelExists;
    case OpeSlot::Info: return false;
    default: return S.Step != FirstStep && S.Step != SelectStep::Pick;
  }
}

std::string RefusalText(std::uint8_t Kind) {
  switch (Kind) {
    case 1: return "入力中はエリアの表示の切り替えは出来ません。";
    case 2: return "入力中は現在データのレイヤ設定は出来ません。";
    case 3: return "入力中は指定初期値を現在データに適用は出来ません。";
    // Kind 0 and kinds above 3 land here.
    default: return "入力中はレイヤのロック、表示状態の切り替えは出来ません。";
  }
}

bool RefuseWhileInputting(const TInputState& S, std::uint8_t Kind) {
  if (!IsInputInProgress(S)) return false;
  CadMessageDlg(RefusalText(Kind), mtWarning, {mbOK});
  return true;
}
