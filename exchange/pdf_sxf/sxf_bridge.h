#pragma once
// The SXF converter bridge as the program's readers see it: one object that turns a
// .p21 or .sfc file into the native drawing "~temp.kvd" of the work folder through the
// converter libraries. Until a bridge is installed no SXF file is read: the callers
// refuse it with the message naming the converter that is missing.

#include <cstdint>
#include <memory>
#include <string>

#include "model/environment/draw_data.h"

// What one conversion gets.
struct TSxfImportArgs {
  std::string FileName;          // the .p21 or .sfc file
  std::string KvdFileName;       // where the native drawing goes ("~temp.kvd" of the work folder)
  bool KeepBlocks = true;        // symbols as blocks ("入力時のブロック設定" 1, opening)
  std::uint8_t ScaleMode = 1;    // "入力時のJW以外のデータスケール設定"
  std::uint8_t LayerNameMode = 1;  // "入力時のレイヤ名称テーブル設定"
  const TLayerTable* Layers = nullptr;  // the reading environment's layers
};

class TSxfConverterBridge {
public:
  virtual ~TSxfConverterBridge() = default;
  // True when the native drawing was written; false when the conversion failed (the
  // bridge has told the user why).
  virtual bool ImportP21(const TSxfImportArgs& Args) = 0;
  virtual bool ImportSfc(const TSxfImportArgs& Args) = 0;
};

// The installed bridge (null: none); installing null removes it.
void SetSxfConverterBridge(std::shared_ptr<TSxfConverterBridge> Bridge);
TSxfConverterBridge* GetSxfConverterBridge();

// The refusal of an SXF file ("P21" or "SFC") while no bridge is installed: it names the
// converter library that would read it.
std::string SxfConverterMissingMessage(const std::string& Extension);
