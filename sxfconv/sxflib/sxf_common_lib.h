#pragma once
// The SXF common library's calls, in the two builds the converters link: the AP202 build
// (names ending in _AP202, files of the .p21 kind) and the feature comment build (names
// without the suffix, open and close named SXFopen_part21 and SXFclose_part21). Each build
// holds its one open file. The open's last integer picks the file: 2 AP202 instances,
// 1 feature comments; the one before it is the level (2). The records are those of
// sxf_records.h; a delivered record stays valid until its delete call or the close.

#include "sxfconv/sxflib/sxf_records.h"

#define KV_SXF_DECLARE_CALLS(OPEN, CLOSE, SUFFIX)                                                                  \
  int OPEN(const char* FileName, int Mode, double Tolerance1, double Tolerance2, double Tolerance3, int Level,       \
           int Form, char* Text1, char* Text2, char* Text3, char* Text4);                                            \
  int CLOSE();                                                                                                      \
  int SXFread_table##SUFFIX(int Type, void* Record, int* EndFlag);                                                  \
  int SXFread_assembly_name##SUFFIX(int Type, void*& Record, int* EndFlag);                                         \
  int SXFread_next_feature##SUFFIX(char* TypeName, void*& Record, int* EndFlag);                                    \
  int SXFdelete_feature##SUFFIX(const char* TypeName, void*& Record);                                               \
  int SXFdelete_assembly##SUFFIX(int Type, void*& Record);                                                          \
  int SXFwrite_table##SUFFIX(int Type, void* Record);                                                               \
  int SXFwrite_assembly_name##SUFFIX(int Type, void* Record);                                                       \
  int SXFwrite_next_feature##SUFFIX(const char* TypeName, void* Record);                                            \
  int SXFPopMsg##SUFFIX(char*& Message, int* Code, char*& Detail);

extern "C" {
// Mode: 0 read, 1 write. Writing takes the author, organisation and originating system
// for the header from Text1 to Text3 (at most 256 bytes each); reading leaves the four
// buffers alone.
KV_SXF_DECLARE_CALLS(SXFopen_AP202, SXFclose_AP202, _AP202)
KV_SXF_DECLARE_CALLS(SXFopen_part21, SXFclose_part21, )
}

namespace sxflib {
class SxfSession;
// The session behind each build, for tests that look at what a read skipped.
SxfSession& Ap202Session();
SxfSession& Part21Session();
}  // namespace sxflib
