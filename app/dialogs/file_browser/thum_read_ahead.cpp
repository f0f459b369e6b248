#include "app/dialogs/file_browser/thum_read_ahead.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>

#include "platform/canvas.h"
#include "platform/thread_priority.h"

namespace {
std::atomic<int> ServingThreads{0};
}  // namespace

// The measuring surfaces of a thread that reads: a canvas of its own (fonts are
// realised per thread) under each of the two mappings.
struct TThumReadAhead::TReader {
  TReader(const TViewMapping& Surface, const TViewMapping& Native)
      : Canvas(8, 8), SurfaceView(Canvas, Surface.Scale), NativeView(Canvas, Native.Scale) {
    SurfaceView.View = Surface;
    NativeView.View = Native;
  }
  TCanvas Canvas;
  TPlainPaintBoxView SurfaceView, NativeView;
};

TThumReadAhead::TThumReadAhead(std::vector<std::string> Files_, const TThumReadArgs& Args_, const TDrawData& Env_,
                               const TViewMapping& Surface, const TViewMapping& NativeSurface)
    : Files(std::move(Files_)),
      Args(Args_),
      Env(Env_),
      InsertEnv(Args_.InsertEnv ? *Args_.InsertEnv : TDrawData()),
      SurfaceMapping(Surface),
      NativeMapping(NativeSurface) {
  Args.InsertEnv = Args_.InsertEnv ? &InsertEnv : nullptr;
  Args.Owner = nullptr;  // a thumbnail read is quiet
  Args.Thumbnail = true;
  Slots.resize(Files.size());
  SlotDone.assign(Files.size(), false);
  // With a single processor to run on, the threads would only take turns with the
  // interface thread: Next then reads each file itself.
  if (Files.empty() || QThread::idealThreadCount() < 2) return;
  // Started here, on the interface thread, rather than by a thread's first read: the
  // start loads the code-page library again, which the interface thread's own DXF
  // reads decode through.
  StartThumReaders();
  const std::size_t threads = std::min(ReadingThreads, Files.size());
  try {
    while (Workers.size() < threads) Workers.emplace_back(&TThumReadAhead::Serve, this);
  } catch (const std::system_error&) {
    // Fewer threads to be had: those there are read everything; with none, Next reads
    // each file itself.
  }
}

TThumReadAhead::~TThumReadAhead() {
  {
    const std::lock_guard<std::mutex> guard(Lock);
    Stopping = true;
  }
  Room.notify_all();
  for (std::thread& w : Workers) w.join();
}

namespace {

std::int64_t RecordCount(const TKvdDrawingStore& S) {
  return std::int64_t(S.Elements.Count()) + S.BlockRecs.Count() + S.HatchRecs.Count();
}

std::int64_t RecordRoom(const TKvdDrawingStore& S) {
  return std::int64_t(S.Elements.Capacity()) + S.BlockRecs.Capacity() + S.HatchRecs.Capacity();
}

}  // namespace

void TThumReadAhead::Renew(TThumRead& Read) {
  // Every part of the set but its environment starts as in a new set, the arrays
  // keeping their room; the environment (86 KB) is overwritten whole by the run's, its
  // texts keeping theirs. So little is freed and allocated again, and no 86 KB are
  // cleared and moved for nothing.
  TKvdDrawingStore& s = Read.Set;
  s.Header = TKvdHeader();
  s.InpData = TInpData();
  s.Paper = TPaperSize();
  s.FrameName.clear();
  s.FrameEntryTexts = TFrameEntryTexts();
  s.Guides1.SetLength(0);
  s.Guides2.SetLength(0);
  s.StringPool = TStrPool();
  s.Elements.SetLength(0);
  s.BlockRecs.SetLength(0);
  s.HatchRecs.SetLength(0);
  s.Blocks.clear();
  s.Hatchings.SetLength(0);
  s.Pictures.SetLength(0);
  s.Areas.assign(1, TCadCutArea());
  s.AreaPolys.clear();
  s.Ids = TKvdIdCounters();
  Read.Result = TThumReadResult();
  Read.What.clear();
}

std::unique_ptr<TThumRead> TThumReadAhead::ReadOne(TReader& Reader, const std::string& File) {
  std::unique_ptr<TThumRead> read;
  {
    const std::lock_guard<std::mutex> guard(Lock);
    if (!Spare.empty()) {
      read = std::move(Spare.back());
      Spare.pop_back();
      SpareRecordRoom -= RecordRoom(read->Set);
    }
  }
  // A recycled read comes renewed, with the run's environment.
  if (!read) {
    read = std::make_unique<TThumRead>();
    read->Set.DrawData = Env;
  }
  TThumReadArgs a = Args;
  a.FileName = File;
  a.Surface = &Reader.SurfaceView;
  a.NativeSurface = &Reader.NativeView;
  read->Result = ReadThumFile(a, read->Set, read->What);
  return read;
}

bool TThumReadAhead::HasRoom() const {
  const std::size_t ahead = Started - Taken;
  return ahead == 0 || (ahead < ReadsAhead && DoneRecords < ReadAheadRecords);
}

int TThumReadAhead::Serving() { return ServingThreads.load(); }

void TThumReadAhead::Serve() {
  ++ServingThreads;
  struct TEnd {
    ~TEnd() { --ServingThreads; }
  } end;
  // The interface thread draws each read as it comes, and on two cores the readers and
  // it make three busy threads: at equal weights the drawing, the run's longest chain,
  // would get two thirds of a core. The readers take what the drawing leaves.
  LowerCallingThreadPriority(ReaderNiceSteps);
  // Made here: its canvas realises fonts on this thread.
  TReader reader(SurfaceMapping, NativeMapping);
  for (;;) {
    std::size_t k = 0;
    bool more = false;
    {
      std::unique_lock<std::mutex> guard(Lock);
      // Full, the done reads are what Next waits for (large drawings fill the room
      // before a batch is done).
      if (!HasRoom() && Wanted > 0 && ReadyCount() > 0) Ready.notify_one();
      Room.wait(guard, [this] { return Stopping || Started >= Files.size() || HasRoom(); });
      if (Stopping || Started >= Files.size()) return;
      k = Started++;
      more = Started < Files.size() && HasRoom();
    }
    // The other thread may take on the next file meanwhile.
    if (more) Room.notify_one();
    // The read itself never throws; making its set may (no memory): null stands for a
    // failed read then, as an exception must not leave the thread.
    std::unique_ptr<TThumRead> read;
    try {
      read = ReadOne(reader, Files[k]);
    } catch (const std::exception&) {
    }
    bool wake = false;
    {
      const std::lock_guard<std::mutex> guard(Lock);
      if (read) DoneRecords += RecordCount(read->Set);
      Slots[k] = std::move(read);
      SlotDone[k] = true;
      while (DoneUpTo < Files.size() && SlotDone[DoneUpTo]) ++DoneUpTo;
      wake = Wanted > 0 && (ReadyCount() >= Wanted || (ReadyCount() > 0 && !HasRoom()));
    }
    if (wake) Ready.notify_one();
  }
}

void TThumReadAhead::Recycle(std::unique_ptr<TThumRead> Read) {
  if (!Read) return;
  // A large drawing's room is not kept: a folder of them would hold several at once.
  const std::int64_t room = RecordRoom(Read->Set);
  if (room > SpareRecords) return;
  {
    const std::lock_guard<std::mutex> guard(Lock);
    if (Spare.size() >= Spares || SpareRecordRoom + room > SpareRoom) return;
  }
  // Renewed here, on the thread that is done with it: the reads are the run's longest
  // chain, and the thread that waits for them has the time.
  Renew(*Read);
  Read->Set.DrawData = Env;
  const std::lock_guard<std::mutex> guard(Lock);
  if (Spare.size() >= Spares || SpareRecordRoom + room > SpareRoom) return;
  SpareRecordRoom += room;
  Spare.push_back(std::move(Read));
}

std::unique_ptr<TThumRead> TThumReadAhead::Next(std::chrono::steady_clock::time_point Deadline) {
  if (Taken >= Files.size()) return nullptr;
  if (Workers.empty()) {
    if (!Inline) Inline = std::make_unique<TReader>(SurfaceMapping, NativeMapping);
    return ReadOne(*Inline, Files[Taken++]);
  }
  std::unique_ptr<TThumRead> read;
  {
    std::unique_lock<std::mutex> guard(Lock);
    if (ReadyCount() == 0) {
      // Woken when a few are done, or the last, or as many as the room holds: what is
      // done by the deadline is taken.
      Wanted = std::min(WakeBatch, Files.size() - Taken);
      Ready.wait_until(guard, Deadline,
                       [this] { return ReadyCount() >= Wanted || (ReadyCount() > 0 && !HasRoom()); });
      Wanted = 0;
      if (ReadyCount() == 0) return nullptr;
    }
    read = std::move(Slots[Taken]);
    ++Taken;
    if (read) DoneRecords -= RecordCount(read->Set);
  }
  Room.notify_one();
  if (!read) {
    read = std::make_unique<TThumRead>();
    read->Result.Failed = true;
  }
  return read;
}
