#pragma once
// Saving without ever destroying the previous file: the bytes go to a temporary file
// beside the target (same folder, so the rename stays on one file system), which is
// flushed and synced to disk and then renamed over the target in one step. On any
// failure, or when the writer is dropped without Commit(), the temporary file is
// removed and the target is exactly as it was.
//
// A file that can be made again at once (an exported picture of a drawing) may skip the
// disk sync: the rename still never puts a half-written file in place of the old one,
// and syncing megabytes of picture costs more than writing them.
//
// The temporary file's name carries its writer's pid and boot: a save of the same
// target removes the ones whose writer was killed (nothing else), so a crash leaves no
// debris for long.
//
// A target that is a symbolic link is written through the link (the link stays). A
// replaced file keeps its permission bits; a new one gets 0666 less the umask.
//
// A writer that saves into one folder again and again (the undo generations) may make
// the next save's temporary file ahead, off the path the user waits on: making a file
// costs some file systems more than writing a megabyte into it.

#include <string>

#include "platform/file_stream.h"

enum class TSaveDurability { Synced, Cached };

// Test hook: makes every atomic write fail at one stage until it is reset to None (a
// writer made meanwhile keeps failing after the reset).
enum class TAtomicWriteFault { None, Write, Sync, Rename };

// A temporary file made ahead beside a file to be saved, for a later writer of a file in
// the same folder; removed when dropped unused.
class TAtomicTemporary {
public:
  TAtomicTemporary() = default;
  // Made beside FileName (a program path); Ready() is false when it could not be.
  explicit TAtomicTemporary(const std::string& FileName);
  ~TAtomicTemporary();
  TAtomicTemporary(TAtomicTemporary&& Other) noexcept;
  TAtomicTemporary& operator=(TAtomicTemporary&& Other) noexcept;
  bool Ready() const { return Fd >= 0; }

private:
  friend class TAtomicFileWriter;
  void Drop();
  int Fd = -1;
  std::string Path;  // operating-system path
};

class TAtomicFileWriter : public TFileStream {
public:
  // FileName is a program path.
  explicit TAtomicFileWriter(const std::string& FileName, TSaveDurability Durability = TSaveDurability::Synced);
  // Writes into Made when it still stands, empty, beside FileName's target in a folder
  // this process may write (else Made is removed and a temporary made as usual), so a
  // folder that can no longer be written still fails here, at once.
  TAtomicFileWriter(const std::string& FileName, TAtomicTemporary&& Made,
                    TSaveDurability Durability = TSaveDurability::Synced);
  ~TAtomicFileWriter() override;

  // Flush, fsync (when Synced), rename. False when any write failed or the file could not be put in
  // place; the target is then unchanged. The writer is closed afterwards either way.
  bool Commit();
  // Drops what was written; the target is unchanged.
  void Discard();

protected:
  bool WriteAt(const void* Data, std::size_t Count, std::int64_t Offset) override;

private:
  struct TTempFile {
    int Fd;
    std::string Path, Target;
  };
  static TTempFile OpenTempFor(const std::string& FileName, TAtomicTemporary* Made = nullptr);
  TAtomicFileWriter(const std::string& FileName, TTempFile Temp, TSaveDurability Durability);
  TSaveDurability Durability;
  // The test fault in force when the writer was made: a writer finished on another
  // thread fails as it would have at once.
  TAtomicWriteFault Fault;
  std::string OsTarget;  // the file that Commit replaces
  std::string OsTemp;    // the temporary file beside it, "" once gone
};

// Writes Data as the whole new content of FileName, atomically.
bool WriteFileAtomic(const std::string& FileName, const void* Data, std::size_t Count);

void SetAtomicWriteFault(TAtomicWriteFault Fault);
