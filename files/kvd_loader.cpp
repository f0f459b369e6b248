#include "files/kvd_loader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>

#include "files/block_unsharing.h"
#include "files/external_refs.h"
#include "files/kvd_format.h"
#include "files/kvd_header_tables.h"
#include "files/kvd_raw_layout.h"
#include "files/raw_field_reader.h"
#include "files/xml_side_file.h"
#include "files/zlib_stream.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace {

constexpr std::uint32_t cTaggedVersion = 1000;
constexpr std::uint32_t cTooNewVersion = 2000;

struct TRepairs {
  bool Renumber = false;
  bool RecomputeAll = false;
  bool RecomputeTexts = false;
};

// Room for the elements a main part of the length the header gives can hold, made
// before the read so that the drawing's array is not moved while it fills: a move late
// in a large drawing holds the old array and the new one at once, and every smaller
// array it grew through stays behind as a kept block, nearly three times the memory of
// the records in all. An element takes 48 bytes of the main part or more (its index,
// id, kind and display items alone come to 18, its geometry, extents and attributes to
// far more); a denser file grows by doubling past the room. The room is generous and
// mostly never written, and memory never written costs nothing; it stays within 1 GB
// of records, as a DXF read's does. The length is believed only as far as the file's
// FileBytes can hold (a drawing's main part compresses to well over a sixteenth), so
// that a damaged field takes no more than the file warrants.
void ReserveForMainPart(TAry_CadRec& Elements, const TKvdFileHeader& Header, std::int64_t FileBytes) {
  if (Header.LengthField <= 0) return;
  constexpr std::int64_t cBytesPerElement = 48, cMaxExpansion = 16, cRecordMemoryBytes = std::int64_t{1} << 30;
  const std::int64_t bytes =
      std::min(std::int64_t{Header.LengthField} + KvdLengthFieldBias, std::max<std::int64_t>(FileBytes, 0) * cMaxExpansion);
  const std::int64_t room = std::min(bytes / cBytesPerElement, cRecordMemoryBytes / std::int64_t{sizeof(TCadRec)});
  if (room > Elements.Capacity()) Elements.Reserve(static_cast<std::int32_t>(room));
}

void ClearOutputs(const TKvdDrawingRefs& D) {
  D.FrameName->clear();
  D.Areas->assign(1, TCadCutArea());
  D.Elements->Clear();
  D.BlockRecs->Clear();
  D.HatchRecs->Clear();
  D.Blocks->clear();
  D.Pictures->Clear();
  D.Hatchings->Clear();
  D.StringPool->Clear();
  *D.Ids = TKvdIdCounters();  // raised again from what the file holds
  D.DrawData->FrameShown = 1;
  D.DrawData->FileFlag1 = 0;
  D.DrawData->FileFlag2 = 0;
}

// The version from a raw file's version text: its first character times 100, the
// text holding "0.00". 0 when it is no such text.
std::uint32_t RawVersion(TStream& File, std::string& Text) {
  std::uint8_t buf[11] = {};
  if (!File.SetPosition(0) || !File.ReadExact(buf, sizeof buf)) return 0;
  const int length = buf[0] < 10 ? buf[0] : 10;
  Text.assign(reinterpret_cast<const char*>(buf + 1), static_cast<std::size_t>(length));
  if (Text.find("0.00") == std::string::npos) return 0;
  if (Text.empty() || Text[0] < '0' || Text[0] > '9') return 0;
  return static_cast<std::uint32_t>(Text[0] - '0') * 100;
}

void DecideRepairs(std::size_t BlockCount, TRepairs& R) {
  if (KvdHeaderProductName != KvdProductName || KvdHeaderProgramVersion.empty()) {
    R.Renumber = R.RecomputeAll = true;
    return;
  }
  std::int32_t major = 0, minor = 0, release = 0, letter = 0;
  ParseVersionString(KvdHeaderProgramVersion, major, minor, release, letter);
  if (major != 1) return;
  const bool hasBlocks = BlockCount > 0;
  if (minor == 0 && release == 0) {
    R.Renumber = R.RecomputeAll = true;
  } else if (minor == 0 && release == 1 && letter <= 4) {
    R.RecomputeAll = hasBlocks;
    R.Renumber = R.RecomputeTexts = true;
  } else if (minor == 0 || minor == 1 || (minor == 2 && release == 0)) {
    R.RecomputeAll = hasBlocks;
  }
}

void RenumberList(TAry_CadRec& Recs, TKvdIdCounters& Ids) {
  for (TCadRec& r : Recs) {
    if (r.Kind != CadKind::Line && r.Kind != CadKind::Circle && r.Kind != CadKind::Arc) continue;
    r.Handle = static_cast<std::uint32_t>(++Ids.LastEntityId);
    if (r.Attr.GeAttr1 == 0 || r.Attr.Group == 0) {
      r.Attr.GeAttr1 = 0;
      r.Attr.Group = 0;
    }
  }
}

void RecomputeExtents(TPaintBoxView& Box, const TKvdDrawingRefs& D, bool TextsOnly) {
  for (TAry_CadRec* list : {D.BlockRecs, D.Elements})
    for (std::int32_t i = 1; i <= list->Count(); ++i)
      if (!TextsOnly || (*list)[i].Kind == CadKind::Text) UpdateRecExtents(Box, *D.StringPool, *list, i);
  UpdateBlockExtents(Box, false, *D.Elements, *D.BlockRecs, *D.Blocks, *D.StringPool);
}

// Layer display states and the layers' two switches: old files store the states,
// current ones the switches. A state outside 0..3 leaves its layer's switches alone.
void SyncLayerStates(std::uint32_t Version, TDrawData& Env) {
  if (Version >= cTaggedVersion) {
    LayerFlagsToStates(Env.Layers, Env.LayerStates);
    return;
  }
  TLayerTable layers = Env.Layers;
  LayerStatesToFlags(Env.LayerStates, layers);
  for (int i = 0; i < 256; ++i)
    if (Env.LayerStates[static_cast<std::size_t>(i)] <= 3) Env.Layers[static_cast<std::size_t>(i)] = layers[static_cast<std::size_t>(i)];
}

class TKvdLoad {
public:
  TKvdLoad(const std::string& FileName, const TKvdLoadArgs& Args)
      : FileName(FileName), Args(Args), D(WithScratchParts(Args.Drawing, Scratch)) {}

  void Start();                             // the outputs emptied
  void Prepare();                           // the name checked: the reader's state reset
  std::int32_t Read(TStream& File);         // the rest
  std::int32_t OpenFailed(const std::string& Message);

private:
  bool Cancel(std::int64_t Position) { return ReportLoadProgress(Args.Progress, Position); }
  std::int32_t ReadTagged(TStream& File, TInflateStream* Inflater, const TKvdFileHeader& Header, TRepairs& R);
  void PostLoad(std::int32_t& Result, const TRepairs& R);
  void PostLoadSteps(const TRepairs& R);

  const std::string& FileName;
  const TKvdLoadArgs& Args;
  std::unique_ptr<TKvdDrawingStore> Scratch;
  TKvdDrawingRefs D;
  std::uint32_t Version = 0;
};

void TKvdLoad::Start() {
  ClearOutputs(D);
  KvdLoadProgressTotal = 0;
}

void TKvdLoad::Prepare() {
  ResetKvdHeaderState();
  D.DrawData->DrawScale = 1.0;
}

std::int32_t TKvdLoad::OpenFailed(const std::string& Message) {
  if (Args.ShowErrors) CadMessageDlg(Message, mtError, {mbOK});
  std::int32_t result = KvdLoad::OpenFailed;
  PostLoad(result, TRepairs());
  return result;
}

std::int32_t TKvdLoad::Read(TStream& File) {
  KvdLoadProgressTotal = File.Size();
  if (Cancel(File.Position())) return KvdLoad::Cancelled;
  TKvdFileHeader header;
  std::string versionText;
  if (ReadKvdFileHeader(File, header)) {
    // The result carries the version as a positive number: a field beyond them can
    // only come from a program far newer than this one.
    if (header.Version < 0) return KvdLoad::TooNew;
    Version = static_cast<std::uint32_t>(header.Version);
    KvdLoadProgressTotal = File.Position() + header.LengthField;
  } else {
    Version = RawVersion(File, versionText);
    if (Version == 0) return KvdLoad::NotDrawing;
  }
  std::unique_ptr<TInflateStream> inflater;
  // A whole read takes the whole zlib stream, so it is decoded in one go; a header or
  // summary read stops early and decodes little more than it reads.
  const bool wholeRead = Version >= cTaggedVersion && !Args.HeaderOnly && !Args.SummaryOnly;
  if (header.Compressed) inflater = std::make_unique<TInflateStream>(File, wholeRead ? KvdMainPartBytes(header) : -1);
  if (Cancel(File.Position())) return KvdLoad::Cancelled;
  std::int32_t result = KvdLoad::NotDrawing;
  TRepairs repairs;
  if (Version >= cTaggedVersion) {
    result = ReadTagged(File, inflater.get(), header, repairs);
    if (result < 0) return result;
  } else {
    TRawFieldReader in(inflater ? static_cast<TStream&>(*inflater) : File, inflater.get());
    TRawLayoutInput input;
    input.Version = Version;
    input.VersionText = versionText;
    input.HeaderOnly = Args.HeaderOnly || Args.SummaryOnly;  // the old layout reads its areas even so
    input.FileName = FileName;
    input.PaintBox = Args.PaintBox;
    input.Progress = Args.Progress;
    input.File = &File;
    input.Inflater = inflater.get();
    try {
      if (!ReadKvdRawLayout(in, input, D)) return KvdLoad::Cancelled;
      result = static_cast<std::int32_t>(Version);
    } catch (const TRawReadError&) {
    } catch (const std::invalid_argument&) {  // a string pool line whose id is no number
    } catch (const std::bad_alloc&) {
    }
  }
  inflater.reset();
  PostLoad(result, repairs);
  return result;
}

std::int32_t TKvdLoad::ReadTagged(TStream& File, TInflateStream* Inflater, const TKvdFileHeader& Header,
                                  TRepairs& R) {
  if (!Args.HeaderOnly && !Args.SummaryOnly) ReserveForMainPart(*D.Elements, Header, File.Remaining());
  TKvdReadOptions options;
  options.HeaderOnly = Args.HeaderOnly;
  options.SummaryOnly = Args.SummaryOnly;
  options.Progress = Args.Progress;
  options.Watcher = Args.Watcher;
  if (Args.PaintBox != nullptr) options.UpdateExtents = RecExtentsUpdater(*Args.PaintBox, *D.StringPool);
  TKvdReadOutcome outcome;
  outcome.RecomputeAll = false;
  if (!ReadKvdMainPart(File, Inflater, FileName, D, options, outcome)) {
    if (outcome.Cancelled) return KvdLoad::Cancelled;
    return Version >= cTooNewVersion ? KvdLoad::TooNew : KvdLoad::Damaged;
  }
  R.RecomputeAll = outcome.RecomputeAll;
  DecideRepairs(D.Blocks->size(), R);
  if (outcome.Cancelled) return KvdLoad::Cancelled;
  if (R.Renumber) {
    RenumberList(*D.Elements, *D.Ids);
    RenumberList(*D.BlockRecs, *D.Ids);
  }
  return static_cast<std::int32_t>(Version);
}

void TKvdLoad::PostLoad(std::int32_t& Result, const TRepairs& R) {
  try {
    PostLoadSteps(R);
  } catch (const std::exception& e) {
    if (Result < 0) return;
    if (Args.ShowErrors) CadMessageDlg(e.what(), mtError, {mbOK});
    Result = KvdLoad::Damaged;
  }
}

void TKvdLoad::PostLoadSteps(const TRepairs& R) {
  TDrawData& env = *D.DrawData;
  if (Version < 900) ConvertOldRectanglesAndOvals(*D.Elements);
  ResetGridRecDefaults(env.GridRec);
  SetBlockRecRanges(static_cast<std::int32_t>(D.Blocks->size()), *D.Blocks, D.BlockRecs->Count(), *D.BlockRecs);
  if (Version >= cTaggedVersion && Args.PaintBox != nullptr && (R.RecomputeAll || R.RecomputeTexts))
    RecomputeExtents(*Args.PaintBox, D, !R.RecomputeAll);
  UnshareBlocks(*D.Elements, *D.Blocks, *D.BlockRecs, *D.Ids);
  FixGridRecPitches(env.GridRec);
  PackLinePatterns(env.LinePatCount, env.LinePats);
  TExternalRefDrawing refs;
  refs.DrawData = &env;
  refs.Elements = D.Elements;
  refs.BlockRecs = D.BlockRecs;
  refs.StringPool = D.StringPool;
  refs.Ids = D.Ids;
  refs.Pictures = D.Pictures;
  refs.Blocks = D.Blocks;
  TExternalRefSelection all;
  all.Preview = Args.Preview;
  RefreshExternalRefs(Args.OwnerWindow, FileName, all, Args.PaintBox, refs);
  SyncLayerStates(Version, env);
  bool printed = false;
  std::uint8_t printCount = 0;
  LoadPrintInfoXml(PrintInfoXmlPath(FileName), printed, printCount);
  if (Args.Printed != nullptr) *Args.Printed = printed;
  if (Args.PrintCount != nullptr) *Args.PrintCount = printCount;
  AddAuxLinePattern(env.LinePatCount, env.LinePats);
}

// Converts a digit buffer into Target; a buffer that is no number leaves it alone.
void StoreNumber(const std::string& Buffer, std::int32_t& Target) {
  if (Buffer.empty() || Buffer.size() > 9) return;
  Target = std::stoi(Buffer);
}

}  // namespace

void ResetGridRecDefaults(TGridRec& Grid) {
  Grid.Reserved = 0;
  Grid.PickDistance = UISettings.PickDistance;
  Grid.Constant = 10.0;
}

void ParseVersionString(const std::string& S, std::int32_t& Major, std::int32_t& Minor, std::int32_t& Release,
                        std::int32_t& Letter) {
  Major = Minor = Release = Letter = 0;
  std::int32_t* fields[3] = {&Major, &Minor, &Release};
  int field = 0;
  std::string buffer;
  auto point = [&] {
    if (field < 3) StoreNumber(buffer, *fields[field]);
    ++field;
    buffer.clear();
  };
  for (std::size_t i = 0; i < S.size(); ++i) {
    const auto c = static_cast<unsigned char>(S[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;  // a double-byte character is no part of a version
      continue;
    }
    if (c >= '0' && c <= '9') {
      buffer += static_cast<char>(c);
    } else if (c == '.') {
      point();
    } else {
      if (field == 2) {
        StoreNumber(buffer, Release);
        if (c >= 'a' && c <= 'z') {
          Letter = c - 'a' + 1;
          ++field;
        }
      }
      ++field;
      buffer.clear();
    }
  }
  if (!buffer.empty()) point();
}

std::int32_t LoadKvdStream(TStream& File, const std::string& FileName, const TKvdLoadArgs& Args) {
  TKvdLoad load(FileName, Args);
  load.Start();
  load.Prepare();
  return load.Read(File);
}

std::int32_t LoadKvdFile(const std::string& FileName, const TKvdLoadArgs& Args) {
  TKvdLoad load(FileName, Args);
  load.Start();
  if (FileName.empty() || !FileExists(FileName)) return KvdLoad::NoFile;
  load.Prepare();
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen()) return load.OpenFailed("ファイルを開けません: " + FileName);
  return load.Read(file);
}
