// The settings removal program, run as a process of its own in a temporary home: which
// command lines start it, what it asks, and that a Yes removes only real settings
// folders and empties the list while a No changes nothing.
#include "install/common/settings_removal.h"
#include "support/source_paths.h"

#include <QFileInfo>
#include <QProcess>

#include "install/install_test_env.h"
#include "platform/codepage.h"

namespace {

using kvtest::TInstallTestEnv;

const char* const AskOwn = "環境設定ファイルを削除しますか？";
const char* const AskAll = "全てのユーザーの環境設定ファイルを削除しますか？";

struct TRun {
  int ExitCode = -1;
  std::vector<std::string> Questions;  // Shift-JIS texts of the boxes shown
};

// Runs Exe with Args, the message box answered from Answers ("6" Yes, "7" No).
TRun RunProgram(const TInstallTestEnv& Env, const std::string& Exe, const QStringList& Args, const QString& Answers) {
  QProcess p;
  QProcessEnvironment env = Env.ChildEnvironment();
  env.insert(QStringLiteral("KVTEST_ANSWERS"), Answers);
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(Exe), Args);
  EXPECT_TRUE(p.waitForFinished(60000));
  TRun run;
  run.ExitCode = p.exitCode();
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) run.Questions.push_back(QByteArray::fromHex(line).toStdString());
  return run;
}

TRun Driver(const TInstallTestEnv& Env, const QStringList& Args, const QString& Answers) {
  return RunProgram(Env, ::kvtest::BuiltPath(::kvtest::TBuilt::KveUnDriver), Args, Answers);
}

bool Exists(const TInstallTestEnv& Env, const std::string& Name) { return Env.Folder().Exists(Name); }

TEST(SettingsRemovalDelimiters, TrailingDelimitersAtSingleBytePositionsOnly) {
  struct Case {
    std::string In, Added, Removed;
  } cases[] = {
      {"", "", ""},
      {"  ", "", ""},
      {"C:", "C:\\", "C:"},
      {" \\a\\b ", "\\a\\b\\", "\\a\\b"},
      {"\\a\\\\\\", "\\a\\\\\\", "\\a"},
      {"\\表", "\\表\\", "\\表"},  // the trail byte 0x5C of "表" is no delimiter
      {"\\", "\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddTrailingDelimiter(c.In), c.Added) << c.In;
    EXPECT_EQ(RemoveTrailingDelimiter(c.In), c.Removed) << c.In;
  }
}

TEST(SettingsRemovalTest, OnlyTheSingleArgumentKveInAnyCaseStartsIt) {
  TInstallTestEnv env;
  env.MakeSettingsFolder(TInstallTestEnv::Own);
  env.MakeSettingsFolder(TInstallTestEnv::Bob);
  env.WriteList({TInstallTestEnv::Bob});
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("-KVE"), QStringLiteral("x")},
                                  QStringList{QStringLiteral("KVE")}, QStringList{QStringLiteral("/KVE")}}) {
    const TRun run = Driver(env, args, QStringLiteral("6"));
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Questions.empty()) << args.join(QStringLiteral(" ")).toStdString();
    EXPECT_TRUE(Exists(env, TInstallTestEnv::Own));
  }
  const TRun run = Driver(env, {QStringLiteral("-kVe")}, QStringLiteral("6"));
  EXPECT_EQ(run.Questions, std::vector<std::string>{AskAll});
  EXPECT_FALSE(Exists(env, TInstallTestEnv::Own));
  EXPECT_FALSE(Exists(env, TInstallTestEnv::Bob));
}

TEST(SettingsRemovalTest, TheQuestionFollowsWhatIsListedAndNoChangesNothing) {
  struct Case {
    const char* Name;
    std::vector<std::string> Listed;
    bool HasList;
    bool OwnFolder;
    std::vector<std::string> Questions;
  } cases[] = {
      {"own folder, no list", {}, false, true, {AskOwn}},
      {"own folder listed", {TInstallTestEnv::Own}, true, true, {AskOwn}},
      {"own and another", {TInstallTestEnv::Own, TInstallTestEnv::Bob}, true, true, {AskAll}},
      {"another listed, own not made", {TInstallTestEnv::Bob}, true, false, {AskAll}},
      {"empty list, no own folder", {}, true, false, {}},
      {"nothing at all", {}, false, false, {}},
  };
  for (const Case& c : cases) {
    TInstallTestEnv env;
    env.MakeSettingsFolder(TInstallTestEnv::Bob);
    if (c.OwnFolder) env.MakeSettingsFolder(TInstallTestEnv::Own);
    if (c.HasList) env.WriteList(c.Listed);
    const std::string listBefore = env.Folder().Get(TInstallTestEnv::ListFile);
    const TRun run = Driver(env, {QStringLiteral("-KVE")}, QStringLiteral("7"));
    EXPECT_EQ(run.Questions, c.Questions) << c.Name;
    EXPECT_TRUE(Exists(env, TInstallTestEnv::Bob)) << c.Name;
    EXPECT_EQ(Exists(env, TInstallTestEnv::Own), c.OwnFolder) << c.Name;
    EXPECT_EQ(env.Folder().Get(TInstallTestEnv::ListFile), listBefore) << c.Name;
  }
}

TEST(SettingsRemovalTest, YesRemovesOnlyRealSettingsFoldersAndEmptiesTheList) {
  TInstallTestEnv env;
  env.MakeSettingsFolder(TInstallTestEnv::Own);
  env.MakeSettingsFolder(TInstallTestEnv::Bob);
  env.MakeLinkedFolder();
  env.Folder().Put(std::string(TInstallTestEnv::Documents) + "/letter.txt", "keep");
  env.Folder().Put(std::string(TInstallTestEnv::Documents) + "/kivver.ini", "[KIV]\r\n");
  env.WriteList({TInstallTestEnv::Bob, TInstallTestEnv::Documents, TInstallTestEnv::Linked});
  const TRun run = Driver(env, {QStringLiteral("-KVE")}, QStringLiteral("6"));
  EXPECT_EQ(run.Questions, std::vector<std::string>{AskAll});
  EXPECT_FALSE(Exists(env, TInstallTestEnv::Own));  // not listed, but the user's own
  EXPECT_FALSE(Exists(env, TInstallTestEnv::Bob));
  EXPECT_TRUE(Exists(env, "users/bob/ZOQ/Kivado"));  // only the settings folder itself goes
  EXPECT_EQ(env.Folder().Get(std::string(TInstallTestEnv::Documents) + "/letter.txt"), "keep");
  EXPECT_TRUE(QFileInfo(QString::fromStdString(env.Folder().Os(TInstallTestEnv::Linked))).isSymLink());
  EXPECT_TRUE(Exists(env, "target/kivver.ini"));  // a link is never followed
  EXPECT_EQ(env.Folder().Get(TInstallTestEnv::ListFile), "");
}

TEST(SettingsRemovalTest, TheProgramItselfAsksAndTakesNoAnswerAsNo) {
  TInstallTestEnv env;
  env.MakeSettingsFolder(TInstallTestEnv::Own);
  // Offscreen and without queued answers the question cannot be answered Yes.
  const TRun run = RunProgram(env, ::kvtest::BuiltPath(::kvtest::TBuilt::KveUn), {QStringLiteral("-KVE")}, QString());
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(Exists(env, TInstallTestEnv::Own));
}

}  // namespace
