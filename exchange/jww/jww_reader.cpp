#include "exchange/jww/jww_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "exchange/jww/jww_blocks.h"
#include "exchange/jww/jww_header.h"
#include "exchange/jww/jww_header_apply.h"
#include "exchange/jww/jww_object_list.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_extents.h"
#include "model/environment/message_box.h"
#include "model/records/record_prefetch.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

thread_local std::uint32_t JwwLastVersion = 0;
thread_local std::uint32_t JwwLostChars = 0;
thread_local std::string JwwReadNote;

namespace {

// The block list and the inserts of the last object list read on this thread.
thread_local TJWWBlockList JwwBlockList;
thread_local std::vector<TCDataBlock> JwwInsertList;

constexpr std::int32_t CheckMissing = -1;
constexpr std::int32_t CheckNotJww = -1000;

void ShowReadError(const std::string& Message) { CadMessageDlg(Message, mtError, {mbOK}); }

void NoteLostChars(std::uint32_t Count) {
  JwwLostChars = Count;
  if (Count > 0)
    JwwReadNote = "Shift-JISにない文字" + std::to_string(Count) + "個を「・」に置き換えました";
}

std::string MessageOf(const std::exception& E) {
  if (dynamic_cast<const EJwwReadError*>(&E) != nullptr) return E.what();
  return std::string("JWWファイルを読み込めません(") + E.what() + ")";
}

// Signature and version; false when the file is no JWW file.
bool ReadSignature(TStream& File) {
  char sig[JwwSignatureBytes];
  return File.ReadExact(sig, sizeof sig) && std::memcmp(sig, JwwSignature, sizeof sig) == 0;
}

// The check's result for a version that is not accepted: the version itself, unless it
// would read as a success or as one of the other results.
std::int32_t UnacceptedVersionResult(std::uint32_t Version) {
  return Version >= 1 && Version <= 0x7FFFFFFFu ? static_cast<std::int32_t>(Version) : CheckNotJww;
}

struct TRecordRanges {
  std::int32_t FirstRecord, FirstBlockRecord;
};

void ClearAreaNumbers(TAry_CadRec& Recs, std::int32_t First) {
  for (std::int32_t i = First; i <= Recs.Count(); ++i) Recs[i].Box.AreaNo = Recs[i].Attr.ParentNo = 0;
}

// Keeps a text's style only when its sizes and font are the style's.
void CheckTextStyles(TAry_CadRec& Recs, std::int32_t First, const TStrPool& Pool, const TDrawData& Env) {
  for (std::int32_t i = First; i <= Recs.Count(); ++i) {
    TCadRec& r = Recs[i];
    if (r.Kind != CadKind::Text || r.TextIniID == 0) continue;
    const TIni_MojiSyu& style = Env.TextStyles[r.TextIniID];
    std::int32_t fontId = r.FontId;
    std::string font;
    StrPoolGet(Pool, fontId, font);
    const bool same = IsEqualTol(r.Width, style.Width, LibEpsilon) && IsEqualTol(r.Height, style.Height, LibEpsilon) &&
                      IsEqualTol(r.Pitch, style.Spacing, LibEpsilon) &&
                      (font == style.FontName || font == "@" + style.FontName);
    if (!same) r.TextIniID = 0;
  }
}

// The drawing's records' boxes. With Finished, from the last record to the first, handed
// to it a batch at a time once boxed: a run's box, worked out at its last vertex, reads
// only the vertices before, which come after it. A batch is small enough to be still in
// the cache when it is handed over.
void UpdateRecordExtents(TPaintBoxView& Surface, TJwwTarget& T, std::int32_t First,
                         const TJwwFinishedRecordsFunc* Finished) {
  if (!Finished) {
    for (std::int32_t i = First; i <= T.Records.Count(); ++i)
      if (T.Records[i].Kind != CadKind::Insert) UpdateRecExtents(Surface, T.Pool, T.Records, i);
    return;
  }
  // The records lie far beyond the caches but for the last ones read: each is asked for
  // a few records ahead (see record_prefetch.h).
  constexpr std::int32_t headAhead = 8, geometryAhead = 4, batch = 32;
  std::int32_t batchLast = T.Records.Count();
  for (std::int32_t i = T.Records.Count(); i >= First; --i) {
    if (i - headAhead >= First) PrefetchRecordHead(&T.Records[i - headAhead]);
    if (i - geometryAhead >= First) PrefetchRecordGeometry(&T.Records[i - geometryAhead]);
    if (T.Records[i].Kind != CadKind::Insert) UpdateRecExtents(Surface, T.Pool, T.Records, i);
    if (i == First || batchLast - i + 1 == batch) {
      (*Finished)(T.Records, i, batchLast);
      batchLast = i - 1;
    }
  }
}

void UpdateExtents(TPaintBoxView& Surface, const TJwwReadOptions& Options, TJwwTarget& T, const TRecordRanges& R) {
  for (std::int32_t i = R.FirstBlockRecord; i <= T.BlockRecs.Count(); ++i)
    if (T.BlockRecs[i].Kind != CadKind::Insert) UpdateRecExtents(Surface, T.Pool, T.BlockRecs, i);
  // Without block definitions there are no inserts, and the steps below leave the
  // drawing's records as they are.
  const bool handOver = Options.RecordsFinished && T.Blocks.empty();
  UpdateRecordExtents(Surface, T, R.FirstRecord, handOver ? &Options.RecordsFinished : nullptr);
  // An insert's box comes from its block's contents, so those go first.
  UpdateAllInsertExtents(T.BlockRecs, R.FirstBlockRecord, T.Records, R.FirstRecord, T.Blocks);
}

void FinishRead(TPaintBoxView& Surface, const TJwwReadOptions& Options, TJwwTarget& T, const TRecordRanges& R) {
  if (Options.MatchTextStyles) {
    CheckTextStyles(T.Records, R.FirstRecord, T.Pool, T.Env);
    CheckTextStyles(T.BlockRecs, R.FirstBlockRecord, T.Pool, T.Env);
  }
  if (Options.WidthMode != 0) {
    for (std::int32_t i = R.FirstRecord; i <= T.Records.Count(); ++i)
      T.Records[i].Attr.LineUseWidthSw = Options.WidthMode;
    for (std::int32_t i = R.FirstBlockRecord; i <= T.BlockRecs.Count(); ++i)
      T.BlockRecs[i].Attr.LineUseWidthSw = Options.WidthMode;
  }
  UpdateExtents(Surface, Options, T, R);
  MakeJwwBlockNamesUnique(T.Blocks);
}

// The object list with its block step. False when Progress asked to stop.
bool ReadObjects(TJwwArchiveReader& Ar, const TJwwReadOptions& Options, TJwwTarget& Target, const std::string& FileName) {
  JwwBlockList.Clear();
  JwwInsertList.clear();
  TJwwConverter converter(JwwHead, Options, Target, ExtractFilePath(FileName));
  bool finished = true;
  {
    TJwwEmbeddedPictures pictures;
    TJwwObjectListReader list(Ar, JwwHead.Version, converter, JwwBlockList, JwwInsertList, Target, Options.Progress);
    try {
      finished = list.Read(pictures);
    } catch (const std::exception& e) {
      ShowReadError(MessageOf(e));  // shown whatever ShowErrors says: the drawing is incomplete
    }
  }
  TJwwBlockStep blocks(converter, JwwBlockList, JwwInsertList, Options, Target);
  if (Options.KeepBlocks)
    blocks.Keep();
  else
    blocks.Explode();
  return finished;
}

}  // namespace

void ResetJwwReaderState() {
  ClearJwwHead(JwwHead);
  JwwBlockList.Clear();
  JwwInsertList.clear();
  JwwLastVersion = 0;
  JwwLostChars = 0;
  JwwReadNote.clear();
}

std::int32_t CheckJwwFile(bool ShowErrors, std::uint8_t& Failed, const std::string& FileName,
                          std::int32_t& PaperCode, double& Scale) {
  Failed = 1;
  JwwLastVersion = 0;
  PaperCode = 0;
  Scale = 1.0;
  if (!FileExists(FileName)) return CheckMissing;
  if (!IsRegularFile(FileName)) return 0;
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen()) return 0;
  std::int32_t result = CheckNotJww;
  try {
    TJwwArchiveReader ar(file);
    if (!ReadSignature(file)) return CheckNotJww;
    const std::uint32_t version = ar.U32();
    if (!IsAcceptedJwwVersion(version)) return UnacceptedVersionResult(version);
    if (!ReadJwwHeader(ar, version, JwwHead)) return -static_cast<std::int32_t>(version);
    PaperCode = static_cast<std::int32_t>(JwwHead.PaperCode);
    Scale = JwwHead.Groups[0].Scale;
    JwwLastVersion = version;
    Failed = 0;
    result = 0;
  } catch (const std::exception& e) {
    // The file is open and starts as a JWW file, so the result stays "not a JWW file";
    // what went wrong is worth showing.
    if (ShowErrors) ShowReadError(MessageOf(e));
  }
  return result;
}

std::int32_t ReadJwwStream(TStream& File, TPaintBoxView& Surface, const TJwwReadOptions& Options, TJwwTarget& Target,
                           const std::string& FileName, std::string& Memo, std::uint8_t& Failed) {
  Memo.clear();
  Failed = 1;
  JwwLostChars = 0;
  JwwReadNote.clear();
  TJwwReadOptions options = Options;
  if (!(options.Scale > 0) || !std::isfinite(options.Scale)) options.Scale = 1.0;
  const TRecordRanges ranges{Target.Records.Count() + 1, Target.BlockRecs.Count() + 1};
  const auto progress = [&] { return options.Progress && options.Progress(File.Size(), File.Position()); };
  TJwwArchiveReader ar(File);
  try {
    const bool signature = ReadSignature(File);
    if (progress()) return JwwReadCancelled;
    if (!signature) return 0;
    std::uint32_t version = 0;
    if (!File.ReadU32(version) || !IsAcceptedJwwVersion(version) || !ReadJwwHeader(ar, version, JwwHead)) return 0;
    JwwLastVersion = version;
    if (progress()) return JwwReadCancelled;
    ApplyJwwHeader(JwwHead, options.LayerNameMode, Target.Env);
    if (version >= 420) AddJwwSxfLineTypes(JwwHead, Target.Env);
    if (options.IgnoreGroupScales)
      for (TJWWLayerGroup& g : JwwHead.Groups) g.Scale = 1.0;
    Memo = JwwHead.Memo;
    if (!ReadObjects(ar, options, Target, FileName)) return JwwReadCancelled;
    ClearAreaNumbers(Target.Records, ranges.FirstRecord);
    ClearAreaNumbers(Target.BlockRecs, ranges.FirstBlockRecord);
    SetBlockRecRanges(static_cast<std::int32_t>(Target.Blocks.size()), Target.Blocks, Target.BlockRecs.Count(),
                      Target.BlockRecs);
    Failed = 0;
    FinishRead(Surface, options, Target, ranges);
  } catch (const std::exception& e) {
    Failed = 1;
    if (options.ShowErrors) ShowReadError(MessageOf(e));
  }
  NoteLostChars(ar.LostChars());
  return Target.Records.Count();
}

std::int32_t ReadJwwFile(TPaintBoxView& Surface, const TJwwReadOptions& Options, TJwwTarget& Target,
                         const std::string& FileName, std::string& Memo, std::uint8_t& Failed) {
  Memo.clear();
  Failed = 1;
  if (!FileExists(FileName) || !IsRegularFile(FileName)) return 0;
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen()) return 0;
  return ReadJwwStream(file, Surface, Options, Target, FileName, Memo, Failed);
}

std::string JwwCheckMessage(std::int32_t Result, bool& Warning) {
  Warning = false;
  if (Result == -1) return "ファイルが存在しません";
  if (Result == -1000) return "JWWファイルではありません";
  // Minus an accepted version: the file ends inside its header, as a file cut short
  // does (a cut after the header is reported by the reader itself).
  if (Result < 0 && Result > -0x7FFFFFFF && IsAcceptedJwwVersion(static_cast<std::uint32_t>(-Result)))
    return JwwTruncatedMessage;
  if (Result > 0) {
    Warning = true;
    char version[32];
    std::snprintf(version, sizeof version, "%.2f", Result / 100.0);
    return std::string("JWW Ver.") + version + " のデータには対応しておりません";
  }
  return std::string();
}
