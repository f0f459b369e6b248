#pragma once
// The two controls only the settings program has: its page control, a tab widget
// whose tabs may be drawn by the owner and may stand on any side, and the grid of its
// scale list, whose cell editor can be kept free of the input method.

#include <QTabWidget>
#include <QTableWidget>
#include <functional>

enum TTabPositionEx : std::uint8_t { tpeTop, tpeBottom, tpeLeft, tpeRight };

class TPageControlEx : public QTabWidget {
public:
  using TDrawTabEvent = std::function<void(TPageControlEx& Control, int TabIndex, const QRect& Rect, bool Active)>;
  explicit TPageControlEx(QWidget* Parent = nullptr);

  TTabPositionEx TabPositionEx() const { return FTabPosition; }
  void SetTabPositionEx(TTabPositionEx Value);
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  // Called for each tab while OwnerDraw is set; without it the caption is written at
  // 2 pixels right and below the tab's corner on the button-face colour.
  TDrawTabEvent OnDrawTab;

  // The tab bar's vertical style: tabs on the left or right.
  bool VerticalTabs() const { return FTabPosition == tpeLeft || FTabPosition == tpeRight; }

private:
  void ApplyPosition();
  TTabPositionEx FTabPosition = tpeTop;
  bool FOwnerDraw = false;
};

enum TImeMode : std::uint8_t { imDisable, imClose, imOpen, imDontCare };

class TImeStrGrid : public QTableWidget {
public:
  explicit TImeStrGrid(QWidget* Parent = nullptr);
  TImeMode ImeMode() const { return FImeMode; }
  // Stored, and passed on to a cell editor that is open now or opens later.
  void SetImeMode(TImeMode Value);
  // The cell editor that is open, or null.
  QWidget* InplaceEditor() const;

private:
  void ApplyTo(QWidget* Editor) const;
  TImeMode FImeMode = imDontCare;
};
