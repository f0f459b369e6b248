#pragma once
// The thumbnail run's reads on threads of their own: the files are read in order, a
// few ahead of the interface thread, which draws and shows each one as it comes. The
// run's time then approaches the readers' alone, and the interface thread never waits
// for a read longer than it chooses. Two threads read at once (none on a single
// processor): the reads are the run's longest chain, the interface thread's drawing
// the shorter half of the work beside them. Each read is handed out in the order of
// the files, whichever thread made it.
//
// The threads work on what is their own: copies of the read arguments and of the
// thumbnail's tables, and measuring surfaces of their own with the mappings of the
// browser's boxes. What else the readers reach is read only while the browser is shown
// (the settings tables), kept per thread (the readers' state between their passes,
// realised fonts, scratch buffers, the program-wide string pool, the quiet messages)
// or held under a lock of its own (the font table's order).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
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
  // Stops the threads after the reads they are in and waits for them.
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

  // How many threads read at once when the processors allow.
  static constexpr std::size_t ReadingThreads = 2;

  // How many reads may be ahead of the interface thread, done or being read: enough to
  // ride out its handling of the messages and the relayout of the list at the run's
  // start (with four, the reads, the run's longest chain, stopped there for a few
  // milliseconds and, on a loaded machine, for up to a quarter of the run); and how
  // many records the done ones may hold together (a read may always start when none is
  // ahead), so that large drawings do not pile up.
  static constexpr std::size_t ReadsAhead = 16;
  static constexpr std::int64_t ReadAheadRecords = 200000;
  // How many recycled reads are kept: as many as may be ahead and being read, so that
  // the reads that come back after the interface thread caught up are filled again
  // rather than freed (and fresh room allocated and faulted in for the next ones); up
  // to how many records' room each, and how many records' room all of them together.
  static constexpr std::size_t Spares = ReadsAhead + ReadingThreads;
  static constexpr std::int64_t SpareRecords = 20000;
  static constexpr std::int64_t SpareRoom = 80000;
  // How many done reads wake the interface thread when it waits for one (or the last
  // ones, or as many as the room holds): it draws faster than the files are read and
  // would otherwise be woken, a switch on both threads, for every one.
  static constexpr std::size_t WakeBatch = 4;
  // How many nice levels below the interface thread the reading threads run (at 6 a
  // reader weighs about a quarter of it).
  static constexpr int ReaderNiceSteps = 6;

private:
  struct TReader;
  void Serve();
  bool HasRoom() const;  // for another read to start (Lock held)
  std::size_t ReadyCount() const { return DoneUpTo - Taken; }  // done reads Next may take (Lock held)
  static void Renew(TThumRead& Read);
  std::unique_ptr<TThumRead> ReadOne(TReader& Reader, const std::string& File);

  const std::vector<std::string> Files;
  TThumReadArgs Args;
  const TDrawData Env, InsertEnv;
  const TViewMapping SurfaceMapping, NativeMapping;

  std::mutex Lock;
  std::condition_variable Room;   // a read taken, or the stop: for the threads
  std::condition_variable Ready;  // reads done, as many as Next waits for
  std::size_t Wanted = 0;         // how many done reads Next waits for, 0 when it does not wait
  // A slot per file: the read once done (null for one whose set could not be made),
  // from Taken until Next hands it out.
  std::vector<std::unique_ptr<TThumRead>> Slots;
  std::vector<bool> SlotDone;
  std::size_t Taken = 0;     // reads handed out
  std::size_t Started = 0;   // reads a thread took on
  std::size_t DoneUpTo = 0;  // every read before it is done
  std::vector<std::unique_ptr<TThumRead>> Spare;  // recycled reads
  std::int64_t SpareRecordRoom = 0;  // the records' room of the reads in Spare
  std::int64_t DoneRecords = 0;  // the records of the done reads not handed out
  bool Stopping = false;
  std::unique_ptr<TReader> Inline;  // the surfaces for reading here when there is no thread
  std::vector<std::thread> Workers;
};
