// The undo snapshot of a large drawing, written and read as the drawing window does
// after every change, against one bare write and read of the same bytes; and the part of
// a background write an edit waits for.
#include <benchmark/benchmark.h>

#include "app/window/undo_snapshot.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace {
constexpr int RecordCount = 200000;

const TSnapshotDrawing& LargeDrawing() {
  static const TSnapshotDrawing d = [] {
    TSnapshotDrawing s;
    s.Elements.Reserve(RecordCount);
    for (int i = 0; i < RecordCount; ++i) {
      TCadRec& r = s.Elements.Append();
      r.Kind = 1;
      r.Handle = static_cast<std::uint32_t>(i + 1);
      r.X1 = i;
      r.Y2 = 0.5 * i;
    }
    return s;
  }();
  return d;
}

std::string BenchFile() { return PrivateTempDir() + "~Kivad999_0.TMP"; }

void BM_SnapshotSave(benchmark::State& State) {
  const TSnapshotDrawing& d = LargeDrawing();
  const TSnapshotSource source = SnapshotSourceOf(d);
  int error = 0;
  for (auto _ : State) benchmark::DoNotOptimize(SaveUndoSnapshotFile(BenchFile(), source, error));
}

// What an edit waits for: the start of the background write, which lays the snapshot
// out in memory (wall time; the thread's write and sync that follow are not timed).
void BM_SnapshotBackgroundStart(benchmark::State& State) {
  const TSnapshotSource source = SnapshotSourceOf(LargeDrawing());
  int error = 0;
  for (auto _ : State) {
    TBackgroundSnapshotWrite write;
    benchmark::DoNotOptimize(write.Start(BenchFile(), source, error));
    State.PauseTiming();
    write.Finish(error);
    State.ResumeTiming();
  }
}

void BM_SnapshotLoad(benchmark::State& State) {
  TMemoryStream s;
  WriteUndoSnapshot(s, LargeDrawing());
  WriteFileBytes(BenchFile(), s.Bytes().data(), s.Bytes().size());
  // As the drawing window reads a slot back: straight from the file.
  for (auto _ : State) {
    TFileStream in(BenchFile(), TFileMode::OpenRead);
    TSnapshotDrawing out;
    benchmark::DoNotOptimize(ReadUndoSnapshot(in, out));
  }
}

// The floor: the same bytes written and read in one piece.
void BM_SnapshotBareWrite(benchmark::State& State) {
  TMemoryStream s;
  WriteUndoSnapshot(s, LargeDrawing());
  for (auto _ : State) WriteFileBytes(BenchFile(), s.Bytes().data(), s.Bytes().size());
}

void BM_SnapshotBareRead(benchmark::State& State) {
  TMemoryStream s;
  WriteUndoSnapshot(s, LargeDrawing());
  WriteFileBytes(BenchFile(), s.Bytes().data(), s.Bytes().size());
  for (auto _ : State) {
    std::vector<std::uint8_t> bytes;
    ReadFileBytes(BenchFile(), bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
}
}  // namespace

BENCHMARK(BM_SnapshotSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotBareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotBackgroundStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SnapshotLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotBareRead)->Unit(benchmark::kMillisecond);
