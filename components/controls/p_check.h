#pragma once
// The picture check box of the dialogs: an optional one-pixel frame, a hover look
// (checkered background and blue caption), a hand cursor over it and a click sound
// when it toggles. Disabled and checked, it still shows its check picture.

#include <string>

#include "components/controls/picture_check_control.h"

// The order of this enumeration is the stored one: the box at the left comes first.
enum class TLeft : std::uint8_t { taRightJustify, taLeftJustify };
enum TMargine : std::uint8_t { bmNone, bmLowered, bmRaised, bmSimple };

class TPCheck : public TPictureCheckControl {
public:
  using TOnMouseOverEvent = std::function<void(TPCheck& Sender)>;

  explicit TPCheck(QWidget* Parent = nullptr);
  ~TPCheck() override;

  bool HotTrack = true;        // hover look
  bool ShowHandCursor = true;  // hand cursor while the mouse is over the box
  bool PlayMusic = true;       // click sound when toggled

  TLeft Alingment() const { return FAlingment; }
  void SetAlingment(TLeft Value);
  void SetImageType(TImageType Value);
  TMargine Style() const { return FStyle; }
  void SetStyle(TMargine Value);
  TColor ColorSipleMargine() const { return FColorSipleMargine; }
  void SetColorSipleMargine(TColor Value);

  // The hint (Shift-JIS); a second line is appended with a carriage return.
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value);
  const std::string& HintSecondLine() const { return FHintSecondLine; }
  void SetHintSecondLine(const std::string& Value);

  // The hover look is shown.
  bool Hot() const;
  TCheckLayout Layout() const;

  TOnMouseOverEvent OnMouseEnter, OnMouseExit;

  // The click sound: PCM, mono, 22050 Hz, 16 bit.
  static const std::vector<std::uint8_t>& ClickSound();
  // Forgets the shared hover brush (built anew by the next box that needs it).
  static void ResetSharedState();

protected:
  void Toggled() override;
  void paintEvent(QPaintEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;

private:
  QRect PaintFrame(QPainter& P) const;

  TLeft FAlingment = TLeft::taRightJustify;
  TMargine FStyle = bmNone;
  TColor FColorSipleMargine = clBlue;
  std::string FHint, FHintSecondLine;
};
