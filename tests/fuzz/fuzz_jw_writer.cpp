// Builds a drawing from arbitrary bytes (elements of every kind, blocks that may insert
// each other or themselves, a drawing area, options and version) and writes it as JWW
// and as JWC. A write may refuse the drawing with its error, but never crash or hang,
// and every file written must read back through the JWW and JWC readers.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_scratch.h"
#include "exchange/jww/jwc_reader.h"
#include "exchange/jww/jwc_writer.h"
#include "exchange/jww/jww_blocks.h"
#include "exchange/jww/jww_reader.h"
#include "exchange/jww/jww_writer.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/environment/settings_folder.h"
#include "model/geometry/paint_box_view.h"
#include "platform/canvas.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

namespace {

struct TFuzzSetup {
  TFuzzSetup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_jw_writer";
    static char* argv[] = {name, nullptr};
    App = new QGuiApplication(argc, argv);
    if (FuzzFolder().isValid()) Folder = OsPathToProgramPath(FuzzFolder().path().toStdString()) + "\\";
    TempDir = Folder;
    DrawingSettings.MakeBackup = false;
    // Expansions of block arrays stop at this many members, so that one input takes
    // milliseconds, not seconds: a drawing of some 15 elements whose blocks insert 3 x 3
    // arrays of each other places tens of thousands of members, each written twice and
    // read back twice (texts measured each time, filled outlines cut into solids). At
    // 5,000 members such inputs of some 250 bytes took 0.25 to 0.6 s alone and over a
    // second on a loaded machine; at 1,000 under 0.1 s, the refusal still reached.
    JwwExplodeRecordLimit = 1000;
  }
  QGuiApplication* App;
  std::string Folder;
};

class TBytes {
public:
  TBytes(const std::uint8_t* D, std::size_t N) : D(D), N(N) {}
  bool More() const { return P < N; }
  std::uint8_t U8() { return P < N ? D[P++] : 0; }
  double Coord() {
    const std::int16_t v = static_cast<std::int16_t>(U8() | (U8() << 8));
    return v / 16.0;
  }

private:
  const std::uint8_t* D;
  std::size_t N, P = 0;
};

// A JWC header as the shipped template holds it: A3, 1:1, float group scales.
TJwcHeaderRec Template() {
  TJwcHeaderRec h;
  std::memset(h.Head.data(), ' ', h.Head.size());
  std::memcpy(h.Head.data(), JwcSignature, JwcSignatureBytes);
  h.Head[JwcFloatFormByte] = 'f';
  TJwcFirstArea first;
  first.Scale = 1;
  first.PaperSize = 3;
  first.Kept.fill("0");
  StoreJwcCommaArea(h.Head.data(), JwcFirstAreaOffset, FormatJwcFirstArea(first));
  TJwcSecondArea second;
  second.Field1 = "0000:0000";
  second.Field2 = "0000:0000";
  second.Kept.fill("0");
  StoreJwcCommaArea(h.Head.data(), JwcSecondAreaOffset, FormatJwcSecondArea(second));
  h.GroupScalesFloat.fill(1.0f);
  h.LayerStates1.fill(1);
  h.LayerStates2.fill(1);
  return h;
}

struct TDrawing {
  TDrawData Env;
  TAry_CadRec Recs, BlockRecs;
  TAry_BlockG Blocks;
  TAry_PicRec Pics;
  TStrPool Pool;
  TAry_CadCutArea Areas;
};

void AddElement(TBytes& In, TDrawing& D, TPaintBoxView& View, std::uint32_t& Handle) {
  const std::uint8_t sel = In.U8();
  const std::uint8_t owner = (sel >> 5) & 3;  // 0 the drawing, 1 or 2 a block, 3 the drawing
  TAry_CadRec& target = owner == 1 || owner == 2 ? D.BlockRecs : D.Recs;
  TCadRec r;
  r.Handle = ++Handle;
  r.OwnerBHandle = owner == 1 || owner == 2 ? owner : 0;
  const std::uint8_t attr = In.U8();
  r.Attr.Layer = In.U8();
  r.Attr.PenNo = attr & 15;
  r.Attr.LStyle = static_cast<std::uint16_t>((attr >> 4) == 15 ? LineStyle::ByBlock : (attr >> 4));
  r.Attr.ParentNo = (sel & 0x80) && owner == 0 ? 1 : 0;
  r.Attr.FillPtn = (attr & 0x80) ? 1 : 0;
  r.Attr.LineUseWidthSw = attr & 3;
  r.Attr.LineWidth = (attr & 0x0C) / 4.0;
  const double a = In.Coord(), b = In.Coord(), c = In.Coord(), d = In.Coord();
  switch (sel & 15) {
    case 0:
      r.Kind = CadKind::Point;
      r.X = a, r.Y = b, r.DotType = In.U8() % 8, r.DotSize = c, r.DotAngle = d;
      break;
    case 1:
    case 6:
    case 7:
      r.Kind = (sel & 15) == 1 ? CadKind::Line : (sel & 15);
      r.X1 = a, r.Y1 = b, r.X2 = c, r.Y2 = d;
      r.Edge1 = In.U8() % 15, r.Edge2 = In.U8() % 15, r.EdgeSize1 = r.EdgeSize2 = 2;
      break;
    case 2:
    case 3:
      r.Kind = (sel & 15);
      r.CX = a, r.CY = b, r.R = std::abs(c) + 0.01, r.SA = d, r.EA = d + In.U8() / 20.0;
      r.FlatRatio = In.U8() / 255.0, r.Slant = In.Coord();
      r.Edge1 = In.U8() % 15, r.EdgeSize1 = 1.5;
      break;
    case 4: {
      r.Kind = CadKind::Text;
      r.MKX = a, r.MKY = b, r.Height = std::abs(c) / 16 + 0.5, r.Width = std::abs(d) / 16, r.Posi = In.U8() % 11;
      r.Angle = In.Coord();
      std::string text;
      for (std::uint8_t n = In.U8() % 12; n > 0; --n) text += static_cast<char>(In.U8() | 0x20);
      r.TextId = StrPoolAdd(D.Pool, text);
      if (In.U8() & 1) r.FontId = StrPoolAdd(D.Pool, "@ＭＳ ゴシック");
      UpdateRecExtents(View, D.Pool, r);
      break;
    }
    case 5: {
      const std::uint8_t n = 2 + In.U8() % 6, last = 2 + In.U8() % 3;
      r.Kind = CadKind::Vertex;
      for (std::uint8_t i = 0; i < n; ++i) {
        r.PointFlag = i == 0 ? VertexFlag::First : i + 1 == n ? last : VertexFlag::Middle;
        r.X = r.InX = r.OutX = i == 0 ? a : In.Coord();
        r.Y = r.InY = r.OutY = i == 0 ? b : In.Coord();
        if (In.U8() & 1) r.OutX += c;
        target.Append(r);
      }
      return;
    }
    case 10:
    case 11:
      r.Kind = CadKind::Insert;
      r.BHandle = 1 + (sel & 1);
      r.BX = a, r.BY = b, r.XScale = c / 64, r.YScale = d / 64;
      r.XLine = In.U8() % 4, r.YLine = In.U8() % 4, r.XPitch = 3, r.YPitch = 4;
      r.Box.Angle = In.Coord();
      break;
    default: return;
  }
  target.Append(r);
}

TDrawing Build(TBytes& In, TPaintBoxView& View) {
  TDrawing d;
  for (TIni_Layer& l : d.Env.Layers) l.Shown = true;
  TCadCutArea base;
  base.ScaleDen = 1 + In.U8();
  base.Scale = 1;
  d.Areas.push_back(base);
  TCadCutArea area = base;
  area.Name = "1,a,b";
  area.ScaleDen = 1 + In.U8() % 50;
  area.Left = area.OrgX = 10, area.Bottom = area.OrgY = 10, area.Width = 100, area.Height = 80;
  d.Areas.push_back(area);
  for (std::uint32_t b = 1; b <= 2; ++b) {
    TBlockG g;
    g.BHandle = b;
    g.Name = b == 1 ? "one" : "two";
    g.External = (In.U8() & 1) != 0;
    d.Blocks.push_back(g);
  }
  std::uint32_t handle = 0;
  for (int n = 0; In.More() && n < 200; ++n) AddElement(In, d, View, handle);
  // Block members lie together, block by block.
  TAry_CadRec sorted;
  for (std::uint32_t b = 1; b <= 2; ++b)
    for (const TCadRec& r : d.BlockRecs)
      if (r.OwnerBHandle == b) sorted.Append(r);
  d.BlockRecs = sorted;
  return d;
}

TJwwWriteDrawing Of(TDrawing& D) {
  TJwwWriteDrawing w;
  w.Env = &D.Env;
  w.Paper.Width = 420;
  w.Paper.Height = 297;
  w.Elements = &D.Recs;
  w.BlockRecs = &D.BlockRecs;
  w.Blocks = &D.Blocks;
  w.Pictures = &D.Pics;
  w.Pool = &D.Pool;
  w.Areas = &D.Areas;
  return w;
}

void CheckJww(const std::string& File, TPaintBoxView& View) {
  TDrawData env;
  TStrPool pool;
  TAry_CadRec recs, blockRecs;
  TAry_BlockG blocks;
  TAry_PicRec pics;
  std::uint32_t id = 0, block = 0, pic = 0;
  std::int32_t group = 0;
  TJwwTarget t{env, pool, recs, blocks, blockRecs, pics, id, group, block, pic};
  TJwwReadOptions o;
  std::string memo;
  std::uint8_t failed = 1;
  ReadJwwFile(View, o, t, File, memo, failed);
  if (failed != 0 || !ShownMessageBoxes().empty()) __builtin_trap();
}

void CheckJwc(const std::string& File, TPaintBoxView& View) {
  TJwcHeaderRec h;
  bool failed = true;
  double g0 = 0;
  ReadJwcHeader(false, failed, File, 0, 0, 0, g0, h);
  if (failed) __builtin_trap();
  TJwcReadOptions o;
  TAry_CadRec recs;
  TStrPool pool;
  std::int32_t paper = 0;
  std::uint32_t id = 0;
  ReadJwcData(View, o, h, File, failed, paper, pool, id, recs);
  if (failed) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TFuzzSetup setup;
  static TCanvas canvas;
  static TPlainPaintBoxView view(canvas, 0.1);
  if (setup.Folder.empty()) return 0;
  ResetMessageBoxTestState();
  TBytes in(Data, Size);
  static const std::uint32_t versions[] = {230, 300, 351, 420, 600, 700};
  const std::uint8_t mode = in.U8();
  TJwwWriteOptions o;
  o.Version = versions[mode % 6];
  o.BlockMode = (mode & 8) ? 2 : 1;
  o.AreasAsBlocks = (mode & 16) != 0;
  o.ScaleMode = (mode & 32) ? 2 : 1;
  o.ColourDisplayMode = 1 + (mode >> 6) % 3;
  DrawingSettings.DxfAuxLineOutput = (mode & 64) != 0;
  TDrawing d = Build(in, view);
  const std::string jww = setup.Folder + "f.jww", jwc = setup.Folder + "f.jwc";
  try {
    WriteJwwFile(&view, jww, o, Of(d));
    CheckJww(jww, view);
  } catch (const TJwwWriteError&) {
  }
  try {
    WriteJwcFile(&view, jwc, Template(), o.ScaleMode, Of(d));
    CheckJwc(jwc, view);
  } catch (const TJwwWriteError&) {
  }
  return 0;
}
