/*
 * Each maker fills a default record or block and returns it by value, so a test can still adjust
 * fields before appending it. Whatever a maker does not set keeps its default, including the size
 * of every box.
 */
#pragma once
// Small record and block makers shared by the entity-model tests.

#include <cstdint>
#include <string>

#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"

namespace kvtest {

inline TCadRec LineRec(double X1, double Y1, double X2, double Y2, std::uint32_t Handle = 0) {
  TCadRec r;
  r.Kind = CadKind::Line;
  r.Handle = Handle;
  r.X1 = X1;
  r.Y1 = Y1;
  r.X2 = X2;
  r.Y2 = Y2;
  return r;
}

inline TCadRec PointRec(double X, double Y, std::uint32_t Handle = 0) {
  TCadRec r;
  r.Kind = CadKind::Point;
  r.Handle = Handle;
  r.X = X;
  r.Y = Y;
  return r;
}

inline TCadRec VertexRec(double X, double Y, std::uint8_t Flag, std::uint32_t Handle) {
  TCadRec r;
  r.Kind = CadKind::Vertex;
  r.Handle = Handle;
  r.PointFlag = Flag;
  // The In and Out points start on the vertex itself; a test that wants them elsewhere must move
  // them afterwards.
  r.X = r.InX = r.OutX = X;
  r.Y = r.InY = r.OutY = Y;
  return r;
}

inline TCadRec InsertRec(std::uint32_t BHandle, double BX, double BY, double XScale = 1, double YScale = 1) {
  TCadRec r;
  r.Kind = CadKind::Insert;
  r.BHandle = BHandle;
  r.BX = BX;
  r.BY = BY;
  r.XScale = XScale;
  r.YScale = YScale;
  r.XLine = 1;
  r.YLine = 1;
  r.Box.BaseX = BX;
  r.Box.BaseY = BY;
  r.Box.BaseType = 3;
  return r;
}

inline TBlockG Block(std::uint32_t BHandle, std::int32_t FirstRec, std::int32_t LastRec, double BaseX = 0,
                     double BaseY = 0, const std::string& Name = "B") {
  TBlockG b;
  b.BHandle = BHandle;
  b.FirstRec = FirstRec;
  b.LastRec = LastRec;
  b.BaseX = BaseX;
  b.BaseY = BaseY;
  b.Name = Name;
  return b;
}

// Appends Rec as content of block BHandle and returns its index.
inline std::int32_t AddContent(TAry_CadRec& BlkRecs, std::uint32_t BHandle, TCadRec Rec) {
  // Rec is a copy, so the caller's record keeps its own owner.
  Rec.OwnerBHandle = BHandle;
  BlkRecs.Append(Rec);
  // The arrays count from 1, so the count after appending is the new record's index.
  return BlkRecs.Count();
}

}  // namespace kvtest
