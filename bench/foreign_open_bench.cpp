// The foreign-format branches of the open dispatcher against their readers alone: the
// 100,000-entity DXF drawing and a JWW drawing of 100,000 lines and texts opened through
// the dispatcher (reading buffers, scale, hand-over, panels, view, undo generation);
// and the native drawing written for an SXF converter (100,000 elements, 10,000 of them
// three-line texts split and measured) against the native save of the drawing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/main/cad_main.h"
#include "app/main/program_entry.h"
#include "app/window/cad_mdi.h"
#include "bench_application.h"
#include "bench_ratio.h"
#include "components/view/qpaint_box.h"
#include "dxf_bench_drawing.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/jww/jww_fixture_writer.h"
#include "exchange/jww/jww_reader.h"
#include "files/converter_drawing.h"
#include "files/kvd_writer.h"
#include "model/entities/block_extents.h"
#include "platform/file_stream.h"
#include "platform/program_path.h"
#include "support/source_paths.h"

namespace kvtest::foreign_open_bench {  // own namespace: the test sources are compiled several to a unit

namespace {

struct TForeignProgram {
  QTemporaryDir Home;
  std::unique_ptr<TFCadMain> Main;
  TFCadMDI* Window = nullptr;

  TForeignProgram() {
    EnsureBenchApplication();
    setenv("XDG_CONFIG_HOME", (Home.path() + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (Home.path() + QStringLiteral("/share")).toUtf8().constData(), 1);
    setenv("XDG_RUNTIME_DIR", (Home.path() + QStringLiteral("/rt")).toUtf8().constData(), 1);
    QDir().mkpath(Home.path() + QStringLiteral("/rt"));
    QFile::setPermissions(Home.path() + QStringLiteral("/rt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString install = Home.path() + QStringLiteral("/install");
    QDirIterator it(QString::fromStdString(::kvtest::SourcePath("data")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      const QString target = install + f.mid(QString::fromStdString(::kvtest::SourcePath("data")).size());
      QDir().mkpath(QFileInfo(target).path());
      QFile::copy(f, target);
    }
    setenv("KIVADO_DATA_DIR", install.toUtf8().constData(), 1);
    LoadProgramSettings();
    Main = std::make_unique<TFCadMain>();
    Window = Main->NewDrawingWindow(false, -1);
  }
  std::string Path(const std::string& Name) const {
    return OsPathToProgramPath((Home.path() + QLatin1Char('/')).toStdString() + Name);
  }
  ~TForeignProgram() { (void)Main.release(); }
};

TForeignProgram& Program() {
  static TForeignProgram p;
  return p;
}

// Rounds of an open and its readers side by side, the figure the median of the rounds'
// ratios (see MedianRoundRatio): of thirty-one, up to fifteen may have their two runs at
// different speeds of the shared machine. A round that straddles a change of speed reads
// anywhere from 0.65 to 1.6, and with fifteen rounds, in a run whose speed changed every
// few rounds, the median could still land a tenth off the work's ratio.
constexpr int OpenRounds = 31;

void Open(TForeignProgram& P, const std::string& File) {
  P.Main->OpenMode = true;
  P.Main->OpenDrawingFile(false, P.Window, File, 0, 0, 1.0, 1, false);
}

// After an open, untimed: the background write of the drawing's first undo generation
// is waited for, so that what is left of it is not counted in the readers' time, and
// what the open queued for the event loop (the overview's repaint, the status count)
// runs as it would once the open returns, not inside the next open's progress messages.
void SettleOpen(TForeignProgram& P) {
  P.Window->SettleSnapshotWrite();
  QApplication::processEvents();
}

void BM_OpenDxfThroughDispatcher(benchmark::State& State) {
  TForeignProgram& p = Program();
  const std::string file = DxfBenchDrawing();
  if (file.empty()) {
    State.SkipWithError("the DXF drawing could not be written");
    return;
  }
  std::vector<TContender> contenders = {
      {"dispatcher", [&] { Open(p, file); }, [&] { SettleOpen(p); }},
      {"readers",
       [&] {
         TKvdDrawingStore s;
         InitNewDrawData(s.DrawData);
         ReadDxfTables(false, file, 1, s.DrawData);
         EstimateDxfScale(false, file);
         std::uint32_t id = 0, pic = 0, block = 0;
         std::int32_t group = 0;
         TDxfEntityTarget t;
         t.Surface = p.Window->DrawArea;
         t.DrawRecs = &s.Elements;
         t.BlockRecs = &s.BlockRecs;
         t.Pics = &s.Pictures;
         t.BlockDefs = &s.Blocks;
         t.Pool = &s.StringPool;
         t.NextEntityId = &id, t.NextPictureId = &pic, t.NextBlockId = &block, t.NextGroupId = &group;
         t.KeepBlocks = true;
         bool failed = false;
         ReadDxfEntities(failed, file, t);
         UpdateBlockExtents(*p.Window->DrawArea, false, s.Elements, s.BlockRecs, s.Blocks, s.StringPool);
         ApplyDxfLinePatterns(s.DrawData);
       }},
  };
  std::vector<std::vector<double>> rounds;
  for (auto _ : State) rounds = RoundSeconds(contenders, OpenRounds);
  State.counters["dispatcher_ms"] = MedianOf(rounds[0]) * 1e3;
  State.counters["readers_ms"] = MedianOf(rounds[1]) * 1e3;
  State.counters["dispatcher/readers(<=1.15)"] = MedianRoundRatio(rounds[0], rounds[1]);
}
BENCHMARK(BM_OpenDxfThroughDispatcher)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenJwwThroughDispatcher(benchmark::State& State) {
  TForeignProgram& p = Program();
  const std::string file = p.Path("large.jww");
  {
    const std::string bytes = kvtest::JwwManyLines(700, 100000, true);
    TFileStream out(file, TFileMode::Create);
    out.Write(bytes.data(), bytes.size());
  }
  std::vector<TContender> contenders = {
      {"dispatcher", [&] { Open(p, file); }, [&] { SettleOpen(p); }},
      {"readers",
       [&] {
         TKvdDrawingStore s;
         InitNewDrawData(s.DrawData);
         std::uint8_t failed = 1;
         std::int32_t paper = 0;
         double scale = 1;
         CheckJwwFile(false, failed, file, paper, scale);
         TJwwReadOptions o;
         std::uint32_t id = 0, block = 0, pic = 0;
         std::int32_t group = 0;
         TJwwTarget t{s.DrawData, s.StringPool, s.Elements, s.Blocks, s.BlockRecs, s.Pictures, id, group, block, pic};
         std::string memo;
         ReadJwwFile(*p.Window->DrawArea, o, t, file, memo, failed);
         UpdateBlockExtents(*p.Window->DrawArea, false, s.Elements, s.BlockRecs, s.Blocks, s.StringPool);
       }},
  };
  std::vector<std::vector<double>> rounds;
  for (auto _ : State) rounds = RoundSeconds(contenders, OpenRounds);
  State.counters["dispatcher_ms"] = MedianOf(rounds[0]) * 1e3;
  State.counters["readers_ms"] = MedianOf(rounds[1]) * 1e3;
  State.counters["dispatcher/readers(<=1.15)"] = MedianRoundRatio(rounds[0], rounds[1]);
}
BENCHMARK(BM_OpenJwwThroughDispatcher)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteForConverter(benchmark::State& State) {
  TForeignProgram& p = Program();
  TFCadMDI& w = *p.Window;
  w.Elements.Clear();
  w.Pool.Clear();
  w.Elements.Reserve(100000);
  for (int i = 0; i < 100000; ++i) {
    TCadRec& r = w.Elements.Append();
    r.Handle = static_cast<std::uint32_t>(i + 1);
    r.Attr.Alpha = 100;
    r.Attr.LStyle = 1;
    const double x = double(i % 400), y = double(i / 400 % 280);
    if (i % 10 == 0) {
      r.Kind = CadKind::Text;
      r.MKX = x, r.MKY = y, r.Height = 3, r.Width = 3, r.Posi = 1;
      r.TextId = StrPoolAdd(w.Pool, "一行目" + std::to_string(i) + "\\P二行目\\P三行目");
      r.FontId = StrPoolAdd(w.Pool, "ＭＳ ゴシック");
    } else {
      r.Kind = CadKind::Line;
      r.X1 = x, r.Y1 = y, r.X2 = x + 5, r.Y2 = y + 2;
    }
  }
  const std::string converter = p.Path("~temp.kvd"), native = p.Path("native.kvd");
  std::vector<TContender> contenders = {
      {"converter", [&] { p.Main->WriteKvdForConverter(converter, w); }},
      {"save", [&] { SaveKvdFile(native, w.DrawingRefs(), TKvdSaveOptions{}); }},
  };
  std::vector<double> medians;
  for (auto _ : State) medians = MedianSeconds(contenders, 3);
  State.counters["converter_ms"] = medians[0] * 1e3;
  State.counters["save_ms"] = medians[1] * 1e3;
  State.counters["converter/save(<=2)"] = medians[0] / medians[1];
}
BENCHMARK(BM_WriteForConverter)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kvtest::foreign_open_bench
