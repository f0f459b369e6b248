#pragma once
// The cause of a failed file operation as the user reads it: a short Japanese text for
// the system's error number (errno), a general one when no number is known.

#include <string>

std::string FileErrorText(int Code);
