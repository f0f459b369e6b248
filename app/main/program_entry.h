#pragma once
// One drawing program per executable file name. The first start holds the instance
// lock (a lock file named after the executable in the user's private runtime folder)
// and, once its main window exists, listens for hand-overs; a second start sends its
// command-line arguments there, which brings the first forward, and ends. SIGTERM and
// SIGHUP end the program as closing its main window does, without questions.

#include <QLockFile>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TFCadMain;
class TLocalLinkServer;

// The link message of a hand-over and of a window brought forward.
constexpr std::uint32_t WM_COPYDATA = 74;

// The executable's file name (extension and case as the system reports them).
std::string ExecutableFileName();
// The instance lock's OS path and the hand-over link's name for an executable name.
std::string InstanceLockPath(const std::string& ExeName);
std::string HandOverLinkName(const std::string& ExeName);

// The instance lock: null when another live process holds it (a second start).
std::unique_ptr<QLockFile> TakeInstanceLock(const std::string& ExeName);

// A second start: sends the hand-over (data word = the argument count) to the running
// program, retrying for up to RetryMs while that program has not begun to listen.
// False when no program answered.
bool SendHandOver(const std::string& ExeName, const std::vector<std::string>& Arguments, std::int32_t RetryMs);
// How long a second start waits for the first to take its hand-over; then it says that
// the first does not answer and ends with status 1.
constexpr std::int32_t HandOverWaitMs = 5000;
// A second start's whole work: the hand-over, or, when the running program does not
// take it, the message box that says so (the log gets it too). True when handed over.
bool HandOverToRunningProgram(const std::string& ExeName, const std::vector<std::string>& Arguments);

// The first start's receiving end: hand-overs reach Main.WMCopyData once the event loop
// runs, and bring the main window forward.
std::unique_ptr<TLocalLinkServer> ListenForHandOvers(const std::string& ExeName, TFCadMain& Main);

// The splash window: the title picture, frameless and centred, 407 x 307. Its
// destruction hands the command line to the main window.
class TFCad_title : public QWidget {
public:
  explicit TFCad_title(TFCadMain& Main);
  ~TFCad_title() override;

private:
  TFCadMain& Main;
};

// The settings folder and the settings files, as the program reads them at start; false
// when no settings folder could be had (the user has been told).
bool LoadProgramSettings();
// The same with another reader of the binary settings file (tests hand in one that keeps
// what it parsed).
bool LoadProgramSettings(void (*ReadEnvInb)());

// The program entry after the application object exists: the single-instance check,
// the main window, the splash window for 777 ms, then the event loop. Returns the exit
// code.
int RunKivado(const std::vector<std::string>& Arguments);
