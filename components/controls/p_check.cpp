/*
 * Draws a check box with a frame and a hover look, on top of a base class that owns the checked
 * state and the mouse presses. Entering the box records it in the shared HotBox and repaints;
 * paintEvent reads that back through Hot(), and leaving clears it. A press reaches this code only
 * through Toggled, which plays the click. HotBox and HotHatch are shared by all boxes and have no
 * locking, so they belong to the GUI thread.
 */
#include "components/controls/p_check.h"

#include <QPainter>
#include <cmath>
#include <optional>

#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/sound.h"

namespace {

// The program's cursor number of the hand shown over a check box.
constexpr int crCheckHand = 1;

// The box the mouse is over. The hover look belongs to that box alone: a box repainted
// while the mouse is over another one shows its plain look.
TPCheck* HotBox = nullptr;
// The checkered hover brush, in the colour of the box that first needed it.
std::optional<QImage> HotHatch;

// Color counts only while the cache is empty; later calls get the stored image whatever they pass.
// The reference holds until ResetSharedState.
const QImage& HotHatchFor(TColor Color) {
  if (!HotHatch) {
    QImage hatch(8, 8, QImage::Format_RGB32);
    const QRgb face = ColorToQColor(Color).rgb(), light = ColorToQColor(clBtnHighlight).rgb();
    // Pixels alternate singly: (0,0) is light, (1,0) face, (1,1) light. The even side of 8 lets
    // the tiles join without a seam.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) hatch.setPixel(x, y, (x % 2) == (y % 2) ? light : face);
    HotHatch = hatch;
  }
  return *HotHatch;
}

std::vector<std::uint8_t> MakeClickSound() {
  constexpr std::uint32_t rate = 22050;
  constexpr double pi = 3.14159265358979323846;
  std::vector<std::int16_t> samples(441);  // 20 ms
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i);
    // The decay leaves about 8 of the 12000 peak at the last sample (exp(-440/60) is roughly
    // 0.00065), so the tone ends without a jump.
    samples[i] = static_cast<std::int16_t>(12000.0 * std::exp(-t / 60.0) * std::sin(2 * pi * 1800.0 * t / rate));
  }
  return MakePcmWave(samples, rate);
}

}  // namespace

TPCheck::TPCheck(QWidget* Parent) : TPictureCheckControl(Parent) {
  setGeometry(0, 0, 120, 20);
  // Qt no longer erases the background, so paintEvent has to cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
}

TPCheck::~TPCheck() {
  // Without this the shared pointer would outlive the box.
  if (HotBox == this) HotBox = nullptr;
}

const std::vector<std::uint8_t>& TPCheck::ClickSound() {
  static const std::vector<std::uint8_t> sound = MakeClickSound();
  return sound;
}

void TPCheck::ResetSharedState() {
  HotBox = nullptr;
  HotHatch.reset();
}

bool TPCheck::Hot() const { return HotBox == this; }

void TPCheck::SetAlingment(TLeft Value) {
  if (Value == FAlingment) return;
  FAlingment = Value;
  update();
}

void TPCheck::SetImageType(TImageType Value) {
  if (Value == FImageType) return;
  FImageType = Value;
  update();
}

void TPCheck::SetStyle(TMargine Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  update();
}

void TPCheck::SetColorSipleMargine(TColor Value) {
  if (Value == FColorSipleMargine) return;
  FColorSipleMargine = Value;
  update();
}

void TPCheck::SetHint(const std::string& Value) {
  FHint = Value;
  setToolTip(SjisToQString(Value).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Works on a hint that is already set, so SetHint comes first; with an empty hint the line is only
// stored. The joined text becomes the hint itself, and Hint() then returns both lines.
void TPCheck::SetHintSecondLine(const std::string& Value) {
  FHintSecondLine = Value;
  if (!FHint.empty() && !Value.empty()) SetHint(FHint + "\r" + Value);
}

// The click sound plays on its own: the press is finished without waiting for it.
void TPCheck::Toggled() {
  if (PlayMusic) PlayWaveAsync("klik", ClickSound());
}

// Draws the frame and returns the area left inside it. The bottom and right edges come last, so
// they own the top-right and bottom-left corners.
QRect TPCheck::PaintFrame(QPainter& P) const {
  const QRect r = rect();
  if (FStyle == bmNone) return r;
  const bool bevel = FStyle == bmLowered || FStyle == bmRaised;
  const TColor light = bevel ? clBtnHighlight : FColorSipleMargine;
  const TColor dark = bevel ? clBtnShadow : FColorSipleMargine;
  const TColor topLeft = FStyle == bmRaised ? light : dark;
  const TColor bottomRight = FStyle == bmRaised ? dark : light;
  const QColor tl = ColorToQColor(topLeft), br = ColorToQColor(bottomRight);
  P.fillRect(QRect(r.left(), r.top(), r.width(), 1), tl);
  P.fillRect(QRect(r.left(), r.top(), 1, r.height()), tl);
  P.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), br);
  P.fillRect(QRect(r.right(), r.top(), 1, r.height()), br);
  return r.adjusted(1, 1, -1, -1);
}

// The inner rectangle must match the one PaintFrame returns. In a framed 120 x 20 widget it is 118
// x 18 at (1,1), which puts a left-hand box at (3,2).
TCheckLayout TPCheck::Layout() const {
  const QRect inner = FStyle == bmNone ? rect() : rect().adjusted(1, 1, -1, -1);
  return CheckBoxLayout(inner, FAlingment == TLeft::taLeftJustify, CaptionSize());
}

void TPCheck::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ColorToQColor(Color()));
  const QRect inner = PaintFrame(p);
  if (Hot()) p.fillRect(inner, QBrush(HotHatchFor(Color())));
  const TCheckLayout layout = Layout();
  DrawCaption(p, layout.Caption, HotTrack && Hot() ? clBlue : FontColor());
  const TCheckPicture picture =
      Checked() ? TCheckPicture::Mark : (isEnabled() ? TCheckPicture::Blank : TCheckPicture::Disabled);
  DrawBox(p, layout.Box, picture);
}

void TPCheck::enterEvent(QEnterEvent*) {
  if (!isEnabled()) return;
  if (HotTrack) {
    HotBox = this;
    repaint();
  }
  if (ShowHandCursor) {
    RegisterCursor(crCheckHand, QCursor(Qt::PointingHandCursor));
    SetWidgetCursor(this, crCheckHand);
  }
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TPCheck::leaveEvent(QEvent*) {
  if (!isEnabled()) return;
  if (HotTrack) {
    // Another box may have become the hot one already; its mark must stay.
    if (HotBox == this) HotBox = nullptr;
    repaint();
  }
  if (ShowHandCursor) SetWidgetCursor(this, crDefault);
  if (OnMouseExit) OnMouseExit(*this);
}
