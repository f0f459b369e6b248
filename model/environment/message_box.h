#pragma once
// The common message box: every report and every yes/no question of the program goes
// through CadMessageDlg, which sounds the beep of the message type and shows the
// message with the type's Japanese title and icon and the requested buttons, always in
// one fixed order with Japanese captions.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/message_box.h"

enum TMsgDlgType : std::uint8_t {
  mtWarning = 0,
  mtError = 1,
  mtInformation = 2,
  mtConfirmation = 3,
  mtCustom = 4,
};

// The buttons, numbered by their bit in a button set (and so in display order).
enum TMsgDlgBtn : std::uint8_t {
  mbYes = 0,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
};

constexpr int MsgDlgButtonCount = 11;
// The id of the Help button; a box closed by it returns mrNone.
constexpr int idHelpButton = 100;

// A set of buttons: CadMessageDlg(Msg, mtConfirmation, {mbYes, mbNo}).
class TMsgDlgButtons {
public:
  constexpr TMsgDlgButtons() = default;
  constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> Buttons) {
    for (TMsgDlgBtn b : Buttons) Set |= Bit(b);
  }
  static constexpr TMsgDlgButtons FromBits(std::uint16_t Bits) {
    TMsgDlgButtons s;
    s.Set = Bits & ((1u << MsgDlgButtonCount) - 1);
    return s;
  }
  constexpr bool Contains(TMsgDlgBtn B) const { return (Set & Bit(B)) != 0; }
  constexpr std::uint16_t Bits() const { return Set; }

private:
  static constexpr std::uint16_t Bit(TMsgDlgBtn B) { return static_cast<std::uint16_t>(1u << B); }
  std::uint16_t Set = 0;
};

inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Beeps, shows Msg (Shift-JIS) and returns the id of the button that closed the box
// (mrYes, mrNo, mrOk ...), or mrNone when it was closed otherwise or by Help.
// HelpCtx is accepted for the callers' sake; the box has no help topics. OwnerWnd
// nullptr makes the active window the owner.
int CadMessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  std::int32_t HelpCtx = 0, QWidget* OwnerWnd = nullptr);

// What CadMessageDlg shows for a type and a button set (title, icon, buttons).
TMessageBoxRequest CadMessageBoxRequest(const std::string& Msg, TMsgDlgType DlgType,
                                        TMsgDlgButtons Buttons, QWidget* OwnerWnd = nullptr);
// The beep of a message type.
TBeepSound CadMessageBeep(TMsgDlgType DlgType);
