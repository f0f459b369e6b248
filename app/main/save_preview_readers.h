#pragma once
// The readers of the save dialog's preview for the Jw_cad drawings and the parts file:
// each reads a file into the main window's temporary data set (emptied first) with the
// import settings, and returns false when the file gave nothing to show.

#include <string>

struct TJwcHeaderRec;
struct TMainDataSet;
class TPaintBoxView;

// A JWW drawing; Memo gets the file's memo.
bool PreviewJwwFile(TMainDataSet& Set, TPaintBoxView& Surface, const std::string& FileName, std::string& Memo);
// A JWC drawing; Header gets the file's header record.
bool PreviewJwcFile(TMainDataSet& Set, TPaintBoxView& Surface, const std::string& FileName, TJwcHeaderRec& Header);
// A parts file: only its header with HeaderOnly.
bool PreviewPartsFile(TMainDataSet& Set, TPaintBoxView& Surface, const std::string& FileName, bool HeaderOnly);
