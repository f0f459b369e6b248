// The foreign-format branches of the open dispatcher: DXF, SXF (p21, sfc), DWG, JWW,
// JWC and JWK files are read by their exchange readers into the main window's reading
// buffers at the scale the file and the reading settings give; an open then moves them
// into the target window, an insert offers them for placing through the paste command.
// A failed read leaves the target window as it was.
#include <QAction>
#include <cstdio>
#include <optional>

#include "app/main/cad_main.h"
#include "app/main/drawing_files.h"
#include "app/main/dxf_read_scan.h"
#include "app/main/foreign_files.h"
#include "app/main/open_dispatch.h"
#include "app/main/progress_window.h"
#include "app/main/read_progress.h"
#include "app/window/area_scale.h"
#include "app/window/cad_mdi.h"
#include "app/window/opened_drawing_scan.h"
#include "app/window/clipboard/paste_preparation.h"
#include "components/view/qpaint_box.h"
#include "exchange/dxf/dwg_exchange.h"
#include "exchange/dxf/dxf_entity_reader.h"
#include "exchange/dxf/dxf_header_pass.h"
#include "exchange/dxf/dxf_import_state.h"
#include "exchange/dxf/dxf_tables_pass.h"
#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jww_paper.h"
#include "exchange/jww/jww_reader.h"
#include "exchange/pdf_sxf/sxf_bridge.h"
#include "files/converter_drawing.h"
#include "foundation/tolerance.h"
#include "model/entities/block_extents.h"
#include "model/entities/entity_transform.h"
#include "model/environment/line_patterns.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/environment/number_text.h"
#include "model/environment/paper_sizes.h"
#include "model/environment/scale_list.h"
#include "model/records/record_prefetch.h"
#include "platform/float_text.h"

double JwOpenFactor(std::uint8_t ViewScaleMode, std::uint8_t JwScaleMode, double S, double ListNum,
                    std::int32_t ListDen) {
  if (!(S > 0) || !std::isfinite(S)) S = 1.0;
  if (ListDen == 0) ListDen = 1;
  if (!(ListNum > 0)) ListNum = 1.0;
  if (ViewScaleMode == 1) return JwScaleMode == 3 ? 1.0 : 1.0 / S;
  return JwScaleMode == 3 ? (S / ListNum) / ListDen : ListNum / ListDen;
}

bool ScaleListEntry(double& Num, std::int32_t& Den) {
  const std::int32_t i = DrawingSettings.InitialScale;
  if (i < 1 || i > IniScaleCount || i > MaxScaleListEntries) return false;
  const double factor = IniScaleFactors[std::size_t(i)] > 0 ? IniScaleFactors[std::size_t(i)] : 1.0;
  const std::string text = FloatToStrGeneral(factor) + "/" + std::to_string(IniScaleDens[std::size_t(i)]);
  Num = static_cast<double>(ScaleTextToNumer(text));
  Den = ScaleTextToDenom(text);
  if (Den <= 0) Den = 1;
  return true;
}

void ApplyScaleListOverride(double& Num, std::int32_t& Den) {
  if (DrawingSettings.InputInitialViewScale == 1) return;
  double n = Num;
  std::int32_t d = Den;
  if (ScaleListEntry(n, d)) {
    Num = n;
    Den = d;
  }
}

namespace {

// "文字列変更縮尺連動" held on while an opened drawing takes its scale, and given back
// whatever happens.
class TTextFollowsScaleOn {
public:
  TTextFollowsScaleOn() : Saved(DrawingSettings.TextFollowsScale) { DrawingSettings.TextFollowsScale = true; }
  ~TTextFollowsScaleOn() { DrawingSettings.TextFollowsScale = Saved; }
  TTextFollowsScaleOn(const TTextFollowsScaleOn&) = delete;
  TTextFollowsScaleOn& operator=(const TTextFollowsScaleOn&) = delete;

private:
  bool Saved;
};

// One foreign read: the call's arguments and what the branch found.
struct TForeignRead {
  TFCadMain& M;
  TFCadMDI& W;
  const std::string& FileName;
  const std::string& Ext;
  bool NewWindow;
  double BaseX, BaseY, ScaleNum;
  std::int32_t ScaleDen;
  bool TextScale;
  bool Insert;
  std::int32_t Result = 0;
  bool Failed = false;
  double InsX = 0, InsY = 0;  // the converted insertion point
  TKvdDrawingStore& S() { return *M.ReadSet; }
};

bool BlockSwitch(const TFCadMain& M, bool Insert) {
  return DrawingSettings.InputBlockMode == 1 && !(Insert && M.LinkFlag);
}

// The insertion point in the current area's coordinates, with or without the browser's
// scale taken out.
void ConvertInsertPoint(TForeignRead& R, bool WithScale) {
  const TCadCutArea a = AreaAt(R.W.Areas, R.W.WriteArea);
  const double s = a.Scale > 0 ? a.Scale : 1.0;
  const double d = a.ScaleDen > 0 ? a.ScaleDen : 1;
  double x = R.BaseX * s / d, y = R.BaseY * s / d;
  if (WithScale && R.ScaleNum > 0 && R.ScaleDen != 0) {
    x /= R.ScaleNum / R.ScaleDen;
    y /= R.ScaleNum / R.ScaleDen;
  }
  R.InsX = x - a.Left + a.OrgX;
  R.InsY = y - a.Bottom + a.OrgY;
}

// The base area of the read drawing at Num / Den: the elements read at full size are
// scaled by it with their texts, as an area scale change makes it. Whether the elements
// changed.
bool ChangeReadBaseAreaScale(TKvdDrawingStore& S, double Num, std::int32_t Den) {
  if (S.Areas.empty()) S.Areas.assign(1, TCadCutArea{});
  TCadCutArea& base = S.Areas[0];
  const double oldNum = base.Scale > 0 ? base.Scale : 1.0;
  const std::int32_t oldDen = base.ScaleDen > 0 ? base.ScaleDen : 1;
  const TTextFollowsScaleOn textsFollow;
  TAreaScaleTarget t;
  t.Areas = &S.Areas;
  t.Polys = &S.AreaPolys;
  t.Recs = &S.Elements;
  t.Env = &S.DrawData;
  t.OriginScale = DrawingSettings.AreaOriginScale;
  t.ScaleChange = DrawingSettings.AreaScaleChange;
  t.TextScale = DrawingSettings.TextFollowsScale;
  const bool changed = ApplyAreaScaleTo(t, oldDen, Den, 0, Num, oldNum);
  S.Areas[0].ScaleDen = Den;
  S.Areas[0].Scale = Num;
  return changed;
}

// The reading environment of the call: the target's tables when inserting, the
// settings' when opening; the origin at (0, 0) and the grid from the settings.
void PrepareReadEnvironment(TForeignRead& R) {
  R.M.ResetReadBuffers();
  TKvdDrawingStore& s = R.S();
  if (R.Insert) {
    const TDrawData& own = R.W.DrawData;
    CopyLinePatterns(std::min(std::max(own.LinePatCount, 0), 249), own.LinePats, false, s.DrawData.LinePats,
                     s.DrawData.LinePatCount);
    s.DrawData.Layers = own.Layers;
    s.DrawData.TextStyles = own.TextStyles;
    s.DrawData.Pens = own.Pens;
  }
  s.DrawData.Origin = TPoint2D{0, 0};
  InitGridRec(s.DrawData.GridRec);
  s.InpData = R.W.InpData;
  s.InpData.Layer = 0;
}

void SetLayerStates(TDrawData& Env) {
  LayerFlagsToStates(Env.Layers, Env.LayerStates);
  Env.LayerStates[LayerStateTexts] = 2;
  Env.LayerStates[LayerStateVectors] = 2;
}

// The open completion: the read drawing becomes the window's, under the file's name.
// Scanned: what a pass over the read records has taken for the first showing, if one did.
bool FinishOpen(TForeignRead& R, const TOpenedDrawingFacts* Scanned = nullptr) {
  TFCadMain& M = R.M;
  TFCadMDI& W = R.W;
  if (R.Failed || R.Result < 0) {
    // The window keeps its drawing; the buffers are emptied.
    M.ResetReadBuffers();
    if (R.Result == -200) {
      M.ReadCancelled = true;
      CadMessageDlg("読込を中止しました", mtWarning, {mbOK}, 0, &W);
    }
    M.ReadSet.reset();
    return false;
  }
  M.ReadBegun = true;
  M.AcceptReadData(W, Scanned);
  W.DrawingName = R.FileName;
  W.SetCaption(R.FileName);
  W.RefreshNameTabs();
  if (M.PMK_REOPEN) M.PMK_REOPEN->setEnabled(true);
  if (M.PMK_SAVE) M.PMK_SAVE->setEnabled(true);
  M.AddFileHistory(R.FileName);
  // A reused empty window starts its history with this file; a reread adds the read
  // state to the history it has.
  if (!R.NewWindow) W.OpeUndo.Reset();
  W.SaveReadGeneration();
  W.NoteSavedToFile();
  // Painted once when the window is next shown, at its final size (see OpenNativeFile).
  if (W.DrawArea) W.DrawArea->Invalidate();
  M.ReadSet.reset();
  return true;
}

// The insert completion: what was read is offered for placing at the converted point.
bool FinishInsert(TForeignRead& R) {
  TFCadMain& M = R.M;
  if (R.Failed || R.Result < 0) {
    if (R.Result == -200) M.ReadCancelled = true;
    M.ReadSet.reset();
    return false;
  }
  for (TCadRec& r : R.S().Elements) r.Attr.Tag = 1;
  R.S().Pictures.Clear();
  M.SelCenterX = R.InsX;
  M.SelCenterY = R.InsY;
  double ix = R.InsX, iy = R.InsY;
  if (!M.InsertReadAsBlock(R.W, ix, iy)) {
    M.ReadSet.reset();
    return false;
  }
  M.PlaceReadData(R.W, M.ReusedXref ? R.W.Identity : 0);
  M.SelCenterX = ix;
  M.SelCenterY = iy;
  return true;
}

// The scan of an opened drawing's records (see TOpenedDrawingScan) as the read set holds
// them: the paper the window takes for it, its areas, string pool and blocks.
TPaperSize OpenedReadPaper(TForeignRead& R) { return OpenedPaper(R.S().Paper, R.M.MainPaper); }
TOpenedDrawingScan OpenedReadScan(TForeignRead& R) {
  TKvdDrawingStore& s = R.S();
  return TOpenedDrawingScan(*R.W.DrawArea, OpenedReadPaper(R), R.W.KindMask, R.W.LayerMask, s.StringPool, s.Areas,
                            s.Blocks);
}

// The entity pass's target over the reading buffers.
struct TReadCounters {
  std::uint32_t Id = 0, Pic = 0, Block = 0;
  std::int32_t Group = 0;
};
void StoreCounters(TKvdDrawingStore& S, const TReadCounters& C) {
  S.Ids.LastEntityId = static_cast<std::int32_t>(C.Id);
  S.Ids.LastGroupNo = C.Group;
  S.Ids.LastBlockId = static_cast<std::int32_t>(C.Block);
  S.Ids.LastPictureId = static_cast<std::int32_t>(C.Pic);
}

TDxfEntityTarget DxfTargetOf(TForeignRead& R, TReadCounters& C, double Factor) {
  TKvdDrawingStore& s = R.S();
  TDxfEntityTarget t;
  t.Surface = R.W.DrawArea;
  t.InsertMode = R.Insert;
  t.LineWidthMode = R.Insert ? R.M.BrowserLineWidth : 0;
  t.ScaleTexts = R.Insert && R.TextScale;
  t.DrawRecs = &s.Elements;
  t.BlockRecs = &s.BlockRecs;
  t.Pics = &s.Pictures;
  t.BlockDefs = &s.Blocks;
  t.Pool = &s.StringPool;
  t.Scale = Factor;
  t.NextEntityId = &C.Id;
  t.NextPictureId = &C.Pic;
  t.NextBlockId = &C.Block;
  t.NextGroupId = &C.Group;
  t.Progress = ProgressCallback;
  t.KeepBlocks = BlockSwitch(R.M, R.Insert);
  return t;
}

bool ReadDxf(TForeignRead& R) {
  StartDxfUnitOnce();
  TKvdDrawingStore& s = R.S();
  std::optional<TDxfReadScan> scan;
  const double factor = R.Insert && R.ScaleNum > 0 ? R.ScaleDen / R.ScaleNum : 1.0;
  if (R.Insert) {
    // The reading environment keeps the target's tables; the entity pass still looks its
    // layer and line-type names up in this file's tables, never in an earlier file's.
    TDrawData scratch;
    scratch.Assign(&s.DrawData);
    ReadDxfTables(false, R.FileName, DrawingSettings.InputLayerNameTable, scratch);
  } else {
    if (!ReadDxfTables(false, R.FileName, DrawingSettings.InputLayerNameTable, s.DrawData)) R.Failed = true;
    else if (DrawingSettings.DxfScaleSetting) s.DrawData.DrawScale = GetDxfLtScale();
    SetLayerStates(s.DrawData);
  }
  double fileScale = 1.0;
  if (!R.Failed) {
    fileScale = EstimateDxfScale(false, R.FileName);
    TReadCounters counters;
    TDxfEntityTarget t = DxfTargetOf(R, counters, factor);
    // An opened drawing keeps what its file said of its texts for a later DXF save; an
    // inserted one becomes part of another drawing and keeps nothing.
    if (!R.Insert) {
      R.W.DxfTexts.clear();
      t.TextSources = &R.W.DxfTexts;
      // What the first showing asks of every record is taken as the pass appends them.
      scan.emplace(OpenedReadScan(R), OpenedReadPaper(R));
      t.Watcher = &*scan;
    }
    bool failed = false;
    R.Result = UnderProgress(R.M, [&] { return ReadDxfEntities(failed, R.FileName, t); });
    R.Failed = DxfEntitiesFailed(R.Result, failed);
    if (!R.Failed) {
      if (R.W.DrawArea) UpdateBlockExtents(*R.W.DrawArea, false, s.Elements, s.BlockRecs, s.Blocks, s.StringPool);
      ApplyDxfLinePatterns(s.DrawData);
      StoreCounters(s, counters);
    }
  }
  // A file that is no DXF file, or of which nothing could be read, says so.
  if (R.Failed) {
    const std::string message = DxfReadFailureMessage(R.Result);
    if (!message.empty()) CadMessageDlg(message, mtError, {mbOK}, 0, &R.W);
  }
  if (R.Insert) {
    ConvertInsertPoint(R, true);
    if (!R.Failed && R.M.LinkFlag) PrefixLinePatternNames(R.FileName, s.DrawData);
    return FinishInsert(R);
  }
  if (!R.Failed && R.Result >= 0) {
    if (DrawingSettings.DxfScaleSetting) {
      s.DrawData.DrawScale = GetDxfLtScale();
      ApplyDxfLinePatterns(s.DrawData);
    }
    double num = 1;
    std::int32_t den = 1;
    DxfDrawingScale(fileScale, num, den);
    ApplyScaleListOverride(num, den);
    s.Areas.assign(1, TCadCutArea{});
    s.Areas[0].ScaleDen = 1;
    s.Areas[0].Scale = 1.0;
    s.Areas[0].Visible = true;
    s.AreaPolys.assign(1, TAreaPoly{});
    R.W.WriteArea = 0;
    bool scaled = ChangeReadBaseAreaScale(s, num, den);
    // A second request of the same change finds the area at that scale already.
    if (DrawingSettings.InputOtherScaleMode == 2) scaled = ChangeReadBaseAreaScale(s, num, den) || scaled;
    // Scaled, the records are no longer those the scan took.
    if (scaled && scan) scan->Forget();
  }
  std::optional<TOpenedDrawingFacts> facts;
  if (scan && !R.Failed && R.Result >= 0) facts = scan->Finish(s, OpenedReadPaper(R));
  return FinishOpen(R, facts ? &*facts : nullptr);
}

bool ReadSxf(TForeignRead& R) {
  TSxfConverterBridge* bridge = GetSxfConverterBridge();
  if (!bridge) {
    // Nothing is read while the converter is missing.
    CadMessageDlg(SxfConverterMissingMessage(R.Ext), mtError, {mbOK}, 0, &R.W);
    R.M.ReadSet.reset();
    return false;
  }
  TKvdDrawingStore& s = R.S();
  TSxfImportArgs a;
  a.FileName = R.FileName;
  a.KvdFileName = ConverterDrawingPath();
  a.KeepBlocks = DrawingSettings.InputBlockMode == 1 && !R.Insert;
  a.ScaleMode = DrawingSettings.InputOtherScaleMode;
  a.LayerNameMode = DrawingSettings.InputLayerNameTable;
  a.Layers = &s.DrawData.Layers;
  const bool converted = R.Ext == "P21" ? bridge->ImportP21(a) : bridge->ImportSfc(a);
  if (!converted) {
    R.M.ReadSet.reset();
    return false;  // the bridge has reported
  }
  bool done = false;
  R.Result = R.M.ReadKvdForView(a.KvdFileName, s.Refs(false), done);
  if (R.Result < 0) {
    const std::string message = ReadFailureMessage(R.Result, R.FileName);
    if (!message.empty()) CadMessageDlg(message, mtError, {mbOK}, 0, &R.W);
    R.Result = -300;
  }
  if (R.Result >= 0 && DrawingSettings.InputInitialViewScale == 2) {
    double num = 1;
    std::int32_t den = 1;
    if (ScaleListEntry(num, den)) ChangeReadBaseAreaScale(s, num, den);
  }
  // An inserted SXF drawing is offered for placing like any other; the target window's
  // drawing stays as it is.
  if (R.Insert) {
    ConvertInsertPoint(R, false);
    return FinishInsert(R);
  }
  return FinishOpen(R);
}

bool InsertDwg(TForeignRead& R) {
  StartDxfUnitOnce();
  TKvdDrawingStore& s = R.S();
  const double factor = R.ScaleNum > 0 ? R.ScaleDen / R.ScaleNum : 1.0;
  TReadCounters counters;
  TDwgImportArgs a;
  a.FileName = R.FileName;
  a.Owner = &R.M;
  a.DrawData = &s.DrawData;
  a.KeepLayerAttrs = true;
  a.Entities = DxfTargetOf(R, counters, factor);
  a.Entities.Progress = nullptr;  // the converter run has its own progress window
  bool failed = false;
  R.Result = ImportDwg(a, failed);
  R.Failed = failed;
  if (failed) {
    const std::string message = a.Reported ? std::string() : DwgOpenFailedMessage(R.Result, R.FileName);
    if (!message.empty()) CadMessageDlg(message, mtError, {mbOK}, 0, &R.W);
    return FinishInsert(R);
  }
  if (R.W.DrawArea) UpdateBlockExtents(*R.W.DrawArea, false, s.Elements, s.BlockRecs, s.Blocks, s.StringPool);
  StoreCounters(s, counters);
  ConvertInsertPoint(R, true);
  if (R.M.LinkFlag) PrefixLinePatternNames(R.FileName, s.DrawData);
  return FinishInsert(R);
}

// The records of an opened JWW drawing taken by the scan as the reader hands them over,
// from the last to the first (see TJwwReadOptions::RecordsFinished): each is taken once
// the one before it is handed over too, as a vertex is taken with its predecessor final.
// The reader measured every text's frame and boxed it, and a text measured again gives
// the size it gave then (what the frame memo of the other opens rests on): the scan
// takes a text by its box (see TOpenedDrawingScan::TakeReadFromLast).
class TScanHandedRecords {
public:
  explicit TScanHandedRecords(TForeignRead& R) : R(R) {}
  void Hand(const TAry_CadRec& Recs, std::int32_t First, std::int32_t Last) {
    if (!Scan) Scan.emplace(OpenedReadScan(R));
    // Waiting, the first of the batch handed before, is Last + 1.
    Scan->TakeReadFromLast(Recs, First + 1, Waiting > 0 ? Waiting : Last);
    Waiting = First;
  }
  // The scan's facts once every record was handed over; none when none was.
  std::optional<TOpenedDrawingFacts> Finish(const TAry_CadRec& Recs, TDrawData& Env) {
    if (!Scan) return std::nullopt;
    if (Waiting > 0) Scan->TakeReadFromLast(Recs, Waiting, Waiting);
    return Scan->Finish(Recs, Env);
  }

private:
  TForeignRead& R;
  std::optional<TOpenedDrawingScan> Scan;
  std::int32_t Waiting = 0;  // the record handed over last, not taken yet
};

// What the first showing of an opened JWW drawing asks of every element (see
// TOpenedDrawingScan), for a drawing whose records the reader could not hand over (one
// with blocks, whose inserts the block step boxes after the read): from the last record
// to the first, which the reader's last steps left in the cache.
TOpenedDrawingFacts ScanReadRecords(TForeignRead& R) {
  TKvdDrawingStore& s = R.S();
  TOpenedDrawingScan scan = OpenedReadScan(R);
  VisitFromLastFetchingAhead(s.Elements, [&](std::int32_t Index) { scan.TakeReadFromLast(s.Elements, Index, Index); });
  return scan.Finish(s.Elements, s.DrawData);
}

// The drawing scale n/d of a Jw_cad file scale.
void JwDrawingScale(double S, double& Num, std::int32_t& Den) { DxfDrawingScale(S, Num, Den); }

// The scale an opened Jw_cad drawing takes: the scale list's entry for the file when it
// has one, else the file's own scale.
void JwOpenedScale(double FileScale, bool Listed, double ListNum, std::int32_t ListDen, double& Num,
                   std::int32_t& Den) {
  Num = 1, Den = 1;
  JwDrawingScale(FileScale, Num, Den);
  if (Listed) {
    Num = ListNum;
    Den = ListDen;
  }
}

// An opened JWW drawing's base area takes its drawing scale, its other areas move from
// the paper's centre to its corner by (CX, CY), which the reader adds to the elements'
// coordinates, and it takes its paper. Nothing of this is read from the records, so
// that it is settled before they are read.
void PlaceOpenedJww(TForeignRead& R, std::int32_t PaperCode, double FileScale, bool Listed, double ListNum,
                    std::int32_t ListDen, double& CX, double& CY) {
  TKvdDrawingStore& s = R.S();
  double n = 1;
  std::int32_t d = 1;
  JwOpenedScale(FileScale, Listed, ListNum, ListDen, n, d);
  CX = 0, CY = 0;
  GetJwwPaperCenter(PaperCode, CX, CY);
  if (DrawingSettings.InputJwScaleMode == 2) {
    CX *= n / d;
    CY *= n / d;
  } else if (!IsEqualTol(n / d, 1 / FileScale, LibEpsilon)) {
    CX *= n / d * FileScale;
    CY *= n / d * FileScale;
  }
  for (std::size_t a = 1; a < s.Areas.size(); ++a) {
    s.Areas[a].OrgX += CX;
    s.Areas[a].OrgY += CY;
  }
  if (!s.Areas.empty()) {
    s.Areas[0].ScaleDen = d;
    s.Areas[0].Scale = n;
  }
  GetJwwPaperSize(PaperCode, s.Paper);
}

// The grid's origin of an opened JWW drawing, read from the paper's centre as its
// elements are, moves with them by (DX, DY); a grid in the drawing's scale counts in the
// base area's units.
void MoveOpenedJwwGrid(TGridRec& Grid, double DX, double DY, const TCadCutArea& Base) {
  const double ratio = Grid.CoordSystem != 0 && Base.ScaleDen != 0 && Base.Scale != 0 ? Base.Scale / Base.ScaleDen : 1.0;
  Grid.MainBaseX += DX / ratio;
  Grid.MainBaseY += DY / ratio;
  Grid.SubBaseX = Grid.MainBaseX;
  Grid.SubBaseY = Grid.MainBaseY;
}

bool ReadJww(TForeignRead& R) {
  TKvdDrawingStore& s = R.S();
  std::uint8_t failed = 1;
  std::int32_t paperCode = 0;
  double fileScale = 1.0;
  const std::int32_t check = CheckJwwFile(false, failed, R.FileName, paperCode, fileScale);
  bool warning = false;
  const std::string message = JwwCheckMessage(check, warning);
  if (!message.empty()) CadMessageDlg(message, warning ? mtWarning : mtError, {mbOK}, 0, &R.W);
  if (check != 0 || failed != 0) {
    R.Failed = true;
    return R.Insert ? FinishInsert(R) : FinishOpen(R);
  }
  double listNum = 1;
  std::int32_t listDen = 1;
  const bool listed = DrawingSettings.InputInitialViewScale != 1 && ScaleListEntry(listNum, listDen);
  double F = 1.0, textFactor = 1.0;
  if (R.Insert) {
    F = R.ScaleNum > 0 && R.ScaleDen != 0 ? R.ScaleNum / R.ScaleDen : 1.0;
    textFactor = R.TextScale ? F : 1.0;
  } else {
    F = JwOpenFactor(listed ? 2 : 1, DrawingSettings.InputJwScaleMode, fileScale, listNum, listDen);
    textFactor = F;
  }
  TJwwReadOptions o;
  o.ShowErrors = true;
  o.KeepBlocks = BlockSwitch(R.M, R.Insert);
  o.WidthMode = R.Insert ? R.M.BrowserLineWidth : 0;
  o.LayerNameMode = DrawingSettings.InputLayerNameTable;
  o.Scale = F;
  o.TextScale = textFactor;
  // Any setting but 1 reads every layer group as drawn on the paper; 1 brings the groups
  // to the scale of group 0.
  o.IgnoreGroupScales = DrawingSettings.InputJwScaleMode != 1;
  o.Progress = [](std::int64_t Size, std::int64_t Position) { return ProgressCallback(Position, Size); };
  // JWW coordinates start at the paper's centre, the drawing's at its corner: an open
  // has the reader add the paper's centre to the drawing's coordinates, and scans the
  // records in the reader's last pass, as the reader hands them over, when the drawing
  // has no blocks (whose inserts the block step below boxes again): the scan finds each
  // record in the cache instead of fetching every record once more afterwards.
  double cx = 0, cy = 0;
  if (!R.Insert) PlaceOpenedJww(R, paperCode, fileScale, listed, listNum, listDen, cx, cy);
  o.OriginX = cx;
  o.OriginY = cy;
  TScanHandedRecords handed(R);
  if (!R.Insert)
    o.RecordsFinished = [&handed](TAry_CadRec& Recs, std::int32_t First, std::int32_t Last) {
      handed.Hand(Recs, First, Last);
    };
  TReadCounters c;
  TJwwTarget t{s.DrawData, s.StringPool, s.Elements, s.Blocks, s.BlockRecs, s.Pictures, c.Id, c.Group, c.Block, c.Pic};
  std::string memo;
  R.Result = UnderProgress(R.M, [&] { return ReadJwwFile(*R.W.DrawArea, o, t, R.FileName, memo, failed); });
  R.Failed = failed != 0 || R.Result < 0;
  // The reader makes inserts only of the blocks it defines: without blocks the step
  // would look at every record for nothing.
  if (!R.Failed && R.W.DrawArea && !s.Blocks.empty())
    UpdateBlockExtents(*R.W.DrawArea, false, s.Elements, s.BlockRecs, s.Blocks, s.StringPool);
  StoreCounters(s, c);
  if (R.Insert) {
    double n = 1;
    std::int32_t d = 1;
    JwDrawingScale(fileScale, n, d);
    const double f = d / n;
    if (f != 1)
      for (TCadRec& r : s.Elements) TransformRec(r, true, true, 0, 0, 0, 0, 0, f, f);
    ConvertInsertPoint(R, false);
    return FinishInsert(R);
  }
  if (R.Failed) return FinishOpen(R);
  if (o.LayerNameMode != 2 && !s.Areas.empty()) MoveOpenedJwwGrid(s.DrawData.GridRec, cx, cy, s.Areas[0]);
  s.Header.Memo = memo;
  std::optional<TOpenedDrawingFacts> facts = handed.Finish(s.Elements, s.DrawData);
  if (!facts) facts = ScanReadRecords(R);
  return FinishOpen(R, &*facts);
}

bool ReadJwc(TForeignRead& R) {
  TKvdDrawingStore& s = R.S();
  auto header = std::make_shared<TJwcHeaderRec>();
  bool failed = true;
  double fileScale = 1.0;
  ReadJwcHeader(true, failed, R.FileName, 0, 0, 0, fileScale, *header);
  if (failed) {
    const std::string message = JwcHeaderFailureMessage(R.FileName);
    if (!message.empty()) CadMessageDlg(message, mtError, {mbOK}, 0, &R.W);
  }
  R.M.JwcHeader = header;
  InitNewDrawData(s.DrawData);
  if (R.Insert) {
    const TDrawData& own = R.W.DrawData;
    s.DrawData.Layers = own.Layers;
    s.DrawData.TextStyles = own.TextStyles;
  }
  double listNum = 1;
  std::int32_t listDen = 1;
  const bool listed = DrawingSettings.InputInitialViewScale != 1 && ScaleListEntry(listNum, listDen);
  double F = 1.0, textFactor = 1.0;
  if (R.Insert) {
    F = R.ScaleNum > 0 && R.ScaleDen != 0 ? R.ScaleNum / R.ScaleDen : 1.0;
    textFactor = R.TextScale ? F : 1.0;
  } else {
    F = JwOpenFactor(listed ? 2 : 1, DrawingSettings.InputJwScaleMode, fileScale, listNum, listDen);
    textFactor = F;
  }
  std::int32_t paperSize = 0;
  if (!failed) {
    TJwcReadOptions o;
    o.ShowErrors = true;
    o.Factor = F;
    o.TextFactor = textFactor;
    o.WidthMode = R.Insert ? R.M.BrowserLineWidth : 0;
    o.ApplyWidthMode = R.Insert && R.M.BrowserLineWidth != 0;
    o.IgnoreGroupScales = DrawingSettings.InputJwScaleMode != 1;
    o.Progress = [](std::int64_t Size, std::int64_t Position) { ProgressCallback(Position, Size); };
    std::uint32_t nextId = 0;
    R.Result = UnderProgress(R.M, [&] {
      return ReadJwcData(*R.W.DrawArea, o, *header, R.FileName, failed, paperSize, s.StringPool, nextId, s.Elements);
    });
    s.Ids.LastEntityId = static_cast<std::int32_t>(nextId);
  }
  R.Failed = failed;
  if (R.Insert) {
    ConvertInsertPoint(R, true);
    return FinishInsert(R);
  }
  if (R.Failed) return FinishOpen(R);
  double n = 1;
  std::int32_t d = 1;
  JwOpenedScale(fileScale, listed, listNum, listDen, n, d);
  s.Areas[0].ScaleDen = d;
  s.Areas[0].Scale = n;
  static const char* const papers[5] = {"A0", "A1", "A2", "A3", "A4"};
  if (paperSize >= 0 && paperSize <= 4)
    for (std::int32_t i = 0; i < IniPaperCount && i < static_cast<std::int32_t>(IniPapers.size()); ++i)
      if (IniPapers[std::size_t(i)].Name == papers[paperSize]) {
        s.Paper = IniPapers[std::size_t(i)];
        break;
      }
  ReadJwcLayers(*header, DrawingSettings.InputLayerNameTable, s.DrawData.Layers);
  ReadJwcTextStyles(*header, s.DrawData);
  SetLayerStates(s.DrawData);
  return FinishOpen(R);
}

// A JWK figure is always inserted.
bool InsertJwk(TForeignRead& R) {
  TKvdDrawingStore& s = R.S();
  ConvertInsertPoint(R, true);
  TJwkHeaderRec header;
  bool failed = true;
  ReadJwkHeader(true, failed, R.FileName, header);
  if (failed) {
    const std::string message = JwkHeaderFailureMessage(R.FileName);
    if (!message.empty()) CadMessageDlg(message, mtError, {mbOK}, 0, &R.W);
    R.Failed = true;
    return FinishInsert(R);
  }
  TJwkReadOptions o;
  o.Factor = R.ScaleNum > 0 && R.ScaleDen != 0 ? R.ScaleNum / R.ScaleDen : 1.0;
  o.TextFactor = R.TextScale ? o.Factor : 1.0;
  R.Result = ReadJwkData(*R.W.DrawArea, failed, R.FileName, header, o, s.Elements, s.StringPool);
  R.Failed = failed;
  std::uint32_t last = 0;
  for (const TCadRec& r : s.Elements) last = std::max(last, r.Handle);
  s.Ids.LastEntityId = static_cast<std::int32_t>(last);
  return FinishInsert(R);
}

}  // namespace

bool TFCadMain::OpenForeignFile(bool NewWindow, TFCadMDI& W, const std::string& FileName, double BaseX, double BaseY,
                                double ScaleNum, std::int32_t ScaleDen, bool TextScale) {
  const std::string ext = DispatchExtension(FileName);
  if (ScaleDen == 0) ScaleDen = 1;
  if (!(ScaleNum > 0) || !std::isfinite(ScaleNum)) ScaleNum = 1.0;
  // A JWK figure has no drawing of its own: it is inserted whatever the mode.
  const bool insert = !OpenMode || ext == "JWK";
  if (!W.DrawArea) return false;
  // The DWG open keeps the converter route of its own.
  if (ext == "DWG" && !insert) return OpenDwgFile(W, FileName);
  TForeignRead r{*this, W, FileName, ext, NewWindow, BaseX, BaseY, ScaleNum, ScaleDen, TextScale, insert};
  PrepareReadEnvironment(r);
  ReadBegun = false;
  try {
    if (ext == "DXF") return ReadDxf(r);
    if (ext == "P21" || ext == "SFC") return ReadSxf(r);
    if (ext == "DWG") return InsertDwg(r);
    if (ext == "JWW") return ReadJww(r);
    if (ext == "JWC") return ReadJwc(r);
    if (ext == "JWK") return InsertJwk(r);
  } catch (const std::exception& e) {
    ReadSet.reset();
    CadMessageDlg(e.what(), mtError, {mbOK}, 0, &W);
  }
  return false;
}

std::int32_t TFCadMain::ReadKvdForView(const std::string& FileName, TKvdDrawingRefs Drawing, bool& Done) {
  Done = false;
  if (!DrawArea) return -101;
  // The measuring surface the converter's texts are measured on.
  DrawArea->SetLocalRect(0, 0, 873, 426);
  DrawArea->ZoomArea(68, 118, 179, 172, true);
  TKvdLoadArgs args;
  args.Drawing = Drawing;
  args.PaintBox = DrawArea;
  args.OwnerWindow = this;
  args.Progress = ProgressCallback;
  return ::ReadKvdForView(FileName, args, Done);
}

void TFCadMain::WriteKvdForConverter(const std::string& FileName, TFCadMDI& D) {
  if (!DrawArea) return;
  DrawArea->SetLocalRect(0, 0, 873, 426);
  DrawArea->ZoomArea(68, 118, 179, 172, true);
  ::WriteKvdForConverter(FileName, *DrawArea, D.DrawingRefs());
}
