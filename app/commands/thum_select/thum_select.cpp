// The command host's item of the file browser's preview: while a drawing is inserted
// with the base point "任意", the cursor snaps to the previewed drawing and its mark is
// drawn on the preview; a click makes the snapped point the insertion base point.
#include "app/commands/thum_select/thum_select.h"

#include <cmath>

#include "app/commands/cad_sub.h"
#include "app/commands/preview/snap_marks.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/dialogs/file_browser/cad_thum.h"
#include "app/window/main_link.h"
#include "components/view/qpaint_box.h"
#include "platform/canvas.h"

namespace {

// The snap kinds the base-point pick offers.
constexpr TSnapSet ThumSelectMask = SnapBit(cStEP) | SnapBit(cStInts) | SnapBit(cStCenRP) | SnapBit(cSt4RP) |
                                    SnapBit(cStMidP) | SnapBit(cStTan) | SnapBit(cStPCon) | SnapBit(cStVP_Abs);

// The browser's preview box that takes input.
TQPaintBox* InputBox() { return FCadThum ? FCadThum->PreviewViews[1].PaintBox : nullptr; }

void QoiThumSelectInit(TFCadSub& H) {
  H.SnapHits.Clear();
  H.ShownSnapHits.Clear();
  H.SnapKind = H.ShownSnapKind = cStNone;
  H.CursorShape = TXorShape();
  H.XorShown = 0;
  H.Step = ThumSelectStep::Pick;
}

void QoiThumSelectInput(TFCadSub& H) {
  if (!FCadThum || FCadThum->PreviewInput.View != 1) return;
  TQPaintBox* box = InputBox();
  if (!box) return;
  const TOpeInput& in = FCadThum->PreviewInput;
  double x = in.CurX, y = in.CurY;
  TCad_SnapType kind = cStNone;
  FCadThum->SnapPreviewPoint(ThumSelectMask, box->Scale(), in.CurX, in.CurY, x, y, kind);
  H.SnapKind = kind;
  const std::int32_t event = in.Event;
  if (event == 0 || event == 8) {
    TXorShape mark;
    SetXorShape(kXorShapeArc, mark, x, y, 0, box->LocalToWorldLen(5), 0, 1, 0, 2 * M_PI);
    if (kind != cStNone && (mark != H.CursorShape || H.ShownSnapKind != kind || !H.XorShown)) {
      FCadThum->SetPreviewXor(1, XorMode::Hide);
      H.CursorShape = mark;
      FCadThum->SetPreviewXor(1, XorMode::Show);
    } else if (kind == cStNone && H.XorShown) {
      // Nothing to snap to: the mark goes, once.
      FCadThum->SetPreviewXor(1, XorMode::Hide);
      H.CursorShape = TXorShape();
    }
    return;
  }
  if ((event == 1 || event == 9) && H.Step == ThumSelectStep::Pick) {
    FCadThum->SetPreviewXor(1, XorMode::Hide);
    H.Main.SelCenterX = x;
    H.Main.SelCenterY = y;
    double* base = FCadThum->InsertBase();
    base[0] = x;
    base[1] = y;
    box->Repaint();
  }
}

void QoiThumSelectDrawX(TFCadSub& H, std::int32_t aMode) {
  if (!FCadThum || FCadThum->PreviewInput.XorView != 1) return;
  TQPaintBox* box = InputBox();
  if (!box) return;
  // Only a mark that was shown is hidden, and only a snapped point shows one.
  const std::uint8_t kind = aMode == XorMode::Hide ? H.ShownSnapKind : H.SnapKind;
  if (aMode == XorMode::Hide && !H.XorShown) return;
  if (aMode != XorMode::Hide && kind == cStNone) return;
  TCanvas& c = box->GetCanvas();
  c.SelectClipRgn(nullptr);
  c.SetPenMode(pmXor);
  const TPreviewSettings settings = TPreviewSettings::FromProgramSettings();
  TPreviewCommand command;
  command.Step = H.Step;
  TPreviewFrame f{c, *box, H, settings, command, {}, 0, {}};
  DrawSnapMarkStage(f, aMode, false);
  c.SetPenMode(pmCopy);
  if (!f.Touched.Empty()) box->ShowBufferRect(f.Touched.L, f.Touched.T, f.Touched.R, f.Touched.B);
}

void QoiThumSelectPaint(TFCadSub& H) {
  if (!FCadThum) return;
  FCadThum->PaintPreview(FCadThum->PreviewInput.XorView);
  // The repaint drew over the mark.
  H.XorShown = 0;
}

void QoiThumSelectFinal(TFCadSub& H) {
  if (!FCadThum) return;
  if (H.XorShown) {
    FCadThum->PreviewInput.XorView = 1;
    QoiThumSelectDrawX(H, XorMode::Hide);
  }
  H.CursorShape = TXorShape();
  H.SnapKind = H.ShownSnapKind = cStNone;
}

}  // namespace

const TPromptRows& ThumSelectPrompts() {
  static const TPromptRows rows;
  return rows;
}

void TThumSelectCommand::Bind() {
  TFCadSub* h = &Host;
  Host.QoiThumSelect.OnInit = [h](TQopeItem&) { QoiThumSelectInit(*h); };
  Host.QoiThumSelect.OnFinal = [h](TQopeItem&) { QoiThumSelectFinal(*h); };
  Host.QoiThumSelect.OnPaint = [h](TQopeItem&) { QoiThumSelectPaint(*h); };
  Host.QoiThumSelect.OnInput = [h](TQopeItem&) { QoiThumSelectInput(*h); };
  Host.QoiThumSelect.OnDrawX = [h](TQopeItem&, std::int32_t aMode) { QoiThumSelectDrawX(*h, aMode); };
}
