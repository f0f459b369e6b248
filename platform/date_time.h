#pragma once
// Dates as the program's files store them: days since 30 December 1899 (local time),
// the time of day as the fraction.

#include <string>

// The current local date and time in that form.
double NowDateTime();

// The current local date and time as "yyyymmdd_hhmmss", for the names of dated copies.
std::string NowStampText();

// A local date and time broken into its fields (month and day 1-based, hour 0-23).
struct TLocalDateTime {
  int Year = 2000, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

// The current local date and time, to the second.
TLocalDateTime NowLocalDateTime();
