#pragma once
// The main window closed to the user's input for the life of a scope, while a long job
// runs on the interface thread and lets events through (a read or a write under the
// progress window): mouse, wheel, keys, shortcuts, context menus and drops meant for
// the main window, its drawing windows or the tool windows it owns are dropped on
// their way. Windows of their own, as the progress window is, and modal windows opened
// meanwhile (a question of the job) take input as usual.
//
// The windows keep their look. QWidget::setEnabled would grey every control of the
// main window and so paint it all again twice, once for the greying and once for its
// end, which takes longer than reading a drawing of ten thousand elements.

class QWidget;

class TMainInputBlock {
public:
  explicit TMainInputBlock(const QWidget& Main);
  ~TMainInputBlock();
  TMainInputBlock(const TMainInputBlock&) = delete;
  TMainInputBlock& operator=(const TMainInputBlock&) = delete;

private:
  const QWidget& Main;
};

// Whether some block holds Main closed to input now.
bool MainInputBlocked(const QWidget& Main);
