#include "app/window/render/arc_stamp.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <shared_mutex>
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
constexpr std::uint32_t None = UINT32_MAX;

struct TStampKey {
  std::int32_t RX, RY;
  double Tilt, Start, End;
  bool operator==(const TStampKey& O) const {
    return RX == O.RX && RY == O.RY && std::memcmp(&Tilt, &O.Tilt, 3 * sizeof(double)) == 0;
  }
};

// The key's bits well mixed: the low bits pick a stamp's slot or a bucket of arcs met
// once, the high bits tell apart the arcs of a bucket.
std::uint64_t KeyHash(const TStampKey& K) {
  auto mix = [](std::uint64_t X) {
    X ^= X >> 30;
    X *= 0xBF58476D1CE4E5B9ull;
    X ^= X >> 27;
    X *= 0x94D049BB133111EBull;
    return X ^ (X >> 31);
  };
  std::uint64_t bits[3];
  std::memcpy(bits, &K.Tilt, sizeof bits);
  std::uint64_t h = mix(std::uint64_t(std::uint32_t(K.RX)) << 32 | std::uint32_t(K.RY));
  for (const std::uint64_t b : bits) h = mix(h ^ b);
  return h;
}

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

// What the pixels of an arc are taken from: its pieces, the coordinates of their points
// near a tie (the same terms met at several points are one tie: they round alike), and
// the reach of the points about the centre, whichever way the ties round. Worked out
// again whenever needed rather than kept: it is a few hundred bytes an arc, and a
// drawing seen whole meets tens of thousands of arcs once.
struct TStampShape {
  std::vector<TArcBezierPiece> Pieces;
  std::vector<TTie> XTies, YTies;
  std::vector<TTieUse> Uses;
  TCanvasRect Reach;
  bool Usable = true;  // not too many ties
};

// A stamp: an arc met more than once, with its pixels for each way its ties rounded
// (its variants). Its ties and variants lie in the store's shared arrays, and the
// variants' pixels in one array of offsets, so that a stamp is some 60 bytes beside its
// pixels however many arcs a drawing has.
struct TStamp {
  TStampKey Key;
  std::atomic<std::uint32_t> LastUse{0};  // the store's clock when it was last used
  std::uint32_t FirstTie = 0;             // its X ties, then its Y ties
  std::uint32_t FirstVariant = None;      // the first of its variants, which chain on
  std::int16_t Reach[4] = {0, 0, 0, 0};   // left, top, right, bottom (exclusive)
  std::uint8_t XTies = 0, YTies = 0;
  TStamp() = default;
  TStamp(const TStamp& O) { *this = O; }
  TStamp& operator=(const TStamp& O) {
    Key = O.Key;
    LastUse.store(O.LastUse.load(std::memory_order_relaxed), std::memory_order_relaxed);
    FirstTie = O.FirstTie;
    FirstVariant = O.FirstVariant;
    std::copy(std::begin(O.Reach), std::end(O.Reach), Reach);
    XTies = O.XTies;
    YTies = O.YTies;
    return *this;
  }
};

// The pixels of an arc for one way its ties round: bit i for the X tie i, then one for
// each Y tie; a bit set when the tie rounded to its High.
struct TStampPixels {
  std::uint32_t Rounding;
  std::uint32_t Next = None;  // the stamp's next variant
  std::uint32_t First = 0, Count = 0;  // in the store's pixels, about the centre
  std::int16_t Box[4] = {0, 0, 0, 0};  // of the pixels, about the centre
};

// Arcs met once, which have no stamp: most arcs of a drawing have angles of their own,
// and taking their pixels would cost more than their strokes, so an arc's pixels are
// taken when it is met again. An arc's mark is 32 bits: its hash's top 24 bits, then
// four bits of the shared paint and four of the band it was met in (see
// SetArcStampBand). The marks lie in buckets of eight, newest first; a full bucket
// forgets its oldest. A mark read for another arc's (two arcs alike in those bits)
// only has that arc stamped at its first meeting or stroked at its second, which draws
// the same pixels.
class TMetArcs {
public:
  static constexpr std::size_t Ways = 8;
  // Room for Count marks (forgetting every one).
  void Resize(std::size_t Count) {
    std::size_t buckets = 1;
    while (buckets * Ways < Count) buckets *= 2;
    Marks.assign(buckets * Ways, 0);
  }
  void Clear() { std::vector<std::uint32_t>().swap(Marks); }
  bool Empty() const { return Marks.empty(); }
  // Where the arc's mark is in its bucket, or null.
  std::uint32_t* Find(std::uint64_t Hash) {
    std::uint32_t* bucket = Bucket(Hash);
    for (std::size_t i = 0; i < Ways && bucket[i] != 0; ++i)
      if ((bucket[i] ^ Id(Hash)) >> 8 == 0) return &bucket[i];
    return nullptr;
  }
  // Whether a mark was met in another band of this shared paint.
  static bool OtherBand(std::uint32_t Mark, std::uint64_t Paint, int Band) {
    return Paint != 0 && (Mark >> 4 & 15) == (Paint & 15) && (Mark & 15) != (std::uint32_t(Band) & 15);
  }
  // Notes the arc as met in this paint and band, its mark newest in the bucket.
  void Note(std::uint64_t Hash, std::uint64_t Paint, int Band) {
    Forget(Hash);
    std::uint32_t* bucket = Bucket(Hash);
    std::memmove(bucket + 1, bucket, (Ways - 1) * sizeof *bucket);
    bucket[0] = Id(Hash) | std::uint32_t(Paint & 15) << 4 | (std::uint32_t(Band) & 15);
  }
  void Forget(std::uint64_t Hash) {
    std::uint32_t* mark = Find(Hash);
    if (mark == nullptr) return;
    std::uint32_t* end = Bucket(Hash) + Ways;
    std::memmove(mark, mark + 1, std::size_t(end - mark - 1) * sizeof *mark);
    end[-1] = 0;
  }

private:
  static std::uint32_t Id(std::uint64_t Hash) { return std::uint32_t(Hash >> 40) << 8 | 1u << 8; }
  std::uint32_t* Bucket(std::uint64_t Hash) {
    return Marks.data() + (Hash & (Marks.size() / Ways - 1)) * Ways;
  }
  std::vector<std::uint32_t> Marks;
};

// The stamps, one store for every thread: the threads painting the bands of one
// picture look their arcs up in it together (an arc across two bands has one stamp).
// Look-ups of stamps whose pixels are there share the lock; a first meeting, a new
// stamp and new pixels take it alone. The clock moves on with every stamp or pixels
// added; when the store holds more stamps or pixels than it may, the quarter used
// longest ago is given up: a drawing whose arcs each have angles of their own can bring
// more new arcs than the store holds, and given up by use, the stamps of the arcs that
// do repeat (circles of a few sizes) stay. Stamps are found through a table of slots
// (open addressing, probed in turn), each the index of a stamp plus one, 0 when free.
class TStampStore {
public:
  std::shared_mutex Lock;
  TMetArcs Met;  // the lock held alone
  // The stamp of the key, or null (the lock held, shared or alone); the stamp's place
  // holds until a stamp or pixels are added.
  TStamp* Find(const TStampKey& K, std::uint64_t Hash) {
    TStamp* s = Lookup(K, Hash);
    // Written only when the clock moved on: threads painting their bands read stamps that
    // share cache lines, and a repaint that adds nothing writes none of them.
    const std::uint32_t now = std::uint32_t(Clock.load(std::memory_order_relaxed));
    if (s && s->LastUse.load(std::memory_order_relaxed) != now) s->LastUse.store(now, std::memory_order_relaxed);
    return s;
  }
  // A new stamp of the arc, without pixels (the lock held alone).
  TStamp& Add(const TStampKey& K, std::uint64_t Hash, const TStampShape& Shape) {
    if (Stamps.size() >= Capacity) GiveUpOldest(None);
    TStamp s;
    s.Key = K;
    s.LastUse.store(Tick(), std::memory_order_relaxed);
    s.FirstTie = std::uint32_t(Ties.size());
    s.XTies = std::uint8_t(Shape.XTies.size());
    s.YTies = std::uint8_t(Shape.YTies.size());
    Ties.insert(Ties.end(), Shape.XTies.begin(), Shape.XTies.end());
    Ties.insert(Ties.end(), Shape.YTies.begin(), Shape.YTies.end());
    const TCanvasRect& r = Shape.Reach;
    const std::int32_t reach[4] = {r.Left, r.Top, r.Right, r.Bottom};
    std::copy(std::begin(reach), std::end(reach), s.Reach);
    Stamps.push_back(s);
    if (Slots.size() < 2 * Stamps.size()) MakeSlots(std::max<std::size_t>(1024, 4 * Stamps.size()));
    else Place(Hash, std::uint32_t(Stamps.size()));
    return Stamps.back();
  }
  const TTie* TiesOf(const TStamp& S) const { return Ties.data() + S.FirstTie; }
  const TStampPixels* Variant(const TStamp& S, std::uint32_t Rounding) const {
    for (std::uint32_t v = S.FirstVariant; v != None; v = Variants[v].Next)
      if (Variants[v].Rounding == Rounding) return &Variants[v];
    return nullptr;
  }
  const TCanvasOffset* PixelsOf(const TStampPixels& V) const { return Pixels.data() + V.First; }
  // The arc's pixels for a rounding added to its stamp (the lock held alone): stamps
  // used longest ago, never this one, are given up first while the store would hold
  // more pixels than it may.
  void AddPixels(const TStampKey& K, std::uint64_t Hash, std::uint32_t Rounding,
                 const std::vector<TCanvasOffset>& Px, const TCanvasRect& Box) {
    std::uint32_t at = Index(K, Hash);
    if (Pixels.size() + Px.size() > PixelCapacity) at = GiveUpOldest(at);
    TStamp& s = Stamps[at];
    TStampPixels v;
    v.Rounding = Rounding;
    v.Next = s.FirstVariant;
    v.First = std::uint32_t(Pixels.size());
    v.Count = std::uint32_t(Px.size());
    const std::int32_t box[4] = {Box.Left, Box.Top, Box.Right, Box.Bottom};
    std::copy(std::begin(box), std::end(box), v.Box);
    s.FirstVariant = std::uint32_t(Variants.size());
    s.LastUse.store(Tick(), std::memory_order_relaxed);
    Variants.push_back(v);
    Pixels.insert(Pixels.end(), Px.begin(), Px.end());
  }
  void Clear() {
    const std::unique_lock<std::shared_mutex> hold(Lock);
    std::vector<TStamp>().swap(Stamps);
    std::vector<std::uint32_t>().swap(Slots);
    std::vector<TTie>().swap(Ties);
    std::vector<TStampPixels>().swap(Variants);
    std::vector<TCanvasOffset>().swap(Pixels);
    Met.Clear();
  }
  bool Holds(const TStampKey& K) {
    const std::shared_lock<std::shared_mutex> hold(Lock);
    return Lookup(K, KeyHash(K)) != nullptr;
  }
  // The most stamps and pixels held; the arcs met once remembered are twice as many as
  // the stamps.
  void SetCapacity(std::size_t Stamps_, std::size_t Pixels_) {
    Capacity = Stamps_;
    PixelCapacity = Pixels_;
    if (!Met.Empty()) Met.Resize(2 * Capacity);
  }
  std::size_t MetCapacity() const { return 2 * Capacity; }

private:
  std::uint32_t Tick() { return std::uint32_t(Clock.fetch_add(1, std::memory_order_relaxed) + 1); }
  TStamp* Lookup(const TStampKey& K, std::uint64_t Hash) {
    if (Slots.empty()) return nullptr;
    const std::size_t mask = Slots.size() - 1;
    for (std::size_t i = Hash & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = Slots[i];
      if (slot == 0) return nullptr;
      if (Stamps[slot - 1].Key == K) return &Stamps[slot - 1];
    }
  }
  std::uint32_t Index(const TStampKey& K, std::uint64_t Hash) {
    return std::uint32_t(Lookup(K, Hash) - Stamps.data());
  }
  void Place(std::uint64_t Hash, std::uint32_t Slot) {
    const std::size_t mask = Slots.size() - 1;
    std::size_t i = Hash & mask;
    while (Slots[i] != 0) i = (i + 1) & mask;
    Slots[i] = Slot;
  }
  // Slots for every stamp, Count of them (a power of two).
  void MakeSlots(std::size_t Count) {
    std::size_t n = 1;
    while (n < Count) n *= 2;
    Slots.assign(n, 0);
    for (std::size_t i = 0; i < Stamps.size(); ++i) Place(KeyHash(Stamps[i].Key), std::uint32_t(i + 1));
  }
  // Gives up the quarter of the stamps used longest ago, and more while the pixels are
  // over three quarters of their limit, never the stamp at Keep; returns where that
  // stamp is afterwards. The stamps, ties, variants and pixels kept are moved down in
  // their arrays in order, so each array stays in the order it was filled.
  [[gnu::noinline]] std::uint32_t GiveUpOldest(std::uint32_t Keep);
  std::size_t Capacity = MaxStamps, PixelCapacity = MaxStampPixels;
  std::vector<TStamp> Stamps;
  std::vector<std::uint32_t> Slots;
  std::vector<TTie> Ties;
  std::vector<TStampPixels> Variants;  // in the order of their pixels
  std::vector<TCanvasOffset> Pixels;
  std::atomic<std::uint64_t> Clock{0};
};

// Shrinks an array to its first Count items: under AddressSanitizer into a new array,
// so that a pointer kept into the old one across a give-up is caught.
template <typename T>
void KeepFront(std::vector<T>& V, std::size_t Count) {
  V.resize(Count);
#if defined(__SANITIZE_ADDRESS__)
  std::vector<T>(V.begin(), V.end()).swap(V);
#endif
}

std::uint32_t TStampStore::GiveUpOldest(std::uint32_t Keep) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ages;  // last use, index
  ages.reserve(Stamps.size());
  for (std::uint32_t i = 0; i < Stamps.size(); ++i)
    if (i != Keep) ages.emplace_back(Stamps[i].LastUse.load(std::memory_order_relaxed), i);
  std::sort(ages.begin(), ages.end());
  std::vector<bool> drop(Stamps.size(), false);
  std::size_t pixels = Pixels.size();
  const std::size_t quarter = std::max<std::size_t>(1, Stamps.size() / 4);
  for (std::size_t given = 0; given < ages.size(); ++given) {
    if (given >= quarter && pixels <= PixelCapacity * 3 / 4) break;
    const TStamp& s = Stamps[ages[given].second];
    for (std::uint32_t v = s.FirstVariant; v != None; v = Variants[v].Next) pixels -= Variants[v].Count;
    drop[ages[given].second] = true;
  }
  // The variants of the stamps kept, and where each lands.
  std::vector<std::uint32_t> variantAt(Variants.size(), None);
  for (std::uint32_t i = 0; i < Stamps.size(); ++i)
    if (!drop[i])
      for (std::uint32_t v = Stamps[i].FirstVariant; v != None; v = Variants[v].Next) variantAt[v] = 0;
  std::uint32_t variants = 0, px = 0;
  for (std::uint32_t v = 0; v < Variants.size(); ++v) {
    if (variantAt[v] == None) continue;
    TStampPixels& out = Variants[variants];
    out = Variants[v];
    if (out.Count > 0) std::memmove(Pixels.data() + px, Pixels.data() + out.First, out.Count * sizeof(TCanvasOffset));
    out.First = px;
    px += out.Count;
    variantAt[v] = variants++;
  }
  for (std::uint32_t v = 0; v < variants; ++v)
    if (Variants[v].Next != None) Variants[v].Next = variantAt[Variants[v].Next];
  std::uint32_t stamps = 0, ties = 0, kept = None;
  for (std::uint32_t i = 0; i < Stamps.size(); ++i) {
    if (drop[i]) continue;
    if (i == Keep) kept = stamps;
    TStamp& out = Stamps[stamps++];
    out = Stamps[i];
    const std::uint32_t count = out.XTies + out.YTies;
    if (count > 0) std::memmove(Ties.data() + ties, Ties.data() + out.FirstTie, count * sizeof(TTie));
    out.FirstTie = ties;
    ties += count;
    if (out.FirstVariant != None) out.FirstVariant = variantAt[out.FirstVariant];
  }
  KeepFront(Stamps, stamps);
  KeepFront(Ties, ties);
  KeepFront(Variants, variants);
  KeepFront(Pixels, px);
  MakeSlots(std::max<std::size_t>(1024, 4 * Stamps.size()));
  return kept;
}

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

// The arc's pieces, its coordinates near a tie and the reach of its points. Out of
// line: inlined it would widen every look-up's frame.
[[gnu::noinline]] void MakeShape(const TStampKey& K, TStampShape& Out) {
  Out.Pieces = ArcBezierPieces(K.RX, K.RY, K.Tilt, K.Start, K.End);
  Out.XTies.clear();
  Out.YTies.clear();
  Out.Uses.clear();
  Out.Reach = EmptyBox;
  Out.Usable = false;
  for (std::size_t i = 0; i < Out.Pieces.size() && i <= UINT16_MAX; ++i)
    for (std::uint8_t j = 0; j < 4; ++j) {
      const TArcBezierTerms& t = Out.Pieces[i].Point[j];
      const TCanvasPoint p = ArcBezierPixel(0, 0, t);
      Include(Out.Reach, p.X, p.Y);
      std::int32_t high;
      if (NearTie(t.X - t.XT, high)) {
        const std::size_t tie = TieIndex(Out.XTies, {t.X, -t.XT, double(high)});
        Out.Uses.push_back({std::uint16_t(i), j, false, std::uint8_t(tie)});
        Include(Out.Reach, high - 1, p.Y);
        Include(Out.Reach, high, p.Y);
      }
      if (NearTie(t.Y + t.YT, high)) {
        const std::size_t tie = TieIndex(Out.YTies, {t.Y, t.YT, double(high)});
        Out.Uses.push_back({std::uint16_t(i), j, true, std::uint8_t(tie)});
        Include(Out.Reach, p.X, high - 1);
        Include(Out.Reach, p.X, high);
      }
      if (Out.XTies.size() + Out.YTies.size() > MaxTies) return;
    }
  Out.Usable = Out.Pieces.size() <= UINT16_MAX;
}

// How an arc's ties round about this centre, as the stroke rounds them.
std::uint32_t TieRounding(const TTie* XTies, std::size_t XCount, const TTie* YTies, std::size_t YCount,
                          std::int32_t CX, std::int32_t CY) {
  std::uint32_t bits = 0, bit = 1;
  for (std::size_t i = 0; i < XCount; ++i, bit <<= 1)
    if (ArcBezierCoordinateReaches(CX, XTies[i].First, XTies[i].Second, XTies[i].High)) bits |= bit;
  for (std::size_t i = 0; i < YCount; ++i, bit <<= 1)
    if (ArcBezierCoordinateReaches(CY, YTies[i].First, YTies[i].Second, YTies[i].High)) bits |= bit;
  return bits;
}

// Stamps are stroked on a scratch image a thread keeps black, their centre at its
// middle, every point two pixels clear of its edges. The image grows with the stamps a
// thread strokes, in steps, up to one whose centre lies clear of the control points of
// a radius of 128 (those of a quarter arc lie within 1.15 times its radius); a larger
// stamp gets a scratch image of its own. A thread that meets only arcs a few pixels
// across, as in a large drawing seen whole, keeps a small one.
constexpr std::int32_t SmallestScratchCentre = 16;
constexpr std::int32_t ScratchCentre = MaxStampRadius * 5 / 4 + 8;

struct TScratchImage {
  std::unique_ptr<TCanvas> Canvas;
  std::int32_t Centre = 0;
};

// The calling thread's scratch image for points up to Need from its centre.
TScratchImage& SharedScratch(std::int32_t Need) {
  thread_local TScratchImage scratch;
  if (Need > scratch.Centre) {
    std::int32_t centre = SmallestScratchCentre;
    while (centre < Need) centre *= 2;
    scratch.Centre = std::min(centre, ScratchCentre);
    scratch.Canvas = std::make_unique<TCanvas>(2 * scratch.Centre + 1, 2 * scratch.Centre + 1);
  }
  return scratch;
}

// The arc's pixels for one rounding of its ties (about the centre, into Out, their box
// into Box), stroked by the canvas itself from the same integer points about the
// scratch image's centre, every point two pixels clear of its edges. Only the rows and
// columns the pieces' points reach (a stroke stays within the box of its points) are
// read, a row at a time, and set back to black.
[[gnu::noinline]] void MakeStampPixels(const TStampShape& S, std::uint32_t Rounding, const TCanvasPen& Pen,
                                       std::vector<TCanvasOffset>& Out, TCanvasRect& Box) {
  const TCanvasRect& r = S.Reach;
  const std::int32_t need = std::max({-r.Left, -r.Top, r.Right, r.Bottom}) + 2;
  std::unique_ptr<TCanvas> own;
  if (need > ScratchCentre) own = std::make_unique<TCanvas>(2 * need + 1, 2 * need + 1);
  TScratchImage* shared = own ? nullptr : &SharedScratch(need);
  TCanvas& scratch = own ? *own : *shared->Canvas;
  const std::int32_t m = own ? need : shared->Centre, side = 2 * m + 1;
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
  Out.clear();
  Box = EmptyBox;
  // Two pixels more on each side to spare; the rows read are set back to black whole.
  QImage& image = const_cast<QImage&>(*scratch.Image());
  const std::int32_t x0 = std::max(0, m + r.Left - 2), x1 = std::min(side, m + r.Right + 2);
  const std::int32_t y0 = std::max(0, m + r.Top - 2), y1 = std::min(side, m + r.Bottom + 2);
  for (std::int32_t y = y0; y < y1; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (std::int32_t x = x0; x < x1; ++x) {
      if ((row[x] & 0xFFFFFFu) == 0) continue;
      Out.push_back({std::int16_t(x - m), std::int16_t(y - m)});
      Include(Box, x - m, y - m);
    }
    std::fill(row, row + side, QRgb(0xFF000000u));
  }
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
// stays within the box of its points. So with every piece point (within Reach about the
// centre) on the image the pixels are the scratch's, moved, and those off the image are
// dropped as it drops them.
bool StampFits(const TCanvas& C, const TCanvasRect& Reach, std::int32_t CX, std::int32_t CY) {
  const TCanvasPoint org = C.GetWindowOrg();
  const std::int64_t x = std::int64_t(CX) - org.X, y = std::int64_t(CY) - org.Y;
  return x + Reach.Left >= 0 && y + Reach.Top >= 0 && x + Reach.Right <= C.Width() && y + Reach.Bottom <= C.Height();
}

TCanvasRect ReachOf(const TStamp& S) { return {S.Reach[0], S.Reach[1], S.Reach[2], S.Reach[3]}; }

void SetStampPixels(TCanvas& Canvas, const TStampStore& Store, const TStampPixels& Px, std::int32_t CX,
                    std::int32_t CY) {
  const TCanvasRect box{Px.Box[0], Px.Box[1], Px.Box[2], Px.Box[3]};
  Canvas.SetPixels(Store.PixelsOf(Px), std::int32_t(Px.Count), CX, CY, Canvas.Pen().Color, &box);
}

// The calling thread's room for an arc's shape and pixels, kept from arc to arc.
struct TStampScratch {
  TStampShape Shape;
  std::vector<TCanvasOffset> Pixels;
};
thread_local TStampScratch Scratch;

}  // namespace

bool DrawArcStamp(TCanvas& Canvas, std::int32_t CX, std::int32_t CY, std::int32_t RX, std::int32_t RY, double Tilt,
                  double StartAngle, double EndAngle) {
  if (RX <= 0 || RY <= 0 || RX > MaxStampRadius || RY > MaxStampRadius) return false;
  if (!PenAndCanvasAllowStamp(Canvas)) return false;
  if (std::abs(std::int64_t(CX)) > MaxStampCentre || std::abs(std::int64_t(CY)) > MaxStampCentre) return false;
  const TStampKey key{RX, RY, Tilt, StartAngle, EndAngle};
  const std::uint64_t hash = KeyHash(key);
  TStampStore& store = Stamps();
  {
    // Most arcs of a repaint have their pixels in the store already.
    const std::shared_lock<std::shared_mutex> hold(store.Lock);
    if (const TStamp* stamp = store.Find(key, hash); stamp && stamp->FirstVariant != None) {
      if (!StampFits(Canvas, ReachOf(*stamp), CX, CY)) return false;
      const TTie* ties = store.TiesOf(*stamp);
      const std::uint32_t rounding = TieRounding(ties, stamp->XTies, ties + stamp->XTies, stamp->YTies, CX, CY);
      if (const TStampPixels* px = store.Variant(*stamp, rounding)) {
        SetStampPixels(Canvas, store, *px, CX, CY);
        return true;
      }
    }
  }
  // The arc's shape, worked out with no lock held: other threads go on meanwhile.
  TStampShape& shape = Scratch.Shape;
  MakeShape(key, shape);
  if (!shape.Usable || !StampFits(Canvas, shape.Reach, CX, CY)) return false;
  if (shape.Pieces.empty()) return true;  // the stroke draws nothing either
  std::unique_lock<std::shared_mutex> hold(store.Lock);
  if (store.Met.Empty()) store.Met.Resize(store.MetCapacity());
  if (store.Find(key, hash) == nullptr) {
    // An arc met once is stroked: most arcs of a drawing have angles of their own, and
    // taking their pixels would cost more than the stroke. The same arc met again is
    // stamped. An arc met again in another band of the same paint is the same arc met
    // once more: one across two bands is met in both.
    const std::uint32_t* mark = store.Met.Find(hash);
    if (mark == nullptr || TMetArcs::OtherBand(*mark, CurrentBand.Paint, CurrentBand.Band)) {
      store.Met.Note(hash, CurrentBand.Paint, CurrentBand.Band);
      hold.unlock();
      // On a clipped canvas the caller strokes only the pieces that reach the clip.
      if (Canvas.HasClipRegion()) return false;
      // The stroke ArcToBezierPath makes, from the pieces worked out already.
      for (const TArcBezierPiece& piece : shape.Pieces) {
        TCanvasPoint pts[4];
        for (int j = 0; j < 4; ++j) pts[j] = ArcBezierPixel(CX, CY, piece.Point[j]);
        Canvas.PolyBezier(pts, 4);
      }
      return true;
    }
    store.Met.Forget(hash);
    store.Add(key, hash, shape);
  }
  const std::uint32_t rounding =
      TieRounding(shape.XTies.data(), shape.XTies.size(), shape.YTies.data(), shape.YTies.size(), CX, CY);
  if (const TStamp* stamp = store.Find(key, hash))
    if (const TStampPixels* px = store.Variant(*stamp, rounding)) {  // taken meanwhile by another thread
      SetStampPixels(Canvas, store, *px, CX, CY);
      return true;
    }
  // The pixels are taken with the lock given back.
  hold.unlock();
  std::vector<TCanvasOffset>& pixels = Scratch.Pixels;
  TCanvasRect box;
  MakeStampPixels(shape, rounding, Canvas.Pen(), pixels, box);
  if (pixels.empty()) box = {};
  Canvas.SetPixels(pixels.data(), std::int32_t(pixels.size()), CX, CY, Canvas.Pen().Color, &box);
  hold.lock();
  // The stamp may have been given up meanwhile, or the pixels taken by another thread.
  const TStamp* kept = store.Find(key, hash);
  if (kept == nullptr) kept = &store.Add(key, hash, shape);
  if (store.Variant(*kept, rounding) == nullptr) store.AddPixels(key, hash, rounding, pixels, box);
  return true;
}

void ClearArcStamps() { Stamps().Clear(); }

void SetArcStampCapacity(std::size_t Stamps_, std::size_t Pixels) {
  TStampStore& store = Stamps();
  const std::unique_lock<std::shared_mutex> hold(store.Lock);
  store.SetCapacity(Stamps_ > 0 ? Stamps_ : MaxStamps, Pixels > 0 ? Pixels : MaxStampPixels);
}

void SetArcStampBand(std::uint64_t Paint, int Band) { CurrentBand = {Paint, Band}; }

bool ArcStampKept(std::int32_t RX, std::int32_t RY, double Tilt, double StartAngle, double EndAngle) {
  return Stamps().Holds({RX, RY, Tilt, StartAngle, EndAngle});
}
