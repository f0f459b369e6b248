// One program per executable name: a second start hands its arguments to the first and
// ends; the splash window's end runs the command line, after the main window shows.
#include <QFile>
#include <cstdio>
#include <QProcess>
#include <QProcessEnvironment>

#include "app/app_test_env.h"
#include "support/source_paths.h"
#include "app/main/command_line.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "platform/message_box.h"
#include "platform/local_link.h"
#include "platform/program_path.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace kvtest::program_entry_test {  // own namespace: the test sources are compiled several to a unit

using kvtest::TAppTest;

TEST(HandOverTextTest, ArgumentsAreQuotedUnlessTheyHoldAQuote) {
  struct Case {
    std::vector<std::string> Args;
    std::string Text;
  } cases[] = {
      {{"a b.kvd", "c.dxf"}, std::string("\"a b.kvd\" \"c.dxf\"") + '\0'},
      {{}, std::string(1, '\0')},
      {{"x\"y.kvd", "z.kvd"}, std::string("x\"y.kvd \"z.kvd\"") + '\0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandOverText(c.Args), c.Text);
  }
  EXPECT_EQ(HandOverText({"a b.kvd", "c.dxf"}).size(), 18u);
  // The receiving side gets the names back, blanks included.
  EXPECT_EQ(SplitHandOverText(HandOverText({"a b.kvd", "c.dxf"})), (std::vector<std::string>{"a b.kvd", "c.dxf"}));
  EXPECT_EQ(SplitHandOverText(std::string(1, '\0')), std::vector<std::string>{});
}

TEST(CommandLineTest, SwitchesFoldTheirCaseNamesKeepTheirs) {
  EXPECT_EQ(CommandLineTokens({"/cList.csv", "/P", "Plan.kvd", "/n", "Name"}),
            (std::vector<std::string>{"/C", "List.csv", "/P", "Plan.kvd", "/N", "Name"}));
  const TCommandLinePlan plan =
      PlanCommandLine(CommandLineTokens({"a.Kvd", "b.txt", "/R", "/F", "D:\\Data", "/N"}), [](const std::string&) {
        return true;
      });
  EXPECT_EQ(plan.Files, (std::vector<std::string>{"a.Kvd"}));
  EXPECT_TRUE(plan.Reframe);
  EXPECT_EQ(plan.DataFolder, "D:\\Data");
  EXPECT_EQ(plan.SaveName, "");  // /N as the last token has no value
  EXPECT_FALSE(plan.PrintOnly);
  // /C without an existing list file: the arguments are opened as single files.
  const TCommandLinePlan noList =
      PlanCommandLine({"/C", "list.csv", "x.dxf"}, [](const std::string&) { return false; });
  EXPECT_TRUE(noList.ListFile.empty());
  EXPECT_EQ(noList.Files, (std::vector<std::string>{"x.dxf"}));
  EXPECT_EQ(ExpandLongPath("\\\\server\\share\\a.kvd"), "\\\\server\\share\\a.kvd");
  EXPECT_EQ(ExpandLongPath("\\tmp\\dir\\"), "\\tmp\\dir");
}

namespace {
// Plays the first instance: holds the instance lock and listens for hand-overs.
class TFirstInstance {
public:
  explicit TFirstInstance(const std::string& ExeName, bool ListenNow = true)
      : Name(ExeName), Lock(TakeInstanceLock(ExeName)), Server([this](const TLinkFrame& F) {
          Frames.push_back(F);
          return 1;
        }) {
    if (ListenNow) Listen();
  }
  void Listen() { Server.Listen(HandOverLinkName(Name)); }
  std::string Name;
  std::unique_ptr<QLockFile> Lock;
  TLocalLinkServer Server;
  std::vector<TLinkFrame> Frames;
};

QProcessEnvironment ChildEnvironment() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  return env;
}

// Runs the program until it ends, letting the link's events through meanwhile.
int RunToEnd(QProcess& P, const QString& Exe, const QStringList& Args, int TimeoutMs = 60000) {
  P.setProcessEnvironment(ChildEnvironment());
  P.start(Exe, Args);
  if (!P.waitForStarted()) return -1;
  QElapsedTimer t;
  t.start();
  while (P.state() != QProcess::NotRunning && t.elapsed() < TimeoutMs) ProcessEventsFor(20);
  return P.state() == QProcess::NotRunning ? P.exitCode() : -2;
}
}  // namespace

class ProgramEntryTest : public TAppTest {};

TEST_F(ProgramEntryTest, ASecondStartHandsItsArgumentsToTheFirst) {
  TFirstInstance first("Kivado");
  ASSERT_TRUE(first.Lock);
  QProcess second;
  ASSERT_EQ(RunToEnd(second, QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::Kivado)), {QStringLiteral("a b.kvd"), QStringLiteral("c.dxf")}), 0);
  ASSERT_EQ(first.Frames.size(), 1u);
  const TLinkFrame& f = first.Frames[0];
  EXPECT_EQ(f.Msg, WM_COPYDATA);
  EXPECT_EQ(f.LParam, 2);
  EXPECT_EQ(f.Data, std::string("\"a b.kvd\" \"c.dxf\"") + '\0');
  EXPECT_EQ(f.Data.size(), 18u);

  QProcess bare;
  ASSERT_EQ(RunToEnd(bare, QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::Kivado)), {}), 0);
  ASSERT_EQ(first.Frames.size(), 2u);
  EXPECT_EQ(first.Frames[1].LParam, 0);
  EXPECT_EQ(first.Frames[1].Data, std::string(1, '\0'));
}

// A file name that is no UTF-8 (Shift-JIS bytes copied from Windows) reaches the first
// instance as the program path that names that very file.
TEST_F(ProgramEntryTest, AnArgumentThatIsNoUtf8ArrivesAsThePathOfItsFile) {
  const std::string os = Files.Os("\x82\xA0.jww");
  {
    QFile f(QFile::decodeName(QByteArray::fromStdString(Files.Os())) + QStringLiteral("/x"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_EQ(std::rename(Files.Os("x").c_str(), os.c_str()), 0);
  TFirstInstance first("Kivado");
  ASSERT_TRUE(first.Lock);
  // The shell builds the argument's bytes (Qt would pass them as UTF-8).
  QProcess second;
  ASSERT_EQ(RunToEnd(second, QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf \"$1\")\""),
                      QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::Kivado)),
                      QString::fromStdString(Files.Os()) + QStringLiteral("/\\202\\240.jww")}),
            0);
  ASSERT_EQ(first.Frames.size(), 1u);
  const std::string path = OsPathToProgramPath(os);
  EXPECT_EQ(first.Frames[0].Data, "\"" + path + "\"" + '\0');
  EXPECT_EQ(ProgramPathToOsPath(path), os);
}

// A second start while the first holds the lock but does not listen yet keeps trying.
TEST_F(ProgramEntryTest, ASecondStartWaitsForTheFirstToListen) {
  TFirstInstance first("Kivado", false);
  ASSERT_TRUE(first.Lock);
  QProcess second;
  second.setProcessEnvironment(ChildEnvironment());
  second.start(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::Kivado)), {QStringLiteral("late.kvd")});
  ASSERT_TRUE(second.waitForStarted());
  // The time the second one is kept waiting on a first that does not listen yet is the
  // very thing under test, not a wait for an event.
  ProcessEventsFor(1500);
  first.Listen();
  WaitUntil([&second] { return second.state() == QProcess::NotRunning; }, 60000);
  ASSERT_EQ(first.Frames.size(), 1u);
  EXPECT_EQ(first.Frames[0].Data, std::string("\"late.kvd\"") + '\0');
}

// A copy of the program under another file name is a program of its own.
TEST_F(ProgramEntryTest, ACopyUnderAnotherNameRunsApart) {
  TFirstInstance first("Kivado");
  const QString copy = QString::fromStdString(Files.Os("KivadoCopy"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(::kvtest::BuiltPath(::kvtest::TBuilt::Kivado)), copy));
  QProcess other;
  other.setProcessEnvironment(ChildEnvironment());
  other.start(copy, {});
  ASSERT_TRUE(other.waitForStarted());
  // It takes its own lock and listens under its own name.
  const QString socket = QString::fromStdString(LinkSocketPath(HandOverLinkName("KivadoCopy")));
  WaitUntil([&] { return QFile::exists(socket) || other.state() != QProcess::Running; }, 60000);
  EXPECT_TRUE(QFile::exists(socket));
  EXPECT_EQ(other.state(), QProcess::Running);
  EXPECT_TRUE(first.Frames.empty());
  other.kill();
  other.waitForFinished();
}

TEST_F(ProgramEntryTest, TheCommandLineRunsWhenTheSplashGoesAfterTheMainWindowShows) {
  auto* splash = new TFCad_title(*Main);
  splash->show();
  ::kvtest::SettleEvents();
  EXPECT_EQ(Main->CommandLineRuns, 0);  // never during the splash's wait
  Main->show();
  splash->deleteLater();
  // What the event loop does first when it starts.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Main->CommandLineRuns, 1);
  EXPECT_TRUE(Main->CommandLineAfterShow);
}

// A given file that brings a message (a DWG drawing without a converter) shows it only
// after the splash has gone, never under it.
TEST_F(ProgramEntryTest, NoMessageOfTheCommandLineLiesUnderTheSplash) {
  DrawingSettings.DwgType = 0;
  DwgConverterKind = 0;
  Files.Put("plan.dwg", "not read");
  Main->Arguments = {Files.Path("plan.dwg")};
  auto* splash = new TFCad_title(*Main);
  splash->show();
  ::kvtest::SettleEvents();
  // How many boxes had been shown when the splash went from the screen.
  std::size_t boxesWhenGone = SIZE_MAX;
  struct THideWatch : QObject {
    std::size_t* Count;
    explicit THideWatch(std::size_t* C) : Count(C) {}
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Hide && *Count == SIZE_MAX) *Count = ShownMessageBoxes().size();
      return false;
    }
  } watch(&boxesWhenGone);
  splash->installEventFilter(&watch);
  QObject::connect(splash, &QObject::destroyed, [&boxesWhenGone] {
    if (boxesWhenGone == SIZE_MAX) boxesWhenGone = ShownMessageBoxes().size();
  });
  ResetMessageBoxTestState();
  Main->show();
  splash->deleteLater();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_GE(ShownMessageBoxes().size(), 1u);
  EXPECT_NE(ShownMessageBoxes()[0].Request.Text.find("DWG変換プログラムが設定されていません"), std::string::npos)
      << ShownMessageBoxes()[0].Request.Text;
  EXPECT_EQ(boxesWhenGone, 0u);
}

}  // namespace kvtest::program_entry_test
