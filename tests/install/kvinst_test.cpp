// The installer's helper library, opened by absolute path as an install script would:
// the settings generation of an installation and the take-over marks of CopyEnv.
#include "install/kvinst/kvinst_exports.h"
#include "support/source_paths.h"

#include "install/install_test_env.h"
#include "platform/app_folders.h"
#include "platform/ini_file.h"
#include "platform/shared_library.h"
#include "support/test_support.h"

namespace {

using kvtest::TInstallTestEnv;

// Loads the library afresh for each test and calls it through its exported symbols. The helpers
// read the results from the files in the temporary home, not through the library.
class KvInstTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test calls through a null
    // function pointer.
    ASSERT_TRUE(Library.Load(OsPathToProgramPath(::kvtest::BuiltPath(::kvtest::TBuilt::KvinstFolder) + "/" + SharedLibraryFileName(KvInstLibraryName))));
    Multi = reinterpret_cast<TGetEnvMultiFunc>(Library.Symbol("GetEnvMulti"));
    Ver = reinterpret_cast<TGetEnvVerFunc>(Library.Symbol("GetEnvVer"));
    Copy = reinterpret_cast<TCopyEnvFunc>(Library.Symbol("CopyEnv"));
    ASSERT_TRUE(Multi && Ver && Copy);
  }
  std::string Install() const { return Env.Folder().Path("inst"); }
  // Opens the file anew on every call, so it sees what the last library call wrote. The default -9
  // is no mark a test expects, so a missing key cannot pass for one.
  std::int32_t Mark(const std::string& Folder) const {
    return TIniFile(Env.Folder().Path(Folder + "/kivver.ini"), TIniMode::InMemory).ReadInteger("KIV", "ENVSW", -9);
  }
  std::string Info(const char* Key) const {
    return TIniFile(Env.Folder().Path("inst/BASE_ENV/info.txt"), TIniMode::InMemory).ReadString("KIV", Key, "<none>");
  }

  // Declared before Library: the home variables are redirected before SetUp loads the library, and
  // put back only after Library has been destroyed.
  TInstallTestEnv Env;
  TSharedLibrary Library;
  TGetEnvMultiFunc Multi = nullptr;
  TGetEnvVerFunc Ver = nullptr;
  TCopyEnvFunc Copy = nullptr;
};

TEST_F(KvInstTest, GenerationOfAnInstallation) {
  EXPECT_EQ(Multi(), 1);
  struct Case {
    const char* Name;
    const char* File;     // below the installation folder
    std::string Content;
    std::vector<const char*> Listed;
    // The leading number of the version text: "1.5.4" gives 1 and "3x" gives 3. A version file
    // without that text gives 0, and an installation with neither version file nor tables gives
    // -1.
    int Result;
  } cases[] = {
      {"base version 1.5.4", "BASE_ENV/kivver.ini", "[KIV]\r\nVersion=1.5.4\r\n", {}, 1},
      {"base version 2.0", "BASE_ENV/kivver.ini", "[KIV]\r\nVersion=2.0\r\n", {}, 2},
      {"own folder only", "Kivad_ENV/kivver.ini", "[KIV]\r\nVersion=3x\r\n", {}, 3},
      {"no version text", "Kivad_ENV/kivver.ini", "[KIV]\r\n", {}, 0},
      {"tables, a generation-1 folder listed", "Kivad_ENV/Kivad.inb", "x", {TInstallTestEnv::Old, TInstallTestEnv::Bob}, 1},
      {"tables, other generations listed", "BASE_ENV/Kivad.inb", "x", {TInstallTestEnv::Old}, 0},
      {"tables, no list", "BASE_ENV/Kivad.inb", "x", {}, 0},
      {"nothing", "BASE_ENV/readme.txt", "x", {}, -1},
  };
  for (const Case& c : cases) {
    // This inner home saves the variables set by the fixture's Env and restores them at the end of
    // each turn, so every case starts with no list and no installation.
    TInstallTestEnv env;
    env.Folder().Put(std::string("inst/") + c.File, c.Content);
    env.MakeSettingsFolder(TInstallTestEnv::Bob);
    // Both user folders exist in every case, but only listed ones count: Old (0.9) alone gives 0,
    // Old with Bob (1.5.4) gives 1, and no list gives 0.
    env.MakeSettingsFolder(TInstallTestEnv::Old, "0.9");
    if (!c.Listed.empty()) env.WriteList(std::vector<std::string>(c.Listed.begin(), c.Listed.end()));
    EXPECT_EQ(Ver(env.Folder().Path("inst").c_str()), c.Result) << c.Name;
  }
  EXPECT_EQ(Ver(nullptr), -1);
  EXPECT_EQ(Ver(""), -1);
}

TEST_F(KvInstTest, CopyEnvMarksTheSettingsFoldersAndRecordsTheChoice) {
  Env.Folder().Put("inst/BASE_ENV/kivver.ini", "[KIV]\r\nVersion=1.5.4\r\n");
  Env.MakeSettingsFolder(TInstallTestEnv::Own);
  Env.MakeSettingsFolder(TInstallTestEnv::Bob);
  Env.MakeSettingsFolder(TInstallTestEnv::Old, "2.0");
  Env.MakeLinkedFolder();
  Env.Folder().Put(std::string(TInstallTestEnv::Documents) + "/kivver.ini", "[KIV]\r\nVersion=1\r\n");
  // One folder of each sort: the user's own, another user's of the same generation, one of
  // generation 2, a plain folder that merely holds a kivver.ini, and a link.
  Env.WriteList({TInstallTestEnv::Own, TInstallTestEnv::Bob, TInstallTestEnv::Old, TInstallTestEnv::Documents,
                 TInstallTestEnv::Linked});
  const std::string list = Env.Folder().Get(TInstallTestEnv::ListFile);
  struct Case {
    const char* Mode;
    const char* Scope;
    // The rows run in order on the same folders. Modes A, B and C in either case give 0, 1 and 2,
    // and "x" counts as 0. Scope B gives Bob the same mark as Own, while scope A sets Bob to 2:
    // the fourth row takes him from 1 back to 2. AllSW is 0, with the user's name, only for scope
    // A with mode A or B; "c" with "A" records 1 and no name.
    int Own, Bob, EnvSw;
    const char* AllSw;
    std::string User;
  } cases[] = {
      {"c", "A", 2, 2, 2, "1", ""},
      {"B", "A", 1, 2, 1, "0", CurrentUserName()},
      {"b", "B", 1, 1, 1, "1", ""},
      {"A", "a", 0, 2, 0, "0", CurrentUserName()},
      {"x", "B", 0, 0, 0, "1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Copy(Install().c_str(), c.Mode, c.Scope), 0) << c.Mode << c.Scope;
    EXPECT_EQ(Mark(TInstallTestEnv::Own), c.Own) << c.Mode << c.Scope;
    EXPECT_EQ(Mark(TInstallTestEnv::Bob), c.Bob) << c.Mode << c.Scope;
    // MakeSettingsFolder wrote ENVSW=2 here, so the 0 comes from the first call and not from the
    // setup.
    EXPECT_EQ(Mark(TInstallTestEnv::Old), 0) << c.Mode << c.Scope;  // another generation
    EXPECT_EQ(Info("ENVSW"), std::to_string(c.EnvSw)) << c.Mode << c.Scope;
    EXPECT_EQ(Info("AllSW"), c.AllSw) << c.Mode << c.Scope;
    EXPECT_EQ(Info("UserName"), c.User) << c.Mode << c.Scope;
  }
  // Only real settings folders are written into, and the existing list is kept.
  EXPECT_EQ(Env.Folder().Get(std::string(TInstallTestEnv::Documents) + "/kivver.ini"), "[KIV]\r\nVersion=1\r\n");
  // The last row marks with 0, so the 2 left here shows that the link's target was not written.
  EXPECT_EQ(Env.Folder().Get("target/kivver.ini"), "[KIV]\r\nVersion=1.5.4\r\nENVSW=2\r\n");
  EXPECT_EQ(Env.Folder().Get(TInstallTestEnv::ListFile), list);
}

TEST_F(KvInstTest, CopyEnvCreatesAMissingListAndRefusesAMissingInstallation) {
  Env.MakeSettingsFolder(TInstallTestEnv::Own);
  EXPECT_EQ(Copy(Env.Folder().Path("nowhere").c_str(), "C", "B"), -1);
  // A refused call must leave nothing behind, neither a new list nor the installation folder it
  // was given.
  EXPECT_FALSE(Env.Folder().Exists(TInstallTestEnv::ListFile));
  EXPECT_FALSE(Env.Folder().Exists("nowhere"));
  EXPECT_EQ(Mark(TInstallTestEnv::Own), 2);
  EXPECT_EQ(Copy(nullptr, "C", "B"), -1);

  Env.Folder().Put("inst/BASE_ENV/kivver.ini", "[KIV]\r\nVersion=1.5.4\r\n");
  EXPECT_EQ(Copy(Install().c_str(), "B", "A"), 0);
  EXPECT_EQ(Env.Folder().Get(TInstallTestEnv::ListFile), "");  // an empty list for the programs to fill
  EXPECT_EQ(Mark(TInstallTestEnv::Own), 1);  // the user's own folder, though not listed
}

// An installer's helper: it needs none of the user interface, printing, network or
// window system.
TEST(KvInstLinkTest, TheLibraryLinksOnlyWhatItUses) {
  const std::string needed =
      ::kvtest::NeededLibraries(::kvtest::BuiltPath(::kvtest::TBuilt::KvinstFolder) + "/" + SharedLibraryFileName(KvInstLibraryName));
  // Guards the loop below: with an empty listing, every search for an unwanted name would succeed
  // in finding nothing.
  ASSERT_NE(needed.find("libc.so"), std::string::npos) << needed;
  for (const char* unwanted : {"Widgets", "Gui", "Network", "PrintSupport", "libX11", "libxcb", "fontconfig", "libzip"})
    EXPECT_EQ(needed.find(unwanted), std::string::npos) << unwanted << " in " << needed;
}

}  // namespace
