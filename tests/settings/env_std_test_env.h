#pragma once
// The settings program's form in a temporary home (settings folders, the private
// runtime folder where the links live), with the drawing program's side of the link
// (support/settings_program_peer.h).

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
#include "settings/common/form_builders.h"
#include "settings/std/settings_controls.h"
#include "support/settings_program_peer.h"

namespace kvtest {

using envform::SetTextOf;
using envform::TextOf;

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
