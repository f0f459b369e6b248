/*
 * Carries link frames between processes of one user over local sockets. A server claims a name
 * with a lock file, accepts peers of its own user and runs its handler on incoming frames,
 * answering a Send with a Reply of the same sequence number. A client keeps one connection per
 * name and, while it waits for an answer, pumps this process's servers, so two programs sending to
 * each other both get served. Handlers can thus run inside a send and close connections under a
 * running loop, which is why loops walk copies and test the state again.
 */
#include "platform/local_link.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QString>
#include <algorithm>
#include <vector>

#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

// When set, stands in for the kernel's answer on both the accepting and the connecting side.
std::optional<uid_t> TestPeerUid;
// Filled by the constructor and emptied by the destructor for PumpAll; it has no lock, so servers
// must live and be pumped on one thread.
std::vector<TLocalLinkServer*> LiveServers;

constexpr std::size_t MaxReadableName = 60;

// Neither '%' nor '~' is plain, so an escape or a shortened name cannot be confused with literal
// text: "a/b" becomes "link-a%2Fb".
bool IsPlainNameByte(unsigned char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_' ||
         C == '-' || C == '.';
}

// Socket paths are short on Unix (108 bytes), so long names are shortened to a
// prefix and a hash of the whole name.
std::string FileNameOfLink(const std::string& Name) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string Escaped = "link-";
  for (unsigned char C : Name) {
    if (IsPlainNameByte(C)) {
      Escaped.push_back(static_cast<char>(C));
    } else {
      Escaped.push_back('%');
      Escaped.push_back(Hex[C >> 4]);
      Escaped.push_back(Hex[C & 15]);
    }
  }
  if (Escaped.size() <= MaxReadableName) return Escaped;
  std::uint64_t Hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char C : Name) Hash = (Hash ^ C) * 1099511628211ull;
  // 43 characters of prefix, "~" and 16 hex digits make 60. The cut may fall inside an escape; the
  // hash is taken over the raw name, so names with a common prefix still differ.
  std::string Short = Escaped.substr(0, MaxReadableName - 17) + "~";
  for (int i = 15; i >= 0; --i) Short.push_back(Hex[(Hash >> (4 * i)) & 15]);
  return Short;
}

QString QPath(const std::string& OsPath) { return QString::fromUtf8(OsPath.data(), static_cast<qsizetype>(OsPath.size())); }

std::optional<uid_t> PeerUid(QLocalSocket& Socket) {
  if (TestPeerUid) return TestPeerUid;
  ucred Cred{};
  socklen_t Length = sizeof Cred;
  if (::getsockopt(static_cast<int>(Socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &Cred, &Length) != 0) {
    return std::nullopt;
  }
  return Cred.uid;
}

// An unknown uid counts as a stranger.
bool PeerIsOwnUser(QLocalSocket& Socket) {
  const std::optional<uid_t> Uid = PeerUid(Socket);
  return Uid && *Uid == ::getuid();
}

// Blocks until the socket has passed on the whole frame; the 1000 ms limit starts afresh with each
// round of progress. After false, part of a frame may have gone out, so callers give the
// connection up.
bool WriteAll(QLocalSocket& Socket, const TLinkFrame& Frame) {
  std::string Bytes;
  if (!EncodeLinkFrame(Frame, Bytes)) return false;
  if (Socket.write(Bytes.data(), static_cast<qint64>(Bytes.size())) != static_cast<qint64>(Bytes.size())) return false;
  while (Socket.bytesToWrite() > 0) {
    if (!Socket.waitForBytesWritten(1000)) return false;
  }
  return true;
}

void AppendAvailable(QLocalSocket& Socket, std::string& Buffer) {
  const QByteArray Bytes = Socket.readAll();
  Buffer.append(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
}

}  // namespace

std::string LinkSocketPath(const std::string& Name) {
  const std::string Folder = PrivateTempDir();
  if (Folder.empty()) return std::string();
  return ProgramPathToOsPath(Folder) + "/" + FileNameOfLink(Name);
}

void SetLinkPeerUidForTest(std::optional<uid_t> Uid) { TestPeerUid = Uid; }

// Shared, so that a loop still holding it can see Closed after a handler dropped it; Socket must
// not be used from a new event on once Closed is set.
struct TLocalLinkServer::TConnection {
  QLocalSocket* Socket = nullptr;  // owned by the server object, deleted later
  std::string Buffer;
  bool Closed = false;
};

TLocalLinkServer::TLocalLinkServer(THandler Handler) : Handler(std::move(Handler)) {
  LiveServers.push_back(this);
}

TLocalLinkServer::~TLocalLinkServer() {
  Close();
  LiveServers.erase(std::remove(LiveServers.begin(), LiveServers.end(), this), LiveServers.end());
}

// Server and lock reach the members only when listening has succeeded; on an earlier return the
// local pointers release both.
TLocalLinkServer::TListen TLocalLinkServer::Listen(const std::string& Name) {
  Close();
  const std::string Path = LinkSocketPath(Name);
  if (Path.empty()) return TListen::Failed;
  // The lock file decides who owns the name: a live holder keeps it, a lock left by a
  // process that ended is taken over. Without it two programs starting together could
  // each remove the other's socket.
  auto Lock = std::make_unique<QLockFile>(QPath(Path + ".lock"));
  // Zero turns off expiry by age, so a program that runs for long does not lose its name.
  Lock->setStaleLockTime(0);
  if (!Lock->tryLock(0)) {
    return Lock->error() == QLockFile::LockFailedError ? TListen::NameTaken : TListen::Failed;
  }
  // A socket file left by an ended process would make listen fail. Removing it is right only with
  // the lock held, since no live owner can then be using it.
  QLocalServer::removeServer(QPath(Path));
  auto NewServer = std::make_unique<QLocalServer>();
  NewServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!NewServer->listen(QPath(Path))) return TListen::Failed;
  QObject::connect(NewServer.get(), &QLocalServer::newConnection, NewServer.get(), [this] { AcceptPending(); });
  Server = std::move(NewServer);
  NameLock = std::move(Lock);
  return TListen::Listening;
}

// Drop takes entries out of Connections, hence the copy. The lock goes last, so the name is not
// free while the server still listens.
void TLocalLinkServer::Close() {
  for (auto Connection : std::list<std::shared_ptr<TConnection>>(Connections)) Drop(Connection);
  Connections.clear();
  if (Server) {
    Server->close();
    Server.reset();
  }
  NameLock.reset();
}

bool TLocalLinkServer::IsListening() const { return Server && Server->isListening(); }

// Serves the sockets without an event loop: the zero wait makes Qt look for new peers at once.
void TLocalLinkServer::Pump() {
  if (Server) {
    Server->waitForNewConnection(0);
    AcceptPending();
  }
  for (auto Connection : std::list<std::shared_ptr<TConnection>>(Connections)) ReadFrom(Connection);
}

void TLocalLinkServer::PumpAll() {
  // A handler may create or destroy servers, so the loop walks a snapshot and looks each pointer
  // up again before using it.
  for (TLocalLinkServer* Each : std::vector<TLocalLinkServer*>(LiveServers)) {
    if (std::find(LiveServers.begin(), LiveServers.end(), Each) != LiveServers.end()) Each->Pump();
  }
}

void TLocalLinkServer::AcceptPending() {
  // Server is tested on each round because the ReadFrom below can run a handler that closes it.
  while (Server && Server->hasPendingConnections()) {
    QLocalSocket* Socket = Server->nextPendingConnection();
    if (Socket == nullptr) break;
    if (!PeerIsOwnUser(*Socket)) {
      ++Refused;
      Socket->abort();
      Socket->deleteLater();
      continue;
    }
    auto Connection = std::make_shared<TConnection>();
    Connection->Socket = Socket;
    Connections.push_back(Connection);
    std::weak_ptr<TConnection> Weak = Connection;
    QObject::connect(Socket, &QLocalSocket::readyRead, Socket, [this, Weak] {
      if (auto Live = Weak.lock()) ReadFrom(Live);
    });
    QObject::connect(Socket, &QLocalSocket::disconnected, Socket, [this, Weak] {
      if (auto Live = Weak.lock()) {
        ReadFrom(Live);  // what the peer wrote before closing still counts
        Drop(Live);
      }
    });
    // Bytes that arrived before the signals were connected may raise no readyRead of their own.
    ReadFrom(Connection);
  }
}

void TLocalLinkServer::ReadFrom(const std::shared_ptr<TConnection>& Connection) {
  if (Connection->Closed) return;
  QLocalSocket& Socket = *Connection->Socket;
  if (Socket.bytesAvailable() == 0 && Socket.state() == QLocalSocket::ConnectedState) Socket.waitForReadyRead(0);
  AppendAvailable(Socket, Connection->Buffer);
  // Frames are taken off the buffer before they are handled, so a handler that sends
  // (and so pumps this server again) sees the following frames in order.
  while (!Connection->Closed) {
    TLinkFrame Frame;
    const TLinkDecode Result = DecodeLinkFrame(Connection->Buffer, Frame);
    if (Result == TLinkDecode::NeedMore) break;
    // Clients send only Send and Post here; a Reply breaks the protocol and ends the connection
    // like damaged bytes.
    if (Result == TLinkDecode::Damaged || Frame.Kind == TLinkFrameKind::Reply) {
      Drop(Connection);
      break;
    }
    const std::int32_t Answer = Handler ? Handler(Frame) : 0;
    // Closed is tested again because the handler may have closed this server.
    if (Frame.Kind == TLinkFrameKind::Send && !Connection->Closed) {
      TLinkFrame Reply;
      Reply.Kind = TLinkFrameKind::Reply;
      Reply.Seq = Frame.Seq;
      Reply.Result = Answer;
      if (!WriteAll(*Connection->Socket, Reply)) Drop(Connection);
    }
  }
}

// Closed is set first to stop re-entry, and the signals are cut before abort, whose disconnected
// would lead back here. Deletion is deferred because this can run inside the socket's own signal.
// Callers pass their own shared pointer, as the list's may be the last other one.
void TLocalLinkServer::Drop(const std::shared_ptr<TConnection>& Connection) {
  if (Connection->Closed) return;
  Connection->Closed = true;
  QObject::disconnect(Connection->Socket, nullptr, nullptr, nullptr);
  Connection->Socket->abort();
  Connection->Socket->deleteLater();
  Connections.remove(Connection);
}

// Replies holds answers by sequence number until the send that waits for them looks.
struct TLocalLinkClient::TTarget {
  QLocalSocket Socket;
  std::string Buffer;
  std::map<std::uint32_t, std::int32_t> Replies;
};

TLocalLinkClient::TLocalLinkClient() = default;
TLocalLinkClient::~TLocalLinkClient() = default;

// Reuses a live connection and replaces a dead one, which invalidates pointers returned earlier
// for that name.
TLocalLinkClient::TTarget* TLocalLinkClient::Connect(const std::string& Name) {
  auto Found = Targets.find(Name);
  if (Found != Targets.end()) {
    if (Found->second->Socket.state() == QLocalSocket::ConnectedState) return Found->second.get();
    Targets.erase(Found);
  }
  const std::string Path = LinkSocketPath(Name);
  if (Path.empty()) return nullptr;
  auto Target = std::make_unique<TTarget>();
  Target->Socket.connectToServer(QPath(Path));
  if (!Target->Socket.waitForConnected(1000)) return nullptr;
  // The runtime folder is private, but a peer of another user (root's sockets, a
  // folder handed over by mistake) is refused all the same.
  if (!PeerIsOwnUser(Target->Socket)) return nullptr;
  TTarget* Result = Target.get();
  Targets[Name] = std::move(Target);
  return Result;
}

bool TLocalLinkClient::Write(TTarget& Target, const TLinkFrame& Frame) { return WriteAll(Target.Socket, Frame); }

void TLocalLinkClient::Forget(const std::string& Name) { Targets.erase(Name); }

// True means the frame was written, not that the partner has handled it.
bool TLocalLinkClient::Post(const std::string& Name, TLinkFrame Frame) {
  Frame.Kind = TLinkFrameKind::Post;
  Frame.Seq = NextSeq++;
  // A kept connection may have outlived its partner; one fresh attempt follows.
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    TTarget* Target = Connect(Name);
    if (Target == nullptr) return false;
    if (Write(*Target, Frame)) return true;
    Forget(Name);
  }
  return false;
}

bool TLocalLinkClient::Send(const std::string& Name, TLinkFrame Frame, std::int32_t TimeoutMs, std::int32_t& Result) {
  Result = 0;
  Frame.Kind = TLinkFrameKind::Send;
  Frame.Seq = NextSeq++;
  TTarget* Target = nullptr;
  for (int Attempt = 0; Attempt < 2 && Target == nullptr; ++Attempt) {
    Target = Connect(Name);
    if (Target == nullptr) return false;
    if (!Write(*Target, Frame)) {
      Forget(Name);
      Target = nullptr;
    }
  }
  if (Target == nullptr) return false;

  // The time limit covers the wait for the answer only, not connecting and writing; -1 waits
  // without limit.
  QDeadlineTimer Deadline(TimeoutMs);
  for (;;) {
    auto Reply = Target->Replies.find(Frame.Seq);
    if (Reply != Target->Replies.end()) {
      Result = Reply->second;
      Target->Replies.erase(Reply);
      return true;
    }
    if (Deadline.hasExpired()) {
      Forget(Name);  // a late answer must not be taken for the next send's
      return false;
    }
    // The partner may itself be waiting for an answer from this process before it replies; without
    // the pump both would wait until time ran out.
    TLocalLinkServer::PumpAll();
    // A handler run by the pump may have sent to the same partner and replaced the
    // connection; the answer to this frame can then no longer arrive.
    auto Current = Targets.find(Name);
    if (Current == Targets.end() || Current->second.get() != Target) return false;
    QLocalSocket& Socket = Target->Socket;
    if (Socket.bytesAvailable() == 0) {
      // Tested only when no bytes are left, so an answer written just before the partner closed is
      // still read.
      if (Socket.state() != QLocalSocket::ConnectedState) {
        Forget(Name);
        return false;
      }
      // The short wait gives the pump above a turn about every 5 ms.
      Socket.waitForReadyRead(5);
    }
    AppendAvailable(Socket, Target->Buffer);
    for (;;) {
      TLinkFrame Answer;
      const TLinkDecode Decoded = DecodeLinkFrame(Target->Buffer, Answer);
      if (Decoded == TLinkDecode::NeedMore) break;
      if (Decoded == TLinkDecode::Damaged || Answer.Kind != TLinkFrameKind::Reply) {
        Forget(Name);
        return false;
      }
      // The answer may belong to another send: if a handler sends 8 while 7 waits, the loop for 8
      // can read the answer to 7 and leaves it here.
      Target->Replies[Answer.Seq] = Answer.Result;
    }
  }
}
