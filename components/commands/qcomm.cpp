/*
 * Lets programs exchange numbered messages by identity over a local link. The identity, behind a
 * fixed prefix, becomes the link name that the server listens on and the client sends to, and the
 * sender's own identity travels in each frame so that the partner knows who is calling. Incoming
 * frames pass through Receive and DoMsg to OnMsg, whose result becomes the answer.
 */
#include "components/commands/qcomm.h"

#include "platform/local_link.h"

namespace {

std::string LinkNameOf(const std::string& ID) { return std::string(TQcomm::WindowCaptionPrefix) + ID; }

bool IsLinkMessage(std::uint32_t Msg) { return Msg >= TQcomm::FirstLinkMessage && Msg <= TQcomm::LastLinkMessage; }

}  // namespace

TQcomm::TQcomm()
    : Server(std::make_unique<TLocalLinkServer>([this](const TLinkFrame& Frame) { return Receive(Frame); })),
      Client(std::make_unique<TLocalLinkClient>()) {
  // OnNameClash cannot be set yet, so a clash over the starting identity shows only in HasLink.
  Relisten();
}

TQcomm::~TQcomm() = default;

void TQcomm::SetID(const std::string& Value) {
  FID = Value;
  Relisten();
}

bool TQcomm::HasLink() const { return Server->IsListening(); }

void TQcomm::Relisten() {
  if (Server->Listen(LinkNameOf(FID)) == TLocalLinkServer::TListen::NameTaken && OnNameClash) OnNameClash(*this, FID);
}

bool TQcomm::Send(const std::string& TargetID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam) {
  FLastResult = 0;
  if (TargetID.empty()) return false;
  TLinkFrame Frame;
  Frame.SenderID = FID;
  Frame.Msg = Msg;
  Frame.WParam = WParam;
  Frame.LParam = LParam;
  std::int32_t Answer = 0;
  // A failed send leaves LastResult at the 0 set above, so only the return value tells it from an
  // answer of 0.
  if (!Client->Send(LinkNameOf(TargetID), Frame, SendTimeoutMs, Answer)) return false;
  FLastResult = Answer;
  return true;
}

bool TQcomm::Post(const std::string& TargetID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam) {
  FLastResult = 0;
  if (TargetID.empty()) return false;
  TLinkFrame Frame;
  Frame.SenderID = FID;
  Frame.Msg = Msg;
  Frame.WParam = WParam;
  Frame.LParam = LParam;
  return Client->Post(LinkNameOf(TargetID), Frame);
}

std::int32_t TQcomm::Receive(const TLinkFrame& Frame) {
  if (!IsLinkMessage(Frame.Msg)) return 0;
  std::int32_t MsgResult = 0;
  DoMsg(Frame.SenderID, Frame.Msg, Frame.WParam, Frame.LParam, MsgResult);
  return MsgResult;
}

void TQcomm::DoMsg(const std::string& MsgSenderID, std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam,
                   std::int32_t& MsgResult) {
  MsgResult = 0;
  if (OnMsg) OnMsg(*this, MsgSenderID, Msg, wParam, lParam, MsgResult);
}
