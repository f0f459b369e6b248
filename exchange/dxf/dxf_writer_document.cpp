// The document level of the DXF export: the writer state, the order of the sections,
// the HEADER variables, the ENTITIES pass with its filters and real-size
// transformation, the drawing areas written as inserts, the OBJECTS section and the
// save in one step.

#include <cmath>

#include "exchange/dxf/dxf_write_state.h"
#include "foundation/tolerance.h"
#include "model/entities/entity_builders.h"
#include "model/environment/data_folders.h"
#include "model/environment/export_notes.h"
#include "model/environment/main_settings.h"
#include "model/environment/message_box.h"
#include "model/geometry/paint_box_view.h"
#include "platform/atomic_file.h"
#include "platform/file_error_text.h"
#include "platform/canvas.h"

namespace {

TDxfDisplayModes DisplayModes;
std::int32_t FailAfterRecords = 0;

const TAry_CadRec EmptyRecs;
const TAry_BlockG EmptyBlocks;
const TStrPool EmptyPool;

TPaintBoxView& MeasuringSurface() {
  // Texts are measured on a small canvas of the program's own when the caller lends
  // none; it lives as long as the program, as the fonts it caches do.
  static TCanvas* canvas = new TCanvas();
  static TPlainPaintBoxView* view = new TPlainPaintBoxView(*canvas, 1.0);
  return *view;
}

void InitState(TDxfWriteState& S, TPaintBoxView* Surface, const TDxfWriteOptions& O, const TDxfWriteDrawing& D) {
  if (D.DrawData == nullptr) throw TDxfWriteError("DXF: 図面の環境がありません");
  S.Version = O.Version > 3 ? 3 : O.Version;
  S.RoundCoords = O.RoundCoords;
  S.Digits = O.Digits > 16 ? 16 : O.Digits;
  S.RoundMode = O.RoundMode > 2 ? 0 : O.RoundMode;
  S.SplitVertical = O.SplitVertical;
  S.KeepBlocks = O.BlockSetting == 1;
  S.AreasAsBlocks = O.AreasAsBlocks;
  S.DisplayScale = DrawingSettings.OutputScaleMode == 2;
  S.LayerNameSetting = O.LayerNameSetting;
  S.AuxLineOutput = O.AuxLineOutput;
  S.HiddenOutput = DrawingSettings.HiddenAttrOutput;
  S.ColorMode = DisplayModes.ColorMode;
  S.WidthMode = DisplayModes.WidthMode;
  S.ArrowAngle = DrawingSettings.DimArrowAngle;
  S.TextMode = DrawingSettings.OutputTextMode;
  S.DrawData = D.DrawData;
  S.Layers = D.Layers != nullptr ? *D.Layers : D.DrawData->Layers;
  S.Pens = D.Pens != nullptr ? *D.Pens : D.DrawData->Pens;
  S.DrawRecs = D.DrawRecs != nullptr ? D.DrawRecs : &EmptyRecs;
  S.DrawRecCount = std::min(D.DrawRecCount, S.DrawRecs->Count());
  S.BlockRecs = D.BlockRecs != nullptr ? D.BlockRecs : &EmptyRecs;
  S.BlockRecCount = std::min(D.BlockRecCount, S.BlockRecs->Count());
  S.BlockDefs = D.BlockDefs != nullptr ? D.BlockDefs : &EmptyBlocks;
  S.BlockDefCount = std::min<std::int32_t>(D.BlockDefCount, static_cast<std::int32_t>(S.BlockDefs->size()));
  S.StrPool = D.StrPool != nullptr ? D.StrPool : &EmptyPool;
  S.TextSources = D.TextSources;
  S.Surface = Surface != nullptr ? Surface : &MeasuringSurface();
  S.Env.Assign(D.DrawData);
  for (std::int32_t i = 1; i <= std::min<std::int32_t>(S.Env.LinePatCount, MaxLinePats); ++i)
    S.Env.LinePats[i].DXFName = MakeDxfNameSafe(S.Env.LinePats[i].DXFName);
  // The areas are a working copy: the sections transform them while they are written,
  // and the caller's stay as they are whatever happens.
  if (D.Areas != nullptr) S.Areas = *D.Areas;
  if (S.Areas.empty()) {
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1.0;
    S.Areas.push_back(base);
  }
  S.AreaCount = std::max(0, std::min<std::int32_t>(D.AreaCount, static_cast<std::int32_t>(S.Areas.size()) - 1));
  if (D.AreaPolys != nullptr) S.AreaPolys = *D.AreaPolys;
  for (std::int32_t n = 0; n <= S.AreaCount; ++n) MakeAreaPoly(n, S.Areas, S.AreaPolys);
  S.AreaFactors.assign(static_cast<std::size_t>(S.AreaCount) + 1, TDxfAreaFactors());
}

double BaseAreaFactor(const TDxfWriteState& S) {
  const TCadCutArea& a = S.Areas[0];
  return a.Scale != 0 ? a.ScaleDen / a.Scale : 1.0;
}

void WriteHeader(TDxfWriteState& S) {
  AddDxfGroup(S, "999", "Outputted By Kivado Ver.1.5.4");
  AddDxfGroup(S, "  0", "SECTION");
  AddDxfGroup(S, "  2", "HEADER");
  static const char* const versions[] = {"AC1009", "AC1012", "AC1014", "AC1015"};
  AddDxfGroup(S, "  9", "$ACADVER");
  AddDxfGroup(S, "  1", versions[S.Version]);
  AddDxfGroup(S, "  9", "$DWGCODEPAGE");
  AddDxfGroup(S, "  3", S.Version < 2 ? "DOS932" : "ANSI_932");
  if (!S.DisplayScale) {
    const TCadCutArea& a = S.Areas[0];
    const double s = a.Scale != 0 ? a.Scale : 1.0;
    AddDxfGroup(S, "  9", "$EXTMIN");
    AddDxfGroup(S, 10, "0");
    AddDxfGroup(S, 20, "0");
    AddDxfGroup(S, "  9", "$EXTMAX");
    AddDxfReal(S, 10, 297.0 * a.ScaleDen / s);
    AddDxfReal(S, 20, 210.0 * a.ScaleDen / s);
  }
  AddDxfGroup(S, "  9", "$INSBASE");
  AddDxfGroup(S, 10, "0.0");
  AddDxfGroup(S, 20, "0.0");
  AddDxfGroup(S, 30, "0.0");
  AddDxfGroup(S, "  9", "$HANDLING");
  AddDxfGroup(S, 70, "     1");
  // $HANDLING 1 promises handles in every version: R12's entities carry them too.
  AddDxfGroup(S, "  9", "$HANDSEED");
  AddDxfGroup(S, "  5", std::string(S.HandSeedWidth, '0'));  // its digits come last
  S.HandSeedLine = S.Flushed + static_cast<std::int64_t>(S.Lines.size() - S.HandSeedWidth - 2);
  AddDxfGroup(S, "  9", "$LTSCALE");
  AddDxfReal(S, 40, S.DrawData->DrawScale);
  AddDxfGroup(S, "  0", "ENDSEC");
}

void WriteAreaInserts(TDxfWriteState& S) {
  if (!S.AreasAsBlocks) return;
  const double ox = S.DrawData->Origin.X, oy = S.DrawData->Origin.Y;
  const double q = S.DisplayScale ? 1.0 : BaseAreaFactor(S);
  for (std::int32_t n = 1; n <= S.AreaCount; ++n) {
    const std::size_t i = static_cast<std::size_t>(n);
    if (S.AreaBlockNames[i - 1].empty() || !S.AreaBlockWritten[i]) continue;
    const TCadCutArea& a = S.Areas[i];
    WriteDxfEntityHead(S, "INSERT", S.Version > 0 ? std::string("0") : S.LayerNames[0]);
    if (S.Version > 0) AddDxfGroup(S, 100, "AcDbBlockReference");
    AddDxfGroup(S, "  2", S.AreaBlockNames[i - 1]);
    AddDxfNumber(S, 10, (a.Left - ox) * q);
    AddDxfNumber(S, 20, (a.Bottom - oy) * q);
    AddDxfGroup(S, 30, "0.0");
    const double f = (a.ScaleDen != 0 ? a.Scale / a.ScaleDen : 1.0) * q;
    if (!IsEqualTol(f, 1.0, LibEpsilon)) {
      AddDxfReal(S, 41, f);
      AddDxfReal(S, 42, f);
    }
  }
}

// The areas at real size about the drawing origin: every record of area n then maps
// by (P + a(n)) x K + c(n) and a move by -e(n).
void TransformAreas(TDxfWriteState& S, double K) {
  const double ox = S.DrawData->Origin.X, oy = S.DrawData->Origin.Y;
  for (std::int32_t n = 1; n <= S.AreaCount; ++n) {
    TCadCutArea& ar = S.Areas[static_cast<std::size_t>(n)];
    TDxfAreaFactors& f = S.AreaFactors[static_cast<std::size_t>(n)];
    const double L = ar.Left, B = ar.Bottom;
    f.A = TPoint2D{ar.OrgX - 2 * L, ar.OrgY - 2 * B};
    f.C = TPoint2D{L + (L - ar.OrgX) * K, B + (B - ar.OrgY) * K};
    ar.Width *= K;
    ar.Height *= K;
    ar.OrgX = L - (L - ar.OrgX) * K;
    ar.OrgY = B - (B - ar.OrgY) * K;
    const double L2 = ox + (L - ox) * K, B2 = oy + (B - oy) * K;
    ar.OrgX += L2 - L;
    ar.OrgY += B2 - B;
    f.E = TPoint2D{L - L2, B - B2};
    ar.Left = L2;
    ar.Bottom = B2;
    MakeAreaPoly(n, S.Areas, S.AreaPolys);
  }
}

bool SkippedInEntities(const TDxfWriteState& S, const TCadRec& Rec) {
  if (S.AreasAsBlocks && Rec.Attr.ParentNo != 0) return true;
  return DxfHiddenFrameRecord(S, Rec, false) || DxfSkippedByVisibility(S, Rec);
}

void WriteEntities(TDxfWriteState& S) {
  AddDxfGroup(S, "  0", "SECTION");
  AddDxfGroup(S, "  2", "ENTITIES");
  WriteAreaInserts(S);
  const double K = S.DisplayScale ? 1.0 : BaseAreaFactor(S);
  S.ExportFactor = K;
  const bool scaled = !S.DisplayScale && !IsEqualTol(K, 1.0, LibEpsilon);
  if (scaled) TransformAreas(S, K);
  const double ox = S.DrawData->Origin.X, oy = S.DrawData->Origin.Y;
  for (std::int32_t n = 1; n <= S.AreaCount; ++n)
    for (int k = 0; k < 5; ++k) {
      S.AreaPolys[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)].X -= ox;
      S.AreaPolys[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)].Y -= oy;
    }
  std::int32_t handed = 0;
  for (std::int32_t i = 1; i <= S.DrawRecCount; ++i) {
    const TCadRec& rec = (*S.DrawRecs)[i];
    if (SkippedInEntities(S, rec)) {
      // An area's elements go into its block, where they are counted.
      const bool inAreaBlock = S.AreasAsBlocks && rec.Attr.ParentNo != 0;
      if (!inAreaBlock && !DxfHiddenFrameRecord(S, rec, false) && DxfAuxLineLeftOut(S, rec)) ++S.AuxLinesLeftOut;
      continue;
    }
    const std::uint8_t area = rec.Attr.ParentNo;
    if (area != 0 && area <= S.AreaCount)
      std::copy(S.AreaPolys[area].begin(), S.AreaPolys[area].begin() + 6, S.AreaPoly.begin());
    TCadRec r = rec;
    if (scaled) {
      const TDxfAreaFactors& f = S.AreaFactors[area <= S.AreaCount ? area : 0];
      ScaleDxfRecord(r, f.A, K, f.C);
      MoveDxfRecord(r, -f.E.X, -f.E.Y);
    }
    if (!S.DisplayScale && area == 0) MoveDxfRecord(r, -ox * K, -oy * K);
    else MoveDxfRecord(r, -ox, -oy);
    r.Attr.Tag = 1;
    TAry_InsertBase none;
    WriteDxfEntity(S, 0, DefaultCadAttr, r, 1, area > 0, !S.DisplayScale, none);
    if (FailAfterRecords > 0 && ++handed >= FailAfterRecords) throw TDxfWriteError("DXF: injected failure");
  }
  AddDxfGroup(S, "  0", "ENDSEC");
}

void WriteObjects(TDxfWriteState& S) {
  AddDxfGroup(S, "  0", "SECTION");
  AddDxfGroup(S, "  2", "OBJECTS");
  const std::int32_t h = S.EntityHandle + 1;
  auto ref = [&](int Code, std::int32_t Handle) { AddDxfGroup(S, Code, DxfHandleText(Handle)); };
  // Every object names its owner (330): the root dictionary the file itself (0), the
  // two named dictionaries the root, the line style its dictionary.
  AddDxfGroup(S, "  0", "DICTIONARY");
  NextEntityHandle(S);
  AddDxfGroup(S, 330, "0");
  AddDxfGroup(S, 100, "AcDbDictionary");
  AddDxfGroup(S, "  3", "ACAD_GROUP");
  ref(350, h + 1);
  AddDxfGroup(S, "  3", "ACAD_MLINESTYLE");
  ref(350, h + 2);
  for (int k = 1; k <= 2; ++k) {
    AddDxfGroup(S, "  0", "DICTIONARY");
    NextEntityHandle(S);
    AddDxfGroup(S, 102, "{ACAD_REACTORS");
    ref(330, h);
    AddDxfGroup(S, 102, "}");
    ref(330, h);
    AddDxfGroup(S, 100, "AcDbDictionary");
  }
  AddDxfGroup(S, "  3", "STANDARD");
  ref(350, h + 3);
  AddDxfGroup(S, "  0", "MLINESTYLE");
  NextEntityHandle(S);
  AddDxfGroup(S, 102, "{ACAD_REACTORS");
  ref(330, h + 2);
  AddDxfGroup(S, 102, "}");
  ref(330, h + 2);
  AddDxfGroup(S, 100, "AcDbMlineStyle");
  AddDxfGroup(S, "  2", "Standard");
  AddDxfGroup(S, 70, "     0");
  AddDxfGroup(S, "  3", "");
  AddDxfGroup(S, 62, "     0");
  AddDxfGroup(S, 51, "90.0");
  AddDxfGroup(S, 52, "90.0");
  AddDxfGroup(S, 71, "     2");
  AddDxfGroup(S, 49, "0.5");
  AddDxfGroup(S, 62, "   256");
  AddDxfGroup(S, "  6", "ByLayer");
  AddDxfGroup(S, 49, "-0.5");
  AddDxfGroup(S, 62, "   256");
  AddDxfGroup(S, "  6", "ByLayer");
  AddDxfGroup(S, "  0", "ENDSEC");
}

// The digits of a seed handle after about as many handles as the drawing has records:
// the $HANDSEED value is written before its handles are counted.
std::size_t HandSeedWidthFor(const TDxfWriteState& S) {
  return DxfHandleText(S.EntityHandle + 64 + S.DrawRecCount + S.BlockRecCount + 4 * S.BlockDefCount).size();
}

// Writes the whole file into Out; false when the $HANDSEED value needs another number of
// digits than S.HandSeedWidth (the file must then be written again with that width).
bool WriteDocument(TDxfWriteState& S, TAtomicFileWriter& Out, std::size_t& SeedWidth) {
  WriteHeader(S);
  WriteDxfTables(S);
  S.R12EntityHandles = S.Version == 0;
  WriteDxfBlockDefinitions(S, false);
  if (!S.BlocksOpen && S.Version > 0) {
    WriteDxfBlocksHead(S);
    AddDxfGroup(S, "  0", "ENDSEC");
  }
  WriteEntities(S);
  if (S.Version > 0) WriteObjects(S);
  AddDxfGroup(S, "  0", "EOF");
  FlushDxfLines(S);
  const std::string seed = DxfHandleText(S.EntityHandle + 1);
  if (seed.size() != S.HandSeedWidth) {
    SeedWidth = seed.size();
    return false;
  }
  if (!Out.SetPosition(S.HandSeedLine) || !Out.WriteExact(seed.data(), seed.size())) S.OutFailed = true;
  return true;
}

std::int32_t PictureCount(const TDxfWriteState& S) {
  std::int32_t n = 0;
  for (std::int32_t i = 1; i <= S.DrawRecCount; ++i) n += (*S.DrawRecs)[i].Kind == CadKind::Image;
  for (std::int32_t i = 1; i <= S.BlockRecCount; ++i) n += (*S.BlockRecs)[i].Kind == CadKind::Image;
  return n;
}

}  // namespace

void SetDxfDisplayModes(const TDxfDisplayModes& Modes) { DisplayModes = Modes; }
TDxfDisplayModes GetDxfDisplayModes() { return DisplayModes; }
void SetDxfWriteFailAfterRecords(std::int32_t Count) { FailAfterRecords = Count; }

std::string DxfWriteFailedMessage(const std::string& FileName, int Error) {
  std::string text = "ファイル " + FileName + " に書き込めませんでした。元のファイルはそのまま残っています。";
  if (Error != 0) text += "\r\r" + FileErrorText(Error);
  return text;
}

std::string DxfImagesLeftOutMessage(std::int32_t Count) {
  return "イメージ " + std::to_string(Count) + " 個はDXF に出力できないため、出力しませんでした。";
}

void WriteDxfFile(TPaintBoxView* Surface, const std::string& FileName, const TDxfWriteOptions& Options,
                  const TDxfWriteDrawing& Drawing) {
  std::size_t seedWidth = 0;
  for (int attempt = 0;; ++attempt) {
    TDxfWriteState s;
    InitState(s, Surface, Options, Drawing);
    if (attempt == 0) MakeBackupCopy(FileName);
    else if (attempt > 1) throw TDxfWriteError(DxfWriteFailedMessage(FileName));  // the export is not repeatable
    TAtomicFileWriter out(FileName);
    if (!out.IsOpen()) throw TDxfWriteError(DxfWriteFailedMessage(FileName, out.LastError()));
    s.Out = &out;
    s.HandSeedWidth = seedWidth != 0 ? seedWidth : HandSeedWidthFor(s);
    // The lines go to the file in pieces; one small buffer for them, filled again and
    // again, stays in the cache.
    s.Lines.reserve(256 * 1024);
    if (!WriteDocument(s, out, seedWidth)) continue;  // the temporary file is dropped
    if (s.OutFailed || !out.Commit()) throw TDxfWriteError(DxfWriteFailedMessage(FileName, out.LastError()));
    // Once, what the file was written without.
    std::string note;
    const std::int32_t pictures = PictureCount(s);
    if (pictures > 0) note = DxfImagesLeftOutMessage(pictures);
    if (Options.TellAuxLinesLeftOut && s.AuxLinesLeftOut > 0)
      note += (note.empty() ? "" : "\r") + AuxLinesLeftOutNote(s.AuxLinesLeftOut);
    if (!note.empty()) CadMessageDlg(note, mtInformation, TMsgDlgButtons{mbOK});
    return;
  }
}
