// Selection values, the selectability test and the selection redraws.
#include "app/window/selection/selection_states.h"

#include <algorithm>

#include "app/window/snap/snap_shared.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "platform/canvas.h"

// Applies the same layer and class rules as IsRecSelectable, but reads the strict switch from the
// global settings and also refuses records whose line is not shown. Texts and inserts skip that
// line test.
bool IsSelectableRec(const TSnapDrawing& D, const TCadAttr& Attr, std::uint8_t Kind) {
  if (!AreaShown(D, Attr.ParentNo) || !D.DrawData) return false;
  if (Kind != CadKind::Text && Kind != CadKind::Insert && !IsRecLineShown(D, Attr)) return false;
  const TIni_Layer& layer = D.DrawData->Layers[Attr.Layer];
  const std::uint8_t state = D.DrawData->LayerStates[Kind == CadKind::Text ? LayerStateTexts : LayerStateVectors];
  // With the switch on, a hidden layer or class state 3 refuses the record; with it off, both
  // still pass as long as the layer is unlocked.
  if (DrawingSettings.HiddenLayerUnselectable) return layer.Shown && !layer.Locked && state == 2;
  return !layer.Locked && (state == 2 || state == 3);
}

void ClearSelectFlags(std::int32_t Count, TAry_CadRec& Elements, std::int32_t BlockCount, TAry_CadRec& BlockRecs) {
  // Only marks that are set are written: a write moves the marks' count, which tells
  // kept pictures of the drawing that the marks changed.
  for (std::int32_t i = 1; i <= std::min(Count, Elements.Count()); ++i)
    if (Elements[i].Attr.Tag != 0) Elements[i].Attr.Tag = 0;
  for (std::int32_t i = 1; i <= std::min(BlockCount, BlockRecs.Count()); ++i)
    if (BlockRecs[i].Attr.Tag != 0) BlockRecs[i].Attr.Tag = 0;
}

void ClearArraySelection(std::int32_t Count, TAry_CadRec& Recs) {
  for (std::int32_t i = 1; i <= std::min(Count, Recs.Count()); ++i)
    if (Recs[i].Attr.Tag != 0) Recs[i].Attr.Tag = 0;
}

// KeepArea chooses which side is cleared. With Area 3, true clears every record outside area 3,
// and false clears those inside it.
void ClearSelectByArea(bool KeepArea, std::uint8_t Area, std::int32_t Count, TAry_CadRec& Recs) {
  for (std::int32_t i = 1; i <= std::min(Count, Recs.Count()); ++i)
    if ((Recs[i].Attr.ParentNo != Area) == KeepArea) Recs[i].Attr.Tag = 0;
}

namespace {

// A WriteArea of -1 lets records of every area through.
bool InWriteArea(const TSnapDrawing& D, const TCadRec& R) {
  return D.WriteArea == -1 || R.Attr.ParentNo == D.WriteArea;
}

}  // namespace

// Changes records marked OldValue to NewValue if they pass the filters, then reports 1 when
// exactly one record is marked and it is an image, otherwise 0. D.Elements must not be null.
std::uint8_t SelectLike(const TSnapDrawing& D, bool FilterSelectable, bool NeedLine, std::int32_t OldValue,
                        std::int32_t NewValue) {
  std::int32_t n = 0, pictures = 0;
  TAry_CadRec& e = *D.Elements;
  for (std::int32_t i = 1; i <= e.Count(); ++i) {
    TCadRec& r = e[i];
    if (r.Attr.Tag == OldValue && (!NeedLine || r.Attr.LStyle != LineStyle::Invisible) && InWriteArea(D, r) &&
        (!FilterSelectable || IsSelectableRec(D, r.Attr, r.Kind)))
      r.Attr.Tag = NewValue;
    // Counted after the change above and without the filters, so marks that were already set, in
    // any area, take part. One new image mark beside an older marked line gives 0.
    if (r.Attr.Tag != 0) {
      ++n;
      pictures += r.Kind == CadKind::Image;
    }
  }
  return n == 1 && pictures == 1 ? 1 : 0;
}

// Swaps the two values in the write area and clears every mark outside it. With 1 and 0, marked
// records lose their mark freely, but unmarked ones gain it only if selectable. Each record takes
// one branch at most, so a swapped value is not swapped back; other values stay as they are.
void InvertSelection(const TSnapDrawing& D, std::int32_t ValueA, std::int32_t ValueB) {
  TAry_CadRec& e = *D.Elements;
  for (std::int32_t i = 1; i <= e.Count(); ++i) {
    TCadRec& r = e[i];
    if (!InWriteArea(D, r)) {
      r.Attr.Tag = 0;
    } else if (r.Attr.Tag == ValueA) {
      r.Attr.Tag = ValueB;
    } else if (r.Attr.Tag == ValueB && IsSelectableRec(D, r.Attr, r.Kind)) {
      r.Attr.Tag = ValueA;
    }
  }
}

// Only positive marks count, so a record holding a negated mark is not seen as selected here.
bool HasSelection(const TAry_CadRec& Elements) {
  for (std::int32_t i = 1; i <= Elements.Count(); ++i)
    if (Elements[i].Attr.Tag > 0) return true;
  return false;
}

bool HasSingleSelection(const TAry_CadRec& Elements) {
  int n = 0;
  // Stops at the second marked record, since the answer is then settled.
  for (std::int32_t i = 1; i <= Elements.Count() && n < 2; ++i) n += Elements[i].Attr.Tag > 0;
  return n == 1;
}

TCadBox CalcSelectionBox(const TSnapDrawing& D, const std::vector<std::int32_t>& Values) {
  // Used when the caller gives no values. Both signs are listed, so a record counts whether or not
  // its mark is negated; 0 is absent, so unmarked records stay out.
  static const TMarkList standard = {-1, -2, -3, -11, -12, -20, -21, -22, 1, 2, 3, 11, 12, 20, 21, 22};
  TCadBox box;
  GetSelExtents(5, *D.View, *D.Elements, *D.Pool, *D.Areas, Values.empty() ? standard : TMarkList(Values), box);
  return box;
}

TPoint2D BoxCenter(double X1, double Y1, double X2, double Y2) { return {(X1 + X2) / 2, (Y1 + Y2) / 2}; }

void EndSelectionDraw(TCanvas& Canvas) { Canvas.ReleaseDevice(); }

namespace {

void Draw(const TCadRec& R, const TSelectionCanvas& C) {
  DrawCadRec(false, DrawMode::Screen, C.SelOne, R, *C.Source, *C.View, *C.Canvas);
}

}  // namespace

// Draws each marked record under its negated mark, 1 as -1, and puts the mark back at once, so the
// selection is the same afterwards.
void DrawSelectedAsNormal(std::int32_t Count, TAry_CadRec& Elements, const TSelectionCanvas& C) {
  for (std::int32_t i = 1; i <= std::min(Count, Elements.Count()); ++i) {
    TCadRec& r = Elements[i];
    const std::int32_t v = r.Attr.Tag;
    if (v == 0) continue;
    r.Attr.Tag = -v;
    Draw(r, C);
    r.Attr.Tag = v;
  }
  EndSelectionDraw(*C.Canvas);
}

// Works in two full passes: first every marked record is drawn solid with mark 2, then each is
// unmarked and drawn in its own style. Finishing the first pass beforehand keeps a solid drawing
// from covering a neighbour already redrawn.
void DeselectAndRedraw(std::int32_t Count, TAry_CadRec& Elements, const TSelectionCanvas& C) {
  Count = std::min(Count, Elements.Count());
  for (std::int32_t i = 1; i <= Count; ++i) {
    TCadRec& r = Elements[i];
    if (r.Attr.Tag == 0) continue;
    // The second pass finds its records by their nonzero mark, so this value has to stay set until
    // then.
    r.Attr.Tag = 2;
    const std::uint16_t style = r.Attr.LStyle;
    r.Attr.LStyle = LineStyle::Solid;
    Draw(r, C);
    r.Attr.LStyle = style;
  }
  for (std::int32_t i = 1; i <= Count; ++i) {
    TCadRec& r = Elements[i];
    if (r.Attr.Tag == 0) continue;
    r.Attr.Tag = 0;
    Draw(r, C);
  }
  EndSelectionDraw(*C.Canvas);
}

// Does both drawings of a record back to back, so a later record's solid drawing can cross one
// already redrawn. EndSelectionDraw is left to the caller.
void ClearValueAndRedraw(std::int32_t Value, std::int32_t Count, TAry_CadRec& Elements, const TSelectionCanvas& C) {
  for (std::int32_t i = 1; i <= std::min(Count, Elements.Count()); ++i) {
    TCadRec& r = Elements[i];
    if (r.Attr.Tag != Value) continue;
    // The real line style is held here while the record is drawn solid, and must be restored
    // before the second drawing.
    const std::uint16_t style = r.Attr.LStyle;
    r.Attr.Tag = 2;
    r.Attr.LStyle = LineStyle::Solid;
    Draw(r, C);
    r.Attr.Tag = 0;
    r.Attr.LStyle = style;
    Draw(r, C);
  }
}
