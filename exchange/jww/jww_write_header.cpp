// The file level of the JWW export: the writer state, the header with every field's
// value (most of them fixed), the order in which header, object count, objects, block
// definitions and pictures are put together, and the save in one step.
#include <cmath>

#include "exchange/jww/jww_paper.h"
#include "exchange/jww/jww_write_state.h"
#include "foundation/sjis_string.h"
#include "foundation/tolerance.h"
#include "model/environment/binary_settings.h"
#include "model/environment/data_folders.h"
#include "model/environment/main_settings.h"
#include "model/geometry/paint_box_view.h"
#include "platform/atomic_file.h"
#include "platform/file_error_text.h"
#include "platform/canvas.h"
#include "platform/program_path.h"
#include "platform/system_colors.h"

namespace {

// Copied into each writer state by InitState, so a value set through SetJwwWriteFailAfterObjects
// stays in force for later writes until it is set again.
std::int32_t FailAfterObjects = 0;

// InitState points the state at these when the drawing lacks a list, so later loops see a count of
// zero and need no null checks. They have static lifetime, which keeps the pointers valid for the
// whole write.
const TAry_CadRec EmptyRecs;
const TAry_BlockG EmptyBlocks;
const TAry_PicRec EmptyPictures;
const TStrPool EmptyPool;

TPaintBoxView& MeasuringSurface() {
  // Texts are measured on a canvas of the writer's own when the caller lends none; it
  // lives as long as the program, as the fonts it caches do.
  static TCanvas* canvas = new TCanvas();
  static TPlainPaintBoxView* view = new TPlainPaintBoxView(*canvas, 1.0);
  return *view;
}

// A refused version is not an error here: the file is silently written as version 700.
std::uint32_t AcceptedVersion(std::uint32_t V) { return IsAcceptedJwwVersion(V) ? V : 700; }

// Env is the one part of the drawing that must be present. Elements, blocks, pictures and pool are
// kept by pointer, so the caller's drawing has to outlive the write. The areas have to be settled
// before AreaCount, and both before the polygons and the scale that are derived from them.
void InitState(TJwwWriteState& S, TPaintBoxView* Surface, const std::string& FileName, const TJwwWriteOptions& O,
               const TJwwWriteDrawing& D) {
  if (D.Env == nullptr) throw TJwwWriteError("JWW: 図面の環境がありません");
  S.Version = AcceptedVersion(O.Version);
  S.FileName = FileName;
  S.Folder = ExtractFilePath(FileName);
  S.BaseName = ChangeFileExt(ExtractFileName(FileName), "");
  S.AuxLines = DrawingSettings.DxfAuxLineOutput;
  S.HiddenOutput = DrawingSettings.HiddenAttrOutput;
  S.ArrowAngle = DrawingSettings.DimArrowAngle;
  S.Memo = O.Memo;
  S.EmbedPictures = O.EmbedPictures;
  S.ScaleMode = O.ScaleMode;
  S.BlockMode = O.BlockMode;
  S.AreasAsBlocks = O.AreasAsBlocks;
  S.LayerNameMode = O.LayerNameMode;
  S.ColourDisplayMode = O.ColourDisplayMode;
  S.Env = D.Env;
  S.Elements = D.Elements != nullptr ? D.Elements : &EmptyRecs;
  S.BlockRecs = D.BlockRecs != nullptr ? D.BlockRecs : &EmptyRecs;
  S.Blocks = D.Blocks != nullptr ? D.Blocks : &EmptyBlocks;
  S.Pictures = D.Pictures != nullptr ? D.Pictures : &EmptyPictures;
  S.Pool = D.Pool != nullptr ? D.Pool : &EmptyPool;
  S.Expanding.assign(S.Blocks->size(), false);
  S.Surface = Surface != nullptr ? Surface : &MeasuringSurface();
  // Copied rather than pointed to, because the list code temporarily enlarges area records while
  // it writes.
  if (D.Areas != nullptr) S.Areas = *D.Areas;
  // Element 0 is the base area, which the grid and the group scale read without checking. A
  // drawing without areas therefore gets a 1:1 record here.
  if (S.Areas.empty()) {
    TCadCutArea base;
    base.ScaleDen = 1;
    base.Scale = 1.0;
    S.Areas.push_back(base);
  }
  // Counts the areas beside the base area, capped at MaxCadCutAreas: four records give 3. Loops
  // over real areas run from 1 to AreaCount inclusive.
  S.AreaCount = std::min<std::int32_t>(static_cast<std::int32_t>(S.Areas.size()) - 1, MaxCadCutAreas);
  if (D.AreaPolys != nullptr) S.AreaPolys = *D.AreaPolys;
  for (std::int32_t n = 0; n <= S.AreaCount; ++n) MakeAreaPoly(n, S.Areas, S.AreaPolys);
  S.PaperCode = GetJwwPaperCode(D.Paper.Width, D.Paper.Height);
  // Shifts coordinates from the sheet's corner to its centre: a sheet 420 wide and 297 high gives
  // -210 and -148.5.
  S.PaperOffsetX = -D.Paper.Width / 2;
  S.PaperOffsetY = -D.Paper.Height / 2;
  const TCadCutArea& base = S.Areas[0];
  // ScaleDen 100 with Scale 1 gives 100. A zero scale, or a quotient that is zero or not finite,
  // falls back to 1.0 so that no such number reaches the header.
  S.GroupScale = base.Scale != 0 ? base.ScaleDen / base.Scale : 1.0;
  if (!std::isfinite(S.GroupScale) || S.GroupScale == 0) S.GroupScale = 1.0;
  S.FailAfterObjects = FailAfterObjects;
}

// Hidden wins over locked: a layer that is both gives 0. A shown layer gives 1 when locked and 2
// when not.
std::uint32_t LayerStateOf(const TIni_Layer& L) {
  if (!L.Shown) return 0;
  return L.Locked ? 1 : 2;
}

// Negative values are system colour codes and have to be resolved before the mask; masking first
// would turn the code itself into a colour.
std::uint32_t ScreenRgb(std::int32_t Colour) {
  return static_cast<std::uint32_t>(Colour < 0 ? SystemColorToRgb(Colour) : Colour) & 0xFFFFFF;
}

// Field 9, the drawing's grid: the mode's units digit 0 for a grid not shown, else the
// number of sub-grid steps in a main step (1 without a sub-grid, which the mode holds
// only as such a division); its tens digit 1 for a grid in the drawing's scale (the
// pitches and origin in its units), 0 for one on the paper. The origin is given as the
// elements are, from the paper's centre.
void WriteGridField(TJwwWriteState& S) {
  TJwwBytes& f = S.FileStream;
  const TGridRec& g = S.Env->GridRec;
  std::uint32_t steps = 0;
  if (g.MainShown != 0) {
    steps = 1;
    // The division is taken from the X pitches and must also hold for Y. Main 10 and sub 2.5 on
    // both axes give k = 4, hence 4 steps; main 10 and sub 3 give k = 3, but 10 / 3 is not 3, so
    // steps stays 1. The limit of 9 keeps the count in the units digit, as 10 would read as the
    // scaled flag.
    if (g.SubShown == 1 && g.MainPitchX > 0 && g.SubPitchX > 0) {
      const double k = std::round(g.MainPitchX / g.SubPitchX);
      if (k >= 2 && k <= 9 && IsEqualTol(g.MainPitchX / k, g.SubPitchX, LibEpsilon) &&
          IsEqualTol(g.MainPitchY / k, g.SubPitchY, LibEpsilon))
        steps = static_cast<std::uint32_t>(k);
    }
  }
  const bool scaled = g.CoordSystem != 0;
  // The grid's base point lies about the drawing's origin unless the settings put it
  // about the sheet's corner; a scaled grid counts in the base area's units.
  const TCadCutArea& base = S.Areas[0];
  // For a base area of 1/100 the ratio is 0.01, so a paper offset of -210 becomes -21000 in the
  // drawing's units. The zero checks keep the divisions below defined.
  const double ratio = scaled && base.ScaleDen != 0 && base.Scale != 0 ? base.Scale / base.ScaleDen : 1.0;
  const TPoint2D from = UISettings.GridOrigin != 0 ? S.Env->Origin : TPoint2D{0, 0};
  f.U32(steps + (scaled ? 10 : 0));
  f.F64(15.0);
  f.F64(g.MainPitchX);
  f.F64(g.MainPitchY);
  f.F64(g.MainBaseX + (S.PaperOffsetX - from.X) / ratio);
  f.F64(g.MainBaseY + (S.PaperOffsetY - from.Y) / ratio);
}

// Fields 4 to 9.
void WriteLayoutFields(TJwwWriteState& S) {
  TJwwBytes& f = S.FileStream;
  f.U32(static_cast<std::uint32_t>(S.PaperCode));
  f.U32(0);
  // All sixteen layer groups get the same scale, that of the base area, or 1.0 when ScaleMode is
  // not 1.
  const double scale = S.ScaleMode == 1 ? S.GroupScale : 1.0;
  for (int g = 0; g < 16; ++g) {
    f.U32(2);
    f.U32(0);
    f.F64(scale);
    f.U32(0);
    for (int l = 0; l < 16; ++l) {
      // The drawing's layers are one flat run of 256, sixteen to a group: layer 3 of group 2 is
      // element 35. WriteViewFields writes the names in the same order.
      f.U32(LayerStateOf(S.Env->Layers[static_cast<std::size_t>(g * 16 + l)]));
      f.U32(0);
    }
  }
  f.U32(29800);
  for (int i = 0; i < 13; ++i) f.U32(0);
  for (std::uint32_t w : {2002111u, 5u, 50150030u, 11000000u, 4100u, 9976u, 0u}) f.U32(w);
  f.F64(0.0);
  f.F64(0.0);
  f.F64(1.0);
  f.U32(0);
  WriteGridField(S);
}

// Fields 10 to 18.
void WriteViewFields(TJwwWriteState& S) {
  TJwwBytes& f = S.FileStream;
  for (std::size_t n = 0; n < 256; ++n)
    f.CString(S.LayerNameMode == 1 ? S.Env->Layers[n].Name : IniLayers[n].OutName);
  for (int g = 0; g < 16; ++g) f.CString("");
  f.F64(0.0);
  f.F64(35.0);
  f.U32(0);
  f.F64(0.0);
  if (S.Version >= 300) {
    f.F64(0.0);
    f.F64(0.0);
  }
  f.U32(0);
  for (double d : {1.0, 0.0, 0.0, 1.0, 0.0, 0.0}) f.F64(d);
  // Version 230 has four view entries of three doubles. Later versions have eight, each followed
  // by an integer, and then two more records. Fields carry no tags or lengths, so a wrong count
  // here would shift everything after it.
  const bool old = S.Version == 230;
  for (int i = 0; i < (old ? 4 : 8); ++i) {
    f.F64(1.0);
    f.F64(0.0);
    f.F64(0.0);
    if (!old) f.I32(-1);
  }
  if (!old)
    for (int i = 0; i < 2; ++i) {
      for (int k = 0; k < 3; ++k) f.F64(0.0);
      f.U32(0);
    }
  for (int i = 0; i < 11; ++i) f.F64(0.0);
}

struct TPrinterPenRow {
  std::uint32_t Colour, Width;
  double Radius;
};
constexpr TPrinterPenRow PrinterPens[10] = {
    {0xFFFFFF, 1, 1.0}, {0xFFFF00, 1, 0.2}, {0x000000, 2, 0.3}, {0x00FF00, 3, 0.4}, {0x00FFFF, 4, 0.5},
    {0xFF00FF, 5, 0.5}, {0xFF0000, 6, 0.5}, {0x808000, 7, 0.5}, {0x0000FF, 8, 0.5}, {0xC0C0C0, 1, 1.0},
};
// Unsigned, because patterns such as 0xF99FF99F do not fit a signed 32-bit value; DrawingSwitches
// is signed for its negative entries.
constexpr std::uint32_t LineTypeRows[8][4] = {
    {0x99999999, 4, 1, 10},  {0xC3C3C3C3, 8, 1, 10},  {0xE7E7E7E7, 8, 1, 10},  {0xF99FF99F, 16, 1, 10},
    {0xFFF99FFF, 32, 1, 10}, {0xF24FF24F, 16, 1, 10}, {0xFFF24FFF, 32, 1, 10}, {0x22222222, 4, 1, 10},
};
constexpr std::uint32_t RandomLineRows[5][5] = {
    {0xCCB2B32A, 1, 3, 1, 5},   {0xCCB2B32A, 1, 4, 1, 10}, {0xCCB2B32A, 2, 5, 2, 15},
    {0xCCB2B32A, 2, 6, 2, 20}, {0xCCB2B32A, 2, 7, 2, 25},
};
constexpr std::uint32_t DoubleLineRows[4][4] = {
    {0xFFF99FFF, 32, 2, 20}, {0xFFF24FFF, 32, 2, 20}, {0xFFFE7FFF, 32, 2, 20}, {0xFFFE7FFF, 32, 4, 40}};
constexpr std::int32_t DrawingSwitches[16] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 25, 0, -4500, -4500, -4500};
// The last value before the zeros is atan(1 / sqrt 2) in degrees.
constexpr double LastSizes[9] = {2000.0, 1000000.0, 1000000.0, 1000000.0, 35.264389682754654, 0, 0, 0, 0};

// Fields 19 to 26.
void WritePenFields(TJwwWriteState& S) {
  TJwwBytes& f = S.FileStream;
  // Pen 0 takes its colour from the screen settings, pens 1 to 9 from the drawing, which makes ten
  // pairs to match the ten rows of PrinterPens.
  f.U32(ScreenRgb(ScreenSettings.Colors[0]));
  f.U32(1);
  for (int p = 1; p <= 9; ++p) {
    f.U32(ScreenRgb(S.Env->Pens[static_cast<std::size_t>(p)].Color));
    f.U32(1);
  }
  for (const TPrinterPenRow& p : PrinterPens) {
    f.U32(p.Colour);
    f.U32(p.Width);
    f.F64(p.Radius);
  }
  for (const auto& row : LineTypeRows)
    for (std::uint32_t v : row) f.U32(v);
  for (const auto& row : RandomLineRows)
    for (std::uint32_t v : row) f.U32(v);
  for (const auto& row : DoubleLineRows)
    for (std::uint32_t v : row) f.U32(v);
  for (std::int32_t v : DrawingSwitches) f.I32(v);
  for (double d : LastSizes) f.F64(d);
  f.U32(0);
  f.U32(0);
}

struct TTextStyleRow {
  double Width, Height, Spacing;
  std::uint32_t Colour;
};
constexpr TTextStyleRow TextStyles[10] = {
    {2.0, 2.0, 0.0, 1}, {2.5, 2.5, 0.0, 1}, {3.0, 3.0, 0.5, 2}, {4.0, 4.0, 0.5, 2},    {5.0, 5.0, 0.5, 3},
    {6.0, 6.0, 0.5, 3}, {7.0, 7.0, 1.0, 4}, {8.0, 8.0, 1.0, 4}, {9.0, 9.0, 1.0, 5}, {10.0, 10.0, 1.0, 5},
};

// Fields 31 to 34.
void WriteTextFields(TJwwWriteState& S) {
  TJwwBytes& f = S.FileStream;
  for (const TTextStyleRow& t : TextStyles) {
    f.F64(t.Width);
    f.F64(t.Height);
    f.F64(t.Spacing);
    f.U32(t.Colour);
  }
  f.F64(3.0);
  f.F64(3.0);
  f.F64(0.5);
  f.U32(2);
  f.U32(3);
  f.F64(5.0);
  f.F64(0.0);
  f.U32(0);
  for (double d : {-1.0, 0.0, 1.0, -1.0, 0.0, 1.0}) f.F64(d);
}

// The count comes first, so EmbeddedPictures must be complete by now. With no pictures, a zero
// count is still written.
void WritePictureSection(TJwwWriteState& S) {
  TJwwBytes& o = S.ObjStream;
  o.U32(static_cast<std::uint32_t>(S.EmbeddedPictures.size()));
  for (const TWriteImg& p : S.EmbeddedPictures) {
    o.CString(p.Name);
    o.U32(static_cast<std::uint32_t>(p.Data.size()));
    o.Raw(p.Data);
  }
}

// The whole file: header and object count into S.FileStream, then objects, block
// definitions and pictures into S.ObjStream.
void WriteJwwData(TJwwWriteState& S) {
  // The object count stands between header and objects but is known only after the objects are
  // written. Two streams solve this: the count is appended to FileStream at the end, and
  // WriteJwwFile puts ObjStream behind it.
  WriteJwwHeader(S);
  S.ObjectCount = 0;
  S.ClassMap.fill(0);
  S.MapIndex = 1;
  S.OffsetX = S.PaperOffsetX;
  S.OffsetY = S.PaperOffsetY;
  S.AreaScale = 1.0;
  S.BlockDefCount = 0;
  const bool lists = (S.AreasAsBlocks && S.AreaCount >= 1) || (S.BlockMode == 1 && !S.Blocks->empty());
  // Numbering must come first, since inserts refer to definitions by number and the numbering also
  // resets ObjectCount. The area inserts it writes become the first entries of the object list.
  if (lists) {
    NumberBlocksAndWriteAreaInserts(S);
    WriteObjectList(S);
    WriteBlockDefinitionList(S);
  } else {
    WriteObjectList(S);
  }
  // WriteBlockDefinitionList writes nothing when there are no definitions, so the zero count is
  // supplied here for that case and for a file without lists.
  if (!lists || S.BlockDefCount == 0) S.ObjStream.U16(0);
  S.FileStream.Count(S.ObjectCount);
  FillJwwOwnColours(S);
  if (S.Version >= 700) WritePictureSection(S);
}

}  // namespace

void WriteJwwHeader(TJwwWriteState& S) {
  TJwwBytes& f = S.FileStream;
  f.Raw(JwwSignature);
  f.U32(S.Version);
  f.CString(S.Memo);
  WriteLayoutFields(S);
  WriteViewFields(S);
  WritePenFields(S);
  // These tables fill the place of fields 27 to 30, between the pens and the texts, and exist from
  // version 420 on.
  if (S.Version >= 420) WriteSxfTables(S);
  WriteTextFields(S);
}

void SetJwwWriteFailAfterObjects(std::int32_t Count) { FailAfterObjects = Count; }

// The whole content is built before the disk is touched, so an exception from InitState or
// WriteJwwData leaves both the existing file and its backup as they were.
void WriteJwwFile(TPaintBoxView* Surface, const std::string& FileName, const TJwwWriteOptions& Options,
                  const TJwwWriteDrawing& Drawing, TJwWriteNotes* Notes) {
  TJwwWriteState s;
  InitState(s, Surface, FileName, Options, Drawing);
  WriteJwwData(s);
  MakeBackupCopy(FileName);
  TAtomicFileWriter out(FileName);
  const auto write = [&out](const char* Bytes, std::size_t Count) { return out.WriteExact(Bytes, Count); };
  // The chain stops at the first failure, so Commit runs only after both streams are completely
  // written, header stream first.
  if (!out.IsOpen() || !s.FileStream.WriteTo(write) || !s.ObjStream.WriteTo(write) || !out.Commit())
    throw TJwwWriteError("ファイル " + FileName + " に書き込めませんでした。元のファイルはそのまま残っています。\r\r" +
                         FileErrorText(out.LastError()));
  // Reached only after a successful commit; when the write throws, the caller's notes keep their
  // old contents.
  if (Notes != nullptr) {
    *Notes = TJwWriteNotes();
    Notes->AuxLinesLeftOut = s.AuxLinesLeftOut;
  }
}
