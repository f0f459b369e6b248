// The file browser's thumbnail run over a folder of 300 mixed drawings (50 each of
// KVD, KVP, DXF, JWW, JWC and JWK, about 1,000 elements a file) beside the readers
// alone reading the same files through the browser's read routine. The run makes
// thumbnails for a slice of time per turn of the event loop; the longest gap between two
// turns is reported too, since the browser must stay responsive while the run goes on. A run over the
// same unchanged files again keeps their thumbnails: it is timed apart ("again").
// The run reads on threads of their own while the interface thread draws, so the
// figures are wall-clock times (the processor time would add the threads up); the run's
// processor time over all its threads is given beside them, and the run beside the same
// reads made as the run makes them, with nothing drawn. Every thumbnail of the run
// is then checked to be the one its file gets alone, byte for byte.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/file_browser/cad_thum.h"
#include "app/dialogs/file_browser/thum_read_ahead.h"
#include "app/dialogs/file_browser/thum_readers.h"
#include "app/dialogs/file_browser/thum_settings.h"
#include "bench_application.h"
#include "bench_clock.h"
#include "bench_ratio.h"
#include "files/kvd_writer.h"
#include "files/parts_file.h"
#include "jww_fixture_writer.h"
#include "model/environment/draw_data.h"
#include "model/geometry/paint_box_view.h"
#include "model/records/string_pool.h"
#include "platform/canvas.h"
#include "platform/picture.h"
#include "platform/program_path.h"
#include "support/source_paths.h"

namespace {

constexpr int ThumbBenchFiles = 300;
constexpr int ThumbBenchLines = 1000;

void PutBytes(const QString& Path, const std::string& Bytes) {
  QFile f(Path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(Bytes.data(), qint64(Bytes.size()));
}

// Lines of a fan that differs a little from file to file.
TAry_CadRec ThumbBenchRecs(int File) {
  TAry_CadRec recs;
  for (int i = 0; i < ThumbBenchLines; ++i) {
    TCadRec& r = recs.Append();
    r.Handle = std::uint32_t(i + 1);
    r.Kind = CadKind::Line;
    r.Attr.Tag = 1;
    r.Attr.LStyle = 1;
    r.Attr.PenNo = 1;
    r.X1 = i % 50;
    r.Y1 = i / 50;
    r.X2 = r.X1 + 10 + File % 7;
    r.Y2 = r.Y1 + 5;
  }
  return recs;
}

void PutKvd(const QString& Path, int File) {
  TKvdDrawingStore s;
  s.Paper = TPaperSize{420, 297, "A3", 1};
  InitNewDrawData(s.DrawData);
  s.Elements = ThumbBenchRecs(File);
  SaveKvdFile(Path.toStdString(), s.Refs(false), TKvdSaveOptions{});
}

void PutKvp(const QString& Path, int File) {
  static QImage image(16, 16, QImage::Format_RGB32);
  static TCanvas canvas(&image);
  static TPlainPaintBoxView box(canvas, 1.0);
  TAry_CadRec recs = ThumbBenchRecs(File);
  TAry_CadCutArea areas(1);
  areas[0].ScaleDen = 1;
  areas[0].Scale = 1;
  TStrPool pool;
  TAry_PicRec pics;
  TAry_BlockG blocks;
  TAry_CadRec blockRecs;
  std::uint32_t id = 1, pic = 0;
  std::int32_t group = 0;
  TPartsSource src;
  src.PaintBox = &box;
  src.Areas = &areas;
  src.Elements = &recs;
  src.DrawingName = "部品";
  src.Pool = &pool;
  src.Pictures = &pics;
  src.Blocks = &blocks;
  src.BlockRecs = &blockRecs;
  src.NextId = &id;
  src.NextPicId = &pic;
  src.NextGroup = &group;
  SavePartsFile(Path.toStdString(), src);
}

std::string ThumbBenchDxf(int File) {
  std::string s = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < ThumbBenchLines; ++i) {
    const int x = i % 50, y = i / 50;
    s += "0\nLINE\n8\n0\n62\n1\n10\n" + std::to_string(x) + ".0\n20\n" + std::to_string(y) + ".0\n30\n0.0\n11\n" +
         std::to_string(x + 10 + File % 7) + ".0\n21\n" + std::to_string(y + 5) + ".0\n31\n0.0\n";
  }
  return s + "0\nENDSEC\n0\nEOF\n";
}

std::vector<kvtest::TJwcLineSpec> ThumbBenchJwLines(int File) {
  std::vector<kvtest::TJwcLineSpec> lines;
  for (int i = 0; i < ThumbBenchLines; ++i) {
    const float x = float(i % 50), y = float(i / 50);
    lines.push_back({x, y, x + 10 + float(File % 7), y + 5});
  }
  return lines;
}

// The folder, written once into the build folder.
std::string ThumbBenchFolder() {
  const QString dir = QString::fromStdString(::kvtest::BenchDataPath("thumbnails_300"));
  if (QDir(dir).entryList(QDir::Files).size() != ThumbBenchFiles) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (int i = 0; i < ThumbBenchFiles; ++i) {
      const QString stem = QStringLiteral("%1/plan%2").arg(dir).arg(i, 3, 10, QLatin1Char('0'));
      switch (i % 6) {
        case 0: PutKvd(stem + QStringLiteral(".kvd"), i); break;
        case 1: PutKvp(stem + QStringLiteral(".kvp"), i); break;
        case 2: PutBytes(stem + QStringLiteral(".dxf"), ThumbBenchDxf(i)); break;
        case 3: PutBytes(stem + QStringLiteral(".jww"), kvtest::JwwManyLines(700, ThumbBenchLines)); break;
        case 4: {
          kvtest::TJwcSpec jwc;
          jwc.Lines = ThumbBenchJwLines(i);
          PutBytes(stem + QStringLiteral(".jwc"), kvtest::JwcBytes(jwc));
          break;
        }
        default: {
          kvtest::TJwkSpec jwk;
          jwk.Lines = ThumbBenchJwLines(i);
          PutBytes(stem + QStringLiteral(".jwk"), kvtest::JwkBytes(jwk));
          break;
        }
      }
    }
  }
  return OsPathToProgramPath(dir.toStdString());
}

void BM_ThumbnailRunOf300Drawings(benchmark::State& State) {
  EnsureBenchApplication();
  ResetThumSettings();
  const std::string folder = ThumbBenchFolder();
  TFCadThum b(nullptr);
  b.show();
  b.MoveTreeTo(folder);
  while (!(b.ListLoaded() && b.ThumbnailBox1->model()->rowCount(b.ThumbnailBox1->rootIndex()) == ThumbBenchFiles))
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  const std::vector<std::string> files = b.ListedFiles();

  int made = 0, madeAfresh = 0, madeAgain = 0;
  double longestGap = 0, longestCpuGap = 0;
  // The bitmaps of the untimed last run, by file: kept during the timed runs, 300 of
  // them would be memory the program frees after each thumbnail.
  bool keep = false;
  std::map<std::string, QImage> bitmaps;
  b.OnThumbnailMade = [&made, &keep, &bitmaps](const std::string& File, const QImage& Bitmap) {
    ++made;
    if (keep) bitmaps[File] = Bitmap;
  };
  // A run over the same files again keeps the thumbnails it made (nothing changed):
  // "thumbnails" makes every one afresh, "again" is the run that follows it.
  auto run = [&](bool Afresh) {
    made = 0;
    QEventLoop loop;
    // A run that ends because another starts is not the last.
    b.OnThumbnailRunEnd = [&] {
      QTimer::singleShot(0, &loop, [&] {
        if (!b.ThumbnailRunActive()) loop.quit();
      });
    };
    // A zero timer fires on every turn of the event loop: the time between two
    // firings is how long an event waited. Counted from the click on the thumbnail
    // style, which starts the run: an event that comes with the click waits for the
    // relayout of the 300 items and the run's start too.
    // The same gap in the interface thread's processor time is the program's own
    // part of the wait: a shared virtual machine whose host takes the processor away
    // for a while lengthens the other alone.
    double last = WallSeconds(), lastCpu = ThreadCpuSeconds();
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&] {
      const double now = WallSeconds(), nowCpu = ThreadCpuSeconds();
      longestGap = std::max(longestGap, now - last);
      longestCpuGap = std::max(longestCpuGap, nowCpu - lastCpu);
      last = now;
      lastCpu = nowCpu;
    });
    turn.start(0);
    if (Afresh) b.ForgetKeptThumbnails();
    b.SB_ListPtn1Click(4);  // a run starts from the list style
    last = WallSeconds();
    lastCpu = ThreadCpuSeconds();
    b.SB_ListPtn1Click(5);
    loop.exec();
    turn.stop();
    (Afresh ? madeAfresh : madeAgain) = made;
  };
  const std::vector<TContender> runs = {
      {"thumbnails", [&] { run(true); }},
      {"again", [&] { run(false); }},
      {"readers",
       [&] {
         TKvdDrawingStore set;
         std::string what;
         for (const std::string& f : files) {
           InitNewDrawData(set.DrawData);
           ReadThumFile(b.ReadArgsFor(f, true), set, what);
         }
       }},
      // The same reads as the run makes them (on the read-ahead's thread, into its
      // recycled sets) with nothing drawn: what the read-ahead costs by itself, apart
      // from what the drawing beside it costs the reads.
      {"readers on a thread",
       [&] {
         const TThumReadArgs args = b.ReadArgsFor(std::string(), true);
         TThumReadAhead reads(files, args, b.ThumbReadEnv(), args.Surface->Mapping(), args.NativeSurface->Mapping());
         const auto far = std::chrono::steady_clock::now() + std::chrono::hours(1);
         while (std::unique_ptr<TThumRead> read = reads.Next(far)) reads.Recycle(std::move(read));
       }},
  };
  std::vector<double> t;
  double cpu = 0;
  for (auto _ : State) {
    longestGap = longestCpuGap = 0;
    // Seven rounds: with three, the ratio moved by a third from run to run on the
    // shared machine.
    t = MedianSeconds(runs, 7, WallSeconds);
    cpu = MedianSeconds({runs[0]}, 3)[0];
  }
  if (madeAfresh < ThumbBenchFiles) State.SkipWithError("not every file got a thumbnail");
  if (madeAgain != 0) State.SkipWithError("a run over unchanged files made thumbnails again");
  // The run's thumbnails are the ones each file gets alone, byte for byte.
  keep = true;
  run(true);
  b.OnThumbnailMade = nullptr;
  for (const std::string& f : files) {
    TPicture picture;
    bool created = false;
    b.ListViewLoadPicture(f, picture, created);
    if (!created || TFCadThum::ThumbnailJpeg(bitmaps[f]) != b.LastThumbJpeg()) {
      State.SkipWithError("a thumbnail of the run differs from the one of its file alone");
      break;
    }
  }
  State.counters["thumbnails_ms"] = t[0] * 1e3;
  State.counters["thumbnails_cpu_ms"] = cpu * 1e3;
  State.counters["again_ms"] = t[1] * 1e3;
  State.counters["readers_ms"] = t[2] * 1e3;
  State.counters["ratio(<=1.3)"] = t[2] > 0 ? t[0] / t[2] : 0;
  State.counters["thread_readers_ms"] = t[3] * 1e3;
  State.counters["ratio_to_thread_readers"] = t[3] > 0 ? t[0] / t[3] : 0;
  State.counters["again_ratio"] = t[2] > 0 ? t[1] / t[2] : 0;
  State.counters["longest_wait_ms(<=100)"] = longestGap * 1e3;
  State.counters["longest_wait_cpu_ms"] = longestCpuGap * 1e3;
  b.OnThumbnailMade = nullptr;
  b.OnThumbnailRunEnd = nullptr;
}
BENCHMARK(BM_ThumbnailRunOf300Drawings)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
