#pragma once
// The JWW export: WriteJwwFile writes the drawing of one drawing window as a JWW file
// of version 230, 300, 351, 420, 600 or 700. Block definitions are kept (or expanded),
// drawing areas may become block definitions of their own, pictures go into the file
// (version 700) or beside it. The file is assembled in memory and saved in one step
// through the atomic writer, so a failed save leaves the previous file as it was. The
// drawing handed in is only read.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

class TPaintBoxView;
class TStrPool;

// The choices of one export (the save dialog's and the output settings').
struct TJwwWriteOptions {
  std::uint32_t Version = 700;        // 700, 600, 420, 351, 300 or 230; any other writes 700
  std::string Memo;
  bool EmbedPictures = false;         // "画像埋込": pictures into the file (version 700 only)
  bool AreasAsBlocks = true;          // drawing areas as block definitions with inserts
  std::uint8_t ScaleMode = 1;         // 1 actual size, 2 the display scale applied to the data
  std::uint8_t BlockMode = 1;         // 1 keep blocks, 2 expand them
  std::uint8_t LayerNameMode = 1;     // 1 the drawing's layer names, else the standard output names
  std::uint8_t ColourDisplayMode = 3; // the main window's: 1 pen colours, 2 layer colours, 3 own colours
};

// The drawing written: the caller's arrays, only read. Null arrays count as empty.
struct TJwwWriteDrawing {
  const TDrawData* Env = nullptr;       // required
  TPaperSize Paper;
  const TAry_CadRec* Elements = nullptr;
  const TAry_CadRec* BlockRecs = nullptr;
  const TAry_BlockG* Blocks = nullptr;
  const TAry_PicRec* Pictures = nullptr;
  const TStrPool* Pool = nullptr;
  const TAry_CadCutArea* Areas = nullptr;   // element 0 the base area
  const TAry_AreaPoly* AreaPolys = nullptr;
};

// What a written JWW or JWC file could not hold as the drawing has it, for the save to
// tell the user once.
struct TJwWriteNotes {
  std::int64_t AuxLinesLeftOut = 0;  // auxiliary lines, left out by the setting "ＤＸＦ補助線出力SW"
  std::int64_t TextsCut = 0;         // text lines cut to what a record holds (JWC)
};
// The message of Notes ("" when there is nothing to tell).
std::string JwWriteNotesText(const TJwWriteNotes& Notes);

// What a failed export throws; the text (Shift-JIS) names the cause.
class TJwwWriteError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The longest counted string written: 65534 and 65535 are markers of the archive's
// string lengths, so a longer text stops the save.
constexpr std::uint32_t MaxJwwStringBytes = 65533;

// Writes the drawing into FileName (a backup copy of an existing file first, when the
// settings ask for one). Surface measures texts (a private measuring view when null).
// Throws TJwwWriteError when the drawing cannot be written or the file not saved.
// Notes, when given, learns what the file was written without (auxiliary lines).
void WriteJwwFile(TPaintBoxView* Surface, const std::string& FileName, const TJwwWriteOptions& Options,
                  const TJwwWriteDrawing& Drawing, TJwWriteNotes* Notes = nullptr);

// Test hook: the save fails after this many objects were written (0 never).
void SetJwwWriteFailAfterObjects(std::int32_t Count);
