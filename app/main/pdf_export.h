#pragma once
// The PDF export of a drawing: one page of the drawing's paper size holding the
// drawing as the printer draws it (elements only), rendered at 150 dpi, in colour or
// in grey ("カラー出力"), written through the atomic writer by the program's PDF writer.

#include <string>

class TFCadMDI;

// False with Cause set when the file was not written.
bool ExportDrawingPdf(TFCadMDI& Window, const std::string& FileName, const std::string& Title, bool Colour,
                      std::string& Cause);
