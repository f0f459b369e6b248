#pragma once
// The thumbnail run's reads on a thread of their own: the files are read in order,
// a few ahead of the interface thread, which draws and shows each one as it comes. The
// run's time then approaches the readers' alone, and the interface thread never waits
// for a read longer than it chooses. One thread whatever the number of cores (none on
// a single one): the interface thread's drawing is the other half of the work.
//
// The thread works on what is its own: copies of the read arguments and of the
// thumbnail's tables, and measuring surfaces of its own with the mappings of the
// browser's boxes. What else the readers reach is read only while the browser is shown
// (the settings tables), kept per thread (realised fonts, scratch buffers, the
// program-wide string pool, the quiet messages) or taken in turns (the readers' own
// program-wide state, see ReadThumFile).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/file_browser/thum_readers.h"
#include "files/kvd_document.h"
#include "model/geometry/paint_box_view.h"

// One file as the thread read it: the set with its environment, and what the read did.
struct TThumRead {
  TKvdDrawingStore Set;
  TThumReadResult Result;
  std::string What;  // the exception of a reader, empty when none
};

class TThumReadAhead {
public:
  // Reads Files in order with Args (its file name, surfaces, environment and owner
  // replaced), each into a set whose environment starts as Env. The measuring surfaces
  // map as Surface and NativeSurface do: copies of the browser boxes' mappings.
  TThumReadAhead(std::vector<std::string> Files, const TThumReadArgs& Args, const TDrawData& Env,
                 const TViewMapping& Surface, const TViewMapping& NativeSurface);
  // Stops the thread after the read it is in and waits for it.
  ~TThumReadAhead();
  TThumReadAhead(const TThumReadAhead&) = delete;
  TThumReadAhead& operator=(const TThumReadAhead&) = delete;

  // The next file's read, in the order of Files, waiting until Deadline at most: null
  // when it is not done by then, or when every file has been taken. Without a thread
  // (a single processor, or none could be had) the file is read here.
  std::unique_ptr<TThumRead> Next(std::chrono::steady_clock::time_point Deadline);

  // A read the interface thread is done with: a read to come takes it over, its set
  // started afresh here (with the room of its arrays and texts kept, and the run's
  // environment) instead of allocating its own (and the interface thread freeing it).
  void Recycle(std::unique_ptr<TThumRead> Read);

  // How many threads of read-aheads are running (a run that ended leaves none).
  static int Serving();

  // How many reads may wait, done, for the interface thread: enough to ride out its
  // handling of the messages and the relayout of the list at the run's start (with
  // four, the reads, the run's longest chain, stopped there for a few milliseconds and,
  // on a loaded machine, for up to a quarter of the run); and how many records they
  // may hold together (one read of any size may always wait), so that large drawings
  // do not pile up.
  static constexpr std::size_t ReadsAhead = 16;
  static constexpr std::int64_t ReadAheadRecords = 200000;
  // How many recycled reads are kept, and up to how many records' room each.
  static constexpr std::size_t Spares = 4;
  static constexpr std::int64_t SpareRecords = 20000;
  // How many done reads wake the interface thread when it waits for one (or the last
  // ones, or as many as the room holds): it draws faster than the files are read and
  // would otherwise be woken, a switch on both threads, for every one.
  static constexpr std::size_t WakeBatch = 4;

private:
  struct TReader;
  void Serve();
  bool HasRoom() const;  // for another read to be done (Lock held)
  static void Renew(TThumRead& Read);
  std::unique_ptr<TThumRead> ReadOne(TReader& Reader, const std::string& File);

  const std::vector<std::string> Files;
  TThumReadArgs Args;
  const TDrawData Env, InsertEnv;
  const TViewMapping SurfaceMapping, NativeMapping;

  std::mutex Lock;
  std::condition_variable Room;   // a read taken, or the stop: for the thread
  std::condition_variable Ready;  // reads done, as many as Next waits for
  std::size_t Wanted = 0;         // how many done reads Next waits for, 0 when it does not wait
  std::deque<std::unique_ptr<TThumRead>> Done;
  std::vector<std::unique_ptr<TThumRead>> Spare;  // recycled reads
  std::size_t Taken = 0;  // reads handed out
  std::int64_t DoneRecords = 0;  // the records of the reads in Done
  bool Stopping = false;
  std::unique_ptr<TReader> Inline;  // the surfaces for reading here when there is no thread
  std::thread Worker;
};
