// The main window's start of the colour settings program: started from the program
// folder with the window handle and the link tail, or, when a copy runs, only brought
// to the front.
#include <QFile>

#include "app/app_test_env.h"
#include "model/environment/settings_folder.h"
#include "platform/program_path.h"
#include "support/settings_program_peer.h"

namespace kvtest {
namespace {

TEST_F(TAppTest, ColourSettingsProgramIsStartedOrBroughtToTheFront) {
  TScratchFolder bin;
  // The program's stand-in writes the arguments it was given beside itself.
  bin.Put("KVE_COL", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
  QFile::setPermissions(QString::fromStdString(bin.Os("KVE_COL")),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const std::string savedExeDir = ExeDir;
  ExeDir = IncludeTrailingPathDelimiter(bin.Path());
  Main->N57->trigger();
  ASSERT_TRUE(WaitUntil([&] { return bin.Exists("args.txt") && !bin.Get("args.txt").empty(); }));
  EXPECT_EQ(bin.Get("args.txt"), std::to_string(static_cast<std::uint64_t>(Main->winId())) + " QCOMM Kivado\n");

  // A copy that runs answers the presence query and is only brought to the front.
  QFile::remove(QString::fromStdString(bin.Os("args.txt")));
  TDrawingProgramPeer running("Kivado", "Kivado-ENV-COL");
  ASSERT_TRUE(running.Ready());
  Main->N57->trigger();
  ASSERT_TRUE(running.WaitForRecords(2));
  const auto got = running.Records();
  EXPECT_EQ(got[0], (TDrawingProgramPeer::TRecord{9217, 2, 0}));
  EXPECT_EQ(got[1], (TDrawingProgramPeer::TRecord{9218, 2, 0}));
  EXPECT_FALSE(bin.Exists("args.txt"));
  ExeDir = savedExeDir;
}

}  // namespace
}  // namespace kvtest
