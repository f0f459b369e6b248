#pragma once
// A started program with one drawing window for the line and point commands: the
// drawing area shows (-50, -50)-(150, 100), layer 0 is shown, and the snap mask holds
// end points only unless a test sets another. Input reaches the running command either
// as scripted input records or as real mouse and key events on the drawing area.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "app/app_test_env.h"
#include "app/commands/cad_sub.h"
#include "app/panels/line_panels.h"
#include "app/panels/sub_panel_table.h"
#include "app/window/demo_drawing.h"
#include "app/window/snap/snap_types.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_loader.h"
#include "files/kvd_writer.h"
#include "model/entities/entity_extents.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kvtest {

class TDrawCommandTest : public TAppTest {
protected:
  void SetUp() override {
    TAppTest::SetUp();
    RegisterLinePanels();
    Start();
    ASSERT_EQ(Windows().size(), 1u);
    W = Windows()[0];
    Sub = Main->CadSub;
    ASSERT_TRUE(Sub && !Sub->NoActiveDrawing());
    // The window's layout has settled before the drawing area is zoomed: no growth is
    // pending and the area's picture has the area's size. No command changes the
    // window's size after this, so every picture of a test is of the one size.
    ASSERT_TRUE(WaitUntil([this] {
      return Main->size() == Main->size().expandedTo(Main->minimumSizeHint()) &&
             W->DrawArea->size() == W->DrawArea->BackBuffer().size();
    }));
    W->DrawData.LayerStates.fill(2);
    W->DrawData.Layers[0].Shown = true;
    W->DrawData.Layers[0].Locked = false;
    W->DrawData.GridRec.Kind = 1;
    W->InpData.LStyle = 1;
    W->InpData.PenNo = 1;
    W->InpData.LineWidth = 0.25;
    W->DrawArea->ZoomArea(-50, -50, 150, 100);
    Main->SnapMask = SnapBit(cStEP);
  }
  void TearDown() override {
    for (int n = 1; n <= SubPanelLast; ++n) RegisterSubPanelFactory(n, nullptr);
    TAppTest::TearDown();
  }

  TCadRec& AddLine(double X1, double Y1, double X2, double Y2) {
    TCadRec& r = W->Elements.Append();
    r.Kind = CadKind::Line;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.X1 = X1, r.Y1 = Y1, r.X2 = X2, r.Y2 = Y2;
    UpdateLineExtents(r);
    W->InvalidateElementIndex();
    return r;
  }

  // The drawing with an element of every kind (demo_drawing.h) read into the window as
  // a file is, zoomed to its extents.
  void OpenDemoDrawing() {
    TKvdDrawingStore s;
    FillDemoDrawing(s);
    const std::string path = Files.Path("demo.kvd");
    SaveKvdFile(path, s.Refs(false), TKvdSaveOptions{});
    TKvdLoadArgs args;
    args.Drawing = W->DrawingRefs();
    args.PaintBox = W->DrawArea;
    LoadKvdFile(path, args);
    W->InvalidateElementIndex();
    W->ZoomToExtents();
  }

  // The command of a mode button started as a click on it does.
  void StartMode(const char* Button, std::uint8_t SubMode = 0) {
    if (SubMode) Main->OpeSubMode = SubMode;
    Main->Sel_OpeBtn(Main->FindModeButton(Button));
  }

  // One scripted input record of the drawing area.
  void Send(std::int32_t Event, double X = 0, double Y = 0) {
    W->Input.View = 1;
    W->Input.Event = Event;
    W->Input.CurX = X;
    W->Input.CurY = Y;
    W->OpeItems[Main->OpeType]->DoInput();
  }
  void Move(double X, double Y) { Send(0, X, Y); }
  void Click(double X, double Y) {
    Send(0, X, Y);
    Send(1, X, Y);
  }
  void Key(int VirtualKey) { Send(OpeEvent::Key + VirtualKey, W->Input.CurX, W->Input.CurY); }

  // Real mouse events at the pixel of a world point (plus a pixel offset).
  QPoint PixelOf(double X, double Y, int DX = 0, int DY = 0) const {
    return {W->DrawArea->WorldToLocalX(X) + DX, W->DrawArea->WorldToLocalY(Y) + DY};
  }
  void MouseMoveTo(const QPoint& P) {
    QMouseEvent move(QEvent::MouseMove, QPointF(P), W->DrawArea->mapToGlobal(QPointF(P)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(W->DrawArea, &move);
  }
  void MouseClickAt(const QPoint& P, Qt::MouseButton Button = Qt::LeftButton) {
    MouseMoveTo(P);
    QTest::mouseClick(W->DrawArea, Button, Qt::NoModifier, P);
  }

  // Whether a status panel shows Text (the panels wrap their text in markup).
  bool StatusShows(int Panel, const std::string& Text) const {
    return Main->StatusTexts[std::size_t(Panel)].find(Text) != std::string::npos;
  }
  std::size_t Beeps() const { return SoundedBeeps().size(); }
  std::int32_t UndoSteps() const { return W->OpeUndo.UndoSteps(); }
  QImage BackBuffer() const { return W->DrawArea->BackBuffer().copy(); }

  TFCadMDI* W = nullptr;
  TFCadSub* Sub = nullptr;
};

}  // namespace kvtest
