/*
 * Saves the selected elements of a drawing as a parts file and loads such files in the tagged and
 * the old formats. Saving works on copies: they are scaled to full size, shifted to the base
 * point, their inserts exploded and their texts given a pool of their own; then come the header,
 * the compressed main part and, if there are pictures, a trailer. Loading empties the caller's
 * containers, tells the format by the first 11 bytes and hands over to the tagged reader or the
 * old fixed layout. Exceptions for damaged data become a result code.
 */
#include "files/parts_file.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "files/kvd_document.h"
#include "files/kvd_element_items.h"
#include "files/kvd_items.h"
#include "files/kvd_picture_trailer.h"
#include "files/kvd_reader.h"
#include "files/old_parts_layout.h"
#include "files/zlib_stream.h"
#include "model/entities/block_explode.h"
#include "model/entities/entity_transform.h"
#include "model/environment/data_folders.h"
#include "model/environment/message_box.h"
#include "platform/atomic_file.h"
#include "platform/date_time.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {

// ExplodeInserts puts this tag on inserts alone. The copied parts come in with 0, so the mark
// picks out nothing else.
constexpr std::int8_t cPartsMark = 1;

// The parts: the selected elements, unmarked and on area 0, with a picture entry of
// their own for every picture their images show.
void CopySelection(const TPartsSource& S, TAry_CadRec& Parts, TAry_PicRec& Pictures, std::uint8_t& Area) {
  bool first = true;
  std::unordered_set<std::uint32_t> copied;
  for (const TCadRec& r : *S.Elements) {
    if (r.Attr.Tag == 0) continue;
    // The first selected element decides the area whose scale and origin apply to all parts.
    if (first) Area = r.Attr.ParentNo;
    first = false;
    TCadRec& c = Parts.Append(r);
    c.Attr.Tag = 0;
    c.Attr.ParentNo = 0;
    c.Box.AreaNo = 0;
    // The set lets each picture id through once, however many images show it.
    if (c.Kind != CadKind::Image || S.Pictures == nullptr || !copied.insert(c.PicId).second) continue;
    for (const TPicRec& p : *S.Pictures) {
      if (p.Id != c.PicId) continue;
      TPicRec& n = Pictures.Append(p);
      n.Picture = p.Picture ? std::make_shared<TPicture>(*p.Picture) : std::make_shared<TPicture>();
      n.FileName.clear();  // a parts file holds its pictures itself
      n.Embedded = true;
      break;
    }
  }
}

// Full scale: the area's denominator over its scale, about the area's origin.
void ToFullScale(const TPartsSource& S, std::uint8_t Area, TAry_CadRec& Parts, double& BaseX, double& BaseY) {
  if (S.Areas == nullptr || Area >= S.Areas->size()) return;
  const TCadCutArea& a = (*S.Areas)[Area];
  const double scale = a.Scale == 0 ? 1.0 : a.Scale;  // an unset scale counts as full size
  if (a.ScaleDen == 1 && scale == 1.0) return;
  // With ScaleDen 50, Scale 1 and OrgX 10, f is 50 and a base x of 30 becomes (30 - 10) * 50 + 10
  // = 1010. The elements get the same mapping, so the base point keeps its place among them.
  const double f = a.ScaleDen / scale;
  BaseX = (BaseX - a.OrgX) * f + a.OrgX;
  BaseY = (BaseY - a.OrgY) * f + a.OrgY;
  for (TCadRec& r : Parts) TransformRec(r, true, true, 0, a.OrgX, a.OrgY, 0, 0, f, f);
}

// Replaces block inserts by their contents. The blocks are handed over as copies, so the drawing's
// own stay as they are, while the id, picture and group counters are the drawing's where given and
// scratch values otherwise.
void ExplodeInserts(const TPartsSource& S, TAry_CadRec& Parts, TAry_PicRec& Pictures, TStrPool& Pool) {
  bool any = false;
  for (TCadRec& r : Parts)
    if (r.Kind == CadKind::Insert) {
      r.Attr.Tag = cPartsMark;
      any = true;
    }
  if (!any || S.PaintBox == nullptr) return;
  TAry_CadRec blockRecs = S.BlockRecs != nullptr ? *S.BlockRecs : TAry_CadRec();
  TAry_BlockG blocks = S.Blocks != nullptr ? *S.Blocks : TAry_BlockG();
  std::uint32_t scratchId = 0, scratchPic = 0;
  std::int32_t scratchGroup = 0;
  ExplodeSelectedInserts(*S.PaintBox, Parts, blockRecs, blocks, Pictures, Pool, S.NextId ? *S.NextId : scratchId,
                         S.NextPicId ? *S.NextPicId : scratchPic, S.NextGroup ? *S.NextGroup : scratchGroup, true,
                         ExplodeWhich::All, {cPartsMark}, true, false);
  // Clears the marks over the whole array, including records the explode added, so the parts are
  // stored untagged.
  for (TCadRec& r : Parts) r.Attr.Tag = 0;
}

// The texts of the parts in a pool of their own.
TStrPool PartsPool(TAry_CadRec& Parts, const TStrPool& From) {
  TStrPool pool;
  // The ids still point into the drawing's pool, so each text and font is fetched there and takes
  // the id of its copy here. Strings the parts do not use stay out of the file.
  for (TCadRec& r : Parts) {
    if (r.Kind != CadKind::Text) continue;
    std::string text, font;
    StrPoolGet(From, r.TextId, text);
    StrPoolGet(From, r.FontId, font);
    r.TextId = StrPoolAdd(pool, text);
    r.FontId = StrPoolAdd(pool, font);
  }
  return pool;
}

void WriteMainPart(TKvdItemWriter& W, const TPartsSource& S, const TStrPool& Pool, const TAry_CadRec& Parts) {
  const double now = NowDateTime();
  W.Word(0, 1);
  W.Word(1, 1);
  W.Text(2, "");
  W.Real(10, now);
  W.Real(11, now);
  W.Text(4, S.DrawingName);
  W.Text(6, S.Memo);
  W.Word(0, 2);
  W.Word(1, 9);
  StrPool = Pool;  // item 700 carries the program-wide pool
  W.Bare(700);
  W.Word(1, 3);
  // The base point as the caller gave it, before the full-scale mapping.
  W.Real(10, S.BaseX);
  W.Real(20, S.BaseY);
  W.Word(0, 6);
  W.Word(1, 1);
  // The record array is indexed from 1.
  for (std::int32_t i = 1; i <= Parts.Count(); ++i) WriteKvdElement(W, i, Parts[i], false);
}

}  // namespace

void SavePartsFile(const std::string& FileName, const TPartsSource& Source) {
  TAry_CadRec parts;
  TAry_PicRec pictures;
  std::uint8_t area = 0;
  if (Source.Elements != nullptr) CopySelection(Source, parts, pictures, area);
  double baseX = Source.BaseX, baseY = Source.BaseY;
  ToFullScale(Source, area, parts, baseX, baseY);
  // Must follow ToFullScale, which has scaled baseX and baseY along with the parts; this shift
  // then puts the base point on 0, 0.
  for (TCadRec& r : parts) TransformRec(r, true, true, 0, 0, 0, -baseX, -baseY, 1, 1);
  TStrPool drawingPool = Source.Pool != nullptr ? *Source.Pool : TStrPool();
  ExplodeInserts(Source, parts, pictures, drawingPool);
  // Made after the explode, so that texts coming out of blocks are carried over too.
  const TStrPool pool = PartsPool(parts, drawingPool);

  const std::string folder = ExtractFileDir(FileName);
  if (!folder.empty() && !DirectoryExists(folder) && !ForceDirectories(folder))
    throw EInOutError("フォルダを作成できません: " + folder, LastFileError());
  MakeBackupCopy(FileName);
  TAtomicFileWriter file(FileName);
  if (!file.IsOpen()) throw EInOutError("ファイルを作成できません: " + FileName, file.LastError());
  // These 11 + 4 + 1 = 16 bytes go to the file uncompressed, because a reader needs the flag
  // before it can start inflating.
  if (!file.WriteExact(KvpMagic, sizeof KvpMagic) || !file.WriteI32(KvpVersion) || !file.WriteU8(1))
    throw EInOutError("parts file: write failed");
  TDeflateStream deflate(file);
  TKvdItemWriter w(deflate, true);
  WriteMainPart(w, Source, pool, parts);
  std::vector<const TPicRec*> stored;
  for (const TPicRec& p : pictures) stored.push_back(&p);
  // The last item inside the compressed part tells whether pictures follow: 7 for a trailer, 99
  // for none.
  w.Word(0, stored.empty() ? 99 : 7);
  w.Flush();
  // The zlib stream must be complete before the trailer is written straight to the file behind it.
  if (!deflate.Finish()) throw EInOutError("parts file: write failed");
  if (!stored.empty()) {
    TKvdItemWriter trailer(file);
    WriteKvdPictureTrailer(trailer, stored, ExtractFilePath(FileName));
  }
  if (!file.Commit()) throw EInOutError("ファイルを保存できません: " + FileName, file.LastError());
}

namespace {

// Empties the containers and counters. Texts and dates are left alone, so a load that fails at the
// header keeps the caller's.
void ClearParts(TPartsData& Out) {
  Out.Elements.Clear();
  Out.BlockRecs.Clear();
  Out.Blocks.clear();
  Out.Pictures.Clear();
  Out.Pool.Clear();
  Out.LastPictureId = 0;
  Out.LastGroupNo = 0;
}

// Version 1000 and later: the drawing file's main part, its drawing-only parts read
// into scratch data.
bool ReadTaggedParts(TStream& File, TInflateStream* Inflater, const TPartsLoadArgs& Args, TPartsData& Out) {
  TKvdDrawingStore scratch;
  scratch.DrawData.Origin = TPoint2D();
  // What is not redirected below is read into scratch, which must therefore live until its header
  // fields have been copied.
  TKvdDrawingRefs refs = scratch.Refs(false);
  refs.StringPool = &Out.Pool;
  refs.Elements = &Out.Elements;
  refs.BlockRecs = &Out.BlockRecs;
  refs.Blocks = &Out.Blocks;
  refs.Pictures = &Out.Pictures;
  TKvdReadOptions options;
  options.HeaderOnly = Args.HeaderOnly;
  TKvdReadOutcome outcome;
  const bool ok = ReadKvdMainPart(File, Inflater, "", refs, options, outcome);
  // Copied even when ok is false, so a damaged file still yields the header fields it got to.
  Out.HeaderText2 = scratch.Header.HeaderText2;
  Out.Memo = scratch.Header.Memo;
  // The parts' stored name; a file without one leaves the caller's as it was.
  if (!scratch.Header.DrawingName.empty()) Out.DrawingName = scratch.Header.DrawingName;
  Out.Created = scratch.Header.Created;
  Out.Modified = scratch.Header.Modified;
  Out.LastPictureId = scratch.Ids.LastPictureId;
  return ok;
}

std::int32_t ReadParts(TStream& File, const TPartsLoadArgs& Args, TPartsData& Out) {
  // Both header forms take 11 bytes: the magic, or a length byte with 10 bytes of version text.
  std::uint8_t head[11] = {};
  if (!File.ReadExact(head, sizeof head)) return KvpLoad::NotParts;
  std::uint32_t version = 0;
  bool compressed = false;
  if (std::equal(head, head + sizeof head, KvpMagic)) {
    std::int32_t v = 0;
    std::uint8_t flag = 0;
    if (!File.ReadI32(v) || !File.ReadU8(flag)) return KvpLoad::NotParts;
    // The result carries the version as a positive number: a field beyond them can
    // only come from a program far newer than this one.
    if (v < 0) return KvpLoad::TooNew;
    version = static_cast<std::uint32_t>(v);
    compressed = flag != 0;
  } else {
    // The length is capped at the 10 bytes present. A text "300.00" contains "0.00" and starts
    // with 3, which gives version 300.
    const int length = head[0] < 10 ? head[0] : 10;
    const std::string text(reinterpret_cast<const char*>(head + 1), static_cast<std::size_t>(length));
    if (text.find("0.00") == std::string::npos) return KvpLoad::TooNew;
    if (text[0] < '0' || text[0] > '9') return KvpLoad::NotParts;
    version = static_cast<std::uint32_t>(text[0] - '0') * 100;
  }
  std::unique_ptr<TInflateStream> inflater;
  if (compressed) inflater = std::make_unique<TInflateStream>(File);
  if (version >= 1000) {
    // A failed read counts as damage for versions 1000 to 1999 and as too new from 2000 on. A
    // successful read returns the version in either case.
    if (!ReadTaggedParts(File, inflater.get(), Args, Out)) return version < 2000 ? KvpLoad::Damaged : KvpLoad::TooNew;
  } else {
    TRawFieldReader in(inflater ? static_cast<TStream&>(*inflater) : File, inflater.get());
    TOldPartsInput input;
    input.Version = version;
    input.File = &File;
    input.Inflater = inflater.get();
    ReadOldPartsLayout(in, input, Args, Out);
  }
  return static_cast<std::int32_t>(version);
}

// A damaged file ends the read where it is; the result stays that of a file that is no
// parts file, as the read had not yet reached a version it could return.
std::int32_t ReadPartsGuarded(TStream& File, const TPartsLoadArgs& Args, TPartsData& Out) {
  // What was read before the exception stays in Out. Exceptions of other types pass through to the
  // caller.
  try {
    return ReadParts(File, Args, Out);
  } catch (const std::invalid_argument&) {  // a string pool line whose id is no number
  } catch (const TRawReadError&) {
  } catch (const std::bad_alloc&) {
  }
  return KvpLoad::NotParts;
}

}  // namespace

std::int32_t LoadPartsStream(TStream& File, const TPartsLoadArgs& Args, TPartsData& Out) {
  ClearParts(Out);
  return ReadPartsGuarded(File, Args, Out);
}

std::int32_t LoadPartsFile(const std::string& FileName, const TPartsLoadArgs& Args, TPartsData& Out) {
  // Cleared first, so even an empty name or a file that does not open leaves no earlier elements
  // behind.
  ClearParts(Out);
  if (FileName.empty()) return KvpLoad::NoName;
  TFileStream file(FileName, TFileMode::OpenRead);
  if (!file.IsOpen()) {
    if (Args.ShowErrors) CadMessageDlg("ファイルを開けません: " + FileName, mtError, {mbOK});
    return KvpLoad::OpenFailed;
  }
  return ReadPartsGuarded(file, Args, Out);
}
