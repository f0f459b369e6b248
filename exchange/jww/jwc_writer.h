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
// The longest text of a record, in bytes (its zero byte not counted); a longer line is
// cut at the last character boundary within it.
constexpr std::size_t MaxJwcTextBytes = 255;

// The pen a record names in the file, one of 1 to 9: pens 1 to 9 as they are, pen 0 as
// 1, any other the one whose colour (Jw_cad's) is nearest to that pen's colour in Env.
std::uint8_t JwcPenOf(std::uint8_t Pen, const TDrawData& Env);

// Text styles 0..10 of the header from the drawing's: width (its height when 0, 3 when
// that is 0 too), height (3 when 0), spacing, and pen (one of 1 to 9).
void WriteJwcTextStyles(TJwcHeaderRec& Header, const TDrawData& DrawData);

// The export header: the template of the settings folder read into Header, the
// drawing's text styles and the memo (blank padded) put in. False when the template is
// missing or damaged (a missing one is reported with its message).
bool PrepareJwcHeader(const std::string& Memo, const TDrawData& DrawData, TJwcHeaderRec& Header);

// Writes the drawing with Header as its template. ScaleSetting 1 writes the base
// area's scale (1 ... 30000, coordinates compensated beyond), any other 1. Throws
// TJwwWriteError when the drawing cannot be written or the file not saved. Notes, when
// given, learns what the file could not hold as it stands (auxiliary lines left out,
// texts cut).
void WriteJwcFile(TPaintBoxView* Surface, const std::string& FileName, const TJwcHeaderRec& Header,
                  std::uint8_t ScaleSetting, const TJwwWriteDrawing& Drawing, TJwWriteNotes* Notes = nullptr);
