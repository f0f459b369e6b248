/*
 * Joins relative paths onto root folders that the build passes in as macros, and turns a TBuilt
 * value into the path macro of what was built. BuiltPath does not look on disk.
 */
#include "support/source_paths.h"

namespace kvtest {
namespace {

std::string Under(const char* Root, const std::string& Relative) {
  return Relative.empty() ? std::string(Root) : std::string(Root) + "/" + Relative;
}

}  // namespace

std::string SourcePath(const std::string& Relative) { return Under(KV_SOURCE_DIR, Relative); }
std::string DataPath(const std::string& Relative) { return Under(KV_TEST_DATA, Relative); }
std::string BenchDataPath(const std::string& Relative) { return Under(KV_BENCH_DATA_DIR, Relative); }

std::string BuiltPath(TBuilt What) {
  const char* path = nullptr;
  switch (What) {
#define KV_BUILT_CASE(Kind, Macro) \
  case TBuilt::Kind:               \
    path = Macro;                  \
    break;
#ifdef KV_KIVADO_EXE
    // One guard covers all ten cases, so a build that defines KV_KIVADO_EXE must define the other
    // nine macros too. Without it path stays null.
    KV_BUILT_CASE(Kivado, KV_KIVADO_EXE)
    KV_BUILT_CASE(KveStd, KV_KVE_STD_EXE)
    KV_BUILT_CASE(KveCol, KV_KVE_COL_EXE)
    KV_BUILT_CASE(KveUn, KV_KVE_UN_EXE)
    KV_BUILT_CASE(KveUnDriver, KV_KVE_UN_DRIVER)
    KV_BUILT_CASE(LinkPeer, KV_LINK_PEER)
    KV_BUILT_CASE(SettingsLinkPeer, KV_SETTINGS_LINK_PEER)
    KV_BUILT_CASE(TranzelFolder, KV_TRANZEL_FOLDER)
    KV_BUILT_CASE(SxfconvFolder, KV_SXFCONV_FOLDER)
    KV_BUILT_CASE(KvinstFolder, KV_KVINST_FOLDER)
#endif
#undef KV_BUILT_CASE
    default:
      break;
  }
  // A std::string must not be constructed from a null pointer.
  return path ? std::string(path) : std::string();
}

}  // namespace kvtest
