#pragma once
// A long read under the main window's progress window: once the read has run for a
// while the window is shown and the main window disabled, and both are undone whatever
// happens (TDelayedProgress). A reader that throws gives -101, as a reader's own
// failure does.

#include <QWidget>
#include <exception>
#include <new>

#include "app/main/progress_window.h"

template <class TRead>
auto UnderProgress(QWidget& Main, TRead Read) -> decltype(Read()) {
  TDelayedProgress progress(Main);
  try {
    return Read();
  } catch (const std::bad_alloc&) {
    return -101;
  } catch (const std::exception&) {
    return -101;
  }
}
