#pragma once
// The measuring result grid written out: its cells (Shift-JIS texts, row 0 the column
// titles) as CSV, column-aligned text, an HTML table, a Word document (HTML that Word
// opens), an Excel sheet (SpreadsheetML 2003) and XML records, and as tab-separated text
// for the clipboard. Every format holds the same cells in the same order; the marked-up
// ones declare their Shift_JIS encoding.

#include <array>
#include <string>
#include <vector>

using TGridCells = std::vector<std::vector<std::string>>;

// The six export kinds in the order of the save dialog's filter entries (1-based).
enum class TGridExport { Csv = 1, Ascii, Html, Doc, Xls, Xml };

std::string GridToCsv(const TGridCells& Cells);
std::string GridToAscii(const TGridCells& Cells);
std::string GridToHtml(const TGridCells& Cells);
std::string GridToWordDocument(const TGridCells& Cells);
std::string GridToSpreadsheet(const TGridCells& Cells, const std::string& SheetName);
// One Record element per row below the titles inside List, each cell an element named
// by its column's field name; a column without a name is left out (an element needs one).
std::string GridToXml(const TGridCells& Cells, const std::string& List, const std::string& Record,
                      const std::array<std::string, 4>& Fields);
std::string GridToClipboardText(const TGridCells& Cells);

// The file contents of Kind; List, Record and Fields serve the XML and the sheet's name.
std::string GridExportText(TGridExport Kind, const TGridCells& Cells, const std::string& List,
                           const std::string& Record, const std::array<std::string, 4>& Fields);
