#pragma once
// A small writer of the fixed field layouts of old drawing and parts files, so that the
// tests build their old files field by field instead of keeping binary fixtures.

#include <cstdint>
#include <cstring>
#include <string>

#include "model/records/cad_rec.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/stream.h"

namespace kvtest {

class TRawWriter {
public:
  std::string Bytes;

  TRawWriter& U8(int V) { Bytes += static_cast<char>(V & 0xFF); return *this; }
  TRawWriter& I16(int V) { return U8(V).U8(V >> 8); }
  TRawWriter& I32(std::int64_t V) {
    for (int i = 0; i < 4; ++i) U8(static_cast<int>(V >> (8 * i)));
    return *this;
  }
  TRawWriter& F32(float V) { return Raw(&V, 4); }
  TRawWriter& F64(double V) { return Raw(&V, 8); }
  TRawWriter& Raw(const void* P, std::size_t N) { Bytes.append(static_cast<const char*>(P), N); return *this; }
  TRawWriter& Zeros(std::size_t N) { Bytes.append(N, '\0'); return *this; }
  TRawWriter& Short(const std::string& S, int Room) {
    U8(static_cast<int>(S.size()));
    std::string room = S;
    room.resize(static_cast<std::size_t>(Room), '\0');
    Bytes += room;
    return *this;
  }
  TRawWriter& Counted(const std::string& S) { return I32(static_cast<std::int64_t>(S.size()) + 1).Raw(S.data(), S.size()).U8(0); }
  TRawWriter& Box(const TCadBox& B) {
    TMemoryStream s;
    WriteCadBox(s, B);
    return Raw(s.Bytes().data(), s.Bytes().size());
  }
  // A string pool in its stream form: the byte count, then "id" #8 "text" CR LF lines.
  TRawWriter& Pool(const std::string& Lines) { return I32(static_cast<std::int64_t>(Lines.size())).Raw(Lines.data(), Lines.size()); }
};

// An old 36- or 40-byte attribute block (the 40-byte one with the fill colour at 32).
inline std::string OldAttr(int Area, std::int32_t Group, int GroupFlag, int LineType, int Layer, bool Forty = false,
                           std::int32_t FillCol = 0) {
  TRawWriter w;
  w.U8(Area).I32(0).F64(0).U8(0).I32(Group).I16(0).U8(0).U8(GroupFlag).U8(0).U8(0).U8(0).I16(0);
  w.U8(LineType).U8(0).U8(0).U8(0).U8(Layer);
  w.I32(Forty ? FillCol : 0);
  if (Forty) w.I32(0);
  return w.Bytes;
}

}  // namespace kvtest
