#include "platform/application_exception.h"

#include <QCoreApplication>

#include "platform/codepage.h"
#include "platform/message_box.h"

void HandleApplicationException(const std::exception& E) {
  TMessageBoxRequest request;
  request.Title = QStringToSjis(QCoreApplication::applicationName());
  request.Text = E.what();  // the program's exceptions carry Shift-JIS texts
  request.IconId = idiMessageError;
  request.Buttons = {{"OK", IDOK}};
  PlatformMessageBeep(TBeepSound::Error);
  ShowPlatformMessageBox(request);
}
