// The loader of drawings of every generation: a raw version-900 file of 200,000 records
// against the current container of the same drawing, both opened through LoadKvdFile
// (the counter raw_over_container is the raw file's time over the container's); and
// the growth of the post-load steps that scale with the drawing: unsharing the blocks
// of many inserts and refreshing many external references, at a size and twice it
// (the time per item stays flat when the step grows linearly).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <ctime>
#include <memory>

#include "files/block_unsharing.h"
#include "files/external_refs.h"
#include "files/kvd_loader.h"
#include "files/kvd_writer.h"
#include "files/old_drawing_writer.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/program_path.h"
#include "platform/atomic_file.h"

namespace {

constexpr int cRawRecords = 200000;

// The processor time of this thread: on a busy machine the wall clock of a short step
// mostly measures the other programs.
double ThreadSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string TempPath(const QTemporaryDir& Dir, const char* Name) {
  return OsPathToProgramPath((Dir.path() + QLatin1Char('/')).toStdString() + Name);
}

// Lines, circles, texts and four-vertex polylines in turn, 200,000 records in all.
std::string RawDrawing() {
  kvtest::TOldDrawing d(900);
  d.Compressed = true;
  d.Pictures.I32(0);  // no pictures: their count follows the zlib stream
  d.PoolLines = "1\x08寸法 1500\r\n";
  std::uint32_t id = 0;
  while (d.RecordCount < cRawRecords) {
    const double t = d.RecordCount * 0.731;
    switch (id % 4) {
      case 0: d.Line(++id, CadKind::Line, t, t * 0.3, t + 120.5, t * 0.3 + 44.25); break;
      case 1: ++id, d.Circle(id, 5 + id % 40); break;
      case 2: d.Text(++id, 1, 3.5); break;
      default:
        ++id;
        d.Vertex(id, 1, t, t);
        d.Vertex(id, 0, t + 10.5, t - 3.25);
        d.Vertex(id, 0, t + 21, t - 6.5);
        d.Vertex(id, 2, t + 31.5, t - 9.75);
    }
  }
  return d.File();
}

struct TLoaderFiles {
  QTemporaryDir Dir;
  std::string Raw = TempPath(Dir, "raw900.kvd");
  std::string Container = TempPath(Dir, "container.kvd");
  std::string Problem = "the raw benchmark drawing was not written";

  TLoaderFiles() {
    DrawingSettings.MakeBackup = false;
    const std::string bytes = RawDrawing();
    if (!WriteFileAtomic(Raw, bytes.data(), bytes.size())) return;
    TKvdDrawingStore d;
    TKvdLoadArgs args;
    args.Drawing = d.Refs();
    const std::int32_t version = LoadKvdFile(Raw, args);
    if (version != 900 || d.Elements.Count() != cRawRecords) {
      Problem = "the raw benchmark drawing loaded as " + std::to_string(version) + " with " +
                std::to_string(d.Elements.Count()) + " records";
      return;
    }
    TKvdSaveOptions options;
    options.Compressed = true;
    SaveKvdFile(Container, d.Refs(), options);
    Problem.clear();
  }
};

TLoaderFiles& LoaderFiles() {
  static TLoaderFiles files;
  return files;
}

double LoadSeconds(const std::string& File) {
  const auto t0 = std::chrono::steady_clock::now();
  auto d = std::make_unique<TKvdDrawingStore>();
  TKvdLoadArgs args;
  args.Drawing = d->Refs();
  benchmark::DoNotOptimize(LoadKvdFile(File, args));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LoadRaw900OverContainer(benchmark::State& State) {
  TLoaderFiles& files = LoaderFiles();
  if (!files.Problem.empty()) {
    State.SkipWithError(files.Problem.c_str());
    return;
  }
  double raw = 0, container = 0;
  for (auto _ : State) {
    raw += LoadSeconds(files.Raw);
    container += LoadSeconds(files.Container);
  }
  State.counters["raw_over_container"] = raw / container;
  State.counters["raw_ms"] = 1000 * raw / static_cast<double>(State.iterations());
  State.counters["container_ms"] = 1000 * container / static_cast<double>(State.iterations());
}
BENCHMARK(BM_LoadRaw900OverContainer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Arg blocks, each of four lines, placed three times in the drawing and once nested in
// the next block: every block is copied three times.
void BM_UnshareBlocks(benchmark::State& State) {
  const auto blocks = static_cast<std::uint32_t>(State.range(0));
  double seconds = 0;
  for (auto _ : State) {
    State.PauseTiming();
    TAry_CadRec elements, blockRecs;
    TAry_BlockG defs;
    for (std::uint32_t b = 1; b <= blocks; ++b) {
      TBlockG def;
      def.BHandle = b;
      def.FirstRec = blockRecs.Count() + 1;
      for (int k = 0; k < 4; ++k) {
        TCadRec& line = blockRecs.Append();
        line.Kind = CadKind::Line;
        line.OwnerBHandle = b;
        line.X2 = k + 1;
      }
      if (b > 1) {
        TCadRec& nested = blockRecs.Append();
        nested.Kind = CadKind::Insert;
        nested.OwnerBHandle = b;
        nested.BHandle = b - 1;
      }
      def.LastRec = blockRecs.Count();
      defs.push_back(def);
      for (int k = 0; k < 3; ++k) {
        TCadRec& ins = elements.Append();
        ins.Kind = CadKind::Insert;
        ins.BHandle = b;
      }
    }
    TKvdIdCounters ids;
    ids.LastBlockId = static_cast<std::int32_t>(blocks);
    State.ResumeTiming();
    const double t0 = ThreadSeconds();
    if (!UnshareBlocks(elements, defs, blockRecs, ids)) State.SkipWithError("the copies hit the limit");
    seconds += ThreadSeconds() - t0;
  }
  State.counters["us_per_block"] = 1e6 * seconds / static_cast<double>(State.iterations() * blocks);
}
BENCHMARK(BM_UnshareBlocks)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// A reference reader that answers every file with twenty lines, so that the refresh's
// own work (unloading, reloading, renumbering, line patterns, boxes) is what is timed.
class TTwentyLines : public TExternalRefReader {
public:
  std::int32_t Read(const TExternalRefRequest&, TExternalRefScratch& Scratch, bool& Error) override {
    Error = false;
    for (int k = 0; k < 20; ++k) {
      TCadRec& line = Scratch.Recs.Append();
      line.Kind = CadKind::Line;
      line.Handle = static_cast<std::uint32_t>(++Scratch.Ids.LastEntityId);
      line.X2 = k + 1;
      line.Y2 = k;
    }
    return Scratch.Recs.Count();
  }
};

void BM_RefreshExternalRefs(benchmark::State& State) {
  const auto refs = static_cast<std::uint32_t>(State.range(0));
  QTemporaryDir dir;
  const std::string part = TempPath(dir, "part.bref");
  WriteFileAtomic(part, "part", 4);
  RegisterExternalRefReader(".bref", std::make_shared<TTwentyLines>());
  QImage image(64, 64, QImage::Format_RGB32);
  TCanvas canvas(&image);
  TPlainPaintBoxView view(canvas, 1.0);
  TDrawData env;
  TAry_CadRec elements, blockRecs;
  TStrPool pool;
  TKvdIdCounters ids;
  TAry_PicRec pictures;
  TAry_BlockG blocks;
  for (std::uint32_t b = 1; b <= refs; ++b) {
    TBlockG def;
    def.BHandle = b;
    def.External = true;
    def.Name = "部品" + std::to_string(b);
    def.FileName = part;
    blocks.push_back(def);
    TCadRec& ins = elements.Append();
    ins.Kind = CadKind::Insert;
    ins.BHandle = b;
    ins.BX = b;
  }
  ids.LastBlockId = static_cast<std::int32_t>(refs);
  TExternalRefDrawing drawing{&env, &elements, &blockRecs, &pool, &ids, &pictures, &blocks};
  double seconds = 0;
  for (auto _ : State) {
    const double t0 = ThreadSeconds();
    RefreshExternalRefs(nullptr, TempPath(dir, "drawing.kvd"), TExternalRefSelection(), &view, drawing);
    seconds += ThreadSeconds() - t0;
    if (ExternalRefFailures != 0 || blockRecs.Count() != static_cast<std::int32_t>(20 * refs))
      State.SkipWithError("the references did not load");
  }
  State.counters["us_per_reference"] = 1e6 * seconds / static_cast<double>(State.iterations() * refs);
  ResetExternalRefReaders();
}
BENCHMARK(BM_RefreshExternalRefs)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
