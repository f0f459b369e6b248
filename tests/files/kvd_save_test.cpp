// Saving never harms the previous file: a save that fails part way throws and leaves
// the target as it was, and the backup copy of the settings is still made.
#include <gtest/gtest.h>

#include "files/kvd_sample_drawing.h"
#include "files/kvd_test_support.h"
#include "files/kvd_writer.h"
#include "model/environment/environment_reset.h"
#include "model/environment/main_settings.h"
#include "platform/atomic_file.h"
#include "platform/scratch_folder.h"

namespace {

class KvdSave : public ::testing::Test {
protected:
  void SetUp() override { ResetEnvironmentState(); }
  void TearDown() override {
    SetAtomicWriteFault(TAtomicWriteFault::None);
    ResetEnvironmentState();
  }
  TScratchFolder Dir;
};

TEST_F(KvdSave, FailedWriteLeavesThePreviousFileIntact) {
  TKvdDrawingStore first;
  first.Header.DrawingName = "最初";
  const std::string file = Dir.Path("plan.kvd");
  SaveKvdFile(file, first.Refs(), TKvdSaveOptions());
  const std::string before = Dir.Get("plan.kvd");

  TKvdDrawingStore second;
  kvtest::FillSampleDrawing(second);
  for (TAtomicWriteFault fault : {TAtomicWriteFault::Write, TAtomicWriteFault::Sync, TAtomicWriteFault::Rename}) {
    SetAtomicWriteFault(fault);
    EXPECT_THROW(SaveKvdFile(file, second.Refs(), TKvdSaveOptions()), EInOutError);
    SetAtomicWriteFault(TAtomicWriteFault::None);
    EXPECT_EQ(Dir.Get("plan.kvd"), before);
  }
  // No temporary file is left beside it (the backup copy, itself written atomically,
  // failed with the same fault).
  for (const QString& name : Dir.Entries())
    EXPECT_TRUE(name == QStringLiteral("plan.kvd") || name == QStringLiteral("plan.~kvd")) << name.toStdString();

  TKvdDrawingStore read;
  ASSERT_TRUE(kvtest::LoadKvd(file, read));
  EXPECT_EQ(read.Header.DrawingName, "最初");
}

TEST_F(KvdSave, OverwritingMakesTheBackupCopyWhenTheSettingsAskForIt) {
  const std::string file = Dir.Path("plan.kvd");
  TKvdDrawingStore d;
  d.Header.DrawingName = "一回目";
  SaveKvdFile(file, d.Refs(), TKvdSaveOptions());
  EXPECT_FALSE(Dir.Exists("plan.~kvd"));  // nothing to back up yet
  const std::string firstBytes = Dir.Get("plan.kvd");

  d.Header.DrawingName = "二回目";
  SaveKvdFile(file, d.Refs(), TKvdSaveOptions());
  EXPECT_EQ(Dir.Get("plan.~kvd"), firstBytes);

  DrawingSettings.MakeBackup = false;
  const std::string secondBytes = Dir.Get("plan.kvd");
  d.Header.DrawingName = "三回目";
  SaveKvdFile(file, d.Refs(), TKvdSaveOptions());
  EXPECT_EQ(Dir.Get("plan.~kvd"), firstBytes);
  EXPECT_NE(Dir.Get("plan.kvd"), secondBytes);
}

TEST_F(KvdSave, MissingFolderIsCreated) {
  TKvdDrawingStore d;
  SaveKvdFile(Dir.Path("new") + "\\plan.kvd", d.Refs(), TKvdSaveOptions());
  EXPECT_TRUE(Dir.Exists("new/plan.kvd"));
}

TEST_F(KvdSave, UnwritableTargetThrows) {
  TKvdDrawingStore d;
  Dir.Put("blocker", "a file, not a folder");
  EXPECT_THROW(SaveKvdFile(Dir.Path("blocker") + "\\plan.kvd", d.Refs(), TKvdSaveOptions()), EInOutError);
}

}  // namespace
