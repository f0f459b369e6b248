#pragma once
// The colour settings program's form in a temporary home (settings folders, the private
// runtime folder where the links live), with the drawing program's side of the link
// (support/settings_program_peer.h).

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "colors/col/color_panel.h"
#include "colors/col/env_col.h"
#include "colors/col/filename_edit.h"
#include "components/controls/p_check.h"
#include "model/environment/settings_folder.h"
#include "model/environment/settings_test_env.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "support/settings_program_peer.h"

namespace kvtest {

class TEnvColTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(InitSettingsFolder(), TSettingsInitResult::Ready); }
  void TearDown() override {
    Form.reset();
    SetAtomicWriteFault(TAtomicWriteFault::None);
    ResetMessageBoxTestState();
  }

  // The form, shown and filled as at the program's start.
  TFEnv_Col& Open(std::vector<std::string> Arguments = {}) {
    Form = std::make_unique<TFEnv_Col>(std::move(Arguments));
    Form->OnAskSetName = [this](const std::string& Caption, const std::string& Prompt, const std::string& Preset,
                                std::string& Name) {
      Asked.push_back(Caption + "/" + Prompt + "/" + Preset);
      if (Answers.empty()) return false;
      Name = Answers.front();
      Answers.erase(Answers.begin());
      return true;
    };
    Form->show();
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    EXPECT_EQ(Form->Tag, 99);
    return *Form;
  }
  // The bytes of the two files the form writes ("<missing>" for none).
  static std::map<std::string, std::string> SettingsFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {"Kivad.ini", "Kivad.inb"}) files[name] = SettingsFile(name);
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
  TColorPanel& Panel(int N) { return *Form->pnlC[static_cast<std::size_t>(N)]; }
  // A real left click on a check box.
  static void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, QPoint(8, W->height() / 2)); }

  TSettingsTestEnv Env;
  TSettingsRuntime Runtime;
  std::unique_ptr<TFEnv_Col> Form;
  std::vector<std::string> Answers;  // the names the name query answers, in turn
  std::vector<std::string> Asked;    // caption/prompt/preset of each query
};

}  // namespace kvtest
