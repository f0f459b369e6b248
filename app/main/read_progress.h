#pragma once
// A long read under the main window's progress window: the window is shown and the main
// window disabled for the read, and both are undone whatever happens. A reader that
// throws gives -101, as a reader's own failure does.

#include <QWidget>
#include <exception>
#include <new>

#include "app/main/progress_window.h"

template <class TRead>
auto UnderProgress(QWidget& Main, TRead Read) -> decltype(Read()) {
  const bool own = ProgressWindow == nullptr;
  ShowProgressWindow();
  Main.setEnabled(false);
  struct TEnd {
    QWidget& M;
    bool Own;
    ~TEnd() {
      M.setEnabled(true);
      if (Own) HideProgressWindow();
    }
  } end{Main, own};
  try {
    return Read();
  } catch (const std::bad_alloc&) {
    return -101;
  } catch (const std::exception&) {
    return -101;
  }
}
