#pragma once
// The modal message box of the platform layer, on QMessageBox, and the system beeps
// that go with it. Callers describe the box completely (title, text, icon, buttons in
// display order with their result ids); the layer shows it and returns the id of the
// button that closed it.
//
// Tests never see a real dialog: answers queued with PushQueuedMessageBoxAnswer are
// returned in turn without any widget, and every box (queued or shown) is recorded
// with what it would have shown, so a test checks both the text and the result.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QMessageBox;
class QWidget;

// The platform's modal results, which are also the button ids of the message box.
enum : int {
  mrNone = 0,
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  mrOk = IDOK,
  mrCancel = IDCANCEL,
  mrAbort = IDABORT,
  mrRetry = IDRETRY,
  mrIgnore = IDIGNORE,
  mrYes = IDYES,
  mrNo = IDNO,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

// The sounds of the system's message beep.
enum class TBeepSound : std::uint8_t { Default, Warning, Error, Information, Question };

// Icon resource ids of the message box's main icon; other ids show no icon.
enum : int {
  idiMessageWarning = 84,
  idiMessageError = 98,
  idiMessageInformation = 81,
  idiMessageQuestion = 99,
};

struct TMessageBoxButton {
  std::string Caption;  // Shift-JIS; "&" marks the access key
  int Id = 0;           // returned when this button closes the box
};

struct TMessageBoxRequest {
  std::string Title;  // Shift-JIS window title
  std::string Text;   // Shift-JIS main text
  int IconId = 0;
  std::vector<TMessageBoxButton> Buttons;  // in display order; the first is the default
  QWidget* Owner = nullptr;                // nullptr: the active window
};

// What a box showed (or would have shown), for tests.
struct TShownMessageBox {
  TMessageBoxRequest Request;  // Owner resolved to the window that owned the box
  int Result = 0;
  bool Queued = false;  // answered from the queue, no widget created
};

// Sounds the system beep of the given kind (and records it).
void PlatformMessageBeep(TBeepSound Sound);

// Shows the box modally and returns the id of the button that closed it; 0 when it was
// closed otherwise. With a queued answer, returns that answer at once. Without one and
// without a screen to show it on (no QApplication, or an offscreen platform), returns
// 0 instead of blocking forever.
int ShowPlatformMessageBox(const TMessageBoxRequest& Request);

// The platform's plain message box: Msg under the program's name, no icon, one OK
// button. Returns the id of the button that closed it. Sounds no beep.
int ShowMessage(const std::string& Msg);

// The widget ShowPlatformMessageBox runs: plain text, buttons in the request's order
// whatever the style's button layout, the first one default; Escape and the close
// button answer the button with the id IDCANCEL (or the only button), and do nothing
// when there is none. Needs a QApplication.
std::unique_ptr<QMessageBox> BuildPlatformMessageBox(const TMessageBoxRequest& Request);
// The result id for the button that closed a box built from Request (0 for none).
int PlatformMessageBoxResult(const QMessageBox& Box, const TMessageBoxRequest& Request);

// Test hooks.
void PushQueuedMessageBoxAnswer(int Answer);
std::size_t QueuedMessageBoxAnswerCount();
const std::vector<TShownMessageBox>& ShownMessageBoxes();
const std::vector<TBeepSound>& SoundedBeeps();
// Drops queued answers and the records of shown boxes and beeps.
void ResetMessageBoxTestState();
