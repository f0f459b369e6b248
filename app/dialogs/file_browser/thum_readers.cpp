// The file browser's reads: every drawing kind through its own reader into the
// browser's data set, the picture kinds as one image record.
#include "app/dialogs/file_browser/thum_readers.h"

#include <cmath>
#include <exception>
#include <memory>

#include "app/window/picture_file.h"
#include "app/window/read_failure_message.h"
#include "app/window/render/draw_context.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jww_reader.h"
#include "files/kvd_loader.h"
#include "files/parts_file.h"
#include "foundation/sjis_string.h"
#include "model/entities/block_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/quiet_messages.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {

// Lowers only the ASCII letters, whatever the locale, and keeps the dot: "Plan.DXF" gives ".dxf".
// The tables and comparisons below match exactly, so an extension must pass through here first.
std::string LowerExt(const std::string& FileName) {
  std::string e = ExtractFileExt(FileName);
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return e;
}

bool InTable(const std::string& Ext, std::initializer_list<const char*> Table) {
  for (const char* t : Table)
    if (Ext == t) return true;
  return false;
}

// Once per program, by whichever thread comes first (the others wait for it).
void StartDxfUnitForBrowser() {
  // The comma expression gives the call a value to initialise the static with. Should the start
  // throw, the static stays uninitialised and the next caller tries again.
  static const bool started = (StartDxfUnit(), true);
  (void)started;
}

// The messages of a read go to the common message box unless the read is quiet.
void Report(const TThumReadArgs& A, const std::string& Text, TMsgDlgType Type) {
  if (!A.Thumbnail && !Text.empty()) CadMessageDlg(Text, Type, {mbOK}, 0, A.Owner);
}

// Whether texts follow the drawing's factor on an insert. Outside insert mode both settings are
// ignored.
bool TextOrLink(const TThumReadArgs& A) { return A.InsertMode && (A.TextScale || A.LinkFile); }

void ReadJwc(const TThumReadArgs& A, TKvdDrawingStore& S, TThumReadResult& Out, const std::string& Ext) {
  S.StringPool.Clear();
  TJwcHeaderRec header;
  // Starts as failed, so a header read that returns without touching the flag counts as a failure.
  bool failed = true;
  double fileScale = 1.0;
  ReadJwcHeader(!A.Thumbnail, failed, A.FileName, 0, 0, 0, fileScale, header);
  if (failed) {
    Report(A, JwcHeaderFailureMessage(A.FileName), mtError);
    Out.Failed = true;
    return;
  }
  Out.Factor = ThumReadFactor(Ext, A.InsertMode, A.ScaleNum, A.ScaleDen);
  // Needs the header pass first: fileScale stays 1.0 until ReadJwcHeader has filled it.
  Out.TextFactor = ThumTextFactor(Ext, A.InsertMode, TextOrLink(A), Out.Factor, fileScale);
  TJwcReadOptions o;
  o.ShowErrors = !A.Thumbnail;
  o.Factor = Out.Factor;
  o.TextFactor = Out.TextFactor;
  o.WidthMode = A.LineWidthMode;
  // The width mode is passed on above in any case, but applied only to an insert that asks for one
  // (not 0).
  o.ApplyWidthMode = A.InsertMode && A.LineWidthMode != 0;
  o.IgnoreGroupScales = DrawingSettings.InputJwScaleMode != 1;
  std::int32_t paper = 0;
  std::uint32_t nextId = 0;
  const std::int32_t n = ReadJwcData(*A.Surface, o, header, A.FileName, failed, paper, S.StringPool, nextId, S.Elements);
  // A negative count is a failure even with the flag clear. Records already added need no clean-up
  // here: ReadThumFile empties the set of a failed read.
  if (failed || n < 0) {
    Out.Failed = true;
    return;
  }
  // A thumbnail keeps the layers its set's environment came with. Only the other reads take the
  // layer names from the header.
  if (A.Thumbnail) {
    UpdateBlockExtents(*A.Surface, false, S.Elements, S.BlockRecs, S.Blocks, S.StringPool);
  } else {
    ReadJwcLayers(header, DrawingSettings.InputLayerNameTable, S.DrawData.Layers);
    // The header keeps no memo the reader hands on: the field is emptied.
    Out.MemoSet = true;
  }
}

void ReadJww(const TThumReadArgs& A, TKvdDrawingStore& S, TThumReadResult& Out, const std::string& Ext) {
  S.StringPool.Clear();
  std::uint8_t failed = 1;
  std::int32_t paper = 0;
  double fileScale = 1.0;
  const std::int32_t check = CheckJwwFile(false, failed, A.FileName, paper, fileScale);
  // Either sign refuses the file: a check code other than 0, or the flag, which starts at 1 and
  // must have been cleared by the check.
  if (check != 0 || failed != 0) {
    bool warning = false;
    Report(A, JwwCheckMessage(check, warning), warning ? mtWarning : mtError);
    Out.Failed = true;
    return;
  }
  Out.Factor = ThumReadFactor(Ext, A.InsertMode, A.ScaleNum, A.ScaleDen);
  Out.TextFactor = ThumTextFactor(Ext, A.InsertMode, TextOrLink(A), Out.Factor, fileScale);
  // The preview shows the drawing on the program's own layer table.
  TLayerTable layers;
  std::int32_t patCount = 0;
  TLinePatTable pats;
  TPenTable pens;
  TTextStyleTable styles;
  GetEnvTables(patCount, pats, layers, pens, styles, false, true, false, false);
  // The moment matters. For a thumbnail the table goes in before the read, so what the reader
  // changes in it stays and is turned into layer states below. Otherwise it goes in after the read
  // and replaces whatever the reader left there.
  if (A.Thumbnail) S.DrawData.Layers = layers;
  TJwwReadOptions o;
  o.ShowErrors = !A.Thumbnail;
  o.KeepBlocks = true;
  o.WidthMode = A.LineWidthMode;
  o.LayerNameMode = DrawingSettings.InputLayerNameTable;
  o.Scale = Out.Factor;
  o.TextScale = Out.TextFactor;
  o.IgnoreGroupScales = DrawingSettings.InputJwScaleMode != 1;
  // The counters start from zero for each read, as ReadThumFile has emptied the set before: ids
  // are unique within one set, not between sets.
  std::uint32_t id = 0, block = 0, pic = 0;
  std::int32_t group = 0;
  // The initialisers go by position. Several counters share a type, so two of them swapped would
  // still compile and number the wrong records.
  TJwwTarget t{S.DrawData, S.StringPool, S.Elements, S.Blocks, S.BlockRecs, S.Pictures, id, group, block, pic};
  std::string memo;
  const std::int32_t n = ReadJwwFile(*A.Surface, o, t, A.FileName, memo, failed);
  if (failed != 0 || n < 0) {
    Out.Failed = true;
    return;
  }
  // Runs after the whole read, as it works on the finished elements, block records and block
  // definitions together.
  UpdateBlockExtents(*A.Surface, false, S.Elements, S.BlockRecs, S.Blocks, S.StringPool);
  if (A.Thumbnail) {
    LayerFlagsToStates(S.DrawData.Layers, S.DrawData.LayerStates);
    // These two entries are set after the conversion, which is handed the same array and could
    // overwrite them.
    S.DrawData.LayerStates[LayerStateTexts] = 2;
    S.DrawData.LayerStates[LayerStateVectors] = 2;
  } else {
    S.DrawData.Layers = layers;
    Out.Memo = memo;
    Out.MemoSet = true;
  }
}

void ReadJwk(const TThumReadArgs& A, TKvdDrawingStore& S, TThumReadResult& Out, const std::string& Ext) {
  S.StringPool.Clear();
  TJwkHeaderRec header;
  bool failed = true;
  ReadJwkHeader(!A.Thumbnail, failed, A.FileName, header);
  if (failed) {
    Report(A, JwkHeaderFailureMessage(A.FileName), mtError);
    Out.Failed = true;
    return;
  }
  Out.Factor = ThumReadFactor(Ext, A.InsertMode, A.ScaleNum, A.ScaleDen);
  // This header gives no file scale, hence the 1.0: the text factor is either the drawing's factor
  // or 1.
  Out.TextFactor = ThumTextFactor(Ext, A.InsertMode, TextOrLink(A), Out.Factor, 1.0);
  TJwkReadOptions o;
  o.Factor = Out.Factor;
  o.TextFactor = Out.TextFactor;
  const std::int32_t n = ReadJwkData(*A.Surface, failed, A.FileName, header, o, S.Elements, S.StringPool);
  if (failed || n < 0) Out.Failed = true;
  // Reached after a failed data read too, so the memo field is then cleared as well. A failed
  // header returns before it.
  if (!A.Thumbnail) Out.MemoSet = true;  // the memo field is cleared
}

// The passes run in a fixed order: tables, scale estimate, entities, block extents. They also
// share values outside the arguments (GetDxfLtScale takes none, and the estimate's result is not
// taken here), so one file's passes belong together on one thread, with no other DXF read in
// between.
void ReadDxf(const TThumReadArgs& A, TKvdDrawingStore& S, TThumReadResult& Out, const std::string& Ext) {
  StartDxfUnitForBrowser();
  S.StringPool.Clear();
  TDrawData& env = S.DrawData;
  // The reader's own messages stay unshown: a file that is no DXF file says what the
  // open says of it.
  if (!ReadDxfTables(false, A.FileName, DrawingSettings.InputLayerNameTable, env)) {
    Report(A, DxfReadFailureMessage(0), mtError);
    Out.Failed = true;
    return;
  }
  // A thumbnail takes the line type scale now and its line patterns only after the entities. The
  // other reads need the patterns in the environment before the entities are read.
  if (A.Thumbnail) env.DrawScale = GetDxfLtScale();
  else ApplyDxfLinePatterns(env);
  // An inserted drawing takes on the look of the layers it goes into, while the rest of each layer
  // stays the file's. Both tables are indexed alike, so InsertEnv must have at least as many
  // layers as env.
  if (A.InsertMode && A.InsertEnv)
    for (std::size_t l = 0; l < env.Layers.size(); ++l) {
      env.Layers[l].Color = A.InsertEnv->Layers[l].Color;
      env.Layers[l].Width = A.InsertEnv->Layers[l].Width;
      env.Layers[l].LineType = A.InsertEnv->Layers[l].LineType;
    }
  EstimateDxfScale(false, A.FileName);
  Out.Factor = ThumReadFactor(Ext, A.InsertMode, A.ScaleNum, A.ScaleDen);
  Out.TextFlag = ThumDxfTextFlag(Ext, A.InsertMode, TextOrLink(A), A.Thumbnail);
  std::uint32_t id = 0, pic = 0, block = 0;
  std::int32_t group = 0;
  TDxfEntityTarget t;
  t.Surface = A.Surface;
  // Narrower than the caller's insert mode: the entity reader is told of an insert only when the
  // file is also linked.
  t.InsertMode = A.InsertMode && A.LinkFile;
  t.LineWidthMode = A.LineWidthMode;
  t.ScaleTexts = Out.TextFlag;
  t.DrawRecs = &S.Elements;
  t.BlockRecs = &S.BlockRecs;
  t.Pics = &S.Pictures;
  t.BlockDefs = &S.Blocks;
  t.Pool = &S.StringPool;
  t.Scale = Out.Factor;
  // The target holds addresses of the set's arrays and of these local counters, so it must not be
  // used after this function returns.
  t.NextEntityId = &id;
  t.NextPictureId = &pic;
  t.NextBlockId = &block;
  t.NextGroupId = &group;
  t.KeepBlocks = true;
  bool failed = false;
  const std::int32_t n = ReadDxfEntities(failed, A.FileName, t);
  if (DxfEntitiesFailed(n, failed)) {
    Report(A, DxfReadFailureMessage(n), mtError);
    Out.Failed = true;
    return;
  }
  UpdateBlockExtents(*A.Surface, false, S.Elements, S.BlockRecs, S.Blocks, S.StringPool);
  if (A.Thumbnail) ApplyDxfLinePatterns(env);
  // Taken again after the entity pass, so the final value counts. An insert leaves the scale as
  // the tables pass left it.
  if (!A.InsertMode) env.DrawScale = GetDxfLtScale();
}

void ReadKvd(const TThumReadArgs& A, TKvdDrawingStore& S, TThumReadResult& Out) {
  TKvdLoadArgs args;
  args.ShowErrors = !A.Thumbnail;
  args.PaintBox = A.NativeSurface;
  args.OwnerWindow = A.Owner;
  // The loader fills the set directly through these references, so a failed load may leave it half
  // filled until ReadThumFile clears it.
  args.Drawing = S.Refs(false);
  // A drawing's DWG references would start the converter: they stay unloaded here.
  args.Preview = true;
  const std::int32_t r = LoadKvdFile(A.FileName, args);
  // Set before the result is looked at: after a failure the texts are empty but marked as set, so
  // the old ones do not stay on show.
  if (!A.Thumbnail) Out.NameSet = Out.MemoSet = Out.InfoSet = true;  // emptied on failure
  if (r < 0) {
    Report(A, ReadFailureMessage(r, A.FileName), mtError);
    Out.Failed = true;
    return;
  }
  if (A.Thumbnail) {
    // The polygons share the index of their areas. Entry 0 belongs to the base area and gets no
    // polygon, so the loop starts at 1.
    S.AreaPolys.resize(S.Areas.size());
    for (std::size_t n = 1; n < S.Areas.size(); ++n) MakeAreaPoly(std::int32_t(n), S.Areas, S.AreaPolys);
    return;
  }
  Out.Name = S.Header.DrawingName;
  Out.Memo = S.Header.Memo;
  std::vector<std::string> names;
  // The base area is left out, so name 0 is that of area 1, which the summary numbers as 1 again.
  for (std::size_t n = 1; n < S.Areas.size(); ++n) names.push_back(S.Areas[n].Name);
  Out.Info = AreaSummaryText(names);
}

void ReadKvp(const TThumReadArgs& A, TKvdDrawingStore& S, TThumReadResult& Out) {
  TPartsLoadArgs args;
  args.PaintBox = A.NativeSurface;
  args.WidthModeSwitch = A.InsertMode ? 1 : 0;
  args.WidthMode = A.LineWidthMode;
  TPartsData parts;
  const std::int32_t r = LoadPartsFile(A.FileName, args, parts);
  if (r < 0) {
    // As the insert says it: a stopped read is an unrecognised one.
    Report(A, ReadFailureMessage(r == -200 ? -101 : r, A.FileName), mtError);
    Out.Failed = true;
    return;
  }
  // The parts are loaded into a structure of their own and moved over only on success. The string
  // pool moves along with the elements read with it.
  S.Elements = std::move(parts.Elements);
  S.BlockRecs = std::move(parts.BlockRecs);
  S.Blocks = std::move(parts.Blocks);
  S.Pictures = std::move(parts.Pictures);
  S.StringPool = std::move(parts.Pool);
  if (!A.Thumbnail) {
    Out.Name = parts.DrawingName;
    Out.Memo = parts.Memo;
    Out.NameSet = Out.MemoSet = true;
  }
}

}  // namespace

// Wider than what ReadThumFile reads: the converter kinds count here, but that function returns
// them as not known.
bool IsThumPreviewExt(const std::string& E) {
  return InTable(E, {".dxf", ".jwc", ".jww", ".kvd", ".jwk", ".kvp"}) || IsThumPictureExt(E) ||
         IsThumConverterExt(E);
}

bool IsThumPictureExt(const std::string& E) {
  return InTable(E, {".bmp", ".jpg", ".jpeg", ".wmf", ".emf", ".gif", ".png", ".ico"});
}

bool IsThumConverterExt(const std::string& E) { return InTable(E, {".dwg", ".p21", ".sfc"}); }

// The two families scale in opposite directions. Inserting with Num 1 and Den 50 gives 50 for
// ".dxf", 0.02 for ".jww" and 1 for ".kvd". A Num that is zero, negative, infinite or not a number
// counts as 1, and so does a Den below 1.
double ThumReadFactor(const std::string& E, bool InsertMode, double Num, std::int32_t Den) {
  if (!InsertMode) return 1.0;
  if (!(Num > 0) || !std::isfinite(Num)) Num = 1.0;
  const double d = Den > 0 ? double(Den) : 1.0;
  if (E == ".dxf" || E == ".dwg") return d / Num;
  if (E == ".jwc" || E == ".jww" || E == ".jwk") return Num / d;
  return 1.0;
}

// Divides the file's own scale out of the texts. With R 0.02 and FileScale 0.5, texts that follow
// get 0.04 and the others 2. A FileScale that is not a positive finite number counts as 1, which
// also keeps the division from zero.
double ThumTextFactor(const std::string& E, bool InsertMode, bool TextOrLink, double R, double FileScale) {
  const bool follow = InsertMode && TextOrLink;
  if (E == ".jwk") return follow ? R : 1.0;
  if (!(FileScale > 0) || !std::isfinite(FileScale)) FileScale = 1.0;
  return (follow ? R : 1.0) / FileScale;
}

bool ThumDxfTextFlag(const std::string& E, bool InsertMode, bool TextOrLink, bool Thumbnail) {
  if (InsertMode) return TextOrLink;
  return Thumbnail || E == ".dwg";
}

void StartThumReaders() { StartDxfUnitForBrowser(); }

// Empties the records but keeps area 0, which must exist for the line after the resize. The
// environment, header and string pool are left alone: readers that fill the pool clear or replace
// it themselves.
void ClearThumSet(TKvdDrawingStore& S) {
  S.Elements.SetLength(0);
  S.Areas.resize(1);
  S.Areas[0].Visible = true;
  S.AreaPolys.clear();
  S.Blocks.clear();
  S.BlockRecs.SetLength(0);
  S.Hatchings.SetLength(0);
  S.HatchRecs.SetLength(0);
  S.Pictures.SetLength(0);
}

// The result tells three cases apart: not Known (a kind not read here), Known with Failed, and
// Known alone. In each the set has at least its base area. A null surface returns early with an
// empty set and no failure.
TThumReadResult ReadThumFile(const TThumReadArgs& A, TKvdDrawingStore& S, std::string& What) {
  TThumReadResult out;
  What.clear();
  ClearThumSet(S);
  const std::string ext = LowerExt(A.FileName);
  out.Known = IsThumPreviewExt(ext) && !IsThumConverterExt(ext);
  if (!out.Known || !A.Surface || !A.NativeSurface) return out;
  // Opened, a pipe would wait for a writer and a device give bytes without end.
  if (!IsRegularFile(A.FileName)) {
    if (!A.Thumbnail) What = NotRegularFileMessage;
    out.Failed = true;
    return out;
  }
  // A file of no bytes is no drawing of any kind; the readers are not started for it.
  {
    // The inner block closes the probe before a reader opens the file. A file that cannot be
    // opened passes on to its reader, which reports the failure in its own words.
    TFileStream probe(A.FileName, TFileMode::OpenRead);
    if (probe.IsOpen() && probe.Size() == 0) {
      Report(A, BadDataFormatMessage, mtError);
      out.Failed = true;
      return out;
    }
  }
  // Held to the end of the function, so the messages stay quiet through the readers and the
  // handler, whichever way the function is left.
  std::unique_ptr<TQuietMessages> quiet;
  if (A.Thumbnail) quiet = std::make_unique<TQuietMessages>();
  try {
    // Only picture kinds reach the last branch. For a thumbnail it does nothing, so a picture
    // returns as Known, not failed, with an empty set.
    if (ext == ".jwc") ReadJwc(A, S, out, ext);
    else if (ext == ".jww") ReadJww(A, S, out, ext);
    else if (ext == ".jwk") ReadJwk(A, S, out, ext);
    else if (ext == ".dxf") ReadDxf(A, S, out, ext);
    else if (ext == ".kvd") ReadKvd(A, S, out);
    else if (ext == ".kvp") ReadKvp(A, S, out);
    else if (!A.Thumbnail && !ReadThumPicture(A.FileName, S)) {
      Report(A, PictureLoadFailureMessage(), mtError);
      out.Failed = true;
    }
  } catch (const std::exception& e) {
    What = e.what();
    out.Failed = true;
  }
  // Drops what a reader had added before it failed or threw, so no half-read drawing is shown.
  if (out.Failed) ClearThumSet(S);
  // The base area is always shown, whatever the file stored for it.
  if (S.Areas.empty()) S.Areas.resize(1);
  S.Areas[0].Visible = true;
  return out;
}

bool ReadThumPicture(const std::string& FileName, TKvdDrawingStore& S) {
  const std::string ext = LowerExt(FileName);
  // The guard is for a name without extension: substr(1) on an empty string would throw. ".png"
  // becomes "PNG".
  std::string upper = ext.substr(ext.empty() ? 0 : 1);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  auto picture = std::make_shared<TPicture>();
  // An icon at the system icon size.
  if (!LoadPictureFile(FileName, upper, *picture, 32)) return false;
  // The set is touched only from here on, after the picture has loaded, so a failed load leaves it
  // as it was. The image element finds its picture by number: PicId below must equal this Id.
  TPicRec pic;
  pic.Id = 1;
  pic.PicFormat = ext == ".wmf" || ext == ".emf" ? 1 : ext == ".ico" ? 2 : 0;
  pic.Picture = picture;
  S.Pictures.SetLength(0);
  S.Pictures.Append(pic);
  TCadRec img;
  img.Handle = 1;
  img.Kind = CadKind::Image;
  img.PicId = 1;
  img.Attr.Alpha = 100;
  img.Attr.LStyle = 1;
  const std::int32_t back = ScreenColour(ScreenColor::Background);
  img.Attr.LineCol = img.Attr.FillCol = img.Attr.Fill2Col = back;
  // The size in millimetres comes from the picture's dots and the resolution its file gives, and
  // goes straight into the element's box.
  PictureSizeMm(*picture, PictureFileDotsPerMm(FileName), img.Box.Width, img.Box.Height);
  img.Box.BaseType = 3;
  S.Elements.SetLength(0);
  S.Elements.Append(img);
  return true;
}

// Writes the count, then one line per area with the first three comma-separated fields of its
// name. Each line break comes before its line, so the text ends without one, and no names leave
// just "エリア数：0".
std::string AreaSummaryText(const std::vector<std::string>& AreaNames) {
  std::string s = "エリア数：" + std::to_string(AreaNames.size());
  for (std::size_t n = 0; n < AreaNames.size(); ++n) {
    s += "\n";
    std::string kind, project, code;
    GetCsvField(AreaNames[n], 1, kind);
    GetCsvField(AreaNames[n], 2, project);
    GetCsvField(AreaNames[n], 3, code);
    s += "エリア" + std::to_string(n + 1) + " : 種類：" + kind + ", 工事名：" + project + ", 符号名：" + code;
  }
  return s;
}
