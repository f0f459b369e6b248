#pragma once
// The SXF converter bridge as the program sees it: one object that turns a .p21 or .sfc
// file into the native drawing "~temp.kvd" of the work folder through the converter
// libraries, and the work folder's "~temp.kvd" into a .p21 or .sfc file. Until a bridge
// is installed no SXF file is read or written: the callers refuse it with the message
// naming the converter that is missing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/environment/draw_data.h"
#include "platform/shared_library.h"

// What one conversion gets.
struct TSxfImportArgs {
  std::string FileName;          // the .p21 or .sfc file
  std::string KvdFileName;       // where the native drawing goes ("~temp.kvd" of the work folder)
  bool KeepBlocks = true;        // symbols as blocks ("入力時のブロック設定" 1, opening)
  std::uint8_t ScaleMode = 1;    // "入力時のJW以外のデータスケール設定"
  std::uint8_t LayerNameMode = 1;  // "入力時のレイヤ名称テーブル設定"
  const TLayerTable* Layers = nullptr;  // the reading environment's layers
  bool Quiet = false;            // no boxes about the file (the library's own still show)
};

// What one export gets: the target, the ten option values of the converter (from the
// settings, the view menu and the save panel) and the native file already written.
struct TSxfExportArgs {
  std::string FileName;     // the .p21 or .sfc file to write
  std::string KvdFileName;  // the drawing as written for the converter ("~temp.kvd")
  std::uint8_t Hidden = 0;          // "隠し属性出力SW"
  std::uint8_t Auxiliary = 0;       // "ＤＸＦ補助線出力SW"
  std::uint8_t AllLayers = 0;       // "レイヤテーブル保存設定" is 1
  std::uint8_t BlockMode = 1;       // "出力時のブロック設定"
  std::uint8_t ScaleMode = 1;       // "出力時のスケール設定"
  std::uint8_t LayerNameMode = 1;   // "出力時のレイヤ名称テーブル設定"
  std::uint8_t ColourMode = 3;      // the view's colour mode: 1 pen, 2 layer, 3 element
  std::uint8_t WidthMode = 3;       // the view's width mode
  bool KeepAreaScale = false;       // "エリアの縮尺を維持"
  bool MoveAreas = false;           // "ベースの縮尺に応じてエリア移動"
};

class TSxfConverterBridge {
public:
  virtual ~TSxfConverterBridge() = default;
  // True when the native drawing was written; false when the conversion failed (the
  // bridge has told the user why).
  virtual bool ImportP21(const TSxfImportArgs& Args) = 0;
  virtual bool ImportSfc(const TSxfImportArgs& Args) = 0;
  // True when the SXF file was written; a failure has been reported.
  virtual bool ExportP21(const TSxfExportArgs& Args) = 0;
  virtual bool ExportSfc(const TSxfExportArgs& Args) = 0;
};

// The installed bridge (null: none); installing null removes it.
void SetSxfConverterBridge(std::shared_ptr<TSxfConverterBridge> Bridge);
TSxfConverterBridge* GetSxfConverterBridge();

// The refusal of an SXF file ("P21" or "SFC") while no bridge is installed: it names the
// converter library that would read it.
std::string SxfConverterMissingMessage(const std::string& Extension);

// The bridge to the two converter libraries of the program's folder (libsxfconv.so for
// .sfc, libsxf202conv.so for .p21), each opened by absolute path on its first use and
// kept open. Every exchange file lives in the work folder (TempDir) and is handed over
// by its full path; the current folder is never changed. Boxes go to Report (error
// true for an error box, false for a notice).
class TSxfLibraryBridge : public TSxfConverterBridge {
public:
  using TReport = std::function<void(const std::string& Text, bool Error)>;
  TSxfLibraryBridge(std::string LibraryFolder, TReport Report);

  bool ImportP21(const TSxfImportArgs& Args) override { return Import(Kind(true), Args); }
  bool ImportSfc(const TSxfImportArgs& Args) override { return Import(Kind(false), Args); }
  bool ExportP21(const TSxfExportArgs& Args) override { return Export(Kind(true), Args); }
  bool ExportSfc(const TSxfExportArgs& Args) override { return Export(Kind(false), Args); }

  // How often a library file was opened (tests: once per kind).
  int LoadCount() const { return Loads; }
  // Stand-in entries for one kind in place of its library (tests of the bridge's own
  // steps); null entries go back to the library.
  void UseEntries(bool P21, void* ImportEntry, void* ExportEntry);

  struct TLibrary {
    bool P21 = false;
    TSharedLibrary Module;
    void* ImportEntry = nullptr;
    void* ExportEntry = nullptr;
    bool StandIn = false;
  };

private:
  TLibrary& Kind(bool P21) { return P21 ? P21Lib : SfcLib; }
  bool Load(TLibrary& L);
  bool Import(TLibrary& L, const TSxfImportArgs& Args);
  bool Export(TLibrary& L, const TSxfExportArgs& Args);

  std::string Folder;
  TReport Report;
  TLibrary P21Lib, SfcLib;
  int Loads = 0;
};

// The two table files of the work folder, written from the standard settings in one
// step each (false, nothing half-written, when the file cannot be written).
constexpr const char* SxfPatternTableName = "~kvdtosxfpat.dat";
constexpr const char* SxfPenTableName = "~kvdtosxfpen.dat";
bool WriteSxfPatternTable();
bool WriteSxfPenTable();
// Their bytes.
std::string SxfPatternTableBytes();
std::string SxfPenTableBytes();
// The work folder's file of that name.
std::string SxfWorkFile(const char* Name);
