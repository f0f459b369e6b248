#include "app/main/program_entry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <unistd.h>

#include "app/main/cad_main.h"
#include "app/main/command_line.h"
#include "app/panels/line_panels.h"
#include "app/panels/command_panels.h"
#include "app/commands/text/text_panel.h"
#include "app/panels/shape_panels.h"
#include "exchange/pdf_sxf/sxf_bridge.h"
#include "model/environment/binary_settings.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "model/environment/settings_folder.h"
#include "platform/app_folders.h"
#include "platform/application_exception.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "platform/events.h"
#include "platform/file_system.h"
#include "platform/local_link.h"
#include "app/commands/dimension/dimension_panel.h"
#include "platform/termination_signals.h"
#include "platform/program_path.h"

// The title picture lives in the library's resources, which a static library must
// register itself.
static void InitTitlePicture() { Q_INIT_RESOURCE(title_picture); }

namespace {
// The lock file's name: bytes outside [A-Za-z0-9_.-] are escaped, so that no name can
// point outside the runtime folder.
std::string EscapedName(const std::string& Name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || (c == '.' && !out.empty());
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

std::string ExecutableFileName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
}

std::string InstanceLockPath(const std::string& ExeName) {
  const std::string folder = PrivateTempDir();
  if (folder.empty()) return std::string();
  return ProgramPathToOsPath(folder) + EscapedName(ExeName) + ".instance";
}

std::string HandOverLinkName(const std::string& ExeName) { return "TFCadMain." + ExeName; }

std::unique_ptr<QLockFile> TakeInstanceLock(const std::string& ExeName) {
  const std::string path = InstanceLockPath(ExeName);
  // Without a private runtime folder there is no way to find another instance: run.
  if (path.empty()) return std::make_unique<QLockFile>(QString());
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(path));
  lock->setStaleLockTime(0);  // only a lock whose holder has ended is stale
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

bool SendHandOver(const std::string& ExeName, const std::vector<std::string>& Arguments, std::int32_t RetryMs) {
  TLinkFrame frame;
  frame.Msg = WM_COPYDATA;
  frame.WParam = static_cast<std::int32_t>(::getpid());
  frame.LParam = static_cast<std::int32_t>(Arguments.size());
  frame.Data = HandOverText(Arguments);
  QElapsedTimer clock;
  clock.start();
  // The first start may hold the lock before its main window listens: try again for a
  // while rather than lose the arguments.
  for (;;) {
    TLocalLinkClient client;
    std::int32_t result = 0;
    // One deadline for the whole hand-over: a program that takes the frame but never
    // answers uses up the same time as one that never listens.
    const std::int32_t left = std::max<std::int32_t>(1, RetryMs - static_cast<std::int32_t>(clock.elapsed()));
    if (client.Send(HandOverLinkName(ExeName), frame, left, result)) return true;
    if (clock.elapsed() >= RetryMs) return false;
    QThread::msleep(100);
  }
}

std::unique_ptr<TLocalLinkServer> ListenForHandOvers(const std::string& ExeName, TFCadMain& Main) {
  TFCadMain* main = &Main;
  auto server = std::make_unique<TLocalLinkServer>([main](const TLinkFrame& Frame) -> std::int32_t {
    if (Frame.Msg != WM_COPYDATA) return 0;
    const std::uint32_t word = static_cast<std::uint32_t>(Frame.LParam);
    const std::string data = Frame.Data;
    // The sender only waits for the answer; the files open from the event loop.
    QTimer::singleShot(0, main, [main, word, data] {
      // A print-only hand-over prints behind the user's work; anything else comes forward.
      const std::vector<std::string> args = SplitHandOverText(data);
      if (std::find(args.begin(), args.end(), "/P") == args.end() && std::find(args.begin(), args.end(), "/p") == args.end()) {
        if (main->isMinimized()) main->showNormal();
        main->raise();
        main->activateWindow();
      }
      main->WMCopyData(word, data);
    });
    return 1;
  });
  server->Listen(HandOverLinkName(ExeName));
  return server;
}

TFCad_title::TFCad_title(TFCadMain& MainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), Main(MainWindow) {
  InitTitlePicture();
  setObjectName(QStringLiteral("FCad_title"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setFixedSize(407, 307);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto* panel = new QLabel(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(2);
  panel->setGeometry(0, 0, 407, 307);
  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Img_Tit"));
  image->setGeometry(3, 3, 400, 300);
  image->setPixmap(QPixmap(QStringLiteral(":/kivado/title_picture.jpg")));
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->geometry().center() - QPoint(width() / 2, height() / 2));
}

TFCad_title::~TFCad_title() {
  // The splash stays above every other window while it is shown: it goes before the
  // given files open, so that no message they bring lies under it.
  hide();
  try {
    Main.ProcessCommandLine();
  } catch (...) {
    // A failure while opening the given files ends that run only.
    ReportCaughtException("opening the files of the command line");
  }
  QApplication::restoreOverrideCursor();
}

bool LoadProgramSettings(void (*ReadEnvInb)()) {
  if (InitSettingsFolder() == TSettingsInitResult::Fatal) return false;
  LoadEnvIni();
  ReadEnvInb();
  LoadLinePatterns();
  LoadPaperIni();
  LoadScaleList();
  return true;
}

bool LoadProgramSettings() { return LoadProgramSettings(LoadEnvInb); }

bool HandOverToRunningProgram(const std::string& ExeName, const std::vector<std::string>& Arguments) {
  if (SendHandOver(ExeName, Arguments, HandOverWaitMs)) return true;
  // The files would be lost without a word: the user must know the first one hangs. A
  // start from the desktop has no terminal, so the box says it, not only the log.
  ReportErrorTextInBox("起動中のKivadoが応答しません", "single instance");
  return false;
}

int RunKivado(const std::vector<std::string>& Arguments) {
  const std::string exe = ExecutableFileName();
  std::unique_ptr<QLockFile> instance = TakeInstanceLock(exe);
  if (!instance) return HandOverToRunningProgram(exe, Arguments) ? 0 : 1;
  QApplication::setApplicationName(QStringLiteral("Kivado"));
  if (!LoadProgramSettings()) return 1;
  RegisterLinePanels();
  RegisterShapePanels();
  RegisterCommandPanels();
  RegisterTextPanel();
  RegisterDimensionPanel();
  // The SXF converters of the program's folder, opened on their first use.
  SetSxfConverterBridge(std::make_shared<TSxfLibraryBridge>(
      ExecutableFolder(), [](const std::string& Text, bool Error) {
        CadMessageDlg(Text, Error ? mtError : mtInformation, {mbOK}, 0, QApplication::activeWindow());
      }));
  TFCadMain main;
  main.Arguments = Arguments;
  std::unique_ptr<TLocalLinkServer> handOvers = ListenForHandOvers(exe, main);
  TTerminationSignals endSignals([&main](int) {
    main.EndWithoutQuestions();
    // Every event loop ends, a modal dialog's included, and none starts again: no
    // question is asked on the way out.
    QApplication::quit();
  });
  auto* splash = new TFCad_title(main);
  splash->show();
  splash->repaint();
  ProcessEventsFor(777);
  // "/P" prints without the main window ever showing.
  if (!PlanCommandLine(CommandLineTokens(Arguments), [](const std::string&) { return false; }).PrintOnly) main.show();
  // The splash goes from the event loop, after the main window is shown: its end runs
  // the command line.
  splash->deleteLater();
  return QApplication::exec();
}
