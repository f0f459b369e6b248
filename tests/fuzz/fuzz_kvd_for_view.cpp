// Reads arbitrary bytes as a converter's native drawing for view. The first byte picks
// the road: 'S' builds a drawing straight from the bytes (texts of any size, length and
// font, italic switches, line-pattern names, areas and area numbers past the count,
// circles, vertex runs) and adapts it; any other first byte writes the bytes as the
// file "~temp.kvd" and reads it through the native reader first. Any input must end
// without a crash, a hang or a size that is not finite where a finite one went in.
#include <QGuiApplication>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/converter_drawing.h"
#include "fuzz_scratch.h"
#include "model/geometry/paint_box_view.h"
#include "model/text/font_table.h"
#include "platform/canvas.h"
#include "platform/file_stream.h"
#include "platform/message_box.h"
#include "platform/program_path.h"

namespace {

struct TFuzzSetup {
  TFuzzSetup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_kvd_for_view";
    static char* argv[] = {name, nullptr};
    App = new QGuiApplication(argc, argv);
    BuildFontTable();
  }
  QGuiApplication* App;
};

class TBytes {
public:
  TBytes(const std::uint8_t* D, std::size_t N) : D(D), N(N) {}
  std::uint8_t U8() { return P < N ? D[P++] : 0; }
  double F64() {
    double v = 0;
    if (P + 8 <= N) std::memcpy(&v, D + P, 8);
    P += 8;
    return v;
  }
  // Small values mostly; now and then any double (inf, nan, huge).
  double Size() {
    const std::uint8_t b = U8();
    return b == 0xFF ? F64() : (b - 64) * 0.5;
  }
  std::string Text() {
    const std::size_t n = U8() % 24;
    std::string s;
    for (std::size_t i = 0; i < n && P < N; ++i) s += static_cast<char>(D[P++]);
    return s;
  }
  bool More() const { return P < N; }

private:
  const std::uint8_t* D;
  std::size_t N, P = 1;
};

std::string FontOf(std::uint8_t Pick) {
  const auto& faces = FontTableItems();
  switch (Pick % 5) {
    case 0: return faces.empty() ? std::string("IPAGothic") : faces.front().FaceName;
    case 1: return faces.empty() ? std::string("@IPAGothic") : "@" + faces.front().FaceName;
    case 2: return "ＭＳ ゴシック";
    case 3: return "@ＭＳ 明朝";
    default: return std::string();
  }
}

void BuildDrawing(TBytes& B, TKvdDrawingStore& D) {
  const int areas = B.U8() % 5;
  D.Areas.resize(std::size_t(areas) + 1);
  for (TCadCutArea& a : D.Areas) {
    a.ScaleDen = 1;
    a.Scale = 1;
    a.Left = B.Size();
    a.Bottom = B.Size();
    a.OrgX = B.Size();
    a.OrgY = B.Size();
    a.Width = B.Size();
    a.Height = B.Size();
  }
  D.AreaPolys.resize(D.Areas.size());
  D.DrawData.LinePatCount = B.U8() % 6;
  for (int i = 1; i <= D.DrawData.LinePatCount; ++i) {
    TLPat& p = D.DrawData.LinePats[i];
    p.No = static_cast<std::uint16_t>(i + 10);
    p.DataName = B.U8() % 2 ? std::string("二点鎖線") : B.Text();
    p.DXFName = B.Text();
    for (int k = 1; k <= LinePatValueCount; ++k) LinePatValue(p, k) = static_cast<std::int8_t>(B.U8());
    p.Stroke = static_cast<std::int8_t>(B.U8());
  }
  const int recs = B.U8() % 40;
  for (int i = 0; i < recs && B.More(); ++i) {
    TCadRec& r = D.Elements.Append();
    static const std::uint8_t kinds[] = {0, 1, 2, 3, 4, 4, 4, 5, 6, 7};
    r.Kind = kinds[B.U8() % 10];
    r.Handle = static_cast<std::uint32_t>(i + 1);
    r.Attr.ParentNo = r.Box.AreaNo = B.U8() % 8;  // past the count now and then
    r.PointFlag = B.U8() % 5;
    r.X1 = B.Size(), r.Y1 = B.Size(), r.X2 = B.Size(), r.Y2 = B.Size();
    r.CX = B.Size(), r.CY = B.Size(), r.R = B.Size(), r.FlatRatio = 1, r.EA = 6.28;
    r.Box.OrgX = B.Size(), r.Box.OrgY = B.Size(), r.Box.Width = std::fabs(B.Size()), r.Box.Height = std::fabs(B.Size());
    if (r.Kind == CadKind::Text) {
      r.Height = B.Size();
      r.Width = B.Size();
      r.Pitch = B.Size();
      r.Posi = static_cast<std::uint8_t>(1 + B.U8() % 9);
      r.TextIniID = B.U8() % 3;
      r.Attr.FugoExpNo = B.U8() % 3;
      r.Dire = B.U8() % 2;
      r.TextId = StrPoolAdd(D.StringPool, B.Text());
      r.FontId = StrPoolAdd(D.StringPool, FontOf(B.U8()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static TFuzzSetup setup;
  static TCanvas canvas;
  static TPlainPaintBoxView view(canvas, 0.1);
  ResetMessageBoxTestState();
  ResetStrPool();
  TKvdDrawingStore d;
  if (Size > 0 && Data[0] == 'S') {
    TBytes b(Data, Size);
    BuildDrawing(b, d);
    // Finite sizes must stay finite: the re-layout never divides by zero.
    std::vector<bool> finite;
    for (const TCadRec& r : d.Elements) finite.push_back(std::isfinite(r.Height) && std::isfinite(r.Width));
    AdaptConverterDrawing(view, d.Refs(false));
    for (std::int32_t i = 1; i <= d.Elements.Count(); ++i) {
      const TCadRec& r = d.Elements[i];
      if (r.Kind == CadKind::Text && finite[std::size_t(i - 1)] && !(std::isfinite(r.Height) && std::isfinite(r.Width)))
        __builtin_trap();
    }
    return 0;
  }
  static const std::string file = OsPathToProgramPath(FuzzPath("~temp.kvd"));
  {
    TFileStream out(file, TFileMode::Create);
    if (!out.IsOpen()) return 0;
    if (Size > 0 && out.Write(Data, Size) != Size) return 0;
  }
  TKvdLoadArgs args;
  args.Drawing = d.Refs(false);
  args.PaintBox = &view;
  args.Preview = true;
  bool done = false;
  const std::int32_t result = ReadKvdForView(file, args, done);
  if (!done || result < -300) __builtin_trap();
  return 0;
}
