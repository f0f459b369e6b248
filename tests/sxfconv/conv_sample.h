#pragma once
// A converter drawing that uses every kind and every field the native writer carries,
// each with a value of its own, and the comparison of converter elements with the
// drawing program's records, field by field under their native codes.

#include <cstdint>

#include "model/records/cad_rec.h"
#include "sxfconv/core/conv_model.h"

namespace convtest {

// A record of Kind whose every carried field has a distinct value (Seed moves on).
sxfconv::ConvEntity SampleEntity(std::uint8_t Kind, std::int32_t Id, double& Seed, bool InBlock);
// Every kind (a polyline run of three vertices among them), a block with contents, three
// areas, tables, header and a string pool whose texts hold "?" and a line feed.
void FillSampleConvDrawing(sxfconv::ConvDrawing& D);

// Which way the element went: written by the converter and read by the drawing
// program, or written by the program and read by the converter. Each side carries a
// few fields the other does not (the converter writes no geometry of kind 11 and
// reads none of kinds 6, 7 and 20).
enum class TWay { ConverterToProgram, ProgramToConverter };
void ExpectSameElement(const sxfconv::ConvEntity& C, const TCadRec& R, bool InBlock, TWay Way);

}  // namespace convtest
