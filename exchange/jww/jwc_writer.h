#pragma once
// The JWC export: a drawing written as a JWC file of the DOS generation of Jw_cad, on
// the header of the export template "jwchead.dta" of the settings folder. Every record
// becomes line, arc, text and point records (polylines as runs of segments, end shapes
// and point markers as lines and circles, texts one record per line, inserts expanded).
// The file is assembled in memory and saved in one step, so a failed save leaves the
// previous file as it was.

#include <cstdint>
#include <string>

#include "exchange/jww/jwc_layout.h"
#include "exchange/jww/jww_writer.h"

// The template's name in the settings folder.
extern const char* const JwcTemplateName;  // "jwchead.dta"

// The most text records a JWC file may hold: the readers keep this many offsets.
constexpr std::int32_t MaxJwcTexts = 10000;

// Text styles 0..10 of the header from the drawing's: width (its height when 0, 3 when
// that is 0 too), height (3 when 0) and spacing.
void WriteJwcTextStyles(TJwcHeaderRec& Header, const TDrawData& DrawData);

// The export header: the template of the settings folder read into Header, the
// drawing's text styles and the memo (blank padded) put in. False when the template is
// missing or damaged (a missing one is reported with its message).
bool PrepareJwcHeader(const std::string& Memo, const TDrawData& DrawData, TJwcHeaderRec& Header);

// Writes the drawing with Header as its template. ScaleSetting 1 writes the base
// area's scale (1 ... 30000, coordinates compensated beyond), any other 1. Throws
// TJwwWriteError when the drawing cannot be written or the file not saved.
void WriteJwcFile(TPaintBoxView* Surface, const std::string& FileName, const TJwcHeaderRec& Header,
                  std::uint8_t ScaleSetting, const TJwwWriteDrawing& Drawing);
