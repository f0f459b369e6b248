// The settings removal program, run as a process of its own in a temporary home: which
// command lines start it, what it asks, and that a Yes removes only real settings
// folders and empties the list while a No changes nothing.
#include "install/common/settings_removal.h"
#include "support/source_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "install/install_test_env.h"
#include "platform/codepage.h"
#include "platform/program_path.h"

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

// The program itself without a screen (an uninstall script): it asks on the terminal
// when there is one; without one it says why on its error output, ends with 1 and
// removes nothing; it never aborts. Screenless here means no display at all, or only
// the offscreen platform.
TEST(SettingsRemovalTest, WithoutAScreenItAsksOnTheTerminalOrEndsWithAMessage) {
  struct TCase {
    const char* Name;
    bool Offscreen;
    const char* Terminal;  // the answer typed on a terminal; null: no terminal
    int ExitCode;
    bool Removed;
  } cases[] = {
      {"no display, no terminal", false, nullptr, 1, false},
      {"offscreen, no terminal", true, nullptr, 1, false},
      {"no display, terminal yes", false, "y", 0, true},
      {"no display, terminal no", false, "n", 0, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInstallTestEnv env;
    env.MakeSettingsFolder(TInstallTestEnv::Own);
    QProcessEnvironment penv = env.ChildEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) penv.remove(QString::fromLatin1(v));
    if (c.Offscreen) penv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString exe = QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::KveUn));
    QProcess p;
    p.setProcessEnvironment(penv);
    if (c.Terminal) {
      // script(1) gives the program a terminal and types the answer on it.
      p.start(QStringLiteral("/usr/bin/script"), {QStringLiteral("-qec"), exe + QStringLiteral(" -KVE"), QStringLiteral("/dev/null")});
      ASSERT_TRUE(p.waitForStarted());
      p.write(QByteArray(c.Terminal) + "\n");
    } else {
      p.start(exe, {QStringLiteral("-KVE")});
      ASSERT_TRUE(p.waitForStarted());
      p.closeWriteChannel();
    }
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.ExitCode);
    const QString said = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    if (c.Terminal) EXPECT_TRUE(said.contains(SjisToQString(AskOwn))) << said.toStdString();
    else EXPECT_TRUE(said.contains(SjisToQString("確認できません"))) << said.toStdString();
    EXPECT_EQ(Exists(env, TInstallTestEnv::Own), !c.Removed);
  }
}

// What the user put in a settings folder stays where it was and is named in the
// closing note; the settings files and the known sub-folders go.
TEST(SettingsRemovalTest, OnlyTheSettingsFilesGoAndWhatElseStaysIsNamed) {
  TInstallTestEnv env;
  const std::string own = TInstallTestEnv::Own;
  env.MakeSettingsFolder(own);
  env.Folder().Put(own + "/Kivad.inb", "tables");
  env.Folder().Put(own + "/_Amine.ini", "[set]\r\n");
  env.Folder().Put(own + "/cursor/Text.cur", "cur");
  env.Folder().Put(own + "/plan.kvd", "drawing");
  env.Folder().Put(own + "/mine/notes.txt", "notes");
  env.Folder().Put(own + "/cursor/mine.png", "picture");
  const TRun run = Driver(env, {QStringLiteral("-KVE")}, QStringLiteral("6,1"));
  ASSERT_EQ(run.Questions.size(), 2u);
  EXPECT_EQ(run.Questions[0], AskOwn);
  const std::string& note = run.Questions[1];
  EXPECT_EQ(note.rfind("設定フォルダに設定以外のファイルが残っています: ", 0), 0u) << note;
  for (const char* left : {"/plan.kvd", "/mine/", "/cursor/mine.png"}) {
    EXPECT_NE(note.find(ShownPathText(env.Folder().Path(own)) + left), std::string::npos) << left << " in " << note;
    EXPECT_TRUE(Exists(env, own + left)) << left;
  }
  for (const char* gone : {"/Kivad.ini", "/Kivad.inb", "/kivver.ini", "/_Amine.ini", "/cursor/Text.cur"})
    EXPECT_FALSE(Exists(env, own + gone)) << gone;
  EXPECT_EQ(env.Folder().Get("config/ZOQ/Kivado/Kivad_ENV/plan.kvd"), "drawing");
}

// A listed folder reached through a link on the way (a linked user folder) is left
// alone, its files and the link's target both.
TEST(SettingsRemovalTest, AFolderReachedThroughALinkIsNeverTouched) {
  TInstallTestEnv env;
  env.MakeSettingsFolder("elsewhere/ZOQ/Kivado/Kivad_ENV");
  QDir().mkpath(QString::fromStdString(env.Folder().Os("users")));
  ASSERT_TRUE(QFile::link(QString::fromStdString(env.Folder().Os("elsewhere")), QString::fromStdString(env.Folder().Os("users/eve"))));
  env.WriteList({"users/eve/ZOQ/Kivado/Kivad_ENV"});
  const TRun run = Driver(env, {QStringLiteral("-KVE")}, QStringLiteral("6"));
  EXPECT_EQ(run.Questions, std::vector<std::string>{AskAll});
  EXPECT_TRUE(Exists(env, "elsewhere/ZOQ/Kivado/Kivad_ENV/Kivad.ini"));
  EXPECT_TRUE(Exists(env, "elsewhere/ZOQ/Kivado/Kivad_ENV/kivver.ini"));
  EXPECT_EQ(env.Folder().Get(TInstallTestEnv::ListFile), "");
}

}  // namespace
