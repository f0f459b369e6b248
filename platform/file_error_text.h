#pragma once
// The cause of a failed file operation as the user reads it: a short Japanese text for
// the system's error number (errno), a general one when no number is known.

#include <string>

std::string FileErrorText(int Code);

// What is said of a name that is a folder, a pipe, a device or a socket rather than a
// file: such a name is refused before it is opened.
extern const char* const NotRegularFileMessage;
