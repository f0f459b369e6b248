// Types arbitrary texts into "要素情報" as an operator would: the first byte picks which
// elements of a mixed drawing (a point, a line, a circle, an arc, a text, a polyline, a
// block insert, an image, in two areas) are selected, then each editable row the
// dialog shows takes either one of its list entries or a typed text, and goes through
// the dialog's value-change handler. OK then either refuses with a message, and the
// drawing must be as it was, or the edits are written back: every field must lie in
// its range, every number and extents box must be finite, and the drawing must save
// and read back with as many elements.
#include <QApplication>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/dialogs/element_info/cad_get_info.h"
#include "app/dialogs/element_info/info_rows.h"
#include "components/controls/prop_grid.h"
#include "files/kvd_document.h"
#include "files/kvd_loader.h"
#include "files/kvd_writer.h"
#include "fuzz_scratch.h"
#include "model/entities/entity_extents.h"
#include "model/environment/main_settings.h"
#include "model/records/cad_rec_bytes.h"
#include "model/records/string_pool.h"
#include "platform/program_path.h"
#include "platform/stream.h"

namespace {

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

struct TFuzzSetup {
  TFuzzSetup() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_element_info";
    static char* argv[] = {name, nullptr};
    App = new QApplication(argc, argv);
    // Each input saves the edited drawing once; a backup of the previous input's file
    // would only copy it (a tenth of every run).
    DrawingSettings.MakeBackup = false;
  }
  QApplication* App;
};

class TBytes {
public:
  TBytes(const std::uint8_t* Data, std::size_t Size) : Data(Data), Size(Size) {}
  bool More() const { return Pos < Size; }
  std::uint8_t U8() { return Pos < Size ? Data[Pos++] : 0; }
  std::string Text(std::size_t Max) {
    std::string s;
    for (std::size_t n = U8() % (Max + 1); n > 0 && More(); --n) s += char(U8());
    return s;
  }

private:
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos = 0;
};

void MixedDrawing(TKvdDrawingStore& S, std::uint8_t Selection) {
  S.DrawData.LinePatCount = 7;
  const char* names[] = {"点線1", "一点鎖線1", "二点鎖線1", "破線1", "補助線", "PART|x", "鎖線7"};
  for (int i = 0; i < 7; ++i) {
    S.DrawData.LinePats[i + 1].No = std::uint16_t(i == 4 ? 99 : i + 2);
    S.DrawData.LinePats[i + 1].DataName = names[i];
  }
  S.DrawData.TextStyles[1] = {3, "ＭＳ ゴシック", 2.5, 0, 0};
  S.Areas[0].ScaleDen = 1;
  S.Areas[0].Scale = 1;
  TCadCutArea area;
  area.Name = "1,A,plan";
  area.ScaleDen = 100, area.Scale = 1, area.Left = 5, area.OrgX = 100;
  S.Areas.push_back(area);
  TBlockG block;
  block.BHandle = 1, block.External = true, block.Name = "PART";
  S.Blocks.push_back(block);
  TCadRec& content = S.BlockRecs.Append();
  content.Kind = CadKind::Line, content.OwnerBHandle = 1, content.X2 = 10, content.Y2 = 4, content.Attr.LStyle = 1;
  UpdateLineExtents(content);
  TPicRec pic;
  pic.Id = 1;
  S.Pictures.Append(pic);
  const std::int32_t text = StrPoolAdd(S.StringPool, "文字");
  const std::int32_t font = StrPoolAdd(S.StringPool, "@ＭＳ ゴシック");
  int bit = 0;
  const auto add = [&](std::uint8_t Kind) -> TCadRec& {
    TCadRec& r = S.Elements.Append();
    r.Kind = Kind;
    r.Handle = std::uint32_t(S.Elements.Count());
    r.Attr.PenNo = 1, r.Attr.Alpha = 100, r.FlatRatio = 1, r.Attr.LStyle = 1;
    r.Attr.Tag = (Selection >> bit) & 1;
    return r;
  };
  add(CadKind::Point).X = 3;
  ++bit;
  TCadRec& line = add(CadKind::Line);
  line.X2 = 20, line.Y2 = 5, line.Attr.ParentNo = 1, line.Box.AreaNo = 1;
  ++bit;
  add(CadKind::Circle).R = 4;
  ++bit;
  TCadRec& arc = add(CadKind::Arc);
  arc.R = 3, arc.EA = 1.5;
  ++bit;
  TCadRec& t = add(CadKind::Text);
  t.TextId = text, t.FontId = font, t.Height = 3, t.Posi = 1;
  ++bit;
  for (int i = 0; i < 3; ++i) {
    TCadRec& v = add(CadKind::Vertex);
    v.Handle = 100;
    v.X = v.InX = v.OutX = i * 4.0;
    v.PointFlag = i == 0 ? VertexFlag::First : i == 2 ? VertexFlag::LastOpen : VertexFlag::Middle;
  }
  ++bit;
  TCadRec& insert = add(CadKind::Insert);
  insert.BHandle = 1, insert.XScale = insert.YScale = 1, insert.XLine = insert.YLine = 1;
  ++bit;
  TCadRec& image = add(CadKind::Image);
  image.PicId = 1, image.Box.Width = 10, image.Box.Height = 5;
  for (TCadRec& r : S.Elements) {
    if (r.Kind == CadKind::Point) UpdatePointExtents(r);
    else if (r.Kind == CadKind::Line) UpdateLineExtents(r);
    else if (r.Kind == CadKind::Circle || r.Kind == CadKind::Arc) UpdateArcExtents(r);
  }
  UpdatePolylineExtents(0, 5, false, false, S.Elements, 100);
}

bool Finite(const TCadBox& B) {
  return std::isfinite(B.BaseX) && std::isfinite(B.BaseY) && std::isfinite(B.OrgX) && std::isfinite(B.OrgY) &&
         std::isfinite(B.Width) && std::isfinite(B.Height) && std::isfinite(B.Angle);
}

void CheckRecord(const TCadRec& R, std::size_t AreaCount) {
  Check(R.Attr.Alpha >= 1 && R.Attr.Alpha <= 100);
  Check(R.Attr.PenNo >= 1);
  Check(R.Attr.FillPtn <= 66);
  Check(R.Attr.LineUseColSw <= 3 && R.Attr.FillUseColSw <= 3 && R.Attr.Fill2UseColSw <= 3 && R.Attr.LineUseWidthSw <= 3);
  Check(R.Attr.ParentNo < AreaCount && R.Box.AreaNo == R.Attr.ParentNo);
  Check(std::isfinite(R.Attr.LineWidth) && R.Attr.LineWidth >= 0 && std::isfinite(R.Attr.Dist));
  Check(Finite(R.Box));
  const double values[] = {R.X, R.Y, R.Z, R.DotSize, R.DotAngle, R.X1, R.Y1, R.Z1, R.X2, R.Y2, R.Z2,
                           R.EdgeSize1, R.EdgeSize2, R.CX, R.CY, R.CZ, R.R, R.SA, R.EA, R.Slant, R.FlatRatio,
                           R.MKX, R.MKY, R.Height, R.Width, R.Pitch, R.Angle, R.BX, R.BY, R.XScale, R.YScale,
                           R.XPitch, R.YPitch, R.InX, R.InY, R.OutX, R.OutY};
  for (double v : values) Check(std::isfinite(v));
  if (R.Kind == CadKind::Text) Check(R.Posi >= 1 && R.Posi <= 9);
  if (R.Kind == CadKind::Insert) Check(R.XLine >= 1 && R.YLine >= 1);
}

std::vector<std::uint8_t> Bytes(const TKvdDrawingStore& S) {
  TMemoryStream m;
  WriteCadRecs(m, S.Elements);
  WriteCadRecs(m, S.BlockRecs);
  return m.Bytes();
}

// One dialog for every input, made as new before each: building its widgets was most
// of a run. Never destroyed: at exit it would outlive the Qt statics it uses.
TFCad_GetInfo& Dialog() {
  static TFuzzSetup setup;
  static TFCad_GetInfo* const made = new TFCad_GetInfo;
  return *made;
}

}  // namespace

// Made before the first input, so that under AFL++ every forked run starts with it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Dialog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TFCad_GetInfo& dialog = Dialog();
  dialog.ResetForNextShowing();
  TBytes in(Data, Size);
  TKvdDrawingStore s;
  MixedDrawing(s, std::uint8_t(in.U8() | 1));
  std::int32_t first = 0;
  for (std::int32_t i = 1; i <= s.Elements.Count() && first == 0; ++i)
    if (s.Elements[i].Attr.Tag == 1) first = i;
  if (first == 0) return 0;
  dialog.LoadEntityInfo(first, s.Elements.Count(), s.DrawData, s.Areas, std::int32_t(s.Areas.size()) - 1, s.StringPool,
                        s.Pictures, s.Pictures.Count(), s.Blocks, std::int32_t(s.Blocks.size()), s.Elements);
  const std::vector<std::uint8_t> before = Bytes(s);
  // The file rows open the file dialog; a typed path would reach the file system.
  for (const TInfoRowDef& def : InfoRowDefs()) {
    if (!in.More()) break;
    TPropGridItem& row = dialog.Row(def.Name);
    const std::string name = def.Name;
    if (!row.Visible() || !row.Enabled() || (def.Start & InfoRowStart::NoEvent) || name == "PG_I_FileName" ||
        name == "PG_B_FileName")
      continue;
    const std::uint8_t how = in.U8();
    if (how < 64) continue;  // left alone
    const std::string before = row.Value();
    std::string value;
    const std::vector<std::string>& list = row.PickList();
    if (how >= 160 && !list.empty()) value = list[in.U8() % list.size()];
    else value = in.Text(24);
    if (value == before) continue;
    row.SetValue(value);
    dialog.PG_CadInfoValueChange(row, def.Name, before, value);
  }
  if (!dialog.CheckValues().empty()) {
    Check(Bytes(s) == before);
    return 0;
  }
  TInfoApplyTarget target{nullptr, s.DrawData, s.StringPool, s.Areas, s.Pictures, s.BlockRecs, s.Blocks, s.Elements};
  dialog.ApplyEntityInfo(first, target);
  for (const TCadRec& r : s.Elements) CheckRecord(r, s.Areas.size());
  for (const TCadRec& r : s.BlockRecs) Check(r.Attr.Tag == 0);
  const std::string file = OsPathToProgramPath(FuzzPath("edited.kvd"));
  TKvdSaveOptions options;
  options.Compressed = false;
  SaveKvdFile(file, s.Refs(false), options);
  TKvdDrawingStore back;
  TKvdLoadArgs args;
  args.Drawing = back.Refs();
  Check(LoadKvdFile(file, args) >= 0);
  Check(back.Elements.Count() == s.Elements.Count());
  return 0;
}
