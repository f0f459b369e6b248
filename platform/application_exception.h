#pragma once
// The application's handling of an exception that an event handler let through: the
// message is shown in an error box owned by the active window and the event loop goes
// on. Qt does not let exceptions cross its event dispatch, so every place that calls
// handlers of the program from a Qt event catches and hands the exception here.

#include <exception>

void HandleApplicationException(const std::exception& E);
