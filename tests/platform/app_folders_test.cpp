/*
 * Checks how per-user and installation folders are resolved from environment variables and the
 * disk, and how system colour codes become RGB values. The folder tests lay out trees in a
 * TScratchFolder and set variables through TEnvVar, whose destructor puts the process-wide
 * environment back. Expected folders are in the program's form, with backslashes and a trailing
 * one, while the variables and the search start take the OS form.
 */
#include "platform/app_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/program_path.h"
#include "platform/scratch_folder.h"
#include "platform/system_colors.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class TEnvVar {
public:
  TEnvVar(const char* Name, const char* Value) : Name(Name) {
    // The old value is copied before setenv or unsetenv, which may invalidate the pointer from
    // getenv; Had tells a variable set to an empty string from an unset one.
    if (const char* v = std::getenv(Name)) Old = v, Had = true;
    if (Value) setenv(Name, Value, 1);
    else unsetenv(Name);
  }
  ~TEnvVar() {
    if (Had) setenv(Name, Old.c_str(), 1);
    else unsetenv(Name);
  }

private:
  // Only the pointer is kept and the destructor uses it again, so the name must outlive this
  // object.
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
    // A relative path here counts as unset, so the result falls back to .config under HOME.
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
  // Without the variable the search starts at the running program, wherever its build
  // folder is.
  EXPECT_FALSE(ExecutableFolder().empty());
  EXPECT_EQ(InstallDataFolder(), InstallDataFolderFrom(ProgramPathToOsPath(ExecutableFolder())));
}

TEST(AppFoldersTest, DataFolderSearchFromAProgramFolder) {
  TScratchFolder dir;
  dir.Put("inst/bin/data/BASE_ENV/x", "");
  dir.Put("usr/bin/.keep", "");
  dir.Put("usr/share/kivado/BASE_ENV/x", "");
  dir.Put("src/data/BASE_ENV/x", "");
  // From here the search has to climb two levels to reach src/data.
  dir.Put("src/build/test/.keep", "");
  dir.Put("elsewhere/build/.keep", "");
  struct TCase {
    const char* Program;
    const char* Found;
  } const cases[] = {
      {"inst/bin", "inst/bin/data"},         // beside the program
      {"usr/bin", "usr/bin/../share/kivado"},  // an installed tree
      {"src/build/test", "src/data"},        // a build inside the source tree
      {"elsewhere/build", "elsewhere/build"}, // nothing found: the program folder
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Program);
    EXPECT_EQ(InstallDataFolderFrom(dir.Os(c.Program)), dir.Path(c.Found) + "\\");
  }
}

TEST(AppFoldersTest, UserHasAName) {
  EXPECT_FALSE(CurrentUserName().empty());
}

TEST(SystemColorsTest, SystemColourCodesResolveToTheStandardScheme) {
  // Without the high bit the value is already a colour and passes through; with it, the low bits
  // pick an entry, so 0x80000005 is entry 5.
  EXPECT_EQ(SystemColorToRgb(0x123456), 0x123456);
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x80000005)), 0xFFFFFF);  // window
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x80000008)), 0x000000);  // window text
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x8000000F)), 0xF0F0F0);  // button face
  EXPECT_EQ(SystemColorToRgb(static_cast<std::int32_t>(0x800000FF)), 0);         // no such colour
}
