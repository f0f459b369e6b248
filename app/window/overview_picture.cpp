/*
 * Builds a byte key of what a paint of the overview depends on, and keeps the last painted picture
 * under that key so that an equal one is answered by copying pixels. A paint tries PutBack first;
 * if that refuses, Begin must run before painting and Keep after it, since Begin copies the buffer
 * the paint starts from. The key has three parts, so a kept picture can also serve as the base for
 * a changed drawing or changed marks: PutBackBelow restores it, and KeepPatched stores the result
 * once the changes are painted over it. An empty key stands for a paint that can't be reused, and
 * it makes the keeping calls drop what they hold.
 */
#include "app/window/overview_picture.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "app/window/drawing_change_count.h"
#include "app/window/render/render_shared.h"
#include "components/view/qpaint_box.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/records/cad_rec.h"
#include "platform/canvas_tools.h"

namespace {

// The key's bytes: each value appended as it is held, texts with their length, so
// that two keys are equal exactly when every value is.
class TKeyBytes {
public:
  template <class T>
  TKeyBytes& operator<<(const T& V) {
    // A struct could bring padding bytes of no fixed value into the key, making equal values look
    // different, so its members have to be appended one by one.
    static_assert(std::is_arithmetic<T>::value || std::is_pointer<T>::value, "plain values only");
    Bytes.append(reinterpret_cast<const char*>(&V), sizeof V);
    return *this;
  }
  // The length goes first so that neighbouring texts can't run together: "ab","c" and "a","bc"
  // hold the same letters but start with lengths 2 and 1.
  TKeyBytes& operator<<(const std::string& S) {
    *this << S.size();
    Bytes += S;
    return *this;
  }
  // Takes only the address of the first record (index 1) and the count, not the contents. A record
  // changed in place therefore shows up only through the change count that opens the key.
  template <class T>
  void Array(const T& A) {
    *this << static_cast<const void*>(A.Count() > 0 ? &A[1] : nullptr) << A.Count();
  }
  std::string Bytes;
};

// The marks that are not 0, with the records they stand on (the records themselves are
// the key's drawing part).
void AddMarks(TKeyBytes& K, const TAry_CadRec& Recs) {
  // The index goes in beside the mark, so the same mark on another record gives another key: marks
  // 0, 2, 0, 1 append the pairs (2, 2) and (4, 1).
  for (std::int32_t i = 1; i <= Recs.Count(); ++i)
    if (const std::int32_t m = Recs[i].Attr.Tag; m != 0) K << i << std::int8_t(m);
}

// What the command shows of its own: the paint then depends on more than the key holds.
bool CommandMarksShown(const TDrawingPaintData& D) {
  if (D.SelFrame || D.RefSegment || D.CutPoint) return true;
  // The pending count is capped by the records really there: a count of 3 over an empty array
  // gives 0 and doesn't block reuse.
  if (D.PendingRecs && std::min(D.PendingCount, D.PendingRecs->Count()) > 0) return true;
  if (!D.Marks) return false;
  const TCommandMarks& m = *D.Marks;
  if (m.Working.Recs.Count() > 0 || m.PrintToolShown || m.HasRefSegment || m.HasCutPoint) return true;
  for (const TAry_CadRec& set : m.CommandRecs)
    if (set.Count() > 0) return true;
  return false;
}

// Fields follow each other without names or separators, which works because their order and types
// are fixed. A setting the painters start to read must be added here, or a picture painted under
// its old value would be put back.
void AddSettings(TKeyBytes& K) {
  const TScreenSettings& s = ScreenSettings;
  K << s.DimUsesScreenColor << s.ShowOrigin << s.ShowPaper << s.WallpaperShown << s.WallpaperFile
    << s.WallpaperPattern;
  for (const std::int32_t c : s.Colors) K << c;
  const TUISettings& u = UISettings;
  K << u.BorderSpace << u.GridShown << u.GridShape << u.SubGridShape << u.GridCoordSystem << u.GridOrigin;
  const TDrawingSettings& d = DrawingSettings;
  K << d.LineEndShape << d.PolygonJoinShape << d.DimDotRadius << d.DimArrowAngle << d.DrawOffsetX << d.DrawOffsetY
    << d.ColorOutput << d.ShowDrawing << d.InvertBackgroundColor << d.InvertBackgroundFill << d.InvertPrintColor
    << d.InvertPrintFill << d.MirrorTextFlip << d.LineEndSizeScaleFixed << d.VerticalFontRotatesHalfWidth
    << d.RoundPolygonApprox << d.DxfAuxLineOutput << d.HiddenAttrOutput;
  const TRenderShared& r = RenderShared();
  K << r.DisplayColorMode << r.DisplayWidthMode << r.ShowAuxLines << r.ShowThickLines << r.ClipLock << r.DirectFills
    << r.DrawCoveredOutlines << static_cast<const void*>(r.Wallpaper.get()) << r.WallpaperTried;
}

void AddDrawData(TKeyBytes& K, const TDrawData& E) {
  K << E.DrawScale << E.FrameShown << E.Origin.X << E.Origin.Y << E.OriginAux;
  for (const std::uint8_t s : E.LayerStates) K << s;
  // The count is written before the patterns, as it tells how many follow; the loop stops at
  // MaxLinePats even when the count is larger.
  K << E.LinePatCount;
  for (std::int32_t p = 1; p <= std::min(E.LinePatCount, MaxLinePats); ++p)
    for (int v = 1; v <= LinePatValueCount; ++v) K << LinePatValue(E.LinePats[p], v);
  for (const TPenEntry& p : E.Pens) K << p.Color << p.Width << p.LineType;
  for (const TIni_MojiSyu& t : E.TextStyles) K << t.PenNo << t.FontName << t.Height << t.Width << t.Spacing;
  for (const TIni_Layer& l : E.Layers) K << l.Shown << l.Locked << l.Color << l.Width << l.LineType;
  const TGridRec& g = E.GridRec;
  K << g.Kind << g.MainShown << g.SubShown << g.PickDistance << g.Constant << g.CoordSystem << g.MainShape
    << g.MainMode << g.MainBaseX << g.MainBaseY << g.MainPitchX << g.MainPitchY << g.MainAngle << g.SubShape
    << g.SubMode << g.SubBaseX << g.SubBaseY << g.SubPitchX << g.SubPitchY << g.SubAngle;
}

void AddAreas(TKeyBytes& K, const TAry_CadCutArea& Areas) {
  K << Areas.size();
  for (const TCadCutArea& a : Areas)
    K << a.AreaId << a.Name << a.AreaW1 << a.AreaW2 << a.ScaleDen << a.Scale << a.Left << a.Bottom << a.Width
      << a.Height << a.AreaZ << a.OrgX << a.OrgY << a.AreaX3 << a.AreaY3 << a.Visible;
}

}  // namespace

// Compares bits, not values, as the key does: 0.0 and -0.0 count as different, which at worst
// refuses a reuse.
bool SameViewMapping(const TViewMapping& A, const TViewMapping& B) {
  return std::memcmp(A.World, B.World, sizeof A.World) == 0 && std::memcmp(A.Local, B.Local, sizeof A.Local) == 0 &&
         std::memcmp(&A.Scale, &B.Scale, sizeof A.Scale) == 0 && A.ReverseX == B.ReverseX && A.ReverseY == B.ReverseY;
}

// Returns an empty key when the paint is not a plain screen paint of the whole box. What changes
// by itself is kept apart: the drawing, then the marks with the selection, then everything else.
TOverviewKey OverviewPictureKeyParts(TQPaintBox& Box, const TDrawingPaintData& D, const TViewRecord& V1) {
  TCanvas& c = Box.GetCanvas();
  if (D.DrawMode != DrawMode::Screen || CommandMarksShown(D) || c.HasClipRegion()) return {};
  // The kept picture is drawn back at 0, 0, so a shifted origin would put it in the wrong place.
  const TCanvasPoint org = c.GetWindowOrg();
  if (org.X != 0 || org.Y != 0) return {};
  TKeyBytes k;
  // The drawing, by its count of changes.
  k << DrawingChangeCount();
  if (D.Elements) k.Array(*D.Elements);
  if (D.BlockRecs) k.Array(*D.BlockRecs);
  if (D.Hatchings) k.Array(*D.Hatchings);
  if (D.Blocks) k << static_cast<const void*>(D.Blocks->data()) << D.Blocks->size();
  if (D.AreaPolys) k << static_cast<const void*>(D.AreaPolys->data()) << D.AreaPolys->size();
  if (D.Pool) k << D.Pool->Count();
  if (D.Pictures)
    for (const TPicRec& p : *D.Pictures) k << p.Id << static_cast<const void*>(p.Picture.get());
  TOverviewKey key;
  key.Drawing = std::move(k.Bytes);
  // A moved-from string has no guaranteed content, so it is cleared before the next part is
  // gathered.
  k.Bytes.clear();
  // The records' marks (the selection among them), by place and value: the painters
  // read only their values, so a picture painted from the same marks looks the same
  // however often they were written meanwhile (a line drawn writes the marks of its
  // new record).
  if (D.Elements) AddMarks(k, *D.Elements);
  k << D.SelMany << D.SelOne << D.HasSelection;
  key.Marks = std::move(k.Bytes);
  k.Bytes.clear();
  // The marks of block records go into the rest, not into Marks, so a change in them rules out
  // reuse even where marks may differ.
  if (D.BlockRecs) AddMarks(k, *D.BlockRecs);
  // The tables and settings the painters read, whole.
  if (D.Areas) AddAreas(k, *D.Areas);
  if (D.DrawData) AddDrawData(k, *D.DrawData);
  if (D.Paper) k << D.Paper->Width << D.Paper->Height;
  AddSettings(k);
  // The window's state the screen marks read.
  k << D.SkipBackground << D.ShowGrid << D.WriteArea << D.OpeType << D.SubMode << D.MeasureKind;
  // The overview's view, its colour and the extents frame of view 1 it is tinted with.
  const TViewMapping& m = Box.Mapping();
  for (int i = 0; i < 4; ++i) k << m.World[i] << m.Local[i];
  k << m.Scale << m.ReverseX << m.ReverseY << Box.width() << Box.height() << Box.Color();
  k << V1.X1 << V1.Y1 << V1.X2 << V1.Y2;
  key.Rest = std::move(k.Bytes);
  return key;
}

std::string OverviewPictureKey(TQPaintBox& Box, const TDrawingPaintData& D, const TViewRecord& V1) {
  return OverviewPictureKeyParts(Box, D, V1).Whole();
}

bool TOverviewPicture::PutBack(TQPaintBox& Box, const std::string& PaintKey) {
  // The buffer must also hold the pixels the kept paint began with, since the result may depend on
  // them. The key is compared first, being the cheaper test.
  if (PaintKey.empty() || PaintKey != Key || Box.BackBuffer() != Before) return false;
  TCanvas& c = Box.GetCanvas();
  c.SetCopyMode(SRCCOPY);
  c.Draw(0, 0, After);
  // Leaves the canvas in the state the real paint left it in, for whatever draws next.
  c.PutBackState(State);
  ++Reused;
  return true;
}

void TOverviewPicture::Begin(TQPaintBox& Box, const std::string& PaintKey, const std::string& Marks,
                             const std::string& Rest) {
  PendingKey = PaintKey;
  PendingMarks = PaintKey.empty() ? std::string() : Marks;
  PendingRest = PaintKey.empty() ? std::string() : Rest;
  // The copy is deep because the paint that follows writes into this same buffer.
  if (!PaintKey.empty()) PendingBefore = Box.BackBuffer().copy();
}

void TOverviewPicture::Keep(TQPaintBox& Box, const TPaintOutcome& Outcome) {
  // A paint with failures may be incomplete, so nothing is kept from it, and the older picture
  // goes too.
  if (PendingKey.empty() || Outcome.Failures != 0) {
    Drop();
    return;
  }
  Key = std::move(PendingKey);
  MarksKey = std::move(PendingMarks);
  RestKey = std::move(PendingRest);
  Before = std::move(PendingBefore);
  After = Box.BackBuffer().copy();
  Box.GetCanvas().KeepState(State);
  // Uses up the pending key: a second Keep without a new Begin finds it empty and drops the
  // picture.
  PendingKey.clear();
}

// The drawing part is not compared, so a fit only means the picture can be a base; the caller
// still has to paint the differences over it.
bool TOverviewPicture::FitsBelow(const std::string& Marks, const std::string& Rest, bool MarksMayDiffer) const {
  if (Key.empty() || Rest.empty() || Rest != RestKey) return false;
  return MarksMayDiffer || Marks == MarksKey;
}

bool TOverviewPicture::StartsFrom(TQPaintBox& Box) const { return !Key.empty() && Box.BackBuffer() == Before; }

bool TOverviewPicture::PutBackBelow(TQPaintBox& Box, const std::string& Marks, const std::string& Rest,
                                    bool MarksMayDiffer) {
  if (!StartsFrom(Box) || !FitsBelow(Marks, Rest, MarksMayDiffer)) return false;
  TCanvas& c = Box.GetCanvas();
  c.SetCopyMode(SRCCOPY);
  c.Draw(0, 0, After);
  c.PutBackState(State);
  return true;
}

// Makes no test of its own, so the caller must already know that a picture is held and that it
// fits, as StartsFrom and FitsBelow tell.
void TOverviewPicture::PutBackKept(TQPaintBox& Box) {
  TCanvas& c = Box.GetCanvas();
  c.SetCopyMode(SRCCOPY);
  c.Draw(0, 0, After);
  c.PutBackState(State);
  ++Held;
}

// Before and RestKey stay as they were: the patched picture stands for a full paint from the same
// starting pixels under the same rest, so it may only follow a base that matched both.
void TOverviewPicture::KeepPatched(TQPaintBox& Box, const std::string& PaintKey, const std::string& Marks,
                                   const TPaintOutcome& Outcome) {
  if (PaintKey.empty() || Outcome.Failures != 0) {
    Drop();
    return;
  }
  Key = PaintKey;
  MarksKey = Marks;
  After = Box.BackBuffer().copy();
  Box.GetCanvas().KeepState(State);
  ++Patched;
}

// Like KeepPatched, but the caller hands over the finished image, which is moved in and spares a
// copy of the back buffer.
void TOverviewPicture::KeepPatchedImage(QImage Image, const TCanvas& Canvas, const std::string& PaintKey,
                                        const std::string& Marks, const TPaintOutcome& Outcome) {
  if (PaintKey.empty() || Outcome.Failures != 0) {
    Drop();
    return;
  }
  Key = PaintKey;
  MarksKey = Marks;
  After = std::move(Image);
  Canvas.KeepState(State);
  ++Patched;
  ++Followed;
}

// With Key empty, PutBack, StartsFrom and FitsBelow all refuse until a picture is kept again. The
// counters and the canvas state are left alone.
void TOverviewPicture::Drop() {
  Key.clear();
  PendingKey.clear();
  MarksKey.clear();
  PendingMarks.clear();
  RestKey.clear();
  PendingRest.clear();
  Before = PendingBefore = After = QImage();
}
