#include "model/environment/message_box.h"
#include "model/environment/quiet_messages.h"

namespace {

struct TMessageTypeLook {
  TBeepSound Beep;
  const char* Title;
  int IconId;
};

// Indexed by TMsgDlgType.
constexpr TMessageTypeLook MessageTypeLooks[] = {
    {TBeepSound::Warning, "警告", idiMessageWarning},
    {TBeepSound::Error, "エラー", idiMessageError},
    {TBeepSound::Information, "情報", idiMessageInformation},
    {TBeepSound::Question, "確認", idiMessageQuestion},
    {TBeepSound::Default, "", 17},
};

const TMessageTypeLook& LookOf(TMsgDlgType DlgType) {
  constexpr auto count = sizeof MessageTypeLooks / sizeof MessageTypeLooks[0];
  // A type value from outside the enumeration is shown as a plain message.
  return MessageTypeLooks[DlgType < count ? DlgType : mtCustom];
}

struct TButtonLook {
  const char* Caption;
  int Id;
};

// Indexed by TMsgDlgBtn: the fixed display order.
constexpr TButtonLook ButtonLooks[MsgDlgButtonCount] = {
    {"はい(&Y)", mrYes},
    {"いいえ(&N)", mrNo},
    {"OK", mrOk},
    {"キャンセル", mrCancel},
    {"中止(&A)", mrAbort},
    {"再試行(&R)", mrRetry},
    {"無視(&I)", mrIgnore},
    {"すべて(&A)", mrAll},
    {"すべていいえ(&O)", mrNoToAll},
    {"すべてはい(&A)", mrYesToAll},
    {"ヘルプ(&H)", idHelpButton},
};

}  // namespace

TBeepSound CadMessageBeep(TMsgDlgType DlgType) { return LookOf(DlgType).Beep; }

TMessageBoxRequest CadMessageBoxRequest(const std::string& Msg, TMsgDlgType DlgType,
                                        TMsgDlgButtons Buttons, QWidget* OwnerWnd) {
  const TMessageTypeLook& look = LookOf(DlgType);
  TMessageBoxRequest request;
  request.Title = look.Title;
  request.Text = Msg;
  request.IconId = look.IconId;
  request.Owner = OwnerWnd;
  for (int b = 0; b < MsgDlgButtonCount; ++b)
    if (Buttons.Contains(static_cast<TMsgDlgBtn>(b)))
      request.Buttons.push_back(TMessageBoxButton{ButtonLooks[b].Caption, ButtonLooks[b].Id});
  return request;
}

namespace {
// Per thread: a read made quiet on a worker thread leaves the interface thread's
// messages as they are.
thread_local int QuietDepth = 0;
}  // namespace

TQuietMessages::TQuietMessages() { ++QuietDepth; }
TQuietMessages::~TQuietMessages() { --QuietDepth; }
bool TQuietMessages::Active() { return QuietDepth > 0; }

int CadMessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  std::int32_t /*HelpCtx*/, QWidget* OwnerWnd) {
  if (TQuietMessages::Active()) return mrNone;
  const TMessageBoxRequest request = CadMessageBoxRequest(Msg, DlgType, Buttons, OwnerWnd);
  PlatformMessageBeep(CadMessageBeep(DlgType));
  const int result = ShowPlatformMessageBox(request);
  // Help has no topic to open; it must not pass for any other answer either.
  return result == idHelpButton ? mrNone : result;
}

void ShowPlainMessage(const std::string& Msg, QWidget* OwnerWnd) {
  if (TQuietMessages::Active()) return;
  TMessageBoxRequest request;
  request.Title = "Kivado";
  request.Text = Msg;
  request.Owner = OwnerWnd;
  request.Buttons.push_back(TMessageBoxButton{ButtonLooks[mbOK].Caption, ButtonLooks[mbOK].Id});
  ShowPlatformMessageBox(request);
  PlatformMessageBeep(TBeepSound::Default);
}
