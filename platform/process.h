#pragma once
// Starting programs: always with an argument list handed to the program as it is, never
// through a shell command line, so no character of an argument (blank, quote, ";", "$")
// can change what runs.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TProcessOutcome {
  Started,        // running on its own (not waited for)
  Exited,         // ended; ExitCode holds its exit code
  Crashed,        // ended by a signal; ExitCode is cProcessCrashExitCode
  FailedToStart,  // never ran; StartError says why
  TimedOut,       // ran past TimeLimitMs and was ended
  Stopped,        // ended because StopRequested answered true
};

// What a program ended by a signal reports (the Windows status of an abnormal end).
constexpr std::uint32_t cProcessCrashExitCode = 0xC0000005u;

// Start errors in the Windows codes callers know.
enum : std::uint32_t {
  cErrorFileNotFound = 2,
  cErrorAccessDenied = 5,
  cErrorBadExeFormat = 193,
  cErrorDirectory = 267,  // the working folder does not exist
};

struct TProcessRequest {
  std::string Program;                 // program path; a bare name is searched on PATH
  std::vector<std::string> Arguments;  // program strings, each reaches the program unchanged
  std::string WorkingFolder;           // "" for the current one
  bool Wait = false;
  // While waiting, the application's events are processed every PollMs, so windows keep
  // painting. The wait ends when the process ends, whatever code it returns.
  bool ProcessEvents = true;
  int PollMs = 100;
  // With Wait: the program is ended (terminated, then killed when it does not go within
  // a second) once it has run this long (0 no limit), or when StopRequested, asked at
  // every poll, answers true.
  std::int64_t TimeLimitMs = 0;
  std::function<bool()> StopRequested;
};

struct TProcessResult {
  TProcessOutcome Outcome = TProcessOutcome::FailedToStart;
  std::uint32_t ExitCode = 0;
  std::uint32_t StartError = 0;  // set for FailedToStart
};

TProcessResult RunProcess(const TProcessRequest& Request);

// Splits a Windows command-line text into arguments by the rules Windows programs
// read their command line with: blanks and tabs separate, double quotes group (a
// doubled quote inside quotes is one quote), 2n backslashes before a quote give n
// backslashes, 2n+1 give n and a literal quote; other backslashes stay. Backslashes are
// only seen at single-byte positions (0x5C is also a Shift-JIS trail byte).
std::vector<std::string> SplitCommandLine(const std::string& CommandLine);
