#pragma once
// The settings program's form in a temporary home (settings folders, the private
// runtime folder where the links live), and the drawing program's side of the link as
// a second process.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/commands/qcomm.h"
#include "model/environment/settings_folder.h"
#include "model/environment/settings_test_env.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "settings/std/env_std.h"
#include "settings/std/form_builders.h"
#include "settings/std/settings_controls.h"

namespace kvtest {

using envform::SetTextOf;
using envform::TextOf;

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
// sends or posts to the settings program on request.
class TDrawingProgramPeer {
public:
  TDrawingProgramPeer() {
    Asker.SetID("tester");
    Process.start(QStringLiteral(KV_SETTINGS_LINK_PEER), {QStringLiteral("Kivado")});
    Started = Process.waitForStarted(5000) && Process.waitForReadyRead(10000) &&
              Process.readLine().trimmed() == QByteArrayLiteral("ready");
  }
  ~TDrawingProgramPeer() {
    Process.kill();
    Process.waitForFinished(3000);
  }
  bool Ready() const { return Started; }
  std::int32_t Ask(std::uint32_t Msg, std::int32_t W = 0) {
    return Asker.Send("Kivado", Msg, W, 0) ? Asker.LastResult() : -99;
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
    Asker.Post("Kivado", 0x510, static_cast<std::int32_t>(Msg), W);
    std::int32_t r = 0;
    if (!WaitUntil([&] { return (r = Ask(0x511)) != 0; })) return -2;
    return r == 2000 ? -1 : r - 1000;
  }
  void PostToSettings(std::uint32_t Msg, std::int32_t W) { Asker.Post("Kivado", 0x512, static_cast<std::int32_t>(Msg), W); }

private:
  QProcess Process;
  TQcomm Asker;
  bool Started = false;
};

class TEnvStdTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready); }
  void TearDown() override {
    Form.reset();
    SetAtomicWriteFault(TAtomicWriteFault::None);
    ResetMessageBoxTestState();
  }

  // The form, shown and filled as at the program's start.
  TFEnv_Std& Open(std::vector<std::string> Arguments = {}) {
    Form = std::make_unique<TFEnv_Std>(std::move(Arguments));
    Form->show();
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    EXPECT_EQ(Form->Tag, 99);
    return *Form;
  }
  // The bytes of the settings files the form may write ("<missing>" for none).
  static std::map<std::string, std::string> SettingsFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {"Kivad.ini", "Kivad.inb", "ScaleList.inb", "paper.ini", "LPat.Ini"}) {
      std::string text;
      files[name] = ReadFileText(SettingsDir + name, text) ? text : std::string("<missing>");
    }
    return files;
  }
  static std::string SettingsFile(const std::string& Name) {
    std::string text;
    return ReadFileText(SettingsDir + Name, text) ? text : std::string("<missing>");
  }
  // The texts of the boxes shown since the last call.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const TShownMessageBox& b : ShownMessageBoxes()) texts.push_back(b.Request.Text);
    ResetMessageBoxTestState();
    return texts;
  }
  // Puts the focus into W, then moves it on, as leaving an edit does.
  static void Leave(QWidget* W) {
    W->setFocus();
    QApplication::processEvents();
    QWidget* other = W->nextInFocusChain();
    while (other && (other == W || !other->isEnabled() || !other->isVisible() || other->focusPolicy() == Qt::NoFocus))
      other = other->nextInFocusChain();
    if (other) other->setFocus();
    else W->clearFocus();
    QApplication::processEvents();
  }

  TSettingsTestEnv Env;
  TSettingsRuntime Runtime;
  TScratchFolder Files;
  std::unique_ptr<TFEnv_Std> Form;
};

}  // namespace kvtest
