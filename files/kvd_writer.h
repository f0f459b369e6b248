#pragma once
// SaveKvdFile: the one writer of native drawing files. The save commands write
// compressed files without the contents of external references; the SXF export writes
// its temporary drawing uncompressed with them, because the converters read only
// plain files.
//
// A save never harms the previous file: everything goes to a temporary file beside
// the target, which replaces it only once complete. A save that fails throws and leaves
// the target as it was (and the backup copy, when the settings ask for one, made
// before the save began).

#include <cstdint>
#include <string>

#include "files/kvd_document.h"
#include "files/xml_side_file.h"

struct TKvdSaveOptions {
  bool UpdateModified = false;   // the modification date becomes now even when one is given
  bool IncludeExternal = false;  // also the contents of externally referenced blocks
  bool Compressed = true;
  // The drawing's print information, handed to the XML side file.
  bool Printed = false;
  std::uint8_t PrintCount = 0;
};

// Writes the drawing. Before writing, the drawing is brought into its saved form: the
// blocks nothing inserts dropped and the ids renumbered (RenumberBlocksForSave, which
// also sets the id counters of Drawing.Ids), the frame flags of DrawData derived from
// the elements, a missing created date and (when due) the modification date set to now.
// Parts of Drawing that are null are written as empty (InpData: not written).
// Throws EInOutError when the folder, the file or a write fails; the target is then
// as it was.
//
// When the settings ask for it ("XMLデータの保存"), the print information then goes to
// the drawing's XML side file; the result says how that went (pxrOk also when no side
// file is wanted), and a caller shows PrintInfoXmlMessage for any other.
TPrintInfoXmlResult SaveKvdFile(const std::string& FileName, const TKvdDrawingRefs& Drawing,
                                const TKvdSaveOptions& Options);

// The flags a drawing's header carries: some element is part of the drawing frame
// (frame-part marker 10), some text element is a frame entry text (markers 11..60).
void DeriveFrameFlags(const TAry_CadRec& Elements, TDrawData& DrawData);
