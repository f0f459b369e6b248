#pragma once
// A home of its own for benchmarks that start the real main window: private XDG folders
// and a copy of the installation's data, so runs never read or change the user's settings.

#include <QString>

// Points the XDG folders and KIVADO_DATA_DIR below Home and copies the shipped data there.
void PrepareBenchProgramHome(const QString& Home);
