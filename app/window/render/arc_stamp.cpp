#include "app/window/render/arc_stamp.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "graphics/path_utils.h"
#include "platform/canvas.h"

namespace {

// Larger arcs are few on a screen and cost their painter paths; their stamps would
// only fill the store.
constexpr std::int32_t MaxStampRadius = 64;
constexpr std::size_t MaxStamps = 4096;

struct TStampKey {
  std::int32_t RX, RY;
  double Tilt, Start, End;
  bool operator==(const TStampKey& O) const {
    return RX == O.RX && RY == O.RY && std::memcmp(&Tilt, &O.Tilt, 3 * sizeof(double)) == 0;
  }
};

struct TStampKeyHash {
  std::size_t operator()(const TStampKey& K) const {
    std::uint64_t bits[3];
    std::memcpy(bits, &K.Tilt, sizeof bits);
    std::uint64_t h = std::uint64_t(K.RX) * 0x9E3779B97F4A7C15ull ^ std::uint64_t(K.RY);
    for (std::uint64_t b : bits) h = (h ^ b) * 0x100000001B3ull;
    return std::size_t(h);
  }
};

using TStampPixel = TCanvasPoint;

using TStampStore = std::unordered_map<TStampKey, std::vector<TStampPixel>, TStampKeyHash>;

TStampStore& Stamps() {
  static TStampStore store;
  return store;
}

// The arc's pixels, drawn once by the canvas itself on a scratch image around a centre
// at (M, M).
std::vector<TStampPixel> MakeStamp(const TStampKey& K, const TCanvasPen& Pen) {
  const std::int32_t m = std::max(K.RX, K.RY) + 4;
  TCanvas scratch(2 * m + 1, 2 * m + 1);
  TCanvasPen pen = Pen;
  pen.Color = 0xFFFFFF;
  scratch.SetPen(pen);
  scratch.SetBrushStyle(bsClear);
  ArcToBezierPath(scratch, m, m, K.RX, K.RY, K.Tilt, K.Start, K.End);
  scratch.ReleaseDevice();
  std::vector<TStampPixel> pixels;
  for (std::int32_t y = 0; y <= 2 * m; ++y)
    for (std::int32_t x = 0; x <= 2 * m; ++x)
      if (scratch.Pixel(x, y) != 0) pixels.push_back({x - m, y - m});
  return pixels;
}

bool StampAllowed(const TCanvas& C, std::int32_t CX, std::int32_t CY, std::int32_t R) {
  const TCanvasPen& pen = C.Pen();
  if (!C.HasImage() || C.InPath() || C.HasClipRegion()) return false;
  if (pen.Style != psSolid || pen.Width > 1 || pen.Mode != pmCopy || pen.Geometric || pen.Color < 0) return false;
  const TCanvasPoint org = C.GetWindowOrg();
  const std::int32_t x = CX - org.X, y = CY - org.Y, m = R + 4;
  return x - m >= 0 && y - m >= 0 && x + m < C.Width() && y + m < C.Height();
}

}  // namespace

bool DrawArcStamp(TCanvas& Canvas, std::int32_t CX, std::int32_t CY, std::int32_t RX, std::int32_t RY, double Tilt,
                  double StartAngle, double EndAngle) {
  if (RX <= 0 || RY <= 0 || RX > MaxStampRadius || RY > MaxStampRadius) return false;
  if (!StampAllowed(Canvas, CX, CY, std::max(RX, RY))) return false;
  const TStampKey key{RX, RY, Tilt, StartAngle, EndAngle};
  TStampStore& store = Stamps();
  auto it = store.find(key);
  if (it == store.end()) {
    if (store.size() >= MaxStamps) store.clear();
    it = store.emplace(key, MakeStamp(key, Canvas.Pen())).first;
  }
  Canvas.SetPixels(it->second.data(), std::int32_t(it->second.size()), CX, CY, Canvas.Pen().Color);
  return true;
}

void ClearArcStamps() { Stamps().clear(); }
