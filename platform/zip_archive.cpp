/*
 * Writes and reads ZIP archives through libzip handles that the writer and reader objects own.
 * When writing, entries are only queued between Create and Commit, and Commit does the compression
 * and the file work. When reading, both ways of opening end in Scan, which lists the entries once;
 * ReadEntry and ExtractEntry then pass a listed entry to ReadEntryData. Both hold their output
 * back until its checks have passed, so a damaged entry leaves no partial result.
 */
#include "platform/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <ctime>

#include "platform/atomic_file.h"
#include "platform/program_path.h"

namespace {

constexpr std::uint8_t MsDosFolderAttribute = 0x10;

bool EndsWithSeparator(const std::string& Name) {
  return !Name.empty() && (Name.back() == '/' || Name.back() == '\\');
}

// Reads the entry in pieces, handing each to Sink; false when the entry holds more
// than it claims or than MaxBytes, or when libzip reports damage (its CRC check runs
// when the data has been read to the end).
template <class TSink>
bool ReadEntryData(zip* Archive, const TZipEntryInfo& Entry, std::uint64_t MaxBytes, TSink&& Sink) {
  // Index counts within one archive, so Entry must come from the list of the same reader. IsFolder
  // is not tested here.
  if (!Archive || Entry.Size > MaxBytes || Entry.Encrypted || !Entry.KnownMethod || Entry.IsLink) return false;
  zip_file_t* file = zip_fopen_index(Archive, static_cast<zip_uint64_t>(Entry.Index), 0);
  if (!file) return false;
  std::vector<char> buffer(64 * 1024);
  std::uint64_t total = 0;
  bool ok = true;
  for (;;) {
    const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    // The sizes are tested before Sink sees the piece: an entry that claims 100 bytes but yields
    // 65536 is refused with nothing passed on. Earlier pieces of an entry that fails later have
    // already reached Sink, so its user must be ready to drop them.
    if (total > Entry.Size || total > MaxBytes || !Sink(buffer.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  zip_fclose(file);
  return ok && total == Entry.Size;
}

}  // namespace

// --- Writing ------------------------------------------------------------------------

TZipWriter::~TZipWriter() { Discard(); }

bool TZipWriter::Create(const std::string& FileName) {
  Discard();
  int error = 0;
  Archive = zip_open(ProgramPathToOsPath(FileName).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!Archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    Error = zip_error_strerror(&e);
    zip_error_fini(&e);
    return false;
  }
  return true;
}

// libzip reads Source only when the archive is closed, so the file must stay in place and
// unchanged until Commit.
bool TZipWriter::AddFile(const std::string& Source, const std::string& EntryName) {
  if (!Archive) return false;
  zip_source_t* src = zip_source_file(Archive, ProgramPathToOsPath(Source).c_str(), 0, -1);
  if (!src) {
    Error = zip_strerror(Archive);
    return false;
  }
  // CP437 is libzip's word for "not UTF-8": the bytes are stored as they are.
  const zip_int64_t index = zip_file_add(Archive, EntryName.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
  if (index < 0) {
    Error = zip_strerror(Archive);
    // The archive owns a source only once zip_file_add has succeeded; after a failure it must be
    // freed here.
    zip_source_free(src);
    return false;
  }
  return true;
}

bool TZipWriter::AddFolder(const std::string& EntryName, std::int64_t MsSinceEpoch) {
  if (!Archive) return false;
  zip_source_t* src = zip_source_buffer(Archive, nullptr, 0, 0);
  if (!src) return false;
  const zip_int64_t index = zip_file_add(Archive, EntryName.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
  if (index < 0) {
    Error = zip_strerror(Archive);
    zip_source_free(src);
    return false;
  }
  const auto i = static_cast<zip_uint64_t>(index);
  // The upper 16 bits hold the Unix mode and the low byte the DOS attributes: octal 040755 is
  // 0x41ED, which gives 0x41ED0010.
  const zip_uint32_t attributes = (static_cast<zip_uint32_t>(S_IFDIR | 0755) << 16) | MsDosFolderAttribute;
  return zip_file_set_external_attributes(Archive, i, 0, ZIP_OPSYS_UNIX, attributes) == 0 &&
         zip_set_file_compression(Archive, i, ZIP_CM_STORE, 0) == 0 &&
         zip_file_set_mtime(Archive, i, static_cast<time_t>(MsSinceEpoch / 1000), 0) == 0;
}

bool TZipWriter::Commit() {
  if (!Archive) return false;
  // libzip writes a temporary file beside the target and renames it at the end; on
  // failure the temporary file goes and the target stays.
  if (zip_close(Archive) != 0) {
    // A failed zip_close leaves the handle open, so it still has to be discarded, but only after
    // its error text was copied.
    Error = zip_strerror(Archive);
    zip_discard(Archive);
    Archive = nullptr;
    return false;
  }
  // zip_close has freed the handle; if the pointer stayed, the destructor would discard it a
  // second time.
  Archive = nullptr;
  return true;
}

void TZipWriter::Discard() {
  if (Archive) zip_discard(Archive);
  Archive = nullptr;
}

// --- Reading ------------------------------------------------------------------------

TZipReader::~TZipReader() { Close(); }

// The archive goes before Memory, since an archive opened by OpenMemory reads straight from that
// buffer. References into Entries() end here too.
void TZipReader::Close() {
  if (Archive) zip_discard(Archive);
  Archive = nullptr;
  List.clear();
  Memory.clear();
}

bool TZipReader::Open(const std::string& FileName) {
  Close();
  int error = 0;
  Archive = zip_open(ProgramPathToOsPath(FileName).c_str(), ZIP_RDONLY, &error);
  return Archive && Scan();
}

bool TZipReader::OpenMemory(const void* Data, std::size_t Size) {
  Close();
  Memory.assign(static_cast<const std::uint8_t*>(Data), static_cast<const std::uint8_t*>(Data) + Size);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(Memory.empty() ? nullptr : Memory.data(), Memory.size(), 0, &error);
  if (src) {
    Archive = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!Archive) zip_source_free(src);
  }
  zip_error_fini(&error);
  return Archive && Scan();
}

// One entry whose name or details cannot be read closes the archive and empties the list, so true
// means that List covers the whole archive in its order.
bool TZipReader::Scan() {
  const zip_int64_t count = zip_get_num_entries(Archive, 0);
  if (count < 0) {
    Close();
    return false;
  }
  List.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_stat_init(&st);
    const char* name = zip_get_name(Archive, index, ZIP_FL_ENC_RAW);
    if (!name || zip_stat_index(Archive, index, ZIP_FL_ENC_RAW, &st) != 0) {
      Close();
      return false;
    }
    TZipEntryInfo e;
    e.Index = i;
    e.Name = name;
    // With no size reported this is 0, and ReadEntryData then refuses the entry if it holds any
    // data.
    e.Size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
    e.CompressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    e.ModifiedMs = (st.valid & ZIP_STAT_MTIME) ? static_cast<std::int64_t>(st.mtime) * 1000 : 0;
    e.Encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    e.KnownMethod = (st.valid & ZIP_STAT_COMP_METHOD) &&
                    (st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE);
    e.IsFolder = EndsWithSeparator(e.Name);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(Archive, index, 0, &opsys, &attributes) == 0) {
      if (opsys == ZIP_OPSYS_UNIX) {
        // Mode 0120777 has the type S_IFLNK and so marks a link. Type 0 means that no type was
        // recorded, and the name alone decides.
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        const mode_t type = mode & S_IFMT;
        if (type == S_IFDIR) e.IsFolder = true;
        else if (type != 0 && type != S_IFREG) e.IsLink = true;  // links, devices, pipes
      }
      if ((attributes & MsDosFolderAttribute) != 0 && opsys != ZIP_OPSYS_UNIX) e.IsFolder = true;
    }
    List.push_back(std::move(e));
  }
  return true;
}

bool TZipReader::ReadEntry(const TZipEntryInfo& Entry, std::vector<std::uint8_t>& Bytes,
                           std::uint64_t MaxBytes) const {
  // Cleared first, so that a failed read leaves the caller an empty vector and not old data.
  Bytes.clear();
  std::vector<std::uint8_t> data;
  // Reserving only within the limit keeps a claim of 4 GB under a limit of 1 MB from allocating
  // anything.
  if (Entry.Size <= MaxBytes) data.reserve(static_cast<std::size_t>(Entry.Size));
  const bool ok = ReadEntryData(Archive, Entry, MaxBytes, [&](const char* P, std::size_t N) {
    data.insert(data.end(), P, P + N);
    return true;
  });
  if (ok) Bytes.swap(data);
  return ok;
}

bool TZipReader::ExtractEntry(const TZipEntryInfo& Entry, const std::string& Target, std::uint64_t MaxBytes) const {
  if (Entry.Size > MaxBytes) return false;
  TAtomicFileWriter out(Target, TSaveDurability::Cached);
  const bool ok = ReadEntryData(Archive, Entry, MaxBytes, [&](const char* P, std::size_t N) {
    return out.Write(P, N) == N;
  });
  if (!ok) {
    out.Discard();
    return false;
  }
  return out.Commit();
}
