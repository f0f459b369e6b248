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

void Grow(std::vector<TRunNode>& Buffer, std::int32_t N) {
  if (N <= static_cast<std::int32_t>(Buffer.size())) return;
  Buffer.resize(static_cast<std::size_t>(GrowCapacity(N)));
}
}  // namespace

TRenderShared* render_shared_detail::Current = nullptr;

TRenderShared& render_shared_detail::Create() {
  if (!Instance()) Instance() = std::make_unique<TRenderShared>();
  Current = Instance().get();
  return *Current;
}

void ResetRenderShared() {
  render_shared_detail::Current = nullptr;
  Instance().reset();
  ClearArcStamps();
}

void EnsureNodeCapacity(std::int32_t N) { Grow(RenderShared().Nodes, N); }
void EnsureVertexCapacity(std::int32_t N) { Grow(RenderShared().Vertices, N); }

void TakePrinterPage(TRenderShared& Shared, const TPrinterPage& Page) {
  Shared.PrinterOffsetX = Page.OffsetX;
  Shared.PrinterOffsetY = Page.OffsetY;
  // The page offset is turned into millimetres by the horizontal resolution alone.
  if (Page.DpiX > 0) Shared.PrinterDpi = Page.DpiX;
}
