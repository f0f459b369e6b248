/*
 * Turns a grid of cells into the complete text of one output format, held in memory; writing it to
 * a file or the clipboard is left to the caller. GridExportText picks the writer for a file
 * format, while the clipboard text is asked for directly. The writers share no changing state.
 * Those that write the full grid take the widest row as the column count and read through CellAt,
 * so short rows are filled with empty cells. Markup passes cell texts through Escaped and CSV
 * passes them through CsvField; the other two formats write them unchanged.
 */
#include "app/main/measure_list_export.h"

#include <algorithm>
#include <cctype>

namespace {

// Line end of the file formats; the clipboard text uses a bare line feed instead.
const char* const Eol = "\r\n";

// Works byte by byte, which suits Shift-JIS: the second byte of a double-byte character is 0x40 or
// higher, and the four characters replaced here all lie below that. Input is read once, so the "&"
// of an inserted entity is not escaped again: "a<b" gives "a&lt;b".
std::string Escaped(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  return out;
}

// Quotes a field if it holds a comma, a quote or a line break, and doubles the quotes inside: 1,5
// becomes "1,5" and 6" becomes "6""". Other fields stay bare.
std::string CsvField(const std::string& Text) {
  if (Text.find_first_of(",\"\r\n") == std::string::npos) return Text;
  std::string out = "\"";
  for (char c : Text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::size_t Columns(const TGridCells& Cells) {
  std::size_t n = 0;
  for (const auto& row : Cells) n = std::max(n, row.size());
  return n;
}

// Row must exist; a column past the row's end gives the shared empty string. The result is a
// reference, valid no longer than Cells is left unchanged.
const std::string& CellAt(const TGridCells& Cells, std::size_t Row, std::size_t Col) {
  static const std::string empty;
  return Col < Cells[Row].size() ? Cells[Row][Col] : empty;
}

// A plain decimal number ("12.50", "-3"): the sheet keeps it as a number.
bool IsPlainNumber(const std::string& Text) {
  // An empty text and a lone "-" fail the length test below. "-.5" and "5." pass; "1.2.3", "+5",
  // "1e3" and a lone "." do not.
  std::size_t i = Text[0] == '-' ? 1 : 0, digits = 0, points = 0;
  if (i >= Text.size()) return false;
  for (; i < Text.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(Text[i]))) ++digits;
    else if (Text[i] == '.' && ++points == 1) continue;
    else return false;
  }
  return digits > 0;
}

std::string HtmlTable(const TGridCells& Cells) {
  std::string out = "<table border=\"1\">";
  out += Eol;
  const std::size_t cols = Columns(Cells);
  for (std::size_t r = 0; r < Cells.size(); ++r) {
    out += "<tr>";
    for (std::size_t c = 0; c < cols; ++c) {
      const char* tag = r == 0 ? "th" : "td";
      out += std::string("<") + tag + ">" + Escaped(CellAt(Cells, r, c)) + "</" + tag + ">";
    }
    out += "</tr>";
    out += Eol;
  }
  return out + "</table>" + Eol;
}

}  // namespace

// Each line gets the same number of commas: a row with just "a" in a grid of three columns becomes
// "a,,".
std::string GridToCsv(const TGridCells& Cells) {
  std::string out;
  const std::size_t cols = Columns(Cells);
  for (std::size_t r = 0; r < Cells.size(); ++r) {
    for (std::size_t c = 0; c < cols; ++c) {
      if (c) out += ',';
      out += CsvField(CellAt(Cells, r, c));
    }
    out += Eol;
  }
  return out;
}

// Takes two passes, as the widths must be known before the first line is built. Widths count
// bytes, which suits Shift-JIS in a fixed-pitch font: a double-byte character has two bytes and
// fills two places. Blanks at the end of a line are cut.
std::string GridToAscii(const TGridCells& Cells) {
  const std::size_t cols = Columns(Cells);
  std::vector<std::size_t> width(cols, 0);
  for (std::size_t r = 0; r < Cells.size(); ++r)
    for (std::size_t c = 0; c < cols; ++c) width[c] = std::max(width[c], CellAt(Cells, r, c).size());
  std::string out;
  for (std::size_t r = 0; r < Cells.size(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < cols; ++c) {
      const std::string& cell = CellAt(Cells, r, c);
      if (c) line += ' ';
      // Titles and running numbers stand left, values right, as the grid shows them.
      const std::string pad(width[c] - cell.size(), ' ');
      // With a width of 6 the value "12.5" is written as two blanks and "12.5"; in row 0 or column
      // 0 the blanks follow the text.
      line += (r == 0 || c == 0) ? cell + pad : pad + cell;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + Eol;
  }
  return out;
}

std::string GridToHtml(const TGridCells& Cells) {
  return std::string("<!DOCTYPE html>") + Eol + "<html><head><meta charset=\"Shift_JIS\"><title>" +
         "MeasureList</title></head><body>" + Eol + HtmlTable(Cells) + "</body></html>" + Eol;
}

// HTML with a ProgId tag that names Word as its program; the table is the same as in GridToHtml.
std::string GridToWordDocument(const TGridCells& Cells) {
  return std::string("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" ") +
         "xmlns:w=\"urn:schemas-microsoft-com:office:word\" xmlns=\"http://www.w3.org/TR/REC-html40\">" + Eol +
         "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">" +
         "<meta name=\"ProgId\" content=\"Word.Document\"></head><body>" + Eol + HtmlTable(Cells) + "</body></html>" +
         Eol;
}

// The mso-application line lets Windows hand the XML file to Excel.
std::string GridToSpreadsheet(const TGridCells& Cells, const std::string& SheetName) {
  std::string out = std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>") + Eol +
                    "<?mso-application progid=\"Excel.Sheet\"?>" + Eol +
                    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                    "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">" + Eol + "<Worksheet ss:Name=\"" +
                    Escaped(SheetName) + "\"><Table>" + Eol;
  const std::size_t cols = Columns(Cells);
  for (std::size_t r = 0; r < Cells.size(); ++r) {
    out += "<Row>";
    for (std::size_t c = 0; c < cols; ++c) {
      const std::string& cell = CellAt(Cells, r, c);
      // Titles stay text even if they look like numbers. Anything that is not a plain decimal is
      // typed String, since Excel rejects a Number cell it cannot parse.
      const bool number = r > 0 && !cell.empty() && IsPlainNumber(cell);
      out += std::string("<Cell><Data ss:Type=\"") + (number ? "Number" : "String") + "\">" + Escaped(cell) +
             "</Data></Cell>";
    }
    out += "</Row>";
    out += Eol;
  }
  return out + "</Table></Worksheet></Workbook>" + Eol;
}

// Starts at row 1, as the titles are no record. Fields limits the output to four columns. List,
// Record and the field names are written unescaped, so they must already be valid element names.
std::string GridToXml(const TGridCells& Cells, const std::string& List, const std::string& Record,
                      const std::array<std::string, 4>& Fields) {
  std::string out = std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>") + Eol + "<" + List + ">" + Eol;
  for (std::size_t r = 1; r < Cells.size(); ++r) {
    out += " <" + Record + ">" + Eol;
    for (std::size_t c = 0; c < Fields.size(); ++c) {
      if (Fields[c].empty()) continue;
      out += "  <" + Fields[c] + ">" + Escaped(CellAt(Cells, r, c)) + "</" + Fields[c] + ">" + Eol;
    }
    out += " </" + Record + ">" + Eol;
  }
  return out + "</" + List + ">" + Eol;
}

// Cells go in without quoting, so a tab or line break inside one would act as a separator. The
// last row ends with a line feed too.
std::string GridToClipboardText(const TGridCells& Cells) {
  std::string out;
  const std::size_t cols = Columns(Cells);
  for (std::size_t r = 0; r < Cells.size(); ++r) {
    for (std::size_t c = 0; c < cols; ++c) {
      if (c) out += '\t';
      out += CellAt(Cells, r, c);
    }
    out += '\n';
  }
  return out;
}

std::string GridExportText(TGridExport Kind, const TGridCells& Cells, const std::string& List,
                           const std::string& Record, const std::array<std::string, 4>& Fields) {
  switch (Kind) {
    case TGridExport::Csv: return GridToCsv(Cells);
    case TGridExport::Ascii: return GridToAscii(Cells);
    case TGridExport::Html: return GridToHtml(Cells);
    case TGridExport::Doc: return GridToWordDocument(Cells);
    case TGridExport::Xls: return GridToSpreadsheet(Cells, List);
    case TGridExport::Xml: return GridToXml(Cells, List, Record, Fields);
  }
  // Reached when Kind was cast from a number outside the six kinds; CSV is the fallback.
  return GridToCsv(Cells);
}
