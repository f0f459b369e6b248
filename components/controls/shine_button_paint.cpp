// Painting of the tool button: face, glyph, caption, frame, in that order.
#include <QFontMetrics>
#include <QPainter>

#include "components/controls/shine_speed_button.h"
#include "components/controls/transparent_bitmap.h"

namespace {

bool IsPressed(TShineDrawState State) { return State == sdDownActive || State == sdDown; }
bool IsActive(TShineDrawState State) { return State == sdDownActive || State == sdActive; }

// A horizontal or vertical line from A towards B, B itself not drawn (the platform's
// line drawing), as exact pixels.
void Line(QPainter& P, QPoint A, QPoint B, TColor Colour) {
  const QColor c = ColorToQColor(Colour);
  if (A.y() == B.y()) {
    if (A.x() == B.x()) return;
    const int from = A.x() < B.x() ? A.x() : B.x() + 1;
    const int to = A.x() < B.x() ? B.x() - 1 : A.x();
    P.fillRect(QRect(QPoint(from, A.y()), QPoint(to, A.y())), c);
  } else {
    const int from = A.y() < B.y() ? A.y() : B.y() + 1;
    const int to = A.y() < B.y() ? B.y() - 1 : A.y();
    P.fillRect(QRect(QPoint(A.x(), from), QPoint(A.x(), to)), c);
  }
}

// Two sides of a bevel meeting at the corner Corner, running to the ends EndX and EndY.
void Corner(QPainter& P, QPoint Corner, QPoint EndX, QPoint EndY, TColor Colour) {
  Line(P, Corner, EndX, Colour);
  Line(P, Corner, EndY, Colour);
}

}  // namespace

QImage TShineSpeedButton::GradientStrip(TColor C0, TColor C1, bool Vertical) {
  const auto a = static_cast<std::uint32_t>(SystemColorToRgb(C0));
  const auto b = static_cast<std::uint32_t>(SystemColorToRgb(C1));
  auto component = [&](int Shift, int i) {
    const int v0 = int((a >> Shift) & 0xFF), v1 = int((b >> Shift) & 0xFF);
    return v0 + i * (v1 - v0) / 255;  // truncates towards zero
  };
  // A vertical strip of 32-bit pixels is one word per row, so both strips are the
  // same 256 words in memory.
  QImage strip(Vertical ? 1 : 256, Vertical ? 256 : 1, QImage::Format_RGB32);
  auto* pixels = reinterpret_cast<QRgb*>(strip.bits());
  for (int i = 0; i < 256; ++i) pixels[i] = qRgb(component(0, i), component(8, i), component(16, i));
  return strip;
}

void TShineSpeedButton::paintEvent(QPaintEvent*) {
  // Qt's backing store already composes the widget off screen and puts it on the
  // screen in one step, so the button draws straight into it.
  QPainter painter(this);
  PaintTo(painter);
}

void TShineSpeedButton::PaintTo(QPainter& P) {
  if (!isEnabled()) {
    FDrawState = sdDisabled;
    FTracking = false;
  }
  P.save();
  P.setRenderHint(QPainter::SmoothPixmapTransform, false);
  P.setRenderHint(QPainter::Antialiasing, false);
  if (!FTransparent) PaintBackground(P);
  PaintContent(P);
  PaintFrame(P);
  P.restore();
}

void TShineSpeedButton::PaintBackground(QPainter& P) {
  const TShineBtnColors& set = IsPressed(FDrawState) ? FPressedColors : FColors;
  if (!set.Gradation()) {
    P.fillRect(rect(), ColorToQColor(set.Color()));
    return;
  }
  P.drawImage(0, 0, GradientFace(set));
}

// The strip stretched over the client area (each pixel takes the strip pixel under
// its centre), kept until the colours or the size change.
const QImage& TShineSpeedButton::GradientFace(const TShineBtnColors& Set) {
  const TFaceKey key{Set.Color(), Set.GradColor(), Set.GradVertical(), size()};
  if (FaceCache.isNull() || !(key == FaceKey)) {
    const QImage strip = GradientStrip(key.C0, key.C1, key.Vertical);
    const auto* from = reinterpret_cast<const QRgb*>(strip.constBits());
    const int w = width(), h = height();
    FaceCache = QImage(size(), QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(FaceCache.scanLine(y));
      for (int x = 0; x < w; ++x)
        line[x] = key.Vertical ? from[(2 * y + 1) * 256 / (2 * h)] : from[(2 * x + 1) * 256 / (2 * w)];
    }
    FaceKey = key;
  }
  return FaceCache;
}

QSize TShineSpeedButton::sizeHint() const {
  const bool caption = FShowCaption && !FCaption.empty();
  const QSize text = caption ? QFontMetrics(font()).size(Qt::TextShowMnemonic, CaptionText) : QSize(0, 0);
  const QSize glyph = FGlyph.isNull() ? QSize(0, 0) : FGlyph.size();
  const int gap = caption && !glyph.isEmpty() ? 4 : 0;
  return {std::max(22, text.width() + glyph.width() + gap + 12), std::max({22, text.height() + 8, glyph.height() + 6})};
}

QSize TShineSpeedButton::CaptionSize(bool Active) {
  TMeasured& m = Measured[Active ? 1 : 0];
  if (!m.Valid) {
    m.Size = QFontMetrics(Active ? FActiveFont : font()).size(Qt::TextShowMnemonic, CaptionText);
    m.Valid = true;
  }
  return m.Size;
}

void TShineSpeedButton::PaintContent(QPainter& P) {
  const bool active = IsActive(FDrawState);
  const TGlyphLook look = active ? TGlyphLook::Active
                                 : (FDrawState == sdDisabled ? TGlyphLook::Disabled : TGlyphLook::Plain);
  TButtonLayoutInput in;
  in.Client = size();
  // A hidden caption takes no room: the glyph alone is laid out in the button.
  in.HasCaption = FShowCaption && !FCaption.empty();
  in.Caption = in.HasCaption ? CaptionSize(active) : QSize(0, 0);
  in.Glyph = FGlyph.isNull() ? QSize(0, 0) : FGlyph.size();
  in.Layout = FLayout;
  in.Margin = FMargin;
  in.Spacing = FSpacing;
  const TButtonLayoutResult layout = CalcLayout(in);
  const QPoint shift = IsPressed(FDrawState) ? QPoint(1, 1) : QPoint(0, 0);

  const TEffectGlyph glyph =
      CreateEffectGlyph(FGlyph, look, FActiveImage, FDisabledImage, FShineColor, FColors.Color());
  if (!glyph.Pixels.isNull()) {
    const QPoint at = layout.GlyphPos + shift;
    if (glyph.EdgeMask) {
      // The edges engraved: highlight one pixel down and right, shadow on top.
      P.drawImage(at + QPoint(1, 1), MaskInColor(glyph.Pixels, ColorToQColor(FDisabledHighlight).rgb()));
      P.drawImage(at, MaskInColor(glyph.Pixels, ColorToQColor(FDisabledShadow).rgb()));
    } else {
      P.drawImage(at, KeyColorTransparent(glyph.Pixels, glyph.TransparentColor));
    }
  }
  if (in.HasCaption) {
    P.setFont(active ? FActiveFont : font());
    PaintCaption(P, layout.CaptionRect.translated(shift));
  }
}

void TShineSpeedButton::PaintCaption(QPainter& P, QRect Rect) {
  auto draw = [&](QRect R, TColor Colour) {
    P.setPen(ColorToQColor(Colour));
    P.drawText(R, Qt::AlignCenter | Qt::TextShowMnemonic, CaptionText);
  };
  if (FDrawState == sdDisabled) {
    draw(Rect.translated(1, 1), FDisabledHighlight);
    draw(Rect, FDisabledShadow);
    return;
  }
  if (FFontShadow != clNone) draw(Rect.translated(1, 1), FFontShadow);
  if (FFontHighlight != clNone) draw(Rect.translated(-1, -1), FFontHighlight);
  draw(Rect, IsActive(FDrawState) ? FActiveFontColor : FFontColor);
}

bool TShineSpeedButton::FrameShown() const {
  switch (FDrawState) {
    case sdDownActive:
    case sdActive: return FActiveFrame;
    case sdDown: return FDownFrame;
    case sdUp:
    case sdDisabled: break;
  }
  return FUpFrame;
}

void TShineSpeedButton::PaintFrame(QPainter& P) {
  if (!FrameShown()) return;
  const int W = width(), H = height();
  const bool pressed = IsPressed(FDrawState);
  const TShineBtnColors& pc = FPressedColors;
  const TShineBtnColors& c = FColors;
  switch (FFrameType) {
    case ftFlatFrame:
      Corner(P, {0, 0}, {W - 1, 0}, {0, H - 1}, pressed ? pc.Shadow() : c.Highlight());
      Corner(P, {W - 1, H - 1}, {0, H - 1}, {W - 1, 0}, pressed ? pc.Highlight() : c.Shadow());
      break;
    case ftNormalFrame:
      if (pressed) {
        Corner(P, {1, 1}, {W - 1, 1}, {1, H - 1}, pc.Shadow());
        Corner(P, {0, 0}, {W - 1, 0}, {0, H - 1}, pc.DarkShadow());
        Corner(P, {W - 1, H - 1}, {0, H - 1}, {W - 1, 0}, pc.Highlight());
      } else {
        Corner(P, {W - 2, H - 2}, {0, H - 2}, {W - 2, 0}, c.Shadow());
        Corner(P, {W - 1, H - 1}, {0, H - 1}, {W - 1, 0}, c.DarkShadow());
        Corner(P, {0, 0}, {W - 1, 0}, {0, H - 1}, c.Highlight());
      }
      break;
    case ftEnclosedFrame: {
      const TColor first = pressed ? pc.Shadow() : c.Highlight();
      const TColor second = pressed ? pc.Highlight() : c.Shadow();
      Corner(P, {1, 1}, {W - 2, 1}, {1, H - 2}, first);
      Corner(P, {W - 2, H - 2}, {1, H - 2}, {W - 2, 1}, second);
      // The outer rectangle's outline covers columns 0..W-1 and rows 0..H-1.
      const QColor dark = ColorToQColor(c.DarkShadow());
      P.fillRect(QRect(0, 0, W, 1), dark);
      P.fillRect(QRect(0, H - 1, W, 1), dark);
      P.fillRect(QRect(0, 0, 1, H), dark);
      P.fillRect(QRect(W - 1, 0, 1, H), dark);
      break;
    }
  }
}
