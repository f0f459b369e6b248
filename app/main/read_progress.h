#pragma once
// A long read under the main window's progress window: the window is shown and the main
// window closed to input for the read, and both are undone whatever happens. A reader
// that throws gives -101, as a reader's own failure does.

#include <QWidget>
#include <exception>
#include <new>

#include "app/main/main_input_block.h"
#include "app/main/progress_window.h"

template <class TRead>
auto UnderProgress(QWidget& Main, TRead Read) -> decltype(Read()) {
  const bool own = ProgressWindow == nullptr;
  ShowProgressWindow();
  struct THide {
    bool Own;
    ~THide() {
      if (Own) HideProgressWindow();
    }
  } hide{own};
  const TMainInputBlock block(Main);  // lifted first, before the progress window goes
  try {
    return Read();
  } catch (const std::bad_alloc&) {
    return -101;
  } catch (const std::exception&) {
    return -101;
  }
}
