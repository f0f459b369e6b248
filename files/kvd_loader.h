#pragma once
// LoadKvdFile: the one entry for reading a drawing file of any generation (the
// current tagged container, and the raw layout of versions below 1000), with the
// repairs of drawings written by early program versions and the steps that bring a
// loaded drawing up to date (extents, block ranges, unshared blocks, grid, line
// patterns, external references, layer states, print information).

#include <cstdint>
#include <string>

#include "files/kvd_document.h"
#include "files/kvd_reader.h"

class TPaintBoxView;
class QWidget;
class TStream;

// Result codes besides the version (0 and above).
namespace KvdLoad {
constexpr std::int32_t NoFile = -1;        // empty name or no such file
constexpr std::int32_t TooNew = -100;      // version 2000 and above that did not read
constexpr std::int32_t NotDrawing = -101;  // no drawing file, or the read failed
constexpr std::int32_t Damaged = -102;     // version 1000..1999 that did not read
constexpr std::int32_t Cancelled = -200;   // the progress callback asked to stop
constexpr std::int32_t OpenFailed = -300;  // the file could not be opened
}  // namespace KvdLoad

// What a load takes beside the file name. Parts of Drawing that are null are read
// into scratch data and dropped (InpData: not read at all).
struct TKvdLoadArgs {
  bool ShowErrors = false;       // show an error box for an error while opening or after reading
  bool HeaderOnly = false;       // only the header part
  bool SummaryOnly = false;      // the header, tables and areas, no elements or blocks
  TPaintBoxView* PaintBox = nullptr;  // text metrics; null leaves recomputed boxes out
  QWidget* OwnerWindow = nullptr;     // handed to the external-reference readers
  TKvdDrawingRefs Drawing;
  bool* Printed = nullptr;       // from the XML side file
  std::uint8_t* PrintCount = nullptr;
  TLoadProgressFunc Progress;
  bool Preview = false;          // a preview or thumbnail: no outside converter starts for a reference
  TKvdElementWatcher* Watcher = nullptr;  // told of the elements as they are completed
};

// Reads FileName into Args.Drawing (emptied first). Returns the file's version or one
// of the codes above.
std::int32_t LoadKvdFile(const std::string& FileName, const TKvdLoadArgs& Args);

// The same on a stream already open (FileName gives the folder of relative paths and
// of the external references and side file): every step after the file was opened.
std::int32_t LoadKvdStream(TStream& File, const std::string& FileName, const TKvdLoadArgs& Args);

// Splits a program version text ("1.5.4", "1.0.1e") into its numbers; all 0 first.
void ParseVersionString(const std::string& S, std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release,
                        std::int32_t& Letter);

// The grid values a new drawing starts with, whatever the file says: the fourth byte
// 0, the pick distance of the settings and the constant 10.0.
void ResetGridRecDefaults(TGridRec& Grid);
