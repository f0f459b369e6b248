#pragma once
// For the tests of both settings programs: a private runtime folder (where the links
// live) and the drawing program's side of the link as a second process
// (settings_link_peer), talking to the settings program of the identity given.
// The peer program lies at kvtest::BuiltPath(TBuilt::SettingsLinkPeer).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "components/commands/qcomm.h"
#include "support/source_paths.h"
#include "platform/scratch_folder.h"

namespace kvtest {

// XDG_RUNTIME_DIR inside a scratch folder, so that the link identities of parallel
// tests never meet.
class TSettingsRuntime {
public:
  TSettingsRuntime() {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    Had = v != nullptr;
    if (v) Saved = v;
    QDir().mkpath(QString::fromStdString(Dir.Os("rt")));
    QFile::setPermissions(QString::fromStdString(Dir.Os("rt")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setenv("XDG_RUNTIME_DIR", Dir.Os("rt").c_str(), 1);
  }
  ~TSettingsRuntime() {
    if (Had) setenv("XDG_RUNTIME_DIR", Saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }

private:
  TScratchFolder Dir;
  std::string Saved;
  bool Had = false;
};

template <class TDone>
bool WaitUntil(TDone Done, int TimeoutMs = 10000) {
  return QTest::qWaitFor(Done, TimeoutMs);
}

// The drawing program's side: records what the settings program posts to "Kivado" and
// sends or posts to the settings program on request. With another OwnID it stands in
// for a settings program instead, recording what the drawing program sends it.
class TDrawingProgramPeer {
public:
  explicit TDrawingProgramPeer(const char* SettingsID = "Kivado-ENV-STD", const char* OwnID_ = "Kivado")
      : OwnID(OwnID_) {
    Asker.SetID("tester");
    Process.start(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::SettingsLinkPeer)), {QString::fromLatin1(OwnID_), QString::fromLatin1(SettingsID)});
    Started = Process.waitForStarted(5000) && Process.waitForReadyRead(10000) &&
              Process.readLine().trimmed() == QByteArrayLiteral("ready");
  }
  ~TDrawingProgramPeer() {
    Process.kill();
    Process.waitForFinished(3000);
  }
  bool Ready() const { return Started; }
  std::int32_t Ask(std::uint32_t Msg, std::int32_t W = 0) {
    return Asker.Send(OwnID, Msg, W, 0) ? Asker.LastResult() : -99;
  }
  struct TRecord {
    std::int32_t Msg, W, L;
    bool operator==(const TRecord& O) const { return Msg == O.Msg && W == O.W && L == O.L; }
  };
  std::vector<TRecord> Records() {
    std::vector<TRecord> r;
    const std::int32_t n = Ask(0x500);
    for (std::int32_t i = 0; i < n; ++i) r.push_back({Ask(0x501, i), Ask(0x502, i), Ask(0x503, i)});
    return r;
  }
  // Waits until Count messages were recorded.
  bool WaitForRecords(std::size_t Count) {
    return WaitUntil([&] { return Ask(0x500) >= static_cast<std::int32_t>(Count); });
  }
  // The peer sends Msg to the settings program; its answer, or -1 when the send failed.
  std::int32_t Probe(std::uint32_t Msg, std::int32_t W = 0) {
    Asker.Post(OwnID, 0x510, static_cast<std::int32_t>(Msg), W);
    std::int32_t r = 0;
    if (!WaitUntil([&] { return (r = Ask(0x511)) != 0; })) return -2;
    return r == 2000 ? -1 : r - 1000;
  }
  void PostToSettings(std::uint32_t Msg, std::int32_t W) { Asker.Post(OwnID, 0x512, static_cast<std::int32_t>(Msg), W); }
  // Posts Msg with wParam 0 and lParam L.
  void PostToSettingsL(std::uint32_t Msg, std::int32_t L) { Asker.Post(OwnID, 0x513, static_cast<std::int32_t>(Msg), L); }

private:
  std::string OwnID;
  QProcess Process;
  TQcomm Asker;
  bool Started = false;
};

}  // namespace kvtest
