#pragma once
// The link by which the system's programs (the drawing program, the settings program,
// the colour settings program) find each other by an identity and exchange messages.
// Each program keeps one TQcomm and gives it an identity; partners address it by that
// identity, and OnMsg reports each message with the sender's identity. The message
// numbers and their meaning belong to the programs that use the link.
//
// Only messages $400..$7FFE are link messages; others are never reported. A second
// program that asks for an identity already in use does not take it over: the first
// keeps receiving and the second learns of the clash through HasLink and OnNameClash.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TLocalLinkServer;
class TLocalLinkClient;
struct TLinkFrame;

class TQcomm {
public:
  using TQcommMsgEvent = std::function<void(TQcomm& Sender, const std::string& MsgSenderID, std::uint32_t Msg,
                                            std::int32_t wParam, std::int32_t lParam, std::int32_t& MsgResult)>;
  using TNameClashEvent = std::function<void(TQcomm& Sender, const std::string& TakenID)>;

  static constexpr std::uint32_t FirstLinkMessage = 0x400;
  static constexpr std::uint32_t LastLinkMessage = 0x7FFE;
  static constexpr const char* WindowCaptionPrefix = "QcommWin_";

  TQcomm();
  virtual ~TQcomm();
  TQcomm(const TQcomm&) = delete;
  TQcomm& operator=(const TQcomm&) = delete;

  const std::string& ID() const { return FID; }
  // Stores the identity and renames the link at once: only the new identity answers.
  void SetID(const std::string& Value);
  // True while this program receives under its identity.
  bool HasLink() const;

  // Synchronous: true when the partner took the message, its answer in LastResult.
  // False (LastResult 0) for an empty or absent partner, a refused peer or a partner
  // that did not answer within SendTimeoutMs.
  bool Send(const std::string& TargetID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam);
  // Asynchronous: true when the message was handed over; LastResult stays 0.
  bool Post(const std::string& TargetID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam);
  std::int32_t LastResult() const { return FLastResult; }

  TQcommMsgEvent OnMsg;
  TNameClashEvent OnNameClash;
  std::int32_t SendTimeoutMs = 5000;

protected:
  virtual void DoMsg(const std::string& MsgSenderID, std::uint32_t Msg, std::int32_t wParam, std::int32_t lParam,
                     std::int32_t& MsgResult);

private:
  std::int32_t Receive(const TLinkFrame& Frame);
  void Relisten();

  std::string FID = "ID0";
  std::int32_t FLastResult = 0;
  std::unique_ptr<TLocalLinkServer> Server;
  std::unique_ptr<TLocalLinkClient> Client;
};
