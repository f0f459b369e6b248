#pragma once
// The fixed binary layout of parts files before the tagged format (versions 100 to
// 999). Old parts are placed with the caller's offset and scale while they are read.

#include <cstdint>

#include "files/parts_file.h"
#include "files/raw_field_reader.h"

struct TOldPartsInput {
  std::uint32_t Version = 0;
  TStream* File = nullptr;             // the file itself
  TInflateStream* Inflater = nullptr;  // the zlib stream over it, for a compressed file
};

// Reads everything after the version into Out. Throws TRawReadError for a damaged file.
void ReadOldPartsLayout(TRawFieldReader& In, const TOldPartsInput& Input, const TPartsLoadArgs& Args,
                        TPartsData& Out);
