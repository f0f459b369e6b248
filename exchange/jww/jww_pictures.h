#pragma once
// The picture section of a version-700 JWW file: pictures embedded in the file, each
// stored as it is or as one gzip member, and placed by picture-reference texts
// "^@BM%temp%<name>,<width>,<height>,...".
//
// Reading the section notes where each picture's data lies. A picture is unpacked into
// "~kivad_img\" of the work folder only when a reference names it: copied out as
// "_<i>.bmp", inflated into (or renamed to) "<i>.bmp" and loaded from there. The folder
// goes with everything in it when this object does. Stored and inflated sizes are
// capped (JwwPictureByteLimit), so a small file cannot fill the disk. The folder is one
// for the program: reads on other threads that unpack pictures wait while one has it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/jww/jww_archive.h"
#include "exchange/jww/jww_read_options.h"

class TPicture;

// The largest embedded picture unpacked, and the largest picture file loaded, in bytes:
// MaxJwwPictureBytes unless a caller (a fuzzing run) lowers it.
constexpr std::int64_t MaxJwwPictureBytes = 256ll * 1024 * 1024;
extern std::int64_t JwwPictureByteLimit;

// The folder the pictures are unpacked into: the work folder + "~kivad_img\".
std::string JwwPictureFolder();

// Inflates the single gzip member of Source into Target; false (and no Target left)
// for damaged data or output beyond MaxBytes.
bool InflateGzipFile(const std::string& Source, const std::string& Target, std::int64_t MaxBytes);

// Appends a picture entry (the next picture id, flags as the JWW reader sets them)
// and returns its id.
std::uint32_t AddJwwPicture(TJwwTarget& Target, std::shared_ptr<TPicture> Picture, const std::string& FileName);
// Turns a picture-reference text into a picture record: its box starts at the text's
// base point with the given size and angle, its base point at the box's centre.
void TurnIntoPicture(TCadRec& Rec, std::uint32_t PicId, double Width, double Height, double Angle);

class TJwwEmbeddedPictures {
public:
  TJwwEmbeddedPictures() = default;
  ~TJwwEmbeddedPictures();
  TJwwEmbeddedPictures(const TJwwEmbeddedPictures&) = delete;
  TJwwEmbeddedPictures& operator=(const TJwwEmbeddedPictures&) = delete;

  // Reads the section (count, then name, size and data of each picture) from Ar.
  void ReadSection(TJwwArchiveReader& Ar);
  bool Empty() const { return Entries.empty(); }
  // Turns the picture references among records First..Count of Recs into picture
  // records (kind 20) with picture entries of their own. A reference whose picture
  // does not load stays a text. Ar must be the stream the section was read from; its
  // position is kept.
  void Apply(TJwwArchiveReader& Ar, TAry_CadRec& Recs, std::int32_t First, TJwwTarget& Target);

private:
  enum class TState : std::uint8_t { Untried, Loaded, Failed };
  struct TEntry {
    std::string Name;          // without ".gz"
    std::int64_t Offset = 0;   // of the data in the file
    std::uint32_t Size = 0;
    bool Gzip = false;
    TState State = TState::Untried;
    std::shared_ptr<TPicture> Picture;
  };
  const TPicture* Picture(TJwwArchiveReader& Ar, std::size_t Index);
  bool Unpack(TJwwArchiveReader& Ar, std::size_t Index, const std::string& Target);

  std::string Folder;  // "" until a section with pictures is read
  // The folder's turn, held from its making until it is deleted. Recursive: a read
  // that shows a message runs the event loop, and a read on the same thread may come
  // in that loop (it then empties the folder as it always did).
  std::unique_lock<std::recursive_mutex> FolderTurn;
  std::vector<TEntry> Entries;
  std::unordered_map<std::string, std::size_t> ByName;  // the first picture of each name
};
