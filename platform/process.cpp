/*
 * Starts a program through QProcess and either lets it go or watches it until it ends. A watched
 * run waits in short polls, between which it handles events, the stop question and the time limit.
 * When a start fails, the cause is worked out afterwards from the file system. The command-line
 * splitter yields an argument list of the kind a request takes.
 */
#include "platform/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "platform/codepage.h"
#include "platform/program_path.h"

namespace {

// A name with a folder is mapped as a path; a bare name is only re-encoded, so PATH is still
// searched for it.
QString OsProgram(const std::string& Program) {
  const bool hasFolder = LastDelimiter(Program, true) != std::string::npos;
  return QString::fromStdString(hasFolder ? ProgramPathToOsPath(Program) : SjisToUtf8(Program));
}

// Why a start failed, in the codes a Windows caller expects.
std::uint32_t StartErrorFor(const QString& Program, const QString& Folder) {
  // The folder comes first, since a missing one fails the start even when the program is fine.
  if (!Folder.isEmpty()) {
    struct stat st {};
    if (::stat(Folder.toStdString().c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return cErrorDirectory;
  }
  const QString found = Program.contains(QLatin1Char('/')) ? Program : QStandardPaths::findExecutable(Program);
  if (found.isEmpty()) return cErrorFileNotFound;
  const std::string os = found.toStdString();
  struct stat st {};
  if (::stat(os.c_str(), &st) != 0) return cErrorFileNotFound;
  if (S_ISDIR(st.st_mode) || ::access(os.c_str(), X_OK) != 0) return cErrorAccessDenied;
  return cErrorBadExeFormat;
}

}  // namespace

TProcessResult RunProcess(const TProcessRequest& Request) {
  TProcessResult result;
  const QString program = OsProgram(Request.Program);
  const QString folder = Request.WorkingFolder.empty()
                             ? QString()
                             : QString::fromStdString(ProgramPathToOsPath(Request.WorkingFolder));
  QStringList args;
  for (const std::string& a : Request.Arguments) args << SjisToQString(a);
  if (program.isEmpty()) {
    result.StartError = cErrorFileNotFound;
    return result;
  }

  if (!Request.Wait) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setWorkingDirectory(folder);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!p.startDetached()) {
      result.StartError = StartErrorFor(program, folder);
      return result;
    }
    result.Outcome = TProcessOutcome::Started;
    return result;
  }

  QProcess p;
  p.setProgram(program);
  p.setArguments(args);
  p.setWorkingDirectory(folder);
  p.setStandardInputFile(QProcess::nullDevice());
  // The child's output goes where ours goes: nothing collects in a pipe meanwhile.
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start();
  if (!p.waitForStarted(-1)) {
    result.StartError = StartErrorFor(program, folder);
    return result;
  }
  QElapsedTimer clock;
  clock.start();
  TProcessOutcome ended = TProcessOutcome::Exited;
  // A PollMs of 0 or less becomes 100, because waitForFinished takes -1 as no limit.
  while (!p.waitForFinished(Request.PollMs > 0 ? Request.PollMs : 100)) {
    // waitForFinished also gives false for a process already gone, as when its end was noticed
    // while events ran.
    if (p.state() == QProcess::NotRunning) break;
    if (Request.ProcessEvents) QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A stop request wins over a time limit passed in the same poll.
    if (Request.StopRequested && Request.StopRequested()) ended = TProcessOutcome::Stopped;
    else if (Request.TimeLimitMs > 0 && clock.elapsed() >= Request.TimeLimitMs) ended = TProcessOutcome::TimedOut;
    if (ended == TProcessOutcome::Exited) continue;
    // The child gets a second to close by itself. The kill cannot be caught, so the wait after it
    // has no limit.
    p.terminate();
    if (!p.waitForFinished(1000)) {
      p.kill();
      p.waitForFinished(-1);
    }
    result.Outcome = ended;
    return result;
  }
  if (p.exitStatus() == QProcess::CrashExit) {
    result.Outcome = TProcessOutcome::Crashed;
    result.ExitCode = cProcessCrashExitCode;
  } else {
    result.Outcome = TProcessOutcome::Exited;
    result.ExitCode = static_cast<std::uint32_t>(p.exitCode());
  }
  return result;
}

std::vector<std::string> SplitCommandLine(const std::string& CommandLine) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  // Backslashes are held back until the next character shows whether they stand before a quote.
  std::size_t backslashes = 0;
  auto flushBackslashes = [&] {
    current.append(backslashes, '\\');
    backslashes = 0;
  };
  for (std::size_t i = 0; i < CommandLine.size(); ++i) {
    const char c = CommandLine[i];
    // A two-byte character goes in whole, so a trail byte of 0x5C is not counted as a backslash.
    if (IsSjisLeadByte(static_cast<unsigned char>(c)) && i + 1 < CommandLine.size()) {
      flushBackslashes();
      current += c;
      current += CommandLine[++i];
      inArg = true;
      continue;
    }
    if (c == '\\') {
      ++backslashes;
      inArg = true;
      continue;
    }
    if (c == '"') {
      // Three backslashes before a quote leave 3 / 2 = 1 and a literal quote; four leave two, and
      // the quote opens or closes a group.
      current.append(backslashes / 2, '\\');
      const bool literal = backslashes % 2 == 1;
      backslashes = 0;
      // Set by the quote alone, so an empty pair of quotes gives an empty argument.
      inArg = true;
      if (literal) {
        current += '"';
      } else if (quoted && i + 1 < CommandLine.size() && CommandLine[i + 1] == '"') {
        current += '"';  // "" inside quotes
        ++i;
      } else {
        quoted = !quoted;
      }
      continue;
    }
    flushBackslashes();
    if ((c == ' ' || c == '\t') && !quoted) {
      // In a run of blanks only the first ends an argument, so no empty ones arise.
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
      continue;
    }
    current += c;
    inArg = true;
  }
  // No quote followed these, so all are kept; an unclosed group ends with the text.
  flushBackslashes();
  if (inArg) args.push_back(current);
  return args;
}
