// The AP202 build of the calls (names ending in _AP202).
#include "sxfconv/sxflib/sxf_common_lib.h"
#include "sxfconv/sxflib/sxf_session.h"

#define KV_SXF_OPEN SXFopen_AP202
#define KV_SXF_CLOSE SXFclose_AP202
#define KV_SXF_SUFFIX _AP202
#define KV_SXF_SESSION Ap202Session
#include "sxfconv/sxflib/sxf_common_lib_calls.inc"
