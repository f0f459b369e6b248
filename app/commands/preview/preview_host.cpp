// The XOR preview of the command host's items: their OnDrawX events, the values of the
// running command gathered from the main window, the drawing window and the option
// panels, the rule by which input handlers change the preview, and the question after
// errors met while drawing.
#include "app/commands/preview/preview_host.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "app/commands/cad_command.h"
#include "app/commands/cad_sub.h"
#include "app/window/operation_slot.h"
#include "components/controls/picture_check_control.h"
#include "app/commands/preview/command_figures.h"
#include "app/commands/preview/command_preview.h"
#include "app/commands/preview/element_compare.h"
#include "app/commands/preview/host_utilities.h"
#include "app/commands/preview/text_preview.h"
#include "app/commands/preview/xor_shape_build.h"
#include "app/window/main_link.h"
#include "app/window/cad_mdi.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "model/entities/entity_extents.h"
#include "model/environment/message_box.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace {

// An error this soon after the tick noted for the last error message counts as repeated.
constexpr std::int64_t RepeatWindowMs = 5000;

// A steady clock, so a change of the system time cannot distort the window; only differences
// between two ticks mean anything.
std::int64_t TickCount() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The casts turn a null widget into null, so a missing panel control reads as empty text.
std::string EditOrComboText(const QWidget* W) {
  if (auto* e = qobject_cast<const QLineEdit*>(W)) return QStringToSjis(e->text());
  if (auto* c = qobject_cast<const QComboBox*>(W)) return QStringToSjis(c->currentText());
  return std::string();
}

// The program's own controls are asked first, through their own state calls; a null or any other
// widget counts as not pressed.
bool ControlDown(const QWidget* W) {
  if (auto* b = dynamic_cast<const TShineSpeedButton*>(W)) return b->Down();
  if (auto* p = dynamic_cast<const TPictureCheckControl*>(W)) return p->Checked();
  if (auto* b = qobject_cast<const QAbstractButton*>(W)) return b->isChecked();
  return false;
}

// The canvas of the view the drawing window asks the preview for, unclipped and in
// XOR mode; null when there is none.
TQPaintBox* PreviewBox(TFCadMDI& D, int& View) {
  // View is written before the checks, so the caller gets the requested number even when the
  // result is null.
  View = D.Input.XorView;
  if (View < 1 || View > 3) return nullptr;
  TQPaintBox* box = D.Views[std::size_t(View)].PaintBox;
  if (!box) return nullptr;
  TCanvas& c = box->GetCanvas();
  c.SelectClipRgn(nullptr);
  c.SetPenMode(pmXor);
  return box;
}

}  // namespace

// The handlers capture this object, so it must live as long as the items can still draw. They
// ignore the item passed to them, because the running command is read from the host at each draw.
void TPreviewHost::BindPreviews() {
  for (int slot = 1; slot <= 43; ++slot) {
    TQopeItem* item = Host.Item(slot);
    if (!item) continue;
    switch (slot) {
      // The drawing-area commands bind their own previews.
      case OpeSlot::AreaResize:
      case OpeSlot::AreaMove:
      case OpeSlot::AreaDelete:
      case OpeSlot::AreaSort:
      case OpeSlot::SunCP:
      case OpeSlot::ViewMove: break;
      default: item->OnDrawX = [this](TQopeItem&, std::int32_t aMode) { QoiLineDrawX(aMode); }; break;
    }
  }
}

// The result borrows pointers into the main window and the drawing, so it is good for one drawing
// pass and must not be kept. Without a current drawing, Elements stays null and the text style and
// area values keep their defaults unless a family sets them.
TPreviewCommand TPreviewHost::GatherPreviewCommand() const {
  TPreviewCommand c;
  const TMainLink& m = Host.Main;
  c.OpeType = m.OpeType;
  c.OpeSubMode = m.OpeSubMode;
  c.MeasureKind = m.MeasureKind;
  c.Step = Host.Step;
  c.OpeAngle = m.OpeAngle;
  c.RectRotate = m.RectRotateOn;
  c.ShiftLatch = m.ShiftLatch;
  c.FixedValueOn = m.FixedValueOn;
  c.PastePosX = m.PastePosX;
  c.PastePosY = m.PastePosY;
  c.DoubleLineCore = m.DoubleLineCore;
  c.InputPoints = &m.InputPoints;
  c.InputPointCount = m.InputPointCount;
  c.CurveRecs = &m.CurveRecs;
  c.CurveRecCount = m.CurveRecCount;
  c.ArcConstruction = Host.ArcRow;
  c.ArcBaseDown = ControlDown(Host.PanelControl(11, "SI_Arc_SB_RKiten"));
  c.AnyR = EditOrComboText(Host.PanelControl(11, "SI_Arc_EB_AnyR"));
  c.CoreLineChecked = ControlDown(Host.PanelControl(12, "SI_Line2_CHB_1"));
  c.RepeatPlacement = ControlDown(Host.PanelControl(8, "CHB_Renzoku"));
  c.PlacedFromTextBox = Host.PlacedFromTextBox;
  c.PlacingText = m.PlacingText;
  c.TextOutline = m.TextOutline[0], c.TextFlipH = m.TextOutline[1], c.TextFlipV = m.TextOutline[2];
  // The families run after the main window's values and may replace them, but the drawing's values
  // below are assigned later and win: a Balloon set here is lost when a drawing is open.
  for (const std::unique_ptr<TCadCommand>& family : Host.Commands) family->GatherPreview(c);
  if (!Host.CurrentDrawing) return c;
  const TFCadMDI& d = *Host.CurrentDrawing;
  const TInpData& in = d.InpData;
  c.LineType = in.LStyle;
  c.CenterLineType = in.WideLStyle;
  c.PolygonMode = in.PolygonMode;
  c.RectBase = in.RectBase;
  c.TextBase = in.TextBase;
  c.Balloon = in.TextOption != 0;
  c.DoubleLineWidth = in.DoubleLineWidth;
  if (m.TextType >= 0 && m.TextType < 256) c.TextStyle = d.DrawData.TextStyles[std::size_t(m.TextType)];
  // A write area outside the list falls back to the first one: with three areas, 5 becomes 0.
  const std::int32_t area = d.WriteArea >= 0 && std::size_t(d.WriteArea) < d.Areas.size() ? d.WriteArea : 0;
  if (!d.Areas.empty()) {
    const TCadCutArea& a = d.Areas[std::size_t(area)];
    // A scale of 1 to 50 gives 0.02; with a zero denominator or a scale not above zero the ratio
    // keeps its default of 1.
    if (a.ScaleDen != 0 && a.Scale > 0) c.AreaRatio = a.Scale / a.ScaleDen;
    AreaOrigin(area, c.WriteOrgX, c.WriteOrgY, d.Areas);
  }
  c.Elements = &d.Elements;
  c.Source = {&d.Pictures, &d.BlockRecs, &d.Pool, &d.Blocks, &d.Areas, &d.DrawData, &d.AreaPolys};
  return c;
}

void TPreviewHost::DrawInView(bool DrawingAreaOnly, const std::function<void(TPreviewFrame&)>& Draw) {
  if (!Host.CurrentDrawing) return;
  int view = 0;
  TQPaintBox* box = PreviewBox(*Host.CurrentDrawing, view);
  if (!box || (DrawingAreaOnly && view != 1)) return;
  const TPreviewSettings settings = TPreviewSettings::FromProgramSettings();
  const TPreviewCommand command = GatherPreviewCommand();
  // The frame holds references to the settings and the command, so both locals must outlive it.
  // The host itself is passed as the preview state, so the stages work on its live shapes.
  TPreviewFrame f{box->GetCanvas(), *box, Host, settings, command, {}, 0, {}};
  Draw(f);
  // An untouched frame has its limits reversed and counts as empty, so nothing is shown for it.
  if (!f.Touched.Empty()) box->ShowBufferRect(f.Touched.L, f.Touched.T, f.Touched.R, f.Touched.B);
  if (f.ErrorCount > 0) NoteDrawErrors(f.FirstError);
}

void TPreviewHost::QoiLineDrawX(std::int32_t aMode) {
  DrawInView(true, [this, aMode](TPreviewFrame& F) {
    // A stage the families draw goes to the first family that draws it.
    const auto families = [this](TPreviewStage Stage, TPreviewFrame& Frame, std::int32_t Mode) {
      // The order of the commands matters: once one family reports a stage as drawn, the later
      // ones are not asked.
      for (const std::unique_ptr<TCadCommand>& family : Host.Commands)
        if (family->DrawPreviewStage(Stage, Frame, Mode)) return true;
      return false;
    };
    // The hooks capture locals of this call by reference, so they must not be stored beyond the
    // DrawCommandPreview call below.
    TPreviewHooks hooks;
    hooks.First = [&](TPreviewFrame& Frame) { families(TPreviewStage::First, Frame, aMode); };
    hooks.DraggedElements = [&](TPreviewFrame& Frame, std::int32_t Mode) {
      families(TPreviewStage::DraggedElements, Frame, Mode);
    };
    hooks.MainShape = [&](TPreviewFrame& Frame) { return families(TPreviewStage::MainShape, Frame, aMode); };
    hooks.Figures = [&](TPreviewFrame& Frame) { families(TPreviewStage::Figures, Frame, aMode); };
    hooks.PlacedText = DrawPlacedTextStage;
    DrawCommandPreview(F, aMode, hooks);
  });
}

// Gives new values to preview shapes while keeping the XOR picture consistent. Handlers should
// change shown shapes through here rather than assign them directly. The result tells whether
// anything was changed or redrawn.
bool TPreviewHost::ChangePreview(std::initializer_list<std::pair<TXorShape*, TXorShape>> Changes) {
  // A snap mark of another kind also forces a redraw, even when every shape is equal, provided a
  // preview is on screen.
  bool differ = Host.XorShown && Host.SnapKind != Host.ShownSnapKind;
  for (const auto& c : Changes) differ = differ || *c.first != c.second;
  if (!differ) return false;
  TFCadMDI* d = Host.CurrentDrawing;
  // XOR drawing is removed by drawing the same figure again, so the hide must run while the old
  // shapes are still in place. Assigning first would leave the old figure on the screen.
  if (d) d->SetXorPreview(1, XorMode::Hide);
  for (const auto& c : Changes) *c.first = c.second;
  if (d) d->SetXorPreview(1, XorMode::Show);
  return true;
}

// The radius is converted from a view length, so the circle keeps its size on screen at any zoom;
// without a drawing area it is 5 in world units. The angles from 0 to 2π close the arc.
TXorShape TPreviewHost::CursorCircleAt(double X, double Y) const {
  TXorShape s;
  const TFCadMDI* d = Host.CurrentDrawing;
  const double r = d && d->DrawArea ? d->DrawArea->LocalToWorldLen(5) : 5;
  SetXorShape(kXorShapeArc, s, X, Y, 0, r, 0, 1, 0, 2 * M_PI);
  return s;
}

// Queues at most one question at a time; errors met while one is waiting are dropped. Whether the
// error is a repeat is settled here, not when the timer fires: after a tick of 10000, an error at
// 14000 is a repeat and one at 15001 is not.
void TPreviewHost::NoteDrawErrors(const std::string& FirstMessage) {
  if (ErrorQuestionQueued) return;
  const bool repeated = !ErrorTicks.empty() && TickCount() - ErrorTicks.back() <= RepeatWindowMs;
  ErrorQuestionQueued = true;
  // Asked once the drawing is over: ending the command inside OnDrawX would switch the
  // operation under the drawing window's preview call.
  QTimer::singleShot(0, &Host, [this, repeated, FirstMessage] {
    // Cleared before the message opens, so an error met while it is showing can queue its own
    // question.
    ErrorQuestionQueued = false;
    if (repeated) {
      if (CadMessageDlg("エラーが連続して発生しました。選択中のコマンドを中止しますか？", mtWarning, mbYesNo) == mrYes) {
        // The point counts are zeroed before the click switches to the select command.
        Host.Main.CurvePointCount1 = Host.Main.CurvePointCount2 = 0;
        if (TShineSpeedButton* b = Host.CommandButton(OpeSlot::Select)) b->Click();
      }
      // No new tick is noted here, so the window still runs from the last plain message.
      return;
    }
    ErrorTicks.clear();
    CadMessageDlg(FirstMessage.empty() ? std::string("描画中にエラーが発生しました。") : FirstMessage, mtError, {mbOK});
    // Taken after the message is closed, so the time spent reading it does not use up the window.
    // With the clear above, the list holds just the latest tick.
    ErrorTicks.push_back(TickCount());
  });
}
