/*
 * Checks which folder is offered for a file kind or file name, how the backup copy of a drawing is
 * named and written, and which extensions are supported. The functions read global settings, so
 * each test sets the switches it depends on before the calls.
 */
#include "model/environment/data_folders.h"

#include <gtest/gtest.h>

#include "model/environment/main_settings.h"
#include "settings_test_env.h"

namespace {

class DataFoldersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each folder has a name of its own, so a wrong choice shows in the result.
    DataFolders = {"\\d\\kvd\\", "\\d\\dxf\\", "\\d\\sxf\\", "\\d\\jwc\\", "\\d\\jwk\\", "\\d\\pdf\\", "\\d\\dwg\\"};
    LastPath = "\\last\\";
  }
  kvtest::TSettingsTestEnv Env{false};
};

}  // namespace

TEST_F(DataFoldersTest, FoldersByKindAndByExtension) {
  UseLastPath = false;
  struct Case { const char* kind; const char* folder; } cases[] = {
      {"KVD", "\\d\\kvd\\"}, {"dxf", "\\d\\dxf\\"}, {"dwg", "\\d\\dxf\\"}, {"SFC", "\\d\\sxf\\"},
      {"p21", "\\d\\sxf\\"}, {"JWW", "\\d\\jwc\\"}, {"jwc", "\\d\\jwc\\"}, {"JWK", "\\d\\jwk\\"},
      {"Pdf", "\\d\\pdf\\"}, {"BMP", "\\d\\kvd\\"}, {"", "\\d\\kvd\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DataPathForKind(c.kind), c.folder) << c.kind;
    // The same table serves both functions: a file name must lead to the folder of its extension,
    // whatever its case, and unknown or empty extensions to the first folder.
    EXPECT_EQ(DataPathForFile(std::string("\\x\\図面.") + c.kind), c.folder) << c.kind;
  }
  EXPECT_EQ(DataPathForFile("\\x\\plan"), "\\d\\kvd\\");
}

TEST_F(DataFoldersTest, LastUsedFolderWins) {
  UseLastPath = true;
  EXPECT_EQ(DataPathForKind("DXF"), "\\last\\");
  EXPECT_EQ(DataPathForFile("plan.dxf"), "\\last\\");
  // A folder in the name itself goes before the last used one, which serves only bare names.
  EXPECT_EQ(DataPathForFile("\\work\\図面\\plan.dxf"), "\\work\\図面\\");
}

TEST_F(DataFoldersTest, BackupCopyKeepsTheOldFileBesideTheNewName) {
  EXPECT_EQ(BackupFileName("\\a\\plan.kvd"), "\\a\\plan.~kvd");
  // The dot belongs to the folder and not to the file name, so the mark goes to the end.
  EXPECT_EQ(BackupFileName("\\a.b\\plan"), "\\a.b\\plan~");
  const std::string plan = Env.Folder().Path("plan.kvd");
  DrawingSettings.MakeBackup = true;
  MakeBackupCopy(plan);  // no file: nothing
  EXPECT_FALSE(Env.Folder().Exists("plan.~kvd"));
  Env.Folder().Put("plan.kvd", "version 1");
  MakeBackupCopy(plan);
  EXPECT_EQ(Env.Folder().Get("plan.~kvd"), "version 1");
  Env.Folder().Put("plan.kvd", "version 2");
  MakeBackupCopy(plan);
  EXPECT_EQ(Env.Folder().Get("plan.~kvd"), "version 2");
  DrawingSettings.MakeBackup = false;
  Env.Folder().Put("plan.kvd", "version 3");
  MakeBackupCopy(plan);
  // With backups switched off the copy stays at version 2, although the drawing now holds version
  // 3.
  EXPECT_EQ(Env.Folder().Get("plan.~kvd"), "version 2");
}

TEST_F(DataFoldersTest, SupportedExtensions) {
  struct Case { std::uint8_t kind; const char* name; bool dwgFound, supported; } cases[] = {
      {1, "a.kvd", true, false}, {1, "a.KVP", false, true}, {1, "a.jww", false, true},
      {1, "a.dwg", false, false}, {1, "a.dwg", true, true}, {1, "a.png", false, false},
      {2, "a.Png", false, true},  {2, "a.jpeg", false, true}, {2, "a.dxf", false, false},
      {0, "a.Png", false, true},  {0, "a.JWK", false, true}, {0, "a.txt", false, false},
      {3, "a.dxf", false, false}, {1, "dxf", false, false},
  };
  for (const auto& c : cases) {
    // The converter setting decides for .dwg alone: "a.dwg" of kind 1 is refused with 0 and
    // accepted with 2, while "a.kvd" stays refused even with 2.
    DwgConverterKind = c.dwgFound ? 2 : 0;
    EXPECT_EQ(IsSupportedFileExt(c.kind, c.name), c.supported) << int(c.kind) << " " << c.name;
  }
}
