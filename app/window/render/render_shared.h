#pragma once
// What the element renderer borrows for one call from the program (the main window
// owns them on the other platform): the display switches of the menus, the area clip
// button, the line-style helper, the scratch path and bitmap of the text painter, the
// per-area clip regions, the vertex buffers of the polyline painter and the printer's
// page geometry. One instance for the process, which the interface thread paints with;
// a thread painting a band of a picture (paint_bands.h) paints with a copy of its own,
// so that no scratch state is shared between threads. Tests reset it.

#include <QRegion>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry_types.h"
#include "platform/canvas_tools.h"
#include "graphics/big_bitmap.h"
#include "graphics/path_utils.h"
#include "graphics/style_line.h"

class TPicture;

// One node of a polyline run: world point and what it is.
struct TRunNode {
  double X = 0, Y = 0;
  std::int32_t Segment = 0;
  std::uint8_t Flag = 0;      // vertex flag (3 stored as 0)
  std::uint8_t Type = 0;      // 0 vertex, 1 incoming handle, 2 outgoing handle
  std::uint8_t Attr1 = 0, Attr2 = 0;
  std::int32_t Sel = 0;
};

struct TRenderShared {
  // Display switches of the menus: colours and widths 1 by pen, 2 by layer, 3 each
  // element's own setting.
  std::uint8_t DisplayColorMode = 3;
  std::uint8_t DisplayWidthMode = 3;
  bool ShowAuxLines = true;
  bool ShowThickLines = false;
  bool ClipLock = false;  // the area clip button

  TStyleLine StyleLine;
  // The shared pen pattern: dash lengths in pen widths, one huge value for solid.
  std::vector<double> PenPattern{2147483647.0};
  TPath Path;
  TBigBitmap TextBitmap;

  // Clip region per area number, built for one view's pixel mapping.
  struct TAreaClip {
    bool Valid = false;
    double Scale = 0, Left = 0, Top = 0;
    QRegion Region;
  };
  std::array<TAreaClip, 64> AreaClips;

  // Polyline run buffers, reused for every run.
  std::vector<TRunNode> Nodes, Vertices;
  std::int32_t NodeCount = 0, VertexCount = 0;
  bool HasCurves = false;

  // Scratch outlines of the fills, kept so that a fill allocates nothing.
  std::vector<TPoint2D> FillWorld;
  std::vector<TCanvasPoint> FillPixels;
  // The elements a partial paint visits, kept so that a paint allocates nothing.
  std::vector<std::int32_t> PaintHits;
  // The fast routes of the fills: outline points mapped to pixels in bulk, opaque
  // solid and hatch fills written straight into the image. Off, every outline point
  // takes the view mapping's own conversion and every fill takes the outline as the
  // clip and fills its bounds; the two routes give the same pixels.
  bool DirectFills = true;
  // A filled circle in a plain solid pen has its outline drawn again over the fill, in
  // the same pen on the same pixels, so the outline before the fill is left out. On,
  // both are drawn (the reference route the tests compare with).
  bool DrawCoveredOutlines = false;

  // How many threads a large screen paint is shared out to (paint_bands.h): 0 as
  // KIVADO_PAINT_THREADS says (without it, by the processors the program may run on),
  // 1 none but the caller's.
  std::int32_t PaintThreads = 0;
  // A drawing of fewer elements is painted on the caller's thread alone (tests lower it).
  std::int32_t BandMinElements = 20000;

  // Printer page geometry (mode 3): the physical offset of the printable area in
  // device pixels, the device resolution and the print scale in percent.
  double PrinterOffsetX = 0, PrinterOffsetY = 0;
  double PrinterDpi = 600;
  double PrinterScalePercent = 100;

  // The screen wallpaper picture, loaded on first use.
  std::shared_ptr<TPicture> Wallpaper;
  bool WallpaperTried = false;
};

// Gives To what a paint reads of From beside its scratch buffers (the display switches,
// the line style and pen pattern, the area clips built so far, the routes, the printer
// page and the wallpaper), so that a band painted with To looks as one painted with From.
void TakeRenderSettings(TRenderShared& To, const TRenderShared& From);

struct TPrinterPage;
// Takes the printer's page offset and resolution into the page geometry above.
void TakePrinterPage(TRenderShared& Shared, const TPrinterPage& Page);

namespace render_shared_detail {
// The calling thread's instance while there is one: on the interface thread the
// process's, null before the first use and after a reset; on a band's thread the
// band's copy while it paints.
extern thread_local TRenderShared* Current;
TRenderShared& Create();
}  // namespace render_shared_detail

// Asked once per element and more: the test for the existing instance is inline.
inline TRenderShared& RenderShared() {
  if (TRenderShared* shared = render_shared_detail::Current) return *shared;
  return render_shared_detail::Create();
}
// Back to the start-up state (tests).
void ResetRenderShared();
// While it lives, the calling thread paints with Own instead of the process's instance.
class TOwnRenderShared {
public:
  explicit TOwnRenderShared(TRenderShared& Own);
  ~TOwnRenderShared();
  TOwnRenderShared(const TOwnRenderShared&) = delete;
  TOwnRenderShared& operator=(const TOwnRenderShared&) = delete;

private:
  TRenderShared* Before;
};

// Grows the run buffers to hold at least N entries.
void EnsureNodeCapacity(std::int32_t N);
void EnsureVertexCapacity(std::int32_t N);
