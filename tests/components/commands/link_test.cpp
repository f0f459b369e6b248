/*
 * Tests the messaging between TQcomm objects from the bottom up: the encoding of a frame, the
 * socket path made from an identity, then sending and posting inside one process and between two.
 * A receiver takes an identity with SetID, a caller sends to that identity, and the handler's
 * result comes back through LastResult. The cross-process tests start a partner program and wait
 * for its first line before they send, since nothing answers under its identity earlier.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>
#include <QProcess>
#include <memory>
#include <string>

#include "components/commands/qcomm.h"
#include "support/source_paths.h"
#include "platform/link_frame.h"
#include "platform/local_link.h"

namespace {

// The process id keeps test runs on the same machine from taking each other's identities. Within
// one run the same tag gives the same name.
std::string UniqueID(const char* Tag) { return std::string(Tag) + std::to_string(::getpid()); }

// A partner program that receives under an identity (see tests/support/link_peer_main.cpp).
class TPeer {
public:
  explicit TPeer(const std::string& ID) {
    Process.start(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::LinkPeer)), {QString::fromStdString(ID)});
    // Starting is not enough: the first output tells whether the partner got its identity, so the
    // constructor waits for it, up to ten seconds. If the start fails, the second wait is skipped.
    Started = Process.waitForStarted(5000) && Process.waitForReadyRead(10000);
    Line = Process.readLine().trimmed().toStdString();
  }
  ~TPeer() {
    // The partner is not expected to end by itself. Waiting after the kill makes sure that it is
    // gone before the QProcess is destroyed.
    Process.kill();
    Process.waitForFinished(3000);
  }
  // A partner that runs but reports a taken identity is not ready either.
  bool Ready() const { return Started && Line == "ready"; }
  const std::string& FirstLine() const { return Line; }

private:
  QProcess Process;
  bool Started = false;
  std::string Line;
};

TEST(LinkFrame, RoundTripsAndRefusesDamage) {
  TLinkFrame Frame;
  Frame.Kind = TLinkFrameKind::Send;
  Frame.Seq = 7;
  Frame.SenderID = "図面";
  Frame.Msg = 0x7FFE;
  Frame.WParam = -1;
  Frame.LParam = 123456;
  // The length is given because the text holds a zero byte, and without it the string would end
  // after a.
  Frame.Data = std::string("a\0b", 3);
  std::string Bytes;
  ASSERT_TRUE(EncodeLinkFrame(Frame, Bytes));

  // Arriving a byte at a time gives one frame at the end, nothing before.
  std::string Stream;
  TLinkFrame Read;
  // Stops one byte short of the end, so each prefix has to answer NeedMore and just the last byte
  // completes the frame.
  for (std::size_t i = 0; i + 1 < Bytes.size(); ++i) {
    Stream.push_back(Bytes[i]);
    ASSERT_EQ(DecodeLinkFrame(Stream, Read), TLinkDecode::NeedMore) << i;
  }
  Stream.push_back(Bytes.back());
  ASSERT_EQ(DecodeLinkFrame(Stream, Read), TLinkDecode::Frame);
  EXPECT_TRUE(Stream.empty());
  EXPECT_EQ(Read.SenderID, Frame.SenderID);
  EXPECT_EQ(Read.Msg, Frame.Msg);
  EXPECT_EQ(Read.WParam, -1);
  EXPECT_EQ(Read.LParam, 123456);
  EXPECT_EQ(Read.Data, Frame.Data);

  struct TCase {
    const char* Name;
    std::size_t Offset;
    char Byte;
  };
  const TCase Damages[] = {
      {"wrong magic", 0, 'X'},
      {"body length beyond any frame", 7, '\x7F'},
      {"unknown kind", 8, '\x09'},
      {"identity longer than the body", 14, '\x7F'},
  };
  for (const TCase& Case : Damages) {
    // Each case changes one byte in a fresh copy, so no damage hides another. The answer has to be
    // Damaged and not NeedMore, or a reader would go on waiting for bytes that never come.
    std::string Bad = Bytes;
    Bad[Case.Offset] = Case.Byte;
    EXPECT_EQ(DecodeLinkFrame(Bad, Read), TLinkDecode::Damaged) << Case.Name;
  }
  TLinkFrame Huge;
  // One byte over the limit, the smallest data that must be refused.
  Huge.Data.assign(MaxLinkDataBytes + 1, 'x');
  std::string Ignored;
  EXPECT_FALSE(EncodeLinkFrame(Huge, Ignored));
}

TEST(LinkNames, StayInsideTheRuntimeFolder) {
  const std::string Plain = LinkSocketPath("QcommWin_ID0");
  const std::string Sneaky = LinkSocketPath("QcommWin_../../etc/x");
  const std::string Long = LinkSocketPath("QcommWin_" + std::string(300, 'a'));
  ASSERT_FALSE(Plain.empty());
  // The folder keeps its final slash, so the search for another slash starts right behind it.
  // Finding none means that the identity became a single file name and cannot climb out with its
  // dots.
  const std::string Folder = Plain.substr(0, Plain.rfind('/') + 1);
  for (const std::string& Path : {Sneaky, Long}) {
    EXPECT_EQ(Path.substr(0, Folder.size()), Folder);
    EXPECT_EQ(Path.find('/', Folder.size()), std::string::npos) << Path;
  }
  // A Unix socket address on Linux holds 108 bytes for the path, including the closing zero.
  EXPECT_LT(Long.size(), 108u);
  // Long names have to be shortened, yet 300 and 301 letters must still lead to different sockets.
  EXPECT_NE(LinkSocketPath("QcommWin_" + std::string(300, 'a')), LinkSocketPath("QcommWin_" + std::string(301, 'a')));
}

TEST(Qcomm, MessagesWithinOneProcessAndOutsideTheLinkRange) {
  TQcomm A;
  TQcomm B;
  A.SetID(UniqueID("A"));
  B.SetID(UniqueID("B"));
  ASSERT_TRUE(A.HasLink());
  ASSERT_TRUE(B.HasLink());
  std::vector<std::uint32_t> Seen;
  std::string From;
  B.OnMsg = [&](TQcomm&, const std::string& Sender, std::uint32_t Msg, std::int32_t W, std::int32_t L,
                std::int32_t& Result) {
    Seen.push_back(Msg);
    From = Sender;
    // The sum travels back to the sender, so 2 and 3 give a LastResult of 5.
    Result = W + L;
  };
  EXPECT_TRUE(A.Send(B.ID(), 0x400, 2, 3));
  EXPECT_EQ(A.LastResult(), 5);
  EXPECT_EQ(From, A.ID());
  // Numbers outside $400..$7FFE travel but are never reported.
  EXPECT_TRUE(A.Send(B.ID(), 0x3FF, 1, 1));
  // 0x3FF and 0x7FFF lie just outside the two ends of the range. Send still succeeds, but the
  // handler is not called, so the result is 0 and not 2.
  EXPECT_TRUE(A.Send(B.ID(), 0x7FFF, 1, 1));
  EXPECT_EQ(A.LastResult(), 0);
  EXPECT_EQ(Seen, (std::vector<std::uint32_t>{0x400}));

  EXPECT_FALSE(A.Send("", 0x400, 0, 0));
  EXPECT_FALSE(A.Send(UniqueID("Nobody"), 0x400, 0, 0));
  EXPECT_EQ(A.LastResult(), 0);
}

TEST(Qcomm, ATakenIdentityIsNotStolen) {
  TQcomm First;
  First.SetID(UniqueID("Taken"));
  ASSERT_TRUE(First.HasLink());
  std::string Clash;
  TQcomm Second;
  Second.OnNameClash = [&](TQcomm&, const std::string& ID) { Clash = ID; };
  Second.SetID(First.ID());
  EXPECT_FALSE(Second.HasLink());
  EXPECT_EQ(Clash, First.ID());

  int Received = 0;
  First.OnMsg = [&](TQcomm&, const std::string&, std::uint32_t, std::int32_t, std::int32_t, std::int32_t& R) {
    ++Received;
    R = 9;
  };
  TQcomm Caller;
  Caller.SetID(UniqueID("Caller"));
  // The failed claim must leave the first owner reachable, so the call has to arrive there and
  // bring back its 9.
  EXPECT_TRUE(Caller.Send(First.ID(), 0x400, 0, 0));
  EXPECT_EQ(Caller.LastResult(), 9);
  EXPECT_EQ(Received, 1);
}

TEST(Qcomm, PeerOfAnotherUserIsRefused) {
  TQcomm Receiver;
  Receiver.SetID(UniqueID("Guarded"));
  int Received = 0;
  Receiver.OnMsg = [&](TQcomm&, const std::string&, std::uint32_t, std::int32_t, std::int32_t, std::int32_t&) {
    ++Received;
  };
  TQcomm Caller;
  Caller.SetID(UniqueID("Stranger"));
  // Makes the peer look like a different user, as a second account is not at hand in a test.
  SetLinkPeerUidForTest(::getuid() + 1);
  const bool Sent = Caller.Send(Receiver.ID(), 0x400, 0, 0);
  // The override outlives the call, so it is taken back before anything else can send.
  SetLinkPeerUidForTest(std::nullopt);
  EXPECT_FALSE(Sent);
  EXPECT_EQ(Received, 0);
}

TEST(QcommAcrossProcesses, SendPostRenameAndTimeout) {
  const std::string PeerID = UniqueID("Peer");
  TPeer Peer(PeerID);
  ASSERT_TRUE(Peer.Ready()) << Peer.FirstLine();
  TQcomm Link;
  Link.SetID(UniqueID("Test"));
  // Set before the first send, because it can be called while Link is itself waiting inside Send.
  Link.OnMsg = [](TQcomm&, const std::string&, std::uint32_t Msg, std::int32_t, std::int32_t, std::int32_t& R) {
    if (Msg == 0x700) R = 41;
  };

  EXPECT_TRUE(Link.Send(PeerID, 0x500, 0, 0));
  EXPECT_EQ(Link.LastResult(), 1);

  // A post brings no result, so the 1 left by the send before must be cleared to 0. The counter
  // goes along as WParam, which lets the partner check the order.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(Link.Post(PeerID, 0x600, i, 0));
  EXPECT_EQ(Link.LastResult(), 0);
  EXPECT_TRUE(Link.Send(PeerID, 0x601, 0, 0));
  EXPECT_EQ(Link.LastResult(), 50) << "posts arrive whole and in order";

  // The partner sends back while our send waits: both ends keep answering.
  EXPECT_TRUE(Link.Send(PeerID, 0x603, 0, 0));
  EXPECT_EQ(Link.LastResult(), 42);

  // A second program cannot take the partner's identity.
  {
    // The block ends this second partner before the first one is asked again.
    TPeer Clash(PeerID);
    EXPECT_EQ(Clash.FirstLine(), "taken");
  }
  EXPECT_TRUE(Link.Send(PeerID, 0x500, 0, 0));

  Link.SendTimeoutMs = 300;
  QElapsedTimer Clock;
  Clock.start();
  // The send gives up after its 300 ms. The bound of 5000 is loose so that a busy machine does not
  // fail the test.
  EXPECT_FALSE(Link.Send(PeerID, 0x501, 0, 0));
  EXPECT_LT(Clock.elapsed(), 5000);
  EXPECT_EQ(Link.LastResult(), 0);
}

TEST(QcommAcrossProcesses, AfterAnIdentityChangeOnlyTheNewNameAnswers) {
  const std::string PeerID = UniqueID("Old");
  TPeer Peer(PeerID);
  ASSERT_TRUE(Peer.Ready()) << Peer.FirstLine();
  TQcomm Link;
  Link.SetID(UniqueID("Asker"));
  const std::int32_t Tag = static_cast<std::int32_t>(::getpid());
  ASSERT_TRUE(Link.Send(PeerID, 0x602, 0, Tag));
  // Built from the same number that was sent as LParam, so both sides arrive at the same new name
  // without a reply carrying it.
  const std::string NewID = "P" + std::to_string(Tag);
  // The partner takes its new name after answering; on a busy machine that can take a
  // while, so ask until it answers or ten seconds have passed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Link.Send(NewID, 0x500, 0, 0) && Link.LastResult() == 1; }, 10000));
  EXPECT_FALSE(Link.Send(PeerID, 0x500, 0, 0));
}

}  // namespace
