#pragma once
// A file as a byte stream, opened by program path (Shift-JIS, Windows form; see
// program_path.h). Reads and writes go through one buffer, so field-by-field access
// costs no system call per field. Opening fails cleanly: IsOpen() is false, LastError()
// holds the reason, and reads and writes then move nothing.
//
// Buffered writes reach the file on Flush(), Close(), a read, or when the buffer fills;
// a write error found then makes Flush()/Close() return false and sticks (Failed()).

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stream.h"

// The platform's input/output error: raised where a routine promises an exception for a
// failed or short read or write (such as reading a record from an untyped file).
class EInOutError : public std::runtime_error {
public:
  explicit EInOutError(const std::string& What, int Code = 0) : std::runtime_error(What), ErrorCode(Code) {}
  int ErrorCode;  // errno, 0 for a file that ended too early
};

enum class TFileMode {
  OpenRead,       // existing file, reading only
  OpenReadWrite,  // existing file, reading and writing
  Create,         // created, or emptied when it exists; reading and writing
};

class TFileStream : public TStream {
public:
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  bool IsOpen() const { return Fd >= 0; }
  int LastError() const { return Error; }
  bool Failed() const { return WriteFailed; }
  const std::string& FileName() const { return Name; }

  std::size_t Read(void* Buffer, std::size_t Count) override;
  std::size_t Write(const void* Buffer, std::size_t Count) override;
  std::int64_t Position() const override { return Pos; }
  bool SetPosition(std::int64_t P) override;
  std::int64_t Size() const override { return FileSize; }

  bool Flush();
  // Flushes and closes; false when a write failed at any time.
  bool Close();

protected:
  // Adopts an open descriptor (used by the atomic writer for its temporary file).
  TFileStream(int OpenFd, std::string FileName);
  // Writes Count bytes at Offset; the atomic writer overrides it to inject faults.
  virtual bool WriteAt(const void* Data, std::size_t Count, std::int64_t Offset);
  int Descriptor() const { return Fd; }
  void ForgetDescriptor() { Fd = -1; }

private:
  bool FlushBuffer();
  bool Fill();

  int Fd = -1;
  bool Writable = true;
  int Error = 0;
  bool WriteFailed = false;
  std::string Name;
  std::int64_t Pos = 0;
  std::int64_t FileSize = 0;
  std::vector<unsigned char> Buf;
  std::int64_t BufStart = 0;  // file offset of Buf[0]
  std::size_t BufLen = 0;     // valid bytes in Buf
  bool BufDirty = false;      // Buf holds bytes not yet written
};
