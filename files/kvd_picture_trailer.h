#pragma once
// The picture trailer of the native drawing file: the pictures that image elements
// show, stored after the main part and outside its zlib stream, so large graphics are
// never compressed twice. A linked picture stores its file name, an embedded one its
// graphic (BMP for storage kinds 0 and 2, the metafile stream for kind 1).

#include <cstdint>
#include <string>
#include <vector>

#include "files/kvd_items.h"
#include "files/kvd_read_context.h"
#include "model/records/cad_arrays.h"

// The entries to store, in list order. Without IncludeExternal the first entry shown
// by each image inside an external block is left out (it lives in that block's file).
std::vector<const TPicRec*> ChooseKvdPictures(const TAry_PicRec& Pictures, const TAry_BlockG& Blocks,
                                              const TAry_CadRec& BlockRecs, bool IncludeExternal);

// Writes the trailer's group and entries, numbered 1, 2, 3 ..., then item 0 = 99.
// Folder: the drawing file's folder (linked pictures with path mode 1 are stored
// relative to it). An embedded graphic that cannot be stored in its kind's form (an
// empty picture, a kind 0 metafile) is stored with no data.
void WriteKvdPictureTrailer(TKvdItemWriter& W, const std::vector<const TPicRec*>& Pictures,
                            const std::string& Folder);

struct TKvdPictureReadState {
  std::int64_t Picture = -1;
  std::uint32_t DataLength = 0;  // the last item 440
};

// One item of section 7 other than 650..699. False: damaged index.
bool ReadKvdPictureItem(const TKvdItem& Item, TKvdPictureReadState& State, TAry_PicRec& Pictures,
                        TKvdReadContext& Context);

// Items 650..699: the DataLength bytes after the code. Item 650 in section 7 with an
// entry selected restores that entry's graphic from them; every other case steps over
// them. False when the data is not there or an embedded graphic does not decode.
bool ReadKvdPictureData(const TKvdItem& Item, bool InPictureSection, TKvdPictureReadState& State,
                        TAry_PicRec& Pictures, TKvdReadContext& Context);
