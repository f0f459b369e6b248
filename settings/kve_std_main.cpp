// KVE_STD: the settings program the drawing program starts with its window handle,
// "QCOMM" and "Kivado".
#include <string>
#include <vector>

#include "model/environment/settings_folder.h"
#include "platform/application_exception.h"
#include "platform/codepage.h"
#include "platform/qt_translations.h"
#include "settings/std/env_std.h"

int main(int argc, char** argv) {
  TReportingApplication app(argc, argv);
  // Qt's own dialogs (the colour and font dialogs, the buttons of the name queries) in
  // Japanese, as the drawing program's.
  InstallQtTranslations(app);
  QApplication::setApplicationName(QStringLiteral("KVE_STD"));
  QApplication::setApplicationDisplayName(SjisToQString("Kivado 環境設定プログラム"));
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(Utf8ToSjis(argv[i]));
  try {
    if (InitSettingsFolder() == TSettingsInitResult::Fatal) return 1;
    TFEnv_Std form(arguments);
    form.show();
    return QApplication::exec();
  } catch (...) {
    ReportCaughtException("start or end of the settings program");
    return 1;
  }
}
