// The preview updates the input handlers share. Each compares the shape it is given
// with the stored one first: a move that changes nothing the preview shows draws
// nothing at all. Only then is the preview hidden, the state changed and the preview
// shown again, so that the XOR pixels on the screen always match the stored shapes.
#include "app/commands/cad_sub.h"
#include "app/commands/preview/snap_marks.h"
#include "app/window/cad_mdi.h"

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

void TFCadSub::PreviewFollowHit(const TXorShape& Shape, const TCommandSnap& Snap, std::uint8_t KeyStep,
                                THitTest Test) {
  if (Shape == CursorShape && !MarkKindChanged(*this)) return;
  bool sameElement = false;
  if (Test == THitTest::Entry0) sameElement = Step != KeyStep && Snap.HitList[0] == Work.HitList[0];
  else if (Test == THitTest::WholeList) sameElement = Step != KeyStep && Snap.HitList == Work.HitList;
  if (!Snap.Snapped() || sameElement) {
    // Nothing new to follow: the preview is withdrawn once and stays so.
    if (Work.PreviewHidden || sameElement) {
      Work.PreviewHidden = true;
      return;
    }
    Hide(*this);
    CursorShape = TXorShape();
    Work.PreviewHits.fill(0);
    SnapHits.Clear();
    Work.HitRowCount = Snap.HitRowCount();
    Work.PreviewHidden = true;
    return;
  }
  Hide(*this);
  Work.PreviewHidden = false;
  CursorShape = Shape;
  CopyPreviewHits(Work, Snap);
  SnapHits = Snap.Hits;
  Work.HitRowCount = Snap.HitRowCount();
  Show(*this);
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

void TFCadSub::PreviewCursorMark(const TXorShape& Shape, const TCommandSnap& Snap) {
  UpdateMark(*this, Shape, Snap, false);
}

void TFCadSub::PreviewMarkWithHits(const TXorShape& Shape, const TCommandSnap& Snap) {
  UpdateMark(*this, Shape, Snap, true);
}

void TFCadSub::PreviewRubberLine(const TXorShape& Shape, bool HiddenTest) {
  if (Shape == PreviewShape && !ShownMarkKindChanged(*this) && !(HiddenTest && Work.PreviewHidden)) return;
  Hide(*this);
  PreviewShape = Shape;
  Show(*this);
}

void TFCadSub::PreviewRubberPair(const TXorShape& B, const TXorShape& C, bool HiddenTest) {
  if (B == PreviewShape && C == PreviewShape2 && !ShownMarkKindChanged(*this) && !(HiddenTest && Work.PreviewHidden))
    return;
  Hide(*this);
  PreviewShape = B;
  PreviewShape2 = C;
  Show(*this);
}

void TFCadSub::PreviewAnchor(const TPoint2D& Anchor) {
  if (Anchor.X == Work.DragRect.X && Anchor.Y == Work.DragRect.Y) return;
  Hide(*this);
  Work.DragRect = Anchor;
  Show(*this);
}

void TFCadSub::PreviewMarkAndRubberLine(const TXorShape& Mark, const TCommandSnap& Snap, const TXorShape& Band) {
  // What the cursor mark and then the rubber band (with its hidden test) would do one
  // after the other, in one hide and one show: a free point always redraws, as the
  // rubber band's hidden test asks.
  const bool same = Mark == CursorShape && Band == PreviewShape && !MarkKindChanged(*this);
  if (same && Snap.Snapped() && !Work.PreviewHidden) return;
  Hide(*this);
  if (Snap.Snapped()) {
    CursorShape = Mark;
    SnapHits = Snap.Hits;
  } else {
    CursorShape = TXorShape();
    SnapHits.Clear();
  }
  Work.PreviewHidden = !Snap.Snapped();
  PreviewShape = Band;
  Show(*this);
}
