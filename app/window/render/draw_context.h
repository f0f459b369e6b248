#pragma once
// The per-call state of the element renderer, which the painters of the element kinds
// read and write, and the pen and colour routines they share.

#include <QRegion>
#include <array>
#include <cstdint>
#include <vector>

#include "app/window/render/element_renderer.h"
#include "app/window/render/render_shared.h"
#include "foundation/geometry_types.h"
#include "model/environment/main_settings.h"
#include "model/geometry/rect2d.h"
#include "platform/canvas_tools.h"

class TCanvas;
class TPaintBoxView;

// Screen colour indexes of the settings.
namespace ScreenColor {
constexpr int Background = 0;      // "背景色"
constexpr int DotGrid = 1;         // "点グリッド色"
constexpr int Paper = 2;           // "用紙範囲色"
constexpr int PaperDrawing = 3;    // "用紙作図範囲色"
constexpr int AreaFrame = 4;       // "エリア枠色"
constexpr int Selected = 6;        // "選択済要素色"
constexpr int Dimension = 9;       // "寸法要素色"
constexpr int LineGrid = 10;       // "線グリッド色"
constexpr int PlusGrid = 11;       // "＋グリッド色"
constexpr int ToggleMark = 14;     // "■トグルマーク色"
constexpr int MoveBase = 16;       // "移動基点"
constexpr int PaperShadow = 21;    // "用紙影色"
constexpr int DotSubGrid = 23;     // "点サブグリッド色"
constexpr int LineSubGrid = 24;    // "線サブグリッド色"
constexpr int PlusSubGrid = 25;    // "＋サブグリッド色"
constexpr int BezierHandle = 26;   // "ベジェハンドル色"
constexpr int DataBase = 27;       // "データ基点"
constexpr int AreaBase = 28;       // "エリア基点"
constexpr int PrintRange = 29;     // "印刷作図範囲"
}  // namespace ScreenColor

inline std::int32_t ScreenColour(int Index) { return ScreenSettings.Colors[std::size_t(Index)]; }
inline std::int32_t BackgroundColour() { return ScreenColour(ScreenColor::Background) & 0xFFFFFF; }
// Every bit of the 24-bit colour flipped.
inline std::int32_t InvertColour(std::int32_t C) { return ~C & 0xFFFFFF; }

// The solid shared pen pattern.
constexpr double SolidPatternValue = 2147483647.0;

// The environment of a source without one: every table empty, every state default.
const TDrawData& EmptyDrawData();

// The caller's arguments come first.
struct TDrawContext : TDrawArgs {
  explicit TDrawContext(const TCadRec& R) : Record(&R) {}

  TRenderShared* Shared = nullptr;

  // The record drawn: the caller's own, not a copy (a redraw makes a context per
  // record, and copying each record was a large share of its time). Painting never
  // changes it; a painter that draws it with other values points this at its own copy.
  const TCadRec* Record;
  const TCadRec& Rec() const { return *Record; }
  std::int32_t LType = 0;           // effective line type
  std::int32_t RecordLType = 0;     // the record's resolved line type, before the pen's changes
  double OffX = 0, OffY = 0;        // page offset plus area origin
  double PageOffX = 0, PageOffY = 0;
  std::int32_t FillCol1 = 0, FillCol2 = 0;
  bool ColorFixed = false;

  // Pen state.
  bool PenCreated = false;
  TCanvasPen PrevPen;
  bool PatternFlag = false;
  bool SolidFlag = false;
  std::array<std::int32_t, 11> Dash{};  // pixel lengths of a line pattern
  std::int32_t DashTotal = 0;
  std::int32_t PenWidth = 1;

  // Area clipping in force, with the area's outline and rectangle.
  // The outline's first six points stay with the drawing's areas (zeros when it has no
  // outline for the area); only set with AreaClipped. A pointer, not a copy: every
  // element's context would clear the copy, mostly for nothing.
  static constexpr std::size_t AreaPolyPoints = 6;
  bool AreaClipped = false;
  // The canvas's clip before the area's was laid over it (a band's or a partial
  // repaint's), given back after the element.
  bool ClippedBefore = false;
  QRegion ClipBefore;
  const TPoint2D* AreaPoly = nullptr;
  double AreaMinX = 0, AreaMinY = 0, AreaMaxX = 0, AreaMaxY = 0;

  // The drawing's environment, or an empty one when the source has none. Asked many
  // times per element, so inline.
  const TDrawData& Env() const { return Source && Source->DrawData ? *Source->DrawData : EmptyDrawData(); }
  bool OnScreen() const { return Mode == DrawMode::Screen; }
  bool XorMode() const;
  // The visible world rectangle, asked of the view once per call.
  double ViewMinX() const { return View(0); }
  double ViewMinY() const { return View(1); }
  double ViewMaxX() const { return View(2); }
  double ViewMaxY() const { return View(3); }
  double View(int Index) const {
    if (!ViewKnown) LoadView();
    return ViewRect[Index];
  }
  // The view rectangle taken already (as TViewMapping::World).
  void KnowView(const double (&World)[4]) const {
    for (int i = 0; i < 4; ++i) ViewRect[i] = World[i];
    ViewKnown = true;
  }
  bool InView(double X, double Y) const;
  bool InAreaRect(double X, double Y) const;
  // Area clipping asked for by the button (not only applied).
  bool AreaClipAsked() const;

private:
  void LoadView() const;
  mutable bool ViewKnown = false;
  mutable double ViewRect[4] = {0, 0, 0, 0};
};

// Algorithm of the line type: resolves by-pen, by-layer and by-block types; with
// SetStyle the canvas pen style follows.
void ResolveLineType(TDrawContext& C, bool SetStyle);
// The record's line type (RecordLType and LType, without the canvas style) and pen width
// (PenWidth, given to the canvas and the style line), once per element: BeginElementPen
// starts from them.
void TakeElementLineTypeAndWidth(TDrawContext& C);
void SetElementColors(TDrawContext& C, std::int32_t SelValue);
void BeginElementPen(TDrawContext& C);
void EndElementPen(TDrawContext& C);
// Auxiliary lines in pictures and on the clipboard only by the output switch, on the
// screen by the menu switch, never on paper; line type 0 in pictures and on the
// clipboard only by the hidden-line output switch. Inline: every element asks.
inline bool IsAuxLineHidden(const TDrawContext& C) {
  if (C.Mode == DrawMode::Picture || C.Mode == DrawMode::Clipboard) return !DrawingSettings.DxfAuxLineOutput;
  if (C.Mode == DrawMode::Screen) return !C.Shared->ShowAuxLines;
  return true;
}
inline bool IsLineHidden(const TDrawContext& C) {
  if (C.Mode == DrawMode::Picture || C.Mode == DrawMode::Clipboard)
    return C.LType == 0 && !DrawingSettings.HiddenAttrOutput;
  return C.LType == 0;
}
// The element colour by the display colour mode (pen, layer or own); Known false when
// the mode leaves the colours untouched.
std::int32_t ElementColour(const TDrawContext& C, bool& Known);
std::int32_t PenColourOf(const TDrawContext& C);
std::int32_t LayerColourOf(const TDrawContext& C);

// Draws what Draw issues on the canvas as lines: directly, or, with the pattern flag,
// recorded as a path, flattened and stroked with the shared pen pattern.
template <class F>
void StrokeShape(TDrawContext& C, F Draw);
void StrokeRecordedPath(TDrawContext& C);
void BeginShapePath(TDrawContext& C);

// The axis-parallel bounds of the record's turned box moved by the offsets, as the
// culling tests them; an unturned box takes no sine and cosine.
void ElementViewBounds(const TCadBox& Box, double OffX, double OffY, TRect2D& R);
// The culling's test: the bounds of the box moved by the context's offsets miss the
// view, as ElementViewBounds and RectTouchesRect decide it.
bool BoxOutOfView(const TDrawContext& C, const TCadBox& Box);
// One cell of the insert C paints, its block's content placed there with the box Placed
// (in the coordinates the placed content is drawn in): on the screen, a cell out of view
// is left out and one under 8 x 8 pixels is drawn as its box, in the insert's pen, as
// a small insert is. True when the cell's content is not to be drawn.
bool InsertCellDrawnAsBox(TDrawContext& C, const TCadBox& Placed);

// Painters of the element kinds.
void PaintPoint(TDrawContext& C, double OffX, double OffY);
void PaintLineRectOval(TDrawContext& C, double OffX, double OffY);
void PaintCircleArc(TDrawContext& C, double OffX, double OffY);
void PaintPolyline(TDrawContext& C, double OffX, double OffY);
void PaintText(TDrawContext& C, double OffX, double OffY);
void PaintBlockInsert(TDrawContext& C, double OffX, double OffY);
void PaintPicture(TDrawContext& C, double OffX, double OffY);

// The fill of a closed shape whose outline is already the canvas clip; R the shape's
// bounds in pixels (right and bottom exclusive).
void FillArea(TDrawContext& C, const TCanvasRect& R);
// The fill of the closed pixel outline written straight into the canvas's image, for
// the opaque solid and hatch fills that allow it; false, with nothing drawn, for the
// others, which take the outline as the clip and FillArea.
bool FillAreaDirect(TDrawContext& C, const TCanvasPoint* Outline, std::size_t Count);
// Keeps the canvas clip of the caller and restores it on leaving.
class TClipKeeper {
public:
  explicit TClipKeeper(TCanvas& Canvas);
  ~TClipKeeper();
  TClipKeeper(const TClipKeeper&) = delete;
  TClipKeeper& operator=(const TClipKeeper&) = delete;

private:
  TCanvas& Canvas;
  bool Had = false;
  QRegion Region;
};

template <class F>
void StrokeShape(TDrawContext& C, F Draw) {
  if (!C.PatternFlag) {
    Draw();
    return;
  }
  BeginShapePath(C);
  Draw();
  StrokeRecordedPath(C);
}
