#include "exchange/pdf_sxf/sxf_bridge.h"

namespace {
std::shared_ptr<TSxfConverterBridge>& Installed() {
  static std::shared_ptr<TSxfConverterBridge> bridge;
  return bridge;
}
}  // namespace

void SetSxfConverterBridge(std::shared_ptr<TSxfConverterBridge> Bridge) { Installed() = std::move(Bridge); }

TSxfConverterBridge* GetSxfConverterBridge() { return Installed().get(); }

std::string SxfConverterMissingMessage(const std::string& Extension) {
  const bool p21 = Extension == "P21";
  return std::string("SXF(") + (p21 ? "p21" : "sfc") + ")ファイルの変換ライブラリ " +
         (p21 ? "libsxf202conv.so" : "libsxfconv.so") + " が組み込まれていないため、読み込めません";
}
