// The zoom bar and the overview window's zoom controls: they change the magnification of
// the current drawing's main view (the drawing window writes the percentage back into
// the combos and the track bar when it paints).
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QSlider>
#include <QToolBar>
#include <algorithm>

#include "app/main/attribute_combos.h"
#include "app/main/cad_main.h"
#include "app/main/main_controls.h"
#include "app/window/cad_mdi.h"
#include "app/window/drawing_extents.h"
#include "app/window/drawing_painter.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "platform/codepage.h"
#include "platform/float_text.h"
#include "platform/named_child.h"

namespace {
// The keys held down, for the maintenance gesture read at the moment of a click.
class THeldKeyWatch : public QObject {
public:
  // Installed on the application object, so it sees key events whichever widget has the focus.
  // Keys is held by reference and must live as long as the watch is fed events.
  THeldKeyWatch(std::vector<int>& Keys, QObject* Parent) : QObject(Parent), Held(Keys) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    const QEvent::Type t = Event->type();
    // Auto-repeat is ignored: a key held down would otherwise send further presses, and on some
    // platforms releases between them, although it never left the keyboard.
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && !static_cast<QKeyEvent*>(Event)->isAutoRepeat()) {
      auto* k = static_cast<QKeyEvent*>(Event);
      // The keypad flag is folded into the code so that the keypad's 1 and the 1 of the main row
      // are different entries. ExtentsGestureHeld builds its codes the same way.
      const int key = k->key() | ((k->modifiers() & Qt::KeypadModifier) ? int(Qt::KeypadModifier) : 0);
      // An application filter can meet one key press several times as it travels from a widget to
      // its parents. Adding a key just once lets a single release remove it.
      const auto at = std::find(Held.begin(), Held.end(), key);
      if (t == QEvent::KeyPress && at == Held.end()) Held.push_back(key);
      if (t == QEvent::KeyRelease && at != Held.end()) Held.erase(at);
    } else if (t == QEvent::ApplicationDeactivate) {
      Held.clear();  // the releases go to another program
    }
    // The watch only listens; the event goes on to its receiver.
    return QObject::eventFilter(Watched, Event);
  }

private:
  std::vector<int>& Held;
};

// Scales about the midpoint of the world window, so what is in the middle stays there. The scale
// runs against the magnification: a Factor below 1 enlarges the drawing.
void ZoomAboutCentre(TQPaintBox& View, double Factor) {
  const double cx = (View.GetWorld(0) + View.GetWorld(2)) / 2, cy = (View.GetWorld(1) + View.GetWorld(3)) / 2;
  View.ZoomAt(cx, cy, View.Scale() * Factor);
  View.Repaint();
}

// World units per pixel fall as the percentage grows: 100 gives 0.26, 200 gives 0.13. Zero and
// negative percentages count as 0.1, which avoids a division by zero and yields 260.
double ScaleOfPercent(double P) { return 26.0 / (P > 0 ? P : 0.1); }

// Rounds to one decimal by way of tenths: 117.647 becomes 1176 tenths and reads "117.6%", while a
// whole value such as 100 reads "100%".
QString PercentText(double P) {
  return QString::number(static_cast<double>(RoundHalfUp(static_cast<Extended>(P) * 10)) / 10.0) + QStringLiteral("%");
}
}  // namespace

// One percent a step up to 100, then 15 percent a step: position 101 is 115%, and the track bar's
// last position, 6760, is 100 + 15 * 6660 = 100000%.
std::int32_t TrackPositionToPercent(std::int32_t Position) {
  return Position <= 100 ? Position : 100 + 15 * (Position - 100);
}

// Shift together with A or the keypad's 1. The keypad key is looked for under End as well, since
// it reports that code when Shift or Num Lock changes its meaning. Shift is also asked of Qt
// directly, which covers a press the watch did not see.
bool TMainAttributes::ExtentsGestureHeld() const {
  auto held = [this](int Key) { return std::find(HeldKeys.begin(), HeldKeys.end(), Key) != HeldKeys.end(); };
  const bool shift = held(Qt::Key_Shift) || (QApplication::keyboardModifiers() & Qt::ShiftModifier);
  return shift && (held(Qt::Key_A) || held(Qt::Key_1 | int(Qt::KeypadModifier)) || held(Qt::Key_End | int(Qt::KeypadModifier)));
}

void TMainAttributes::SB_ZoomInClick() {
  if (M.NoActiveDrawing()) return;
  TFCadMDI& d = *M.CurrentDrawing;
  // With the gesture held the click does not zoom at all: it offers to recompute the stored
  // extents of the drawing's elements, and answering no leaves everything as it was.
  if (ExtentsGestureHeld()) {
    if (CadMessageDlg("外形枠データを再作成しますか？", mtConfirmation, mbYesNo, 0, &d) != mrYes) return;
    if (d.DrawArea)
      for (TCadRec& r : d.Elements) UpdateRecExtents(*d.DrawArea, d.Pool, r);
    // Comes after the loop, once every record that was to be updated has its new extents.
    d.InvalidateElementIndex();
    CadMessageDlg("外形枠データを再作成が完了しました", mtInformation, {mbOK}, 0, &d);
    if (d.DrawArea) d.DrawArea->Invalidate();
    return;
  }
  // 0.85 times the scale is about 1.18 times the magnification: 100% becomes 117.6%.
  if (d.DrawArea) ZoomAboutCentre(*d.DrawArea, 0.85);
}

void TMainAttributes::SB_ZoomOutClick() {
  if (M.NoActiveDrawing()) return;
  // Not the exact inverse of zooming in: 0.85 * 1.15 is 0.9775, so one click in and one out turn
  // 100% into about 102.3%.
  if (TQPaintBox* view = M.CurrentDrawing->DrawArea) ZoomAboutCentre(*view, 1.15);
}

// Remembers the text found on entering; leaving, Esc and a refused entry put it back.
void TMainAttributes::CB_DspScaleEnter(QComboBox& Sender) { ScaleTextBefore = QStringToSjis(Sender.currentText()); }

// Typing counts only once Enter has accepted it. Enter stores the accepted text in ScaleTextBefore
// first, so leaving afterwards changes nothing.
void TMainAttributes::CB_DspScaleExit(QComboBox& Sender) {
  if (QStringToSjis(Sender.currentText()) != ScaleTextBefore) Sender.setEditText(SjisToQString(ScaleTextBefore));
}

// Returns true when the entry was turned down and the old text restored. The mark of a refused
// character is cleared on either outcome, so it affects one Enter only: after typing "1x0" the
// field holds "10", which is refused once.
bool TMainAttributes::RefuseScaleText(QComboBox& Sender, const std::string& Text) {
  const bool refused = ScaleKeyRefused || !PercentTextIsPlainNumber(Text);
  ScaleKeyRefused = false;
  if (!refused) return false;
  // The digits of "1e308" or "-20" are not the zoom the user asked for.
  CadMessageDlg("表示倍率には数値を入力してください", mtWarning, {mbOK});
  Sender.setEditText(SjisToQString(ScaleTextBefore));
  return true;
}

void TMainAttributes::CB_DspScaleKeyPress(QComboBox& Sender, char& Key) {
  if (Key == '\r') {
    const std::string text = QStringToSjis(Sender.currentText());
    Key = 0;
    if (RefuseScaleText(Sender, text)) return;
    // Stored before the check for a drawing, so an accepted text survives leaving the field even
    // when there is nothing to zoom.
    ScaleTextBefore = text;
    if (M.NoActiveDrawing()) return;
    if (TQPaintBox* view = M.CurrentDrawing->DrawArea) {
      view->SetScale(ScaleOfPercent(PercentTextToInt(text)));
      view->Repaint();
    }
    return;
  }
  // Characters that belong to a number pass with Key unchanged.
  if (IsNumberComboChar(Key, false)) return;
  // Esc drops the entry and, with it, the mark of a refused character, so the restored text is not
  // turned down by the next Enter.
  if (Key == 27) {
    ScaleKeyRefused = false;
    Sender.setEditText(SjisToQString(ScaleTextBefore));
    return;
  }
  // A character the field does not take: what is left of the text is no longer what was
  // typed, and Enter refuses it.
  if (Key != 8 && Key != 0) ScaleKeyRefused = true;
  Key = 0;
}

void TMainAttributes::CB_DspScaleClick(QComboBox& Sender) {
  const std::string text = QStringToSjis(Sender.currentText());
  ScaleTextBefore = text;
  if (M.NoActiveDrawing()) return;
  TFCadMDI& d = *M.CurrentDrawing;
  TQPaintBox* view = d.DrawArea;
  if (!view) return;
  // The fitted rectangle is kept in the drawing's own view record; the calls below enlarge it in
  // place.
  TViewRecord& v = d.Views[1];
  const bool page = text == "ﾍﾟｰｼﾞ全体", paper = text == "用紙全体";
  if (page) {
    const TRect2D e = CalcDrawingExtents(*view, true, d.Paper.Width, d.Paper.Height, d.KindMask, d.LayerMask,
                                         d.Elements, d.Pool, d.Areas);
    v.X1 = e.MinX, v.Y1 = e.MinY, v.X2 = e.MaxX, v.Y2 = e.MaxY;
    // Fitted twice: the border space is worked out with the view as an argument, so the view first
    // takes the bare rectangle, then the rectangle is widened and fitted again.
    view->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
    InflateByBorderSpace(*view, v.X1, v.Y1, v.X2, v.Y2);
    view->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  } else if (paper) {
    v.X1 = 0, v.Y1 = 0, v.X2 = d.Paper.Width, v.Y2 = d.Paper.Height;
    view->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
    InflateByBorderSpace(*view, v.X1, v.Y1, v.X2, v.Y2);
    view->ZoomArea(v.X1, v.Y1, v.X2, v.Y2);
  } else {
    // A plain percentage changes the scale only; the view record stays untouched.
    view->SetScale(ScaleOfPercent(PercentTextToInt(text)));
  }
  view->Invalidate();
  // The entry's caption gives way to the percentage the fit arrived at: a scale of 0.52 shows
  // "50%".
  if (page || paper) Sender.setEditText(PercentText(26.0 / view->Scale()));
}

void TMainAttributes::TI_OvZoomChange() {
  if (!M.TI_OvZoom) return;
  const std::int32_t position = M.TI_OvZoom->value();
  // A position already dealt with is ignored. The new one is recorded before the check for a
  // drawing, so a move made with none open is not applied later.
  if (position == OvZoomPosition) return;
  OvZoomPosition = position;
  const std::int32_t p = TrackPositionToPercent(position);
  if (M.NoActiveDrawing()) return;
  // With ZoomTrackLive off the bar changes the combos' text but leaves the view alone.
  if (M.ZoomTrackLive)
    if (TQPaintBox* view = M.CurrentDrawing->DrawArea) {
      view->SetScale(ScaleOfPercent(p));
      view->Repaint();
    }
  for (QComboBox* c : {M.CB_DspScale, M.CB_OvDspScale})
    if (c) c->setEditText(PercentText(p));
}

void TMainAttributes::BindZoom() {
  new THeldKeyWatch(HeldKeys, this);
  if (M.TI_OvZoom) {
    // Set before the signal is connected, so a value clamped into the range does not run the
    // handler. The ends stand for 2% and 100000%.
    M.TI_OvZoom->setRange(2, 6760);
    QObject::connect(M.TI_OvZoom, &QSlider::valueChanged, this, [this](int) { TI_OvZoomChange(); });
  }
  const char* items[] = {"1600%", "1000%", "800%", "400%", "200%", "150%", "100%", "75%", "50%", "25%", "10%",
                         "ﾍﾟｰｼﾞ全体", "用紙全体"};
  for (QComboBox* c : {M.CB_DspScale, M.CB_OvDspScale}) {
    if (!c) continue;
    c->clear();
    // The overview window's combo goes without the whole-paper entry.
    for (const char* i : items)
      if (c == M.CB_DspScale || std::string(i) != "用紙全体") c->addItem(SjisToQString(i));
    // Otherwise Enter in the editable combo would add the typed text to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setEditText(QStringLiteral("100%"));
    new TComboEditWatch(*c, [this, c] { CB_DspScaleEnter(*c); }, [this, c] { CB_DspScaleExit(*c); },
                        [this, c](char& Key) { CB_DspScaleKeyPress(*c, Key); });
    // activated is sent for a choice by the user, not for setEditText, so percentages written into
    // the combo do not zoom again.
    QObject::connect(c, qOverload<int>(&QComboBox::activated), this, [this, c](int) { CB_DspScaleClick(*c); });
  }
  // The zoom bar's buttons beside its combo.
  if (auto* bar = NamedChild<QToolBar>(M, "TB_4"); bar && !FindNamedChild<QWidget>(M, "SB_ZoomIn")) {
    // Reached only while no SB_ZoomIn exists, so a second call adds no second pair.
    const struct {
      const char *Name, *Caption, *Hint;
    } buttons[] = {{"SB_ZoomIn", "拡大", "拡大表示"}, {"SB_ZoomOut", "縮小", "縮小表示"}};
    for (const auto& b : buttons) {
      TShineSpeedButton* button = MakeButton(bar, b.Caption, b.Hint, 40);
      button->setObjectName(QString::fromLatin1(b.Name));
      bar->addWidget(button);
    }
  }
  // Their twins in the overview window, on a row below its track bar.
  if (auto* over = NamedChild<QDockWidget>(M, "tw97Over");
      over && over->widget() && !FindNamedChild<QWidget>(M, "SB_OvZoomIn"))
    if (auto* grid = qobject_cast<QGridLayout*>(over->widget()->layout())) {
      const struct {
        const char *Name, *Caption, *Hint;
      } twins[] = {{"SB_OvZoomIn", "拡大", "拡大表示"}, {"SB_OvZoomOut", "縮小", "縮小表示"}};
      // Read before anything is added: the old row count is the index of the new row.
      const int row = grid->rowCount();
      for (int i = 0; i < 2; ++i) {
        TShineSpeedButton* button = MakeButton(over->widget(), twins[i].Caption, twins[i].Hint, 40);
        button->setObjectName(QString::fromLatin1(twins[i].Name));
        grid->addWidget(button, row, i);
      }
      // The free room stays below the buttons.
      for (int r = 0; r < row; ++r) grid->setRowStretch(r, 0);
      grid->setRowStretch(row + 1, 1);
    }
  // Looked up by name after the building above, so buttons that already existed are bound as well
  // as new ones.
  for (const char* name : {"SB_ZoomIn", "SB_OvZoomIn"})
    if (auto* b = NamedChild<TShineSpeedButton>(M, name)) b->OnClick = [this](TShineSpeedButton&) { SB_ZoomInClick(); };
  for (const char* name : {"SB_ZoomOut", "SB_OvZoomOut"})
    if (auto* b = NamedChild<TShineSpeedButton>(M, name)) b->OnClick = [this](TShineSpeedButton&) { SB_ZoomOutClick(); };
}
