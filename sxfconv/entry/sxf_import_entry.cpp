// The import entry of both converter libraries, one source built twice: the AP202
// build (libsxf202conv.so, SXF files of the .p21 kind) and the feature comment build
// (libsxfconv.so, .sfc files), each bound to its build of the SXF file library.
#include <cstdint>

#include "sxfconv/import/sxf_import.h"
#include "sxfconv/sxflib/sxf_common_lib.h"

// C linkage keeps the plain, unmangled name for lookup in the library; default visibility exports
// it even when the build hides symbols.
#define KV_SXFCONV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#if KV_SXF_FEATURE_COMMENT_BUILD
// Filled by position, so the order must follow the members of SxfLibraryCalls. The last two values
// differ between the builds as well as the functions.
const sxfconv::SxfLibraryCalls Calls = {
    SXFopen_part21,      SXFclose_part21,    SXFread_table, SXFread_assembly_name, SXFread_next_feature,
    SXFdelete_feature,   SXFdelete_assembly, SXFPopMsg,     1,                     true,
};
#else
const sxfconv::SxfLibraryCalls Calls = {
    SXFopen_AP202,           SXFclose_AP202,           SXFread_table_AP202, SXFread_assembly_name_AP202,
    SXFread_next_feature_AP202, SXFdelete_feature_AP202, SXFdelete_assembly_AP202, SXFPopMsg_AP202,
    2,                       false,
};
#endif

// Common body of the entry points, so both builds pass their arguments on in the same way.
std::int32_t Import(const char* SxfPath, const char* KvdPath, const char* PatternPath, unsigned char SymbolMode,
                    unsigned char LayerNameMode, char** Message, std::int32_t* Code, char** Detail) {
  // Members not assigned below keep the initial values of SxfImportOptions.
  sxfconv::SxfImportOptions options;
  options.symbolMode = SymbolMode;
  options.layerNameMode = LayerNameMode;
  return sxfconv::SxfImportToKvd(Calls, SxfPath, KvdPath, PatternPath, options, Message, Code, Detail);
}

}  // namespace

#if KV_SXF_FEATURE_COMMENT_BUILD
// The ignored argument must stay in the list, because callers pass by position and LayerNameMode
// comes after it. C linkage does not encode parameter types, so the linker would not notice a
// changed list.
KV_SXFCONV_EXPORT std::int32_t SXFpart21ToKVD(const char* SxfPath, const char* KvdPath, const char* PatternPath,
                                              unsigned char SymbolMode, unsigned char /*Ignored*/,
                                              unsigned char LayerNameMode, char** Message, std::int32_t* Code,
                                              char** Detail) {
  return Import(SxfPath, KvdPath, PatternPath, SymbolMode, LayerNameMode, Message, Code, Detail);
}
#else
// Takes the same parameters as the other build's entry, so one function pointer type serves both;
// keep the two lists alike.
KV_SXFCONV_EXPORT std::int32_t SXFAP202ToKVD(const char* SxfPath, const char* KvdPath, const char* PatternPath,
                                             unsigned char SymbolMode, unsigned char /*Ignored*/,
                                             unsigned char LayerNameMode, char** Message, std::int32_t* Code,
                                             char** Detail) {
  return Import(SxfPath, KvdPath, PatternPath, SymbolMode, LayerNameMode, Message, Code, Detail);
}
#endif
