/*
 * Runs the life of a settings form from construction to closing. A derived form calls StartForm,
 * then AddEndButtons, which needs the size stored there, then FinishForm, which opens the link.
 * Showing the form fills the controls through FormActivate, places it and posts LinkShown; closing
 * it posts LinkClosed with SavedFlag. Tag guards the filling, so that later activations do not
 * overwrite what the user has entered.
 */
#include "settings/common/settings_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <exception>
#include <utility>

#include "model/environment/message_box.h"
#include "platform/codepage.h"
#include "settings/common/form_builders.h"
#include "settings/common/program_link.h"

TSettingsForm::TSettingsForm(std::vector<std::string> Arguments_, const char* Reading_)
    : Arguments(std::move(Arguments_)), Reading(Reading_) {}

TSettingsForm::~TSettingsForm() {
  // By now the derived part is gone, and qcm lives on until the members are destroyed. A message
  // arriving in between would call the pure virtual qcmMsg.
  qcm.OnMsg = nullptr;
  DisconnectChildrenFrom(*this);
}

void TSettingsForm::StartForm(const char* ObjectName, const std::string& Title, int Width, int Height) {
  setObjectName(QString::fromLatin1(ObjectName));
  setWindowTitle(SjisToQString(Title));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_QuitOnClose, true);
  // Only stored here; FinishForm applies the size, and AddEndButtons places the buttons by it.
  FixedWidth = Width;
  FixedHeight = Height;
}

void TSettingsForm::AddEndButtons() {
  // On a form 500 wide the buttons span 264 to 374 and 382 to 492, leaving 8 between them and 8 at
  // the right edge.
  BB_SaveEnd = envform::Button(this, "BB_SaveEnd", "保存終了", FixedWidth - 236, FixedHeight - 40, 110, 30);
  BB_CancelEnd = envform::Button(this, "BB_CancelEnd", "破棄終了", FixedWidth - 118, FixedHeight - 40, 110, 30);
  // Saving goes through RunReporting, so an exception is shown and the form stays open with its
  // entries.
  connect(BB_SaveEnd, &QPushButton::clicked, this, [this] { RunReporting("保存終了", [this] { BB_SaveEndClick(); }); });
  connect(BB_CancelEnd, &QPushButton::clicked, this, [this] { BB_CancelEndClick(); });
}

void TSettingsForm::FinishForm(const char* LinkID) {
  setFixedSize(FixedWidth, FixedHeight);
  // The drawing program's questions are answered here; the form sees the other messages.
  qcm.OnMsg = [this](TQcomm&, const std::string& From, std::uint32_t Msg, std::int32_t W, std::int32_t L,
                     std::int32_t& Result) {
    if (!AnswerDrawingProgram(*this, Msg, Result)) qcmMsg(From, Msg, W, L, Result);
  };
  // The identity is set after the handler, so no message under it finds OnMsg empty.
  qcm.SetID(LinkID);
}

bool TSettingsForm::StartActivation() {
  if (Tag != 0) return false;
  // Tag is set before the controls are filled, not after. An error box closing during the filling
  // activates the form again, and that call must get false.
  Tag = 99;
  SavedFlag = 0;
  return true;
}

bool TSettingsForm::event(QEvent* Event) {
  // This event comes each time the window becomes active; StartActivation is what lets
  // FormActivate tell the first time from the rest.
  if (Event->type() == QEvent::WindowActivate) RunReporting(Reading, [this] { FormActivate(); });
  return QWidget::event(Event);
}

void TSettingsForm::showEvent(QShowEvent* Event) {
  // The controls are filled before the form first appears, then it is placed and the
  // drawing program told.
  if (!Event->spontaneous()) {
    RunReporting(Reading, [this] { FormActivate(); });
    FormShow();
  }
  QWidget::showEvent(Event);
}

void TSettingsForm::FormShow() {
  CentredOn = CentreOnOwnerScreen(*this, Arguments);
  qcm.Post(DrawingProgramLinkID, LinkShown, 0, 0);
}

void TSettingsForm::BB_CancelEndClick() {
  // closeEvent sends this flag, so it has to be cleared before close().
  SavedFlag = 0;
  close();
}

void TSettingsForm::closeEvent(QCloseEvent* Event) {
  qcm.Post(DrawingProgramLinkID, LinkClosed, 0, SavedFlag);
  // Lets the next showing fill the controls afresh from the settings.
  Tag = 0;
  Event->accept();
}

void TSettingsReads::Run(void (*Read)()) {
  try {
    Read();
  } catch (const std::exception& e) {
    // Later errors are dropped, but the readers after a failed one still run, as each has its own
    // Run call.
    if (FirstError.empty()) FirstError = e.what();
  }
}

void TSettingsReads::ShowFirstError(QWidget* Owner) const {
  if (!FirstError.empty()) CadMessageDlg(FirstError, mtError, {mbOK}, 0, Owner);
}

// Qt keeps override cursors on a stack, so this push needs exactly the one restore in the
// destructor, which also runs when an exception leaves the scope.
TSaveCursor::TSaveCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TSaveCursor::~TSaveCursor() { QApplication::restoreOverrideCursor(); }
