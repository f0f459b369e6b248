#include "platform/app_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/scratch_folder.h"
#include "platform/system_colors.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class TEnvVar {
public:
  TEnvVar(const char* Name, const char* Value) : Name(Name) {
    if (const char* v = std::getenv(Name)) Old = v, Had = true;
    if (Value) setenv(Name, Value, 1);
    else unsetenv(Name);
  }
  ~TEnvVar() {
    if (Had) setenv(Name, Old.c_str(), 1);
    else unsetenv(Name);
  }

private:
  const char* Name;
  std::string Old;
  bool Had = false;
};

}  // namespace

TEST(AppFoldersTest, UserFoldersFollowTheXdgVariables) {
  TScratchFolder dir;
  {
    TEnvVar config("XDG_CONFIG_HOME", dir.Os("cfg").c_str());
    TEnvVar data("XDG_DATA_HOME", dir.Os("share").c_str());
    EXPECT_EQ(UserConfigFolder(), dir.Path("cfg") + "\\");
    EXPECT_EQ(UserDataFolder(), dir.Path("share") + "\\");
  }
  {
    TEnvVar home("HOME", dir.Os("home").c_str());
    TEnvVar config("XDG_CONFIG_HOME", "relative/ignored");
    TEnvVar data("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(UserConfigFolder(), dir.Path("home") + "\\.config\\");
    EXPECT_EQ(UserDataFolder(), dir.Path("home") + "\\.local\\share\\");
  }
}

TEST(AppFoldersTest, InstallationDataFolderCanBeNamedAndIsFoundBesideTheProgram) {
  TScratchFolder dir;
  {
    TEnvVar forced(InstallDataDirVariable, dir.Os("inst").c_str());
    EXPECT_EQ(InstallDataFolder(), dir.Path("inst") + "\\");
  }
  TEnvVar none(InstallDataDirVariable, nullptr);
  // The test program lives in the build tree of the source tree, whose data folder
  // holds BASE_ENV.
  const std::string found = InstallDataFolder();
  EXPECT_TRUE(found.size() > 6 && found.compare(found.size() - 6, 6, "\\data\\") == 0) << found;
  EXPECT_FALSE(ExecutableFolder().empty());
}

TEST(AppFoldersTest, UserHasAName) {
  EXPECT_FALSE(CurrentUserName().empty());
}

TEST(SystemColorsTest, SystemColourCodesResolveToTheStandardScheme) {
  EXPECT_EQ(SystemColorToRgb(0x123456), 0x123456);
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x80000005)), 0xFFFFFF);  // window
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x80000008)), 0x000000);  // window text
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x8000000F)), 0xF0F0F0);  // button face
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x800000FF)), 0);         // no such colour
}
