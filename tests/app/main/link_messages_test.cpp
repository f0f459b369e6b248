// The main window on the message link, talked to by a real second process standing in
// for the settings program or the layout program.
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include "app/app_test_env.h"
#include "app/main/main_window_parts.h"
#include "app/main/read_progress.h"
#include "app/window/dropped_files.h"
#include "app/commands/operation_slots.h"
#include "components/controls/shine_speed_button.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/settings_folder.h"
#include "platform/codepage.h"
#include "support/settings_program_peer.h"
#include "support/test_support.h"

namespace kvtest {
namespace {

class LinkMessagesTest : public TAppTest {
protected:
  // The layout exchange file of the work folder, written by the Python writer.
  void WriteLayout() {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QString::fromStdString(::kvtest::SourcePath("tests/files/write_layout_exchange.py")),
             QString::fromStdString(ProgramPathToOsPath(TempDir + "Kivad.$$$")), QStringLiteral("sample")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0);
  }
};

TEST_F(LinkMessagesTest, PresenceFrontAndCloseAnswerAsTheWindowStands) {
  Start();
  TDrawingProgramPeer peer("Kivado", "Kivado-ENV-STD");
  ASSERT_TRUE(peer.Ready());
  EXPECT_EQ(peer.Probe(9217), 1);
  // Under a modal dialog of this program the window counts as absent.
  QDialog modal(Main.get());
  std::int32_t underModal = -5;
  QTimer::singleShot(0, &modal, [&] {
    underModal = peer.Probe(9217);
    modal.reject();
  });
  modal.exec();
  EXPECT_EQ(underModal, 0);
  // So it does while a read runs under the progress window, its controls not greyed.
  std::int32_t underRead = -5;
  UnderProgress(*Main, [&] {
    underRead = peer.Probe(9217);
    return 0;
  });
  EXPECT_EQ(underRead, 0);
  EXPECT_EQ(peer.Probe(9217), 1);
  EXPECT_EQ(peer.Probe(9218), 0);  // brought forward; the message has no answer
  // 9219 closes through the close questions: a modified drawing asks, and a cancel keeps it.
  Windows()[0]->OpeUndo.Save();
  Windows()[0]->OpeUndo.Save();
  PushQueuedMessageBoxAnswer(mrCancel);
  peer.PostToSettings(9219, 0);
  ASSERT_TRUE(WaitUntil([] { return !ShownMessageBoxes().empty(); }));
  ::kvtest::SettleEvents();
  EXPECT_TRUE(Main->isVisible());
  PushQueuedMessageBoxAnswer(mrNo);
  peer.PostToSettings(9219, 0);
  ASSERT_TRUE(WaitUntil([this] { return !Main->isVisible(); }));
}

TEST_F(LinkMessagesTest, AStartedPartnerIsAnsweredByWhoItIs) {
  Start();
  struct TCase {
    const char* ID;
    std::int32_t Answer;  // the wParam of 9238, -1 none
  };
  for (const TCase& c : {TCase{"KVQ-Haichi", 1}, TCase{"Kivado-ENV-STD", 0}, TCase{"Kivado-ENV-COL", -1}}) {
    TDrawingProgramPeer peer("Kivado", c.ID);
    ASSERT_TRUE(peer.Ready());
    peer.PostToSettings(9220, 0);
    if (c.Answer < 0) {
      EXPECT_EQ(peer.Probe(9217), 1);  // the message went through and was not answered
      EXPECT_TRUE(peer.Records().empty()) << c.ID;
      continue;
    }
    ASSERT_TRUE(peer.WaitForRecords(1)) << c.ID;
    EXPECT_EQ(peer.Records()[0], (TDrawingProgramPeer::TRecord{9238, c.Answer, 0})) << c.ID;
  }
}

TEST_F(LinkMessagesTest, SavedSettingsRebuildListsAndFramesOnceIdle) {
  Start();
  TFCadMDI* second = NewWindow();
  ASSERT_EQ(Windows().size(), 2u);
  const std::int64_t g1 = Windows()[0]->UndoGeneration, g2 = second->UndoGeneration;
  // A paper added to the list shows only after the settings were taken again.
  IniPapers.insert(IniPapers.begin(), TPaperSize{123, 45, "test", 1});
  const int papers = Main->CBox1->count();
  auto unchanged = [&] {
    EXPECT_EQ(Windows()[0]->UndoGeneration, g1);
    EXPECT_EQ(second->UndoGeneration, g2);
  };
  {
    // Closed without saving, or told by a program that is no settings program: nothing.
    TDrawingProgramPeer std_("Kivado", "Kivado-ENV-STD");
    TDrawingProgramPeer layout("Kivado", "KVQ-Haichi");
    ASSERT_TRUE(std_.Ready() && layout.Ready());
    std_.PostToSettingsL(9221, 0);
    layout.PostToSettingsL(9221, 1);
    EXPECT_EQ(std_.Probe(9217), 1);
    EXPECT_EQ(layout.Probe(9217), 1);
    ::kvtest::SettleEvents();
    unchanged();
    EXPECT_EQ(Main->CBox1->count(), papers);

    // Saved while a command is in the middle of its input: it waits until it is idle.
    Main->InputNesting = 1;
    std_.PostToSettingsL(9221, 1);
    EXPECT_EQ(std_.Probe(9217), 1);
    ::kvtest::SettleEvents();
    unchanged();
    EXPECT_EQ(MainParts(*Main).LinkQueue.size(), 1u);
    Main->InputNesting = 0;
  }
  ASSERT_TRUE(WaitUntil([this] { return MainParts(*Main).LinkQueue.empty(); }));
  // The frames are built from what they were built from before, so no drawing changes
  // (no generation is recorded); the lists are rebuilt from the files read again (the
  // added paper is gone, the file never had it).
  unchanged();
  EXPECT_EQ(Main->CBox1->count(), IniPaperCount + 1);  // and "カスタム" last
  EXPECT_EQ(QStringToSjis(Main->CBox1->itemText(0)).find("test"), std::string::npos);
}

TEST_F(LinkMessagesTest, ALayoutWithNoWindowOpensANewDrawingAndStartsTheAreaMove) {
  Main->show();
  Main->CreateTimer->stop();  // no first empty drawing
  ::kvtest::SettleEvents();
  ASSERT_TRUE(Windows().empty());
  WriteLayout();
  TDrawingProgramPeer layout("Kivado", "KVQ-Haichi");
  ASSERT_TRUE(layout.Ready());
  PushQueuedMessageBoxAnswer(mrOk);  // the note on the record that names an absent block
  layout.PostToSettings(9238, 1);
  ASSERT_TRUE(WaitUntil([this] { return !Windows().empty() && Windows()[0]->Areas.size() == 2; }));
  ::kvtest::SettleEvents();
  TFCadMDI* w = Windows()[0];
  EXPECT_NE(QStringToSjis(w->windowTitle()).find("新しい図面"), std::string::npos);
  EXPECT_EQ(Main->OpeType, 18);
  EXPECT_TRUE(w->PlaceNewArea);
  // From any other program, or with wParam 0, nothing happens.
  TDrawingProgramPeer other("Kivado", "Kivado-ENV-STD");
  ASSERT_TRUE(other.Ready());
  other.PostToSettings(9238, 1);
  layout.PostToSettings(9238, 0);
  EXPECT_EQ(other.Probe(9217), 1);
  EXPECT_EQ(layout.Probe(9217), 1);
  ::kvtest::SettleEvents();
  EXPECT_EQ(w->Areas.size(), 2u);
}

TEST_F(LinkMessagesTest, TheSettingsButtonBringsARunningCopyForwardOrStartsIt) {
  Start();
  TScratchFolder bin;
  const std::string savedExeDir = ExeDir;
  ExeDir = IncludeTrailingPathDelimiter(bin.Path());
  // Not installed: said so.
  MainParts(*Main).SB_IniSet->Click();
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_NE(ShownMessageBoxes().back().Request.Text.find("KVE_STD"), std::string::npos);

  bin.Put("KVE_STD", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  QFile::setPermissions(QString::fromStdString(bin.Os("KVE_STD")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  {
    TDrawingProgramPeer running("Kivado", "Kivado-ENV-STD");
    ASSERT_TRUE(running.Ready());
    MainParts(*Main).SB_IniSet->Click();
    ASSERT_TRUE(running.WaitForRecords(2));
    const auto got = running.Records();
    EXPECT_EQ(got[0], (TDrawingProgramPeer::TRecord{9217, 2, 0}));
    EXPECT_EQ(got[1], (TDrawingProgramPeer::TRecord{9218, 2, 0}));
    ::kvtest::SettleEvents();
    EXPECT_FALSE(bin.Exists("args.txt"));
  }
  MainParts(*Main).SB_IniSet->Click();
  ASSERT_TRUE(WaitUntil([&] { return bin.Exists("args.txt") && !bin.Get("args.txt").empty(); }));
  EXPECT_EQ(bin.Get("args.txt"), std::to_string(static_cast<std::uint64_t>(Main->winId())) + " QCOMM Kivado\n");
  ExeDir = savedExeDir;
}

}  // namespace
}  // namespace kvtest
