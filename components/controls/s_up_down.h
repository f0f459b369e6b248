#pragma once
// A pair of arrow buttons that keeps the position itself: every arrow step is
// computed here from Position, Increment, Min and Max and offered to the owner through
// OnChanging and OnChangingEx (with the new value and the direction) before it is
// taken. The arrow control underneath is never let to move its own position, so its
// Wrap and Thousands styles do not reach Position or the associate's text.
//
// The associate (normally an edit) is docked beside the arrows; a line edit shows the
// position as a plain decimal number after every change that is allowed.

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/up_down_arrows.h"

enum TUDAlignButton : std::uint8_t { udLeft, udRight };
enum TUDOrientation : std::uint8_t { udHorizontal, udVertical };
enum TSUpDownDirection : std::uint8_t { supdNone, supdUp, supdDown };
enum TUDBtnType : std::uint8_t { btNext, btPrev };

class TSUpDown : public QWidget {
public:
  using TUDChangingEvent = std::function<void(TSUpDown& Sender, bool& AllowChange)>;
  using TSUDChangingEventEx =
      std::function<void(TSUpDown& Sender, bool& AllowChange, int NewValue, TSUpDownDirection Direction)>;
  using TUDClickEvent = std::function<void(TSUpDown& Sender, TUDBtnType Button)>;

  explicit TSUpDown(QWidget* Parent = nullptr);
  ~TSUpDown() override;

  int Position() const { return FPosition; }
  void SetPosition(int Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { FMin = Value; }
  int Max() const { return FMax; }
  void SetMax(int Value) { FMax = Value; }
  int Increment() const { return FIncrement; }
  void SetIncrement(int Value) { FIncrement = Value; }

  TUDOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  TUDAlignButton AlignButton() const { return FAlignButton; }
  void SetAlignButton(TUDAlignButton Value);
  bool ArrowKeys() const { return FArrowKeys; }
  void SetArrowKeys(bool Value);
  bool Thousands() const { return FThousands; }
  void SetThousands(bool Value);
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);

  QWidget* Associate() const { return FAssociate; }
  // Throws EComponentError when another up-down of the same parent already has
  // Control; a control of another parent, or one that cannot be a buddy, leaves the
  // associate empty.
  void SetAssociate(QWidget* Control);

  TUDChangingEvent OnChanging;
  TSUDChangingEventEx OnChangingEx;
  // After every arrow step: btNext for a step up, btPrev for a step down.
  TUDClickEvent OnClick;

  // The arrow pair underneath (tests step it as a press would).
  TUpDownArrows* Arrows() const { return Native; }

protected:
  // Offers NewValue (with the direction the step's sign gives) and takes it when
  // allowed. Always false: the arrow control keeps its own position.
  virtual bool ComputeChange();
  void ButtonClick(TUDBtnType Button);
  void changeEvent(QEvent* Event) override;

private:
  // Makes the arrow control anew with the current styles, range and buddy.
  void RecreateArrows();
  bool DeltaPos(int NativePosition, int Delta);
  void AttachBuddy();
  void DetachBuddy();
  void ShowPositionInAssociate();

  int FPosition = 0, FMin = 0, FMax = 100, FIncrement = 1;
  TUDOrientation FOrientation = udVertical;
  TUDAlignButton FAlignButton = udRight;
  bool FArrowKeys = true, FThousands = true, FWrap = false;
  QPointer<QWidget> FAssociate;
  QMetaObject::Connection AssociateGone;
  int NewValue = 0;
  int NewDelta = 0;
  TUpDownArrows* Native = nullptr;
};
