#pragma once
// The native drawings the SXF converters exchange with the program. A converter writes
// its result as a plain native file ("~temp.kvd" in the work folder); reading it for
// view brings what the converter wrote to the program's conventions: line-pattern names
// and the dash values of the SXF standard line types, text sizes (the converter stores
// a line's whole extent), italic texts, paper margins, the grid and the placement of
// the drawing areas. Writing one for a converter does the opposite from copies of the
// drawing: one plain text per line with its measured length, no zero dashes inside a
// pattern, standard names only with standard values, empty patterns solid.

#include <cstdint>
#include <string>

#include "files/kvd_document.h"
#include "files/kvd_loader.h"

class TPaintBoxView;

// The name of the file handed to and from the converters, inside the work folder.
constexpr const char* ConverterDrawingName = "~temp.kvd";
// The work folder's "~temp.kvd".
std::string ConverterDrawingPath();

// The dash values of the SXF standard line type Name (case ignored): true and the 11
// values with their sum; false for any other name.
bool SxfStandardDashes(const std::string& Name, std::int32_t (&Values)[11], std::int32_t& Stroke);

// --- Reading ---

// Entries 1..count: empty DXF names take the name; characters a pattern name cannot
// hold become "_" (a clash with another entry then takes "(n)"), the same for DXF
// names; the SXF standard names get their standard values.
void NormalizeLinePatterns(TDrawData& Env);
// Each single-byte "\", "{" and "}" gets a "\" in front; double-byte characters stay.
std::string EscapeTextCodes(const std::string& Text);
// One text record whose height (vertical) or width holds the whole extent of the
// string: escaped, italic wrapped into a font code, the size per character derived.
// A text without bytes, or whose measure is 0, keeps its sizes.
void RelayoutConvertedText(TPaintBoxView& Surface, TStrPool& Pool, TCadRec& Rec);
// Every step after the read, on the drawing's parts (Areas, AreaPolys, Elements,
// BlockRecs, Blocks, StringPool, DrawData and Paper must be set).
void AdaptConverterDrawing(TPaintBoxView& Surface, const TKvdDrawingRefs& Drawing);
// Reads FileName with Args (its InpData is read into scratch and dropped) and adapts
// what was read; Done becomes true once the reader has returned. The result is the
// reader's.
std::int32_t ReadKvdForView(const std::string& FileName, TKvdLoadArgs Args, bool& Done);

// --- Writing ---

// Records 1..count: each text becomes one plain text per line, measured on Surface.
void SplitTextLinesForExport(TPaintBoxView& Surface, const TDrawData& Env, TStrPool& Pool, TAry_CadRec& Recs);
// Entries 1..count: zeros inside a pattern filled, empty patterns cleared, standard
// names with other values renamed "name_n".
void PrepareLinePatternsForExport(TDrawData& Env);
// Records 1..count whose pattern has stroke 0 become solid (line type 1).
void SolidForEmptyPatterns(const TDrawData& Env, TAry_CadRec& Recs);
// Writes the drawing (read, never changed) for a converter: plain, with the contents
// of external references. Throws as SaveKvdFile does.
void WriteKvdForConverter(const std::string& FileName, TPaintBoxView& Surface, const TKvdDrawingRefs& Drawing);
