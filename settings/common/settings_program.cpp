#include "settings/common/settings_program.h"

#include <QApplication>

#include "model/environment/settings_folder.h"
#include "platform/application_exception.h"
#include "platform/codepage.h"
#include "platform/qt_translations.h"

int RunSettingsProgram(int& Argc, char** Argv, const TSettingsProgram& Program) {
  TReportingApplication app(Argc, Argv);
  // Qt's own dialogs (the colour and font dialogs, the buttons of the name queries) in
  // Japanese, as the drawing program's.
  InstallQtTranslations(app);
  QApplication::setApplicationName(QString::fromLatin1(Program.Name));
  QApplication::setApplicationDisplayName(SjisToQString("Kivado 環境設定プログラム"));
  // The arguments Qt left once it took its own.
  std::vector<std::string> arguments;
  for (int i = 1; i < Argc; ++i) arguments.push_back(Utf8ToSjis(Argv[i]));
  try {
    if (InitSettingsFolder() == TSettingsInitResult::Fatal) return 1;
    const std::unique_ptr<QWidget> form = Program.MakeForm(std::move(arguments));
    form->show();
    return QApplication::exec();
  } catch (...) {
    ReportCaughtException(Program.Where);
    return 1;
  }
}
