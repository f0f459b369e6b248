#pragma once
// The frame both settings programs' forms share: a fixed dialog that quits its program
// when it closes, fills its controls from the settings before it first shows, then
// centres itself on the drawing program's screen and tells the drawing program it is
// shown; answers the drawing program's questions on the link; ends with "保存終了" or
// "破棄終了" and tells the drawing program whether it saved.

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "components/commands/qcomm.h"

class QPushButton;

class TSettingsForm : public QWidget {
public:
  ~TSettingsForm() override;

  std::vector<std::string> Arguments;  // the program's command line without the program name
  TQcomm qcm;
  std::uint8_t SavedFlag = 0;
  int Tag = 0;  // 0 until the first activation has filled the controls, then 99
  // The screen the form was centred on by FormShow.
  QRect CentredOn;
  QPushButton *BB_SaveEnd = nullptr, *BB_CancelEnd = nullptr;

  // Fills the controls from the settings files, once (while Tag is 0).
  virtual void FormActivate() = 0;
  void FormShow();
  // The link's messages other than the drawing program's questions.
  virtual void qcmMsg(const std::string& MsgSenderID, std::uint32_t Msg, std::int32_t WParam, std::int32_t LParam,
                      std::int32_t& MsgResult) = 0;
  virtual void BB_SaveEndClick() = 0;
  void BB_CancelEndClick();

protected:
  // Reading names the activation's step for the log when it fails.
  TSettingsForm(std::vector<std::string> Arguments, const char* Reading);

  // The start of FormCreate: the object name, the title (Shift-JIS), the window kind and
  // the fixed size the form takes at its end.
  void StartForm(const char* ObjectName, const std::string& Title, int Width, int Height);
  // The two end buttons at the right of the form's foot.
  void AddEndButtons();
  // The end of FormCreate: the fixed size, and the link under the program's identity.
  void FinishForm(const char* LinkID);
  // The start of FormActivate: false once the controls are filled; else marks them
  // filled and the settings unsaved.
  bool StartActivation();

  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  bool event(QEvent* Event) override;

private:
  const char* Reading;
  int FixedWidth = 0, FixedHeight = 0;
};

// The settings readers of an activation: a damaged file costs only its own settings,
// the form is still filled, and the first reader's error is shown once at the end.
class TSettingsReads {
public:
  void Run(void (*Read)());
  // Shows the first error, if any, in an error box owned by Owner.
  void ShowFirstError(QWidget* Owner) const;

private:
  std::string FirstError;
};

// The wait cursor while "保存終了" writes the files; the cursor before comes back when it
// ends, however it ends.
class TSaveCursor {
public:
  TSaveCursor();
  ~TSaveCursor();
  TSaveCursor(const TSaveCursor&) = delete;
  TSaveCursor& operator=(const TSaveCursor&) = delete;
};
