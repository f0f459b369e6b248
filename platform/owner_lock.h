#pragma once
// A lock file that names its holder: the process id, the machine's name and the boot
// of the machine it runs in, and is held with an advisory lock of the open file for as
// long as the holder keeps it. It lives beside what it guards, so every program of the
// user that sees those files sees the lock too, whatever its runtime folder (a start
// from ssh or su has none, or another one) and on whichever machine a shared home is
// mounted.
//
// A lock counts as left behind only when it can be told for certain: it names this
// machine, and either another boot or a process that no longer runs, and nobody holds
// its file lock. A lock of another machine is never taken over: that machine's next
// start does it.

#include <memory>
#include <string>

class TOwnerLock {
public:
  // Takes the lock at FileName (program path); null when a holder that may be live has it
  // (this process included) or the file cannot be made.
  static std::unique_ptr<TOwnerLock> TryTake(const std::string& FileName);
  // True when the lock at FileName has a holder that may be live. Looks only: a lock left
  // behind stays where it is.
  static bool IsHeld(const std::string& FileName);

  // Gives the lock up and removes its file.
  ~TOwnerLock();
  TOwnerLock(const TOwnerLock&) = delete;
  TOwnerLock& operator=(const TOwnerLock&) = delete;

private:
  TOwnerLock(std::string OsPath, int Fd) : OsPath(std::move(OsPath)), Fd(Fd) {}
  std::string OsPath;
  int Fd = -1;
};

// This machine's name and this boot's id, as a lock names them.
const std::string& OwnerLockHost();
const std::string& OwnerLockBoot();
