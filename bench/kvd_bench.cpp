// Saving and loading a native drawing file of 200,000 mixed records, compressed and
// plain, in MB/s of main part; the reader beside a bare inflate of the same zlib
// stream (load/inflate: 2.0 means the parsing costs as much as the inflate itself) and
// the compressed save beside a bare deflate of the same main part (save/deflate).
// The bare inflate is zlib's streaming inflate, the reference the ratio keeps; the
// reader decodes a whole main part with libdeflate, whose own bare whole-buffer inflate
// of the same stream is printed beside it (what is left of the load over that is the
// parse).
//
// The records take 134 MB in memory against 45 MB of main part. A cold load (a fresh
// drawing) pays for the first touch of that memory, which on a virtual machine can
// cost more than the whole parse; the warm load reads into arrays that keep their
// capacity, as a drawing window reloading its drawing does, and measures the reader.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "files/kvd_document.h"
#include "files/kvd_format.h"
#include "files/kvd_reader.h"
#include "files/kvd_writer.h"
#include "files/zlib_stream.h"
#include "bench_ratio.h"
#include "model/environment/main_settings.h"
#include "platform/file_stream.h"
#include "platform/program_path.h"

namespace {

constexpr int cRecords = 200000;

TCadRec Record(std::uint8_t Kind, std::uint32_t Handle, double T) {
  TCadRec r;
  r.Handle = Handle;
  r.Kind = Kind;
  r.Attr.ParentNo = 0;
  r.Attr.Layer = static_cast<std::uint8_t>(Handle % 16);
  r.Attr.PenNo = static_cast<std::uint8_t>(Handle % 8 + 1);
  r.Attr.LStyle = 1;
  r.Attr.LineWidth = 0.25;
  r.Attr.LineUseColSw = UseSw::Pen;
  r.Attr.Alpha = 100;
  r.Box.BaseType = 1;
  r.Box.BaseX = T, r.Box.BaseY = T * 0.5, r.Box.OrgX = T, r.Box.OrgY = T * 0.5;
  r.Box.Width = 10 + Handle % 100, r.Box.Height = 5 + Handle % 50;
  return r;
}

// Lines, circles, arcs, texts, points and four-vertex polylines, with coordinates
// that vary as a real drawing's do.
std::unique_ptr<TKvdDrawingStore> BigDrawing() {
  auto d = std::make_unique<TKvdDrawingStore>();
  d->StringPool.Append(1, "ＭＳ ゴシック");
  d->StringPool.Append(2, "寸法 1500");
  std::uint32_t handle = 0;
  d->Elements.Reserve(cRecords);
  while (d->Elements.Count() < cRecords) {
    const double t = d->Elements.Count() * 0.731 + (handle % 97) * 13.37;
    switch (handle % 6) {
      case 0: {
        TCadRec r = Record(CadKind::Line, ++handle, t);
        r.X1 = t, r.Y1 = t * 0.3, r.X2 = t + 120.5, r.Y2 = t * 0.3 + 44.25;
        d->Elements.Append(r);
        break;
      }
      case 1: {
        TCadRec r = Record(CadKind::Circle, ++handle, t);
        r.CX = t, r.CY = -t, r.R = 5 + handle % 40, r.FlatRatio = 1;
        d->Elements.Append(r);
        break;
      }
      case 2: {
        TCadRec r = Record(CadKind::Arc, ++handle, t);
        r.CX = t, r.CY = t * 2, r.R = 25.5, r.SA = 0.25, r.EA = 2.5, r.FlatRatio = 1;
        d->Elements.Append(r);
        break;
      }
      case 3: {
        TCadRec r = Record(CadKind::Text, ++handle, t);
        r.MKX = t, r.MKY = t * 0.7, r.Height = 3.5, r.Width = 3.5, r.Posi = 1, r.FontId = 1, r.TextId = 2;
        d->Elements.Append(r);
        break;
      }
      case 4: {
        TCadRec r = Record(CadKind::Point, ++handle, t);
        r.X = t, r.Y = -t * 0.2;
        d->Elements.Append(r);
        break;
      }
      default: {
        ++handle;
        for (int v = 0; v < 4; ++v) {
          TCadRec r = Record(CadKind::Vertex, handle, t);
          r.PointFlag = v == 0 ? VertexFlag::First : v == 3 ? VertexFlag::LastOpen : VertexFlag::Middle;
          r.X = t + v * 10.5, r.Y = t * 0.9 - v * 3.25;
          d->Elements.Append(r);
        }
        break;
      }
    }
  }
  return d;
}

struct TBenchFiles {
  QTemporaryDir Dir;
  std::unique_ptr<TKvdDrawingStore> Drawing = BigDrawing();
  std::string Path(const char* Name) const { return OsPathToProgramPath((Dir.path() + QLatin1Char('/')).toStdString() + Name); }
};

TBenchFiles& Files() {
  static TBenchFiles files;
  DrawingSettings.MakeBackup = false;
  return files;
}

std::int64_t MainPartBytes(const std::string& File) {
  TFileStream f(File, TFileMode::OpenRead);
  TKvdFileHeader h;
  ReadKvdFileHeader(f, h);
  return h.Compressed ? h.LengthField + KvdLengthFieldBias : f.Size() - KvdMainPartOffset;
}

void BM_SaveKvd(benchmark::State& State) {
  const bool compressed = State.range(0) != 0;
  TBenchFiles& files = Files();
  const std::string file = files.Path(compressed ? "save_z.kvd" : "save.kvd");
  TKvdSaveOptions options;
  options.Compressed = compressed;
  for (auto _ : State) SaveKvdFile(file, files.Drawing->Refs(), options);
  State.SetBytesProcessed(State.iterations() * MainPartBytes(file));
  State.counters["records"] = cRecords;
}
BENCHMARK(BM_SaveKvd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

bool LoadOnce(const std::string& File, TKvdDrawingStore& Into) {
  TFileStream f(File, TFileMode::OpenRead);
  TKvdFileHeader h;
  if (!ReadKvdFileHeader(f, h)) return false;
  TKvdReadOutcome outcome;
  if (!h.Compressed) return ReadKvdMainPart(f, nullptr, File, Into.Refs(), TKvdReadOptions(), outcome);
  TInflateStream z(f, KvdMainPartBytes(h));  // as the loader does for a whole read
  return ReadKvdMainPart(f, &z, File, Into.Refs(), TKvdReadOptions(), outcome);
}

// Inflates the file's zlib stream into a reused buffer and drops the result.
std::int64_t BareInflate(const std::string& File) {
  TFileStream f(File, TFileMode::OpenRead);
  f.SetPosition(KvdMainPartOffset);
  std::vector<std::uint8_t> in(64 * 1024), out(256 * 1024);
  z_stream s{};
  inflateInit(&s);
  std::int64_t total = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    if (s.avail_in == 0) {
      s.avail_in = static_cast<uInt>(f.Read(in.data(), in.size()));
      s.next_in = in.data();
      if (s.avail_in == 0) break;
    }
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&s, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    total += static_cast<std::int64_t>(out.size() - s.avail_out);
  }
  inflateEnd(&s);
  return total;
}

// The file's zlib stream inflated whole by libdeflate into a buffer of the size the
// length field gives, as the reader's whole-buffer path does (the compressed bytes read
// into memory first); the decoded bytes. Both buffers are reused, so neither this nor
// zlib's inflate above pays for fresh pages.
std::int64_t BareLibdeflate(const std::string& File) {
  static std::vector<std::uint8_t> in, out;
  TFileStream f(File, TFileMode::OpenRead);
  TKvdFileHeader h;
  ReadKvdFileHeader(f, h);
  in.resize(static_cast<std::size_t>(f.Remaining()));
  in.resize(f.Read(in.data(), in.size()));
  out.resize(static_cast<std::size_t>(std::max<std::int64_t>(KvdMainPartBytes(h), 0)));
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::size_t decoded = 0;
  const bool ok = libdeflate_zlib_decompress(d, in.data(), in.size(), out.data(), out.size(), &decoded) == LIBDEFLATE_SUCCESS;
  libdeflate_free_decompressor(d);
  return ok ? static_cast<std::int64_t>(decoded) : -1;
}

void PrepareFile(const std::string& File, bool Compressed) {
  TKvdSaveOptions options;
  options.Compressed = Compressed;
  SaveKvdFile(File, Files().Drawing->Refs(), options);
}

// Empties the arrays the way the loader does before a read; they keep their memory.
void ClearForLoad(TKvdDrawingStore& D) {
  D.Elements.Clear();
  D.BlockRecs.Clear();
  D.HatchRecs.Clear();
  D.Blocks.clear();
  D.Pictures.Clear();
  D.Hatchings.Clear();
  D.StringPool.Clear();
}

// Arg 0: plain or compressed; arg 1: cold (a fresh drawing each time) or warm.
void BM_LoadKvd(benchmark::State& State) {
  const bool compressed = State.range(0) != 0;
  const bool warm = State.range(1) != 0;
  const std::string file = Files().Path(compressed ? "load_z.kvd" : "load.kvd");
  PrepareFile(file, compressed);
  auto reused = std::make_unique<TKvdDrawingStore>();
  if (warm) LoadOnce(file, *reused);
  for (auto _ : State) {
    auto fresh = warm ? nullptr : std::make_unique<TKvdDrawingStore>();
    TKvdDrawingStore& d = warm ? *reused : *fresh;
    ClearForLoad(d);
    if (!LoadOnce(file, d) || d.Elements.Count() != cRecords) State.SkipWithError("the drawing did not load");
  }
  State.SetBytesProcessed(State.iterations() * MainPartBytes(file));
}
BENCHMARK(BM_LoadKvd)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"zlib", "warm"})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareInflate(benchmark::State& State) {
  const std::string file = Files().Path("load_z.kvd");
  PrepareFile(file, true);
  std::int64_t bytes = 0;
  for (auto _ : State) bytes = BareInflate(file);
  State.SetBytesProcessed(State.iterations() * bytes);
}
BENCHMARK(BM_BareInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in one run, so the ratio compares like with like: the whole read of the
// compressed file beside the bare inflate of its stream.
void BM_ReaderOverInflate(benchmark::State& State) {
  const std::string file = Files().Path("ratio_z.kvd");
  PrepareFile(file, true);
  auto d = std::make_unique<TKvdDrawingStore>();
  LoadOnce(file, *d);
  std::vector<double> medians;
  const std::vector<TContender> contenders = {
      {"load", [&] {
         ClearForLoad(*d);
         benchmark::DoNotOptimize(LoadOnce(file, *d));
       }},
      {"inflate", [&] { benchmark::DoNotOptimize(BareInflate(file)); }},
      {"libdeflate", [&] { benchmark::DoNotOptimize(BareLibdeflate(file)); }}};
  if (BareLibdeflate(file) != BareInflate(file)) State.SkipWithError("the two inflates disagree");
  for (auto _ : State) medians = MedianSeconds(contenders, 5);
  State.counters["load_ms"] = medians[0] * 1e3;
  State.counters["inflate_ms"] = medians[1] * 1e3;
  State.counters["libdeflate_ms"] = medians[2] * 1e3;
  State.counters["load/inflate(<=1.5)"] = medians[0] / medians[1];
  State.counters["libdeflate/inflate"] = medians[2] / medians[1];
  State.counters["load/libdeflate"] = medians[0] / medians[2];
}
BENCHMARK(BM_ReaderOverInflate)->Unit(benchmark::kMillisecond)->Iterations(1);

// The plain file's main part deflated at zlib's default level (the writer's) into a
// reused buffer; the compressed bytes.
std::int64_t BareDeflate(const std::vector<std::uint8_t>& Plain) {
  std::vector<std::uint8_t> out(256 * 1024);
  z_stream s{};
  deflateInit(&s, Z_DEFAULT_COMPRESSION);
  s.next_in = const_cast<std::uint8_t*>(Plain.data());
  s.avail_in = static_cast<uInt>(Plain.size());
  std::int64_t total = 0;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    rc = deflate(&s, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    total += static_cast<std::int64_t>(out.size() - s.avail_out);
  }
  deflateEnd(&s);
  return total;
}

// The compressed save beside the bare deflate of the same main part.
void BM_SaveOverDeflate(benchmark::State& State) {
  TBenchFiles& files = Files();
  const std::string plainFile = files.Path("ratio_plain.kvd"), file = files.Path("ratio_save_z.kvd");
  PrepareFile(plainFile, false);
  std::vector<std::uint8_t> plain;
  {
    TFileStream f(plainFile, TFileMode::OpenRead);
    f.SetPosition(KvdMainPartOffset);
    plain.resize(static_cast<std::size_t>(f.Size() - KvdMainPartOffset));
    plain.resize(f.Read(plain.data(), plain.size()));
  }
  TKvdSaveOptions options;
  options.Compressed = true;
  std::vector<double> medians;
  const std::vector<TContender> contenders = {
      {"save", [&] { SaveKvdFile(file, files.Drawing->Refs(), options); }},
      {"deflate", [&] { benchmark::DoNotOptimize(BareDeflate(plain)); }}};
  for (auto _ : State) medians = MedianSeconds(contenders, 5);
  State.counters["save_ms"] = medians[0] * 1e3;
  State.counters["deflate_ms"] = medians[1] * 1e3;
  State.counters["save/deflate(<=1.15)"] = medians[0] / medians[1];
}
BENCHMARK(BM_SaveOverDeflate)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
