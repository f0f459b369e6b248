#pragma once
// The program's tool button. It paints its own face (a colour or a two-colour
// gradient), a bevel frame of one of three kinds, a glyph recoloured for the mouse
// hovering over it or for the disabled state, and a caption with optional highlight
// and shadow copies.
//
// Buttons of one parent with the same non-zero GroupIndex form a group in which at
// most one button is down. The parent's children are the group's registry: a button
// going down tells every tool button among its siblings, and the one of the same group
// that was down goes up. A button outside a group never stays down.
//
// Colours are colour values (0x00BBGGRR or system colours); the caption is Shift-JIS
// with "&" before the accelerator character.

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "components/controls/control_types.h"
#include "components/controls/glyph_effects.h"
#include "components/controls/shine_btn_colors.h"
#include "components/controls/shine_button_layout.h"

enum TFrameType : std::uint8_t { ftFlatFrame, ftNormalFrame, ftEnclosedFrame };

// The look being drawn. The order matters: the states below sdActive are pressed.
enum TShineDrawState : std::uint8_t { sdDownActive, sdDown, sdActive, sdUp, sdDisabled };

class TShineSpeedButton : public QWidget {
public:
  using TNotifyEvent = std::function<void(TShineSpeedButton& Sender)>;
  using TMouseEvent = std::function<void(TShineSpeedButton& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TShineSpeedButton& Sender, TShiftState Shift, int X, int Y)>;

  explicit TShineSpeedButton(QWidget* Parent = nullptr);
  ~TShineSpeedButton() override;

  // --- Group ---
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);

  // --- Looks ---
  bool ClickDownHook() const { return FClickDownHook; }
  void SetClickDownHook(bool Value) { Store(FClickDownHook, Value); }
  bool AccelCharDown() const { return FAccelCharDown; }
  void SetAccelCharDown(bool Value) { Store(FAccelCharDown, Value); }
  TFrameType FrameType() const { return FFrameType; }
  void SetFrameType(TFrameType Value) { Store(FFrameType, Value); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool ActiveFrame() const { return FActiveFrame; }
  void SetActiveFrame(bool Value) { Store(FActiveFrame, Value); }
  bool UpFrame() const { return FUpFrame; }
  void SetUpFrame(bool Value) { Store(FUpFrame, Value); }
  bool DownFrame() const { return FDownFrame; }
  void SetDownFrame(bool Value) { Store(FDownFrame, Value); }
  TActiveImageType ActiveImage() const { return FActiveImage; }
  void SetActiveImage(TActiveImageType Value) { Store(FActiveImage, Value); }
  TDisabledImageType DisabledImage() const { return FDisabledImage; }
  void SetDisabledImage(TDisabledImageType Value) { Store(FDisabledImage, Value); }
  TColor DisabledHighlight() const { return FDisabledHighlight; }
  void SetDisabledHighlight(TColor Value) { Store(FDisabledHighlight, Value); }
  TColor DisabledShadow() const { return FDisabledShadow; }
  void SetDisabledShadow(TColor Value) { Store(FDisabledShadow, Value); }
  TColor ShineColor() const { return FShineColor; }
  void SetShineColor(TColor Value) { Store(FShineColor, Value); }
  TShineBtnColors& Colors() { return FColors; }
  void SetColors(const TShineBtnColors& Value) { FColors.Assign(Value); }
  TShineBtnColors& PressedColors() { return FPressedColors; }
  void SetPressedColors(const TShineBtnColors& Value) { FPressedColors.Assign(Value); }

  // --- Caption and glyph ---
  // Font is the widget's font; its colour is FontColor.
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { Store(FFontColor, Value); }
  const QFont& ActiveFont() const { return FActiveFont; }
  void SetActiveFont(const QFont& Value);
  TColor ActiveFontColor() const { return FActiveFontColor; }
  void SetActiveFontColor(TColor Value) { Store(FActiveFontColor, Value); }
  TColor FontHighlight() const { return FFontHighlight; }
  void SetFontHighlight(TColor Value);
  TColor FontShadow() const { return FFontShadow; }
  void SetFontShadow(TColor Value);
  const std::string& Caption() const { return FCaption; }
  // Room for the glyph and the caption shown (a button sized by its owner keeps that).
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  void SetCaption(const std::string& Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value) { Store(FShowCaption, Value); }
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value) { Store(FLayout, Value); }
  int Margin() const { return FMargin; }
  void SetMargin(int Value) { Store(FMargin, Value); }
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value) { Store(FSpacing, Value); }
  // The glyph as 32-bit pixels; null when empty.
  const QImage& Glyph() const { return FGlyph; }
  // Copies the picture (nullptr or a null image empties the glyph).
  void SetGlyph(const QImage* Value);

  // --- State ---
  TShineDrawState DrawState() const { return FDrawState; }
  bool MouseInControl() const { return FMouseInControl; }
  bool Tracking() const { return FTracking; }
  bool HoverTimerActive() const { return HoverTimer.isActive(); }

  // --- Events ---
  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove, OnMouseEnter, OnMouseLeave;

  // --- Operations ---
  virtual void Click();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseEnter(TShiftState Shift, int X, int Y);
  virtual void MouseLeave(TShiftState Shift, int X, int Y);
  // The accelerator character typed: true when it was this button's and handled.
  bool DialogChar(QChar Ch);

  // Paints the whole button onto P at (0, 0): what a paint event draws.
  void PaintTo(QPainter& P);

  // The 256-pixel gradient strip from C0 to C1 (1 x 256 when Vertical, else 256 x 1).
  static QImage GradientStrip(TColor C0, TColor C1, bool Vertical);

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  template <class T>
  void Store(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    update();
  }
  // Group rules.
  void UpdateExclusive(int Index);
  void ButtonPressed(int Index, TShineSpeedButton* Sender);
  // Hover.
  void UpdateTracking();
  void HoverTick();
  bool MouseCaptured() const;
  // Painting.
  void PaintBackground(QPainter& P);
  const QImage& GradientFace(const TShineBtnColors& Set);
  void PaintContent(QPainter& P);
  void PaintGlyph(QPainter& P, QPoint At);
  void PaintCaption(QPainter& P, QRect Rect);
  void PaintFrame(QPainter& P);
  bool FrameShown() const;
  QSize CaptionSize(bool Active);
  void UpdateShortcut();

  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FClickDownHook = false;
  bool FAccelCharDown = false;
  TFrameType FFrameType = ftNormalFrame;
  bool FTransparent = false;
  bool FActiveFrame = true;
  bool FUpFrame = true;
  bool FDownFrame = true;
  TActiveImageType FActiveImage = aiFrameLight;
  TDisabledImageType FDisabledImage = diDefault;
  TColor FDisabledHighlight = clBtnHighlight;
  TColor FDisabledShadow = clBtnShadow;
  TShineBtnColors FColors{clBtnFace};
  TShineBtnColors FPressedColors{clBtnHighlight};
  TColor FShineColor = clYellow;
  TColor FFontColor = clBtnText;
  QFont FActiveFont;
  TColor FActiveFontColor = clHighlight;
  TColor FFontHighlight = clNone;
  TColor FFontShadow = clNone;
  std::string FCaption;
  bool FShowCaption = true;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  QImage FGlyph;

  TShineDrawState FDrawState = sdUp;
  bool FMouseInControl = false;
  bool FTracking = false;
  QTimer HoverTimer;
  int ShortcutId = 0;

  // The caption measured once per caption and font, not at every paint.
  QString CaptionText;
  // The stretched gradient of the last paint and what it was made for.
  struct TFaceKey {
    TColor C0 = 0, C1 = 0;
    bool Vertical = false;
    QSize Size;
    bool operator==(const TFaceKey& O) const {
      return C0 == O.C0 && C1 == O.C1 && Vertical == O.Vertical && Size == O.Size;
    }
  } FaceKey;
  QImage FaceCache;
  // [0] in Font, [1] in ActiveFont.
  struct TMeasured {
    QSize Size;
    bool Valid = false;
  } Measured[2];
};
