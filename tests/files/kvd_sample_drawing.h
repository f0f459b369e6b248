#pragma once
// A drawing that uses every part and every stored field of the native drawing file,
// each field with a value of its own, so a field that is lost or swapped on the way
// through the file shows.

#include <cstdint>

#include "files/kvd_document.h"

namespace kvtest {

// A record of Kind whose every field the file stores has a distinct value (Seed moves
// on); fields the file does not keep for the kind are 0, Box.AreaNo equals the
// attribute block's area, as a read record has it.
TCadRec FullRecord(std::uint8_t Kind, std::uint32_t Handle, double& Seed, bool BlockRecord = false);

// The three vertices of one polyline run (flags 1, 0, 2) sharing handle, attribute
// block and extents box.
void AppendPolyline(TAry_CadRec& Recs, std::uint32_t Handle, double& Seed, int Vertices = 3, bool BlockRecord = false);

// Elements of every kind (0 to 7, 10, 11, 20 and a kind the program does not know),
// one internal block with records, hatchings with records, three areas, guides, frame
// texts, tables and header, a string pool, input settings, one linked picture.
void FillSampleDrawing(TKvdDrawingStore& D);

}  // namespace kvtest
