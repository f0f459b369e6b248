#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <deque>

#include "platform/codepage.h"
#include "platform/message_box_probe.h"
#include "platform/program_path.h"

namespace {

struct TMessageBoxTestState {
  std::deque<int> Answers;
  std::vector<TShownMessageBox> Shown;
  std::vector<TBeepSound> Beeps;
  std::function<void(const TMessageBoxRequest&)> Probe;
};

TMessageBoxTestState& TestState() {
  static TMessageBoxTestState state;
  return state;
}

QApplication* WidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

// Nobody can answer a box on these platforms: showing one would block forever.
bool HasInteractiveScreen() {
  const QString name = QGuiApplication::platformName();
  return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

QWidget* ResolveOwner(QWidget* Owner) {
  if (Owner || !WidgetApplication()) return Owner;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

QMessageBox::Icon StandardIcon(int IconId) {
  switch (IconId) {
    case idiMessageWarning: return QMessageBox::Warning;
    case idiMessageError: return QMessageBox::Critical;
    case idiMessageInformation: return QMessageBox::Information;
    case idiMessageQuestion: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

// The records serve tests; a long session keeps only the latest ones.
constexpr std::size_t MaxRecords = 1000;

template <typename T>
void AppendRecord(std::vector<T>& Records, T Item) {
  if (Records.size() >= MaxRecords) Records.erase(Records.begin(), Records.begin() + MaxRecords / 2);
  Records.push_back(std::move(Item));
}

int Record(TMessageBoxRequest Request, int Result, bool Queued) {
  AppendRecord(TestState().Shown, TShownMessageBox{std::move(Request), Result, Queued});
  return Result;
}

}  // namespace

void PlatformMessageBeep(TBeepSound Sound) {
  AppendRecord(TestState().Beeps, Sound);
  // Qt offers a single system beep; the kinds stay apart in the record only.
  if (WidgetApplication() && HasInteractiveScreen()) QApplication::beep();
}

std::unique_ptr<QMessageBox> BuildPlatformMessageBox(const TMessageBoxRequest& Request) {
  auto box = std::make_unique<QMessageBox>(Request.Owner);
  box->setWindowTitle(SjisToQString(Request.Title));
  // Messages quote file names and user text; never let them be taken for markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(SjisToQString(ShownPathText(Request.Text)));
  box->setIcon(StandardIcon(Request.IconId));
  QAbstractButton* single = nullptr;
  QAbstractButton* no = nullptr;
  for (const TMessageBoxButton& b : Request.Buttons) {
    // One role for all keeps the caller's order: the button box sorts by role.
    QPushButton* button = box->addButton(SjisToQString(b.Caption), QMessageBox::ActionRole);
    if (!box->defaultButton()) box->setDefaultButton(button);
    if (b.Id == IDCANCEL) box->setEscapeButton(button);
    if (b.Id == IDNO && !no) no = button;
    single = button;
  }
  // Esc and the window's close button answer Cancel, else No (a question is never left
  // without a way out), else the only button.
  if (!box->escapeButton() && no) box->setEscapeButton(no);
  if (!box->escapeButton() && Request.Buttons.size() == 1) box->setEscapeButton(single);
  return box;
}

int PlatformMessageBoxResult(const QMessageBox& Box, const TMessageBoxRequest& Request) {
  const QList<QAbstractButton*> buttons = Box.buttons();
  const QAbstractButton* clicked = Box.clickedButton();
  for (qsizetype i = 0; i < buttons.size() && i < static_cast<qsizetype>(Request.Buttons.size()); ++i)
    if (buttons[i] == clicked) return Request.Buttons[static_cast<std::size_t>(i)].Id;
  return 0;
}

int ShowPlatformMessageBox(const TMessageBoxRequest& Request) {
  TMessageBoxRequest shown = Request;
  shown.Owner = ResolveOwner(Request.Owner);
  if (TestState().Probe) TestState().Probe(shown);
  auto& answers = TestState().Answers;
  if (!answers.empty()) {
    const int answer = answers.front();
    answers.pop_front();
    return Record(std::move(shown), answer, true);
  }
  if (!WidgetApplication() || !HasInteractiveScreen()) return Record(std::move(shown), 0, false);
  std::unique_ptr<QMessageBox> box = BuildPlatformMessageBox(shown);
  QPointer<QMessageBox> alive(box.get());
  box->exec();
  if (!alive) {
    // The owner went away while the box was open and took the box with it.
    box.release();
    return Record(std::move(shown), 0, false);
  }
  const int result = PlatformMessageBoxResult(*box, shown);
  return Record(std::move(shown), result, false);
}

int ShowMessage(const std::string& Msg) {
  TMessageBoxRequest request;
  request.Title = "Kivado";
  request.Text = Msg;
  request.Buttons.push_back(TMessageBoxButton{"OK", IDOK});
  return ShowPlatformMessageBox(request);
}

void SetMessageBoxProbe(std::function<void(const TMessageBoxRequest&)> Probe) { TestState().Probe = std::move(Probe); }

void PushQueuedMessageBoxAnswer(int Answer) { TestState().Answers.push_back(Answer); }

std::size_t QueuedMessageBoxAnswerCount() { return TestState().Answers.size(); }

const std::vector<TShownMessageBox>& ShownMessageBoxes() { return TestState().Shown; }

const std::vector<TBeepSound>& SoundedBeeps() { return TestState().Beeps; }

void ResetMessageBoxTestState() { TestState() = TMessageBoxTestState{}; }
