#include "platform/file_stream.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/program_path.h"

namespace {

constexpr std::size_t cBufferSize = 64 * 1024;

int OpenFlags(TFileMode Mode) {
  switch (Mode) {
    case TFileMode::OpenRead: return O_RDONLY;
    case TFileMode::OpenReadWrite: return O_RDWR;
    case TFileMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode)
    : Writable(Mode != TFileMode::OpenRead), Name(FileName) {
  const std::string os = ProgramPathToOsPath(FileName);
  if (os.empty()) {
    Error = ENOENT;
    return;
  }
  do {
    Fd = ::open(os.c_str(), OpenFlags(Mode) | O_CLOEXEC, 0666);
  } while (Fd < 0 && errno == EINTR);
  if (Fd < 0) {
    Error = errno;
    return;
  }
  struct stat st {};
  if (::fstat(Fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    Error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(Fd);
    Fd = -1;
    return;
  }
  FileSize = st.st_size;
}

TFileStream::TFileStream(int OpenFd, std::string FileName)
    : Fd(OpenFd), Error(OpenFd < 0 ? (errno != 0 ? errno : EIO) : 0), Name(std::move(FileName)) {
  // A descriptor that could not be had keeps the cause its open left in errno.
  struct stat st {};
  if (Fd >= 0 && ::fstat(Fd, &st) == 0) FileSize = st.st_size;
}

TFileStream::~TFileStream() { Close(); }

bool TFileStream::WriteAt(const void* Data, std::size_t Count, std::int64_t Offset) {
  const char* p = static_cast<const char*>(Data);
  while (Count > 0) {
    const ssize_t n = ::pwrite(Fd, p, Count, Offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Error = n < 0 ? errno : ENOSPC;
      return false;
    }
    p += n;
    Count -= static_cast<std::size_t>(n);
    Offset += n;
  }
  return true;
}

bool TFileStream::FlushBuffer() {
  if (!BufDirty) return true;
  BufDirty = false;
  const bool ok = WriteAt(Buf.data(), BufLen, BufStart);
  if (!ok) {
    WriteFailed = true;
    BufLen = 0;  // what the file holds there is unknown now; read it afresh
  }
  return ok;
}

bool TFileStream::Flush() { return IsOpen() && FlushBuffer() && !WriteFailed; }

bool TFileStream::Close() {
  if (!IsOpen()) return !WriteFailed;
  FlushBuffer();
  if (::close(Fd) != 0 && errno != EINTR) {
    Error = errno;
    WriteFailed = true;
  }
  Fd = -1;
  return !WriteFailed;
}

bool TFileStream::Fill() {
  // A small file gets a buffer no bigger than itself: readers of many small files
  // (previews, thumbnails) so never clear a whole buffer for a few bytes.
  const std::int64_t left = std::max<std::int64_t>(FileSize - Pos, 1);
  const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(cBufferSize, left));
  if (Buf.size() < want) Buf.resize(want);
  ssize_t n;
  do {
    n = ::pread(Fd, Buf.data(), Buf.size(), Pos);
  } while (n < 0 && errno == EINTR);
  BufStart = Pos;
  BufLen = n > 0 ? static_cast<std::size_t>(n) : 0;
  if (n < 0) Error = errno;
  return BufLen > 0;
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count) {
  if (!IsOpen() || !FlushBuffer()) return 0;
  char* out = static_cast<char*>(Buffer);
  std::size_t done = 0;
  while (done < Count && Pos < FileSize) {
    if (Pos < BufStart || Pos >= BufStart + static_cast<std::int64_t>(BufLen)) {
      // A request as large as the buffer is read straight into the caller's memory:
      // buffered text files read their own 64 KB at a time, and a copy through this
      // buffer would only move every byte once more.
      const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(Count - done, FileSize - Pos));
      if (wanted >= cBufferSize) {
        ssize_t n;
        do {
          n = ::pread(Fd, out + done, wanted, Pos);
        } while (n < 0 && errno == EINTR);
        if (n < 0) Error = errno;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
        Pos += n;
        continue;
      }
      if (!Fill()) break;
    }
    const std::size_t offset = static_cast<std::size_t>(Pos - BufStart);
    std::size_t n = BufLen - offset;
    if (n > Count - done) n = Count - done;
    std::memcpy(out + done, Buf.data() + offset, n);
    done += n;
    Pos += static_cast<std::int64_t>(n);
  }
  return done;
}

std::size_t TFileStream::Write(const void* Buffer, std::size_t Count) {
  if (!IsOpen() || !Writable || Count == 0) return 0;
  if (!BufDirty) BufLen = 0;  // drop read-ahead: it would go stale
  const bool contiguous = BufDirty && Pos == BufStart + static_cast<std::int64_t>(BufLen);
  if ((BufDirty && !contiguous) || BufLen + Count > cBufferSize) {
    if (!FlushBuffer()) return 0;
    BufLen = 0;
  }
  if (Count >= cBufferSize) {
    if (!WriteAt(Buffer, Count, Pos)) {
      WriteFailed = true;
      return 0;
    }
  } else {
    // The buffer grows with what is written: a small file never clears a whole buffer.
    if (Buf.size() < BufLen + Count) Buf.resize(std::min(cBufferSize, std::max(BufLen + Count, Buf.size() * 2)));
    if (BufLen == 0) BufStart = Pos;
    std::memcpy(Buf.data() + BufLen, Buffer, Count);
    BufLen += Count;
    BufDirty = true;
  }
  Pos += static_cast<std::int64_t>(Count);
  if (Pos > FileSize) FileSize = Pos;
  return Count;
}

bool TFileStream::SetPosition(std::int64_t P) {
  if (!IsOpen() || P < 0 || P > FileSize) return false;
  Pos = P;
  return true;
}
