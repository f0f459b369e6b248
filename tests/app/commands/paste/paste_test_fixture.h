/*
 * Drives the main window through a single drawing as a user would: positions are given in world
 * coordinates, turned into pixels by PixelOf and sent to W->DrawArea as mouse events. It also sets
 * all sixteen layers shown and gives added lines their handles.
 */
#pragma once
// The main window with one drawing for the placement tests: lines on a shown layer,
// clicks and drags by world position, the paste panel's controls.

#include <QComboBox>
#include <cmath>

#include "app/commands/line/draw_command_fixture.h"
#include "app/window/clipboard/clip_sets.h"
#include "model/entities/entity_builders.h"

namespace kvtest {

class TPasteTest : public TDrawCommandTest {
protected:
  void SetUp() override {
    TDrawCommandTest::SetUp();
    for (int n = 0; n < 16; ++n) W->DrawData.Layers[std::size_t(n)].Shown = true;
  }
  // The handle is the element count after the append, so the first line added to an empty drawing
  // gets 1. LastEntityId is set to the same number to keep the id counter level with it.
  TCadRec& Line(double X1, double Y1, double X2, double Y2) {
    TCadRec& r = AddLine(X1, Y1, X2, Y2);
    r.Handle = std::uint32_t(W->Elements.Count());
    W->Ids.LastEntityId = std::int32_t(r.Handle);
    return r;
  }
  void ClickAtWorld(double X, double Y, Qt::KeyboardModifiers M = Qt::NoModifier) {
    const QPoint p = PixelOf(X, Y);
    MouseMoveTo(p);
    QTest::mouseClick(W->DrawArea, Qt::LeftButton, M, p);
  }
  void DragWorld(double X1, double Y1, double X2, double Y2, Qt::KeyboardModifiers M) {
    const QPoint from = PixelOf(X1, Y1), to = PixelOf(X2, Y2);
    MouseMoveTo(from);
    QTest::mousePress(W->DrawArea, Qt::LeftButton, M, from);
    // Six moves with the left button held; at i = 6 the point is exactly the release point.
    for (int i = 1; i <= 6; ++i) {
      const QPoint p = from + (to - from) * i / 6;
      QMouseEvent move(QEvent::MouseMove, QPointF(p), W->DrawArea->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::LeftButton, M);
      QApplication::sendEvent(W->DrawArea, &move);
    }
    QTest::mouseRelease(W->DrawArea, Qt::LeftButton, M, to);
  }
  QComboBox* Combo(const char* Name) const { return qobject_cast<QComboBox*>(Sub->PanelControl(0, Name)); }
  double Pixel() const { return W->DrawArea->Scale(); }
  const TClipSets& Sets() const { return Main->ClipSets; }
};

}  // namespace kvtest
