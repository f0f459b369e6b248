#pragma once
// ZIP archives on libzip, with entry names kept as the bytes the archive holds (the
// program's archives store Shift-JIS names with "\" between folders, and no UTF-8 flag).
//
// Writing goes to a temporary file beside the target that is renamed over it only when
// the archive was closed whole: a failed write leaves an earlier archive as it was.
// Reading never trusts what the archive claims: sizes are checked against a limit
// before anything is read, every entry is read to its end so that its CRC is checked,
// and what the archive says an entry is (a link, a folder, encrypted) is reported for
// the caller to refuse.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct zip;

struct TZipEntryInfo {
  std::int64_t Index = 0;
  std::string Name;             // the stored bytes
  std::uint64_t Size = 0;       // uncompressed size the archive claims
  std::uint64_t CompressedSize = 0;
  std::int64_t ModifiedMs = 0;  // ms since 1970 (local time of the DOS stamp)
  bool IsFolder = false;        // the name ends in "/" or "\"
  bool IsLink = false;          // Unix mode bits of a symbolic link (or other non-file)
  bool Encrypted = false;
  bool KnownMethod = true;      // stored or deflated
};

class TZipWriter {
public:
  TZipWriter() = default;
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Starts a new, empty archive that Commit puts in place of FileName (program path).
  bool Create(const std::string& FileName);
  // Adds the file Source (program path) as EntryName; an entry of that name is replaced.
  bool AddFile(const std::string& Source, const std::string& EntryName);
  // Adds a folder entry EntryName (no trailing separator is added) dated MsSinceEpoch.
  bool AddFolder(const std::string& EntryName, std::int64_t MsSinceEpoch);
  // Writes the archive and puts it in place. False (the target unchanged) on any failure.
  bool Commit();
  // Drops the archive being written.
  void Discard();
  const std::string& LastError() const { return Error; }

private:
  zip* Archive = nullptr;
  std::string Error;
};

class TZipReader {
public:
  TZipReader() = default;
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  // Opens an archive file (program path) or bytes in memory (copied). False when it is
  // no readable ZIP archive (damaged directory, truncation, inconsistent headers).
  bool Open(const std::string& FileName);
  bool OpenMemory(const void* Data, std::size_t Size);
  void Close();

  const std::vector<TZipEntryInfo>& Entries() const { return List; }
  // Reads a whole entry, at most MaxBytes; false when it claims or holds more, when its
  // data or CRC is damaged, or when it cannot be decompressed.
  bool ReadEntry(const TZipEntryInfo& Entry, std::vector<std::uint8_t>& Bytes, std::uint64_t MaxBytes) const;
  // Writes a whole entry to Target (program path, a new regular file; an existing one is
  // replaced atomically); same refusals as ReadEntry. Target is left untouched on failure.
  bool ExtractEntry(const TZipEntryInfo& Entry, const std::string& Target, std::uint64_t MaxBytes) const;

private:
  bool Scan();
  zip* Archive = nullptr;
  std::vector<std::uint8_t> Memory;
  std::vector<TZipEntryInfo> List;
};
