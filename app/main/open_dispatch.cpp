// The open and insert dispatcher: a file of any known type is read by its reader into
// the main window's reading buffers; opening then moves them into the target drawing
// window with its panels, view and undo ring, inserting offers them for placing
// through the internal clipboard (plain, as one group insert, as an external-reference
// block, as a picture) or, for a parts file, as a new drawing area placed by the area
// move.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/commands/cad_sub.h"
#include "app/dialogs/cad_progress.h"
#include "app/main/cad_main.h"
#include "app/main/drawing_files.h"
#include "app/main/hourglass.h"
#include "app/main/native_read_scan.h"
#include "app/main/open_dispatch.h"
#include "app/main/progress_window.h"
#include "app/main/read_progress.h"
#include "app/window/cad_mdi.h"
#include "app/window/layer_presence.h"
#include "app/window/opened_drawing_scan.h"
#include "app/window/picture_file.h"
#include "app/window/clipboard/paste_preparation.h"
#include "app/window/selection/element_array_services.h"
#include "components/controls/shine_speed_button.h"
#include "components/view/qpaint_box.h"
#include "files/kvd_loader.h"
#include "files/parts_file.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/painting/picture_resolution.h"
#include "model/text/text_layout.h"
#include "platform/codepage.h"
#include "platform/file_error_text.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/picture.h"
#include "platform/program_path.h"

namespace {

bool IsPictureExtension(const std::string& E) {
  for (const char* p : {"JPG", "BMP", "WMF", "EMF", "GIF", "ICO", "PNG"})
    if (E == p) return true;
  return false;
}

bool IsForeignExtension(const std::string& E) {
  for (const char* p : {"DXF", "P21", "SFC", "JWC", "JWK", "DWG", "JWW"})
    if (E == p) return true;
  return false;
}

// The attribute block of a placed insert or picture: the window's input settings,
// fully opaque.
TCadAttr InputAttr(const TFCadMDI& W) {
  const TInpData& in = W.InpData;
  const std::uint8_t area = W.WriteArea >= 0 && W.WriteArea < 256 ? std::uint8_t(W.WriteArea) : 0;
  return MakeAttrBlock(area, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::uint16_t(in.LStyle), in.PenNo, 0, in.FillPtn,
                       in.LineCol, in.FillCol, in.Fill2Col, in.LineUseColSw, in.FillUseColSw, in.Fill2UseColSw,
                       in.LineWidth, in.LineUseWidthSw, 100, in.Layer, 0, 0, false);
}

// The sheet extents of records 1..Count of Recs (all of them), as the drawing window
// takes them; an empty rectangle for none.
void RecsExtents(TFCadMDI& W, const TAry_CadRec& Recs, const TStrPool& Pool, double Box[4]) {
  static const TAry_CadCutArea baseOnly(1, [] {
    TCadCutArea a;
    a.ScaleDen = 1;
    a.Scale = 1;
    return a;
  }());
  Box[0] = Box[1] = Box[2] = Box[3] = 0;
  if (Recs.Count() == 0 || !W.DrawArea) return;
  CalcRecsExtents(true, *W.DrawArea, Box, baseOnly, Pool, Recs, Recs.Count());
}

}  // namespace

void TFCadMain::ResetReadBuffers() {
  ReadSet = std::make_unique<TKvdDrawingStore>();
  TKvdDrawingStore& s = *ReadSet;
  s.Areas.assign(1, TCadCutArea{});
  s.Areas[0].ScaleDen = 1;
  s.Areas[0].Scale = 1.0;
  s.Areas[0].Visible = true;
  InitNewDrawData(s.DrawData);
  LayerFlagsToStates(s.DrawData.Layers, s.DrawData.LayerStates);
  s.DrawData.LayerStates[LayerStateTexts] = 2;
  s.DrawData.LayerStates[LayerStateVectors] = 2;
}

bool TFCadMain::OpenDrawingFile(bool NewWindow, TFCadMDI* Drawing, const std::string& FileName, double BaseX,
                                double BaseY, double Scale, std::int32_t Denominator, bool TextScale) {
  ReadBegun = false;
  ReadCancelled = false;
  if (!Drawing) return false;
  // A read generation still put off is the drawing as it stands: it is laid out before
  // anything here can change the drawing.
  Drawing->StartDeferredSnapshot();
  const std::string ext = DispatchExtension(FileName);
  const bool native = ext == "KVD", parts = ext == "KVP", picture = IsPictureExtension(ext);
  const bool foreign = IsForeignExtension(ext);
  // Any other type: nothing is read and nothing is shown.
  if (!native && !parts && !picture && !foreign) return false;
  // A folder, a pipe or a device under a drawing's name is no drawing: it is refused
  // before it is opened, as opening a pipe would wait for a writer and a device could
  // give bytes without end.
  if (DirectoryExists(FileName) || (FileExists(FileName) && !IsRegularFile(FileName))) {
    CadMessageDlg(NotRegularFileMessage, mtError, {mbOK}, 0, this);
    return false;
  }
  if (!FileExists(FileName)) {
    CadMessageDlg("ファイル " + FileName + " が見つかりません", mtWarning, {mbOK}, 0, this);
    return false;
  }
  const bool insert = !OpenMode;
  // A file the user may not read says why, rather than blaming its contents; an empty
  // file is no drawing of any format, and nothing of the window is touched for it.
  {
    TFileStream probe(FileName, TFileMode::OpenRead);
    if (!probe.IsOpen()) {
      CadMessageDlg("ファイルを開けません: " + FileName + "\r\n" + FileErrorText(probe.LastError()), mtError, {mbOK}, 0,
                    this);
      return false;
    }
    if (probe.Size() == 0) {
      CadMessageDlg(BadDataFormatMessage, mtError, {mbOK}, 0, this);
      return false;
    }
  }
  THourglass hourglass;
  // The reader measures every text frame; the zoom-all that shows the drawing takes the
  // same frames from the memo instead of measuring them again. The JWW open's scan takes
  // a text by the box the reader gave it and measures only those at the drawing's edge
  // again: there keeping every frame would cost the read more than it saves.
  TTextFrameMemo frames;
  std::optional<TTextFrameMemoUse> useFrames;
  if (ext != "JWW") useFrames.emplace(frames);
  if (LinkFlag) {
    // A link is read at full size; the browser's scale applies to its insert.
    LinkScaleNum = Scale;
    LinkScaleDen = Denominator;
    Scale = 1.0;
    Denominator = 1;
  }
  ReadExtension = ext;
  if (foreign) return OpenForeignFile(NewWindow, *Drawing, FileName, BaseX, BaseY, Scale, Denominator, TextScale);
  if (native) return insert ? InsertNativeFile(*Drawing, FileName, BaseX, BaseY) : OpenNativeFile(NewWindow, *Drawing, FileName);
  if (parts) return InsertPartsFile(*Drawing, FileName, BaseX, BaseY, Scale, Denominator);
  // A picture always takes the insert road: opened, it would stay unplaced in the
  // clipboard.
  return InsertPictureFile(*Drawing, FileName, BaseX, BaseY);
}

std::string DispatchExtension(const std::string& FileName) {
  std::string e = FileName.size() >= 3 ? FileName.substr(FileName.size() - 3) : FileName;
  for (char& c : e)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return e;
}

TPaperSize OpenedPaper(const TPaperSize& Read, const TPaperSize& MainPaper) {
  return Read.Width <= 0 || Read.Height <= 0 ? MainPaper : Read;
}

// --- Native drawings ---

namespace {
// The native reader reports every 50 values, hundreds of thousands of times for a large
// drawing, and each report to the progress window asks the clock and works out the
// percentage. Only every 16th report goes there, and every report from 99 % on, so that
// the bar reaches its end as before; the others answer whether Stop was pressed, as the
// window does between its steps. The reports come microseconds apart: the bar moves and
// the messages are handled as often as before.
class TThinnedReadProgress {
public:
  bool operator()(std::int64_t Position, std::int64_t Total) {
    if (Reports++ % EveryNth == 0 || Position * 100 >= Total * 99) return ProgressCallback(Position, Total);
    return ProgressWindow && ProgressWindow->Stopped;
  }

private:
  static constexpr std::uint32_t EveryNth = 16;
  std::uint32_t Reports = 0;
};

// Reads a native drawing into the reading buffers with W's surface for text metrics;
// Scan, when given, is told of the elements as they are read.
std::int32_t LoadIntoReadSet(QWidget& Main, TKvdDrawingStore& S, TFCadMDI& W, const std::string& FileName,
                             bool& Printed, std::uint8_t& PrintCount, TNativeReadScan* Scan = nullptr) {
  TKvdLoadArgs args;
  args.Watcher = Scan;
  args.Drawing = S.Refs();
  args.PaintBox = W.DrawArea;
  args.OwnerWindow = &W;
  args.Printed = &Printed;
  args.PrintCount = &PrintCount;
  args.Progress = TThinnedReadProgress();
  return UnderProgress(Main, [&] { return LoadKvdFile(FileName, args); });
}
}  // namespace

bool TFCadMain::OpenNativeFile(bool NewWindow, TFCadMDI& W, const std::string& FileName) {
  if (PMK_SAVE) PMK_SAVE->setEnabled(true);
  if (PMK_REOPEN) PMK_REOPEN->setEnabled(true);
  ResetReadBuffers();
  TKvdDrawingStore& s = *ReadSet;
  s.InpData = W.InpData;
  s.InpData.Layer = 0;
  bool printed = false;
  std::uint8_t printCount = 0;
  // What the first showing asks of every element is taken as the reader completes them.
  std::optional<TNativeReadScan> scan;
  if (W.DrawArea) scan.emplace(*W.DrawArea, MainPaper, W.KindMask, W.LayerMask);
  const std::int32_t result = LoadIntoReadSet(*this, s, W, FileName, printed, printCount, scan ? &*scan : nullptr);
  if (result < 0) {
    // A failed read leaves the window as it was: its drawing, name and undo ring.
    ResetReadBuffers();
    if (result == -200) ReadCancelled = true;
    const std::string message = ReadFailureMessage(result, FileName);
    if (!message.empty()) CadMessageDlg(message, result == -200 ? mtWarning : mtError, {mbOK}, 0, &W);
    return false;
  }
  ReadBegun = true;
  W.Printed = printed ? 1 : 0;
  W.PrintCount = printCount;
  CollectBlockLayerSets(s.Blocks, s.BlockRecs);
  const std::optional<TOpenedDrawingFacts> facts = scan ? scan->Finish(s) : std::nullopt;
  AcceptReadData(W, facts ? &*facts : nullptr);
  W.DrawingName = FileName;
  W.SetCaption(FileName);
  // A reused empty window starts its history with this file; a reread adds the read
  // state to the history it has.
  if (!NewWindow) W.OpeUndo.Reset();
  // Painted when the window is next shown, once, at its final size: a window made for the
  // file is still being laid out, and a paint now would be done again after its resize.
  if (W.DrawArea) W.DrawArea->Invalidate();
  AddFileHistory(FileName);
  W.SaveReadGeneration();
  W.NoteSavedToFile();
  W.RefreshNameTabs();
  ReadSet.reset();
  return true;
}

void TFCadMain::AcceptReadData(TFCadMDI& W, const TOpenedDrawingFacts* Scanned) {
  if (!ReadSet) ResetReadBuffers();
  TKvdDrawingStore& s = *ReadSet;
  const bool insert = !OpenMode;
  // The window's drawing changes places with the read one, and goes with the reading
  // buffers (see RetireReadSet).
  std::swap(W.Pool, s.StringPool);
  std::swap(W.Elements, s.Elements);
  std::swap(W.BlockRecs, s.BlockRecs);
  std::swap(W.HatchRecs, s.HatchRecs);
  std::swap(W.Blocks, s.Blocks);
  std::swap(W.Hatchings, s.Hatchings);
  std::swap(W.Pictures, s.Pictures);
  std::swap(W.Guides1, s.Guides1);
  std::swap(W.Guides2, s.Guides2);
  // The environment whole: origin, scale, frame switch, pens, layers, text styles, line
  // patterns, grid and layer states.
  W.DrawData = s.DrawData;
  CurrentDrawing = &W;
  W.InpData = s.InpData;
  if (s.Areas.empty()) s.Areas.assign(1, TCadCutArea{});
  if (s.Areas[0].ScaleDen == 0) s.Areas[0].ScaleDen = 1;
  if (s.Areas[0].Scale == 0) s.Areas[0].Scale = 1.0;
  std::swap(W.Areas, s.Areas);
  std::swap(W.AreaPolys, s.AreaPolys);
  W.AreaPolys.resize(W.Areas.size());
  if (W.WriteArea < 0 || std::size_t(W.WriteArea) >= W.Areas.size()) W.WriteArea = 0;
  W.Ids.LastEntityId = static_cast<std::int32_t>(s.Ids.LastEntityId);
  W.Ids.LastGroupId = s.Ids.LastGroupNo;
  W.Ids.LastBlockId = static_cast<std::int32_t>(s.Ids.LastBlockId);
  W.Ids.LastPictureId = static_cast<std::int32_t>(s.Ids.LastPictureId);
  W.IdsBackup = W.Ids;
  if (!insert) {
    W.Header = s.Header;
    W.Title = W.Header.DrawingName;
    W.AreaTitle = W.Header.ProjectName;
    W.Memo = W.Header.Memo;
    W.FrameTexts = s.FrameEntryTexts;
    W.FirstPaper = OpenedPaper(s.Paper, MainPaper);
    W.Paper = W.FirstPaper;
    W.SettingsPaper = W.FirstPaper;
    TPaperSize shown = W.Paper;
    SelectPaperInCombo(shown);
  }
  if (ReadExtension != "KVD" && ReadExtension != "JWW") {
    W.InpData.Layer = 0;
  } else if (ReadExtension == "KVD" && !s.FrameName.empty()) {
    W.FrameName = s.FrameName;
    W.ReadFrameFile(W.FrameName + ".kvf");
  }
  W.InvalidateElementIndex();
  // What the layer buttons and the zoom-all below ask of every element, in one pass over
  // them unless the reader's branch made one.
  TOpenedDrawingFacts facts;
  if (Scanned) {
    facts = *Scanned;
  } else if (W.DrawArea) {
    TOpenedDrawingScan scan(*W.DrawArea, W.Paper, W.KindMask, W.LayerMask, W.Pool, W.Areas, W.Blocks);
    scan.TakeAll(W.Elements);
    facts = scan.Finish(W.Elements, W.DrawData);
  }
  // The panels: the area grid, the layer group of the current layer, its row mark, the
  // pen, width, colour and line-style combos, the print rate, the grid and frame switches.
  SyncWithDrawing();
  W.ShowPenAndLineWidth();
  W.ShowPenAndLayerColors();
  if (SB_WakuDsp) SB_WakuDsp->SetDown(W.DrawData.FrameShown != 0);
  if (W.DrawArea) W.ZoomToExtents(facts.Extents ? &*facts.Extents : nullptr);
  RetireReadSet();
}

void TFCadMain::RetireReadSet() {
  // A set already waiting has its release queued.
  const bool queued = RetiredReadSet != nullptr;
  RetiredReadSet = std::move(ReadSet);
  if (queued || !RetiredReadSet) return;
  QMetaObject::invokeMethod(this, [this] { RetiredReadSet.reset(); }, Qt::QueuedConnection);
}

bool TFCadMain::InsertNativeFile(TFCadMDI& W, const std::string& FileName, double X, double Y) {
  ResetReadBuffers();
  TKvdDrawingStore& s = *ReadSet;
  s.InpData = W.InpData;
  bool printed = false;
  std::uint8_t printCount = 0;
  const std::int32_t result = LoadIntoReadSet(*this, s, W, FileName, printed, printCount);
  if (result < 0) {
    ResetReadBuffers();
    if (result == -200) ReadCancelled = true;
    const std::string message = ReadFailureMessage(result, FileName);
    if (!message.empty()) CadMessageDlg(message, result == -200 ? mtWarning : mtError, {mbOK}, 0, &W);
    return false;
  }
  for (TCadRec& r : s.Elements) r.Attr.Tag = 1;
  if (LinkFlag) {
    const double f = LinkScaleNum / (LinkScaleDen == 0 ? 1 : LinkScaleDen);
    SelCenterX = X * f;
    SelCenterY = Y * f;
  } else {
    SelCenterX = X;
    SelCenterY = Y;
  }
  double ix = SelCenterX, iy = SelCenterY;
  if (!InsertReadAsBlock(W, ix, iy)) return false;
  // A reused reference carries the drawing's own definitions: a paste into the same
  // drawing, which keeps them.
  PlaceReadData(W, ReusedXref ? W.Identity : 0);
  SelCenterX = ix;
  SelCenterY = iy;
  return true;
}

// --- Parts files ---

bool TFCadMain::InsertPartsFile(TFCadMDI& W, const std::string& FileName, double X, double Y, double ScaleNum,
                                std::int32_t ScaleDen) {
  TPartsData parts;
  TPartsLoadArgs args;
  args.PaintBox = W.DrawArea;
  args.WidthModeSwitch = BrowserLineWidth != 0 ? 1 : 0;
  args.WidthMode = BrowserLineWidth;
  const std::int32_t result = UnderProgress(*this, [&] { return LoadPartsFile(FileName, args, parts); });
  if (result < 0) {
    const std::string message = ReadFailureMessage(result == -200 ? -101 : result, FileName);
    if (!message.empty()) CadMessageDlg(message, mtError, {mbOK}, 0, &W);
    return false;
  }
  ResetReadBuffers();
  TKvdDrawingStore& s = *ReadSet;
  s.DrawData = W.DrawData;
  s.InpData = W.InpData;
  s.StringPool = std::move(parts.Pool);
  s.Elements = std::move(parts.Elements);
  s.BlockRecs = std::move(parts.BlockRecs);
  s.Blocks = std::move(parts.Blocks);
  s.Pictures = std::move(parts.Pictures);
  if (ScaleDen == 0) ScaleDen = 1;
  if (!(ScaleNum > 0) || !std::isfinite(ScaleNum)) ScaleNum = 1.0;
  const std::string partsName = parts.DrawingName.empty() ? ExtractFileName(FileName) : parts.DrawingName;

  if (!LinkFlag && NewAreaFlag) {
    // A new drawing area of the parts, placed by the area move.
    if (W.Areas.size() >= 51) {
      CadMessageDlg("これ以上エリアを追加できません", mtError, {mbOK}, 0, &W);
      return false;
    }
    double box[4];
    RecsExtents(W, s.Elements, s.StringPool, box);
    const std::int32_t n = static_cast<std::int32_t>(W.Areas.size());
    TCadCutArea area;
    area.AreaId = n;
    area.ScaleDen = 1;
    area.Scale = 1.0;
    area.Left = box[0] - 2.0;
    area.Bottom = box[1] - 2.0;
    area.Width = box[2] - box[0] + 4.0;
    area.Height = box[3] - box[1] + 4.0;
    area.Visible = true;
    area.Name = ",," + partsName;
    W.Areas.push_back(area);
    W.AreaPolys.resize(W.Areas.size());
    // The elements join the drawing with ids of its own; a vertex run keeps one id.
    std::uint32_t lastId = static_cast<std::uint32_t>(std::max(0, W.Ids.LastEntityId));
    std::int32_t lastGroup = W.Ids.LastGroupId;
    std::int32_t prevGroup = 0;
    const TCadRec* prev = nullptr;
    W.Elements.Reserve(W.Elements.Count() + s.Elements.Count());
    for (TCadRec& r : s.Elements) {
      TCadRec c = r;
      c.Box.AreaNo = static_cast<std::uint8_t>(n);
      c.Attr.ParentNo = static_cast<std::uint8_t>(n);
      if (c.Attr.Group > 0 && c.Attr.Group != prevGroup) ++lastGroup;
      const bool sameRun = c.Kind == CadKind::Vertex && prev && prev->Kind == CadKind::Vertex &&
                           prev->Handle == r.Handle && !IsLastVertexFlag(prev->PointFlag);
      if (!sameRun) ++lastId;
      c.Handle = lastId;
      prevGroup = r.Attr.Group;
      if (c.Attr.Group > 0) c.Attr.Group = lastGroup;
      if (c.Kind == CadKind::Text) {
        std::string font, text;
        std::int32_t id = r.FontId;
        StrPoolGet(s.StringPool, id, font);
        id = r.TextId;
        StrPoolGet(s.StringPool, id, text);
        if (font.empty()) font = "ＭＳ ゴシック";
        c.FontId = StrPoolAdd(W.Pool, font);
        c.TextId = StrPoolAdd(W.Pool, text);
      }
      c.Attr.Tag = 1;
      W.Elements.Append(c);
      prev = &r;
    }
    W.Ids.LastEntityId = static_cast<std::int32_t>(lastId);
    W.Ids.LastGroupId = lastGroup;
    CurrentDrawing = &W;
    if (!IsEqualTol(ScaleNum / ScaleDen, 1.0, LibEpsilon)) ApplyAreaScale(1, ScaleDen, n, ScaleNum, 1.0);
    W.Areas[std::size_t(n)].ScaleDen = ScaleDen;
    W.Areas[std::size_t(n)].Scale = ScaleNum;
    MakeAreaPoly(n, W.Areas, W.AreaPolys);
    W.InvalidateElementIndex();
    LoadAreaRows(&W);
    W.OpeUndo.Save();
    ClipFromDrawing = 0;
    PasteViaMenu = true;
    if (TShineSpeedButton* select = FindModeButton("SB_Mode99")) {
      select->SetDown(true);
      select->Click();
    }
    PasteViaMenu = true;
    SelCenterX = X;
    SelCenterY = Y;
    if (TShineSpeedButton* move = FindModeButton("SB_Mode61")) {
      move->SetDown(true);
      move->Click();
    }
    ClipFromDrawing = 1;
    if (W.DrawArea) W.DrawArea->Repaint();
    ReadSet.reset();
    return true;
  }

  double ix = X, iy = Y;
  if (LinkFlag) {
    const double f = LinkScaleNum / (LinkScaleDen == 0 ? 1 : LinkScaleDen);
    SelCenterX = X * f;
    SelCenterY = Y * f;
    ix = SelCenterX;
    iy = SelCenterY;
    if (!InsertReadAsBlock(W, ix, iy)) return false;
    PlaceReadData(W, ReusedXref ? W.Identity : 0);
  } else {
    SelCenterX = X;
    SelCenterY = Y;
    // The parts become one group insert: their elements the contents of block 1.
    const double r = ScaleNum / ScaleDen;
    TAry_CadRec contents;
    contents.Reserve(s.Elements.Count());
    for (TCadRec& e : s.Elements) {
      TCadRec c = e;
      c.OwnerBHandle = 1;
      c.Attr.Tag = 0;
      contents.Append(c);
    }
    double box[4];
    RecsExtents(W, contents, s.StringPool, box);
    TCadRec ins;
    ins.Handle = 1;
    ins.OwnerBHandle = 0;
    ins.Kind = CadKind::Insert;
    ins.BHandle = 1;
    ins.XLine = ins.YLine = 1;
    ins.XScale = ins.YScale = r;
    ins.Attr = InputAttr(W);
    ins.Box.AreaNo = ins.Attr.ParentNo;
    ins.Box.OrgX = (box[0] - SelCenterX / r) * r;
    ins.Box.OrgY = (box[1] - SelCenterY / r) * r;
    ins.Box.Width = (box[2] - box[0]) * r;
    ins.Box.Height = (box[3] - box[1]) * r;
    TBlockG block;
    block.BHandle = 1;
    block.BaseX = SelCenterX / r;
    block.BaseY = SelCenterY / r;
    block.External = false;
    block.FirstRec = contents.Count() > 0 ? 1 : 0;
    block.LastRec = contents.Count();
    block.Extents.OrgX = box[0];
    block.Extents.OrgY = box[1];
    block.Extents.Width = box[2] - box[0];
    block.Extents.Height = box[3] - box[1];
    // Blocks of the parts themselves keep their contents after the group's.
    TAry_BlockG blocks{block};
    for (TBlockG& b : s.Blocks) blocks.push_back(b);
    for (TCadRec& c : s.BlockRecs) contents.Append(c);
    s.Blocks = std::move(blocks);
    s.BlockRecs = std::move(contents);
    s.Elements.Clear();
    s.Elements.Append(ins);
    FindBlockRuns(s.BlockRecs, s.Blocks);
    PlaceReadData(W, 0);
    ix = iy = 0;
  }
  SelCenterX = 0;
  SelCenterY = 0;
  (void)ix;
  (void)iy;
  return true;
}

// --- Pictures ---

bool TFCadMain::InsertPictureFile(TFCadMDI& W, const std::string& FileName, double X, double Y) {
  const TCadCutArea area = AreaAt(W.Areas, W.WriteArea);
  const double px = X - area.Left + area.OrgX, py = Y - area.Bottom + area.OrgY;
  auto picture = std::make_shared<TPicture>();
  const std::string ext = ReadExtension;
  if (!LoadPictureFile(FileName, ext, *picture)) {
    CadMessageDlg(PictureLoadFailureMessage(), mtError, {mbOK}, 0, &W);
    return false;
  }
  double w = 0, h = 0;
  PictureSizeMm(*picture, PictureFileDotsPerMm(FileName), w, h);
  const double areaRatio = (area.Scale > 0 ? area.Scale : 1.0) / (area.ScaleDen > 0 ? area.ScaleDen : 1);
  w /= areaRatio;
  h /= areaRatio;

  ResetReadBuffers();
  TKvdDrawingStore& s = *ReadSet;
  s.DrawData = W.DrawData;
  TPicRec pic;
  pic.Id = static_cast<std::uint32_t>(std::max(0, W.Ids.LastPictureId)) + 1;
  pic.PicFormat = ext == "WMF" || ext == "EMF" ? 1 : ext == "ICO" ? 2 : 0;
  pic.Picture = picture;
  pic.FileName = LinkFlag ? FileName : std::string();
  pic.Embedded = !LinkFlag;
  pic.FileType = LinkFlag && RelativePathFlag ? 1 : 0;
  s.Pictures.Append(pic);
  TCadRec img;
  img.Handle = 1;
  img.Kind = CadKind::Image;
  img.PicId = pic.Id;
  img.Attr = InputAttr(W);
  img.Attr.ParentNo = 0;
  img.Box.Width = w;
  img.Box.Height = h;
  img.Box.BaseType = 5;
  img.Box.BaseX = w / 2;
  img.Box.BaseY = h / 2;
  s.Elements.Append(img);
  PlaceReadData(W, 0);
  SelCenterX = px;
  SelCenterY = py;
  return true;
}

// --- Placing what was read ---

void TFCadMain::PlaceReadData(TFCadMDI& W, std::int64_t SourceId) {
  TKvdDrawingStore& s = *ReadSet;
  TClipSets& c = ClipSets;
  c.SettleClipboard();
  c.ClipSourceId = SourceId;
  c.ClipBaseX = c.ClipBaseY = 0;
  c.ClipAreas.assign(2, TCadCutArea{});
  c.ClipAreas[0].ScaleDen = 1;
  c.ClipAreas[0].Scale = 1.0;
  c.ClipAreas[0].Visible = true;
  c.ClipRecs = std::move(s.Elements);
  c.ClipBlockRecs = std::move(s.BlockRecs);
  c.ClipBlocks = std::move(s.Blocks);
  c.ClipTexts = std::move(s.StringPool);
  c.ClipPics = std::move(s.Pictures);
  c.ClipMaxId = 0;
  c.ClipMaxGroup = 0;
  for (const TCadRec& r : c.ClipRecs) {
    c.ClipMaxId = std::max<std::int32_t>(c.ClipMaxId, static_cast<std::int32_t>(std::min<std::uint32_t>(r.Handle, 0x7FFFFFFF)));
    c.ClipMaxGroup = std::max(c.ClipMaxGroup, r.Attr.Group);
  }
  for (const TCadRec& r : c.ClipBlockRecs) {
    c.ClipMaxId = std::max<std::int32_t>(c.ClipMaxId, static_cast<std::int32_t>(std::min<std::uint32_t>(r.Handle, 0x7FFFFFFF)));
    c.ClipMaxGroup = std::max(c.ClipMaxGroup, r.Attr.Group);
  }
  c.ClipEnv.Assign(&s.DrawData);
  c.ClipAreaScale = 1.0;
  c.ClipAreaScaleDen = 1;
  c.ClipOriginOffsetX = c.ClipOriginOffsetY = 0;
  ReadSet.reset();
  CurrentDrawing = &W;
  StartInsertPaste();
}

void TFCadMain::StartInsertPaste() {
  EnablePasteItems();
  ClipFromDrawing = 0;
  PasteViaMenu = true;
  if (TShineSpeedButton* select = FindModeButton("SB_Mode99")) {
    select->SetDown(true);
    select->Click();
  }
  PasteViaMenu = true;
  if (!NoActiveDrawing()) {
    PrepareOnePaste();
    ClipSets.PlacePending = true;
    StartPasteMode();
  }
  ClipFromDrawing = 1;
}

void TFCadMain::SB_insClick() {
  if (NoActiveDrawing()) return;
  const bool saved = OpenMode;
  OpenMode = false;
  OpenFileKind = 2;
  struct TBack {
    TFCadMain& M;
    bool Mode;
    ~TBack() {
      M.OpenMode = Mode;
      M.LinkFlag = M.NewAreaFlag = false;
    }
  } back{*this, saved};
  SB_OpenClick();
}
