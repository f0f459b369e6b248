#pragma once
// The overview's picture of the drawing, kept between its paints. The overview is
// painted again after every paint of the drawing area, since its view frame follows
// the view, while what it shows of the drawing changes far less often; painting all of
// a large drawing into it again each time cost about as much as the view itself.
//
// A paint reads the drawing, the records' marks, the display settings, the command's
// state and the overview's own view. The key below holds all of them but the drawing's
// records and tables, which it stands for by the program's count of drawing changes
// (every change of a drawing ends in an undo save, which counts it, and so do undo,
// redo, opening and closing) with the arrays' places and sizes, and the marks by the
// count of mark assignments. A paint whose key equals the kept one, on the same
// starting pixels, draws exactly the kept pixels and leaves the canvas in the kept
// state, so they are put back instead. A command with marks of its own on show
// (working records, pending points, record sets, print range, reference segment or cut
// point), a clipped or shifted canvas or a paint that met failures keeps nothing.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>

#include "app/window/drawing_painter.h"
#include "app/window/paint_cells.h"
#include "app/window/view_record.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"

class TQPaintBox;

// The key of a paint of Data on Box, the overview of a window whose view 1 is V1; empty
// when such a paint is not to be kept.
std::string OverviewPictureKey(TQPaintBox& Box, const TDrawingPaintData& Data, const TViewRecord& V1);

// The same key in three parts: what stands for the drawing's records and tables (the
// count of changes, the arrays' places and sizes), the elements' marks with the
// window's selection state, and everything else. All empty when the paint is not to be
// kept.
struct TOverviewKey {
  std::string Drawing, Marks, Rest;
  std::string Whole() const { return Drawing + Marks + Rest; }
};
TOverviewKey OverviewPictureKeyParts(TQPaintBox& Box, const TDrawingPaintData& Data, const TViewRecord& V1);

// Whether two mappings are the same, value for value.
bool SameViewMapping(const TViewMapping& A, const TViewMapping& B);

class TOverviewPicture {
public:
  // When Key (not empty) is the kept paint's and Box holds the pixels that paint
  // started from: puts its pixels and canvas state back and returns true.
  bool PutBack(TQPaintBox& Box, const std::string& Key);
  // Before a paint that may be kept: the pixels it starts from. Marks and Rest are the
  // key's parts other than the drawing's (see PutBackBelow).
  void Begin(TQPaintBox& Box, const std::string& Key, const std::string& Marks = {}, const std::string& Rest = {});
  // After that paint: what it drew, kept under the key Begin was given (nothing is kept
  // for an empty key or a paint with failures).
  void Keep(TQPaintBox& Box, const TPaintOutcome& Outcome);
  void Drop();
  // When the kept paint's key differs from the one to be drawn in the drawing's part
  // alone (Rest equal, and Marks too unless MarksMayDiffer: the caller knows the marks
  // changed only on elements inside the part it draws again) and Box holds the pixels
  // that paint started from: puts its pixels and canvas state back and returns true, so
  // that the caller draws again only the part of the drawing that changed, over
  // StartPixels, and keeps the result with KeepPatched.
  bool PutBackBelow(TQPaintBox& Box, const std::string& Marks, const std::string& Rest, bool MarksMayDiffer);
  // PutBackBelow's tests apart: the kept paint's key against the one to be drawn, and
  // the pixels the box holds against those the kept paint started from.
  bool FitsBelow(const std::string& Marks, const std::string& Rest, bool MarksMayDiffer) const;
  bool StartsFrom(TQPaintBox& Box) const;
  void KeepPatched(TQPaintBox& Box, const std::string& Key, const std::string& Marks, const TPaintOutcome& Outcome);
  // KeepPatched for a patch painted apart from the box: on Image (the kept picture
  // drawn again in part), by Canvas, which was in KeptState() before it.
  void KeepPatchedImage(QImage Image, const TCanvas& Canvas, const std::string& Key, const std::string& Marks,
                        const TPaintOutcome& Outcome);
  // The kept picture put back as it is, while a patch of it is painted apart (the box
  // shows the last whole picture, never a part drawn again).
  void PutBackKept(TQPaintBox& Box);
  const QImage& StartPixels() const { return Before; }
  const QImage& KeptPixels() const { return After; }
  const TCanvas::TKeptState& KeptState() const { return State; }
  // How many paints were drawn again in part only (for the tests).
  std::int64_t Patches() const { return Patched; }
  // How many paints were put back (for the tests).
  std::int64_t Reuses() const { return Reused; }
  // How many paints put the kept picture back while a patch of it was painted apart,
  // and how many such patches were kept (Patches counts them too).
  std::int64_t Holds() const { return Held; }
  std::int64_t Follows() const { return Followed; }

private:
  std::string Key, PendingKey, MarksKey, PendingMarks, RestKey, PendingRest;
  QImage Before, PendingBefore, After;
  TCanvas::TKeptState State;
  std::int64_t Reused = 0, Patched = 0, Held = 0, Followed = 0;
};

// A patch of the overview's kept picture painted apart from its box, in steps between
// the inputs, after an edit of a large drawing: the pixels a patch on the box would give,
// put in place whole when done. It stands for the drawing as it was when it started
// (the counts of changes and mark writes, the array's place and size) and at the view
// it was started for.
struct TOverviewPatchPaint {
  QImage Image;  // the kept picture, drawn again in part
  std::unique_ptr<TCanvas> Canvas;
  std::unique_ptr<TPlainPaintBoxView> View;
  std::unique_ptr<TSteppedDrawingPaint> Paint;
  // The cells drawn again (ByCells), else the box Part.
  bool ByCells = false;
  TPaintCells Cells;
  QRect Part;
  std::string Key, Marks;
  std::uint64_t Changes = 0, MarkWrites = 0;
  const void* Elements = nullptr;
  std::int32_t Count = 0;
  const TQPaintBox* Box = nullptr;
  TViewMapping Mapping;
  int Width = 0, Height = 0;
};
