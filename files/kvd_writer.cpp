/*
 * Brings the drawing into its saved form and writes it section by section to a temporary file that
 * takes the target's place at the end. SaveKvdFile writes the plain file header, then the sections
 * up to the elements through one item writer, compressed or not, and any pictures uncompressed
 * behind them. The length of a compressed main part is known only afterwards, so the length field
 * is first written as 0 and filled in just before the commit.
 */
#include "files/kvd_writer.h"

#include <memory>
#include <stdexcept>

#include "files/kvd_block_sections.h"
#include "files/kvd_element_items.h"
#include "files/kvd_format.h"
#include "files/kvd_header_tables.h"
#include "files/kvd_items.h"
#include "files/kvd_picture_trailer.h"
#include "files/xml_side_file.h"
#include "files/zlib_stream.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "model/entities/renumbering.h"
#include "platform/atomic_file.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

constexpr std::uint8_t cFrameElementMarker = 10;
constexpr std::uint8_t cFirstFrameTextMarker = 11;
constexpr std::uint8_t cLastFrameTextMarker = 60;

// Missing parts are written as empty ones.
struct TEmptyParts {
  TKvdHeader Header;
  TDrawData DrawData;
  TPaperSize Paper;
  // Stands in for the elements and for the hatch records. The block records have a list of their
  // own because RenumberBlocksForSave takes them beside the elements.
  TAry_CadRec Recs;
  TAry_CadRec BlockRecs;
  TAry_BlockG Blocks;
  TKvdIdCounters Ids;
  TAry_Hatching Hatchings;
  TAry_PicRec Pictures;
  TAry_CadCutArea Areas = TAry_CadCutArea(1);
};

// Returns a reference, not a copy, so changes made through it reach the caller's part.
template <typename T>
T& Or(T* Given, T& Empty) {
  return Given != nullptr ? *Given : Empty;
}

// A date of 0 counts as missing. The clock is read once, so a new drawing gets the same created
// and modified time.
void SetDates(TKvdHeader& Header, bool UpdateModified) {
  const double now = NowDateTime();
  if (Header.Created == 0) Header.Created = now;
  if (Header.Modified == 0 || UpdateModified) Header.Modified = now;
}

void PrepareFolder(const std::string& FileName) {
  const std::string folder = ExtractFileDir(FileName);
  if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder))
    throw EInOutError("フォルダを作成できません: " + folder, LastFileError());
}

void WriteFileHeader(TStream& S, bool Compressed) {
  const bool ok = S.WriteExact(KvdMagic, sizeof KvdMagic) && S.WriteI32(KvdVersion) && S.WriteI32(0) &&
                  S.WriteU8(Compressed ? 1 : 0);
  if (!ok) throw EInOutError("drawing file: write failed");
}

}  // namespace

// Both flags start from 0, so a flag goes out when its last element is gone. A text with marker 10
// sets FileFlag1 alone, a text with marker 11 sets FileFlag2 alone, and an element of another kind
// with marker 11 sets neither.
void DeriveFrameFlags(const TAry_CadRec& Elements, TDrawData& DrawData) {
  DrawData.FileFlag1 = 0;
  DrawData.FileFlag2 = 0;
  for (const TCadRec& r : Elements) {
    const std::uint8_t marker = r.Attr.GeAttr1;
    if (marker == cFrameElementMarker) DrawData.FileFlag1 = 1;
    if (r.Kind == CadKind::Text && marker >= cFirstFrameTextMarker && marker <= cLastFrameTextMarker)
      DrawData.FileFlag2 = 1;
  }
}

TPrintInfoXmlResult SaveKvdFile(const std::string& FileName, const TKvdDrawingRefs& Drawing,
                                const TKvdSaveOptions& Options) {
  auto empty = std::make_unique<TEmptyParts>();
  TKvdHeader& header = Or(Drawing.Header, empty->Header);
  TDrawData& drawData = Or(Drawing.DrawData, empty->DrawData);
  TAry_CadRec& elements = Or(Drawing.Elements, empty->Recs);
  TAry_CadRec& blockRecs = Or(Drawing.BlockRecs, empty->BlockRecs);
  const TAry_CadRec& hatchRecs = Or(Drawing.HatchRecs, empty->Recs);
  TAry_BlockG& blocks = Or(Drawing.Blocks, empty->Blocks);
  TKvdIdCounters& ids = Or(Drawing.Ids, empty->Ids);
  const std::string folder = ExtractFilePath(FileName);

  // The renumbering, the flags and the dates change the caller's own parts, and the changes stay
  // there even if a later step throws.
  RenumberBlocksForSave(elements, blockRecs, blocks, ids.LastBlockId, ids.LastGroupNo, ids.LastEntityId);
  DeriveFrameFlags(elements, drawData);
  SetDates(header, Options.UpdateModified);
  PrepareFolder(FileName);
  MakeBackupCopy(FileName);

  TAtomicFileWriter file(FileName);
  if (!file.IsOpen()) throw EInOutError("ファイルを作成できません: " + FileName, file.LastError());
  // Goes to the file itself before the compressor exists, because ReadKvdFileHeader needs the flag
  // in plain form to tell what follows.
  WriteFileHeader(file, Options.Compressed);

  std::unique_ptr<TDeflateStream> deflate;
  if (Options.Compressed) deflate = std::make_unique<TDeflateStream>(file);
  TStream& mainPart = deflate ? static_cast<TStream&>(*deflate) : file;
  TKvdItemWriter w(mainPart, true);

  WriteKvdHeaderSection(w, header, Or(Drawing.Paper, empty->Paper), drawData);
  TKvdTableSources tables;
  tables.DrawData = &drawData;
  tables.IncludeExternal = Options.IncludeExternal;
  tables.FrameEntryTexts = Drawing.FrameEntryTexts;
  tables.FrameName = Drawing.FrameName;
  tables.Guides1 = Drawing.Guides1;
  tables.Guides2 = Drawing.Guides2;
  tables.StringPool = Drawing.StringPool;
  tables.InpData = Drawing.InpData;
  WriteKvdTableSection(w, tables);
  WriteKvdBlockSection(w, blocks, blockRecs, Options.IncludeExternal, folder);
  WriteKvdHatchSection(w, Or(Drawing.Hatchings, empty->Hatchings), hatchRecs);
  WriteKvdAreaSection(w, Or(Drawing.Areas, empty->Areas));
  w.Word(0, KvdSection::Elements);
  w.Word(1, 1);
  for (std::int32_t i = 1; i <= elements.Count(); ++i) WriteKvdElement(w, i, elements[i], false);

  const std::vector<const TPicRec*> pictures =
      ChooseKvdPictures(Or(Drawing.Pictures, empty->Pictures), blocks, blockRecs, Options.IncludeExternal);
  // The last item of the main part tells the reader how to go on: Pictures sends it to the plain
  // trailer, End stops it.
  w.Word(0, pictures.empty() ? KvdSection::End : KvdSection::Pictures);
  // Has to come before Position() is read, so that items still held by the writer are counted.
  w.Flush();
  // Everything up to here is the main part; what the compressor took is its length.
  const std::int64_t mainPartBytes = deflate ? deflate->Position() : 0;
  // The field is a signed 32-bit number holding the length less KvdLengthFieldBias, so the largest
  // length it can take is 2147483647 plus the bias. Nothing is committed yet, so throwing here
  // leaves the target as it was.
  if (mainPartBytes - KvdLengthFieldBias > 0x7FFFFFFF)
    throw std::overflow_error("drawing file: main part too large for its length field");
  // The compressed data must be complete before the trailer is appended, which goes straight to
  // the file.
  if (deflate && !deflate->Finish()) throw EInOutError("drawing file: write failed");
  if (!pictures.empty()) {
    TKvdItemWriter trailer(file);
    WriteKvdPictureTrailer(trailer, pictures, folder);
  }

  const std::int32_t lengthField = deflate ? static_cast<std::int32_t>(mainPartBytes - KvdLengthFieldBias) : 0;
  if (!file.SetPosition(KvdLengthFieldOffset) || !file.WriteI32(lengthField) || !file.Commit())
    throw EInOutError("ファイルを保存できません: " + FileName, file.LastError());

  // The drawing is already in place, so trouble with the side file cannot undo the save.
  if (!DrawingSettings.SaveXmlData) return pxrOk;
  return SavePrintInfoXml(PrintInfoXmlPath(FileName), Options.Printed, Options.PrintCount);
}
