// The feature comment build of the calls (names without a suffix).
#include "sxfconv/sxflib/sxf_common_lib.h"
#include "sxfconv/sxflib/sxf_session.h"

#define KV_SXF_OPEN SXFopen_part21
#define KV_SXF_CLOSE SXFclose_part21
#define KV_SXF_SUFFIX
#define KV_SXF_SESSION Part21Session
#include "sxfconv/sxflib/sxf_common_lib_calls.inc"
