#pragma once
// How the file browser reads a file for its preview and its thumbnails: the same
// readers that open and insert files (native, parts, DXF, JWW, JWC, JWK) and the
// picture loader, each into a data set the browser owns, with the read scale of the
// browser's box. The preview reads interactively and fills the information fields; a
// thumbnail reads quietly. Kept apart from the window so that it runs headless.

#include <cstdint>
#include <string>
#include <vector>

#include "files/kvd_document.h"

class QWidget;
class TPaintBoxView;

// What one read takes.
struct TThumReadArgs {
  std::string FileName;        // program path
  bool Thumbnail = false;      // quiet, with the thumbnail's differences
  bool InsertMode = false;
  double ScaleNum = 1.0;       // the read-scale box's numerator and denominator
  std::int32_t ScaleDen = 1;
  bool TextScale = false;      // "↑文字列に反映する"
  bool LinkFile = false;       // "外部ファイル参照 【リンク】"
  std::uint8_t LineWidthMode = 0;
  const TDrawData* InsertEnv = nullptr;  // the target drawing's tables in insert mode
  TPaintBoxView* Surface = nullptr;      // measures the Jw_cad and DXF readers' texts
  TPaintBoxView* NativeSurface = nullptr;  // measures the native and parts readers' texts
  QWidget* Owner = nullptr;    // of the messages
};

// What one read did.
struct TThumReadResult {
  bool Known = false;      // a kind the browser reads
  bool Failed = false;     // the reader reported an error (the set is then empty)
  // Which information fields take new texts (name, memo, drawing information).
  bool NameSet = false, MemoSet = false, InfoSet = false;
  std::string Name, Memo, Info;
  // The factors the Jw_cad and DXF readers were given.
  double Factor = 1.0, TextFactor = 1.0;
  bool TextFlag = false;
};

// Lower-case extensions ".kvd" …: what the preview reads, and the picture kinds.
bool IsThumPreviewExt(const std::string& LowerExt);
bool IsThumPictureExt(const std::string& LowerExt);
// Kinds whose reading would start an outside converter (DWG, SXF): neither previewed
// nor made into thumbnails.
bool IsThumConverterExt(const std::string& LowerExt);

// The read factor R: N / D for the Jw_cad kinds, D / N for DXF and DWG, 1 in open mode.
// Any denominator the scale rules allow (up to 10,000,000) is taken.
double ThumReadFactor(const std::string& LowerExt, bool InsertMode, double Num, std::int32_t Den);
// The text factor T of the Jw_cad kinds for a file of scale FileScale (0 counts as 1).
double ThumTextFactor(const std::string& LowerExt, bool InsertMode, bool TextOrLink, double R, double FileScale);
// The DXF and DWG text flag.
bool ThumDxfTextFlag(const std::string& LowerExt, bool InsertMode, bool TextOrLink, bool Thumbnail);

// Empties a set as the browser does: records, areas (area 0 kept and shown), blocks,
// hatchings and pictures.
void ClearThumSet(TKvdDrawingStore& Set);

// Starts, once per program, what the readers need (the DXF unit's tables): the
// thumbnail run calls it before its threads read; a read calls it too.
void StartThumReaders();

// Reads A.FileName by its extension into Set (emptied first) and Set.DrawData, which
// the caller has prepared. Never throws: an exception of a reader empties the set and
// is given back in What (empty when none), the caller deciding whether to show it.
// Reads on different threads may run at once: what the readers keep between their
// passes is kept per thread. A thumbnail read may run on a thread other than the
// interface's; it uses nothing of A's that another thread changes meanwhile.
TThumReadResult ReadThumFile(const TThumReadArgs& A, TKvdDrawingStore& Set, std::string& What);

// A picture file as the preview's one image record (kind 20, picture id 1), its size in
// millimetres by the file's resolution; false when the file is no picture.
bool ReadThumPicture(const std::string& FileName, TKvdDrawingStore& Set);

// "エリア数：" with the count, then per area "エリアi : 種類：…, 工事名：…, 符号名：…" from the
// first three comma-separated fields of its name.
std::string AreaSummaryText(const std::vector<std::string>& AreaNames);
