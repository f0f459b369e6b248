/*
 * Runs short shell commands through RunProcess and checks how each ended: its outcome, its exit
 * code or the error that kept it from starting. Several tests change one request between runs, so
 * a field set earlier still holds for the later runs unless it is reset. Where the result alone
 * proves too little, the evidence comes from elsewhere: a file the child wrote, a timer that
 * fired, the time taken. The last test starts no program and checks how a command line is split.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "platform/scratch_folder.h"

TEST(ProcessTest, WaitReturnsTheExitCode) {
  TProcessRequest r;
  r.Program = "sh";
  r.Arguments = {"-c", "exit 3"};
  r.Wait = true;
  const TProcessResult res = RunProcess(r);
  EXPECT_EQ(res.Outcome, TProcessOutcome::Exited);
  EXPECT_EQ(res.ExitCode, 3u);
  // 259 is "still running" to the Windows exit-code query; the wait ends anyway.
  r.Arguments = {"-c", "exit 259"};
  // An exit status keeps only its low eight bits here, so 259 (0x103) arrives as 3.
  EXPECT_EQ(RunProcess(r).ExitCode, 259u & 0xFF);
}

TEST(ProcessTest, ArgumentsArriveUnchanged) {
  TScratchFolder dir;
  TProcessRequest r;
  r.Program = "\\bin\\sh";  // a program path
  // After the script, the first "sh" becomes $0 and the rest become "$@". printf repeats its
  // format for each of them, so the empty last argument shows as the second bar of the closing
  // "||". The relative out.txt also proves the working folder.
  r.Arguments = {"-c", "printf '%s|' \"$@\" > out.txt", "sh", "a b", "c\"d", "$HOME;x", "'q'", "図面", ""};
  r.WorkingFolder = dir.Path();
  r.Wait = true;
  const TProcessResult res = RunProcess(r);
  ASSERT_EQ(res.Outcome, TProcessOutcome::Exited);
  EXPECT_EQ(dir.Get("out.txt"), "a b|c\"d|$HOME;x|'q'|\xE5\x9B\xB3\xE9\x9D\xA2||");
}

TEST(ProcessTest, StartFailuresAreReportedApart) {
  TScratchFolder dir;
  TProcessRequest r;
  r.Program = dir.Path() + "\\missing-program";
  r.Wait = true;
  TProcessResult res = RunProcess(r);
  EXPECT_EQ(res.Outcome, TProcessOutcome::FailedToStart);
  EXPECT_EQ(res.StartError, cErrorFileNotFound);

  dir.Put("notexec.sh", "#!/bin/sh\n");
  r.Program = dir.Path() + "\\notexec.sh";
  res = RunProcess(r);
  EXPECT_EQ(res.Outcome, TProcessOutcome::FailedToStart);
  EXPECT_EQ(res.StartError, cErrorAccessDenied);

  // A program that can start, so that only the missing folder is left to fail.
  r.Program = "sh";
  r.WorkingFolder = dir.Path() + "\\no-such-folder";
  res = RunProcess(r);
  EXPECT_EQ(res.Outcome, TProcessOutcome::FailedToStart);
  EXPECT_EQ(res.StartError, cErrorDirectory);

  // The bad folder must be cleared first, or this start would fail too. Without Wait the outcome
  // is Started, whatever the exit code will be.
  r.WorkingFolder.clear();
  r.Wait = false;
  r.Arguments = {"-c", "exit 0"};
  EXPECT_EQ(RunProcess(r).Outcome, TProcessOutcome::Started);
}

TEST(ProcessTest, EventsRunWhileWaiting) {
  bool fired = false;
  // The timer needs a running event loop, and nothing after RunProcess runs one: it can only fire
  // during the child's 0.4 seconds.
  QTimer::singleShot(50, [&] { fired = true; });
  TProcessRequest r;
  r.Program = "sh";
  r.Arguments = {"-c", "sleep 0.4"};
  r.Wait = true;
  RunProcess(r);
  EXPECT_TRUE(fired);
}

TEST(ProcessTest, ALimitOrAStopRequestEndsTheProgram) {
  // With exec the sleep takes the shell's place, so the signal reaches the sleep itself, and a
  // TERM ignored by the shell stays ignored in it.
  struct Case {
    const char* name;
    std::int64_t limitMs;
    bool stop;
    const char* script;  // the second ignores the polite request and must be killed
    TProcessOutcome outcome;
  } cases[] = {
      {"limit", 200, false, "exec sleep 30", TProcessOutcome::TimedOut},
      {"limit, stubborn", 200, false, "trap '' TERM; exec sleep 30", TProcessOutcome::TimedOut},
      {"stop", 0, true, "exec sleep 30", TProcessOutcome::Stopped},
      {"within the limit", 20000, false, "exit 4", TProcessOutcome::Exited},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProcessRequest r;
    r.Program = "sh";
    r.Arguments = {"-c", c.script};
    r.Wait = true;
    r.PollMs = 20;
    r.TimeLimitMs = c.limitMs;
    int asked = 0;
    // No at first, then yes: the program outlives one question, and the count of 2 below shows
    // that nothing asks again after the yes.
    if (c.stop) r.StopRequested = [&asked] { return ++asked >= 2; };
    QElapsedTimer clock;
    clock.start();
    const TProcessResult res = RunProcess(r);
    EXPECT_EQ(res.Outcome, c.outcome);
    // Far below the 30 seconds of the sleep, so a run that merely waited for the program would
    // fail.
    EXPECT_LT(clock.elapsed(), 10000);
    if (c.stop) {
      EXPECT_EQ(asked, 2);
    }
  }
}

TEST(ProcessTest, SplitsWindowsCommandLines) {
  // Backslashes count only before a quote: there two make one and the quote keeps its meaning,
  // while an odd one makes the quote plain text. So the last line's closing \" does not close, and
  // its argument ends in a quote.
  struct Case { std::string line; std::vector<std::string> args; } cases[] = {
      {"a b\tc", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\\\"b", {"a\"b"}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"a\\\\b \\x", {"a\\\\b", "\\x"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"\"", {""}},
      {"  ", {}},
      {"C:\\表\\ソ.dxf \"D:\\出 力\\\"", {"C:\\表\\ソ.dxf", "D:\\出 力\""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}
