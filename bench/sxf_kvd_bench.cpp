// The SXF converters' native file writer and reader beside the drawing program's own
// plain save and load of the same 200,000 mixed elements (lines, circles, arcs, texts,
// points and four-vertex polylines); the element count as the argument shows the
// growth. The counter over_program is the converter's processor time over the
// program's, both measured in the same run. The SXF export of that drawing to .sfc
// runs beside the DXF export of the same elements.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include "files/kvd_document.h"
#include "files/kvd_format.h"
#include "files/kvd_reader.h"
#include "files/kvd_writer.h"
#include "model/environment/main_settings.h"
#include "bench_application.h"
#include "bench_ratio.h"
#include "exchange/dxf/dxf_writer.h"
#include "platform/file_stream.h"
#include "platform/program_path.h"
#include "sxfconv/core/conv_helpers.h"
#include "sxfconv/core/conv_kvd_file.h"
#include "sxfconv/export/sxf_export.h"
#include "sxfconv/sxflib/sxf_common_lib.h"

namespace {

using namespace sxfconv;

// One element of the mix in both forms, with the same values.
void Append(std::int32_t Count, TKvdDrawingStore& P, ConvDrawing& C) {
  std::uint32_t handle = 0;
  auto base = [&](std::uint8_t Kind, double T, TCadRec& r, ConvEntity& e) {
    r = TCadRec();
    InitConvEntity(e);
    r.Handle = handle, e.id = static_cast<std::int32_t>(handle);
    r.Kind = e.kind = Kind;
    r.Attr.Layer = e.attr.layer = static_cast<std::uint8_t>(handle % 16);
    r.Attr.PenNo = e.attr.pen = static_cast<std::uint8_t>(handle % 8 + 1);
    r.Attr.LStyle = 1, e.attr.lineType = 1;
    r.Attr.LineWidth = e.attr.lineWidth = 0.25;
    r.Attr.LineUseColSw = e.attr.lineColorMode = 1;
    r.Attr.Alpha = e.attr.opacity = 100;
    r.Box.BaseType = e.box.baseType = 1;
    r.Box.BaseX = e.box.baseX = T, r.Box.BaseY = e.box.baseY = T * 0.5;
    r.Box.OrgX = e.box.originX = T, r.Box.OrgY = e.box.originY = T * 0.5;
    r.Box.Width = e.box.width = 10 + handle % 100, r.Box.Height = e.box.height = 5 + handle % 50;
  };
  P.StringPool.Append(1, "ＭＳ ゴシック");
  P.StringPool.Append(2, "寸法 1500");
  AddPoolString(C.pool, "ＭＳ ゴシック");
  AddPoolString(C.pool, "寸法 1500");
  P.Elements.Reserve(Count);
  C.elements.Reserve(Count);
  TCadRec r;
  ConvEntity e;
  while (P.Elements.Count() < Count) {
    const double t = P.Elements.Count() * 0.731 + (handle % 97) * 13.37;
    ++handle;
    switch (handle % 6) {
      case 0:
        base(CadKind::Line, t, r, e);
        r.X1 = e.geo.line.x1 = t, r.Y1 = e.geo.line.y1 = t * 0.3;
        r.X2 = e.geo.line.x2 = t + 120.5, r.Y2 = e.geo.line.y2 = t * 0.3 + 44.25;
        break;
      case 1:
        base(CadKind::Circle, t, r, e);
        r.CX = e.geo.circle.cx = t, r.CY = e.geo.circle.cy = -t, r.R = e.geo.circle.radius = 5 + handle % 40;
        r.FlatRatio = e.geo.circle.ratio = 1;
        break;
      case 2:
        base(CadKind::Arc, t, r, e);
        r.CX = e.geo.circle.cx = t, r.CY = e.geo.circle.cy = t * 2, r.R = e.geo.circle.radius = 25.5;
        r.SA = e.geo.circle.startAngle = 0.25, r.EA = e.geo.circle.endAngle = 2.5, r.FlatRatio = e.geo.circle.ratio = 1;
        break;
      case 3:
        base(CadKind::Text, t, r, e);
        r.MKX = e.geo.text.x = t, r.MKY = e.geo.text.y = t * 0.7;
        r.Height = e.geo.text.charWidth = 3.5, r.Width = e.geo.text.height = 3.5, r.Posi = e.geo.text.baseType = 1;
        r.FontId = e.geo.text.fontId = 1, r.TextId = e.geo.text.textId = 2;
        break;
      case 4:
        base(CadKind::Point, t, r, e);
        r.X = e.geo.point.x = t, r.Y = e.geo.point.y = -t * 0.2;
        break;
      default:
        for (int v = 0; v < 4; ++v) {
          base(CadKind::Vertex, t, r, e);
          r.PointFlag = e.geo.vertex.vertexFlag = v == 0 ? 1 : v == 3 ? 2 : 0;
          r.X = e.geo.vertex.x = t + v * 10.5, r.Y = e.geo.vertex.y = t * 0.9 - v * 3.25;
          P.Elements.Append(r);
          C.elements.Append(e);
        }
        continue;
    }
    P.Elements.Append(r);
    C.elements.Append(e);
  }
}

struct TDrawings {
  QTemporaryDir Dir;
  std::int32_t Count = 0;
  std::unique_ptr<TKvdDrawingStore> Program;
  std::unique_ptr<ConvDrawing> Converter;
  std::string Path(const char* Name) const {
    return OsPathToProgramPath((Dir.path() + QLatin1Char('/')).toStdString() + Name);
  }
};

TDrawings& Drawings(std::int32_t Count) {
  static TDrawings d;
  DrawingSettings.MakeBackup = false;
  if (d.Count != Count) {
    d.Program = std::make_unique<TKvdDrawingStore>();
    d.Converter = std::make_unique<ConvDrawing>();
    Append(Count, *d.Program, *d.Converter);
    d.Count = Count;
  }
  return d;
}

// The thread's processor time: on a shared machine the ratio of the two sides stays
// meaningful when the wall clock does not.
double Now() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ConvWriteBesideProgramSave(benchmark::State& State) {
  TDrawings& d = Drawings(static_cast<std::int32_t>(State.range(0)));
  TKvdSaveOptions options;
  options.Compressed = false;
  double conv = 0, program = 0;
  for (auto _ : State) {
    const double t0 = Now();
    SaveKvdFile(d.Path("program.kvd"), d.Program->Refs(), options);
    const double t1 = Now();
    if (WriteConvertedKvd(d.Path("conv.kvd"), *d.Converter) != 0) State.SkipWithError("the write failed");
    const double t2 = Now();
    program += t1 - t0;
    conv += t2 - t1;
  }
  State.counters["over_program"] = conv / program;
  State.counters["conv_ms"] = conv * 1000 / static_cast<double>(State.iterations());
}
BENCHMARK(BM_ConvWriteBesideProgramSave)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg 1: warm, reading into arrays that keep their capacity from the run before, as
// the warm load of the program's own benchmark does; a cold read (a fresh drawing each
// time) pays for the first touch of its memory, which on a virtual machine can cost
// more than the whole parse and varies from run to run.
void BM_ConvReadBesideProgramLoad(benchmark::State& State) {
  TDrawings& d = Drawings(static_cast<std::int32_t>(State.range(0)));
  const bool warm = State.range(1) != 0;
  TKvdSaveOptions options;
  options.Compressed = false;
  const std::string file = d.Path("load.kvd");
  SaveKvdFile(file, d.Program->Refs(), options);
  auto program = std::make_unique<TKvdDrawingStore>();
  auto conv = std::make_unique<ConvDrawing>();
  double convTime = 0, programTime = 0;
  if (warm) {
    TFileStream f(file, TFileMode::OpenRead);
    TKvdFileHeader h;
    TKvdReadOutcome outcome;
    ReadKvdFileHeader(f, h);
    ReadKvdMainPart(f, nullptr, file, program->Refs(), TKvdReadOptions(), outcome);
    ReadKvdForExport(file, *conv);
  }
  for (auto _ : State) {
    if (!warm) {
      program = std::make_unique<TKvdDrawingStore>();
      conv = std::make_unique<ConvDrawing>();
    }
    program->Elements.Clear();
    program->StringPool.Clear();
    conv->elements.Clear();
    conv->pool.Clear();
    const double t0 = Now();
    {
      TFileStream f(file, TFileMode::OpenRead);
      TKvdFileHeader h;
      TKvdReadOutcome outcome;
      if (!ReadKvdFileHeader(f, h) || !ReadKvdMainPart(f, nullptr, file, program->Refs(), TKvdReadOptions(), outcome))
        State.SkipWithError("the program's load failed");
    }
    const double t1 = Now();
    if (ReadKvdForExport(file, *conv) != 0 || conv->elements.count != d.Program->Elements.Count())
      State.SkipWithError("the read failed");
    const double t2 = Now();
    programTime += t1 - t0;
    convTime += t2 - t1;
  }
  State.counters["over_program"] = convTime / programTime;
  State.counters["conv_ms"] = convTime * 1000 / static_cast<double>(State.iterations());
}
BENCHMARK(BM_ConvReadBesideProgramLoad)
    ->ArgsProduct({{50000, 100000, 200000}, {0, 1}})
    ->ArgNames({"elements", "warm"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The drawing to .sfc through the feature comment build, from the converter drawing the
// entry reads out of the native file, beside WriteDxfFile of the same elements (both
// synced by the atomic writer; processor time; freed memory kept by both). entry_over_dxf is the whole entry with
// the native file's read; ns/element shows the growth.
void BM_SxfExportBesideDxfWrite(benchmark::State& State) {
  const sxfconv::SxfWriteCalls sfc = {SXFopen_part21,         SXFclose_part21,       SXFwrite_table,
                                      SXFwrite_assembly_name, SXFwrite_next_feature, SXFPopMsg,
                                      1,                      "sfc"};
  EnsureBenchApplication();  // the DXF export measures its texts
  KeepFreedMemory();
  TDrawings& d = Drawings(static_cast<std::int32_t>(State.range(0)));
  TKvdSaveOptions options;
  options.Compressed = false;
  const std::string kvd = d.Path("export.kvd"), sfcOut = d.Path("out.sfc"), entryOut = d.Path("entry.sfc");
  SaveKvdFile(kvd, d.Program->Refs(), options);
  ConvDrawing read;
  if (ReadKvdForExport(kvd, read) != 0) State.SkipWithError("the native file could not be read");
  TDxfWriteOptions dxfOptions;
  dxfOptions.Version = 3;
  TDxfWriteDrawing dxf;
  dxf.DrawRecCount = d.Program->Elements.Count();
  dxf.DrawRecs = &d.Program->Elements;
  dxf.BlockRecs = &d.Program->BlockRecs;
  dxf.BlockDefs = &d.Program->Blocks;
  dxf.StrPool = &d.Program->StringPool;
  dxf.DrawData = &d.Program->DrawData;
  dxf.Areas = &d.Program->Areas;
  dxf.AreaPolys = &d.Program->AreaPolys;
  // One round not counted (first use of the library's and the writers' memory), then the
  // medians of three.
  std::vector<double> sxf, entry, dxfTime;
  bool failed = false;
  for (auto _ : State)
    for (int round = 0; round < 4; ++round) {
      ConvDrawing copy = read;
      const double t0 = Now();
      const sxfconv::SxfExportResult r =
          sxfconv::SxfExportDrawing(sfc, copy, sfcOut, d.Path(""), sxfconv::SxfExportOptions());
      const double t1 = Now();
      char message[256] = "", detail[256] = "";
      char *m = message, *t = detail;
      std::int32_t code = 0;
      const std::int32_t e = sxfconv::SxfExportFromKvd(sfc, kvd.c_str(), entryOut.c_str(),
                                                       sxfconv::SxfExportOptions(), &m, &code, &t);
      const double t2 = Now();
      WriteDxfFile(nullptr, d.Path("out.dxf"), dxfOptions, dxf);
      const double t3 = Now();
      failed = failed || r.code != 0 || e != 0;
      if (round == 0) continue;
      sxf.push_back(t1 - t0);
      entry.push_back(t2 - t1);
      dxfTime.push_back(t3 - t2);
    }
  if (failed) State.SkipWithError("the SXF export failed");
  const double s = MedianOf(sxf), en = MedianOf(entry), x = MedianOf(dxfTime);
  State.counters["sxf_ms"] = s * 1e3;
  State.counters["entry_ms"] = en * 1e3;
  State.counters["dxf_ms"] = x * 1e3;
  State.counters["sxf_over_dxf(<=1.5)"] = s / x;
  State.counters["entry_over_dxf"] = en / x;
  State.counters["sxf_ns/element"] = s * 1e9 / static_cast<double>(State.range(0));
}
BENCHMARK(BM_SxfExportBesideDxfWrite)->Arg(50000)->Arg(100000)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
