#pragma once
// The transport between the program's processes on one desktop: a local socket per
// link name in the user's private runtime folder (mode 0700). Each end checks that the
// process on the other side belongs to the same user; every synchronous send has a
// time limit, and while it waits it keeps answering what arrives at this process's own
// links, so two programs sending to each other do not deadlock.
//
// Link names are program strings; they become file names with every byte outside
// [A-Za-z0-9_.-] escaped, so a name cannot point outside the runtime folder.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/link_frame.h"

class QLocalServer;
class QLocalSocket;
class QLockFile;

// The socket file (operating-system path) that carries a link name.
std::string LinkSocketPath(const std::string& Name);

// Tests: pretend every peer runs as this user (nullopt: ask the operating system).
void SetLinkPeerUidForTest(std::optional<uid_t> Uid);

// Receives frames under one link name and hands every send and post to the handler;
// what the handler returns is the answer to a send.
class TLocalLinkServer {
public:
  using THandler = std::function<std::int32_t(const TLinkFrame& Frame)>;
  enum class TListen { Listening, NameTaken, Failed };

  explicit TLocalLinkServer(THandler Handler);
  ~TLocalLinkServer();
  TLocalLinkServer(const TLocalLinkServer&) = delete;
  TLocalLinkServer& operator=(const TLocalLinkServer&) = delete;

  // NameTaken when a live process already listens under Name: it keeps the name.
  // A socket file left by a process that ended is replaced.
  TListen Listen(const std::string& Name);
  void Close();
  bool IsListening() const;
  std::int32_t RefusedPeers() const { return Refused; }

  // Accepts and answers what has arrived, without the event loop.
  void Pump();
  // Pump on every server of this process.
  static void PumpAll();

private:
  struct TConnection;
  void AcceptPending();
  void ReadFrom(const std::shared_ptr<TConnection>& Connection);
  void Drop(const std::shared_ptr<TConnection>& Connection);

  THandler Handler;
  std::unique_ptr<QLocalServer> Server;
  std::unique_ptr<QLockFile> NameLock;
  std::list<std::shared_ptr<TConnection>> Connections;
  std::int32_t Refused = 0;
};

// Sends and posts frames to the servers of other processes. One connection per target
// is kept, so posts reach their target in the order they were made.
class TLocalLinkClient {
public:
  TLocalLinkClient();
  ~TLocalLinkClient();
  TLocalLinkClient(const TLocalLinkClient&) = delete;
  TLocalLinkClient& operator=(const TLocalLinkClient&) = delete;

  // False when no process of this user listens under Name or the frame could not be
  // handed over.
  bool Post(const std::string& Name, TLinkFrame Frame);
  // Waits at most TimeoutMs for the answer; false on a missing partner, a refused or
  // broken connection or a timeout.
  bool Send(const std::string& Name, TLinkFrame Frame, std::int32_t TimeoutMs, std::int32_t& Result);

private:
  struct TTarget;
  TTarget* Connect(const std::string& Name);
  bool Write(TTarget& Target, const TLinkFrame& Frame);
  void Forget(const std::string& Name);

  std::map<std::string, std::unique_ptr<TTarget>> Targets;
  std::uint32_t NextSeq = 1;
};
