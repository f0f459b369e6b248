#include "app/window/render/arc_stamp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/path_utils.h"
#include "platform/canvas.h"

namespace {

// Larger arcs are few on a screen and cost their painter paths; their stamps would
// only fill the store. The store holds so many stamps, and so many of their pixels in
// all (8 MB), whichever limit a drawing's arcs reach first.
constexpr std::int32_t MaxStampRadius = 64;
constexpr std::size_t MaxStamps = 4096;
constexpr std::size_t MaxStampPixels = std::size_t(1) << 20;
// Centres (logical pixels) up to this far from the origin keep the rounding of every
// piece point clear of a tie to the same offset, by the margin below.
constexpr std::int32_t MaxStampCentre = 1 << 24;
// A piece point's pixel is the centre plus its offset, rounded half up. With |centre|
// <= 2^24 and offsets below 2^7 each of the three roundings on the way (the centre
// added, the second product added, the half added) moves the value by at most 2^-28;
// an offset whose half-up rounding lies at least 2^-25 from a tie therefore rounds to
// the same pixel offset about every such centre. One nearer a tie (a radius of 1 at 60
// degrees gives exactly a half, less a hair of the tilt's sine) rounds one way about
// some centres and the other way about others, which moves a Bezier point by a pixel.
constexpr double RoundingMargin = 1.0 / (1 << 25);
// A stamp tells apart this many roundings of coordinates near a tie.
constexpr std::size_t MaxTies = 32;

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

// A coordinate value near a rounding tie, met by one piece point or more: about a
// centre coordinate it rounds to that plus High, or to that plus High - 1.
struct TTie {
  double First, Second;  // the terms added to the centre's coordinate, in turn
  double High;           // an integer
  bool operator==(const TTie& O) const { return First == O.First && Second == O.Second && High == O.High; }
};

// A piece point's coordinate that is a tie: the X (or Y) tie of that index.
struct TTieUse {
  std::uint16_t Piece;
  std::uint8_t Point;
  bool Y;
  std::uint8_t Tie;
};

// The pixels of the arc for one way its ties round: bit i for the X tie i, then one
// for each Y tie; a bit set when the tie rounded to its High.
struct TStampPixels {
  std::uint32_t Rounding;
  std::vector<TCanvasPoint> Pixels;  // about the centre
  TCanvasRect Box;                   // of the pixels, about the centre
};

struct TStamp {
  std::vector<TArcBezierPiece> Pieces;
  std::vector<TTie> XTies, YTies;
  std::vector<TTieUse> Uses;
  TCanvasRect Reach;  // of the pieces' points about the centre, whichever way the ties round
  bool Usable = true;  // not too many ties
  bool Met = false;    // drawn once already: the pixels are taken at the second time
  // The band of a shared paint it was met in (see SetArcStampBand).
  std::uint64_t MetPaint = 0;
  int MetBand = 0;
  std::vector<TStampPixels> Variants;
};

// The stamps, the one used longest ago given up first when the store is full, with
// the two used last in front: a drawing's arcs come in runs of a few sizes, so most
// look-ups end there without the hash. A drawing whose arcs each have angles of their
// own brings more new arcs than the store holds to every repaint; given up by use,
// the stamps of the arcs that do repeat (circles of a few sizes) stay.
class TStampStore {
public:
  TStamp* Find(const TStampKey& K) {
    if (Recent[0] && RecentKey[0] == K) return Recent[0];
    if (Recent[1] && RecentKey[1] == K) {
      std::swap(Recent[0], Recent[1]);
      std::swap(RecentKey[0], RecentKey[1]);
      return Recent[0];
    }
    auto it = Map.find(K);
    if (it != Map.end()) {
      Order.splice(Order.begin(), Order, it->second);
    } else {
      if (Map.size() >= MaxStamps) GiveUpOldest();
      Order.emplace_front(K, MakeStamp(K));
      it = Map.emplace(K, Order.begin()).first;
    }
    Recent[1] = Recent[0];
    RecentKey[1] = RecentKey[0];
    Recent[0] = &it->second->second;
    RecentKey[0] = K;
    return Recent[0];
  }
  void Clear() {
    Map.clear();
    Order.clear();
    Recent[0] = Recent[1] = nullptr;
    Pixels = 0;
  }
  // The pixels of a variant added to Current: stamps used longest ago, never Current
  // (the look-ups served by the two in front do not move it up), are given up while the
  // store holds more pixels than it may.
  void AddedPixels(const TStamp& Current, std::size_t Count) {
    Pixels += Count;
    while (Pixels > MaxStampPixels && Order.size() > 1) {
      if (&Order.back().second == &Current) Order.splice(Order.begin(), Order, std::prev(Order.end()));
      GiveUpOldest();
    }
  }
  bool Holds(const TStampKey& K) const { return Map.count(K) != 0; }

private:
  using TEntry = std::pair<TStampKey, TStamp>;
  void GiveUpOldest() {
    const TStamp* oldest = &Order.back().second;
    for (int i = 0; i < 2; ++i)
      if (Recent[i] == oldest) Recent[i] = nullptr;
    for (const TStampPixels& v : oldest->Variants) Pixels -= v.Pixels.size();
    Map.erase(Order.back().first);
    Order.pop_back();
  }
  // Out of line: it runs once a stamp, and inlined it would widen every look-up's frame.
  [[gnu::noinline]] static TStamp MakeStamp(const TStampKey& K);
  std::list<TEntry> Order;  // the one used last in front
  std::unordered_map<TStampKey, std::list<TEntry>::iterator, TStampKeyHash> Map;
  TStamp* Recent[2] = {nullptr, nullptr};
  TStampKey RecentKey[2] = {};
  std::size_t Pixels = 0;  // of every variant held
};

// One store a thread: the threads painting the bands of one picture each keep their own.
// The band of a shared paint the calling thread paints, when it paints one.
struct TStampBand {
  std::uint64_t Paint = 0;
  int Band = 0;
};
thread_local TStampBand CurrentBand;

TStampStore& Stamps() {
  thread_local TStampStore store;
  return store;
}

constexpr TCanvasRect EmptyBox{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

void Include(TCanvasRect& Box, std::int32_t X, std::int32_t Y) {
  Box = {std::min(Box.Left, X), std::min(Box.Top, Y), std::max(Box.Right, X + 1), std::max(Box.Bottom, Y + 1)};
}

// Whether an offset's half-up rounding lies near a tie; High is the pixel offset it
// gives when the centre's rounding leaves it at or above the tie.
bool NearTie(double Offset, std::int32_t& High) {
  const double v = Offset + 0.5, n = std::floor(v + 0.5);
  High = std::int32_t(n);
  return std::abs(v - n) < RoundingMargin;
}

// The index of the tie among the ties, added when new.
std::size_t TieIndex(std::vector<TTie>& Ties, const TTie& Tie) {
  const auto at = std::find(Ties.begin(), Ties.end(), Tie);
  if (at != Ties.end()) return std::size_t(at - Ties.begin());
  Ties.push_back(Tie);
  return Ties.size() - 1;
}

// The arc's pieces, its coordinates near a tie (the same terms met at several points
// are one tie: they round alike), and the reach of its points.
TStamp TStampStore::MakeStamp(const TStampKey& K) {
  TStamp stamp;
  stamp.Pieces = ArcBezierPieces(K.RX, K.RY, K.Tilt, K.Start, K.End);
  stamp.Reach = EmptyBox;
  for (std::size_t i = 0; i < stamp.Pieces.size() && i <= UINT16_MAX; ++i)
    for (std::uint8_t j = 0; j < 4; ++j) {
      const TArcBezierTerms& t = stamp.Pieces[i].Point[j];
      const TCanvasPoint p = ArcBezierPixel(0, 0, t);
      Include(stamp.Reach, p.X, p.Y);
      std::int32_t high;
      if (NearTie(t.X - t.XT, high)) {
        const std::size_t tie = TieIndex(stamp.XTies, {t.X, -t.XT, double(high)});
        stamp.Uses.push_back({std::uint16_t(i), j, false, std::uint8_t(tie)});
        Include(stamp.Reach, high - 1, p.Y);
        Include(stamp.Reach, high, p.Y);
      }
      if (NearTie(t.Y + t.YT, high)) {
        const std::size_t tie = TieIndex(stamp.YTies, {t.Y, t.YT, double(high)});
        stamp.Uses.push_back({std::uint16_t(i), j, true, std::uint8_t(tie)});
        Include(stamp.Reach, p.X, high - 1);
        Include(stamp.Reach, p.X, high);
      }
      if (stamp.XTies.size() + stamp.YTies.size() > MaxTies) {
        stamp.Usable = false;
        return stamp;
      }
    }
  stamp.Usable = stamp.Pieces.size() <= UINT16_MAX;
  return stamp;
}

// How the stamp's ties round about this centre, as the stroke rounds them.
std::uint32_t TieRounding(const TStamp& S, std::int32_t CX, std::int32_t CY) {
  std::uint32_t bits = 0, bit = 1;
  for (const TTie& t : S.XTies) {
    if (ArcBezierCoordinateReaches(CX, t.First, t.Second, t.High)) bits |= bit;
    bit <<= 1;
  }
  for (const TTie& t : S.YTies) {
    if (ArcBezierCoordinateReaches(CY, t.First, t.Second, t.High)) bits |= bit;
    bit <<= 1;
  }
  return bits;
}

// Stamps are stroked on one scratch image kept black, their centre at its middle. The
// control points of a quarter arc lie within 1.15 times its radius, so the points of
// every stamp of a radius up to 64 stay well clear of the edges; a larger stamp gets a
// scratch image of its own.
constexpr std::int32_t ScratchCentre = MaxStampRadius * 5 / 4 + 8;
constexpr std::int32_t ScratchSide = 2 * ScratchCentre + 1;

TCanvas& SharedScratch() {
  thread_local TCanvas scratch(ScratchSide, ScratchSide);
  return scratch;
}

// The arc's pixels for one rounding of its ties, stroked by the canvas itself from the
// same integer points about the scratch image's centre, every point two pixels clear
// of its edges. Only the rows and columns the pieces' points reach (a stroke stays
// within the box of its points) are read, a row at a time, and set back to black.
[[gnu::noinline]] TStampPixels MakeStampPixels(const TStamp& S, std::uint32_t Rounding, const TCanvasPen& Pen) {
  const TCanvasRect& r = S.Reach;
  const std::int32_t need = std::max({-r.Left, -r.Top, r.Right, r.Bottom}) + 2;
  std::unique_ptr<TCanvas> own;
  if (need > ScratchCentre) own = std::make_unique<TCanvas>(2 * need + 1, 2 * need + 1);
  TCanvas& scratch = own ? *own : SharedScratch();
  const std::int32_t m = own ? need : ScratchCentre, side = 2 * m + 1;
  TCanvasPen pen = Pen;
  pen.Color = 0xFFFFFF;
  scratch.SetPen(pen);
  scratch.SetBrushStyle(bsClear);
  const std::vector<TArcBezierPiece>& pieces = S.Pieces;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    TCanvasPoint pts[4];
    for (int j = 0; j < 4; ++j) {
      const TCanvasPoint p = ArcBezierPixel(0, 0, pieces[i].Point[j]);
      pts[j] = {m + p.X, m + p.Y};
    }
    for (const TTieUse& use : S.Uses) {
      if (use.Piece != i) continue;
      const TTie& tie = use.Y ? S.YTies[use.Tie] : S.XTies[use.Tie];
      const std::size_t bit = use.Y ? S.XTies.size() + use.Tie : use.Tie;
      (use.Y ? pts[use.Point].Y : pts[use.Point].X) = m + std::int32_t(tie.High) - ((Rounding >> bit & 1) ? 0 : 1);
    }
    scratch.PolyBezier(pts, 4);
  }
  scratch.ReleaseDevice();
  TStampPixels out{Rounding, {}, EmptyBox};
  // Two pixels more on each side to spare; the rows read are set back to black whole.
  QImage& image = const_cast<QImage&>(*scratch.Image());
  const std::int32_t x0 = std::max(0, m + r.Left - 2), x1 = std::min(side, m + r.Right + 2);
  const std::int32_t y0 = std::max(0, m + r.Top - 2), y1 = std::min(side, m + r.Bottom + 2);
  for (std::int32_t y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (std::int32_t x = x0; x < x1; ++x) {
      if ((row[x] & 0xFFFFFFu) == 0) continue;
      out.Pixels.push_back({x - m, y - m});
      Include(out.Box, x - m, y - m);
    }
    std::fill(row, row + side, QRgb(0xFF000000u));
  }
  return out;
}

const TStampPixels& PixelsFor(TStamp& S, std::uint32_t Rounding, const TCanvasPen& Pen) {
  for (const TStampPixels& v : S.Variants)
    if (v.Rounding == Rounding) return v;
  S.Variants.push_back(MakeStampPixels(S, Rounding, Pen));
  Stamps().AddedPixels(S, S.Variants.back().Pixels.size());
  return S.Variants.back();
}

// The pen and canvas a stamp stands in for: a plain one-pixel copy pen on an image,
// without open path. A clip leaves the stroke's pixels where they are and drops those
// outside it, as the stamp's pixel writes drop them.
bool PenAndCanvasAllowStamp(const TCanvas& C) {
  const TCanvasPen& pen = C.Pen();
  if (!C.HasImage() || C.InPath()) return false;
  return pen.Style == psSolid && pen.Width <= 1 && pen.Mode == pmCopy && !pen.Geometric && pen.Color >= 0;
}

// Whether the painter strokes the arc about this centre as it did on the scratch image.
// Its one-pixel stroker cuts a line only where an end lies off the device (and reads
// device coordinates below 0 with a rounding of its own), and otherwise steps in a
// fixed-point grid on which a move by whole pixels moves every pixel alike; a piece
// stays within the box of its points. So with every piece point on the image the
// pixels are the scratch's, moved, and those off the image are dropped as it drops
// them.
bool StampFits(const TCanvas& C, const TStamp& S, std::int32_t CX, std::int32_t CY) {
  const TCanvasPoint org = C.GetWindowOrg();
  const std::int64_t x = std::int64_t(CX) - org.X, y = std::int64_t(CY) - org.Y;
  return x + S.Reach.Left >= 0 && y + S.Reach.Top >= 0 && x + S.Reach.Right <= C.Width() &&
         y + S.Reach.Bottom <= C.Height();
}

}  // namespace

bool DrawArcStamp(TCanvas& Canvas, std::int32_t CX, std::int32_t CY, std::int32_t RX, std::int32_t RY, double Tilt,
                  double StartAngle, double EndAngle) {
  if (RX <= 0 || RY <= 0 || RX > MaxStampRadius || RY > MaxStampRadius) return false;
  if (!PenAndCanvasAllowStamp(Canvas)) return false;
  if (std::abs(std::int64_t(CX)) > MaxStampCentre || std::abs(std::int64_t(CY)) > MaxStampCentre) return false;
  TStamp& stamp = *Stamps().Find({RX, RY, Tilt, StartAngle, EndAngle});
  if (!stamp.Usable || !StampFits(Canvas, stamp, CX, CY)) return false;
  if (stamp.Pieces.empty()) return true;  // the stroke draws nothing either
  // An arc met again in another band of the same paint is the same arc met once more:
  // one across two bands is met in both.
  const bool otherBand = CurrentBand.Paint != 0 && stamp.MetPaint == CurrentBand.Paint &&
                         stamp.MetBand != CurrentBand.Band;
  if ((!stamp.Met || otherBand) && stamp.Variants.empty()) {
    // An arc met once is stroked: most arcs of a drawing have angles of their own, and
    // taking their pixels would cost more than the stroke. The same arc met again is
    // stamped.
    // On a clipped canvas the caller strokes only the pieces that reach the clip.
    stamp.Met = true;
    stamp.MetPaint = CurrentBand.Paint;
    stamp.MetBand = CurrentBand.Band;
    if (Canvas.HasClipRegion()) return false;
    // The stroke ArcToBezierPath makes, from the pieces the stamp holds already.
    for (const TArcBezierPiece& piece : stamp.Pieces) {
      TCanvasPoint pts[4];
      for (int j = 0; j < 4; ++j) pts[j] = ArcBezierPixel(CX, CY, piece.Point[j]);
      Canvas.PolyBezier(pts, 4);
    }
    return true;
  }
  const TStampPixels& px = PixelsFor(stamp, TieRounding(stamp, CX, CY), Canvas.Pen());
  Canvas.SetPixels(px.Pixels.data(), std::int32_t(px.Pixels.size()), CX, CY, Canvas.Pen().Color, &px.Box);
  return true;
}

void ClearArcStamps() { Stamps().Clear(); }

void SetArcStampBand(std::uint64_t Paint, int Band) { CurrentBand = {Paint, Band}; }

bool ArcStampKept(std::int32_t RX, std::int32_t RY, double Tilt, double StartAngle, double EndAngle) {
  return Stamps().Holds({RX, RY, Tilt, StartAngle, EndAngle});
}
