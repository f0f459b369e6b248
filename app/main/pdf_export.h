#pragma once
// The PDF export of a drawing from the save path: one vector page of the drawing's
// paper size, in colour or in black and grey as "カラー出力" says, written through the
// program's PDF writer with the main window's display modes.

#include <string>

class TFCadMDI;

// False with Cause set when the file was not written; the previous file is then kept.
bool ExportDrawingPdf(TFCadMDI& Window, const std::string& FileName, const std::string& Title, std::string& Cause);
