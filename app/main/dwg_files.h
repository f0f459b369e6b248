#pragma once
// What the DWG exchange needs of the drawing program: while a converter runs, the
// progress window with its "中止" button shows and input to the main window is off;
// DWG references of a drawing load through the converter.

class QWidget;

// Sets the converter-run hooks on MainWindow and registers the DWG reference reader.
void InstallDwgExchange(QWidget* MainWindow);
// Undoes InstallDwgExchange and removes the converter's working folders (program end).
void UninstallDwgExchange();
