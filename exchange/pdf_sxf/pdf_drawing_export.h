#pragma once
// The export of a drawing as one vector PDF page of its paper's size, drawn at full
// scale (one millimetre of paper is 72 / 25.4 points): every element as the printer
// draws it, with Japanese texts in the PDF's CID fonts, fills as clipped patterns and
// images, line end shapes and block inserts.
//
// The export works on copies of the drawing's tables, so the drawing is never changed,
// and writes through the atomic file writer: a failure at any stage leaves the previous
// file as it was and raises to the caller (EInOutError for the file, EPDFError or
// another std::exception for the rest).

#include <cstdint>
#include <string>

#include "model/environment/draw_data.h"
#include "model/records/cad_arrays.h"
#include "model/records/string_pool.h"

// What the export reads of a drawing; missing tables count as empty.
struct TPdfDrawingSource {
  const TAry_CadRec* Elements = nullptr;
  const TAry_CadRec* BlockRecs = nullptr;
  const TAry_BlockG* Blocks = nullptr;
  const TAry_PicRec* Pictures = nullptr;
  const TStrPool* Pool = nullptr;
  const TAry_CadCutArea* Areas = nullptr;
  const TAry_AreaPoly* AreaPolys = nullptr;
  const TDrawData* Env = nullptr;
  double PaperWidth = 297;   // millimetres
  double PaperHeight = 210;
};

// The main window's display switches the export follows: colours and widths 1 from
// the pens, 2 from the layers, 3 each element's own setting.
struct TPdfExportOptions {
  std::uint8_t DisplayColorMode = 3;
  std::uint8_t DisplayWidthMode = 3;
  std::string Title;          // document title
  std::string Version;        // the creator is "Kivado ver." + Version
};

// Content records placed by block inserts (array cells included) in one export at most;
// a drawing that asks for more is refused with a message and nothing is written.
constexpr std::int64_t MaxPdfInsertCopies = 20000000;

// Writes the drawing to FileName (a program path). The backup copy of an existing file
// is made first when the settings ask for backups.
void ExportPdf(const std::string& FileName, const TPdfDrawingSource& Source, const TPdfExportOptions& Options);
