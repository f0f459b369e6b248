#pragma once
// Dates as the program's files store them: days since 30 December 1899 (local time),
// the time of day as the fraction.

// The current local date and time in that form.
double NowDateTime();
