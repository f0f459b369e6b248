// The preview updates the input handlers share. Each compares the shape it is given
// with the stored one first: a move that changes nothing the preview shows draws
// nothing at all. Only then is the preview hidden, the state changed and the preview
// shown again, so that the XOR pixels on the screen always match the stored shapes.
#include "app/commands/preview/preview_host.h"

#include "app/commands/cad_sub.h"
#include "app/commands/preview/snap_marks.h"
#include "app/window/cad_mdi.h"
#include "components/view/qpaint_box.h"
#include "platform/cursors.h"

namespace {

void Hide(TFCadSub& Host) {
  if (Host.CurrentDrawing) Host.CurrentDrawing->SetXorPreview(1, XorMode::Hide);
}
void Show(TFCadSub& Host) {
  if (Host.CurrentDrawing) Host.CurrentDrawing->SetXorPreview(1, XorMode::Show);
}

// The shown mark is of another snap kind than the stored one: it must be drawn again
// even when the shapes are equal.
bool MarkKindChanged(const TFCadSub& Host) { return Host.XorShown && Host.SnapKind != Host.ShownSnapKind; }

// For a redraw of the same rubber-band shapes: a new snap kind changes the screen only
// where the preview shows a mark (the tangent circles' preview, following every move
// over the drawing, shows none).
bool ShownMarkKindChanged(const TFCadSub& Host) {
  return MarkKindChanged(Host) && PreviewDrawsSnapMark(Host.Main.OpeType, Host.Main.OpeSubMode, Host.Step);
}

void CopyPreviewHits(TCommandWork& W, const TCommandSnap& Snap) {
  for (std::size_t i = 0; i < W.PreviewHits.size(); ++i) W.PreviewHits[i] = Snap.HitList[i];
}

}  // namespace

void TPreviewHost::PreviewFollowHit(const TXorShape& Shape, const TCommandSnap& Snap, std::uint8_t KeyStep,
                                    THitTest Test) {
  TCommandWork& w = Host.Work;
  if (Shape == Host.CursorShape && !MarkKindChanged(Host)) return;
  bool sameElement = false;
  if (Test == THitTest::Entry0) sameElement = Host.Step != KeyStep && Snap.HitList[0] == w.HitList[0];
  else if (Test == THitTest::WholeList) sameElement = Host.Step != KeyStep && Snap.HitList == w.HitList;
  if (!Snap.Snapped() || sameElement) {
    // Nothing new to follow: the preview is withdrawn once and stays so.
    if (w.PreviewHidden || sameElement) {
      w.PreviewHidden = true;
      return;
    }
    Hide(Host);
    Host.CursorShape = TXorShape();
    w.PreviewHits.fill(0);
    Host.SnapHits.Clear();
    w.HitRowCount = Snap.HitRowCount();
    w.PreviewHidden = true;
    return;
  }
  Hide(Host);
  w.PreviewHidden = false;
  Host.CursorShape = Shape;
  CopyPreviewHits(w, Snap);
  Host.SnapHits = Snap.Hits;
  w.HitRowCount = Snap.HitRowCount();
  Show(Host);
}

namespace {
// Variants B and D: the mark follows what is snapped and is withdrawn once when
// nothing is; D also keeps the hit excerpt and the hit-row count.
void UpdateMark(TFCadSub& Host, const TXorShape& Shape, const TCommandSnap& Snap, bool WithHits) {
  TCommandWork& w = Host.Work;
  if (Shape == Host.CursorShape && !MarkKindChanged(Host)) return;
  if (Snap.Snapped()) {
    Hide(Host);
    w.PreviewHidden = false;
    Host.CursorShape = Shape;
    Host.SnapHits = Snap.Hits;
    if (WithHits) {
      CopyPreviewHits(w, Snap);
      w.HitRowCount = Snap.HitRowCount();
    }
    Show(Host);
    return;
  }
  if (!w.PreviewHidden) {
    Hide(Host);
    Host.CursorShape = TXorShape();
    Host.SnapHits.Clear();
    if (WithHits) {
      w.PreviewHits.fill(0);
      w.HitRowCount = 0;
    }
  }
  w.PreviewHidden = true;
}
}  // namespace

void TPreviewHost::PreviewCursorMark(const TXorShape& Shape, const TCommandSnap& Snap) {
  UpdateMark(Host, Shape, Snap, false);
}

void TPreviewHost::PreviewMarkWithHits(const TXorShape& Shape, const TCommandSnap& Snap) {
  UpdateMark(Host, Shape, Snap, true);
}

void TPreviewHost::PreviewRubberLine(const TXorShape& Shape, bool HiddenTest) {
  if (Shape == Host.PreviewShape && !ShownMarkKindChanged(Host) && !(HiddenTest && Host.Work.PreviewHidden)) return;
  Hide(Host);
  Host.PreviewShape = Shape;
  Show(Host);
}

void TPreviewHost::PreviewRubberPair(const TXorShape& B, const TXorShape& C, bool HiddenTest) {
  if (B == Host.PreviewShape && C == Host.PreviewShape2 && !ShownMarkKindChanged(Host) &&
      !(HiddenTest && Host.Work.PreviewHidden))
    return;
  Hide(Host);
  Host.PreviewShape = B;
  Host.PreviewShape2 = C;
  Show(Host);
}

void TPreviewHost::PreviewAnchor(const TPoint2D& Anchor) {
  TCommandWork& w = Host.Work;
  if (Anchor.X == w.DragRect.X && Anchor.Y == w.DragRect.Y) return;
  Hide(Host);
  w.DragRect = Anchor;
  Show(Host);
}

void TPreviewHost::PreviewMarkAndRubberLine(const TXorShape& Mark, const TCommandSnap& Snap, const TXorShape& Band) {
  // What the cursor mark and then the rubber band (with its hidden test) would do one
  // after the other, in one hide and one show: a free point always redraws, as the
  // rubber band's hidden test asks.
  const bool same = Mark == Host.CursorShape && Band == Host.PreviewShape && !MarkKindChanged(Host);
  if (same && Snap.Snapped() && !Host.Work.PreviewHidden) return;
  Hide(Host);
  if (Snap.Snapped()) {
    Host.CursorShape = Mark;
    Host.SnapHits = Snap.Hits;
  } else {
    Host.CursorShape = TXorShape();
    Host.SnapHits.Clear();
  }
  Host.Work.PreviewHidden = !Snap.Snapped();
  Host.PreviewShape = Band;
  Show(Host);
}

void TPreviewHost::SetDrawCursor(int Cursor) {
  // Most mouse moves ask for the cursor the area already shows; giving it again would
  // cost the window system a cursor change at every move.
  TFCadMDI* d = Host.CurrentDrawing;
  if (d && d->DrawArea && WidgetCursorId(d->DrawArea) != Cursor) SetWidgetCursor(d->DrawArea, Cursor);
}
