// The export entry of both converter libraries, built twice like the import entry:
// KVDToSXFAP202 in the AP202 build, KVDToSXFpart21 in the feature comment build. The
// sixteen arguments: the native file, the SXF file, the pen table (not read), the ten
// option values (the low byte counts), the caller's two 256-byte text buffers behind
// their pointers and the code.
#include <cstdint>

#include "sxfconv/export/sxf_export.h"
#include "sxfconv/sxflib/sxf_common_lib.h"

#define KV_SXFCONV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#if KV_SXF_FEATURE_COMMENT_BUILD
const sxfconv::SxfWriteCalls Calls = {SXFopen_part21,         SXFclose_part21,       SXFwrite_table,
                                      SXFwrite_assembly_name, SXFwrite_next_feature, SXFPopMsg,
                                      1,                      "sfc"};
#else
const sxfconv::SxfWriteCalls Calls = {SXFopen_AP202,           SXFclose_AP202,           SXFwrite_table_AP202,
                                      SXFwrite_assembly_name_AP202, SXFwrite_next_feature_AP202, SXFPopMsg_AP202,
                                      2,                       "p21"};
#endif

std::int32_t Export(const char* KvdPath, const char* SxfPath, std::int32_t O4, std::int32_t O5, std::int32_t O6,
                    std::int32_t O7, std::int32_t O8, std::int32_t O9, std::int32_t O10, std::int32_t O11,
                    std::int32_t O12, std::int32_t O13, char** Message, std::int32_t* Code, char** Detail) {
  const std::int32_t args[10] = {O4, O5, O6, O7, O8, O9, O10, O11, O12, O13};
  return sxfconv::SxfExportFromKvd(Calls, KvdPath, SxfPath, sxfconv::SxfExportOptionsFromArgs(args), Message, Code,
                                   Detail);
}

}  // namespace

#if KV_SXF_FEATURE_COMMENT_BUILD
KV_SXFCONV_EXPORT std::int32_t KVDToSXFpart21(const char* KvdPath, const char* SxfPath, const char* /*PenPath*/,
                                              std::int32_t O4, std::int32_t O5, std::int32_t O6, std::int32_t O7,
                                              std::int32_t O8, std::int32_t O9, std::int32_t O10, std::int32_t O11,
                                              std::int32_t O12, std::int32_t O13, char** Message, std::int32_t* Code,
                                              char** Detail) {
  return Export(KvdPath, SxfPath, O4, O5, O6, O7, O8, O9, O10, O11, O12, O13, Message, Code, Detail);
}
#else
KV_SXFCONV_EXPORT std::int32_t KVDToSXFAP202(const char* KvdPath, const char* SxfPath, const char* /*PenPath*/,
                                             std::int32_t O4, std::int32_t O5, std::int32_t O6, std::int32_t O7,
                                             std::int32_t O8, std::int32_t O9, std::int32_t O10, std::int32_t O11,
                                             std::int32_t O12, std::int32_t O13, char** Message, std::int32_t* Code,
                                             char** Detail) {
  return Export(KvdPath, SxfPath, O4, O5, O6, O7, O8, O9, O10, O11, O12, O13, Message, Code, Detail);
}
#endif
