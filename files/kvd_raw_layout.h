#pragma once
// The raw layout of drawing files below version 1000: the whole drawing as a plain
// sequence of fields, whose presence and width depend on the file version. Read only;
// the program writes the tagged layout.

#include <cstdint>
#include <string>

#include "files/kvd_document.h"
#include "files/kvd_reader.h"
#include "files/raw_field_reader.h"

class TPaintBoxView;

struct TRawLayoutInput {
  std::uint32_t Version = 0;      // 100..999
  std::string VersionText;        // the version text at the file start ("" after the magic)
  bool HeaderOnly = false;        // stop after the areas
  std::string FileName;           // base of relative paths
  TPaintBoxView* PaintBox = nullptr;
  TLoadProgressFunc Progress;
  TStream* File = nullptr;        // the file itself
  TInflateStream* Inflater = nullptr;  // the zlib stream over File, for a compressed file
};

// Reads the layout from In into Drawing (every part non-null, emptied by the caller).
// False when the progress callback asked to stop. Throws TRawReadError (and whatever a
// damaged string pool raises) for a damaged file; what was read so far stays.
bool ReadKvdRawLayout(TRawFieldReader& In, const TRawLayoutInput& Input, const TKvdDrawingRefs& Drawing);

// Versions below 900: every rectangle among the elements becomes a closed run of four
// vertices in its place, every oval an ellipse with the oval's box.
void ConvertOldRectanglesAndOvals(TAry_CadRec& Elements);

// Moves the image records (kind 20) to the front of the list, keeping the order of
// both the images and the others.
void MoveImagesToFront(TAry_CadRec& Elements);

// A text whose style number is not 0 but whose sizes differ from the current style of
// that number loses the link (style 0).
void UnlinkChangedTextStyles(TAry_CadRec& Recs);

// Days since 30 December 1899 of a text "yyyy/mm/dd hh:nn:ss" (the time may be left
// out); false for any other text.
bool ParseOldDateText(const std::string& Text, double& DateTime);
