#pragma once
// Dates as the program's files store them: days since 30 December 1899 (local time),
// the time of day as the fraction.

#include <string>

// The current local date and time in that form.
double NowDateTime();

// The current local date and time as "yyyymmdd_hhmmss", for the names of dated copies.
std::string NowStampText();
