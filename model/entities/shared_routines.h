#pragma once
// Small routines several windows share: the command-line tail with which the drawing
// program starts its settings programs and with which the partners find each other,
// the search of a block definition by id, and the value checks the native file reader
// applies to records of older files.
//
// The tool-bar layout keys (saving and restoring the dockable tool bars' places) and
// enabling a control with everything inside it belong to the main window's widgets
// and live there.

#include <cstdint>
#include <string>
#include <vector>

#include "model/records/cad_arrays.h"

// The word that starts the link partner's part of a command line.
extern const char* const QcommArgWord;  // "QCOMM"

// Out := " QCOMM" followed, for each of Ids, by a blank and the id text.
void MakeQcommArgs(const std::vector<std::string>& Ids, std::string& Out);

// Params is the program's command line as the program sees it: element 0 the program
// itself, then its parameters. Finds the first parameter (from element 1) that is
// exactly "QCOMM", at position k, and gives element k + N; "" when that element does
// not exist or no parameter is "QCOMM".
void GetQcommArg(const std::vector<std::string>& Params, std::int32_t N, std::string& Out);

// Index := the position (from 0) of the first block definition with BHandle, -1 when
// there is none. True when one was found and it is not external.
bool FindBlockG(const TAry_BlockG& Blocks, std::uint32_t BHandle, std::int32_t& Index);

// Marker shapes run 0..6 and line-end shapes 0..13; larger values from older files
// become 0 (no marker, no end shape).
void ResetIfAbove6(std::uint8_t& Value);
void ResetIfAbove13(std::uint8_t& Value);
// A value within the library epsilon of 0 becomes exactly 0. Always false.
bool ZeroIfTiny(double& Value);
