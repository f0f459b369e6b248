#pragma once
// The start of a settings program, the same for both: the drawing program starts it with
// its window handle, "QCOMM" and "Kivado" on the command line.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct TSettingsProgram {
  const char* Name;   // the application's name ("KVE_STD")
  const char* Where;  // names the program in the log when its start or end fails
  // The program's form, given the command line without the program name (Shift-JIS).
  std::function<std::unique_ptr<QWidget>(std::vector<std::string> Arguments)> MakeForm;
};

// Runs a settings program from main: the application object that reports what its
// events let through, Qt's own dialogs in Japanese, the program's names, the settings
// folder (one that cannot be made ends the program with 1, the user told), then the
// form until it closes. What the start or the end lets through is reported and ends
// the program with 1.
int RunSettingsProgram(int& Argc, char** Argv, const TSettingsProgram& Program);

// The same with the form of the class TForm, made from the arguments.
template <class TForm>
int RunSettingsProgram(int& Argc, char** Argv, const char* Name, const char* Where) {
  return RunSettingsProgram(Argc, Argv, {Name, Where, [](std::vector<std::string> Arguments) -> std::unique_ptr<QWidget> {
                                           return std::make_unique<TForm>(std::move(Arguments));
                                         }});
}
