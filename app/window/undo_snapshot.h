#pragma once
// The undo snapshot file: one whole drawing as the drawing window writes it after
// every change, reads back for undo and redo, and offers after a crash. Little-endian,
// fixed blocks written whole and variable parts field by field:
//
//   header (11)        length byte 6, "9.0.06", four filler bytes
//   drawing name       string (32-bit length N = text + 1, text, zero byte; N 1..256)
//   areas              A (i32), (A + 1) area records of 349 bytes, (A + 1) outlines of 112
//   elements           E (i32), E records of 257 bytes (records 1..E)
//   block elements     B (i32), B records of 257 bytes
//   block definitions  K (i32), each: id, external flag, base X, base Y, extra byte,
//                      loaded byte, first and last content index, name, file path,
//                      the 256 layer-use bytes (absent in "9.0.05" files)
//   hatchings          H (i32), each: i32, two bytes, ten doubles, two strings
//   counters           last entity id, group, block, other, picture (i32 each)
//   environment        origin X, Y and its companion (24), pens (256 x 14),
//                      layer states (258), 256 layers, 256 text styles, scale,
//                      pattern count L and patterns 1..L, grid record (105)
//   string pool        its stream form
//   pictures           P (i32), each: id, kind, file name, image flag, [length, bytes]
//
// A picture's data may instead live in a picture file of its own beside the slot files
// ("~Kivad<Tag>_P<No>.TMP", the bytes the entry would carry), which the generations of
// a window share while the picture stays unchanged: its image flag is then 2, followed
// by the file's number and length (i32 each).
//
// After the pictures this program appends what a recovered drawing would otherwise
// lose: the marker "KVS1", the paper, the title, the area title and the memo. Readers
// that stop after the pictures never see it; a file without it keeps the window's own.
//
// Reading checks every count against the bytes that remain before it allocates, and
// fills a fresh drawing: a damaged or cut-short file leaves the caller's drawing as it
// was.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/environment/draw_data.h"
#include "model/environment/paper_sizes.h"
#include "model/records/cad_arrays.h"
#include "model/records/cad_rec.h"
#include "model/records/string_pool.h"
#include "platform/stream.h"

// The last-id counters a drawing window keeps (new records take last id + 1).
struct TSnapshotIds {
  std::int32_t LastEntityId = 0;
  std::int32_t LastGroupId = 0;
  std::int32_t LastBlockId = 0;
  std::int32_t LastOtherId = 0;
  std::int32_t LastPictureId = 0;
};

// Where the data of one picture of a snapshot goes: into the snapshot itself (No 0) or
// into picture file No, whose length is Bytes (-1: written with this snapshot).
struct TSnapshotPictureFile {
  std::int32_t No = 0;
  std::int64_t Bytes = -1;
};

// The folder and tag whose picture files a snapshot names.
struct TSnapshotPictureFolder {
  std::string Folder;
  std::int32_t Tag = 0;
};

// Everything a snapshot carries.
struct TSnapshotDrawing {
  TSnapshotDrawing() : Areas(1), AreaPolys(1) {}
  std::string DrawingName;
  TAry_CadCutArea Areas;    // area 0 is the base area
  TAry_AreaPoly AreaPolys;  // one outline per area
  TAry_CadRec Elements;
  TAry_CadRec BlockRecs;
  TAry_BlockG Blocks;
  TAry_Hatching Hatchings;
  TSnapshotIds Ids;
  TDrawData DrawData;
  TStrPool Pool;
  TAry_PicRec Pictures;
  // Per picture (1..P, entry 0 unused) the picture file its data was read from.
  std::vector<TSnapshotPictureFile> PictureFiles;
  // The part this program appends.
  bool HasTrailer = false;  // set by the reader when the file carried it
  TPaperSize Paper;
  std::string Title;
  std::string AreaTitle;
  std::string Memo;
};

constexpr const char* SnapshotVersion = "9.0.06";
constexpr const char* SnapshotOldVersion = "9.0.05";
// A memo longer than this is cut when written.
constexpr std::int32_t MaxSnapshotMemoBytes = 1 << 20;

// What a snapshot is written from: the drawing's parts where they live, so a drawing
// window is saved without copying its records first.
struct TSnapshotSource {
  const std::string& DrawingName;
  const TAry_CadCutArea& Areas;
  const TAry_AreaPoly& AreaPolys;
  const TAry_CadRec& Elements;
  const TAry_CadRec& BlockRecs;
  const TAry_BlockG& Blocks;
  const TAry_Hatching& Hatchings;
  const TSnapshotIds& Ids;
  const TDrawData& DrawData;
  const TStrPool& Pool;
  const TAry_PicRec& Pictures;
  const TPaperSize& Paper;
  const std::string& Title;
  const std::string& AreaTitle;
  const std::string& Memo;
  // Per picture (1..P) where its data goes; null: into the snapshot, as with No 0.
  const std::vector<TSnapshotPictureFile>* PictureFiles = nullptr;
};
TSnapshotSource SnapshotSourceOf(const TSnapshotDrawing& D);

// Writes the whole snapshot. False when the stream did not take every byte.
bool WriteUndoSnapshot(TStream& S, const TSnapshotSource& D);
bool WriteUndoSnapshot(TStream& S, const TSnapshotDrawing& D);

// Writes the snapshot as the whole new content of FileName (program path), straight
// through the atomic file writer: a crash or a failed write never leaves a torn file
// under that name. False with the cause (an errno value) in Error when it failed.
bool SaveUndoSnapshotFile(const std::string& FileName, const TSnapshotSource& D, int& Error);

// Writes the picture files Files marks as new (Bytes -1) from Pictures into Folder, each
// whole and synced under its name before it is named by any snapshot, and fills in their
// lengths. 0, or the cause of the failure (files written so far stay for the caller).
int WriteNewPictureFiles(const TAry_PicRec& Pictures, std::vector<TSnapshotPictureFile>& Files,
                         const TSnapshotPictureFolder& Folder);

class TAtomicFileWriter;
class TSnapshotBytes;

// The background write of an edit lays a drawing of up to this many bytes of records
// out in memory (the edit returns sooner), and streams a larger one into the file; the
// first generation of a drawing just read, written after its first paint while no edit
// waits, streams from StreamReadSnapshotBytes on.
constexpr std::int64_t SnapshotStreamBytes = std::int64_t{64} << 20;
constexpr std::int64_t StreamReadSnapshotBytes = std::int64_t{8} << 20;

// A snapshot written on a thread of its own, so an edit returns at once however large the
// drawing: Start lays out the snapshot's bytes in memory from the drawing as it stands
// (the window may change it right after; a large drawing's records go into the file
// here instead), keeps copies of its pictures and opens the
// slot's temporary file here; the thread writes the bytes, the pictures between them,
// syncs the file and only then gives it the slot's name, so a crash meanwhile leaves the
// slot's previous generation whole. The file's bytes are those SaveUndoSnapshotFile
// writes.
class TBackgroundSnapshotWrite {
public:
  TBackgroundSnapshotWrite();
  ~TBackgroundSnapshotWrite();  // waits for the thread
  TBackgroundSnapshotWrite(const TBackgroundSnapshotWrite&) = delete;
  TBackgroundSnapshotWrite& operator=(const TBackgroundSnapshotWrite&) = delete;
  // False with the cause in Error when the file could not be opened or the drawing does
  // not fit a snapshot (nothing started). The new picture files D names are written
  // first, into Pictures' folder.
  // OnDone is called on the writing thread once the write has ended either way.
  // From StreamFromBytes bytes of records on, the records are written into the file here
  // rather than laid out in memory: slower to start, but without a second drawing's
  // worth of bytes in memory.
  bool Start(const std::string& FileName, const TSnapshotSource& D, int& Error,
             const TSnapshotPictureFolder& Pictures = {}, std::function<void()> OnDone = {},
             std::int64_t StreamFromBytes = SnapshotStreamBytes);
  // True once the write has ended (Finish then returns at once).
  bool Ended() const { return Done; }
  // Waits for the write; false with the cause in Error when it failed (the slot file is
  // then as it was).
  bool Finish(int& Error);
  // After a failed Finish: the snapshot's bytes as the file would have held them, every
  // picture inside; false when they could not be put together (memory), or when the
  // drawing was large enough that its records went straight into the file. Once only.
  bool KeepBytes(std::vector<std::uint8_t>& Out);
  // After Finish: where each picture went, new picture files' lengths filled in.
  const std::vector<TSnapshotPictureFile>& PictureFiles() const { return Files; }

private:
  std::unique_ptr<TAtomicFileWriter> File;
  std::unique_ptr<TSnapshotBytes> Head;  // the snapshot up to its pictures
  std::unique_ptr<TSnapshotBytes> Tail;  // what follows them
  TAry_PicRec Pics;
  std::vector<TSnapshotPictureFile> Files;
  TSnapshotPictureFolder Folder;
  std::thread Worker;
  std::atomic<int> Result{0};  // errno value, 0 when written
  std::atomic<bool> Done{false};
};

// The whole snapshot in memory, every picture inside; false when memory ran out.
bool UndoSnapshotBytes(const TSnapshotSource& D, std::vector<std::uint8_t>& Out);

enum class TSnapshotRead {
  Ok,            // Out holds the drawing
  NotSnapshot,   // the header is neither version: nothing was read
  Damaged,       // a count, length or field does not fit: Out is incomplete
};

// Reads a snapshot into Out, which should be a fresh drawing: on anything but Ok the
// caller drops it. Picture data is loaded by kind (0 and 2 as BMP, 1 as a metafile);
// data a loader refuses leaves that picture empty, and reading goes on after its
// length. Picture files are read from Pictures' folder; without one, or when the file
// is missing or of another length, the snapshot is damaged.
TSnapshotRead ReadUndoSnapshot(TStream& S, TSnapshotDrawing& Out, const TSnapshotPictureFolder* Pictures = nullptr);

// "~Kivad<Tag>_<Slot>.TMP" in Folder (which ends with a delimiter).
std::string SnapshotFileName(const std::string& Folder, std::int32_t Tag, std::int32_t Slot);
// "~Kivad<Tag>_P<No>.TMP" in Folder, and the tag and number back from such a name.
std::string SnapshotPictureFileName(const std::string& Folder, std::int32_t Tag, std::int32_t No);
bool ParseSnapshotPictureFileName(const std::string& Name, std::int32_t& Tag, std::int32_t& No);
// Reads the tag and slot back from a file name (no folder part); false when the name is
// not of that form or its numbers do not read.
bool ParseSnapshotFileName(const std::string& Name, std::int32_t& Tag, std::int32_t& Slot);
