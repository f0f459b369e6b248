#pragma once
// A stand-in for the SXF file library that serves one drawing from memory, so the import
// driver sees exactly the records a test builds (also those our library would refuse to
// write), and that notes how it was called.

#include <cstdint>
#include <memory>
#include <vector>

#include "sxfconv/import/sxf_import.h"
#include "sxfconv/sxflib/sxf_drawing.h"

namespace kvtest {

struct TFakeSxfLibrary {
  sxflib::SxfDrawing drawing;
  int openResult = 0, closeResult = 0;
  // What the open was given.
  int mode = -1, level = -1, form = -1;
  double tolerances[3] = {};
  // Records handed out and not yet deleted; deletes of records never handed out.
  int outstanding = 0, strayDeletes = 0;
};

// The one fake of the test program, reset to an empty drawing.
TFakeSxfLibrary& FakeSxf();
void ResetFakeSxf();
// Back to the start of the same drawing, for a second import of it.
void RewindFakeSxf();
// Its calls with the form and curve pass of either build.
sxfconv::SxfLibraryCalls FakeSxfCalls(bool FeatureCommentBuild);

// Assemblies and features for the fake's drawing.
sxflib::SxfAssembly& AddSheet(sxflib::SxfDrawing& D, std::int32_t PaperKind = 3, std::int32_t Orientation = 0);
sxflib::SxfAssembly& AddSymbol(sxflib::SxfDrawing& D, const char* Name, std::int32_t Kind);
sxflib::SxfAssembly& AddCurve(sxflib::SxfDrawing& D, std::int32_t Color, std::int32_t Visible = 1);
template <class R> void AddFeature(sxflib::SxfAssembly& A, const R& Rec) {
  A.features.Add(Rec);
}

}  // namespace kvtest
