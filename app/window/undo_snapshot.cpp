#include "app/window/undo_snapshot.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "model/records/cad_arrays_bytes.h"
#include "model/records/cad_rec_bytes.h"
#include "model/records/pchar_stream.h"
#include "model/records/shared_pass.h"
#include "platform/atomic_file.h"
#include "platform/file_stream.h"
#include "platform/large_blocks.h"
#include "platform/picture.h"

namespace {

constexpr char TrailerMarker[4] = {'K', 'V', 'S', '1'};
constexpr int PenEntryBytes = 14;
constexpr int LinePatValueBytes = 44;
constexpr int LayerUseBytes = 256;

// The smallest byte count of each variable-length entry, so that a count can be
// checked against what remains before anything is allocated for it.
constexpr std::int64_t MinBlockBytes = 4 + 1 + 8 + 8 + 1 + 1 + 4 + 4 + 4 + 4;
constexpr std::int64_t MinHatchingBytes = 4 + 1 + 1 + 10 * 8 + 4 + 4;
constexpr std::int64_t MinLinePatBytes = 2 + 4 + LinePatValueBytes + 1 + 4;
constexpr std::int64_t MinPictureBytes = 4 + 1 + 4 + 1;

bool CountFits(TStream& S, std::int32_t Count, std::int64_t EachBytes) {
  return Count >= 0 && static_cast<std::int64_t>(Count) * EachBytes <= S.Remaining();
}

}  // namespace

// The bytes of a snapshot in the order the file takes them, in blocks that never move
// once written (a growing buffer would copy itself as it grew). A large drawing's go
// into large blocks, which the block store keeps backed for the next generation; each
// block is given back as soon as the file has it.
class TSnapshotBytes : public TStream {
public:
  // ExpectedBytes: about how many bytes will come, to pick the block size.
  explicit TSnapshotBytes(std::int64_t ExpectedBytes)
      : BlockBytes(ExpectedBytes >= std::int64_t(LargeBlockBytes) ? LargeBlockBytes : SmallBlockBytes) {}
  ~TSnapshotBytes() override {
    for (const TBlock& b : Blocks) Alloc.deallocate(b.Data, BlockBytes);
  }
  TSnapshotBytes(const TSnapshotBytes&) = delete;
  TSnapshotBytes& operator=(const TSnapshotBytes&) = delete;

  std::size_t Read(void*, std::size_t) override { return 0; }
  std::size_t Write(const void* Buffer, std::size_t Count) override {
    const auto* from = static_cast<const std::uint8_t*>(Buffer);
    std::size_t left = Count;
    while (left > 0) {
      if (Blocks.empty() || Blocks.back().Used == BlockBytes) Blocks.push_back({Alloc.allocate(BlockBytes), 0});
      TBlock& b = Blocks.back();
      const std::size_t n = std::min(left, BlockBytes - b.Used);
      std::memcpy(b.Data + b.Used, from, n);
      b.Used += n;
      from += n;
      left -= n;
    }
    Total += static_cast<std::int64_t>(Count);
    return Count;
  }
  // Records packed straight into the blocks, whole ones where they fit and one cut at a
  // block's end through a record's worth of bytes: the bytes Write would take from
  // WriteCadRecs, without packing them elsewhere first. The runs of whole records go
  // to their places first and are packed after, a large drawing's in chunks that this
  // thread and the shared pass's helper take in turn (the pass waits on memory, and
  // each thread on its own core waits for its own).
  void WriteRecords(const TAry_CadRec& Recs) {
    struct TRun {
      const TCadRec* From;
      std::size_t Count;
      std::uint8_t* To;
    };
    std::vector<TRun> runs;
    const TCadRec* r = Recs.begin();
    std::size_t left = static_cast<std::size_t>(Recs.Count());
    const std::size_t chunk = left >= SharedPackRecords ? PackChunkRecords : left;
    while (left > 0) {
      if (Blocks.empty() || Blocks.back().Used == BlockBytes) Blocks.push_back({Alloc.allocate(BlockBytes), 0});
      TBlock& b = Blocks.back();
      const std::size_t fit = std::min({left, chunk, (BlockBytes - b.Used) / CadRecBytes});
      if (fit == 0) {
        std::uint8_t one[CadRecBytes];
        PackCadRecs(r, 1, one);
        Write(one, sizeof one);
        ++r, --left;
        continue;
      }
      runs.push_back({r, fit, b.Data + b.Used});
      b.Used += fit * CadRecBytes;
      Total += static_cast<std::int64_t>(fit * CadRecBytes);
      r += fit;
      left -= fit;
    }
    const TCadRec* const end = Recs.end();
    RunSharedPass(runs.size(), [&runs, end](std::size_t K) {
      const TRun& run = runs[K];
      PackCadRecs(run.From, run.Count, run.To, std::size_t(end - run.From) - run.Count);
    });
  }
  std::int64_t Position() const override { return Total; }
  // Written bytes stay as they are: the only position is the end.
  bool SetPosition(std::int64_t P) override { return P == Total; }
  std::int64_t Size() const override { return Total; }

  // Writes the bytes to To in order; they stay, so that a write that fails can still
  // be kept elsewhere.
  bool CopyTo(TStream& To) const {
    for (const TBlock& b : Blocks)
      if (!To.WriteExact(b.Data, b.Used)) return false;
    return true;
  }

private:
  static constexpr std::size_t SmallBlockBytes = std::size_t{64} << 10;
  // From this many records on, two threads pack them, this many to a chunk (a chunk
  // takes a fraction of a millisecond).
  static constexpr std::size_t SharedPackRecords = 20000;
  static constexpr std::size_t PackChunkRecords = 2048;
  struct TBlock {
    std::uint8_t* Data;
    std::size_t Used;
  };
  TRecyclingAllocator<std::uint8_t> Alloc;
  const std::size_t BlockBytes;
  std::deque<TBlock> Blocks;
  std::int64_t Total = 0;
};

namespace {

// ---- writing ----

class TWriter {
public:
  explicit TWriter(TStream& S) : S(S) {}
  void U8(std::uint8_t V) { Ok = Ok && S.WriteU8(V); }
  void Bool(bool V) { U8(V ? 1 : 0); }
  void I16(std::int16_t V) { Ok = Ok && S.WriteI16(V); }
  void I32(std::int32_t V) { Ok = Ok && S.WriteI32(V); }
  void F64(double V) { Ok = Ok && S.WriteF64(V); }
  void Str(const std::string& V) { Ok = Ok && WriteStreamPChar(S, V); }
  void Bytes(const void* P, std::size_t N) { Ok = Ok && S.WriteExact(P, N); }
  TStream& S;
  bool Ok = true;
};

void WriteHeader(TWriter& W) {
  W.U8(6);
  W.Bytes(SnapshotVersion, 6);
  const std::uint8_t filler[4] = {0, 0, 0, 0};
  W.Bytes(filler, 4);
}

void WriteAreas(TWriter& W, const TSnapshotSource& D) {
  const std::int32_t a = static_cast<std::int32_t>(D.Areas.size()) - 1;
  W.I32(a);
  for (const TCadCutArea& area : D.Areas) W.Ok = W.Ok && WriteCadCutArea(W.S, area);
  for (std::int32_t i = 0; i <= a; ++i) {
    // An outline the window has not built yet is written as zeros.
    const TAreaPoly poly = i < static_cast<std::int32_t>(D.AreaPolys.size()) ? D.AreaPolys[i] : TAreaPoly{};
    W.Ok = W.Ok && WriteAreaPoly(W.S, poly);
  }
}

void WriteRecs(TWriter& W, const TAry_CadRec& Recs) {
  W.I32(Recs.Count());
  if (auto* bytes = dynamic_cast<TSnapshotBytes*>(&W.S); bytes && W.Ok) return bytes->WriteRecords(Recs);
  W.Ok = W.Ok && WriteCadRecs(W.S, Recs);
}

void WriteBlocks(TWriter& W, const TAry_BlockG& Blocks) {
  W.I32(static_cast<std::int32_t>(Blocks.size()));
  for (const TBlockG& b : Blocks) {
    W.I32(static_cast<std::int32_t>(b.BHandle));
    W.Bool(b.External);
    W.F64(b.BaseX);
    W.F64(b.BaseY);
    W.U8(b.BlockExtra);
    W.Bool(b.Loaded);
    W.I32(b.FirstRec);
    W.I32(b.LastRec);
    W.Str(b.Name);
    W.Str(b.FileName);
    std::uint8_t used[LayerUseBytes];
    for (int i = 0; i < LayerUseBytes; ++i) used[i] = b.LayerSet[i] ? 1 : 0;
    W.Bytes(used, sizeof used);
  }
}

void WriteHatchings(TWriter& W, const TAry_Hatching& Hatchings) {
  W.I32(Hatchings.Count());
  for (std::int32_t i = 1; i <= Hatchings.Count(); ++i) {
    const THatching& h = Hatchings[i];
    W.I32(h.IntField);
    W.U8(h.ByteField1);
    W.U8(h.ByteField2);
    for (double v : {h.D1, h.D2, h.D3, h.D4, h.D5, h.D6, h.D7, h.D8, h.D9, h.D10}) W.F64(v);
    W.Str(h.Text1);
    W.Str(h.Text2);
  }
}

void WriteLinePat(TWriter& W, const TLPat& P) {
  W.I16(static_cast<std::int16_t>(P.No));
  W.Str(P.DataName);
  // The dash values and the width flag as the record holds them: ten values, the flag
  // and three bytes of alignment.
  for (int i = 1; i <= 10; ++i) W.I32(LinePatDash(P, i));
  const std::uint8_t flag[4] = {static_cast<std::uint8_t>(P.WDef ? 1 : 0), 0, 0, 0};
  W.Bytes(flag, 4);
  W.U8(P.Flag);
  W.I32(P.Stroke);
}

void WriteEnvironment(TWriter& W, const TDrawData& E) {
  W.F64(E.Origin.X);
  W.F64(E.Origin.Y);
  W.F64(E.OriginAux);
  for (const TPenEntry& p : E.Pens) {
    W.I32(p.Color);
    W.F64(p.Width);
    W.I16(p.LineType);
  }
  W.Bytes(E.LayerStates.data(), E.LayerStates.size());
  for (const TIni_Layer& l : E.Layers) {
    W.Bool(l.Shown);
    W.Bool(l.Locked);
    W.I32(l.Color);
    W.F64(l.Width);
    W.I16(l.LineType);
    W.Str(l.Name);
    W.Str(l.InName);
    W.Str(l.OutName);
  }
  for (const TIni_MojiSyu& m : E.TextStyles) {
    W.U8(m.PenNo);
    W.Str(m.FontName);
    W.F64(m.Height);
    W.F64(m.Width);
    W.F64(m.Spacing);
  }
  W.F64(E.DrawScale);
  const std::int32_t l = std::clamp<std::int32_t>(E.LinePatCount, 0, MaxLinePats);
  W.I32(l);
  for (std::int32_t i = 1; i <= l; ++i) WriteLinePat(W, E.LinePats[i]);
  W.Ok = W.Ok && WriteGridRec(W.S, E.GridRec);
}

// A picture's data goes after a length placeholder that is filled in once the data is
// written, so the writer never needs the data's size in advance.
void WritePictureData(TWriter& W, const TPicRec& P) {
  const std::int64_t lengthAt = W.S.Position();
  W.I32(0);
  if (!W.Ok) return;
  const std::int64_t start = W.S.Position();
  bool ok = P.PicFormat == 1 ? P.Picture->SaveMetafile(W.S) : P.Picture->SaveAsBmp(W.S);
  const std::int64_t end = W.S.Position();
  W.Ok = W.Ok && ok && W.S.SetPosition(lengthAt) && W.S.WriteI32(static_cast<std::int32_t>(end - start)) &&
         W.S.SetPosition(end);
}

constexpr std::uint8_t PictureInFile = 2;  // image flag: the data is in a picture file

void WritePictures(TWriter& W, const TAry_PicRec& Pics, const std::vector<TSnapshotPictureFile>* Files) {
  W.I32(Pics.Count());
  for (std::int32_t i = 1; i <= Pics.Count(); ++i) {
    const TPicRec& p = Pics[i];
    W.I32(static_cast<std::int32_t>(p.Id));
    W.U8(p.PicFormat);
    W.Str(p.FileName);
    const bool hasImage = p.Picture && !p.Picture->Empty();
    const TSnapshotPictureFile* file =
        Files && std::size_t(i) < Files->size() && (*Files)[std::size_t(i)].No != 0 ? &(*Files)[std::size_t(i)] : nullptr;
    if (hasImage && file) {
      // A file whose length is not known was not written: the snapshot would name nothing.
      if (file->Bytes < 0 || file->Bytes > 0x7FFFFFFF) W.Ok = false;
      W.U8(PictureInFile);
      W.I32(file->No);
      W.I32(static_cast<std::int32_t>(file->Bytes));
      continue;
    }
    W.Bool(hasImage);
    if (hasImage) WritePictureData(W, p);
  }
}

void WritePaper(TWriter& W, const TPaperSize& P) {
  W.F64(P.Width);
  W.F64(P.Height);
  W.Str(P.Name);
  W.U8(P.Direction);
  W.Bool(P.Lock);
  for (double m : {P.TopMargin, P.BottomMargin, P.LeftMargin, P.RightMargin}) W.F64(m);
}

void WriteTrailer(TWriter& W, const TSnapshotSource& D) {
  W.Bytes(TrailerMarker, 4);
  WritePaper(W, D.Paper);
  W.Str(D.Title);
  W.Str(D.AreaTitle);
  const std::size_t n = std::min<std::size_t>(D.Memo.size(), MaxSnapshotMemoBytes);
  W.I32(static_cast<std::int32_t>(n));
  W.Bytes(D.Memo.data(), n);
}

// Everything up to the pictures.
void WriteBeforePictures(TWriter& W, const TSnapshotSource& D) {
  WriteHeader(W);
  W.Str(D.DrawingName);
  WriteAreas(W, D);
  WriteRecs(W, D.Elements);
  WriteRecs(W, D.BlockRecs);
  WriteBlocks(W, D.Blocks);
  WriteHatchings(W, D.Hatchings);
  for (std::int32_t id : {D.Ids.LastEntityId, D.Ids.LastGroupId, D.Ids.LastBlockId, D.Ids.LastOtherId,
                          D.Ids.LastPictureId})
    W.I32(id);
  WriteEnvironment(W, D.DrawData);
  W.Ok = W.Ok && SaveStrPool(D.Pool, W.S);
}

// ---- reading ----

class TReader {
public:
  explicit TReader(TStream& S) : S(S) {}
  std::uint8_t U8() { std::uint8_t v = 0; Ok = Ok && S.ReadU8(v); return v; }
  bool Bool() { return U8() != 0; }
  std::int16_t I16() { std::int16_t v = 0; Ok = Ok && S.ReadI16(v); return v; }
  std::int32_t I32() { std::int32_t v = 0; Ok = Ok && S.ReadI32(v); return v; }
  double F64() { double v = 0; Ok = Ok && S.ReadF64(v); return v; }
  std::string Str() { std::string v; Ok = Ok && ReadStreamPChar(S, v); return v; }
  void Bytes(void* P, std::size_t N) { Ok = Ok && S.ReadExact(P, N); }
  // Reads a count and checks that Count entries of at least EachBytes fit.
  std::int32_t Count(std::int64_t EachBytes) {
    const std::int32_t n = I32();
    if (Ok && !CountFits(S, n, EachBytes)) Ok = false;
    return Ok ? n : 0;
  }
  TStream& S;
  bool Ok = true;
};

bool ReadAreas(TReader& R, TSnapshotDrawing& D) {
  const std::int32_t a = R.I32();
  if (!R.Ok || a < 0 || a >= std::int64_t{1} << 24 ||
      (static_cast<std::int64_t>(a) + 1) * (CadCutAreaBytes + AreaPolyBytes) > R.S.Remaining())
    return false;
  D.Areas.assign(static_cast<std::size_t>(a) + 1, TCadCutArea{});
  D.AreaPolys.assign(static_cast<std::size_t>(a) + 1, TAreaPoly{});
  for (TCadCutArea& area : D.Areas) R.Ok = R.Ok && ReadCadCutArea(R.S, area);
  for (TAreaPoly& poly : D.AreaPolys) R.Ok = R.Ok && ReadAreaPoly(R.S, poly);
  return R.Ok;
}

// A generation read back by undo or redo becomes the drawing, and the next element
// drawn is appended to it: room for a few more, so that the append does not move every
// record of a large drawing to a new block (the array's own growth takes over after).
bool ReadRecs(TReader& R, TAry_CadRec& Recs) {
  const std::int32_t n = R.I32();
  return R.Ok && ReadCadRecs(R.S, n, Recs, n >= 4096 ? std::max(256, n / 64) : 0);
}

bool ReadBlocks(TReader& R, TAry_BlockG& Blocks, bool WithLayerUse) {
  const std::int32_t k = R.Count(MinBlockBytes + (WithLayerUse ? LayerUseBytes : 0));
  if (!R.Ok) return false;
  Blocks.assign(static_cast<std::size_t>(k), TBlockG{});
  for (TBlockG& b : Blocks) {
    b.BHandle = static_cast<std::uint32_t>(R.I32());
    b.External = R.Bool();
    b.BaseX = R.F64();
    b.BaseY = R.F64();
    b.BlockExtra = R.U8();
    b.Loaded = R.Bool();
    b.FirstRec = R.I32();
    b.LastRec = R.I32();
    b.Name = R.Str();
    b.FileName = R.Str();
    if (WithLayerUse) {
      std::uint8_t used[LayerUseBytes] = {};
      R.Bytes(used, sizeof used);
      for (int i = 0; i < LayerUseBytes; ++i) b.LayerSet[i] = used[i] != 0;
    }
    if (!R.Ok) return false;
  }
  return true;
}

bool ReadHatchings(TReader& R, TAry_Hatching& Hatchings) {
  const std::int32_t h = R.Count(MinHatchingBytes);
  if (!R.Ok) return false;
  Hatchings.SetLength(h);
  for (std::int32_t i = 1; i <= h && R.Ok; ++i) {
    THatching& x = Hatchings[i];
    x.IntField = R.I32();
    x.ByteField1 = R.U8();
    x.ByteField2 = R.U8();
    for (double* v : {&x.D1, &x.D2, &x.D3, &x.D4, &x.D5, &x.D6, &x.D7, &x.D8, &x.D9, &x.D10}) *v = R.F64();
    x.Text1 = R.Str();
    x.Text2 = R.Str();
  }
  return R.Ok;
}

void ReadLinePat(TReader& R, TLPat& P) {
  P.No = static_cast<std::uint16_t>(R.I16());
  P.DataName = R.Str();
  for (int i = 1; i <= 10; ++i) LinePatDash(P, i) = R.I32();
  std::uint8_t flag[4] = {};
  R.Bytes(flag, 4);
  P.WDef = flag[0] != 0;
  P.Flag = R.U8();
  P.Stroke = R.I32();
}

bool ReadEnvironment(TReader& R, TDrawData& E) {
  E.Origin.X = R.F64();
  E.Origin.Y = R.F64();
  E.OriginAux = R.F64();
  for (TPenEntry& p : E.Pens) {
    p.Color = R.I32();
    p.Width = R.F64();
    p.LineType = R.I16();
  }
  R.Bytes(E.LayerStates.data(), E.LayerStates.size());
  for (TIni_Layer& l : E.Layers) {
    l.Shown = R.Bool();
    l.Locked = R.Bool();
    l.Color = R.I32();
    l.Width = R.F64();
    l.LineType = R.I16();
    l.Name = R.Str();
    l.InName = R.Str();
    l.OutName = R.Str();
    if (!R.Ok) return false;
  }
  for (TIni_MojiSyu& m : E.TextStyles) {
    m.PenNo = R.U8();
    m.FontName = R.Str();
    m.Height = R.F64();
    m.Width = R.F64();
    m.Spacing = R.F64();
    if (!R.Ok) return false;
  }
  E.DrawScale = R.F64();
  const std::int32_t l = R.Count(MinLinePatBytes);
  if (!R.Ok || l > MaxLinePats) return false;
  E.LinePatCount = l;
  for (std::int32_t i = 1; i <= l && R.Ok; ++i) ReadLinePat(R, E.LinePats[i]);
  R.Ok = R.Ok && ReadGridRec(R.S, E.GridRec);
  return R.Ok;
}

// Loads one picture's data by kind and moves on to the end of its data, whatever the
// loader made of it.
void LoadPictureData(TPicRec& P, const std::vector<std::uint8_t>& Data) {
  P.Picture = std::make_shared<TPicture>();
  if (P.PicFormat == 1)
    P.Picture->LoadMetafile(Data.data(), Data.size());
  else
    P.Picture->LoadBmp(Data.data(), Data.size());
}

bool ReadPictureData(TReader& R, TPicRec& P) {
  const std::int32_t n = R.I32();
  if (!R.Ok || n < 0 || n > R.S.Remaining()) return false;
  const std::int64_t start = R.S.Position();
  std::vector<std::uint8_t> data(static_cast<std::size_t>(n));
  R.Bytes(data.data(), data.size());
  if (!R.Ok) return false;
  LoadPictureData(P, data);
  return R.S.SetPosition(start + n);
}

// The data of a picture kept in a picture file: the file must be there, of the length
// the snapshot gives.
bool ReadPictureFile(TReader& R, TPicRec& P, const TSnapshotPictureFolder* Folder, TSnapshotPictureFile& File) {
  File.No = R.I32();
  File.Bytes = R.I32();
  if (!R.Ok || !Folder || File.No <= 0 || File.Bytes < 0) return false;
  TFileStream in(SnapshotPictureFileName(Folder->Folder, Folder->Tag, File.No), TFileMode::OpenRead);
  if (!in.IsOpen() || in.Size() != File.Bytes) return false;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(File.Bytes));
  if (!in.ReadExact(data.data(), data.size())) return false;
  LoadPictureData(P, data);
  return true;
}

bool ReadPictures(TReader& R, TSnapshotDrawing& D, const TSnapshotPictureFolder* Folder) {
  TAry_PicRec& pics = D.Pictures;
  const std::int32_t p = R.Count(MinPictureBytes);
  if (!R.Ok) return false;
  pics.SetLength(p);
  D.PictureFiles.assign(std::size_t(p) + 1, TSnapshotPictureFile{});
  for (std::int32_t i = 1; i <= p; ++i) {
    TPicRec& x = pics[i];
    x.Id = static_cast<std::uint32_t>(R.I32());
    x.PicFormat = R.U8();
    x.FileName = R.Str();
    const std::uint8_t image = R.U8();
    if (!R.Ok) return false;
    if (image == PictureInFile) {
      if (!ReadPictureFile(R, x, Folder, D.PictureFiles[std::size_t(i)])) return false;
    } else if (image != 0 && !ReadPictureData(R, x)) {
      return false;
    }
  }
  return true;
}

bool ReadPaper(TReader& R, TPaperSize& P) {
  P.Width = R.F64();
  P.Height = R.F64();
  P.Name = R.Str();
  P.Direction = R.U8();
  P.Lock = R.Bool();
  for (double* m : {&P.TopMargin, &P.BottomMargin, &P.LeftMargin, &P.RightMargin}) *m = R.F64();
  return R.Ok;
}

// The appended part, when the file has one; anything else after the pictures belongs to
// another writer and is left alone.
bool ReadTrailer(TReader& R, TSnapshotDrawing& D) {
  char marker[4] = {};
  if (R.S.Remaining() < 4) return true;
  const std::int64_t at = R.S.Position();
  R.Bytes(marker, 4);
  if (std::memcmp(marker, TrailerMarker, 4) != 0) return R.S.SetPosition(at);
  if (!ReadPaper(R, D.Paper)) return false;
  D.Title = R.Str();
  D.AreaTitle = R.Str();
  const std::int32_t n = R.Count(1);
  if (!R.Ok || n > MaxSnapshotMemoBytes) return false;
  D.Memo.assign(static_cast<std::size_t>(n), '\0');
  R.Bytes(D.Memo.data(), D.Memo.size());
  D.HasTrailer = R.Ok;
  return R.Ok;
}

// 0 not a snapshot, 5 or 6 the version's last digit.
int ReadHeader(TReader& R) {
  std::uint8_t h[11] = {};
  R.Bytes(h, sizeof h);
  if (!R.Ok || h[0] != 6) return 0;
  if (std::memcmp(h + 1, SnapshotVersion, 6) == 0) return 6;
  if (std::memcmp(h + 1, SnapshotOldVersion, 6) == 0) return 5;
  return 0;
}

bool ReadBody(TReader& R, TSnapshotDrawing& D, bool WithLayerUse, const TSnapshotPictureFolder* Folder) {
  D.DrawingName = R.Str();
  if (!R.Ok || !ReadAreas(R, D) || !ReadRecs(R, D.Elements) || !ReadRecs(R, D.BlockRecs) ||
      !ReadBlocks(R, D.Blocks, WithLayerUse) || !ReadHatchings(R, D.Hatchings))
    return false;
  D.Ids.LastEntityId = R.I32();
  D.Ids.LastGroupId = R.I32();
  D.Ids.LastBlockId = R.I32();
  D.Ids.LastOtherId = R.I32();
  D.Ids.LastPictureId = R.I32();
  if (!R.Ok || !ReadEnvironment(R, D.DrawData)) return false;
  if (!LoadStrPool(D.Pool, R.S)) return false;
  return ReadPictures(R, D, Folder) && ReadTrailer(R, D);
}

}  // namespace

TSnapshotSource SnapshotSourceOf(const TSnapshotDrawing& D) {
  return {D.DrawingName, D.Areas,    D.AreaPolys, D.Elements, D.BlockRecs, D.Blocks,    D.Hatchings, D.Ids,
          D.DrawData,    D.Pool,     D.Pictures,  D.Paper,    D.Title,     D.AreaTitle, D.Memo};
}

bool WriteUndoSnapshot(TStream& S, const TSnapshotDrawing& D) { return WriteUndoSnapshot(S, SnapshotSourceOf(D)); }

namespace {
// Writes the snapshot into an open atomic writer and puts the file in place: 0, or the
// cause of the failure (the target is then as it was).
int CommitWritten(TAtomicFileWriter& File, bool Written) {
  const auto cause = [&File] { return File.LastError() != 0 ? File.LastError() : EIO; };
  if (!Written) {
    const int error = cause();
    File.Discard();
    return error;
  }
  return File.Commit() ? 0 : cause();
}

int WriteAndCommit(TAtomicFileWriter& File, const TSnapshotSource& D) {
  return CommitWritten(File, WriteUndoSnapshot(File, D));
}

// The temporary file the next background write takes: made by the write before it once
// that one's file is in place, so that the edit saving next does not wait for the file
// system to make a file (which costs some more than writing the megabytes into it). One
// is kept for the whole program; one beside another folder than the next write's is
// removed then and a file made on the spot.
class TNextTemporary {
public:
  void MakeBeside(const std::string& FileName) {
    {
      std::lock_guard<std::mutex> guard(Lock);
      if (Kept.Ready()) return;
    }
    TAtomicTemporary made(FileName);
    std::lock_guard<std::mutex> guard(Lock);
    if (!Kept.Ready()) Kept = std::move(made);
  }
  TAtomicTemporary Take() {
    std::lock_guard<std::mutex> guard(Lock);
    return std::move(Kept);
  }

private:
  std::mutex Lock;
  TAtomicTemporary Kept;
};

// Never destroyed, as a window closed during the program's exit may still write; the
// kept file is removed at exit all the same.
TNextTemporary& NextTemporary() {
  static TNextTemporary* const next = new TNextTemporary;
  static const struct TRemoveAtExit {
    ~TRemoveAtExit() { next->Take(); }
  } removeAtExit;
  return *next;
}

// Pictures of their own: the window may load another graphic into one of its pictures
// while the thread writes (the copies share the raster until then).
TAry_PicRec OwnPictures(const TAry_PicRec& Pictures) {
  TAry_PicRec own = Pictures;
  for (TPicRec& p : own)
    if (p.Picture) p.Picture = std::make_shared<TPicture>(*p.Picture);
  return own;
}
}  // namespace

int WriteNewPictureFiles(const TAry_PicRec& Pictures, std::vector<TSnapshotPictureFile>& Files,
                         const TSnapshotPictureFolder& Folder) {
  for (std::int32_t i = 1; i <= Pictures.Count() && std::size_t(i) < Files.size(); ++i) {
    TSnapshotPictureFile& f = Files[std::size_t(i)];
    const TPicRec& p = Pictures[i];
    if (f.No == 0 || f.Bytes >= 0 || !p.Picture || p.Picture->Empty()) continue;
    TAtomicFileWriter file(SnapshotPictureFileName(Folder.Folder, Folder.Tag, f.No));
    const auto cause = [&file] { return file.LastError() != 0 ? file.LastError() : EIO; };
    if (!file.IsOpen()) return cause();
    const bool written = p.PicFormat == 1 ? p.Picture->SaveMetafile(file) : p.Picture->SaveAsBmp(file);
    const std::int64_t bytes = file.Position();
    if (!written) {
      const int error = cause();
      file.Discard();
      return error;
    }
    if (!file.Commit()) return cause();
    f.Bytes = bytes;
  }
  return 0;
}

bool SaveUndoSnapshotFile(const std::string& FileName, const TSnapshotSource& D, int& Error) {
  TAtomicFileWriter file(FileName);
  if (!file.IsOpen()) {
    Error = file.LastError() != 0 ? file.LastError() : EIO;
    return false;
  }
  Error = WriteAndCommit(file, D);
  return Error == 0;
}

TBackgroundSnapshotWrite::TBackgroundSnapshotWrite() = default;

TBackgroundSnapshotWrite::~TBackgroundSnapshotWrite() {
  if (Worker.joinable()) Worker.join();
}

bool TBackgroundSnapshotWrite::Start(const std::string& FileName, const TSnapshotSource& D, int& Error,
                                     const TSnapshotPictureFolder& Pictures, std::function<void()> OnDone,
                                     std::int64_t StreamFromBytes) {
  File = std::make_unique<TAtomicFileWriter>(FileName, NextTemporary().Take());
  if (!File->IsOpen()) {
    Error = File->LastError() != 0 ? File->LastError() : EIO;
    File.reset();
    return false;
  }
  // Everything but the pictures is laid out here, as the file will hold it: the bytes
  // are well under half the size of the records they come from and cost less to make
  // than a copy of the drawing would. A large drawing's go straight into the file (the
  // system's file cache takes them), so that the process never holds a second drawing's
  // worth of bytes beside the drawing; the thread then only adds the pictures and the
  // rest, and syncs.
  const std::int64_t recordBytes = std::int64_t{CadRecBytes} * (std::int64_t{D.Elements.Count()} + D.BlockRecs.Count());
  const bool streamed = recordBytes >= StreamFromBytes;
  if (!streamed) Head = std::make_unique<TSnapshotBytes>(recordBytes);
  Tail = std::make_unique<TSnapshotBytes>(0);
  int cause = 0;  // why the layout failed
  try {
    if (streamed) {
      TWriter head(*File);
      WriteBeforePictures(head, D);
      if (!head.Ok) cause = File->LastError() != 0 ? File->LastError() : EIO;
    } else {
      TWriter head(*Head);
      WriteBeforePictures(head, D);
    }
    TWriter tail(*Tail);
    WriteTrailer(tail, D);
  } catch (const std::overflow_error&) {
    cause = EFBIG;  // a string pool past 2 GB: no snapshot can hold it
  } catch (const std::bad_alloc&) {
    cause = ENOMEM;
  }
  if (cause != 0) {
    Head.reset();
    Tail.reset();
    File->Discard();
    File.reset();
    Error = cause;
    return false;
  }
  Pics = OwnPictures(D.Pictures);
  Files = D.PictureFiles ? *D.PictureFiles : std::vector<TSnapshotPictureFile>{};
  Folder = Pictures;
  // The thread touches only the laid-out bytes, its pictures, the picture list and the
  // writer until Finish joins it. The picture files go first: the slot file names them
  // once it is in place.
  Done = false;
  Worker = std::thread([this, FileName, OnDone = std::move(OnDone)] {
    int result = WriteNewPictureFiles(Pics, Files, Folder);
    if (result != 0) {
      File->Discard();
    } else {
      TWriter w(*File);
      w.Ok = !Head || Head->CopyTo(*File);  // a large drawing's head is in the file already
      WritePictures(w, Pics, &Files);
      w.Ok = w.Ok && Tail->CopyTo(*File);
      result = CommitWritten(*File, w.Ok);
      if (result == 0) NextTemporary().MakeBeside(FileName);
    }
    // The laid-out bytes are not kept waiting for Finish once the file has them; a
    // failed write keeps them for KeepBytes.
    if (result == 0) {
      Head.reset();
      Tail.reset();
    }
    Result = result;
    Done = true;
    if (OnDone) OnDone();
  });
  Error = 0;
  return true;
}

bool TBackgroundSnapshotWrite::Finish(int& Error) {
  if (Worker.joinable()) Worker.join();
  File.reset();
  Error = Result;
  if (Result == 0) {
    Head.reset();
    Tail.reset();
    Pics = TAry_PicRec();
  }
  return Result == 0;
}

bool TBackgroundSnapshotWrite::KeepBytes(std::vector<std::uint8_t>& Out) {
  if (Worker.joinable() || !Head || !Tail) return false;
  bool ok = false;
  try {
    TMemoryStream s;
    s.Reserve(static_cast<std::size_t>(Head->Size() + Tail->Size()));
    TWriter w(s);
    w.Ok = Head->CopyTo(s);
    Head.reset();
    WritePictures(w, Pics, nullptr);
    w.Ok = w.Ok && Tail->CopyTo(s);
    ok = w.Ok;
    if (ok) Out = std::move(s.Bytes());
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  Head.reset();
  Tail.reset();
  Pics = TAry_PicRec();
  return ok;
}

bool UndoSnapshotBytes(const TSnapshotSource& D, std::vector<std::uint8_t>& Out) {
  try {
    TMemoryStream s;
    TSnapshotSource embedded = D;
    embedded.PictureFiles = nullptr;  // every picture inside
    if (!WriteUndoSnapshot(s, embedded)) return false;
    Out = std::move(s.Bytes());
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::overflow_error&) {
    return false;
  }
}

bool WriteUndoSnapshot(TStream& S, const TSnapshotSource& D) {
  TWriter w(S);
  WriteBeforePictures(w, D);
  WritePictures(w, D.Pictures, D.PictureFiles);
  WriteTrailer(w, D);
  return w.Ok;
}

TSnapshotRead ReadUndoSnapshot(TStream& S, TSnapshotDrawing& Out, const TSnapshotPictureFolder* Pictures) {
  TReader r(S);
  const int version = ReadHeader(r);
  if (version == 0) return TSnapshotRead::NotSnapshot;
  try {
    return ReadBody(r, Out, version == 6, Pictures) ? TSnapshotRead::Ok : TSnapshotRead::Damaged;
  } catch (const std::exception&) {
    // The pool's reader throws on an id that is not a number.
    return TSnapshotRead::Damaged;
  }
}

std::string SnapshotFileName(const std::string& Folder, std::int32_t Tag, std::int32_t Slot) {
  return Folder + "~Kivad" + std::to_string(Tag) + "_" + std::to_string(Slot) + ".TMP";
}

std::string SnapshotPictureFileName(const std::string& Folder, std::int32_t Tag, std::int32_t No) {
  return Folder + "~Kivad" + std::to_string(Tag) + "_P" + std::to_string(No) + ".TMP";
}

namespace {
bool ReadDecimal(const std::string& Text, std::int32_t& Value) {
  if (Text.empty() || Text.size() > 9) return false;
  Value = 0;
  for (char c : Text) {
    if (c < '0' || c > '9') return false;
    Value = Value * 10 + (c - '0');
  }
  return true;
}
}  // namespace

bool ParseSnapshotFileName(const std::string& Name, std::int32_t& Tag, std::int32_t& Slot) {
  const std::string prefix = "~Kivad";
  if (Name.size() < prefix.size() + 6 || Name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::size_t dot = Name.size() - 4;
  std::string ext = Name.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  if (ext != ".TMP") return false;
  const std::size_t underscore = Name.find('_');
  if (underscore == std::string::npos || underscore > dot) return false;
  return ReadDecimal(Name.substr(prefix.size(), underscore - prefix.size()), Tag) &&
         ReadDecimal(Name.substr(underscore + 1, dot - underscore - 1), Slot);
}

bool ParseSnapshotPictureFileName(const std::string& Name, std::int32_t& Tag, std::int32_t& No) {
  const std::size_t p = Name.find("_P");
  if (p == std::string::npos) return false;
  // "~Kivad<Tag>_<No>.TMP" with the P taken out reads as a slot file name.
  std::int32_t tag = 0, no = 0;
  if (!ParseSnapshotFileName(Name.substr(0, p + 1) + Name.substr(p + 2), tag, no)) return false;
  Tag = tag;
  No = no;
  return true;
}
