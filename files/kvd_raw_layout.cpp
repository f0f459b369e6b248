/*
 * Reads the old layout, where no field carries a code and a value is known only by its position,
 * so each version test must take exactly the bytes that version wrote. ReadKvdRawLayout runs a
 * TRawLayoutReader, whose Run calls the section readers in file order; they share one
 * TRawFieldReader and fill the drawing's parts, with TRawRecordContext handing the same reader and
 * id counters to the record code. Bad data leaves as an exception, a requested stop as false. The
 * free functions at the end bring old dates, text style links, image order, rectangles and ovals
 * into the current form.
 */
#include "files/kvd_raw_layout.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "files/kvd_header_tables.h"
#include "files/kvd_loader.h"
#include "files/kvd_raw_records.h"
#include "files/old_picture_data.h"
#include "files/old_text_codes.h"
#include "files/zlib_stream.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/environment/binary_settings.h"
#include "model/environment/file_operations.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/records/cad_rec_bytes.h"
#include "platform/date_time.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {

constexpr int cLayerCount = 256;
constexpr int cTableEntries = 255;   // pens and text styles 1..255
constexpr std::int32_t cMaxAreas = 255;
constexpr int cRecordsPerProgress = 40;
constexpr int cPicturesPerProgress = 5;
constexpr std::int64_t cMinRecordBytes = 10;  // no record of any version is shorter
// The form below version 400, which has no scale: 4 bytes of id, 256 of name, 6 for the three
// words and 72 for nine doubles.
constexpr std::int64_t cMinAreaBytes = 338;
constexpr std::int64_t cGuideBytes = 13;
// Version 800's form with an empty name: 4 + 1 + 16 bytes and the name's 4-byte count.
constexpr std::int64_t cMinBlockBytes = 25;
// 4 + 1 + 1 bytes, ten doubles (80) and the 4-byte counts of two empty texts.
constexpr std::int64_t cMinHatchBytes = 94;
constexpr std::int64_t cMinPictureBytes = 5;
constexpr std::int64_t cMinLinePatternBytes = 57;

// Reader of one file's layout, in the order of the file.
class TRawLayoutReader {
public:
  TRawLayoutReader(TRawFieldReader& In, const TRawLayoutInput& Input, const TKvdDrawingRefs& D)
      : In(In), I(Input), D(D), V(Input.Version), Folder(ExtractFilePath(Input.FileName)) {
    Records.In = &In;
    Records.Version = V;
    Records.PaintBox = Input.PaintBox;
    Records.Pool = D.StringPool;
    Records.Ids = D.Ids;
  }

  // False only when the progress callback asked to stop; damaged data throws.
  bool Run();

private:
  bool Progress() { return ReportLoadProgress(I.Progress, In.Position()); }
  void Header();
  void Paper();
  void Tables();
  void LinePatterns();
  void Guides(TAry_Guide& Guides);
  void Blocks();
  void Hatchings();
  void Areas();
  void StringPool();
  bool RecordList(TAry_CadRec& Recs, bool BlockMode, bool WithProgress);
  bool Pictures();
  bool OldPictures();
  void OldImageRecord(std::int32_t Picture, bool WithKind, bool KeepSize);
  void AbsolutePath(std::string& Name, std::uint8_t& FileType);

  TRawFieldReader& In;
  const TRawLayoutInput& I;
  const TKvdDrawingRefs& D;
  const std::uint32_t V;
  const std::string Folder;
  TRawRecordContext Records;
};

bool TRawLayoutReader::Run() {
  Header();
  if (Progress()) return false;
  Tables();
  if (Progress()) return false;
  Blocks();
  Hatchings();
  Areas();
  if (Progress()) return false;
  // Blocks, hatchings and areas lie before this point and are read even for a header-only load.
  if (!I.HeaderOnly) {
    StringPool();
    // Set before the records are read, because the record reader works on the same counters
    // through Records.Ids.
    D.Ids->LastGroupNo = 1;
    if (!RecordList(*D.Elements, false, true)) return false;
    // Runs before the pictures: the images OldPictures appends later are not covered here, so
    // OldImageRecord sets their area number itself.
    for (TCadRec& r : *D.Elements) {
      r.Box.AreaNo = r.Attr.ParentNo;
      r.OwnerBHandle = 0;
    }
    // From 800 on, block records, hatch records and pictures follow the elements; versions 200 to
    // 799 have pictures with their image records only, and below 200 nothing more is read.
    if (V >= 800) {
      if (!RecordList(*D.BlockRecs, true, true)) return false;
      if (!RecordList(*D.HatchRecs, false, false)) return false;
      if (!Pictures()) return false;
    } else if (V >= 200) {
      if (!OldPictures()) return false;
    }
    if (V <= 800) {
      UnlinkChangedTextStyles(*D.Elements);
      UnlinkChangedTextStyles(*D.BlockRecs);
    }
  }
  if (V > 600) ConvertOldTextCodes(*D.Elements, *D.BlockRecs, *D.StringPool);
  return true;
}

void TRawLayoutReader::Header() {
  TKvdHeader& h = *D.Header;
  h.HeaderText2 = In.ShortText(255);
  h.HeaderText3 = In.ShortText(10);
  if (V >= 900) {
    h.Created = In.F64();
    h.Modified = In.F64();
  } else {
    // A text that does not parse as a date is replaced by the current time, so both dates end up
    // set.
    for (double* date : {&h.Created, &h.Modified})
      if (!ParseOldDateText(In.ShortText(20), *date)) *date = NowDateTime();
  }
  // The whole text is taken from the file before it is cut to 255 bytes, so the next field still
  // starts at the right place.
  h.DrawingName = LeftBytes(In.CountedText(), 255);
  h.ProjectName = LeftBytes(In.CountedText(), 255);
  h.Memo = In.CountedText();
  Paper();
  if (V >= 901) {
    D.DrawData->Origin.X = In.F64();
    D.DrawData->Origin.Y = In.F64();
    D.DrawData->OriginAux = In.F64();
  } else {
    D.DrawData->Origin = TPoint2D();
    D.DrawData->OriginAux = 0;
  }
  MatchPaperDefinition(*D.Paper);
}

// From 900 on the paper is stored in full, before that as a number counted from 1 into the
// program's own paper list: 3 takes IniPapers[2].
void TRawLayoutReader::Paper() {
  TPaperSize& p = *D.Paper;
  if (V >= 900) {
    p.Width = In.F64();
    p.Height = In.F64();
    p.Direction = In.U8();
    p.TopMargin = In.F64();
    p.BottomMargin = In.F64();
    p.LeftMargin = In.F64();
    p.RightMargin = In.F64();
    p.Name = In.CountedText();
    return;
  }
  // A number outside the current list names no paper: the caller's stays.
  const std::int16_t number = In.I16();
  if (number >= 1 && number <= IniPaperCount && number <= static_cast<std::int32_t>(IniPapers.size()))
    p = IniPapers[static_cast<std::size_t>(number - 1)];
}

void TRawLayoutReader::Tables() {
  TDrawData& env = *D.DrawData;
  // Read and dropped, only to move on to the next field; the same holds for the byte after the
  // grid.
  In.U8();
  if (V >= 900) {
    if (!ReadGridRec(In.Stream(), env.GridRec)) throw TRawReadError("old file: data ends early");
  } else {
    InitGridRec(env.GridRec);
  }
  // Must follow the read, since it replaces the pick distance and the constant just taken from the
  // file.
  ResetGridRecDefaults(env.GridRec);
  if (V >= 900) In.U8();
  In.Bytes(env.LayerStates.data(), env.LayerStates.size());
  // The text is compared because the version number keeps only its first digit: "1.0.00" arrives
  // as 100. No layer table is read here; the layers come from the settings.
  if (I.VersionText == "1.0.00" || I.VersionText == "1.0.01") {
    CopyIniLayers(IniLayers, env.Layers);
  } else {
    for (TIni_Layer& l : env.Layers) {
      l.Shown = In.Bool();
      // The stored switch has the opposite sense: it is set for a layer that is not locked.
      l.Locked = !In.Bool();
      l.Color = In.I32();
      l.Width = In.F64();
      l.LineType = In.U8();
      l.Name = In.CountedText();
    }
  }
  // Applied after the table is read, so the stored widths are still consumed but do not count.
  if (V <= 500)
    for (TIni_Layer& l : env.Layers) l.Width = 0.13;
  if (V < 900) return;
  LinePatterns();
  const bool keepFrameTexts = !FileExists(CurrentProgramFolder() + "KVE_EX.exe");
  for (int k = 1; k <= KvdFrameEntryCount; ++k) {
    // Read whether or not it is kept, because the pens start right behind the last text.
    std::string text = In.CountedText();
    if (keepFrameTexts) (*D.FrameEntryTexts)[static_cast<std::size_t>(k)] = LeftBytes(text, 255);
  }
  // Entry 0 of the pens, and of the text styles below, is not in the file and keeps its value.
  for (int k = 1; k <= cTableEntries; ++k) {
    TPenEntry& pen = env.Pens[static_cast<std::size_t>(k)];
    pen.Color = In.I32();
    pen.Width = In.F64();
    pen.LineType = In.U8();
  }
  for (int k = 1; k <= cTableEntries; ++k) {
    TIni_MojiSyu& s = env.TextStyles[static_cast<std::size_t>(k)];
    s.PenNo = In.U8();
    s.FontName = In.CountedText();
    s.Height = In.F64();
    s.Width = In.F64();
    s.Spacing = In.F64();
  }
  Guides(*D.Guides1);
  Guides(*D.Guides2);
}

void TRawLayoutReader::LinePatterns() {
  TDrawData& env = *D.DrawData;
  const std::int32_t count = In.Count(cMinLinePatternBytes, MaxLinePats);
  // Raised again only after each complete pattern, so that a read which throws midway leaves no
  // half-filled pattern counted.
  env.LinePatCount = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    TLPat& p = env.LinePats[k];
    p = TLPat();
    const std::int32_t number = In.I32();
    // The file gives 32 bits but the field holds 16; without this test 65536 would turn into
    // pattern 0.
    if (number < 0 || number > 65535) throw TRawReadError("old file: bad line pattern number");
    p.No = static_cast<std::uint16_t>(number);
    p.DataName = In.CountedText();
    for (int v = 1; v <= LinePatValueCount; ++v) LinePatValue(p, v) = In.I32();
    p.WDef = In.Bool();
    p.Stroke = In.I32();
    env.LinePatCount = k;
  }
}

void TRawLayoutReader::Guides(TAry_Guide& Guides) {
  const std::int32_t count = In.Count(cGuideBytes);
  Guides.Clear();
  Guides.Reserve(count);
  for (std::int32_t k = 1; k <= count; ++k) {
    TGuide g;
    g.Position = In.F64();
    g.Flag = In.Bool();
    g.Value = In.I32();
    Guides.Append(g);
  }
}

// From 902 on a path type byte follows a name, but only a name that is not empty. Reading it for
// an empty one would shift every later field by a byte. Older files have type 0 and their name
// stays as stored.
void TRawLayoutReader::AbsolutePath(std::string& Name, std::uint8_t& FileType) {
  FileType = 0;
  if (V < 902 || Name.empty()) return;
  FileType = In.U8();
  std::string path;
  ToAbsolutePathIf(Folder, FileType != 0, Name, path);
  Name = path;
}

void TRawLayoutReader::Blocks() {
  TAry_BlockG& blocks = *D.Blocks;
  blocks.clear();
  if (V < 800) {
    D.Ids->LastBlockId = 0;
    return;
  }
  const std::int32_t count = In.Count(cMinBlockBytes);
  blocks.reserve(static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k) {
    TBlockG b;
    b.BHandle = In.U32();
    b.External = In.Bool();
    b.BaseX = In.F64();
    b.BaseY = In.F64();
    if (V >= 900) b.BlockExtra = In.U8();
    b.Name = In.CountedText();
    if (V >= 900) b.FileName = In.CountedText();
    AbsolutePath(b.FileName, b.FileType);
    // A block that names a file of its own starts as not loaded; one whose contents are in this
    // drawing counts as loaded.
    b.Loaded = b.FileName.empty();
    RaiseUnsigned(D.Ids->LastBlockId, b.BHandle);
    blocks.push_back(std::move(b));
  }
}

void TRawLayoutReader::Hatchings() {
  TAry_Hatching& hatchings = *D.Hatchings;
  hatchings.Clear();
  // Older files hold nothing for this section, not even a count, so nothing may be read.
  if (V < 800) return;
  const std::int32_t count = In.Count(cMinHatchBytes);
  hatchings.Reserve(count);
  for (std::int32_t k = 1; k <= count; ++k) {
    THatching h;
    h.IntField = In.I32();
    h.ByteField1 = In.U8();
    h.ByteField2 = In.U8();
    for (double* d : {&h.D1, &h.D2, &h.D3, &h.D4, &h.D5, &h.D6, &h.D7, &h.D8, &h.D9, &h.D10}) *d = In.F64();
    h.Text1 = In.CountedText();
    h.Text2 = In.CountedText();
    hatchings.Append(h);
  }
}

void TRawLayoutReader::Areas() {
  TAry_CadCutArea& areas = *D.Areas;
  const std::int32_t count = In.Count(cMinAreaBytes, cMaxAreas);
  // The count leaves out area 0, which is stored as well: a count of 3 means four records, for
  // slots 0 to 3.
  areas.assign(static_cast<std::size_t>(count) + 1, TCadCutArea());
  for (TCadCutArea& a : areas) {
    a.AreaId = In.I32();
    a.Name = In.ShortText(255);
    a.AreaW1 = In.U16();
    a.AreaW2 = In.U16();
    a.ScaleDen = In.U16();
    // A double from 900 on, a single from 400 to 899, and below 400 no field at all.
    a.Scale = V >= 900 ? In.F64() : V >= 400 ? In.F32() : 1.0;
    for (double* d : {&a.Left, &a.Bottom, &a.Width, &a.Height, &a.AreaZ, &a.OrgX, &a.OrgY, &a.AreaX3, &a.AreaY3})
      *d = In.F64();
    a.Visible = V >= 900 ? In.Bool() : true;
    // Written as a negated test so that a NaN from the file becomes 1.0 too, along with zero and
    // negative scales.
    if (!(a.Scale > 0)) a.Scale = 1.0;
  }
  D.AreaPolys->assign(areas.size(), TAreaPoly());
  for (std::int32_t l = 0; l <= count; ++l) MakeAreaPoly(l, areas, *D.AreaPolys);
}

void TRawLayoutReader::StringPool() {
  // The pool announces its byte count: make those bytes visible before it is read, so
  // that a compressed file's pool is not cut at what happens to be decoded.
  const std::int64_t start = In.Position();
  const std::int32_t bytes = In.I32();
  if (bytes < 0 || !In.HasAhead(bytes)) throw TRawReadError("old file: bad string pool");
  // LoadStrPool reads the byte count itself, so the position goes back to before it.
  In.Stream().SetPosition(start);
  D.StringPool->Clear();
  if (!LoadStrPool(*D.StringPool, In.Stream())) throw TRawReadError("old file: bad string pool");
}

bool TRawLayoutReader::RecordList(TAry_CadRec& Recs, bool BlockMode, bool WithProgress) {
  const std::int32_t count = In.Count(cMinRecordBytes);
  Recs.Clear();
  Recs.Reserve(count);
  for (std::int32_t k = 1; k <= count; ++k) {
    // Asks before records 1, 41, 81 and so on.
    if (WithProgress && (k - 1) % cRecordsPerProgress == 0 && Progress()) return false;
    Recs.Append();
    // The record is filled in place in the slot just appended. A refused one gives its slot back
    // and the next takes it, which is why the index is Recs.Count() and not k: of 5 records with
    // the third refused, 4 remain.
    if (!ReadRawCadRec(Records, Recs.Count(), Recs, BlockMode)) Recs.SetLength(Recs.Count() - 1);
  }
  return true;
}

bool TRawLayoutReader::Pictures() {
  // The pictures lie outside a compressed part, right after its end.
  if (I.Inflater != nullptr) {
    if (!I.Inflater->FinishAndRewindSource()) throw TRawReadError("old file: damaged compressed part");
    // All later reads come straight from the file, so nothing of the compressed part can be read
    // after this.
    In.SwitchTo(*I.File);
  }
  const std::int32_t count = In.Count(cMinPictureBytes);
  TAry_PicRec& pictures = *D.Pictures;
  pictures.Clear();
  pictures.Reserve(count);
  for (std::int32_t k = 1; k <= count; ++k) {
    if ((k - 1) % cPicturesPerProgress == 0 && Progress()) return false;
    TPicRec& p = pictures.Append();
    p.Id = In.U32();
    p.PicFormat = In.U8();
    p.Picture = std::make_shared<TPicture>();
    if (V >= 900) p.FileName = In.CountedText();
    AbsolutePath(p.FileName, p.FileType);
    p.Embedded = false;
    // A linked picture has no graphic in the file; the next entry follows at once. Version 800
    // stores no names, so all its pictures go on to the embedded data.
    if (!p.FileName.empty()) continue;
    p.Embedded = true;
    RestoreOldPicture(p, ReadOldPictureData(In, p.PicFormat, V >= 903));
  }
  return true;
}

// The image records of versions 200 to 799, which were kept with the pictures.
void TRawLayoutReader::OldImageRecord(std::int32_t Picture, bool WithKind, bool KeepSize) {
  In.U8();
  std::uint8_t old[40] = {};
  // Version 700 alone has the longer attribute block, 40 bytes instead of 36.
  const bool withFill = V == 700;
  In.Bytes(old, withFill ? 40 : 36);
  In.U8();
  // Two opposite corners of three values each; the third of each is read but not used. Corners
  // (10, 20) and (50, 40) give base point (30, 30), origin (10, 20), width 40 and height 20.
  double c[6];
  for (double& v : c) v = In.F64();
  TPicRec& p = (*D.Pictures)[Picture];
  if (WithKind) p.PicFormat = In.U8();
  TCadRec& r = D.Elements->Append();
  ConvertOldImageAttr(old, withFill, r.Attr);
  r.Handle = static_cast<std::uint32_t>(++D.Ids->LastEntityId);
  r.Kind = CadKind::Image;
  r.Box.AreaNo = r.Attr.ParentNo;
  r.Box.BaseX = (c[0] + c[3]) / 2;
  r.Box.BaseY = (c[1] + c[4]) / 2;
  r.Box.OrgX = c[0];
  r.Box.OrgY = c[1];
  r.Box.Width = c[3] - c[0];
  r.Box.Height = c[4] - c[1];
  if (!KeepSize) {
    if (r.Box.Width == 0) r.Box.Width = 10.0;
    if (r.Box.Height == 0) r.Box.Height = 10.0;
  }
  // Both forms give the same id: LastPictureId starts at 0 and rises by one per record, so image k
  // gets k, the id OldPictures gave entry k.
  r.PicId = KeepSize ? static_cast<std::uint32_t>(D.Ids->LastPictureId + 1) : static_cast<std::uint32_t>(Picture);
  r.PicFlag = 1;
  ++D.Ids->LastPictureId;
}

bool TRawLayoutReader::OldPictures() {
  const std::int32_t count = In.Count(V >= 500 ? 100 : 14);
  D.Ids->LastPictureId = 0;
  TAry_PicRec& pictures = *D.Pictures;
  pictures.Clear();
  // All entries are made first, because image records and graphics come in two separate runs and
  // both address the entries by number.
  for (std::int32_t k = 1; k <= count; ++k) {
    TPicRec& p = pictures.Append();
    p.Id = static_cast<std::uint32_t>(k);
    p.Embedded = true;
    p.Picture = std::make_shared<TPicture>();
  }
  D.Elements->Reserve(D.Elements->Count() + count);
  // From 500 on all image records come first, and each brings the kind its graphic is later
  // decoded with. Below 500 the graphics come first and are read as kind 0.
  if (V >= 500) {
    for (std::int32_t k = 1; k <= count; ++k) {
      if ((k - 1) % cPicturesPerProgress == 0 && Progress()) return false;
      OldImageRecord(k, true, false);
    }
    for (std::int32_t k = 1; k <= count; ++k) RestoreOldPicture(pictures[k], ReadOldPictureData(In, pictures[k].PicFormat, false));
  } else {
    for (std::int32_t k = 1; k <= count; ++k) {
      if ((k - 1) % cPicturesPerProgress == 0 && Progress()) return false;
      RestoreOldPicture(pictures[k], ReadOldPictureData(In, 0, false));
    }
    for (std::int32_t k = 1; k <= count; ++k) OldImageRecord(k, false, true);
  }
  MoveImagesToFront(*D.Elements);
  return true;
}

// Days from 30 December 1899 to the given civil date (proleptic Gregorian).
double DaysSince1899(int Y, int M, int Day) {
  // January and February count as the last months of the year before, which puts a leap day at the
  // very end of the counted year.
  Y -= M <= 2;
  const int era = (Y >= 0 ? Y : Y - 399) / 400;
  const int yoe = Y - era * 400;
  const int doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1 January 1970 gives era 4, year 369 of it and day 306: 584388 + 135080 - 719468 = 0. The
  // 25569 days from 30 December 1899 are added below.
  const long days1970 = static_cast<long>(era) * 146097 + doe - 719468;
  return static_cast<double>(days1970 + 25569);
}

bool IsLeap(int Y) { return (Y % 4 == 0 && Y % 100 != 0) || Y % 400 == 0; }

}  // namespace

bool ParseOldDateText(const std::string& Text, double& DateTime) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  const int n = std::sscanf(Text.c_str(), "%4d/%2d/%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail);
  // 3 matches are a date alone, taken as midnight, and 6 a date with its time. 4 or 5 mean a time
  // broken off, 7 that text goes on behind the seconds.
  if (n != 3 && n != 6) return false;
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes the table; February gets its extra day in a leap year.
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > days[mo - 1] + (mo == 2 && IsLeap(y))) return false;
  if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
  // The time becomes a fraction of the day: "2001/03/01 06:00:00" gives 36951.25. DateTime is
  // written only here, so a refused text leaves it alone.
  DateTime = DaysSince1899(y, mo, d) + (h * 3600 + mi * 60 + s) / 86400.0;
  return true;
}

bool ReadKvdRawLayout(TRawFieldReader& In, const TRawLayoutInput& Input, const TKvdDrawingRefs& Drawing) {
  TRawLayoutReader reader(In, Input, Drawing);
  return reader.Run();
}

// Both groups keep their order: line, image A, text, image B becomes A, B, line, text.
void MoveImagesToFront(TAry_CadRec& Elements) {
  std::stable_partition(Elements.begin(), Elements.end(), [](const TCadRec& R) { return R.Kind == CadKind::Image; });
}

// A text keeps its style link only while its height, width and pitch all match the program's
// current style within LibEpsilon; otherwise the link is cleared and the text keeps its own sizes.
void UnlinkChangedTextStyles(TAry_CadRec& Recs) {
  for (TCadRec& r : Recs) {
    if (r.Kind != CadKind::Text || r.TextIniID == 0) continue;
    const TIni_MojiSyu& s = IniMojiSyu[r.TextIniID];
    if (!IsEqualTol(r.Height, s.Height, LibEpsilon) || !IsEqualTol(r.Width, s.Width, LibEpsilon) ||
        !IsEqualTol(r.Pitch, s.Spacing, LibEpsilon))
      r.TextIniID = 0;
  }
}

// Builds a new list in the old order: a rectangle becomes four vertices, an oval a flattened
// circle, and other elements are copied as they are.
void ConvertOldRectanglesAndOvals(TAry_CadRec& Elements) {
  std::int32_t rectangles = 0;
  for (const TCadRec& r : Elements) rectangles += r.Kind == CadKind::Rectangle;
  TAry_CadRec out;
  // Each rectangle adds three elements: 10 elements with 2 rectangles need room for 16.
  out.Reserve(Elements.Count() + 3 * rectangles);
  for (const TCadRec& r : Elements) {
    if (r.Kind == CadKind::Rectangle) {
      const double xs[4] = {r.X1, r.X2, r.X2, r.X1};
      const double ys[4] = {r.Y1, r.Y1, r.Y2, r.Y2};
      // The last flag closes the outline, so no fifth vertex repeats the first corner.
      const std::uint8_t flags[4] = {VertexFlag::First, VertexFlag::Middle, VertexFlag::Middle, VertexFlag::LastClosed};
      for (int k = 0; k < 4; ++k) {
        // Starts as a copy of the rectangle, so all four vertices carry its attributes.
        TCadRec v = r;
        v.Kind = CadKind::Vertex;
        v.PointFlag = flags[k];
        v.PointAttr1 = v.PointAttr2 = 0;
        v.X = v.InX = v.OutX = xs[k];
        v.Y = v.InY = v.OutY = ys[k];
        v.Z = 0;
        v.VertexExtra = v.AuxX = v.AuxY = 0;
        out.Append(v);
      }
      continue;
    }
    TCadRec& e = out.Append(r);
    if (r.Kind != CadKind::Oval) continue;
    // The corners may be stored in either order; sorting them keeps w and h from being negative.
    const double x1 = std::min(r.X1, r.X2), x2 = std::max(r.X1, r.X2);
    const double y1 = std::min(r.Y1, r.Y2), y2 = std::max(r.Y1, r.Y2);
    const double w = x2 - x1, h = y2 - y1;
    e.Kind = CadKind::Circle;
    e.CX = (x1 + x2) / 2;
    e.CY = (y1 + y2) / 2;
    e.CZ = 0;
    e.SA = 0;
    e.EA = 6.283185307179586;
    e.EdgeScaleFix = false;
    e.Edge1 = e.Edge2 = 0;
    e.EdgeSize1 = e.EdgeSize2 = 0;
    e.Slant = 0;
    // R is half the longer side and FlatRatio the shorter side over the longer, so at most 1; a
    // tall oval is the wide one turned a quarter. 40 by 20 gives R 20, ratio 0.5 and slant 0; 20
    // by 40 the same with slant pi/2.
    if (h < w) {
      e.R = w / 2;
      e.FlatRatio = h / w;
    } else {
      e.R = h / 2;
      // h is at least w here, so h == 0 means both are 0, and the ratio is set to 1.0 instead of
      // dividing 0 by 0.
      e.FlatRatio = h == 0 ? 1.0 : w / h;
      e.Slant = M_PI / 2;
    }
  }
  Elements = std::move(out);
}
