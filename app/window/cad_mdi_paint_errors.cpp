// What the drawing window tells the user when painting met elements it could not draw.
#include <QTimer>
#include <chrono>

#include "app/window/cad_mdi.h"
#include "model/environment/message_box.h"

namespace {
constexpr std::int64_t RepeatWindowMs = 5000;

std::int64_t TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

void TFCadMDI::NotePaintOutcome(const TPaintOutcome& Outcome) {
  if (Outcome.Failures == 0 || PaintQuestionQueued) return;
  const std::int64_t now = TickCount();
  const bool repeated = !PaintErrorTicks.empty() && now - PaintErrorTicks.back() <= RepeatWindowMs;
  if (!repeated) {
    PaintErrorTicks.clear();
    PaintErrorTicks.push_back(now);
  }
  PaintQuestionQueued = true;
  const std::string message = Outcome.FirstMessage;
  // Asked once the paint has finished: undoing inside a paint would change the drawing
  // under the painter.
  QTimer::singleShot(0, this, [this, repeated, message] {
    if (repeated) {
      if (OpeUndo.CanUndo() &&
          CadMessageDlg("エラーが連続して発生しました。データを１つ前に戻しますか？", mtWarning, mbYesNo) == mrYes) {
        OpeUndo.Undo();
        RepaintViews();
      }
      // Without an undo step the drawing stays as it is: the failing elements are
      // skipped on every paint and the rest of the drawing still shows.
    } else {
      CadMessageDlg(message.empty() ? std::string("描画中にエラーが発生しました。") : message, mtError, {mbOK});
    }
    PaintQuestionQueued = false;
  });
}
