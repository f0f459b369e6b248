#include "app/window/render/arc_stamp.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "graphics/path_utils.h"
#include "platform/canvas.h"

namespace {

// Larger arcs are few on a screen and cost their painter paths; their stamps would
// only fill the store. The store holds so many stamps, and so many of their pixels in
// all (16 MB), whichever limit a drawing's arcs reach first: enough for the arcs of a
// dense drawing of 100,000 elements seen whole, each with angles of its own.
constexpr std::int32_t MaxStampRadius = 128;
constexpr std::size_t MaxStamps = 65536;
constexpr std::size_t MaxStampPixels = std::size_t(1) << 22;
// Centres (logical pixels) up to this far from the origin keep the rounding of every
// piece point clear of a tie to the same offset, by the margin below.
constexpr std::int32_t MaxStampCentre = 1 << 24;
// A piece point's pixel is the centre plus its offset, rounded half up. With |centre|
// <= 2^24 and offsets below 2^8 each of the three roundings on the way (the centre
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
  std::vector<TCanvasOffset> Pixels;  // about the centre
  TCanvasRect Box;                    // of the pixels, about the centre
};

struct TStamp {
  // The arc's pieces until its first pixels are taken (made again for another rounding).
  std::vector<TArcBezierPiece> Pieces;
  std::vector<TTie> XTies, YTies;
  std::vector<TTieUse> Uses;
  TCanvasRect Reach;  // of the pieces' points about the centre, whichever way the ties round
  bool Usable = true;  // not too many ties
  bool Empty = false;  // no piece: the stroke draws nothing
  bool Met = false;    // drawn once already: the pixels are taken at the second time
  // The band of a shared paint it was met in (see SetArcStampBand).
  std::uint64_t MetPaint = 0;
  int MetBand = 0;
  std::vector<TStampPixels> Variants;
  // The store's clock when it was last used.
  std::atomic<std::uint64_t> LastUse{0};
  const TStampPixels* Variant(std::uint32_t Rounding) const {
    for (const TStampPixels& v : Variants)
      if (v.Rounding == Rounding) return &v;
    return nullptr;
  }
};

// The stamps, one store for every thread: the threads painting the bands of one
// picture look their arcs up in it together (an arc across two bands has one stamp).
// Look-ups of stamps whose pixels are there share the lock; a new stamp, a first meeting
// and new pixels take it alone. The clock moves on with every stamp or pixels added;
// when the store holds more stamps or pixels than it may, the quarter used longest ago
// is given up: a drawing whose arcs each have angles of their own can bring more new
// arcs than the store holds, and given up by use, the stamps of the arcs that do repeat
// (circles of a few sizes) stay.
class TStampStore {
public:
  std::shared_mutex Lock;
  // The stamp of the key, or null (the lock held, shared or alone).
  TStamp* Find(const TStampKey& K) {
    const auto it = Map.find(K);
    if (it == Map.end()) return nullptr;
    it->second->LastUse.store(Clock.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return it->second.get();
  }
  // The stamp of the key, made when new (the lock held alone).
  TStamp& FindOrAdd(const TStampKey& K) {
    if (TStamp* s = Find(K)) return *s;
    if (Map.size() >= Capacity) GiveUpOldest(nullptr);
    auto stamp = std::make_unique<TStamp>();
    MakeStamp(K, *stamp);
    stamp->LastUse.store(Tick(), std::memory_order_relaxed);
    return *Map.emplace(K, std::move(stamp)).first->second;
  }
  // Pixels added to Current (the lock held alone): stamps used longest ago, never
  // Current, are given up while the store holds more pixels than it may.
  void AddedPixels(TStamp& Current, std::size_t Count) {
    Pixels += Count;
    Current.LastUse.store(Tick(), std::memory_order_relaxed);
    if (Pixels > MaxStampPixels) GiveUpOldest(&Current);
  }
  void Clear() {
    const std::unique_lock<std::shared_mutex> hold(Lock);
    Map.clear();
    Pixels = 0;
  }
  bool Holds(const TStampKey& K) {
    const std::shared_lock<std::shared_mutex> hold(Lock);
    return Map.count(K) != 0;
  }
  std::size_t Capacity = MaxStamps;

private:
  std::uint64_t Tick() { return Clock.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Gives up the quarter of the stamps used longest ago, and more while the pixels are
  // over their limit; never Keep.
  void GiveUpOldest(const TStamp* Keep) {
    std::vector<std::pair<std::uint64_t, const TStampKey*>> ages;
    ages.reserve(Map.size());
    for (const auto& [key, stamp] : Map)
      if (stamp.get() != Keep) ages.emplace_back(stamp->LastUse.load(std::memory_order_relaxed), &key);
    std::sort(ages.begin(), ages.end(),
              [](const auto& A, const auto& B) { return A.first < B.first; });
    std::size_t quarter = std::max<std::size_t>(1, Map.size() / 4), given = 0;
    std::vector<TStampKey> drop;
    for (const auto& [age, key] : ages) {
      if (given >= quarter && Pixels <= MaxStampPixels * 3 / 4) break;
      const TStamp& s = *Map.find(*key)->second;
      for (const TStampPixels& v : s.Variants) Pixels -= v.Pixels.size();
      drop.push_back(*key);
      ++given;
    }
    for (const TStampKey& k : drop) Map.erase(k);
  }
  // Out of line: it runs once a stamp, and inlined it would widen every look-up's frame.
  [[gnu::noinline]] static void MakeStamp(const TStampKey& K, TStamp& Out);
  std::unordered_map<TStampKey, std::unique_ptr<TStamp>, TStampKeyHash> Map;
  std::atomic<std::uint64_t> Clock{0};
  std::size_t Pixels = 0;  // of every variant held
};

// The band of a shared paint the calling thread paints, when it paints one.
struct TStampBand {
  std::uint64_t Paint = 0;
  int Band = 0;
};
thread_local TStampBand CurrentBand;

TStampStore& Stamps() {
  static TStampStore* store = new TStampStore;  // never destroyed: threads may paint until the process ends
  return *store;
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
void TStampStore::MakeStamp(const TStampKey& K, TStamp& stamp) {
  stamp.Pieces = ArcBezierPieces(K.RX, K.RY, K.Tilt, K.Start, K.End);
  stamp.Empty = stamp.Pieces.empty();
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
        stamp.Pieces.clear();
        return;
      }
    }
  stamp.Usable = stamp.Pieces.size() <= UINT16_MAX;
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

// Stamps are stroked on one scratch image a thread kept black, their centre at its
// middle. The control points of a quarter arc lie within 1.15 times its radius, so the
// points of every stamp of a radius up to 128 stay well clear of the edges; a larger
// stamp gets a scratch image of its own.
constexpr std::int32_t ScratchCentre = MaxStampRadius * 5 / 4 + 8;
constexpr std::int32_t ScratchSide = 2 * ScratchCentre + 1;

TCanvas& SharedScratch() {
  thread_local TCanvas scratch(ScratchSide, ScratchSide);
  return scratch;
}

// What the pixels of a stamp are taken from: its pieces, ties and reach, copied out of
// the store so that they are stroked with the store's lock given back.
struct TStampShape {
  std::vector<TArcBezierPiece> Pieces;
  std::vector<TTie> XTies, YTies;
  std::vector<TTieUse> Uses;
  TCanvasRect Reach;
};

// The arc's pixels for one rounding of its ties, stroked by the canvas itself from the
// same integer points about the scratch image's centre, every point two pixels clear
// of its edges. Only the rows and columns the pieces' points reach (a stroke stays
// within the box of its points) are read, a row at a time, and set back to black.
[[gnu::noinline]] TStampPixels MakeStampPixels(const TStampShape& S, std::uint32_t Rounding, const TCanvasPen& Pen) {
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
      out.Pixels.push_back({std::int16_t(x - m), std::int16_t(y - m)});
      Include(out.Box, x - m, y - m);
    }
    std::fill(row, row + side, QRgb(0xFF000000u));
  }
  out.Pixels.shrink_to_fit();
  return out;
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

void SetStampPixels(TCanvas& Canvas, const TStampPixels& Px, std::int32_t CX, std::int32_t CY) {
  Canvas.SetPixels(Px.Pixels.data(), std::int32_t(Px.Pixels.size()), CX, CY, Canvas.Pen().Color, &Px.Box);
}

}  // namespace

bool DrawArcStamp(TCanvas& Canvas, std::int32_t CX, std::int32_t CY, std::int32_t RX, std::int32_t RY, double Tilt,
                  double StartAngle, double EndAngle) {
  if (RX <= 0 || RY <= 0 || RX > MaxStampRadius || RY > MaxStampRadius) return false;
  if (!PenAndCanvasAllowStamp(Canvas)) return false;
  if (std::abs(std::int64_t(CX)) > MaxStampCentre || std::abs(std::int64_t(CY)) > MaxStampCentre) return false;
  const TStampKey key{RX, RY, Tilt, StartAngle, EndAngle};
  TStampStore& store = Stamps();
  {
    // Most arcs of a repaint have their pixels in the store already.
    const std::shared_lock<std::shared_mutex> hold(store.Lock);
    if (const TStamp* stamp = store.Find(key); stamp && !stamp->Variants.empty()) {
      if (!stamp->Usable || !StampFits(Canvas, *stamp, CX, CY)) return false;
      if (const TStampPixels* px = stamp->Variant(TieRounding(*stamp, CX, CY))) {
        SetStampPixels(Canvas, *px, CX, CY);
        return true;
      }
    }
  }
  std::unique_lock<std::shared_mutex> hold(store.Lock);
  TStamp& stamp = store.FindOrAdd(key);
  if (!stamp.Usable || !StampFits(Canvas, stamp, CX, CY)) return false;
  if (stamp.Empty) return true;  // the stroke draws nothing either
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
    std::vector<TCanvasPoint> pts;
    pts.reserve(4 * stamp.Pieces.size());
    for (const TArcBezierPiece& piece : stamp.Pieces)
      for (int j = 0; j < 4; ++j) pts.push_back(ArcBezierPixel(CX, CY, piece.Point[j]));
    hold.unlock();
    for (std::size_t i = 0; i < pts.size(); i += 4) Canvas.PolyBezier(&pts[i], 4);
    return true;
  }
  const std::uint32_t rounding = TieRounding(stamp, CX, CY);
  if (const TStampPixels* px = stamp.Variant(rounding)) {  // taken meanwhile by another thread
    SetStampPixels(Canvas, *px, CX, CY);
    return true;
  }
  // The pixels are taken with the lock given back: other threads go on meanwhile.
  TStampShape shape{stamp.Pieces, stamp.XTies, stamp.YTies, stamp.Uses, stamp.Reach};
  if (shape.Pieces.empty()) shape.Pieces = ArcBezierPieces(RX, RY, Tilt, StartAngle, EndAngle);
  hold.unlock();
  TStampPixels made = MakeStampPixels(shape, rounding, Canvas.Pen());
  SetStampPixels(Canvas, made, CX, CY);
  hold.lock();
  // The stamp may have been given up meanwhile, or the pixels taken by another thread.
  TStamp& kept = store.FindOrAdd(key);
  if (!kept.Variant(rounding) && kept.Usable) {
    const std::size_t count = made.Pixels.size();
    kept.Variants.push_back(std::move(made));
    kept.Pieces.clear();
    kept.Pieces.shrink_to_fit();
    store.AddedPixels(kept, count);
  }
  return true;
}

void ClearArcStamps() { Stamps().Clear(); }

void SetArcStampCapacity(std::size_t Stamps_) {
  TStampStore& store = Stamps();
  const std::unique_lock<std::shared_mutex> hold(store.Lock);
  store.Capacity = Stamps_ > 0 ? Stamps_ : MaxStamps;
}

void SetArcStampBand(std::uint64_t Paint, int Band) { CurrentBand = {Paint, Band}; }

bool ArcStampKept(std::int32_t RX, std::int32_t RY, double Tilt, double StartAngle, double EndAngle) {
  return Stamps().Holds({RX, RY, Tilt, StartAngle, EndAngle});
}
