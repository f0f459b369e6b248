/*
 * Keeps one render state object for the process and a pointer per thread that decides which object
 * RenderShared() hands out. A thread without a pointer goes through Create, which builds the
 * process object on first need and remembers its address; later calls read the pointer alone.
 * TOwnRenderShared swaps that pointer for its lifetime, and the capacity functions follow it, so
 * they grow the buffers of the object the calling thread is using.
 */
#include "app/window/render/render_shared.h"

#include "app/window/render/arc_stamp.h"
#include "foundation/tolerance.h"
#include "platform/picture.h"
#include "platform/printer_page.h"

namespace {
std::unique_ptr<TRenderShared>& Instance() {
  static std::unique_ptr<TRenderShared> shared;
  return shared;
}

// Raises the vector's size, not just its reserve, and never shrinks it. Growing can move the
// storage, so pointers into the buffer must be taken again afterwards.
void Grow(std::vector<TRunNode>& Buffer, std::int32_t N) {
  if (N <= static_cast<std::int32_t>(Buffer.size())) return;
  Buffer.resize(static_cast<std::size_t>(GrowCapacity(N)));
}
}  // namespace

thread_local TRenderShared* render_shared_detail::Current = nullptr;

TRenderShared& render_shared_detail::Create() {
  if (!Instance()) Instance() = std::make_unique<TRenderShared>();
  Current = Instance().get();
  return *Current;
}

void ResetRenderShared() {
  // Only the calling thread's pointer is cleared, so no other thread may still be using the
  // process object.
  render_shared_detail::Current = nullptr;
  Instance().reset();
  ClearArcStamps();
}

// Own must outlive this guard. The previous pointer is put back on destruction, so guards can nest
// as long as they end in reverse order.
TOwnRenderShared::TOwnRenderShared(TRenderShared& Own) : Before(render_shared_detail::Current) {
  render_shared_detail::Current = &Own;
}

TOwnRenderShared::~TOwnRenderShared() { render_shared_detail::Current = Before; }

void EnsureNodeCapacity(std::int32_t N) { Grow(RenderShared().Nodes, N); }
void EnsureVertexCapacity(std::int32_t N) { Grow(RenderShared().Vertices, N); }

void TakeRenderSettings(TRenderShared& To, const TRenderShared& From) {
  To.DisplayColorMode = From.DisplayColorMode;
  To.DisplayWidthMode = From.DisplayWidthMode;
  To.ShowAuxLines = From.ShowAuxLines;
  To.ShowThickLines = From.ShowThickLines;
  To.ClipLock = From.ClipLock;
  To.StyleLine = From.StyleLine;
  To.PenPattern = From.PenPattern;
  To.AreaClips = From.AreaClips;
  To.DirectFills = From.DirectFills;
  To.DrawCoveredOutlines = From.DrawCoveredOutlines;
  To.PaintThreads = From.PaintThreads;
  To.BandMinElements = From.BandMinElements;
  To.PrinterOffsetX = From.PrinterOffsetX;
  To.PrinterOffsetY = From.PrinterOffsetY;
  To.PrinterDpi = From.PrinterDpi;
  To.PrinterScalePercent = From.PrinterScalePercent;
  // Copies the pointer, so both objects share one picture.
  To.Wallpaper = From.Wallpaper;
  To.WallpaperTried = From.WallpaperTried;
}

void TakePrinterPage(TRenderShared& Shared, const TPrinterPage& Page) {
  Shared.PrinterOffsetX = Page.OffsetX;
  Shared.PrinterOffsetY = Page.OffsetY;
  // The page offset is turned into millimetres by the horizontal resolution alone.
  if (Page.DpiX > 0) Shared.PrinterDpi = Page.DpiX;
}
